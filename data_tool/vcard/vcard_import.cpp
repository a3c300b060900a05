/*
 * Adds the cards of a vCard text to the contact file, PHONES and OLS, all or nothing.
 * storedContacts first converts every card into ready records in memory; only if none is refused
 * does openAll open the files and addAll start the transaction. Within it, addInUnit reads the
 * known UIDs and the highest number, then has addContact write each contact followed by its phones
 * and services. Any failure inside comes back as false, and addAll rolls back.
 */
#include "data_tool/vcard/vcard_commands.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <set>

#include "data_tool/files/file_access.h"
#include "data_tool/files/last_error.h"
#include "data_tool/files/record_numbers.h"
#include "data_tool/records/commands.h"
#include "data_tool/records/whole_input.h"
#include "data_tool/text/record_text.h"
#include "data_tool/vcard/contact_records.h"
#include "data_tool/vcard/contact_uid.h"
#include "data_tool/vcard/vcard_reader.h"
#include "data_tool/vcard/vcard_to_contact.h"

namespace vx::data_tool {
namespace {

using isam::KeyedFile;

// Limits what printProblems writes: of 23 problems, 20 are printed and then "... and 3 more".
constexpr std::size_t kProblemsShown = 20;

// What an import did with the cards it was given.
struct ImportCount {
  // These point into the vector of stored contacts, which must neither change nor go away until
  // printImported has run.
  std::vector<const StoredContact*> imported;
  int leftAlone = 0;  // their UID is a contact's of the file
};

std::string counted(std::size_t count, std::string_view thing) {
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

void printProblems(const std::vector<std::string>& problems, std::ostream& err) {
  for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i) err << problems[i] << "\n";
  if (problems.size() > kProblemsShown) err << "... and " << problems.size() - kProblemsShown << " more\n";
}

// Why no list of the program could show the contact: the lists show
// business contacts by name or by company, personal contacts by name.
std::string unlisted(const Contact& contact, ContactKind kind, const Vcard& card) {
  // An empty result lets the card through. The contact is judged after mapping, so an FN that only
  // repeats the company has already left the names empty: a business contact passes by its
  // company, a personal one is refused.
  if (kind == ContactKind::kBusiness) {
    if (!contact.firstName.empty() || !contact.lastName.empty() || !contact.company.empty()) return "";
    return "no name and no company (N, FN and ORG are empty), without which no list shows a business contact";
  }
  if (!contact.firstName.empty() || !contact.middleName.empty() || !contact.lastName.empty()) return "";
  // A personal contact keeps no trace of ORG, so the card itself has to be asked in order to give
  // the right reason.
  const bool organisation = std::ranges::any_of(card.properties, [](const VcardProperty& p) { return p.name == "ORG"; });
  return organisation ? "no name but its company's (ORG), which a personal contact has no place for; no list "
                        "would show it"
                      : "no name (N and FN are empty), without which no list shows a personal contact";
}

// The contacts of the cards as they are to be stored, each card turned into
// its contact as soon as it is read; nullopt, said on err, when the file
// cannot be read or any card is refused.
std::optional<std::vector<StoredContact>> storedContacts(const ContactFile& contacts, std::string_view text,
                                                         bool strict, ImportNotes& notes, std::ostream& err) {
  ContactStorer storer(contacts, strict, notes);
  std::vector<StoredContact> stored;
  std::vector<std::string> refusals;
  const std::vector<std::string> problems = readVcards(text, [&](const Vcard& card) {
    const Contact contact = contactOfVcard(card, contacts.kind, notes.leftOut());
    if (std::string why = unlisted(contact, contacts.kind, card); !why.empty()) refusals.push_back(card.label() + ": " + why);
    // A card refused above is still converted, so that what the storer refuses in it is reported
    // in the same run.
    stored.push_back(storer.store(contact, card.label(), refusals));
  });
  // Problems of the file go first: after the first one readVcards hands over no more cards, so the
  // refusals would cover only part of the file.
  const std::vector<std::string>& said = problems.empty() ? refusals : problems;
  if (said.empty()) return stored;
  printProblems(said, err);
  return std::nullopt;
}

bool addAttached(KeyedFile& file, isam::LongField& link, int32_t number, const std::function<void()>& fill) {
  // fill replaces the whole record in the buffer, so the link can only be set after it; the other
  // way round the new contact number would be overwritten.
  fill();
  link = number;
  file.add();
  return isam::errorCode() == isam::kNoError;
}

bool addContact(const ContactFile& contacts, const StoredContact& contact, int32_t number) {
  const DataFile& entry = contacts.entry();
  // The converted record overwrites the whole buffer, so the number is stored after it. The memo
  // must not be longer than memoLength; the rest of its buffer is blanked, or text of the contact
  // before would stay behind a shorter note.
  std::memcpy(entry.record, contact.record.data(), contact.record.size());
  std::memcpy(entry.memo, contact.memo.data(), contact.memo.size());
  std::memset(entry.memo + contact.memo.size(), ' ', entry.file->decl().memoLength - contact.memo.size());
  storeNumber(entry.file->decl().fields[entry.numberField], number, static_cast<char*>(entry.record));
  entry.file->add();
  // A false here or below can leave the contact or some of its phones already added; the rollback
  // in addAll takes them out again.
  if (isam::errorCode() != isam::kNoError) return false;
  for (const PhoRecord& phone : contact.phones) {
    // The cast makes the assignment fill only the PhoRecord part of PHO; the lambda for OLS does
    // the same with OlsRecord.
    if (!addAttached(PHONES, contacts.phoneLink, number, [&] { static_cast<PhoRecord&>(PHO) = phone; })) return false;
  }
  for (const OlsRecord& service : contact.services) {
    if (!addAttached(OLS, contacts.serviceLink, number, [&] { static_cast<OlsRecord&>(OLS) = service; })) {
      return false;
    }
  }
  return true;
}

// The UIDs of the contacts in the file (contact_uid.h), as their cards
// carry them; false, said on err, when the file cannot be read through.
bool uidsInFile(const ContactFile& contacts, std::set<std::string>* uids, std::ostream& err) {
  const DataFile& entry = contacts.entry();
  KeyedFile& file = *entry.file;
  const isam::FieldDecl& number = file.decl().fields[entry.numberField];
  // A UID needs only the number and the record pointer, so the memos are left out of this pass.
  // They are switched on again on both outcomes, since addContact goes on to add records with
  // their memos.
  file.memoOff();
  file.set();
  for (file.next(); isam::errorCode() == isam::kNoError; file.next()) {
    const auto value = static_cast<int32_t>(fieldNumber(number, static_cast<const char*>(entry.record)));
    uids->insert(contactUid(file.fileId(), value, file.pointer()));
  }
  // The loop ends on any error, and only the end of the file means that every UID was seen. With
  // an incomplete set, a contact already here could be added twice.
  const bool readThrough = isam::errorCode() == isam::kRecordNotAvailable;
  if (!readThrough) err << "vexlor-data: " << entry.name << " could not be read for its contacts: " << lastError() << "\n";
  file.memoOn();
  return readThrough;
}

// Adds the contacts, numbered above the highest number in the file, which is
// read inside the unit of work so that no other program adds one meanwhile;
// a card whose UID is a contact's of the file is left alone, and counted.
bool addInUnit(const ContactFile& contacts, const std::vector<StoredContact>& stored, ImportCount& count,
               std::ostream& err) {
  const DataFile& entry = contacts.entry();
  std::set<std::string> known;
  if (!uidsInFile(contacts, &known, err)) return false;
  std::optional<int64_t> highest = highestNumberInFile(entry, err);
  if (!highest) return false;
  const int64_t largest = largestNumber(entry.file->decl().fields[entry.numberField]);
  for (const StoredContact& contact : stored) {
    // A card without a UID is always added. known holds what the file had before the first add and
    // does not grow, so it compares cards with the file, not with one another.
    if (!contact.uid.empty() && known.contains(contact.uid)) {
      ++count.leftAlone;
      continue;
    }
    // Tested before counting up, so the largest number itself can still be given: with largest 99
    // and highest 98, one contact gets 99 and the next stops the import. A card left alone uses no
    // number.
    if (*highest >= largest) {
      err << contact.label << ": no record number is left above " << *highest << "\n";
      return false;
    }
    if (!addContact(contacts, contact, static_cast<int32_t>(++*highest))) {
      // addContact writes to three files and returns only false, so errorFile() tells which of
      // them failed.
      err << contact.label << ": " << isam::errorFile() << ": " << lastError() << "\n";
      return false;
    }
    count.imported.push_back(&contact);
  }
  return true;
}

bool addAll(const ContactFile& contacts, const std::vector<StoredContact>& stored, ImportCount& count,
            std::ostream& err) {
  KeyedFile& file = *contacts.entry().file;
  isam::beginTransaction(2, {&file, &PHONES, &OLS});
  if (isam::errorCode() != isam::kNoError) {
    err << "vexlor-data: cannot start the import: " << lastError() << "\n";
    return false;
  }
  // addInUnit has already reported its error, before rollback makes further file calls that could
  // replace it.
  if (!addInUnit(contacts, stored, count, err)) {
    isam::rollback();
    return false;
  }
  isam::commit();
  if (isam::errorCode() == isam::kNoError) return true;
  err << "vexlor-data: the import could not be committed: " << lastError() << "\n";
  return false;
}

bool openAll(const ContactFile& contacts, std::ostream& err) {
  // A failure can leave earlier files of the list open; importVcard closes them whatever the
  // result.
  for (const DataFile* entry : {&contacts.entry(), FindDataFile("PHONES"), FindDataFile("OLS")}) {
    if (!openForWriting(*entry, isam::kReadWriteDenyNone, err)) return false;
  }
  return true;
}

void printImported(const ContactFile& contacts, const std::vector<const StoredContact*>& imported,
                   std::ostream& out) {
  std::size_t phones = 0, services = 0;
  // Only contacts really added are counted, so phones and services of cards left alone do not
  // appear in the totals.
  for (const StoredContact* contact : imported) {
    phones += contact->phones.size();
    services += contact->services.size();
  }
  out << contacts.name << ": " << counted(imported.size(), "contact") << " imported, with "
      << counted(phones, "phone") << " in PHONES and " << counted(services, "on-line service") << " in OLS\n";
}

}  // namespace

int importVcard(ContactKind kind, bool strict, std::istream& in, std::ostream& out, std::ostream& err) {
  const ContactFile& contacts = contactFileOf(kind);
  const std::string text = readWholeInput(in);
  ImportNotes notes;
  std::optional<std::vector<StoredContact>> stored = storedContacts(contacts, text, strict, notes, err);
  ImportCount count;
  if (stored && stored->empty()) {
    printImported(contacts, count.imported, out);  // and no file is created for nothing
    return kExitOk;
  }
  // The order matters: a refused card keeps the files from being opened, and a file that fails to
  // open keeps the transaction from starting.
  bool imported = stored && openAll(contacts, err) && addAll(contacts, *stored, count, err);
  closeOpen({contacts.entry().file, &PHONES, &OLS});
  if (!imported) {
    err << "vexlor-data: nothing was imported\n";
    return kExitProblem;
  }
  printImported(contacts, count.imported, out);
  if (count.leftAlone > 0) {
    err << counted(count.leftAlone, "card") << " already here (same UID), left alone\n";
  }
  // The notes are gathered during conversion but printed only here, since they would mean nothing
  // for an import that was undone.
  notes.print(err);
  return kExitOk;
}

}  // namespace vx::data_tool
