#include "forms/record_form.h"

#include "shell/file_open.h"
#include "shell/globals.h"
#include "shell/messages.h"
#include "forms/form_messages.h"
#include "forms/form_window.h"
#include "platform/isam/fields.h"
#include "platform/ui/padded_text.h"

namespace vx::forms {

namespace isam = vx::isam;
namespace sc = vx::screen;

namespace {

// kWriteErrorLines is indexed by the value less one. kNoAction has no line there; completed leaves
// before it could need one.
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
  WriteResult write();
  bool tellOfOtherStation(int code);  // true: leave the form
  bool stayForRetry();
  bool sameRecord() const;
  void showDuplicateKey();
  void showWriteError(int code);
  void cancel();
  void centreActionMessage(std::string_view text);

  // A record pre-added by this form is written with a plain put; the restricted change is for a
  // contact that was there before.
  bool contactChange() const { return links_ && !(numbering_ && numbering_->preAdded()); }
  void applyEntryRule() {
    if (form_.entryRule && (action_ == kAdd || action_ == kChange)) form_.entryRule->apply(window_);
  }

  const FormDescription& form_;
  vx::ui::Window window_;
  isam::StringField<30> actionMessage_;
  int action_ = kNoAction;
  int64_t number_ = 0;  // numbered forms: the number of the record the form works on
  isam::RecordIdentity contactRecord_;  // attached forms: the contact the list was opened for
  std::optional<RecordNumbering> numbering_;
  std::optional<LinkedRecords> links_;
};

RecordForm::RecordForm(const FormDescription& form) : form_(form), window_(form.window) {
  if (form.number) numbering_.emplace(form.file, form.number->field, form.number->key);
  // The restricted writes look for attached records by number, so a form without a number gets
  // none.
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
  if (!EnsureFileOpen(form_.file)) return false;
  if (links_) links_->saveNumber();
  // The attached list leaves its contact current in the contact's file.
  if (form_.contact) contactRecord_ = form_.contact->contactFile->identity();
  if (!chooseAction()) return false;
  if (form_.number) number_ = form_.number->field.get();
  window_.open();
  if (action_ == kDelete) {
    window_.disable(1, window_.lastField());
    window_.enable(okField(window_));
    window_.enable(cancelField(window_));
    window_.enable(1);
  }
  if (action_ == kAdd && form_.contact) form_.contact->set();
  applyEntryRule();
  window_.display();
  return true;
}

bool RecordForm::chooseAction() {
  switch (window_.keyCode()) {
    case sc::kIns:
      action_ = kAdd;
      centreActionMessage(kActionTexts[0]);
      // An unnumbered record exists only in the buffer until Ok, so a cancelled add has nothing to
      // remove from the file.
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
    // Any other key still shows the window, but action_ stays kNoAction and completed then leaves
    // without writing.
    default:
      return true;
  }
}

void RecordForm::centreActionMessage(std::string_view text) {
  actionMessage_ = vx::ui::centred(text, static_cast<int>(actionMessage_.columns()));
}

void RecordForm::acceptLoop() {
  const int ok = okField(window_);
  const int cancelButton = cancelField(window_);
  for (;;) {
    if (window_.nextField() == 1 && window_.keyCode() == sc::kEnter) window_.pressKey(sc::kTab);
    // No field is left to enter, so the record can be written.
    if (window_.nextField() == 0) {
      if (completed()) return;
      continue;
    }
    const int field = window_.accept();
    // Esc is tested before the entry rule and Ok, so it never writes. It presses Cancel instead,
    // and the next round runs the same cancel as the button does.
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
      // An Enter left over from the button would be turned into a Tab at field 1 by the top of the
      // loop.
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
  const WriteResult result = write();
  if (result.kind == WriteResult::Kind::kLeave) {
    form_.file.get(0);
    return true;
  }
  if (result.kind == WriteResult::Kind::kRefused) {
    window_.select(cancelField(window_));
    return false;
  }
  if (result.kind == WriteResult::Kind::kInUse) return stayForRetry();
  const int code = result.code;
  if (code == 0) {
    if (numbering_) numbering_->dropPreAdded();
    return true;
  }
  if (numbering_ && code == isam::kDuplicateKey) {
    if (isam::duplicate(numbering_->key())) showDuplicateKey();
    window_.select(1);
    window_.display();
    return false;
  }
  if (code == isam::kRecordChanged || code == isam::kRecordNotFound) return tellOfOtherStation(code);
  if (code == isam::kFileLocked) {
    showLockedLines();
    return stayForRetry();
  }
  showWriteError(code);
  leaveOnlyCancel(window_);
  return false;
}

// Another station held a file past the wait: nothing was written, and what
// was typed stays, with Ok ready to be pressed again.
bool RecordForm::stayForRetry() {
  window_.select(okField(window_));
  window_.display();
  return false;
}

WriteResult RecordForm::write() {
  switch (action_) {
    case kAdd:
      if (form_.contact) return writeAttached(*form_.contact, contactRecord_, form_.file, window_, true);
      form_.file.add();
      break;
    case kChange:
      if (contactChange()) return links_->restrictedChange(window_);
      if (form_.contact) return writeAttached(*form_.contact, contactRecord_, form_.file, window_, false);
      form_.file.put();
      break;
    default:
      if (links_) return links_->restrictedDelete(window_);
      form_.file.erase();
      break;
  }
  return WriteResult::tried(isam::errorCode());
}

// Another station changed or deleted the record after the form read it, and
// nothing was written. The form goes on with the record as it is stored now;
// when it is gone, or its place holds another record, the form leaves.
bool RecordForm::tellOfOtherStation(int code) {
  const int32_t at = form_.file.pointer();
  if (code == isam::kRecordChanged && at != 0) form_.file.get(at);
  // The order counts: errorCode is asked only when the get above has run, so it tells of that
  // read, and sameRecord looks at the buffer only when the read succeeded.
  const bool gone = code != isam::kRecordChanged || at == 0 || isam::errorCode() != 0 || !sameRecord();
  const bool deleting = action_ == kDelete;
  if (gone) {
    if (numbering_) numbering_->dropPreAdded();
    form_.file.get(0);
    showLines("This record was deleted at another station",
              deleting ? "There is nothing left to delete" : "Your changes have not been saved");
    return true;
  }
  showLines("This record was changed at another station",
            deleting ? "It has not been deleted" : "Your changes have not been saved",
            "It is shown as it is stored now");
  // The stored values may differ from those typed, so the rule is applied to them afresh.
  applyEntryRule();
  window_.select(1);
  window_.display();
  return false;
}

// The record read again is the one the form was opened on: the same number,
// or, for an attached record, still one of the same contact.
bool RecordForm::sameRecord() const {
  // A form opened on number 12 that now finds 15 in the same place treats its record as gone.
  if (form_.number) return form_.number->field.get() == number_;
  if (form_.contact) return form_.contact->holdsContact();
  return true;
}

// Needs form_.number; completed calls it only when numbering_ is set, which implies one.
void RecordForm::showDuplicateKey() {
  MessageLine1 = "This record creates a duplicate key entry";
  MessageLine2 = "The unique key field(s) are listed below: ";
  MessageLine3 = "[ ";
  appendClipped(MessageLine3, form_.number->keyFieldText);
  appendClipped(MessageLine3, " ]");
  ShowMessage();
}

void RecordForm::showWriteError(int code) {
  showLines(kWriteErrorLines[action_ - 1], form_.fileLine, errorLine("Code:", ": ", code));
}

void RecordForm::cancel() {
  if (numbering_ && numbering_->preAdded() && !numbering_->removePreAdded()) return;
  // A cancelled delete has edited nothing, so its record stays current; otherwise the buffer may
  // hold unsaved typing and no record is left current.
  if (action_ != kDelete) form_.file.get(0);
}

}  // namespace

// The form object lives for this call only and holds the description by reference.
void runRecordForm(const FormDescription& form) { RecordForm(form).run(); }

}  // namespace vx::forms
