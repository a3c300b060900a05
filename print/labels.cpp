// The mailing labels: 6 lines each (the personal one-label report 5), one
// across, with no page structure and no form feed, so that they follow one
// another on continuous label stock. An item's column is where it stands
// when every field before it on its line is at its full width; a clipped
// field pulls what follows it left up to its last character.
#include <string>

#include "data/business.h"
#include "data/house.h"
#include "data/personal.h"
#include "data/senate.h"
#include "print/print.h"
#include "print/record_loops.h"
#include "print/report_frame.h"
#include "print/selection.h"

namespace vx::print {
namespace {

using report::Band;
using report::clipped;
using report::field;
using report::Item;
using report::ReportDefinition;
using report::text;

constexpr std::string_view kPrinter = "GENERIC PRINTER";

// ---- Business --------------------------------------------------------------------

// Fields: 1 first name (15), 2 last name (20), 3 company (35), 4 address 1
// (35), 5 address 2 (35), 6 city (20), 7 state (2), 8 ZIP code (10), 9 country (15).
constexpr Item kBusinessAllItems[] = {
    clipped(1, 1, 1), text(1, 16, " "), field(1, 17, 2),                     // first last
    field(2, 1, 3),                                                          // company
    field(3, 1, 4),                                                          // address 1
    field(4, 1, 5),                                                          // address 2
    clipped(5, 1, 6), text(5, 21, " "), clipped(5, 22, 7), text(5, 24, " "), field(5, 25, 8),  // city state zip
    field(6, 1, 9),                                                          // country
};
// The one-label report prints the state at its full width.
constexpr Item kBusinessOneItems[] = {
    clipped(1, 1, 1), text(1, 16, " "), field(1, 17, 2),
    field(2, 1, 3),
    field(3, 1, 4),
    field(4, 1, 5),
    clipped(5, 1, 6), text(5, 21, " "), field(5, 22, 7), text(5, 24, " "), field(5, 25, 8),
    field(6, 1, 9),
};
constexpr Band kBusinessAllBands[] = {{6, kBusinessAllItems}};
constexpr Band kBusinessOneBands[] = {{6, kBusinessOneItems}};
constexpr ReportDefinition kBusinessAllLabels{kPrinter, 0, nullptr, nullptr, kBusinessAllBands};
constexpr ReportDefinition kBusinessOneLabel{kPrinter, 0, nullptr, nullptr, kBusinessOneBands};

std::vector<report::FieldText> businessFields() {
  return {textOf(BUS.FIRSTNAME), textOf(BUS.LASTNAME), textOf(BUS.COMPANY), textOf(BUS.ADDRESS1),
          textOf(BUS.ADDRESS2),  textOf(BUS.CITY),     textOf(BUS.STATE),   textOf(BUS.ZIPCODE),
          textOf(BUS.COUNTRY)};
}

// ---- Personal --------------------------------------------------------------------

// Fields: 1 first name (15), 2 last name (20), 3 address (35), 4 city (20),
// 5 state (2), 6 ZIP code (10), 7 country (15). Line 1 is empty.
constexpr Item kPersonalItems[] = {
    clipped(2, 1, 1), text(2, 16, " "), field(2, 17, 2),                                    // first last
    field(3, 1, 3),                                                                         // address
    clipped(4, 1, 4), text(4, 21, " "), field(4, 22, 5), text(4, 24, " "), field(4, 25, 6),  // city state zip
    field(5, 1, 7),                                                                         // country
};
constexpr Band kPersonalAllBands[] = {{6, kPersonalItems}};  // line 6 empty too
constexpr Band kPersonalOneBands[] = {{5, kPersonalItems}};
constexpr ReportDefinition kPersonalAllLabels{kPrinter, 0, nullptr, nullptr, kPersonalAllBands};
constexpr ReportDefinition kPersonalOneLabel{kPrinter, 0, nullptr, nullptr, kPersonalOneBands};

std::vector<report::FieldText> personalFields() {
  return {textOf(PER.FIRSTNAME), textOf(PER.LASTNAME), textOf(PER.ADDRESS), textOf(PER.CITY),
          textOf(PER.STATE),     textOf(PER.ZIPCODE),  textOf(PER.COUNTRY)};
}

// ---- Senate and House ---------------------------------------------------------------

// Fields: 1 the name line (35), 2 ZIP+4 (4). Lines 1, 2 and 6 are empty.
constexpr Item kSenateItems[] = {
    text(3, 1, "Honorable"), field(3, 11, 1),
    text(4, 1, "United States Senate"),
    text(5, 1, "Washington DC 20510-"), field(5, 21, 2),
};
constexpr Item kHouseItems[] = {
    text(3, 1, "Honorable"), field(3, 11, 1),
    text(4, 1, "United States House of Representatives"),
    text(5, 1, "Washington DC 20515-"), field(5, 21, 2),
};
constexpr Band kSenateBands[] = {{6, kSenateItems}};
constexpr Band kHouseBands[] = {{6, kHouseItems}};
constexpr ReportDefinition kSenateLabels{kPrinter, 0, nullptr, nullptr, kSenateBands};
constexpr ReportDefinition kHouseLabels{kPrinter, 0, nullptr, nullptr, kHouseBands};

// First, middle and last name, each without its trailing blanks, one blank
// between: a blank middle name leaves two.
template <typename Buffer>
void composeNameLine(const Buffer& member, isam::StringField<35>* line) {
  std::string text(member.FIRSTNAME.clipped());
  text += ' ';
  text += member.MIDDLENAME.clipped();
  text += ' ';
  text += member.LASTNAME.clipped();
  *line = text;
}

// ---- The runs --------------------------------------------------------------------------

// Every record of the key's order, one label each.
void printAll(const ReportDefinition& definition, std::string_view subject, std::vector<report::FieldText> fields,
              isam::KeyedFile& file, isam::Key key, std::function<void()> prepare = [] {}) {
  runReport({
      .definition = definition,
      .subject = subject,
      .fields = std::move(fields),
      .files = {&file},
      .printRecords = [&](BandPrinter& printer) {
        forEveryRecord(key, [&] {
          prepare();
          return printer.print(1);
        });
      },
  });
}

// The record chosen in the selection list, read again by its position: the
// one record, also when the key of its all-labels order has no entry for it.
void printOne(const ReportDefinition& definition, std::string_view subject, std::vector<report::FieldText> fields,
              isam::KeyedFile& file, void (*select)(), std::function<int64_t()> number,
              std::function<void()> prepare = [] {}) {
  ChosenRecord chosen;
  runReport({
      .definition = definition,
      .subject = subject,
      .fields = std::move(fields),
      .files = {&file},
      .choose = [&] {
        select();
        return chosen.take(file, number);
      },
      .printRecords = [&](BandPrinter& printer) {
        chosen.print([&] {
          prepare();
          return printer.print(1);
        });
      },
  });
}

}  // namespace
}  // namespace vx::print

