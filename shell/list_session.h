// One showing of a list window on the list driver, the part every list
// procedure does alike: the window with the row queue bound to its list
// field, the row string, opening the file, starting, stepping and closing the
// driver. It builds the rows (action 1) with the procedure's row builder and
// reports a read that failed (action 7); every other action is the
// procedure's own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/isam/keyed_file.h"
#include "platform/ui/list_driver.h"
#include "platform/ui/row_queue.h"
#include "platform/ui/screen_structure.h"
#include "platform/ui/window.h"

namespace vx::shell {

class ListSession {
 public:
  // What the procedure does with an action of the driver; false when it leaves.
  using Perform = std::function<bool(int action)>;

  ListSession(const ui::ScreenStructure& structure, int listField);
  ListSession(const ListSession&) = delete;
  ListSession& operator=(const ListSession&) = delete;

  // Opens the file, shows the window and steps the driver until perform
  // returns false; the row queue is empty again when it returns. A file
  // another station holds past the lock wait is not shown at all.
  // listFlags: those of the list driver (list_flag::kTypeAhead, ...).
  void run(isam::KeyedFile& file, isam::Key key, std::string (*row)(), const Perform& perform,
           unsigned listFlags = ui::list_flag::kNone);

  ui::Window& window() { return window_; }
  bool empty() const { return rows_.empty(); }  // no row on the page
  void clearRow();

 private:
  void buildRow(std::string (*row)());

  int listField_;
  ui::RowQueue rows_;
  ui::Window window_;
  std::vector<char> row_;  // the row string the driver asks the row builder for
  ui::ListDriver driver_;
};

}  // namespace vx::shell
