#include "browse/list_view.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/shell/file_open.h"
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
    if (rows_.empty() || view_.file.position().empty()) return;
    callForm(keyCode);
  }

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

  void callList(void (*list)()) {
    if (list == nullptr) return;
    list();
    window_.display();
  }

  // An empty list: Insert takes the focus, or on an empty file the form adds
  // at once; the list view leaves when nothing was added.
  bool listEmpty() {
    clearForAdd();
    window_.display();
    window_.disable(kChangeButton, kDeleteButton);
    changeDisabled_ = true;
    if (view_.file.records() > 0) {
      window_.select(kInsertButton);
      return true;
    }
    callForm(sc::kIns);
    if (isam::position(view_.key).empty()) return false;
    enableChange();
    return true;
  }

  void enableChange() {
    window_.enable(kChangeButton, kDeleteButton);
    changeDisabled_ = false;
  }

  // Every record read gives Change and Delete back; one of another parent is
  // left by reading the record before it.
  void checkRange() {
    if (changeDisabled_) enableChange();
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
  bool changeDisabled_ = false;
};

}  // namespace

void showList(const ListView& view) { ListProcedure(view).run(); }

}  // namespace vx::browse