using namespace vx::print;

void BusPrintAllLabels() {
  printAll(kBusinessAllLabels, "business labels", businessFields(), BUSINESS, BUS.COMPANYKEY);
}

void BusPrintOneLabel() {
  printOne(kBusinessOneLabel, "business label", businessFields(), BUSINESS, BusSelectForLabel,
           [] { return BUS.BUSINESSNUMBER.get(); });
}

void PerPrintAllLabels() {
  printAll(kPersonalAllLabels, "personal labels", personalFields(), PERSONAL, PER.PERSONALNOKEY);
}

void PerPrintOneLabel() {
  printOne(kPersonalOneLabel, "personal label", personalFields(), PERSONAL, PerSelectForLabel,
           [] { return PER.PERSONALNUMBER.get(); });
}

void SenPrintAllLabels() {
  vx::isam::StringField<35> name;
  printAll(kSenateLabels, "Senate labels", {textOf(name), textOf(SEN.ZIP_4)}, SENATE, SEN.PARTYKEY,
           [&] { composeNameLine(SEN, &name); });
}

void SenPrintOneLabel() {
  vx::isam::StringField<35> name;
  printOne(kSenateLabels, "Senate label", {textOf(name), textOf(SEN.ZIP_4)}, SENATE, SenSelectForLabel,
           [] { return int64_t(SEN.SENATENUMBER.get()); }, [&] { composeNameLine(SEN, &name); });
}

void RepPrintAllLabels() {
  vx::isam::StringField<35> name;
  printAll(kHouseLabels, "House labels", {textOf(name), textOf(HOU.ZIP_4)}, HOUSE, HOU.STATEKEY,
           [&] { composeNameLine(HOU, &name); });
}

void RepPrintOneLabel() {
  vx::isam::StringField<35> name;
  printOne(kHouseLabels, "House label", {textOf(name), textOf(HOU.ZIP_4)}, HOUSE, RepSelectForLabel,
           [] { return int64_t(HOU.HOUSENUMBER.get()); }, [&] { composeNameLine(HOU, &name); });
}
