#include "shell/messages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "shell/globals.h"
#include "platform/isam/keyed_file.h"
#include "platform/ui/message_box.h"
#include "platform/ui/padded_text.h"
#include "platform/ui/window.h"
#include "platform/ui/word_wrap.h"

using vx::ui::Colours;
using vx::ui::Control;
using vx::ui::centred;
using vx::ui::clipped;
using vx::ui::colours;
using vx::ui::trimmed;

namespace {

constexpr Colours kLineColours = colours(0x70, 0x70, 0x70);
constexpr Colours kButtonColours = colours(0x17, 0x47, 0x18, 0x1F, 0x4F);
constexpr std::string_view kLineEnd = "\n\r";  // line feed, then carriage return
constexpr std::size_t kMaxText = 180;

// The message window: 9 x 53, centred, black on light grey in a red block frame.
// Each line is centred in 45 columns from column 5; its field is two columns
// wider, one on each side, so that a line of up to 47 characters (the longest
// messages have 46 and 47) is shown whole.
constexpr Control kMessageControls[] = {
    vx::ui::entry(3, 4, "s47", vx::ui::attr::kDisplayOnly, kLineColours),  // 1 MessageLine1
    vx::ui::entry(4, 4, "s47", vx::ui::attr::kDisplayOnly, kLineColours),  // 2 MessageLine2
    vx::ui::entry(5, 4, "s47", vx::ui::attr::kDisplayOnly, kLineColours),  // 3 MessageLine3
    vx::ui::button(7, 24, "  &Ok  |", kButtonColours),                     // 4
};
constexpr int kOkButton = 4;

const vx::ui::ScreenStructure kMessageWindow{
    "ShowMessage", 9, 53, vx::ui::Placement::centre(), 0x70, vx::ui::Frame{vx::ui::FrameKind::kBlocks, 0x74}, {},
    kMessageControls,
};

constexpr int kLineField = 47;

// A line that fits in 45 columns gets one more blank in front, since its field
// starts a column to the left of the 45.
std::string centredLine(std::string_view text) {
  text = trimmed(text);
  return text.size() <= kMessageLineWidth ? " " + centred(text, kMessageLineWidth) : centred(text, kLineField);
}

template <std::size_t N>
void centreLine(vx::isam::StringField<N>& line) {
  line = centredLine(line.view());
}

// Runs the message window (the three lines' or a taller one), in the
// program's own colours whatever the window below uses.
void runMessageWindow(vx::ui::Window& window, int okButton) {
  vx::ui::Runtime& runtime = vx::ui::Runtime::current();
  vx::ui::ColourTranslation saved = runtime.colourTranslation();
  runtime.selectDefaultColours();
  window.open();
  window.display();
  window.select(okButton);
  window.accept();
  runtime.setColourTranslation(saved);
  window.close();
}

// More than three lines: the message window with a row more for each, the
// lines as fixed texts where the three fields would be.
void showTallMessage(const std::vector<std::string>& lines) {
  const int count = std::min(static_cast<int>(lines.size()), vx::ui::Runtime::current().screenRows() - 6);
  std::vector<std::string> shown;
  for (const std::string& line : lines) shown.push_back(centredLine(line));
  std::vector<Control> controls;
  for (int i = 0; i < count; ++i) {
    controls.push_back(vx::ui::fixedText(3 + i, 4, shown[static_cast<std::size_t>(i)], 0x70));
  }
  controls.push_back(vx::ui::button(count + 4, 24, "  &Ok  |", kButtonColours));
  vx::ui::ScreenStructure structure = kMessageWindow;
  structure.rows = count + 6;
  structure.controls = controls;
  vx::ui::Window window(structure);
  runMessageWindow(window, 1);
}

}  // namespace

void ShowMessage() {
  vx::ui::Window window(kMessageWindow);  // its scope is the return point
  window.bind({MessageLine1, MessageLine2, MessageLine3});
  centreLine(MessageLine1);
  centreLine(MessageLine2);
  centreLine(MessageLine3);
  runMessageWindow(window, kOkButton);
  MessageLine1.clear();
  MessageLine2.clear();
  MessageLine3.clear();
}

namespace vx::shell {

void showMessageText(std::initializer_list<std::string_view> texts) {
  std::vector<std::string> lines;
  for (std::string_view text : texts) {
    for (std::string& line : vx::ui::wordWrapped(text, kMessageLineWidth)) lines.push_back(std::move(line));
  }
  if (lines.size() > 3) return showTallMessage(lines);
  lines.resize(3);
  MessageLine1 = lines[0];
  MessageLine2 = lines[1];
  MessageLine3 = lines[2];
  ShowMessage();
}

}  // namespace vx::shell

bool FileErrorDialog(std::optional<std::string_view> cause) {
  int code = vx::isam::errorCode();
  if (code == 0) return false;
  std::string text;
  auto addLine = [&text](std::string_view head, std::string_view rest) {
    text += head;
    text += clipped(rest);
    text += kLineEnd;
  };
  if (cause) addLine("Cause: ", *cause);
  std::string file = vx::isam::errorFile();
  if (!file.empty()) addLine("File : ", file);
  addLine("Error: ", std::to_string(code) + " - " + vx::isam::errorText());
  if (text.size() > kMaxText) text.resize(kMaxText);
  vx::ui::messageBox(text, "FileErrorDialog");
  return true;
}
