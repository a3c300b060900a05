/*
 * Turns a screen of cells into the terminal escape sequences that bring the terminal from the last
 * frame to this one. render() compares each row with last_, draws the runs of changed cells with
 * their colours and characters, and then settles the cursor. last_, cursorShown_ and the cursor
 * position record what the terminal is taken to show, so each returned string has to be sent, in
 * order. An unchanged screen with an unchanged cursor gives an empty string.
 */
#include "platform/screen/ansi_writer.h"

#include <optional>

#include "platform/screen/cp437.h"
#include "platform/screen/monochrome.h"
#include "platform/text/columns.h"
#include "platform/text/transliterate.h"

namespace vx::screen {
namespace {

constexpr char32_t kFullBlock = 0x2588;
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";

// Rows and columns count from 0 here but from 1 in the escape sequence: row 0, column 4 becomes
// ESC[1;5H.
void appendMove(std::string& out, int row, int col) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(col + 1);
  out += 'H';
}

// Marks fill from index 0, so an empty first one means the cell has no combining marks.
bool plainCodePoint(const Cell& cell) { return cell.marks[0] == 0; }

// The code page 437 glyph a cell shows, when it is one.
std::optional<uint8_t> glyphOf(const Cell& cell) {
  if (!plainCodePoint(cell)) return std::nullopt;
  if (cell.ch < 0x20) return std::nullopt;
  return unicodeToCp437(cell.ch);
}

bool isAscii(char32_t c) { return c >= 0x20 && c < 0x7F; }

// Whether the glyph goes through the ASCII table in this mode.
bool needsAscii(uint8_t glyph, GlyphMode mode) {
  switch (mode) {
    case GlyphMode::kUnicode:
      return false;
    case GlyphMode::kAsciiAmbiguous:
      return cp437IsAmbiguousWidth(glyph);
    case GlyphMode::kAsciiOnly:
      return glyph < 0x20 || glyph >= 0x7F;
  }
  return false;
}

// The blank, NUL and the no-break space.
bool showsBlank(char32_t ch) { return ch == ' ' || ch == 0 || ch == 0xA0; }

// ASCII stand-in text held to exactly `columns` columns.
std::string fitted(std::string text, int columns) {
  for (char c : text) {
    // One byte is one column only in ASCII. Text with any other byte has no known width here, so
    // question marks fill the columns instead.
    if (static_cast<unsigned char>(c) >= 0x80) return std::string(static_cast<std::size_t>(columns), '?');
  }
  // Cuts or pads: "ab" for one column becomes "a", and "a" for two becomes "a?". A wrong width
  // would shift the rest of the run.
  text.resize(static_cast<std::size_t>(columns), '?');
  return text;
}

}  // namespace

AnsiWriter::AnsiWriter(WriterOptions options)
    : options_(options),
      transliterator_(std::make_unique<text::Transliterator>(options.charset.c_str())),
      sgrs_(options.colours, options.styles) {}

AnsiWriter::~AnsiWriter() = default;

void AnsiWriter::setOptions(WriterOptions options) {
  // Equal options must not cost a full repaint.
  if (options == options_) return;
  if (options.charset != options_.charset) {
    transliterator_ = std::make_unique<text::Transliterator>(options.charset.c_str());
  }
  options_ = options;
  sgrs_ = SgrTable(options.colours, options.styles);
  // The last frame was drawn with the old glyphs and colours, so comparing cells with it would
  // leave those on the terminal.
  forceFullRepaint();
}

const std::string& AnsiWriter::sgrOf(const Cell& cell, bool solid) const {
  // The low four bits are the foreground colour, which is the colour a full block shows.
  if (solid) return sgrs_.solid(cell.attr & 0x0F);
  return showsBlank(cell.ch) ? sgrs_.blank(cell.attr) : sgrs_.text(cell.attr);
}

void AnsiWriter::appendCharacter(std::string& out, const Cell& cell, int columns) const {
  if (cell.isTail() || cell.ch == 0) {
    out.append(static_cast<std::size_t>(columns), ' ');
    return;
  }
  // A letter with combining marks does not take this short cut, which would drop the marks.
  if (isAscii(cell.ch) && plainCodePoint(cell)) {
    out += static_cast<char>(cell.ch);
    return;
  }
  std::optional<uint8_t> glyph = glyphOf(cell);
  const GlyphMode mode = options_.glyphs;
  if (mode == GlyphMode::kAsciiOnly) {
    // The charset's own letter first (é on a Latin-1 terminal), then the
    // glyphs' ASCII table as before, then a stand-in for other text.
    if (std::optional<std::string> exact = transliterator_->exactly(cell.utf8())) {
      out += *exact;
    } else if (glyph) {
      out += cp437AsciiFallback(*glyph);
    } else {
      out += fitted(transliterator_->convertCluster(cell.utf8()), columns);
    }
    return;
  }
  if (glyph && needsAscii(*glyph, mode)) {
    out += cp437AsciiFallback(*glyph);
    return;
  }
  if (mode == GlyphMode::kAsciiAmbiguous && !glyph && text::ambiguousWidth(cell.ch)) {
    out += fitted(text::transliterate(cell.utf8(), "ASCII"), columns);
    return;
  }
  // A mark with no letter before it sits on a blank of its own.
  if (text::codePointColumns(cell.ch) == 0) out += ' ';
  out += cell.utf8();
}

