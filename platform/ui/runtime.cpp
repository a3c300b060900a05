#include "platform/ui/runtime.h"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/screen/key_codes.h"
#include "platform/screen/termination.h"
#include "platform/ui/help_window.h"
#include "platform/ui/window.h"

namespace vx::ui {

namespace {

Runtime* currentRuntime = nullptr;

}  // namespace

Runtime::Runtime(screen::Terminal& terminal) : terminal_(terminal), screen_(25, 80), previous_(currentRuntime) {
  currentRuntime = this;
}

Runtime::~Runtime() { currentRuntime = previous_; }

Runtime& Runtime::current() {
  assert(currentRuntime != nullptr && "no runtime is running");
  return *currentRuntime;
}

void Runtime::setCursor(int row, int col) {
  screen_.cursorRow = row - 1;
  screen_.cursorCol = col - 1;
}

void Runtime::clearScreen(uint8_t attr) { screen_.fill(' ', colours_[attr]); }

bool Runtime::fiftyLinesAvailable() const { return terminal_.size().rows >= 50 && terminal_.size().cols >= 80; }

void Runtime::setScreenRows(int rows) {
  if ((rows != 25 && rows != 50) || rows == screen_.rows()) return;
  screen_.resize(rows, 80);
  redrawAll();
}

// What the terminal has is looked at here: a resize or F1 is dealt with, so
// that only a key the procedure can read makes this true.
bool Runtime::keyWaiting() {
  if (!queued_.empty() || !readAhead_.empty()) return true;
  while (terminal_.keyWaiting()) {
    int key = sameWindowDoubleClick(terminal_.readKey(0));
    if (handledHere(key)) {
      present();
      continue;
    }
    readAhead_.push_back(key);
    return true;
  }
  return false;
}

bool Runtime::escapeTyped() {
  while (terminal_.keyWaiting()) readAhead_.push_back(sameWindowDoubleClick(terminal_.readKey(0)));
  auto escape = std::find(readAhead_.begin(), readAhead_.end(), screen::kEsc);
  if (escape == readAhead_.end()) return false;
  readAhead_.erase(escape);
  return true;
}

bool keepWaitingForLock() {
  // On the way out after a signal the wait runs its course: the clean-up
  // (a form's blank record removed) is worth the bounded wait.
  if (currentRuntime == nullptr || screen::terminationRequested() != 0) return true;
  try {
    return !currentRuntime->escapeTyped();
  } catch (...) {
    return false;  // the terminal is gone: the next key read says so
  }
}

int Runtime::readKey() {
  for (;;) {
    int key;
    if (!queued_.empty()) {
      key = queued_.front();
      queued_.pop_front();
    } else if (!readAhead_.empty()) {
      key = readAhead_.front();
      readAhead_.pop_front();
    } else {
      present();
      key = sameWindowDoubleClick(terminal_.readKey(pauseMs_));
      if (key == screen::kNoKey && pauseMs_ >= 0) key = screen::kPause;
    }
    if (key != screen::kNoKey && key != screen::kResize) pauseMs_ = -1;
    if (handledHere(key)) continue;
    keyCode_ = key;
    return key;
  }
}

// The keys the runtime acts on itself: a resize redraws every window, F1
// shows the innermost window's help topic. True when the key is used up.
bool Runtime::handledHere(int key) {
  if (key == screen::kNoKey) return true;
  if (key == screen::kResize) {
    redrawAll();
    return true;
  }
  if (key == screen::kF1) {
    Window* window = innermost();
    showHelp(window != nullptr ? window->helpTopic() : std::string_view());
    return true;
  }
  return false;
}

// A double click on a menu item or a button opens a window under the pointer
// between the two clicks; the second click is then that window's first, not
// a selection in it.
int Runtime::sameWindowDoubleClick(int key) {
  if (key == screen::kMouseSelect && clickedAt_ >= 0 && clickedAt_ != windowChanges_) key = screen::kMouseLeft;
  if (key == screen::kMouseLeft) clickedAt_ = windowChanges_;
  return key;
}

void Runtime::showHelp(std::string_view topic) {
  if (inHelp_) return;
  if (helpFile_.empty()) {
    beep();
    return;
  }
  inHelp_ = true;
  try {
    showHelpTopic(*this, helpFile_, helpDirectories_, topic);
  } catch (...) {
    inHelp_ = false;
    throw;
  }
  inHelp_ = false;
}

void Runtime::removeWindow(Window* window) {
  auto it = std::find(windows_.begin(), windows_.end(), window);
  if (it == windows_.end()) return;
  // The first window's snapshot is the ground under every window.
  if (it == windows_.begin() && windows_.size() > 1) windows_[1]->under_ = window->under_;
  windows_.erase(it);
  ++windowChanges_;
}

void Runtime::redrawAll() {
  if (windows_.empty()) return;
  const screen::CellScreen& ground = windows_.front()->under_;
  if (ground.rows() == screen_.rows() && ground.cols() == screen_.cols()) {
    screen_ = ground;
  } else {
    screen_.fill(' ', 0x07);
  }
  for (Window* window : windows_) window->draw();
}

}  // namespace vx::ui
