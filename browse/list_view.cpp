#include "browse/list_view.h"

#include <cstdint>
#include <optional>
#include <string>

#include "browse/find_window.h"
#include "browse/list_windows.h"
#include "browse/record_find.h"
#include "data/data_files.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/list_driver.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "shell/file_open.h"
#include "shell/globals.h"
#include "shell/list_session.h"
#include "shell/messages.h"

namespace vx::browse {

namespace {

namespace sc = vx::screen;

class ListProcedure {
 public:
  explicit ListProcedure(const ListView& view) : view_(view), session_(view.window, kListField) {}

  void run() {
    // A contact's attached list needs the contact: none is stored for number 0.
    if (ranged() && view_.range.parent->get() == 0) return;
    // An attached list is in the order of its contact's number alone: it
    // has no text to type ahead in.
    const unsigned flags = ranged() ? ui::list_flag::kNone : ui::list_flag::kTypeAhead;
    session_.run(view_.file, view_.key, view_.row, [this](int action) { return perform(action); }, flags);
  }

 private:
  // False when the list view leaves.
  bool perform(int action) {
    switch (action) {
      case ui::kControlAccepted:
        return controlAccepted();
      case ui::kListEmpty:
        return listEmpty();
      case ui::kRangeCheck:
        checkRange();
        return true;
      case ui::kPositionFirst:
        positionAtEnd(true);
        return true;
      case ui::kPositionLast:
        positionAtEnd(false);
        return true;
      default:
        return true;
    }
  }

  bool controlAccepted() {
    switch (window().field()) {
      case kListField:
        listKey(window().keyCode());
        return true;
      case kInsertButton:
        add();
        return true;
      case kChangeButton:
        callFormForHighlighted(sc::kEnter);
        return true;
      case kDeleteButton:
        callFormForHighlighted(sc::kDel);
        return true;
      case kExitButton:
        return false;
      case kServicesButton:
        callList(view_.servicesList);
        return true;
      case kPhonesButton:
        callList(view_.phonesList);
        return true;
      default:
        return true;
    }
  }

  void listKey(int key) {
    if (key == sc::kIns) return add();
    if (key == sc::kDel || key == sc::kEnter || key == sc::kMouseSelect) callFormForHighlighted(key);
    if (!ranged() && findKey(key)) find(key);
  }

  static bool findKey(int key) { return key == kFindKey || key == kFindNextKey || key == kFindPreviousKey; }

  // Ctrl+F asks for a text and finds the next record holding it; F3 and
  // Shift+F3 find the next and the previous one with the text asked before.
  // The record found becomes the highlighted one; the driver shows it.
  void find(int key) {
    if (key == kFindKey || findText_.empty()) {
      std::optional<std::string> text = askFindText();
      window().select(kListField);
      if (!text) return;
      findText_ = *text;
    }
    const DataFile* file = FindDataFile(view_.file.name());
    if (file == nullptr) return;
    // A contact's phones and services are looked through with it; a file
    // that cannot be opened is left out.
    if (view_.phonesList != nullptr) {
      EnsureFileOpen(PHONES);
      EnsureFileOpen(OLS);
    }
    const auto direction = key == kFindPreviousKey ? FindDirection::kBackward : FindDirection::kForward;
    if (!findInList(*file, view_.key, findText_, direction)) reportNotFound();
    window().select(kListField);
  }

  void reportNotFound() {
    if (FileErrorDialog("Records could not be read")) return;
    MessageLine1 = "No record holds";
    MessageLine2 = "\"" + findText_ + "\"";
    ShowMessage();
  }

  // Change and delete work on the highlighted record as the driver has just
  // read it again. There is none when the list is empty, or when another
  // station has deleted the record meanwhile: then the form is not called
  // with what the buffer still holds, and the driver reads the page again.
  void callFormForHighlighted(int keyCode) {
    if (!highlighted()) return;
    callForm(keyCode);
  }

  bool highlighted() { return !session_.empty() && !view_.file.position().empty(); }

  void add() {
    clearForAdd();
    callForm(sc::kIns);
  }

  void clearForAdd() {
    view_.file.clearBuffer(isam::Clear::Blank);  // the memo too
    restoreLink();
  }

  void callForm(int keyCode) {
    ui::Runtime::current().setKeyCode(keyCode);
    view_.form();
    // The form may leave a cleared or foreign buffer.
    restoreLink();
    window().select(kListField);
  }

  // An attached list is only ever shown for the highlighted contact.
  void callList(void (*list)()) {
    if (list == nullptr || !highlighted()) return;
    list();
    window().display();
  }

  // An empty list: Insert takes the focus, or on an empty file the form adds
  // at once; the list view leaves when nothing was added.
  bool listEmpty() {
    clearForAdd();
    window().display();
    setRecordButtons(false);
    // A count that could not be read is no proof of an empty file: no add is forced then.
    const int32_t records = view_.file.records();
    if (records > 0 || isam::errorCode() != 0) {
      window().select(kInsertButton);
      return true;
    }
    callForm(sc::kIns);
    if (isam::position(view_.key).empty()) return false;
    setRecordButtons(true);
    return true;
  }

  // The buttons that act on the highlighted record: Change, Delete and, in
  // the contact lists, the contact's on-line services and phones.
  void setRecordButtons(bool enabled) {
    for (int button : {kChangeButton, kDeleteButton, kServicesButton, kPhonesButton}) {
      if (button > window().lastField()) continue;
      if (enabled) window().enable(button); else window().disable(button);
    }
    recordButtonsDisabled_ = !enabled;
  }

  // Every record read gives the record buttons back; one of another parent
  // is left by reading the record before it.
  void checkRange() {
    if (recordButtonsDisabled_) setRecordButtons(true);
    if (!ranged() || *view_.range.link == *view_.range.parent) return;
    view_.file.previous();
    // Nothing before it: with none current the driver sees the move all the same.
    if (isam::errorCode() != 0) view_.file.get(0);
    view_.file.clearBuffer();
    restoreLink();
  }

  void positionAtEnd(bool first) {
    if (!ranged()) return isam::set(view_.key);  // read backward, it starts at the last
    view_.file.clearBuffer(first ? isam::Clear::Lowest : isam::Clear::Highest);
    restoreLink();
    if (first) {
      isam::setFrom(view_.key);
    } else {
      isam::setAt(view_.key, INT32_MAX);
    }
  }

  bool ranged() const { return view_.range.link != nullptr; }
  void restoreLink() {
    if (ranged()) *view_.range.link = *view_.range.parent;
  }

  ui::Window& window() { return session_.window(); }

  static constexpr int kFindKey = sc::kCtrlA + ('F' - 'A');
  static constexpr int kFindNextKey = sc::kF1 + 2;
  static constexpr int kFindPreviousKey = sc::kShiftF1 + 2;

  const ListView& view_;
  shell::ListSession session_;
  bool recordButtonsDisabled_ = false;
  std::string findText_;  // of the last find, for F3 and Shift+F3
};

}  // namespace

void showList(const ListView& view) { ListProcedure(view).run(); }

}  // namespace vx::browse
