#include "forms/record_form.h"

#include "app/shell/file_open.h"
#include "app/shell/globals.h"
#include "app/shell/messages.h"
#include "forms/form_messages.h"
#include "forms/form_window.h"
#include "platform/isam/fields.h"
#include "platform/ui/padded_text.h"

namespace forms {

namespace isam = vx::isam;
namespace sc = vx::screen;

namespace {

enum Action : int { kNoAction = 0, kAdd = 1, kChange = 2, kDelete = 3 };

constexpr std::string_view kActionTexts[] = {"Record will be added", "Record will be changed", "Select OK to delete"};
constexpr std::string_view kWriteErrorLines[] = {
    "Error attempting to ADD Record", "Error attempting to CHANGE Record", "Error attempting to DELETE Record"};

// Appends to a line after dropping its trailing blanks.
template <std::size_t N>
void appendClipped(isam::StringField<N>& line, std::string_view text) {
  std::string joined(line.clipped());
  joined += text;
  line = joined;
}

class RecordForm {
 public:
  explicit RecordForm(const FormDescription& form);
  void run();

 private:
  bool start();  // false: leave without showing the window
  bool chooseAction();
  void acceptLoop();
  bool completed();  // true: leave the form
  bool write();      // false: a restricted operation refused and has shown why
  void showDuplicateKey();
  void showWriteError();
  void cancel();
  void centreActionMessage(std::string_view text);

  bool contactChange() const { return links_ && !(numbering_ && numbering_->preAdded()); }

  const FormDescription& form_;
  vx::ui::Window window_;
  isam::StringField<30> actionMessage_;
  int action_ = kNoAction;
  std::optional<RecordNumbering> numbering_;
  std::optional<LinkedRecords> links_;
};

RecordForm::RecordForm(const FormDescription& form) : form_(form), window_(form.window) {
  if (form.number) numbering_.emplace(form.file, form.number->field, form.number->key);
  if (form.number && form.attached) links_.emplace(form.file, form.number->field, *form.attached);
}

void RecordForm::run() {
  if (!start()) return;
  acceptLoop();
}

bool RecordForm::start() {
  actionMessage_.clear();
  action_ = kNoAction;
  form_.bind(window_, actionMessage_);
  EnsureFileOpen(form_.file);
  if (links_) links_->saveNumber();
  if (!chooseAction()) return false;
  window_.open();
  if (action_ == kDelete) {
    window_.disable(1, window_.lastField());
    window_.enable(okField(window_));
    window_.enable(cancelField(window_));
    window_.enable(1);
  }
  if (action_ == kAdd && form_.setLink) form_.setLink();
  if (form_.entryRule && (action_ == kAdd || action_ == kChange)) form_.entryRule->apply(window_);
  window_.display();
  return true;
}

bool RecordForm::chooseAction() {
  switch (window_.keyCode()) {
    case sc::kIns:
      action_ = kAdd;
      centreActionMessage(kActionTexts[0]);
      if (!numbering_) {
        form_.file.clearBuffer(isam::Clear::Blank);
        return true;
      }
      if (!numbering_->preAdd()) {
        // The search read other records; as after a cancelled add, none is
        // current, so the list stays where it was.
        form_.file.get(0);
        return false;
      }
      action_ = kChange;  // the blank record is there: Ok writes over it
      return true;
    case sc::kEnter:
    case sc::kMouseSelect:
      action_ = kChange;
      centreActionMessage(kActionTexts[1]);
      return true;
    case sc::kDel:
      action_ = kDelete;
      centreActionMessage(kActionTexts[2]);
      return true;
    default:
      return true;
  }
}

void RecordForm::centreActionMessage(std::string_view text) {
  actionMessage_ = vx::ui::centred(text, static_cast<int>(actionMessage_.size()));
}

void RecordForm::acceptLoop() {
  const int ok = okField(window_);
  const int cancelButton = cancelField(window_);
  for (;;) {
    if (window_.nextField() == 1 && window_.keyCode() == sc::kEnter) window_.pressKey(sc::kTab);
    if (window_.nextField() == 0) {
      if (completed()) return;
      continue;
    }
    const int field = window_.accept();
    if (window_.keyCode() == sc::kEsc && field > 0 && field != cancelButton) {
      window_.select(cancelButton);
      window_.pressKey(sc::kEnter);
      window_.display();
    } else if (form_.entryRule && field == form_.entryRule->field) {
      form_.entryRule->apply(window_);
      focusEnabledFieldAfter(window_, field);
      window_.display();
    } else if (field == ok) {
      // Every field is accepted again so that its own checks apply (a blank required entry).
      window_.select(1);
      window_.selectAll();
      window_.setKeyCode(0);
      window_.display();
    } else if (field == cancelButton) {
      cancel();
      return;
    }
  }
}

bool RecordForm::completed() {
  if (action_ == kNoAction) return true;
  if (!write()) {
    window_.select(cancelField(window_));
    return false;
  }
  const int code = isam::errorCode();
  if (code == 0) {
    if (numbering_) numbering_->keepPreAdded();
    return true;
  }
  if (numbering_ && code == isam::kDuplicateKey) {
    if (isam::duplicate(numbering_->key())) showDuplicateKey();
    window_.select(1);
    window_.display();
    return false;
  }
  showWriteError();
  leaveOnlyCancel(window_);
  return false;
}

bool RecordForm::write() {
  switch (action_) {
    case kAdd:
      form_.file.add();
      return true;
    case kChange:
      if (contactChange()) return links_->restrictedChange(window_);
      form_.file.put();
      return true;
    default:
      if (links_) return links_->restrictedDelete(window_);
      form_.file.erase();
      return true;
  }
}

void RecordForm::showDuplicateKey() {
  MessageLine1 = "This record creates a duplicate key entry";
  MessageLine2 = "The unique key field(s) are listed below: ";
  MessageLine3 = "[ ";
  appendClipped(MessageLine3, form_.number->keyFieldText);
  appendClipped(MessageLine3, " ]");
  ShowMessage();
}

void RecordForm::showWriteError() {
  showLines(kWriteErrorLines[action_ - 1], form_.fileLine, errorLine("Code:", ": "));
}

void RecordForm::cancel() {
  if (numbering_ && numbering_->preAdded() && !numbering_->removePreAdded()) return;
  if (action_ != kDelete) form_.file.get(0);
}

}  // namespace

void runRecordForm(const FormDescription& form) { RecordForm(form).run(); }

}  // namespace forms
