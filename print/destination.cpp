// PrintDestination: where the next report goes. A port, FILE with the file
// name typed below, or SCREEN; Cancel leaves "CANCEL". Ok takes the dialog as
// it is shown: the destination marked, and for FILE the name in the entry,
// whether or not either was accepted with Enter or Tab (a blank name is the
// blank destination: the default printer, no preview). With no destination
// marked Ok does nothing but beep, and the focus goes to the choices.
#include "print/destination.h"

#include "platform/isam/fields.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "print/dialog_look.h"
#include "shell/globals.h"

namespace {

using namespace vx::ui;
namespace ui = vx::ui;

using vx::print::kDialogButtonColours;
using vx::print::kDialogColour;
using vx::print::kDialogEntryColours;
using vx::print::kDialogFrame;
using vx::print::kDialogPromptColours;

constexpr Colours kRadioColours = colours(0x71, 0x7E, 0x78, 0x7E, 0x7F);

constexpr int kChoiceField = 1;
constexpr int kFileNameField = 2;
constexpr int kOkButton = 3;
constexpr int kCancelButton = 4;

// 12 x 48 in the dialogs' look; its structure gives no place, so it is centred.
constexpr Control kControls[] = {
    box(2, 3, 6, 46, 0x70),
    optionGroup(2, 5, "Destination:", kRadioColours),  // 1
    option(3, 6, "LPT1"), option(3, 16, "LPT2"), option(3, 26, "LPT3"), option(3, 36, "LPT4"),
    option(4, 6, "COM1"), option(4, 16, "COM2"), option(4, 26, "COM3"), option(4, 36, "COM4"),
    option(5, 6, "FILE"), option(5, 16, "SCREEN"),
    prompt(8, 4, "Filename:", kDialogPromptColours),
    entry(8, 14, "s64", 0, kDialogEntryColours, 32),                       // 2
    button(10, 13, "  &Ok  |", kDialogButtonColours, vx::screen::kEnter),   // 3
    button(10, 26, "  &Cancel  |", kDialogButtonColours, vx::screen::kEsc),  // 4
};
constexpr ScreenStructure kWindow{
    "PrintDestination", 12, 48, Placement::centre(), kDialogColour, kDialogFrame, {}, kControls,
};

}  // namespace

void PrintDestination() {
  vx::isam::StringField<6> choice;
  vx::isam::StringField<64> fileName;
  choice.clear();
  fileName.clear();
  Window window(kWindow);  // its scope is the return point
  window.bind({choice, fileName});
  window.open();
  window.display();
  window.select(kChoiceField);
  for (;;) {
    switch (window.accept()) {
      case kChoiceField:
        if (choice.clipped() == "FILE") {
          window.enable(kFileNameField);
          window.select(kFileNameField);
        } else {
          window.disable(kFileNameField);
          ReportDestination = choice.view();
        }
        window.display();
        break;
      case kFileNameField:
        ReportDestination = fileName.view();
        break;
      case kOkButton:
        if (choice.blank()) {
          ui::Runtime::current().beep();
          window.select(kChoiceField);
          break;
        }
        ReportDestination = choice.clipped() == "FILE" ? fileName.view() : choice.view();
        return;
      case kCancelButton:
        ReportDestination = "CANCEL";
        return;
      default:
        break;
    }
  }
}
