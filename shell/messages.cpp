#include "shell/messages.h"

#include <string>

#include "shell/globals.h"
#include "platform/isam/keyed_file.h"
#include "platform/text/columns.h"
#include "platform/ui/message_box.h"
#include "platform/ui/padded_text.h"
#include "platform/ui/window.h"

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

// A line that fits in 45 columns gets one more blank in front, since its field
// starts a column to the left of the 45.
template <std::size_t N>
void centreLine(vx::isam::StringField<N>& line) {
  std::string_view text = trimmed(line.view());
  line = vx::text::columnsOf(text) <= kMessageLineWidth ? " " + centred(text, kMessageLineWidth)
                                          : centred(text, static_cast<int>(N));
}

}  // namespace

void ShowMessage() {
  vx::ui::Window window(kMessageWindow);  // its scope is the return point
  window.bind({MessageLine1, MessageLine2, MessageLine3});
  vx::ui::Runtime& runtime = vx::ui::Runtime::current();
  vx::ui::ColourTranslation saved = runtime.colourTranslation();
  runtime.selectDefaultColours();
  centreLine(MessageLine1);
  centreLine(MessageLine2);
  centreLine(MessageLine3);
  window.open();
  window.display();
  window.select(kOkButton);
  window.accept();
  MessageLine1.clear();
  MessageLine2.clear();
  MessageLine3.clear();
  runtime.setColourTranslation(saved);
  window.close();
}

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
