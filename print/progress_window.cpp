#include "print/progress_window.h"

#include <time.h>

#include "platform/ui/runtime.h"

namespace vx::print {

namespace {

using namespace vx::ui;

constexpr Colours kPromptColours = colours(0x71, 0x74, 0x78, 0x7F, 0x7F);
constexpr Colours kCounterColours = colours(0x70, 0x70, 0x70);
constexpr auto kRedrawEvery = std::chrono::milliseconds(40);

// The monotonic clock at the kernel's tick: a few milliseconds fine, and read
// at a fraction of the cost of the precise one, which matters once a band.
std::chrono::milliseconds coarseNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  std::chrono::nanoseconds(now.tv_nsec));
}

// 6 x 22 in 0x70, framed in 0x71: a full block at each end of the top row
// with upper half blocks between, full blocks down the sides, and lower half
// blocks along the bottom. Its structure gives no place, so it is centred.
constexpr Control kControls[] = {
    fill(1, 1, 6, 1, glyph::kFullBlock, 0x71),
    fill(1, 22, 6, 22, glyph::kFullBlock, 0x71),
    fill(1, 2, 1, 21, 223, 0x71),  // ▀
    fill(6, 2, 6, 21, glyph::kLowerHalfBlock, 0x71),
    fixedText(2, 4, "Generating Report", 0x71),
    prompt(4, 5, "Page:", kPromptColours),
    entry(4, 10, "n6.0", attr::kDisplayOnly, kCounterColours),  // 1
    prompt(5, 5, "Line:", kPromptColours),
    entry(5, 13, "n3.0", attr::kDisplayOnly, kCounterColours),  // 2
};
constexpr ScreenStructure kWindow{"PrintProgress", 6, 22, Placement::centre(), 0x70, Frame{}, {}, kControls};

}  // namespace

ProgressWindow::ProgressWindow() : window_(kWindow) {
  page_ = 0;
  line_ = 0;
  window_.bind({page_, line_});
}

void ProgressWindow::open() {
  window_.open();
  window_.display();
  Runtime::current().present();
  shownAt_ = coarseNow();
}

void ProgressWindow::show(int page, int line) {
  const auto now = coarseNow();
  if (now - shownAt_ < kRedrawEvery) return;
  shownAt_ = now;
  page_ = page;
  line_ = line;
  window_.display();
  Runtime::current().present();
}

void ProgressWindow::close() { window_.close(); }

}  // namespace vx::print
