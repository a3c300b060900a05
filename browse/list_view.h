// The one list view procedure behind all fifteen lists: a window with a list
// field (1) and the Insert, Change, Delete and Exit buttons (2-5), and in the
// contact lists On Line Services (6) and Phones (7). A top-level list shows a
// whole file; a range-limited one the records of the parent contact in the
// parent's buffer. The forms are called with the pending key code set: Ins to
// add (the buffer cleared), Enter or 4002 to change and Del to delete (the
// highlighted record current).
#pragma once

#include <string>

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"
#include "platform/ui/screen_structure.h"

namespace vx::browse {

// A range-limited list shows the records whose link field holds the parent's
// number; its key has the link field as its only component. A top-level list
// has no link.
struct Range {
  isam::LongField* link = nullptr;
  const isam::LongField* parent = nullptr;
};

struct ListView {
  const ui::ScreenStructure& window;
  isam::KeyedFile& file;
  isam::Key key;         // the order of the rows
  std::string (*row)();  // the row of the record in the buffer
  void (*form)();        // adds, changes or deletes one record
  Range range{};
  void (*servicesList)() = nullptr;  // field 6 of the contact lists
  void (*phonesList)() = nullptr;    // field 7
};

void showList(const ListView& view);

}  // namespace vx::browse
