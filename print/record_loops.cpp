/*
 * Runs a print callback over a key's whole order, or over one record that take() remembers and
 * print() reads again, so take() must come first.
 */
#include "print/record_loops.h"

#include "shell/messages.h"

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

void ChosenRecord::print(const std::function<bool()>& printRecord) const {
  file_->get(pointer_);
  // A position can read without error yet hold another record, so the number must match too.
  if (isam::errorCode() != 0 || number_() != kept_) {
    shell::showMessageText({"This record was deleted at another station", "", "Nothing was printed"});
    return;
  }
  printRecord();
}

}  // namespace vx::print
