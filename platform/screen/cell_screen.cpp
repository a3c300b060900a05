/*
 * Places text in the grid and reads single cells back as UTF-8. putText walks the string and
 * advances by the columns each piece takes: printable ASCII goes straight into cells, while other
 * clusters go through putCluster, which puts the base code point and then adds its marks. Code
 * points that are not plainly narrow end in putOther, which swaps controls for glyphs and writes
 * tails.
 */
#include "platform/screen/cell_screen.h"

#include <algorithm>

#include "platform/screen/cp437.h"
#include "platform/text/clusters.h"
#include "platform/text/columns.h"
#include "platform/text/utf8.h"

namespace vx::screen {
namespace {

// A control character shows as its code page 437 glyph, never as a control.
char32_t shownCodePoint(char32_t c) {
  if (c < 0x20 || c == 0x7F) return cp437ToUnicode(static_cast<uint8_t>(c));
  if (c >= 0x80 && c < 0xA0) return text::kReplacementCharacter;
  return c;
}

}  // namespace

std::string Cell::utf8() const {
  std::string out;
  if (isTail()) return out;
  text::appendUtf8(out, ch);
  for (char32_t mark : marks) {
    if (mark == 0) break;
    text::appendUtf8(out, mark);
  }
  return out;
}

void CellScreen::putOther(int row, int col, char32_t ch, uint8_t attr) {
  ch = shownCodePoint(ch);
  if (text::codePointColumns(ch) == 2) {
    // In the last column, say 79 of 80, the tail would fall at 80, so a blank takes the cell.
    if (!contains(row, col + 1)) {
      at(row, col) = Cell{' ', attr};
      return;
    }
    at(row, col + 1) = Cell{Cell::kWideTail, attr};
  }
  at(row, col) = Cell{ch, attr};
}

int CellScreen::putCluster(int row, int col, std::string_view cluster, uint8_t attr, int room) {
  const int width = text::clusterColumns(cluster);
  if (width == 0 || room <= 0) return 0;
  // Returning 1, not the width, keeps putText in step with the single blank written.
  if (width > room || !contains(row, col + width - 1)) {
    put(row, col, ' ', attr);
    return 1;
  }
  std::u32string points = text::toCodePoints(cluster);
  put(row, col, points[0], attr);
  // A cluster longer than a cell holds shows as its base alone.
  if (points.size() - 1 <= Cell::kMaxMarks && contains(row, col)) {
    // put ignores a cell off the grid but at() does not check, hence contains above. put left the
    // marks zeroed, so those after the last stay 0.
    Cell& cell = at(row, col);
    std::copy(points.begin() + 1, points.end(), cell.marks.begin());
  }
  return width;
}

int CellScreen::putText(int row, int col, std::string_view utf8, uint8_t attr, int maxCols) {
  // Starting at column 70 of 80 leaves 10; a start past the end gives a negative limit and nothing
  // is written.
  maxCols = std::min(maxCols, cols_ - col);
  int used = 0;
  if (text::isAscii(utf8)) {
    for (char c : utf8) {
      if (used >= maxCols) break;
      const int at = col + used++;
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x20 && byte < 0x7F && contains(row, at)) {
        this->at(row, at) = Cell{byte, attr};
      } else {
        put(row, at, byte, attr);
      }
    }
    return used;
  }
  text::forEachCluster(utf8, [&](std::string_view cluster) {
    if (used >= maxCols) return false;
    used += putCluster(row, col + used, cluster, attr, maxCols - used);
    return true;
  });
  return used;
}

}  // namespace vx::screen
