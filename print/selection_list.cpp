#include "print/selection_list.h"

#include "platform/screen/key_codes.h"
#include "platform/ui/list_driver.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "print/selection_windows.h"
#include "shell/list_session.h"

namespace vx::print {

namespace {

namespace sc = vx::screen;

class SelectionProcedure {
 public:
  explicit SelectionProcedure(const SelectionList& list) : list_(list), session_(list.window, kListField) {}

  void run() {
    session_.run(list_.file, list_.key, list_.row, [this](int action) { return perform(action); },
                 ui::list_flag::kTypeAhead);
  }

 private:
  // False when the selection ends.
  bool perform(int action) {
    switch (action) {
      case ui::kControlAccepted:
        return controlAccepted();
      case ui::kListEmpty:
        listEmpty();
        return false;
      case ui::kPositionFirst:
      case ui::kPositionLast:
        isam::set(list_.key);  // read backward, it starts at the last
        return true;
      default:
        return true;
    }
  }

  bool controlAccepted() {
    switch (window().field()) {
      case kListField:
        return !chosenOnList(window().keyCode());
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
    session_.clearRow();
    window().display();
  }

  ui::Window& window() { return session_.window(); }

  const SelectionList& list_;
  shell::ListSession session_;
};

}  // namespace

void selectRecord(const SelectionList& list) { SelectionProcedure(list).run(); }

}  // namespace vx::print
