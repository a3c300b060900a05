// Turns cell screens into the bytes that bring a terminal up to date: only
// the cells that changed since the last frame, each run of changed cells with
// one cursor move, each change of look with one SGR (sgr.h).
#pragma once

#include <string>

#include "platform/screen/cell_screen.h"
#include "platform/screen/sgr.h"
#include "platform/screen/styles.h"

namespace vx::screen {

enum class GlyphMode {
  kUnicode,           // every CP437 glyph as itself
  kAsciiAmbiguous,    // the ambiguous-width glyphs through the ASCII table
  kAsciiOnly,         // everything beyond ASCII through the ASCII table
};

struct WriterOptions {
  ColourMode colours = ColourMode::k16;
  GlyphMode glyphs = GlyphMode::kUnicode;
  Styles styles = Styles::all();  // the styles the terminal offers in this colour mode
  friend bool operator==(const WriterOptions&, const WriterOptions&) = default;
};

class AnsiWriter {
 public:
  explicit AnsiWriter(WriterOptions options = {});

  // The bytes that turn the last frame into this one (empty when nothing changed).
  std::string render(const CellScreen& screen);
  // The next render repaints everything (after a resize, a resume, a notice).
  void forceFullRepaint() { haveFrame_ = false; }

  void setOptions(WriterOptions options);
  WriterOptions options() const { return options_; }

 private:
  // solid: a full block shown as a blank.
  const std::string& sgrOf(Cell cell, bool solid) const;
  // Sends the cell's SGR when it differs from the last one sent in this run.
  void appendCell(std::string& out, Cell cell, const std::string*& sgrSent) const;
  void appendCursor(std::string& out, const CellScreen& screen, bool cellsWritten);

  WriterOptions options_;
  SgrTable sgrs_;
  CellScreen last_{0, 0};
  bool haveFrame_ = false;
  bool cursorShown_ = false;
  int cursorRow_ = -1;
  int cursorCol_ = -1;
};

}  // namespace vx::screen
