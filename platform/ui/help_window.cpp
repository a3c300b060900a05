#include "platform/ui/help_window.h"

#include <algorithm>
#include <optional>

#include "platform/os/program_files.h"
#include "platform/screen/key_codes.h"
#include "platform/text/columns.h"
#include "platform/ui/message_box.h"
#include "platform/ui/runtime.h"
#include "platform/ui/scrolled_text.h"
#include "platform/ui/window.h"

namespace vx::ui {

namespace {

constexpr int kTextCols = 72;
constexpr int kWindowCols = kTextCols + 4;  // frame and a blank on each side
constexpr int kOuterRows = 5;               // frame, blank row, blank row, button row, frame
constexpr uint8_t kWindowColour = 0x70;
constexpr uint8_t kFrameColour = 0x71;
constexpr uint8_t kTitleColour = 0x1F;
constexpr uint8_t kHintColour = 0x78;
constexpr Colours kTextColours = colours(0x70, 0x70, 0x70);
constexpr Colours kButtonColours = colours(0x17, 0x47, 0x18, 0x1F, 0x4F);
constexpr std::string_view kCloseText = " &Close |";
constexpr std::string_view kScrollHint = "Up/Down, PgUp/PgDn, Home/End: scroll";
constexpr int kTextField = 1;

// The window is as tall as the text, up to the screen less a row above and below.
int textRowsFor(const Runtime& runtime, const HelpTopic& topic) {
  int most = std::max(runtime.screenRows() - 2 - kOuterRows, 1);
  return std::clamp(static_cast<int>(topic.lines.size()), 1, most);
}

std::vector<std::string> clippedLines(const std::vector<std::string>& lines) {
  std::vector<std::string> clipped;
  for (const std::string& line : lines) clipped.emplace_back(text::cutToColumns(line, kTextCols));
  return clipped;
}

// The text, Close, and the scroll keys when the text does not fit.
std::vector<Control> helpControls(int rows, bool scrolls) {
  const int buttonCol = kWindowCols - static_cast<int>(kCloseText.size()) - 1;
  std::vector<Control> controls{
      list(3, 3, rows - kOuterRows, kTextCols, kTextColours),                 // 1
      button(rows - 1, buttonCol, kCloseText, kButtonColours, screen::kEsc),  // 2
  };
  if (scrolls) controls.push_back(fixedText(rows - 1, 3, kScrollHint, kHintColour));
  return controls;
}

// The text keeps the focus: the keys it scrolls by scroll it, Enter closes
// the window as Esc and Close do, and other keys are ignored.
void scrollUntilClosed(Window& window, ScrolledText& text) {
  while (window.accept() == kTextField) {
    if (text.takeKey(window.keyCode())) {
      window.display(kTextField);
    } else if (window.keyCode() == screen::kEnter) {
      return;
    }
  }
}

}  // namespace

void showHelpTopic(Runtime& runtime, const std::string& helpFile, const std::vector<std::string>& directories,
                   std::string_view id) {
  std::string path = os::findProgramFile(helpFile, directories);
  if (path.empty()) return messageBox(runtime, "Help is not available: " + helpFile + " was not found");
  std::optional<HelpFile> file = HelpFile::read(path);
  if (!file) return messageBox(runtime, "Help is not available: " + helpFile + " could not be read");
  const HelpTopic* topic = id.empty() ? nullptr : file->find(id);
  if (topic == nullptr) return messageBox(runtime, "No help for this window");
  showHelpWindow(runtime, *topic);
}

void showHelpWindow(Runtime& runtime, const HelpTopic& topic) {
  const int textRows = textRowsFor(runtime, topic);
  const int rows = textRows + kOuterRows;
  ScrolledText text(clippedLines(topic.lines), textRows);
  const std::vector<Control> controls = helpControls(rows, static_cast<int>(topic.lines.size()) > textRows);
  const std::string title = " " + std::string(text::cutToColumns(topic.title, kTextCols - 2)) + " ";
  const Title titles[] = {Title{1, (kWindowCols - text::columnsOf(title)) / 2 + 1, title, kTitleColour}};
  const ScreenStructure structure{kHelpWindowName, rows, kWindowCols, Placement::centre(), kWindowColour,
                                  Frame{FrameKind::kBlocks, kFrameColour}, titles, controls};

  const int savedKey = runtime.keyCode();
  Window window(runtime, structure);
  window.bind({text});
  window.open();
  scrollUntilClosed(window, text);
  window.close();
  runtime.setKeyCode(savedKey);
}

}  // namespace vx::ui
