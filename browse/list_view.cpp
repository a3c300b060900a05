#include "browse/list_view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "shell/file_open.h"
#include "shell/read_failure.h"
#include "browse/list_windows.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/list_driver.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"

namespace vx::browse {

namespace {

namespace sc = vx::screen;

class ListProcedure {
 public:
  explicit ListProcedure(const ListView& view)
      : view_(view),
        window_(view.window),
        row_(static_cast<std::size_t>(window_.control(kListField).cols), ' '),
        driver_(window_, row_) {
    window_.bind({rows_});
  }

  void run() {
    // A contact's attached list needs the contact: none is stored for number 0.
    if (ranged() && view_.range.parent->get() == 0) return;
    EnsureFileOpen(view_.file);
    rows_.clear();
    window_.open();
    window_.display();
    driver_.start(kListField);
    while (perform(driver_.step(view_.file, view_.key, rows_))) {
    }
    driver_.close();
    rows_.clear();
  }

 private:
  // False when the list view leaves.
  bool perform(int action) {
    switch (action) {
      case ui::kBuildRow:
        buildRow();
        return true;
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
      case ui::kReadFailed:
        shell::reportReadFailure(view_.file);
        return true;
      default:
        return true;
    }
  }

  void buildRow() {
    std::string text = view_.row();
    text.resize(row_.size(), ' ');
    std::copy(text.begin(), text.end(), row_.begin());
  }

  bool controlAccepted() {
    switch (window_.field()) {
      case kListField:
        listKey(window_.keyCode());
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
  }

  // Change and delete work on the highlighted record as the driver has just
  // read it again. There is none when the list is empty, or when another
  // station has deleted the record meanwhile: then the form is not called
  // with what the buffer still holds, and the driver reads the page again.
  void callFormForHighlighted(int keyCode) {
    if (!highlighted()) return;
    callForm(keyCode);
  }

  bool highlighted() { return !rows_.empty() && !view_.file.position().empty(); }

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
    window_.select(kListField);
  }

  // An attached list is only ever shown for the highlighted contact.
  void callList(void (*list)()) {
    if (list == nullptr || !highlighted()) return;
    list();
    window_.display();
  }

  // An empty list: Insert takes the focus, or on an empty file the form adds
  // at once; the list view leaves when nothing was added.
  bool listEmpty() {
    clearForAdd();
    window_.display();
    setRecordButtons(false);
    // A count that could not be read is no proof of an empty file: no add is forced then.
    const int32_t records = view_.file.records();
    if (records > 0 || isam::errorCode() != 0) {
      window_.select(kInsertButton);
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
      if (button > window_.lastField()) continue;
      if (enabled) window_.enable(button); else window_.disable(button);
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

  const ListView& view_;
  ui::RowQueue rows_;
  ui::Window window_;
  std::vector<char> row_;  // the row string the driver asks the row builder for
  ui::ListDriver driver_;
  bool recordButtonsDisabled_ = false;
};

}  // namespace

void showList(const ListView& view) { ListProcedure(view).run(); }

}  // namespace vx::browse
