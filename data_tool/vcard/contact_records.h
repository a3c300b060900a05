// Contacts between the records of BUSINESS or PERSONAL, PHONES and OLS and
// their texts in UTF-8 (data_tool/vcard/contact.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data_tool/vcard/contact.h"
#include "data_tool/vcard/import_notes.h"
#include "data/data_files.h"
#include "platform/isam/fields.h"

namespace vx::data_tool {

// A text of the contact and the field that keeps it.
struct ContactField {
  std::string Contact::*text;
  std::string_view field;  // "BUS:FIRSTNAME"
};

// BUSINESS or PERSONAL, and the links of its phones and services.
struct ContactFile {
  ContactKind kind;
  std::string_view name;  // "BUSINESS"
  std::span<const ContactField> fields;
  isam::LongField& phoneLink;  // in the PHONES buffer
  int phoneKey;
  isam::LongField& serviceLink;  // in the OLS buffer
  int serviceKey;

  const DataFile& entry() const;
};

const ContactFile& contactFileOf(ContactKind kind);

// ---- out of the records ------------------------------------------------------------

// The contact of the record (and memo) in the file's buffer, without phones
// and services.
Contact contactInBuffer(const ContactFile& file);
ContactPhone phoneInBuffer();
ContactService serviceInBuffer();

// ---- into the records -----------------------------------------------------------

// A contact as it is to be added: its record without its number, its memo,
// its phones and services without their links.
struct StoredContact {
  std::string label;  // of its card, for messages
  std::string uid;    // of its card
  std::string record;
  std::string memo;  // its text, without the blanks that pad it in the file
  std::vector<PhoRecord> phones;
  std::vector<OlsRecord> services;
};

// What a text field holds: bytes of UTF-8, and columns of the screen.
struct FieldRoom {
  std::size_t bytes;
  std::size_t columns;
};

template <std::size_t Columns, std::size_t Bytes>
constexpr FieldRoom roomOf(const isam::StringField<Columns, Bytes>&) {
  return {Bytes, Columns};
}

// Stores the texts of contacts as they are, in NFC. A text longer than its
// field is cut to it at a character's end, and noted; when strict it is
// refused instead. A control character is always refused.
class ContactStorer {
 public:
  ContactStorer(const ContactFile& file, bool strict, ImportNotes& notes);

  // The refusals are appended to refusals, each naming the card and field.
  StoredContact store(const Contact& contact, const std::string& label, std::vector<std::string>& refusals);

 private:
  std::string text(std::string_view utf8, std::string_view field, FieldRoom room, bool memo);
  // The phone with its extension; nothing when they do not fit, counted.
  std::optional<PhoRecord> phone(const ContactPhone& phone);
  std::optional<PhoRecord> tooLong();
  OlsRecord service(const ContactService& service);

  const ContactFile& file_;
  const bool strict_;
  ImportNotes& notes_;
  // Worked out once for every contact: the field of each text, the blank
  // record, and the buffer a memo is checked in.
  std::vector<const isam::FieldDecl*> declared_;
  std::string blank_;
  std::string memo_;
  std::string label_;
  std::vector<std::string>* refusals_ = nullptr;
};

}  // namespace vx::data_tool
