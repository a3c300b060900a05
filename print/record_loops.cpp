/*
 * Walks a keyed file in key order, handing records to a callback that can stop it; one chosen
 * record is remembered by number and pointer and read again before its walk.
 */
#include "print/record_loops.h"

namespace vx::print {

void forEveryRecord(isam::Key key, const std::function<bool()>& printRecord) {
  isam::set(key);
  for (key.file->next(); isam::errorCode() == 0; key.file->next()) {
    if (!printRecord()) return;
  }
}

bool ChosenRecord::take(isam::KeyedFile& file, std::function<int64_t()> number) {
  file_ = &file;
  number_ = std::move(number);
  kept_ = number_();
  pointer_ = file.pointer();
  return kept_ != 0;
}

// Needs take first, since file_ is null until then.
void ChosenRecord::forEach(isam::Key key, const std::function<bool()>& printRecord) const {
  file_->get(pointer_);  // the buffer holds the chosen record again: its key value is the place
  if (isam::errorCode() != 0) return;
  isam::setAt(key, pointer_);
  for (file_->next(); isam::errorCode() == 0 && number_() == kept_; file_->next()) {
    if (!printRecord()) return;
  }
}

}  // namespace vx::print
