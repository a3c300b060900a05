/*
 * Writes the contacts of one kind as vCards, one contact at a time. After exportVcard has opened
 * the files, writeCards walks the contacts by their number key, and readContact adds to each the
 * phones and services that forEachAttached finds by their link. Records arrive in the files' own
 * buffers, so a contact is copied out before the next read. Each file call leaves its outcome in
 * isam::errorCode(), which is looked at before the next call.
 */
#include "data_tool/vcard/vcard_commands.h"

#include <functional>
#include <iostream>

#include "data_tool/files/file_access.h"
#include "data_tool/files/last_error.h"
#include "data_tool/records/commands.h"
#include "data_tool/text/record_text.h"
#include "data_tool/vcard/contact_records.h"
#include "data_tool/vcard/contact_to_vcard.h"
#include "data_tool/vcard/contact_uid.h"

namespace vx::data_tool {
namespace {

using isam::KeyedFile;

int32_t numberInBuffer(const DataFile& entry) {
  return static_cast<int32_t>(fieldNumber(entry.file->decl().fields[entry.numberField],
                                          static_cast<const char*>(entry.record)));
}

// Calls take for each record of the open file, in key order, whose link is
// the number; "" when all were read, else why not.
std::string forEachAttached(KeyedFile& file, isam::LongField& link, int key, int32_t number,
                            const std::function<void()>& take) {
  // An attached file that is not open counts as having no records, so contacts are still exported
  // without a PHONES or OLS file.
  if (!file.isOpen()) return "";
  // The link must be in the buffer before setFrom, which starts the key from the values there.
  link = number;
  isam::setFrom(isam::Key{&file, key});
  while (isam::errorCode() == isam::kNoError) {
    file.next();
    if (isam::errorCode() == isam::kRecordNotAvailable) return "";
    if (isam::errorCode() != isam::kNoError) break;
    // Equal links stand together in key order, so the first other number ends the search: for 7,
    // links 7, 7, 9 give two calls of take.
    if (link.get() != number) return "";
    take();
  }
  return file.name() + ": " + lastError();
}

// The contact in the buffer with its phones and services; "" or why not.
std::string readContact(const ContactFile& contacts, Contact& contact) {
  contact = contactInBuffer(contacts);
  const int32_t number = numberInBuffer(contacts.entry());
  // The import derives UIDs from the same three values, which is how it recognises a card exported
  // from this file.
  contact.uid = contactUid(contacts.entry().file->fileId(), number, contacts.entry().file->pointer());
  std::string problem = forEachAttached(PHONES, contacts.phoneLink, contacts.phoneKey, number,
                                        [&] { contact.phones.push_back(phoneInBuffer()); });
  if (problem.empty()) {
    problem = forEachAttached(OLS, contacts.serviceLink, contacts.serviceKey, number,
                              [&] { contact.services.push_back(serviceInBuffer()); });
  }
  return problem;
}

int writeCards(const ContactFile& contacts, std::ostream& out, std::ostream& err) {
  const DataFile& entry = contacts.entry();
  isam::set(isam::Key{entry.file, entry.numberKey});
  int written = 0;
  while (true) {
    entry.file->next();
    // Running out of records is the normal end; any other error stops the export, with the cards
    // before it already on out.
    if (isam::errorCode() == isam::kRecordNotAvailable) return kExitOk;
    std::string problem = isam::errorCode() == isam::kNoError ? "" : std::string(entry.name) + ": " + lastError();
    Contact contact;
    if (problem.empty()) problem = readContact(contacts, contact);
    if (!problem.empty()) {
      err << "vexlor-data: reading stopped after " << written << (written == 1 ? " contact: " : " contacts: ")
          << problem << "\n";
      return kExitProblem;
    }
    out << vcardOfContact(contact, contacts.kind);
    ++written;
  }
}

}  // namespace

int exportVcard(ContactKind kind, std::ostream& out, std::ostream& err) {
  const ContactFile& contacts = contactFileOf(kind);
  KeyedFile& file = *contacts.entry().file;
  if (!openForReadingIfThere(file, err)) return kExitProblem;
  if (!file.isOpen()) {
    err << "vexlor-data: there is no " << contacts.name << " file; no card was written\n";
    return kExitOk;
  }
  int code = kExitProblem;
  if (openForReadingIfThere(PHONES, err) && openForReadingIfThere(OLS, err)) code = writeCards(contacts, out, err);
  closeOpen({&file, &PHONES, &OLS});
  return code;
}

}  // namespace vx::data_tool
