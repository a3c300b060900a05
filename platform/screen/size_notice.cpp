/*
 * Composes a message from both sizes, breaks it into lines no wider than the terminal, and centres
 * them on a screen of the terminal's own size.
 */
#include "platform/screen/size_notice.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace vx::screen {
namespace {

// Width must be at least 1: at 0 the cutting loop would never shorten a word, hence the early
// return in sizeNotice(). At width 5, "columns by" gives "colum" and "ns by", since the rest of a
// cut word can share its line.
std::vector<std::string> wrap(const std::string& text, int width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    while (static_cast<int>(word.size()) > width) {  // a word wider than the screen is cut
      if (!line.empty()) lines.push_back(std::move(line)), line.clear();
      lines.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (static_cast<int>(line.size() + 1 + word.size()) <= width) {
      line += ' ' + word;
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string sizeNoticeText(TermSize have, TermSize need) {
  return "Vexlor needs a terminal of at least " + std::to_string(need.cols) + " columns by " +
         std::to_string(need.rows) + " rows. This one has " + std::to_string(have.cols) +
         " columns by " + std::to_string(have.rows) + " rows.";
}

CellScreen sizeNotice(TermSize have, TermSize need) {
  int rows = std::max(have.rows, 0);
  int cols = std::max(have.cols, 0);
  CellScreen notice(rows, cols);
  notice.fill(' ', kNoticeAttr);
  if (rows == 0 || cols == 0) return notice;
  std::vector<std::string> lines = wrap(sizeNoticeText(have, need), cols);
  int shown = std::min(static_cast<int>(lines.size()), rows);
  // Lines beyond the last row are dropped, so top is never negative. With 3 lines on 10 rows it is
  // 3, the odd spare row falling below.
  int top = (rows - shown) / 2;
  for (int i = 0; i < shown; ++i) {
    const std::string& line = lines[i];
    int left = (cols - static_cast<int>(line.size())) / 2;
    notice.putText(top + i, left, line, kNoticeAttr);
  }
  return notice;
}

}  // namespace vx::screen
