// Turns cell screens into the bytes that bring a terminal up to date: only
// the cells that changed since the last frame, each run of changed cells with
// one cursor move, each attribute with one SGR that sets both colours.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen/cell_screen.h"
#include "platform/screen/dos_colours.h"

namespace vx::screen {

enum class ColourMode {
  k16,  // bright colours as SGR 90-97 / 100-107
  k8,   // bright foreground as bold (eight_colours.h)
};

enum class GlyphMode {
  kUnicode,           // every CP437 glyph as itself
  kAsciiAmbiguous,    // the ambiguous-width glyphs through the ASCII table
  kAsciiOnly,         // everything beyond ASCII through the ASCII table
};

struct WriterOptions {
  ColourMode colours = ColourMode::k16;
  GlyphMode glyphs = GlyphMode::kUnicode;
};

// The SGR sequence for an attribute byte (background high nibble with bit 7 a
// bright background, foreground low nibble), setting both colours, never blink.
std::string sgrFor(uint8_t attr, ColourMode mode);

// The ANSI colour index of a DOS colour.
constexpr int ansiColourIndex(int dosColour) { return dos::ansiIndex(dosColour); }

// The colour mode for a terminal: terminfo's colour count (-1 when unknown),
// TERM and COLORTERM.
ColourMode chooseColourMode(int terminfoColours, std::string_view term, std::string_view colorTerm);

class AnsiWriter {
 public:
  explicit AnsiWriter(WriterOptions options = {}) : options_(options) {}

  // The bytes that turn the last frame into this one (empty when nothing changed).
  std::string render(const CellScreen& screen);
  // The next render repaints everything (after a resize, a resume, a notice).
  void forceFullRepaint() { haveFrame_ = false; }

  void setOptions(WriterOptions options);
  WriterOptions options() const { return options_; }

 private:
  void appendCell(std::string& out, Cell cell) const;
  void appendCursor(std::string& out, const CellScreen& screen, bool cellsWritten);

  WriterOptions options_;
  CellScreen last_{0, 0};
  bool haveFrame_ = false;
  bool cursorShown_ = false;
  int cursorRow_ = -1;
  int cursorCol_ = -1;
};

}  // namespace vx::screen
