#include "data_tool/vcard/vcard_commands.h"

#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>

#include "data_tool/files/file_access.h"
#include "data_tool/files/last_error.h"
#include "data_tool/files/record_numbers.h"
#include "data_tool/records/commands.h"
#include "data_tool/vcard/contact_records.h"
#include "data_tool/vcard/vcard_reader.h"
#include "data_tool/vcard/vcard_to_contact.h"

namespace vx::data_tool {
namespace {

using isam::KeyedFile;

constexpr std::size_t kProblemsShown = 20;

std::string counted(std::size_t count, std::string_view thing) {
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

void printProblems(const std::vector<std::string>& problems, std::ostream& err) {
  for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) err << problems[i] << "\n";
  if (problems.size() > kProblemsShown) err << "... and " << problems.size() - kProblemsShown << " more\n";
}

// The contacts of the cards as they are to be stored; nullopt, said on err,
// when any card is refused.
std::optional<std::vector<StoredContact>> storedContacts(const ContactFile& contacts, const VcardFile& file,
                                                         bool strict, ImportNotes& notes, std::ostream& err) {
  ContactStorer storer(contacts, strict, notes);
  std::vector<StoredContact> stored;
  std::vector<std::string> refusals;
  for (const Vcard& card : file.cards) {
    const Contact contact = contactOfVcard(card, contacts.kind, notes.leftOut());
    stored.push_back(storer.store(contact, card.label(), refusals));
  }
  if (refusals.empty()) return stored;
  printProblems(refusals, err);
  return std::nullopt;
}

bool addAttached(KeyedFile& file, isam::LongField& link, int32_t number, const std::function<void()>& fill) {
  fill();
  link = number;
  file.add();
  return isam::errorCode() == isam::kNoError;
}

bool addContact(const ContactFile& contacts, const StoredContact& contact, int32_t number) {
  const DataFile& entry = contacts.entry();
  std::memcpy(entry.record, contact.record.data(), contact.record.size());
  std::memcpy(entry.memo, contact.memo.data(), contact.memo.size());
  storeNumber(entry.file->decl().fields[entry.numberField], number, static_cast<char*>(entry.record));
  entry.file->add();
  if (isam::errorCode() != isam::kNoError) return false;
  for (const PhoRecord& phone : contact.phones) {
    if (!addAttached(PHONES, contacts.phoneLink, number, [&] { static_cast<PhoRecord&>(PHO) = phone; })) return false;
  }
  for (const OlsRecord& service : contact.services) {
    if (!addAttached(OLS, contacts.serviceLink, number, [&] { static_cast<OlsRecord&>(OLS) = service; })) {
      return false;
    }
  }
  return true;
}

// Adds the contacts, numbered above the highest number in the file, which is
// read inside the unit of work so that no other program adds one meanwhile.
bool addInUnit(const ContactFile& contacts, const std::vector<StoredContact>& stored, std::ostream& err) {
  const DataFile& entry = contacts.entry();
  std::optional<int64_t> highest = highestNumberInFile(entry, err);
  if (!highest) return false;
  const int64_t largest = largestNumber(entry.file->decl().fields[entry.numberField]);
  for (const StoredContact& contact : stored) {
    if (*highest >= largest) {
      err << contact.label << ": no record number is left above " << *highest << "\n";
      return false;
    }
    if (!addContact(contacts, contact, static_cast<int32_t>(++*highest))) {
      err << contact.label << ": " << isam::errorFile() << ": " << lastError() << "\n";
      return false;
    }
  }
  return true;
}

bool addAll(const ContactFile& contacts, const std::vector<StoredContact>& stored, std::ostream& err) {
  KeyedFile& file = *contacts.entry().file;
  isam::beginTransaction(2, {&file, &PHONES, &OLS});
  if (isam::errorCode() != isam::kNoError) {
    err << "vexlor-data: cannot start the import: " << lastError() << "\n";
    return false;
  }
  if (!addInUnit(contacts, stored, err)) {
    isam::rollback();
    return false;
  }
  isam::commit();
  if (isam::errorCode() == isam::kNoError) return true;
  err << "vexlor-data: the import could not be committed: " << lastError() << "\n";
  return false;
}

bool openAll(const ContactFile& contacts, std::ostream& err) {
  for (const DataFile* entry : {&contacts.entry(), FindDataFile("PHONES"), FindDataFile("OLS")}) {
    if (!openForWriting(*entry, isam::kReadWriteDenyNone, err)) return false;
  }
  return true;
}

void printImported(const ContactFile& contacts, const std::vector<StoredContact>& stored, std::ostream& out) {
  std::size_t phones = 0, services = 0;
  for (const StoredContact& contact : stored) {
    phones += contact.phones.size();
    services += contact.services.size();
  }
  out << contacts.name << ": " << counted(stored.size(), "contact") << " imported, with "
      << counted(phones, "phone") << " in PHONES and " << counted(services, "on-line service") << " in OLS\n";
}

}  // namespace

int importVcard(ContactKind kind, bool strict, std::istream& in, std::ostream& out, std::ostream& err) {
  const ContactFile& contacts = contactFileOf(kind);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  const VcardFile file = readVcards(text);
  if (!file.problems.empty()) {
    printProblems(file.problems, err);
    err << "vexlor-data: nothing was imported\n";
    return kExitProblem;
  }
  ImportNotes notes;
  std::optional<std::vector<StoredContact>> stored = storedContacts(contacts, file, strict, notes, err);
  if (stored && stored->empty()) {
    printImported(contacts, *stored, out);  // and no file is created for nothing
    return kExitOk;
  }
  bool imported = stored && openAll(contacts, err) && addAll(contacts, *stored, err);
  closeOpen({contacts.entry().file, &PHONES, &OLS});
  if (!imported) {
    err << "vexlor-data: nothing was imported\n";
    return kExitProblem;
  }
  printImported(contacts, *stored, out);
  notes.print(err);
  return kExitOk;
}

}  // namespace vx::data_tool
