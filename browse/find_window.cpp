/*
 * Asks for a search text in a small window and returns it, or nullopt. The entry is bound to a
 * local field, which is read only once the loop has seen Ok.
 */
#include "browse/find_window.h"

#include "platform/isam/fields.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/window.h"
#include "shell/list_look.h"

namespace vx::browse {
namespace {

using namespace vx::ui;

constexpr Colours kPromptColours = colours(0x71, 0x74, 0x78, 0x7F, 0x7F);
constexpr Colours kEntryColours = colours(0x7E, 0x07, 0x78);

// These follow the order of the fields in kControls; the prompt has no number, so the entry is 1.
constexpr int kTextField = 1;
constexpr int kOkButton = 2;
constexpr int kCancelButton = 3;

constexpr Title kTitles[] = {shell::title(23, "Find")};
constexpr Control kControls[] = {
    prompt(3, 4, "&Text:", kPromptColours),
    entry(3, 10, "s35", 0, kEntryColours),                                      // 1
    button(5, 14, "  &Ok  |", shell::kButtonColours, vx::screen::kEnter),      // 2
    button(5, 27, "  &Cancel  |", shell::kButtonColours, vx::screen::kEsc),   // 3
};
constexpr ScreenStructure kWindow{
    "FindRecord", 7, 50, Placement::centre(), shell::kWindowColour, shell::kListFrame, kTitles, kControls,
};

}  // namespace

std::optional<std::string> askFindText() {
  // The 35 characters match the entry's s35, so the two must change together.
  isam::StringField<35> text;
  text.clear();
  Window window(kWindow);
  window.bind({text});
  window.open();
  window.display();
  window.select(kTextField);
  for (;;) {
    const int field = window.accept();
    // Enter in the entry counts as Ok; leaving the entry with another key just waits for the next
    // field.
    const bool ok = field == kOkButton || (field == kTextField && window.keyCode() == vx::screen::kEnter);
    if (field == kCancelButton) return std::nullopt;
    if (!ok) continue;
    if (text.blank()) return std::nullopt;
    return std::string(text.clipped());
  }
}

}  // namespace vx::browse
