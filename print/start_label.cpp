/*
 * Asks in a small modal window which label of the first sheet printing starts at. The window
 * writes into two local fields bound to it, and the loop takes one finished field at a time until
 * Cancel gives nothing or a number on the sheet is confirmed.
 */
#include "print/start_label.h"

#include <string>

#include "platform/isam/fields.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"
#include "print/dialog_look.h"

namespace vx::print {
namespace {

using namespace vx::ui;

constexpr Colours kTextColours = colours(0x70, 0x70, 0x70);

// Numbers follow the order of kControls, where the prompt takes none; bind relies on the same
// order, stock first, then start.
constexpr int kStockField = 1;
constexpr int kStartField = 2;
constexpr int kOkButton = 3;
constexpr int kCancelButton = 4;

// 9 x 44, centred, as the destination dialog looks.
constexpr Control kControls[] = {
    entry(2, 4, "s38", attr::kDisplayOnly, kTextColours),                   // 1 the stock and its labels
    prompt(4, 4, "Start at label:", kDialogPromptColours),
    entry(4, 20, "n3.0", 0, kDialogEntryColours),                           // 2
    button(7, 9, "  &Ok  |", kDialogButtonColours, vx::screen::kEnter),     // 3
    button(7, 22, "  &Cancel  |", kDialogButtonColours, vx::screen::kEsc),  // 4
};
constexpr ScreenStructure kWindow{
    "PrintStartLabel", 9, 44, Placement::centre(), kDialogColour, kDialogFrame, {}, kControls,
};

}  // namespace

std::optional<int> askStartLabel(std::string_view stockName, int labelsPerSheet) {
  isam::StringField<38> stock;
  isam::LongField start;
  stock = std::string(stockName) + ": labels 1 to " + std::to_string(labelsPerSheet);
  start = 1;
  Window window(kWindow);  // its scope is the return point
  window.bind({stock, start});
  window.open();
  window.display();
  window.select(kStartField);
  for (;;) {
    const int field = window.accept();
    if (field == kCancelButton) return std::nullopt;
    // Enter in the entry confirms like Ok; leaving it by another key only waits for the next
    // field.
    const bool taken = field == kOkButton || (field == kStartField && window.keyCode() == vx::screen::kEnter);
    if (!taken) continue;
    // The entry has room for three digits, so the range is checked here: with 30 labels, 0 and 31
    // beep and return to the entry.
    if (start >= 1 && start <= labelsPerSheet) return start.get();
    Runtime::current().beep();
    window.select(kStartField);
  }
}

}  // namespace vx::print
