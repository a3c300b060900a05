/*
 * Splits a message into lines, sizes a window to them and runs it until it is dismissed.
 * messageBox() first cuts the lines to what the screen can hold, then places them and the button
 * as controls, and opens, accepts and closes the window in that order. The caller's key code is
 * kept across the box.
 */
#include "platform/ui/message_box.h"

#include <algorithm>

#include "platform/screen/key_codes.h"
#include "platform/text/columns.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"

namespace vx::ui {

namespace {

constexpr std::string_view kOkText = "  &Ok  |";
constexpr Colours kButtonColours = colours(0x17, 0x47, 0x18, 0x1F, 0x4F);
constexpr uint8_t kBoxColour = 0x70;
constexpr uint8_t kFrameColour = 0x74;
constexpr int kMargin = 3;  // frame and two blanks on each side

}  // namespace

std::vector<std::string> messageLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n' || c == '\r') {
      char pair = c == '\n' ? '\r' : '\n';
      // Two different end characters in a row are one line end, two equal ones are two: "a\n\rb"
      // gives two lines, "a\n\nb" three with an empty one between.
      if (i + 1 < text.size() && text[i + 1] == pair) ++i;
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(c);
  }
  // The end of the last line opens no further line; an empty text still gives one empty line.
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

void messageBox(Runtime& runtime, std::string_view text, std::string_view helpId) {
  std::vector<std::string> lines = messageLines(text);
  int maxCols = runtime.screenCols();
  // Five rows go to the frame, the blank rows and the button, so 25 screen rows leave 20 lines;
  // lines beyond that are dropped.
  int maxLines = std::max(1, runtime.screenRows() - 5);
  if (static_cast<int>(lines.size()) > maxLines) lines.resize(static_cast<std::size_t>(maxLines));
  int okWidth = static_cast<int>(parseHotText(kOkText).shown.size());
  int width = okWidth;
  for (const std::string& line : lines) width = std::max(width, text::columnsOf(line));
  width = std::min(width, maxCols - 2 * kMargin);
  for (std::string& line : lines) line = std::string(text::cutToColumns(line, width));

  // Frame row, a blank row, the lines, a blank row, the button row, frame row.
  int rows = static_cast<int>(lines.size()) + 5;
  int cols = width + 2 * kMargin;
  std::vector<Control> controls;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Control positions count from 1: row 3 follows the frame and a blank row.
    controls.push_back(fixedText(3 + static_cast<int>(i), kMargin + 1, lines[i], kBoxColour));
  }
  controls.push_back(button(rows - 1, (cols - okWidth) / 2 + 1, kOkText, kButtonColours, screen::kEsc));

  ScreenStructure structure;
  structure.name = helpId;
  structure.rows = rows;
  structure.cols = cols;
  structure.placement = Placement::centre();
  structure.colour = kBoxColour;
  structure.frame = Frame{FrameKind::kBlocks, kFrameColour};
  structure.controls = controls;
  // Runtime::readKey() overwrites the key code, so the caller's is put back after the box closes.
  int savedKey = runtime.keyCode();
  Window box(runtime, structure);
  box.open();
  box.accept();  // the Ok button is the only field
  box.close();
  runtime.setKeyCode(savedKey);
}

void messageBox(std::string_view text, std::string_view helpId) { messageBox(Runtime::current(), text, helpId); }

}  // namespace vx::ui
