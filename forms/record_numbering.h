// Record numbers of the contact and government files: an add takes the next
// number above the highest in the file and claims it at once by adding a blank
// record with it (the pre-add); a cancelled add deletes that record again, and
// so does a form left by an exception (a halt, a terminating signal, a lost
// terminal) before its write.
#pragma once

#include <cstdint>
#include <string>

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

namespace vx::forms {

// The number field of a record buffer: a LONG or a three-digit DECIMAL.
class NumberField {
 public:
  NumberField(vx::isam::LongField& field) : long_(&field) {}        // NOLINT(google-explicit-constructor)
  NumberField(vx::isam::DecimalField& field) : decimal_(&field) {}  // NOLINT(google-explicit-constructor)

  int64_t get() const { return long_ ? long_->get() : decimal_->get(); }
  void set(int64_t value) const;  // value must fit
  int64_t highest() const;        // the largest value the field holds

 private:
  vx::isam::LongField* long_ = nullptr;
  vx::isam::DecimalField* decimal_ = nullptr;
};

class RecordNumbering {
 public:
  // key: the file's unique key on the number field.
  RecordNumbering(vx::isam::KeyedFile& file, NumberField number, vx::isam::Key key)
      : file_(file), number_(number), key_(key) {}
  // Removes a pre-added record still there when an exception unwinds the form.
  ~RecordNumbering();
  RecordNumbering(const RecordNumbering&) = delete;
  RecordNumbering& operator=(const RecordNumbering&) = delete;

  // Adds a blank record with the next number and makes it current. False when
  // no record was added and the form must leave (the user has been told why).
  bool preAdd();
  bool preAdded() const { return preAdded_; }
  // Deletes the pre-added record. False when it could not be read again or
  // deleted (reported); the form then leaves at once.
  bool removePreAdded();
  // The blank record is no longer the form's to remove: the form wrote the
  // record over it, or another station deleted it.
  void dropPreAdded() { preAdded_ = false; }

  vx::isam::Key key() const { return key_; }

 private:
  enum class Step { kAdded, kRetry, kLeave };
  Step tryOnce();
  bool findNextNumber();  // into next_; false after a message
  Step addBlankRecord();
  Step unexplainedDuplicate();
  void removeQuietly() noexcept;

  vx::isam::KeyedFile& file_;
  NumberField number_;
  vx::isam::Key key_;
  int64_t next_ = 0;
  int64_t lastDuplicate_ = 0;
  int unexplained_ = 0;
  bool preAdded_ = false;
  int exceptionsAtPreAdd_ = 0;  // std::uncaught_exceptions() then
  std::string savedPosition_;
};

}  // namespace vx::forms
