#include "print/start_label.h"

#include <string>

#include "platform/isam/fields.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "platform/ui/window.h"

namespace vx::print {
namespace {

using namespace vx::ui;

constexpr Colours kPromptColours = colours(0x71, 0x74, 0x78, 0x7F, 0x7F);
constexpr Colours kTextColours = colours(0x70, 0x70, 0x70);
constexpr Colours kEntryColours = colours(0x7E, 0x07, 0x78);
constexpr Colours kButtonColours = colours(0x17, 0x47, 0x18, 0x1F, 0x4F);

constexpr int kStockField = 1;
constexpr int kStartField = 2;
constexpr int kOkButton = 3;
constexpr int kCancelButton = 4;

// 9 x 44 in 0x70 with the block frame in 0x71, as the destination dialog; centred.
constexpr Control kControls[] = {
    entry(2, 4, "s38", attr::kDisplayOnly, kTextColours),               // 1 the stock and its labels
    prompt(4, 4, "Start at label:", kPromptColours),
    entry(4, 20, "n3.0", 0, kEntryColours),                             // 2
    button(7, 9, "  &Ok  |", kButtonColours, vx::screen::kEnter),       // 3
    button(7, 22, "  &Cancel  |", kButtonColours, vx::screen::kEsc),    // 4
};
constexpr ScreenStructure kWindow{
    "PrintStartLabel", 9, 44, Placement::centre(), 0x70, Frame{FrameKind::kBlocks, 0x71}, {}, kControls,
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
    const bool taken = field == kOkButton || (field == kStartField && window.keyCode() == vx::screen::kEnter);
    if (!taken) continue;
    if (start >= 1 && start <= labelsPerSheet) return start.get();
    Runtime::current().beep();
    window.select(kStartField);
  }
}

}  // namespace vx::print
