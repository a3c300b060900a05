// The rows of the page a list field shows: each row's text and the key
// position of its record, with one row highlighted. The list driver fills it;
// the window draws it through ListRows.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "platform/ui/binding.h"

namespace vx::ui {

class RowQueue : public ListRows {
 public:
  struct Row {
    std::string text;
    std::string position;  // vx::isam::position(key) of the row's record
  };

  int count() const override { return static_cast<int>(rows_.size()); }
  std::string_view row(int index) const override { return at(index).text; }
  int highlighted() const override { return rows_.empty() ? -1 : highlighted_; }

  bool empty() const { return rows_.empty(); }
  const Row& at(int index) const { return rows_[static_cast<std::size_t>(index)]; }
  const Row& front() const { return rows_.front(); }
  const Row& back() const { return rows_.back(); }
  // Kept within the rows there are.
  void setHighlighted(int index);

  void clear() {
    rows_.clear();
    highlighted_ = 0;
  }
  void pushFront(Row row) { rows_.push_front(std::move(row)); }
  void pushBack(Row row) { rows_.push_back(std::move(row)); }
  void popFront() { rows_.pop_front(); }
  void popBack() { rows_.pop_back(); }

 private:
  std::deque<Row> rows_;
  int highlighted_ = 0;
};

}  // namespace vx::ui
