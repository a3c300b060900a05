/*
 * Compares each new screen with the copy kept from the previous render and emits escape sequences
 * for the differences. render walks the rows, passes the cells of each changed run to appendCell,
 * lets appendCursor settle the cursor, then stores the screen for the next comparison. This holds
 * only while the returned bytes reach the terminal in order; if some are dropped or something else
 * draws there, forceFullRepaint has to come before the next render.
 */
#include "platform/screen/ansi_writer.h"

#include "platform/screen/cp437.h"
#include "platform/screen/monochrome.h"

namespace vx::screen {
namespace {

constexpr uint8_t kFullBlock = 0xDB;
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";

// Cells count from 0 and the terminal from 1: row 0, column 0 becomes ESC[1;1H.
void appendMove(std::string& out, int row, int col) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(col + 1);
  out += 'H';
}

bool needsAscii(uint8_t ch, GlyphMode mode) {
  switch (mode) {
    case GlyphMode::kUnicode:
      return false;
    case GlyphMode::kAsciiAmbiguous:
      return cp437IsAmbiguousWidth(ch);
    case GlyphMode::kAsciiOnly:
      return ch < 0x20 || ch >= 0x7F;
  }
  return false;
}

// The blank, NUL and the no-break space.
bool showsBlank(uint8_t ch) { return ch == ' ' || ch == 0x00 || ch == 0xFF; }

}  // namespace

AnsiWriter::AnsiWriter(WriterOptions options) : options_(options), sgrs_(options.colours, options.styles) {}

void AnsiWriter::setOptions(WriterOptions options) {
  // Equal options keep the last frame usable. Changed ones alter the look of cells that compare
  // equal, hence the repaint below.
  if (options == options_) return;
  options_ = options;
  sgrs_ = SgrTable(options.colours, options.styles);
  forceFullRepaint();
}

const std::string& AnsiWriter::sgrOf(Cell cell, bool solid) const {
  // A space shows only its ground, so the block's foreground picks the SGR: attribute 0x1E asks
  // for solid(14).
  if (solid) return sgrs_.solid(cell.attr & 0x0F);
  return showsBlank(cell.ch) ? sgrs_.blank(cell.attr) : sgrs_.text(cell.attr);
}

void AnsiWriter::appendCell(std::string& out, Cell cell, const std::string*& sgrSent) const {
  if (options_.colours == ColourMode::kNone && hidesText(cell.attr)) cell.ch = ' ';
  // A full block the terminal cannot show is a blank all in the block's colour.
  bool solid = cell.ch == kFullBlock && needsAscii(cell.ch, options_.glyphs);
  const std::string& sgr = sgrOf(cell, solid);
  // Compares contents, not addresses, so equal sequences from different attributes are sent once.
  if (sgrSent == nullptr || sgr != *sgrSent) {
    out += sgr;
    sgrSent = &sgr;
  }
  if (solid) {
    out += ' ';
  } else if (!needsAscii(cell.ch, options_.glyphs)) {
    appendUtf8(out, cp437ToUnicode(cell.ch));
  } else {
    out += cp437AsciiFallback(cell.ch);
  }
}

std::string AnsiWriter::render(const CellScreen& screen) {
  std::string out;
  bool full = !haveFrame_ || last_.rows() != screen.rows() || last_.cols() != screen.cols();
  if (full) {
    out += "\x1b[0m\x1b[2J";
    cursorShown_ = true;  // unknown after a repaint: state it again below
  }
  bool hidCursor = false;
  for (int row = 0; row < screen.rows(); ++row) {
    int col = 0;
    while (col < screen.cols()) {
      if (!full && screen.at(row, col) == last_.at(row, col)) {
        ++col;
        continue;
      }
      if (cursorShown_ && !hidCursor) {
        out += kHideCursor;  // no cursor jumping about while cells are drawn
        hidCursor = true;
      }
      appendMove(out, row, col);
      // Null again for each run, so its first cell states its SGR whatever the previous run ended
      // with.
      const std::string* sgrSent = nullptr;
      // If columns 3, 4 and 7 changed, 3 and 4 share one move and 7 gets its own.
      while (col < screen.cols() && (full || !(screen.at(row, col) == last_.at(row, col)))) {
        appendCell(out, screen.at(row, col), sgrSent);
        ++col;
      }
    }
  }
  // Recorded before appendCursor runs, which then sends the show sequence if this screen wants a
  // cursor and no second hide if it does not.
  if (hidCursor) cursorShown_ = false;
  appendCursor(out, screen, hidCursor || full);
  last_ = screen;
  haveFrame_ = true;
  return out;
}

void AnsiWriter::appendCursor(std::string& out, const CellScreen& screen, bool cellsWritten) {
  bool visible = screen.cursorVisible && screen.contains(screen.cursorRow, screen.cursorCol);
  if (!visible) {
    if (cursorShown_) out += kHideCursor;
    cursorShown_ = false;
    return;
  }
  bool moved = screen.cursorRow != cursorRow_ || screen.cursorCol != cursorCol_;
  // Drawing leaves the terminal's cursor behind the last cell, so even an unchanged position is
  // sent again.
  if (cellsWritten || moved || !cursorShown_) {
    appendMove(out, screen.cursorRow, screen.cursorCol);
    cursorRow_ = screen.cursorRow;
    cursorCol_ = screen.cursorCol;
  }
  if (!cursorShown_) out += kShowCursor;
  cursorShown_ = true;
}

}  // namespace vx::screen
