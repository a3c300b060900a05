// The one procedure behind the six selection lists: a reduced list view over
// a whole file in the order of one key, with only a Select and a Cancel
// button. It returns with the chosen record in the file's buffer, or with the
// buffer cleared (record number 0) after Cancel or on an empty file.
#pragma once

#include <string>

#include "platform/isam/keyed_file.h"
#include "platform/ui/screen_structure.h"

namespace vx::print {

struct SelectionList {
  const ui::ScreenStructure& window;
  isam::KeyedFile& file;
  isam::Key key;         // the order of the rows
  std::string (*row)();  // the row of the record in the buffer
};

void selectRecord(const SelectionList& list);

}  // namespace vx::print
