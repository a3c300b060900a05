#include "browse/record_find.h"

#include <cstdint>
#include <optional>
#include <string>

#include "data/record_search.h"

namespace vx::browse {
namespace {

// A record of the list: its key entry, which orders the list, and its place.
struct Entry {
  std::string position;
  int32_t pointer = 0;
};

// The nearest entries after and before the start, and the first and the last
// of all, among the records found.
class Nearest {
 public:
  explicit Nearest(std::string start) : start_(std::move(start)) {}

  void take(const Entry& e) {
    if (!first_ || e.position < first_->position) first_ = e;
    if (!last_ || e.position > last_->position) last_ = e;
    if (e.position > start_ && (!after_ || e.position < after_->position)) after_ = e;
    if (e.position < start_ && (!before_ || e.position > before_->position)) before_ = e;
  }
  // Wrapping round once: past the end, the first of all (the start itself
  // when it is the only one).
  const std::optional<Entry>& next(FindDirection direction) const {
    if (direction == FindDirection::kForward) return after_ ? after_ : first_;
    return before_ ? before_ : last_;
  }

 private:
  std::string start_;
  std::optional<Entry> first_, last_, after_, before_;
};

void makeCurrentAgain(isam::KeyedFile& file, isam::Key key, const std::string& position) {
  if (position.empty()) return file.get(0);
  isam::reset(key, position);
  file.next();
}

}  // namespace

bool findInList(const DataFile& file, isam::Key key, std::string_view text, FindDirection direction) {
  const std::string start = isam::position(key);
  data::RecordSearch search(file, text);
  Nearest nearest(start);
  bool read = search.readAttached() && search.scan([&] {
    if (isam::inKey(key)) nearest.take({isam::position(key), file.file->pointer()});
  });
  const std::optional<Entry>& found = nearest.next(direction);
  if (!read || !found) {
    const int failure = read ? isam::kNoError : isam::errorCode();
    makeCurrentAgain(*file.file, key, start);
    isam::reportError(failure, read ? "" : file.name);
    return false;
  }
  file.file->memoOn();
  file.file->get(found->pointer);
  return isam::errorCode() == isam::kNoError;
}

}  // namespace vx::browse
