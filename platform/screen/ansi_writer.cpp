#include "platform/screen/ansi_writer.h"

#include "platform/screen/cp437.h"
#include "platform/screen/eight_colours.h"

namespace vx::screen {
namespace {

constexpr uint8_t kFullBlock = 0xDB;
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";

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

}  // namespace

std::string sgrFor(uint8_t attr, ColourMode mode) {
  int fg = ansiColourIndex(attr & 0x0F);
  int bg = ansiColourIndex(attr >> 4);
  std::string out = "\x1b[";
  if (mode == ColourMode::k8) {
    EightColours colours = eightColoursFor(attr, true);
    out += colours.bold ? "1;" : "22;";
    out += std::to_string(30 + colours.fg);
    out += ';';
    out += std::to_string(40 + colours.bg);
  } else {
    out += std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8);
    out += ';';
    out += std::to_string(bg < 8 ? 40 + bg : 100 + bg - 8);
  }
  out += 'm';
  return out;
}

ColourMode chooseColourMode(int terminfoColours, std::string_view term, std::string_view colorTerm) {
  if (!colorTerm.empty()) return ColourMode::k16;  // truecolor, 24bit, ...
  if (terminfoColours >= 16) return ColourMode::k16;
  if (terminfoColours > 0) return ColourMode::k8;
  // No terminfo entry: judge by the name.
  if (term.find("256color") != std::string_view::npos || term.find("16color") != std::string_view::npos ||
      term.find("direct") != std::string_view::npos) {
    return ColourMode::k16;
  }
  return ColourMode::k8;
}

void AnsiWriter::setOptions(WriterOptions options) {
  if (options.colours != options_.colours || options.glyphs != options_.glyphs) forceFullRepaint();
  options_ = options;
}

void AnsiWriter::appendCell(std::string& out, Cell cell) const {
  if (!needsAscii(cell.ch, options_.glyphs)) {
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
      int attrSent = -1;
      while (col < screen.cols() && (full || !(screen.at(row, col) == last_.at(row, col)))) {
        Cell cell = screen.at(row, col);
        if (cell.ch == kFullBlock && needsAscii(cell.ch, options_.glyphs)) {
          // A solid cell of the foreground colour: a blank on that background.
          cell = Cell{' ', static_cast<uint8_t>(((cell.attr & 0x0F) << 4) | (cell.attr & 0x0F))};
        }
        if (cell.attr != attrSent) {
          out += sgrFor(cell.attr, options_.colours);
          attrSent = cell.attr;
        }
        appendCell(out, cell);
        ++col;
      }
    }
  }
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
  if (cellsWritten || moved || !cursorShown_) {
    appendMove(out, screen.cursorRow, screen.cursorCol);
    cursorRow_ = screen.cursorRow;
    cursorCol_ = screen.cursorCol;
  }
  if (!cursorShown_) out += kShowCursor;
  cursorShown_ = true;
}

}  // namespace vx::screen
