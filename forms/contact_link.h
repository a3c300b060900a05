// The tie of an attached record (a phone, an on-line service) to its
// contact: the record's link field holds the contact's number. An attached
// record is only ever written while its contact is there.
#pragma once

#include "forms/write_result.h"
#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"
#include "platform/ui/window.h"

namespace vx::forms {

struct ContactLink {
  vx::isam::LongField* link;          // PHO.BUSCONTROLNUMBER
  const vx::isam::LongField* number;  // BUS.BUSINESSNUMBER, the contact in its file's buffer
  vx::isam::KeyedFile* contactFile;   // BUSINESS
  vx::isam::Key numberKey;            // BUS.BUSINESSNOKEY

  void set() const { *link = *number; }
  bool holdsContact() const { return link->get() == number->get(); }
};

// Adds the attached record in file's buffer (add) or puts it over the
// current one, in one transaction with the contact's file, in which the
// contact is looked for first: the very record `contactRecord` names (the
// one the attached list was opened for), not just one with its number. When
// it is gone (another station deleted it, and maybe gave its number to
// another contact) nothing is written, the user is told, and the form is to
// leave.
WriteResult writeAttached(const ContactLink& contact, const vx::isam::RecordIdentity& contactRecord,
                          vx::isam::KeyedFile& file, vx::ui::Window& window, bool add);

}  // namespace vx::forms
