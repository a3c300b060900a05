/*
 * Saves one attached record in a transaction that first makes sure its contact still exists, and
 * rolls back when the contact is gone or an operation before the commit fails.
 */
#include "forms/contact_link.h"

#include "forms/form_messages.h"
#include "forms/form_transaction.h"

namespace vx::forms {

namespace isam = vx::isam;

WriteResult writeAttached(const ContactLink& contact, const isam::RecordIdentity& contactRecord, isam::KeyedFile& file,
                          vx::ui::Window& window, bool add) {
  if (auto notBegun = beginOrSayWhy(window, {contact.contactFile, &file})) return *notBegun;
  // Inside the transaction no station can delete the contact before the commit.
  const bool there =
      contact.number->get() != 0 && contact.holdsContact() && isam::holds(contact.numberKey, contactRecord);
  // Checked before `there`, as a lookup that failed would otherwise be told to the user as a
  // deleted contact.
  if (const int code = isam::errorCode(); code != 0) {
    isam::rollback();
    return WriteResult::tried(code);
  }
  if (!there) {
    isam::rollback();
    showLines("This contact was deleted at another station", "The record has not been saved");
    return WriteResult::leave();
  }
  if (add) file.add(); else file.put();
  // Read before the rollback, so that the result carries the write's own error.
  const int code = isam::errorCode();
  if (code != 0) {
    isam::rollback();
    return WriteResult::tried(code);
  }
  isam::commit();
  return WriteResult::tried(isam::errorCode());
}

}  // namespace vx::forms
