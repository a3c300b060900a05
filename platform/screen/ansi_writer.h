// Turns cell screens into the bytes that bring a terminal up to date: only
// the cells that changed since the last frame, each run of changed cells with
// one cursor move, each change of look with one SGR (sgr.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/screen/cell_screen.h"
#include "platform/screen/sgr.h"
#include "platform/screen/styles.h"

namespace vx::text {
class Transliterator;
}

namespace vx::screen {

enum class GlyphMode {
  kUnicode,           // every character as itself, in UTF-8
  kAsciiAmbiguous,    // UTF-8, but the ambiguous-width characters through ASCII
  kAsciiOnly,         // not UTF-8: text in `charset`, glyphs through the ASCII table
};

struct WriterOptions {
  ColourMode colours = ColourMode::k16;
  GlyphMode glyphs = GlyphMode::kUnicode;
  Styles styles = Styles::all();  // the styles the terminal offers in this colour mode
  std::string charset = "ASCII";  // the terminal's character set, for kAsciiOnly
  friend bool operator==(const WriterOptions&, const WriterOptions&) = default;
};

class AnsiWriter {
 public:
  explicit AnsiWriter(WriterOptions options = {});
  ~AnsiWriter();
  AnsiWriter(const AnsiWriter&) = delete;
  AnsiWriter& operator=(const AnsiWriter&) = delete;

  // The bytes that turn the last frame into this one (empty when nothing changed).
  std::string render(const CellScreen& screen);
  // The next render repaints everything (after a resize, a resume, a notice).
  void forceFullRepaint() { haveFrame_ = false; }

  void setOptions(WriterOptions options);
  WriterOptions options() const { return options_; }

 private:
  // solid: a full block shown as a blank.
  const std::string& sgrOf(const Cell& cell, bool solid) const;
  // Sends the cell's SGR when it differs from the last one sent in this run,
  // then its character in `columns` columns.
  void appendCell(std::string& out, Cell cell, int columns, const std::string*& sgrSent) const;
  // The bytes of a character in the terminal's charset, in `columns` columns.
  void appendCharacter(std::string& out, const Cell& cell, int columns) const;
  // Which cells of a row to draw: the changed ones, and both halves of a
  // wide character in this frame or the last where either half changed.
  std::vector<bool> changedCells(const CellScreen& screen, int row, bool full) const;
  void appendCursor(std::string& out, const CellScreen& screen, bool cellsWritten);

  WriterOptions options_;
  std::unique_ptr<text::Transliterator> transliterator_;
  SgrTable sgrs_;
  CellScreen last_{0, 0};
  bool haveFrame_ = false;
  bool cursorShown_ = false;
  int cursorRow_ = -1;
  int cursorCol_ = -1;
};

}  // namespace vx::screen
