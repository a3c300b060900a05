#include "forms/linked_records.h"

#include "app/shell/file_open.h"
#include "forms/form_messages.h"
#include "forms/form_window.h"

namespace forms {

namespace isam = vx::isam;

bool LinkedRecords::restrictedChange(vx::ui::Window& window) {
  if (!begin(window)) return false;
  if (number_.get() != savedNumber_ && anyReferenced()) {
    number_.set(savedNumber_);
    window.display();
    refuse();
    return false;
  }
  contactFile_.put();
  return finish();
}

bool LinkedRecords::restrictedDelete(vx::ui::Window& window) {
  if (!begin(window)) return false;
  if (anyReferenced()) {
    refuse();
    return false;
  }
  contactFile_.erase();
  return finish();
}

bool LinkedRecords::begin(vx::ui::Window& window) {
  for (const AttachedFile& attached : attached_) EnsureFileOpen(*attached.file);
  isam::beginTransaction(2, {&contactFile_, attached_[0].file, attached_[1].file});
  if (isam::errorCode() == 0) return true;
  const bool locked = isam::errorCode() == isam::kFileLocked;
  const std::string cause = isam::errorText();
  isam::rollback();
  if (locked) {
    showLines("The transaction cannot be completed at ", "at this time.  One or more of the files",
              "is already locked.  You may retry the operation");
  } else {
    showLines("The transaction cannot be completed", "at this time.  The error posted was: ", cause);
  }
  leaveOnlyCancel(window);
  return false;
}

bool LinkedRecords::referenced(const AttachedFile& attached) {
  attached.file->get(0);
  attached.file->clearBuffer(isam::Clear::Lowest);
  attached.link->set(static_cast<int32_t>(savedNumber_));
  isam::setFrom(attached.key);
  attached.file->next();
  return isam::errorCode() == 0 && attached.link->get() == savedNumber_;
}

bool LinkedRecords::anyReferenced() {
  for (const AttachedFile& attached : attached_) {
    if (referenced(attached)) return true;
  }
  return false;
}

// Rolled back before the message waits for the user: a transaction held
// while the message stands would stop the other stations' reads and writes
// on these files for as long as nobody presses Ok.
void LinkedRecords::refuse() {
  isam::rollback();
  showLines("This record is referenced from other file(s)", "Linking field(s) have been restricted from",
            "change and have been reset to original values");
}

bool LinkedRecords::finish() {
  if (isam::errorCode() != 0) {
    std::string error = errorLine("Error: ", " ");
    isam::rollback();
    showLines("Unable to complete the transaction", error, "Files have been restored to original values");
    return false;
  }
  isam::commit();
  return true;
}

}  // namespace forms