void AnsiWriter::appendCell(std::string& out, Cell cell, int columns, const std::string*& sgrSent) const {
  if (options_.colours == ColourMode::kNone && hidesText(cell.attr)) cell = Cell{' ', cell.attr};
  // A full block the terminal cannot show is a blank all in the block's colour.
  std::optional<uint8_t> glyph = glyphOf(cell);
  bool solid = cell.ch == kFullBlock && glyph && needsAscii(*glyph, options_.glyphs);
  const std::string& sgr = sgrOf(cell, solid);
  // Sequences are compared by their text, so two attributes that look the same on this terminal
  // need only one. The pointer refers into sgrs_, which stays unchanged during a render.
  if (sgrSent == nullptr || sgr != *sgrSent) {
    out += sgr;
    sgrSent = &sgr;
  }
  if (solid) {
    out += ' ';
  } else {
    appendCharacter(out, cell, columns);
  }
}

// Marks the cells of a row to be drawn. Overwriting half of a wide character spoils its other half
// on the terminal, so both halves count as changed as soon as one is, whether the pair stands in
// the new frame or the last.
std::vector<bool> AnsiWriter::changedCells(const CellScreen& screen, int row, bool full) const {
  const int cols = screen.cols();
  std::vector<bool> changed(static_cast<std::size_t>(cols), full);
  if (full) return changed;
  for (int col = 0; col < cols; ++col) changed[col] = !(screen.at(row, col) == last_.at(row, col));
  // New and old pairs can overlap by one cell, so a mark can travel from pair to pair. A pass goes
  // left to right; a mark that has to go left past a pair already visited needs another pass.
  for (bool spread = true; spread;) {
    spread = false;
    for (int col = 0; col + 1 < cols; ++col) {
      bool pair = screen.isWideAt(row, col) || last_.isWideAt(row, col);
      if (pair && changed[col] != changed[col + 1]) {
        changed[col] = changed[col + 1] = true;
        spread = true;
      }
    }
  }
  return changed;
}

std::string AnsiWriter::render(const CellScreen& screen) {
  std::string out;
  // With no frame to compare with, or one of another size, the terminal is cleared and all cells
  // are drawn. This test also keeps changedCells from reading last_ outside its bounds.
  bool full = !haveFrame_ || last_.rows() != screen.rows() || last_.cols() != screen.cols();
  if (full) {
    out += "\x1b[0m\x1b[2J";
    cursorShown_ = true;  // unknown after a repaint: state it again below
  }
  bool hidCursor = false;
  for (int row = 0; row < screen.rows(); ++row) {
    std::vector<bool> changed = changedCells(screen, row, full);
    int col = 0;
    while (col < screen.cols()) {
      if (!changed[col]) {
        ++col;
        continue;
      }
      if (cursorShown_ && !hidCursor) {
        out += kHideCursor;  // no cursor jumping about while cells are drawn
        hidCursor = true;
      }
      appendMove(out, row, col);
      // Each run states its colours anew, whatever the run before it left set.
      const std::string* sgrSent = nullptr;
      while (col < screen.cols() && changed[col]) {
        // A whole wide character is drawn once from its first half, and col then steps over its
        // tail. changedCells marked both halves, so a run does not start in the middle of one.
        const int columns = screen.isWideAt(row, col) ? 2 : 1;
        // A half of a wide character without the other shows as a blank.
        Cell cell = screen.at(row, col);
        if (columns == 1 && (cell.isTail() || text::codePointColumns(cell.ch) == 2)) cell = Cell{' ', cell.attr};
        appendCell(out, cell, columns, sgrSent);
        col += columns;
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
  // A cursor position outside the screen counts as hidden.
  bool visible = screen.cursorVisible && screen.contains(screen.cursorRow, screen.cursorCol);
  if (!visible) {
    if (cursorShown_) out += kHideCursor;
    cursorShown_ = false;
    return;
  }
  bool moved = screen.cursorRow != cursorRow_ || screen.cursorCol != cursorCol_;
  // Drawing leaves the terminal's cursor behind the last cell, so it has to be moved back even
  // when its position is the same as before. A cursor that was hidden is moved too, since
  // cursorRow_ and cursorCol_ are not kept up while it is.
  if (cellsWritten || moved || !cursorShown_) {
    appendMove(out, screen.cursorRow, screen.cursorCol);
    cursorRow_ = screen.cursorRow;
    cursorCol_ = screen.cursorCol;
  }
  if (!cursorShown_) out += kShowCursor;
  cursorShown_ = true;
}

}  // namespace vx::screen
