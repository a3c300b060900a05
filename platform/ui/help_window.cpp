#include "platform/ui/help_window.h"

#include <algorithm>
#include <optional>

#include "platform/os/program_files.h"
#include "platform/screen/key_codes.h"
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
int textRows(const Runtime& runtime, const HelpTopic& topic) {
  int most = std::max(runtime.screenRows() - 2 - kOuterRows, 1);
  return std::clamp(static_cast<int>(topic.lines.size()), 1, most);
}

std::string clippedLine(std::string_view line) { return std::string(line.substr(0, kTextCols)); }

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
  const int rows = textRows(runtime, topic) + kOuterRows;
  std::vector<std::string> lines;
  for (const std::string& line : topic.lines) lines.push_back(clippedLine(line));
  ScrolledText text(std::move(lines), rows - kOuterRows);

  const int buttonCol = kWindowCols - static_cast<int>(kCloseText.size()) - 1;
  std::vector<Control> controls{
      list(3, 3, rows - kOuterRows, kTextCols, kTextColours),              // 1
      button(rows - 1, buttonCol, kCloseText, kButtonColours, screen::kEsc),  // 2
  };
  if (static_cast<int>(topic.lines.size()) > rows - kOuterRows) {
    controls.push_back(fixedText(rows - 1, 3, kScrollHint, kHintColour));
  }
  const std::string title = " " + topic.title.substr(0, kTextCols - 2) + " ";
  const Title titles[] = {Title{1, (kWindowCols - static_cast<int>(title.size())) / 2 + 1, title, kTitleColour}};

  ScreenStructure structure;
  structure.name = kHelpWindowName;
  structure.rows = rows;
  structure.cols = kWindowCols;
  structure.placement = Placement::centre();
  structure.colour = kWindowColour;
  structure.frame = Frame{FrameKind::kBlocks, kFrameColour};
  structure.titles = titles;
  structure.controls = controls;

  const int savedKey = runtime.keyCode();
  Window window(runtime, structure);
  window.bind({text});
  window.open();
  // The text keeps the focus: a key it does not scroll by closes the window
  // when it is Enter, and is ignored otherwise.
  while (window.accept() == kTextField) {
    if (text.takeKey(window.keyCode())) {
      window.display(kTextField);
    } else if (window.keyCode() == screen::kEnter) {
      break;
    }
  }
  window.close();
  runtime.setKeyCode(savedKey);
}

}  // namespace vx::ui
