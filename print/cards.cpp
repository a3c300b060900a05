// The 3x5 Rolodex cards: per contact with at least one phone, the form
// length control, the name band, one line per phone, the address band, and
// the form feed that ends the card. A contact without phones gets no card.
// An item's column is where it stands when every field before it on its
// line is at its full width; a clipped field pulls what follows it left up
// to its last character.
#include <string>

#include "data/business.h"
#include "data/ols.h"
#include "data/personal.h"
#include "data/phones.h"
#include "print/print.h"
#include "print/record_loops.h"
#include "print/report_frame.h"
#include "print/selection.h"

namespace vx::print {
namespace {

using report::Band;
using report::clipped;
using report::control;
using report::field;
using report::Item;
using report::ReportDefinition;
using report::text;

constexpr std::string_view kPrinter = "GENERIC PRINTER";

// The bands every card report has around its own name and address bands.
constexpr Item kFormLength[] = {control(1, 1, "FORMLENGTH 3X5 ROLODEX")};
constexpr Item kFormFeed[] = {control(1, 1, "FORMFEED")};
constexpr Band kCardHeader{1, kFormLength};
constexpr Band kCardFooter{1, kFormFeed};

// Detail bands: 1 the name band, 2 a phone, 3 the address band (the card ends after it).
constexpr int kNameBand = 1;
constexpr int kPhoneBand = 2;
constexpr int kAddressBand = 3;

// The phone line: the type in columns 2 to 9, the number in 11 to 29.
// Its fields come first: 1 phone type (8), 2 phone number (19).
constexpr Item kPhoneItems[] = {field(1, 2, 1), field(1, 11, 2)};

// ---- Business: fields 3 first name (15), 4 last name (20), 5 company (35),
// 6 address 1 (35), 7 address 2 (35), 8 city (20), 9 state (2), 10 ZIP code
// (10), 11 country (15).

constexpr Item kBusinessAllName[] = {
    clipped(1, 2, 3), text(1, 17, " "), clipped(1, 18, 4),  // first last
    clipped(2, 2, 5),                                       // company
};
constexpr Item kBusinessOneName[] = {
    clipped(1, 2, 5),                                       // company
    clipped(2, 2, 3), text(2, 17, " "), clipped(2, 18, 4),  // first last
};
constexpr Item kBusinessAllAddress[] = {
    clipped(1, 2, 6),
    clipped(2, 2, 7),
    clipped(3, 2, 8), text(3, 22, ", "), field(3, 24, 9), text(3, 26, " "), field(3, 27, 10),  // city, state zip
    field(4, 2, 11),
};
constexpr Item kBusinessOneAddress[] = {
    clipped(1, 2, 6),
    clipped(2, 2, 7),
    clipped(3, 2, 8), text(3, 22, " "), field(3, 23, 9), text(3, 25, " "), field(3, 26, 10),  // city state zip
    field(4, 2, 11),
};
constexpr Band kBusinessAllBands[] = {{2, kBusinessAllName}, {1, kPhoneItems}, {4, kBusinessAllAddress, true}};
constexpr Band kBusinessOneBands[] = {{2, kBusinessOneName}, {1, kPhoneItems}, {4, kBusinessOneAddress, true}};
constexpr ReportDefinition kBusinessAllCards{kPrinter, 0, &kCardHeader, &kCardFooter, kBusinessAllBands};
constexpr ReportDefinition kBusinessOneCard{kPrinter, 0, &kCardHeader, &kCardFooter, kBusinessOneBands};

// ---- Personal: fields 3 first name (15), 4 middle name (15), 5 last name
// (20), 6 address (35), 7 city (20), 8 state (2), 9 ZIP code (10).

constexpr Item kPersonalName[] = {
    clipped(1, 2, 3), text(1, 17, " "), clipped(1, 18, 4), text(1, 33, " "), clipped(1, 34, 5),
};
constexpr Item kPersonalAddress[] = {
    clipped(1, 2, 6),
    clipped(2, 2, 7), text(2, 22, " "), clipped(2, 23, 8), text(2, 25, " "), field(2, 26, 9),  // city state zip
};
constexpr Band kPersonalBands[] = {{1, kPersonalName}, {1, kPhoneItems}, {2, kPersonalAddress, true}};
constexpr ReportDefinition kPersonalCards{kPrinter, 0, &kCardHeader, &kCardFooter, kPersonalBands};

std::vector<report::FieldText> businessFields() {
  return {textOf(PHO.PHONETYPE), textOf(PHO.INTLPHONE), textOf(BUS.FIRSTNAME), textOf(BUS.LASTNAME),
          textOf(BUS.COMPANY),   textOf(BUS.ADDRESS1),  textOf(BUS.ADDRESS2),  textOf(BUS.CITY),
          textOf(BUS.STATE),     textOf(BUS.ZIPCODE),   textOf(BUS.COUNTRY)};
}

std::vector<report::FieldText> personalFields() {
  return {textOf(PHO.PHONETYPE), textOf(PHO.INTLPHONE), textOf(PER.FIRSTNAME), textOf(PER.MIDDLENAME),
          textOf(PER.LASTNAME),  textOf(PER.ADDRESS),   textOf(PER.CITY),      textOf(PER.STATE),
          textOf(PER.ZIPCODE)};
}

// How a contact's phones are found: the link field of a phone and its key.
struct PhoneLink {
  isam::LongField* link;
  isam::Key key;
};

// Where the phones' key order stands after a card: on the first phone past
// that contact's. The order is by contact, so when that phone is the next
// card's contact's, it is that contact's first, and no seek is needed.
struct PhoneCursor {
  bool onPhone = false;  // a phone read after the last card's is in the buffer
};

// One contact's card: the name band at its first phone, a line per phone,
// the address band after the last. False when the run is to end.
bool printCard(BandPrinter& printer, const PhoneLink& phones, int32_t contact, PhoneCursor& cursor) {
  bool onPhone = cursor.onPhone && phones.link->get() == contact;
  if (!onPhone) {
    PHONES.clearBuffer(isam::Clear::Lowest);
    *phones.link = contact;
    isam::setFrom(phones.key);
    PHONES.next();
    onPhone = isam::errorCode() == 0;
  }
  cursor.onPhone = false;
  bool printed = false;
  for (; onPhone && phones.link->get() == contact; onPhone = isam::errorCode() == 0) {
    if (!printed && !printer.print(kNameBand)) return false;
    printed = true;
    if (!printer.print(kPhoneBand)) return false;
    PHONES.next();
  }
  cursor.onPhone = onPhone;
  return !printed || printer.print(kAddressBand);
}

void printAllCards(const ReportDefinition& definition, std::string_view subject,
                   std::vector<report::FieldText> fields, isam::KeyedFile& contacts, isam::Key order,
                   const PhoneLink& phones, const isam::LongField& number) {
  runReport({
      .definition = definition,
      .subject = subject,
      .fields = std::move(fields),
      .files = {&contacts, &PHONES},
      .printRecords = [&](BandPrinter& printer) {
        PhoneCursor cursor;
        forEveryRecord(order, [&] { return printCard(printer, phones, number.get(), cursor); });
      },
  });
}

void printOneCard(const ReportDefinition& definition, std::string_view subject,
                  std::vector<report::FieldText> fields, std::vector<isam::KeyedFile*> files,
                  isam::KeyedFile& contacts, const PhoneLink& phones, const isam::LongField& number,
                  void (*select)()) {
  ChosenRecord chosen;
  runReport({
      .definition = definition,
      .subject = subject,
      .fields = std::move(fields),
      .files = std::move(files),
      .choose = [&] {
        select();
        return chosen.take(contacts, [&] { return int64_t(number.get()); });
      },
      .printRecords = [&](BandPrinter& printer) {
        PhoneCursor cursor;
        chosen.print([&] { return printCard(printer, phones, number.get(), cursor); });
      },
  });
}

}  // namespace
}  // namespace vx::print

