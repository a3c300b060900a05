#include "forms/record_numbering.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "shell/messages.h"
#include "forms/form_messages.h"

namespace vx::forms {

namespace isam = vx::isam;

namespace {

// A damaged key or another station adding at the same time sends the search
// round again; these bound how often before the add is given up.
constexpr int kMaxRounds = 20;
constexpr int kMaxUnexplained = 3;

constexpr std::string_view kNotAdded = "The record has not been added";

void showNoNumberLeft(int64_t highest) {
  std::string line2 = "The highest number, " + std::to_string(highest) + ", is in use.";
  showLines("No record number is left for a new record", line2, kNotAdded);
}

// The third line says the add is given up; blank while it is tried again.
void showUnexplainedDuplicate(std::string_view line3) {
  showLines("When adding a record, an unexplained Duplicate", "error was encountered.", line3);
}

}  // namespace

void NumberField::set(int64_t value) const {
  if (long_) {
    long_->set(static_cast<int32_t>(value));
  } else {
    decimal_->set(static_cast<int>(value));
  }
}

int64_t NumberField::highest() const {
  return long_ ? std::numeric_limits<int32_t>::max() : isam::DecimalField::kMax;
}

bool RecordNumbering::preAdd() {
  for (int round = 0; round < kMaxRounds; ++round) {
    switch (tryOnce()) {
      case Step::kAdded:
        return true;
      case Step::kLeave:
        return false;
      case Step::kRetry:
        break;
    }
  }
  showUnexplainedDuplicate(kNotAdded);
  return false;
}

RecordNumbering::Step RecordNumbering::tryOnce() {
  if (!findNextNumber()) return Step::kLeave;
  number_.set(next_);
  if (isam::duplicate(key_)) return Step::kRetry;
  return addBlankRecord();
}

// The highest number in the file plus one. The field's own range is checked
// first: a three-digit field would clamp 1000 to 999 and hand out a taken number.
bool RecordNumbering::findNextNumber() {
  number_.set(number_.highest());
  isam::setFrom(key_);
  file_.previous();
  if (isam::errorCode() == isam::kRecordNotAvailable) {
    next_ = 1;
    return true;
  }
  if (isam::errorCode() != 0) {
    showLines("Unable to READ keyed record", "Cannot continue update....", errorLine("Error: ", " "));
    return false;
  }
  if (number_.get() >= number_.highest()) {
    showNoNumberLeft(number_.highest());
    return false;
  }
  next_ = std::max<int64_t>(number_.get(), 0) + 1;
  return true;
}

RecordNumbering::Step RecordNumbering::addBlankRecord() {
  file_.clearBuffer(isam::Clear::Blank);
  number_.set(next_);
  file_.add();
  switch (isam::errorCode()) {
    case 0:
      preAdded_ = true;
      exceptionsAtPreAdd_ = std::uncaught_exceptions();
      savedPosition_ = file_.position();
      file_.reset(savedPosition_);
      return Step::kAdded;
    case isam::kDuplicateKey:
      if (next_ != lastDuplicate_) {
        lastDuplicate_ = next_;
        return Step::kRetry;
      }
      return unexplainedDuplicate();
    default:
      return FileErrorDialog("Record could not be ADDed") ? Step::kLeave : Step::kRetry;
  }
}

RecordNumbering::Step RecordNumbering::unexplainedDuplicate() {
  if (++unexplained_ >= kMaxUnexplained) {
    showUnexplainedDuplicate(kNotAdded);
    return Step::kLeave;
  }
  showUnexplainedDuplicate("");
  return Step::kRetry;
}

bool RecordNumbering::removePreAdded() {
  file_.reset(savedPosition_);
  file_.next();
  if (FileErrorDialog("Could not READ Record")) return false;
  file_.erase();
  if (FileErrorDialog("Record could not be Deleted")) return false;
  preAdded_ = false;
  return true;
}

RecordNumbering::~RecordNumbering() {
  if (preAdded_ && std::uncaught_exceptions() > exceptionsAtPreAdd_) removeQuietly();
}

// No dialog and no key on the way out: the program is going away, so a
// failure is left as it is.
void RecordNumbering::removeQuietly() noexcept {
  try {
    file_.reset(savedPosition_);
    file_.next();
    if (isam::errorCode() == 0) file_.erase();
  } catch (...) {
  }
}

}  // namespace vx::forms
