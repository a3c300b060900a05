// Screen structures: the static description of a window. A procedure declares
// its window as one constexpr ScreenStructure whose controls are listed in
// screen order, so that the table reads like the window's layout. Rows and
// columns inside a window are counted from 1.
//
// Field numbers: entries, option groups (with all their options), memo boxes,
// lists and buttons are numbered from 1 in the order of the structure;
// prompts, fixed texts, fills, tiled texts and boxes have no number.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/ui/colours.h"

namespace vx::ui {

enum class ControlKind : uint8_t {
  // Decoration (no field number).
  kPrompt,     // a label; its hot letter moves to the field after it
  kFixedText,  // text in one colour
  kFill,       // a rectangle of one character in one colour
  kTiledText,  // a text repeated along each row, shifted one column right per row
  kBox,        // a single-line box
  // Fields.
  kEntry,        // a text entry with a picture and attributes
  kOptionGroup,  // radio choices; the kOption controls that follow belong to it
  kOption,       // one choice of the group before it
  kMemo,         // a multi-line text box
  kList,         // a scrolling list field, filled by the list driver
  kButton,       // a push button with a hot letter and an optional key code
};

constexpr bool isField(ControlKind kind) {
  return kind == ControlKind::kEntry || kind == ControlKind::kOptionGroup ||
         kind == ControlKind::kMemo || kind == ControlKind::kList || kind == ControlKind::kButton;
}
// The kinds that take a variable when a window instance is bound.
constexpr bool takesVariable(ControlKind kind) {
  return kind == ControlKind::kEntry || kind == ControlKind::kOptionGroup ||
         kind == ControlKind::kMemo || kind == ControlKind::kList;
}

// Entry and memo attributes (a bit set).
namespace attr {
constexpr uint32_t kRequired = 1u << 0;
constexpr uint32_t kUpperCase = 1u << 1;
constexpr uint32_t kCapitalize = 1u << 2;
constexpr uint32_t kLeftJustify = 1u << 3;
constexpr uint32_t kAutoAdvance = 1u << 4;
constexpr uint32_t kInsert = 1u << 5;
constexpr uint32_t kOverwrite = 1u << 6;
constexpr uint32_t kDisplayOnly = 1u << 7;
}  // namespace attr

struct Control {
  ControlKind kind = ControlKind::kFixedText;
  int row = 1;
  int col = 1;
  int rows = 1;  // fills, tiled texts, boxes, memos and lists span rows x cols
  int cols = 0;
  std::string_view text;     // prompt, fixed text, tile, option and button texts
  std::string_view picture;  // entries: "s30", "p###-####p", "n2.0"
  uint32_t attributes = 0;
  int keyCode = 0;  // buttons: the key that presses the button from anywhere in the window
  Colours colours;
  uint8_t ch = ' ';  // fills
};

// --- Builders, one per kind, so a structure reads like its layout table. ---

namespace detail {
constexpr Control placed(ControlKind kind, int row, int col) {
  Control out;
  out.kind = kind;
  out.row = row;
  out.col = col;
  return out;
}
// Rows row1..row2 and columns col1..col2, inclusive, in one colour.
constexpr Control area(ControlKind kind, int row1, int col1, int row2, int col2, uint8_t attr) {
  Control out = placed(kind, row1, col1);
  out.rows = row2 - row1 + 1;
  out.cols = col2 - col1 + 1;
  out.colours = colours(attr, attr, attr);
  return out;
}
}  // namespace detail

constexpr Control prompt(int row, int col, std::string_view text, Colours c) {
  Control out = detail::placed(ControlKind::kPrompt, row, col);
  out.text = text;
  out.colours = c;
  return out;
}
constexpr Control fixedText(int row, int col, std::string_view text, uint8_t attr) {
  Control out = detail::placed(ControlKind::kFixedText, row, col);
  out.text = text;
  out.colours = colours(attr, attr, attr);
  return out;
}
constexpr Control fill(int row1, int col1, int row2, int col2, uint8_t ch, uint8_t attr) {
  Control out = detail::area(ControlKind::kFill, row1, col1, row2, col2, attr);
  out.ch = ch;
  return out;
}
// The cell at (r, c) shows text[(c - r) mod length]: the text runs along every row
// and each row is the one above shifted one column to the right.
constexpr Control tiledText(int row1, int col1, int row2, int col2, std::string_view text, uint8_t attr) {
  Control out = detail::area(ControlKind::kTiledText, row1, col1, row2, col2, attr);
  out.text = text;
  return out;
}
constexpr Control box(int row1, int col1, int row2, int col2, uint8_t attr) {
  return detail::area(ControlKind::kBox, row1, col1, row2, col2, attr);
}
// shownCols: an entry wider than the columns it is shown in scrolls (0: as
// wide as its picture).
constexpr Control entry(int row, int col, std::string_view picture, uint32_t attributes, Colours c,
                        int shownCols = 0) {
  Control out = detail::placed(ControlKind::kEntry, row, col);
  out.picture = picture;
  out.attributes = attributes;
  out.colours = c;
  out.cols = shownCols;
  return out;
}
constexpr Control optionGroup(int row, int col, std::string_view text, Colours c) {
  Control out = detail::placed(ControlKind::kOptionGroup, row, col);
  out.text = text;
  out.colours = c;
  return out;
}
constexpr Control option(int row, int col, std::string_view text) {
  Control out = detail::placed(ControlKind::kOption, row, col);
  out.text = text;
  return out;
}
constexpr Control memo(int row, int col, int rows, int cols, uint32_t attributes, Colours c) {
  Control out = detail::placed(ControlKind::kMemo, row, col);
  out.rows = rows;
  out.cols = cols;
  out.attributes = attributes;
  out.colours = c;
  return out;
}
constexpr Control list(int row, int col, int rows, int cols, Colours c) {
  Control out = detail::placed(ControlKind::kList, row, col);
  out.rows = rows;
  out.cols = cols;
  out.colours = c;
  return out;
}
constexpr Control button(int row, int col, std::string_view text, Colours c, int keyCode = 0) {
  Control out = detail::placed(ControlKind::kButton, row, col);
  out.text = text;
  out.keyCode = keyCode;
  out.colours = c;
  return out;
}

// Where a window goes on the screen.
struct Placement {
  bool centred = false;
  int row = 1;  // screen row and column of the top left corner, from 1
  int col = 1;