using namespace vx::print;

void BusPrintAllCards() {
  printAllCards(kBusinessAllCards, "business cards", businessFields(), BUSINESS, BUS.BUSINESSNOKEY,
                {&PHO.BUSCONTROLNUMBER, PHO.BUSCONTROLNUMBERKEY}, BUS.BUSINESSNUMBER);
}

void BusPrintOneCard() {
  // The on-line services are opened too, though a card shows none of them.
  printOneCard(kBusinessOneCard, "business card", businessFields(), {&BUSINESS, &PHONES, &OLS}, BUSINESS,
               {&PHO.BUSCONTROLNUMBER, PHO.BUSCONTROLNUMBERKEY}, BUS.BUSINESSNUMBER, BusSelectForCard);
}

void PerPrintAllCards() {
  printAllCards(kPersonalCards, "personal cards", personalFields(), PERSONAL, PER.PERSONALNAMEKEY,
                {&PHO.PERCONTROLNUMBER, PHO.PERCONTROLNUMBERKEY}, PER.PERSONALNUMBER);
}

void PerPrintOneCard() {
  printOneCard(kPersonalCards, "personal card", personalFields(), {&PERSONAL, &PHONES}, PERSONAL,
               {&PHO.PERCONTROLNUMBER, PHO.PERCONTROLNUMBERKEY}, PER.PERSONALNUMBER, PerSelectForCard);
}
