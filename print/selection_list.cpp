#include "print/selection_list.h"

#include <algorithm>
#include <vector>

#include "platform/screen/key_codes.h"
#include "platform/ui/list_driver.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "print/selection_windows.h"
#include "shell/file_open.h"
#include "shell/read_failure.h"

namespace vx::print {

namespace {

namespace sc = vx::screen;

class SelectionProcedure {
 public:
  explicit SelectionProcedure(const SelectionList& list)
      : list_(list),
        window_(list.window),
        row_(static_cast<std::size_t>(window_.control(kListField).cols), ' '),
        driver_(window_, row_) {
    window_.bind({rows_});
  }

  void run() {
    EnsureFileOpen(list_.file);
    rows_.clear();
    window_.open();
    window_.display();
    driver_.start(kListField);
    while (perform(driver_.step(list_.file, list_.key, rows_))) {
    }
    driver_.close();
    rows_.clear();
  }

 private:
  // False when the selection ends.
  bool perform(int action) {
    switch (action) {
      case ui::kBuildRow:
        buildRow();
        return true;
      case ui::kControlAccepted:
        return controlAccepted();
      case ui::kListEmpty:
        listEmpty();
        return false;
      case ui::kPositionFirst:
      case ui::kPositionLast:
        isam::set(list_.key);  // read backward, it starts at the last
        return true;
      case ui::kReadFailed:
        shell::reportReadFailure(list_.file);
        return true;
      default:
        return true;
    }
  }

  void buildRow() {
    std::string text = list_.row();
    text.resize(row_.size(), ' ');
    std::copy(text.begin(), text.end(), row_.begin());
  }

  bool controlAccepted() {
    switch (window_.field()) {
      case kListField:
        return !chosenOnList(window_.keyCode());
      case kSelectButton:
        return !highlighted();
      case kCancelButton:
        cancel();
        return false;
      default:
        return true;
    }
  }

  // Enter and a double click on the list choose the highlighted record, as
  // Select does; every other key the list hands on does nothing here.
  bool chosenOnList(int key) {
    if (key != sc::kEnter && key != sc::kMouseSelect) return false;
    if (!highlighted()) return false;
    ui::Runtime::current().setKeyCode(sc::kEnter);
    return true;
  }

  // The highlighted record as the driver has just read it again. When
  // another station has deleted it meanwhile nothing is current and the
  // buffer holds some other record: the list goes on, read again without it.
  bool highlighted() { return !list_.file.position().empty(); }

  void cancel() {
    ui::Runtime::current().setKeyCode(sc::kEsc);
    list_.file.get(0);
    list_.file.clearBuffer();
  }

  // Nothing to choose from: the caller finds the record number 0.
  void listEmpty() {
    list_.file.clearBuffer();
    std::fill(row_.begin(), row_.end(), ' ');
    window_.display();
  }

  const SelectionList& list_;
  ui::RowQueue rows_;
  ui::Window window_;
  std::vector<char> row_;  // the row string the driver asks the row builder for
  ui::ListDriver driver_;
};

}  // namespace

void selectRecord(const SelectionList& list) { SelectionProcedure(list).run(); }

}  // namespace vx::print