  static constexpr Placement at(int row, int col) { return Placement{false, row, col}; }
  static constexpr Placement centre() { return Placement{true, 1, 1}; }
};

enum class FrameKind : uint8_t {
  kNone,
  // Top row of full blocks, a full block at both ends of every other row, and
  // a bottom row of lower half blocks between two full blocks.
  kBlocks,
};

struct Frame {
  FrameKind kind = FrameKind::kNone;
  uint8_t attr = 0x07;
};

struct Title {
  int row = 1;
  int col = 1;
  std::string_view text;
  uint8_t attr = 0x1F;
};

struct ScreenStructure {
  std::string_view name;  // the help topic
  int rows = 25;
  int cols = 80;
  Placement placement;
  uint8_t colour = 0x07;  // every cell not drawn by the frame or a control
  Frame frame;
  std::span<const Title> titles;
  std::span<const Control> controls;
};

// The screen row and column (from 1) of a window's top left corner. A centred
// window starts at row (screen rows div 2) - (rows div 2) + 1 and column
// (screen columns div 2) - (columns div 2), each at least 1.
struct Origin {
  int row = 1;
  int col = 1;
  friend constexpr bool operator==(const Origin&, const Origin&) = default;
};
Origin placeWindow(const ScreenStructure& structure, int screenRows, int screenCols);

// Characters of the text screen used by frames and boxes.
namespace glyph {
constexpr uint8_t kFullBlock = 219;
constexpr uint8_t kLowerHalfBlock = 220;
constexpr uint8_t kHorizontal = 196;
constexpr uint8_t kVertical = 179;
constexpr uint8_t kTopLeft = 218;
constexpr uint8_t kTopRight = 191;
constexpr uint8_t kBottomLeft = 192;
constexpr uint8_t kBottomRight = 217;
constexpr uint8_t kDoubleHorizontal = 205;
constexpr uint8_t kSubmenuArrow = 16;
}  // namespace glyph

}  // namespace vx::ui
