#include "shell/row_text.h"

#include <algorithm>

#include "platform/text/clusters.h"
#include "platform/text/columns.h"
#include "platform/text/utf8.h"
#include "platform/ui/padded_text.h"

namespace vx::shell {

void RowText::spread() {
  if (!columns_.empty() || bytes_.empty()) return;
  columns_.reserve(bytes_.size());
  for (char c : bytes_) columns_.emplace_back(1, c);
}

void RowText::breakWide(int col) {
  const int size = static_cast<int>(columns_.size());
  if (col < 0 || col >= size) return;
  if (columns_[static_cast<std::size_t>(col)].empty()) {  // the right half
    if (col > 0) columns_[static_cast<std::size_t>(col - 1)] = " ";
    columns_[static_cast<std::size_t>(col)] = " ";
  } else if (col + 1 < size && columns_[static_cast<std::size_t>(col + 1)].empty()) {
    columns_[static_cast<std::size_t>(col + 1)] = " ";
  }
}

RowText& RowText::put(int first, int last, std::string_view text) {
  first = std::max(first, 1);
  last = std::min(last, width());
  if (last < first) return *this;
  if (columns_.empty() && text::isAscii(text)) {  // a byte a column while every text is ASCII
    for (int col = first; col <= last; ++col) {
      std::size_t at = static_cast<std::size_t>(col - first);
      bytes_[static_cast<std::size_t>(col - 1)] = at < text.size() ? text[at] : ' ';
    }
    return *this;
  }
  spread();
  breakWide(first - 1);
  breakWide(last - 1);
  std::size_t col = static_cast<std::size_t>(first - 1);
  text::forEachCluster(text::padToColumns(text, last - first + 1), [&](std::string_view cluster) {
    const int wide = text::clusterColumns(cluster);
    if (wide == 0) return true;
    columns_[col++] = std::string(cluster);
    if (wide == 2) columns_[col++].clear();
    return true;
  });
  return *this;
}

std::string RowText::str() const {
  if (columns_.empty()) return bytes_;
  std::string out;
  for (const std::string& column : columns_) out += column;
  return out;
}

std::string lastFirst(std::string_view last, std::string_view first) {
  std::string name(ui::clipped(last));
  name += ", ";
  name += first;
  return name;
}

std::string lastFirstMiddle(std::string_view last, std::string_view first, std::string_view gap,
                            std::string_view middle) {
  std::string name = lastFirst(last, ui::clipped(first));
  name += gap;
  name += middle;
  return name;
}

}  // namespace vx::shell
