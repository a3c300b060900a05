// Phones and on-line services left without their contact by earlier versions.
// A record of PHONES or OLS belongs to a business contact when its business
// link is not 0, and to a personal contact when its personal link is not 0.
// It is an orphan when no contact it names exists (the contact file missing
// included), or when both links are 0. A record naming both kinds stays while
// either contact exists: that contact still lists it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

namespace vx::data_tool {

// PHONES or OLS, with its two link fields in the file's record buffer.
struct AttachedFile {
  isam::KeyedFile* file;
  const isam::LongField* businessLink;
  const isam::LongField* personalLink;
  std::string_view businessField;  // "PHO:BUSCONTROLNUMBER"
  std::string_view personalField;
};

// nullptr when the file has no contact to hang on.
const AttachedFile* findAttachedFile(const isam::KeyedFile* file);

// The numbers of one contact file.
class ContactNumbers {
 public:
  // Reads them from the data records alone, so that key files out of step do
  // not matter; a record that cannot be read does, since its phones would
  // look orphaned. In one read transaction of the file, unless inUnit: a unit
  // of work is under way. "" when done (a missing file holds no contact),
  // else why not.
  std::string read(isam::KeyedFile& file, const isam::LongField& number, bool inUnit);
  bool present() const { return present_; }
  bool contains(int32_t number) const;

 private:
  bool present_ = false;
  std::vector<int32_t> numbers_;  // sorted
};

struct Contacts {
  ContactNumbers business;
  ContactNumbers personal;

  // Both files, opened for reading beside a running program; "" or why not.
  std::string read(bool inUnit);
};

// "" when the record in the attached file's buffer belongs to a contact;
// else why it is an orphan: "no business contact has number 7", "it is
// linked to no contact".
std::string orphanReason(const AttachedFile& attached, const Contacts& contacts);

// What a look for the orphans of an attached file found, as lines of verify.
struct OrphanReport {
  std::vector<std::string> lines;  // each orphan and their count, or why they were not all looked for
  int orphans = 0;
  bool complete = true;  // every record of the file was looked at
};

// The orphan check of one verify run; the contacts are read at its first look.
class OrphanCheck {
 public:
  // Opens the attached file for reading beside a running program.
  OrphanReport look(const AttachedFile& attached);
  // "" or why the contacts could not be read; nothing was looked for then.
  const std::string& contactProblem() const { return contactProblem_; }

 private:
  bool contactsRead_ = false;
  std::string contactProblem_;
  Contacts contacts_;
};

// Deletes the orphans of the attached file in one unit of work, beside a
// running program. The contacts are read inside the unit, while no record can
// be added to the attached file, so a contact added meanwhile never leaves its
// phones looking orphaned. The unit keeps each block it changes in memory
// until the commit: at most the attached file's data and key files, which
// are small for phones and services. "" with *removed, or why nothing was.
std::string removeOrphans(const AttachedFile& attached, int* removed);

}  // namespace vx::data_tool
