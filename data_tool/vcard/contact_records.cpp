/*
 * Converts contacts, phones and services between the file manager's records and UTF-8 texts. The
 * reading functions take whatever record is in the buffers at that moment, so the caller has to
 * have read the right one first. For writing, ContactStorer::store builds a contact's records in
 * values of its own and leaves those buffers alone. Texts on their way into a record pass through
 * text(), which converts and trims them and decides between cutting and refusing. The field tables
 * serve both directions.
 */
#include "data_tool/vcard/contact_records.h"

#include <cstring>
#include <optional>

#include "data_tool/text/phone_number.h"
#include "data_tool/text/record_text.h"
#include "data_tool/text/stored_text.h"
#include "data_tool/vcard/vcard_value.h"

namespace vx::data_tool {
namespace {

using isam::FieldDecl;
using isam::FileDecl;

// Pairs a Contact member with the column that holds it. Reading and storing both walk this table,
// so a column added here takes part in both, and one left out is neither read nor written.
constexpr ContactField kBusinessFields[] = {
    {&Contact::firstName, "BUS:FIRSTNAME"}, {&Contact::lastName, "BUS:LASTNAME"},
    {&Contact::company, "BUS:COMPANY"},     {&Contact::address1, "BUS:ADDRESS1"},
    {&Contact::address2, "BUS:ADDRESS2"},   {&Contact::city, "BUS:CITY"},
    {&Contact::state, "BUS:STATE"},         {&Contact::zipCode, "BUS:ZIPCODE"},
    {&Contact::country, "BUS:COUNTRY"},
};

constexpr ContactField kPersonalFields[] = {
    {&Contact::firstName, "PER:FIRSTNAME"}, {&Contact::middleName, "PER:MIDDLENAME"},
    {&Contact::lastName, "PER:LASTNAME"},   {&Contact::address1, "PER:ADDRESS"},
    {&Contact::city, "PER:CITY"},           {&Contact::state, "PER:STATE"},
    {&Contact::zipCode, "PER:ZIPCODE"},     {&Contact::country, "PER:COUNTRY"},
};

const ContactFile kBusiness{ContactKind::kBusiness, "BUSINESS", kBusinessFields, PHO.BUSCONTROLNUMBER, 1,
                            OLS.BUSOLSNUMBER, 1};
const ContactFile kPersonal{ContactKind::kPersonal, "PERSONAL", kPersonalFields, PHO.PERCONTROLNUMBER, 2,
                            OLS.PEROLSNUMBER, 2};

// name has to be a column of decl, because the lookup's result is used unchecked. If a column is
// renamed in the declaration, the tables above must follow.
const FieldDecl& fieldNamed(const FileDecl& decl, std::string_view name) {
  return decl.fields[findColumn(decl, name)->field];
}

template <std::size_t Columns, std::size_t Bytes>
std::string utf8Of(const isam::StringField<Columns, Bytes>& field) {
  return std::string(trimmed(storedToUtf8(field.clipped())));
}

}  // namespace

const DataFile& ContactFile::entry() const { return *FindDataFile(name); }

const ContactFile& contactFileOf(ContactKind kind) { return kind == ContactKind::kBusiness ? kBusiness : kPersonal; }

// Fills the named fields and the notes only; uid, phones and services stay empty for the caller to
// fill.
Contact contactInBuffer(const ContactFile& file) {
  const DataFile& entry = file.entry();
  const FileDecl& decl = entry.file->decl();
  const char* record = static_cast<const char*>(entry.record);
  Contact contact;
  for (const ContactField& field : file.fields) {
    contact.*field.text = storedToUtf8(formatField(fieldNamed(decl, field.field), record));
  }
  contact.notes = storedToUtf8(formatMemo(entry.memo, decl.memoLength));
  return contact;
}

ContactPhone phoneInBuffer() {
  std::string number = utf8Of(PHO.INTLPHONE);
  // LOCATION decides which form of the number counts: with "D" it is put together from the parts
  // of PHONENUMBER, otherwise INTLPHONE is taken whole. ContactStorer::phone writes the same two
  // forms.
  if (PHO.LOCATION.clipped() == "D") {
    // An extension stands after the number, in the characters that pad it.
    const std::string extension = utf8Of(PHO.PHONENUMBER.PADDING);
    number = utf8Of(PHO.PHONENUMBER.AREACODE) + utf8Of(PHO.PHONENUMBER.PHONE) + (extension.empty() ? "" : " " + extension);
  }
  return {utf8Of(PHO.PHONETYPE), std::string(trimmed(number))};
}

ContactService serviceInBuffer() { return {utf8Of(OLS.SERVICENAME), utf8Of(OLS.USERID)}; }

ContactStorer::ContactStorer(const ContactFile& file, bool strict, ImportNotes& notes)
    : file_(file), strict_(strict), notes_(notes) {
  const FileDecl& decl = file_.entry().file->decl();
  // Looked up once per storer, in the order of file_.fields; store() relies on both lists sharing
  // the same index.
  for (const ContactField& field : file_.fields) declared_.push_back(&fieldNamed(decl, field.field));
  blank_ = blankRecord(decl);
  memo_.assign(decl.memoLength, ' ');
}

StoredContact ContactStorer::store(const Contact& contact, const std::string& label,
                                   std::vector<std::string>& refusals) {
  // Kept for text(), which names the contact in its refusals. The pointer is to the caller's list
  // and is set anew by each call, so text() must not run before store() has set it.
  label_ = label;
  refusals_ = &refusals;
  const FileDecl& decl = file_.entry().file->decl();
  StoredContact stored{label, contact.uid, blank_, {}, {}, {}};
  for (std::size_t i = 0; i < file_.fields.size(); ++i) {
    const ContactField& field = file_.fields[i];
    const FieldDecl& declared = *declared_[i];
    // A refused text comes back empty and the remaining fields are still handled. The contact is
    // thus returned even when something was refused, and the caller learns of it only from
    // refusals.
    parseField(declared, text(contact.*field.text, field.field, {declared.width, isam::columnsOf(declared)}, false),
               stored.record.data());
  }
  const FieldRoom memoRoom{decl.memoLength, isam::memoColumnsOf(decl)};
  std::string notes = text(contact.notes, decl.memoName, memoRoom, true);
  // parseMemo is called for its verdict: the bytes it lays out in memo_ are not used here, and the
  // text itself is what gets stored.
  if (parseMemo(notes, memo_.data(), memoRoom.bytes, memoRoom.columns).empty()) {
    notes.erase(notes.find_last_not_of(' ') + 1);  // npos + 1: all of it
    stored.memo = std::move(notes);
  }
  for (const ContactPhone& phone : contact.phones) {
    if (std::optional<PhoRecord> record = this->phone(phone)) stored.phones.push_back(*record);
  }
  for (const ContactService& service : contact.services) stored.services.push_back(this->service(service));
  return stored;
}

std::string ContactStorer::text(std::string_view utf8, std::string_view field, FieldRoom room, bool memo) {
  std::string stored;
  std::string problem = utf8ToStored(utf8, memo, &stored);
  // Trimmed before measuring, so that outer blanks alone cannot make a value too long.
  stored = trimmed(stored);
  const std::size_t fitting = isam::fittingPrefix(stored, room.columns, room.bytes);
  // Length leads to a refusal only in strict mode, while a failed conversion is refused in either
  // mode. With room for 10 columns, a text of 12 single-column characters is refused when strict;
  // otherwise it is cut to 10 and the cut is noted.
  if (problem.empty() && fitting < stored.size() && strict_) {
    problem = "longer than " + std::to_string(room.columns) + " columns";
  }
  if (!problem.empty()) {
    refusals_->push_back(label_ + ": " + std::string(field) + ": " + problem);
    return "";
  }
  if (fitting < stored.size()) {
    notes_.cut(field, room.columns);
    stored.resize(fitting);
  }
  return stored;
}

std::optional<PhoRecord> ContactStorer::phone(const ContactPhone& phone) {
  PhoRecord record{};
  record.PHONETYPE = text(phone.type, "PHO:PHONETYPE", roomOf(record.PHONETYPE), false);
  const NumberAndExtension written = splitExtension(phone.number);
  const std::string extension = written.extension.empty() ? "" : "x" + written.extension;
  const std::optional<DomesticNumber> domestic = domesticNumber(written.number);
  record.LOCATION = domestic ? "D" : "I";
  if (domestic) {
    // The extension in the 6 characters after the number, a blank before it when there is room.
    const std::string padding = extension.size() < record.PHONENUMBER.PADDING.capacity() && !extension.empty()
                                    ? " " + extension
                                    : extension;
    // With 6 characters of padding, extension 1234 is stored as a blank and x1234, exactly 6.
    // Extension 12345 gives x12345, which fits only without the blank, and 123456 gives 7
    // characters, so the whole number is left out.
    if (padding.size() > record.PHONENUMBER.PADDING.capacity()) return tooLong();
    record.PHONENUMBER.AREACODE = domestic->areaCode;
    record.PHONENUMBER.PHONE = domestic->number;
    record.PHONENUMBER.PADDING = padding;
    return record;
  }
  // No limit is given here, so that text() does not cut the number; its length is checked below
  // together with the extension.
  const std::string number = text(written.number, "PHO:INTLPHONE", {std::string::npos, std::string::npos}, false);
  std::string whole = extension.empty() ? number : number + " " + extension;
  // The blank is given up before the number is. For a room of 19 characters, a number of 16 with
  // x12 needs 20 with the blank and 19 without.
  if (whole.size() > record.INTLPHONE.capacity()) whole = number + extension;
  if (whole.size() > record.INTLPHONE.capacity()) return tooLong();
  record.INTLPHONE = whole;
  return record;
}

// A number is never cut: one that does not fit is left out, and counted.
std::optional<PhoRecord> ContactStorer::tooLong() {
  // This holds in strict mode too: the number is tallied in the notes and does not join the
  // refusals.
  ++notes_.leftOut()["TEL (longer than the 19 characters of PHO:PHONENUMBER)"];
  return std::nullopt;
}

OlsRecord ContactStorer::service(const ContactService& service) {
  OlsRecord record{};
  record.SERVICENAME = text(service.name, "OLS:SERVICENAME", roomOf(record.SERVICENAME), false);
  // Unlike a phone number, a user id that is too long is cut when not strict, as text() does with
  // other fields.
  record.USERID = text(service.userId, "OLS:USERID", roomOf(record.USERID), false);
  return record;
}

}  // namespace vx::data_tool
