#include "forms/linked_records.h"

#include "forms/form_messages.h"
#include "forms/form_transaction.h"

namespace vx::forms {

namespace isam = vx::isam;

WriteResult LinkedRecords::restrictedChange(vx::ui::Window& window) {
  if (auto notBegun = begin(window)) return *notBegun;
  if (number_.get() != savedNumber_ && anyReferenced()) {
    number_.set(savedNumber_);
    window.display();
    refuse();
    return WriteResult::refused();
  }
  contactFile_.put();
  return finish();
}

WriteResult LinkedRecords::restrictedDelete(vx::ui::Window& window) {
  if (auto notBegun = begin(window)) return *notBegun;
  if (anyReferenced()) {
    refuse();
    return WriteResult::refused();
  }
  contactFile_.erase();
  return finish();
}

std::optional<WriteResult> LinkedRecords::begin(vx::ui::Window& window) {
  return beginOrSayWhy(window, {&contactFile_, attached_[0].file, attached_[1].file});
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

WriteResult LinkedRecords::finish() {
  const int code = isam::errorCode();
  if (code == isam::kRecordChanged || code == isam::kRecordNotFound) {
    isam::rollback();  // the form tells of the other station's change
    return WriteResult::tried(code);
  }
  if (code != 0) {
    std::string error = errorLine("Error: ", " ");
    isam::rollback();
    showLines("Unable to complete the transaction", error, "Files have been restored to original values");
    return WriteResult::refused();
  }
  isam::commit();
  return WriteResult::tried(isam::errorCode());
}

}  // namespace vx::forms
