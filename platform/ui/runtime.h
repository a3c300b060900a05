// The runtime: the text screen, the terminal it is shown on, the stack of open
// windows, the pending key code and queued keys, the help file and the colour
// translation. There is one at a time; procedures reach it through current().
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/cell_screen.h"
#include "platform/screen/terminal.h"
#include "platform/ui/painter.h"

namespace vx::ui {

class Window;

class Runtime {
 public:
  explicit Runtime(screen::Terminal& terminal);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // The runtime in use; there must be one.
  static Runtime& current();

  screen::Terminal& terminal() { return terminal_; }
  screen::CellScreen& screen() { return screen_; }
  const screen::CellScreen& screen() const { return screen_; }
  Painter painter() { return Painter(screen_, colours_); }

  // Display.
  void setBrightBackgrounds(bool on) { brightBackgrounds_ = on; }
  bool brightBackgrounds() const { return brightBackgrounds_; }
  void setCursor(int row, int col);  // from 1
  void clearScreen(uint8_t attr);
  int screenRows() const { return screen_.rows(); }
  int screenCols() const { return screen_.cols(); }
  bool fiftyLinesAvailable() const;
  // Switches between 25 and 50 lines (other values are ignored); the open
  // windows are drawn again on the new screen.
  void setScreenRows(int rows);

  // Colour translation: every attribute drawn passes through it.
  const ColourTranslation& colourTranslation() const { return colours_; }
  void setColourTranslation(const ColourTranslation& table) { colours_ = table; }
  void selectDefaultColours() { colours_ = identityColours(); }

  // Keys. keyCode() is the last key read or the code set by setKeyCode();
  // pressKey() queues a code that the next read takes as if it were typed.
  int keyCode() const { return keyCode_; }
  void setKeyCode(int code) { keyCode_ = code; }
  void pressKey(int code) { queued_.push_back(code); }
  // Whether a key is there to read; a resize or F1 waiting is dealt with first.
  bool keyWaiting();
  // The next key: queued ones first, then the terminal (after bringing it up
  // to date). A resize redraws every window and is not returned; F1 shows the
  // help topic of the innermost window. A double click whose first click went
  // to a window that has since been covered or closed comes as a plain click.
  int readKey();
  // Takes the keys the terminal has ready into the read-ahead, where readKey()
  // finds them later, and takes out an Esc among them: true then. For waits
  // outside the accept loop, which Esc ends.
  bool escapeTyped();
  // The next read that waits for the terminal returns kPause when no key
  // comes within ms (a key that comes first cancels it).
  void notePause(int ms) { pauseMs_ = ms; }
  screen::MousePos mouse() const { return terminal_.lastMouse(); }
  void beep() { terminal_.beep(); }

  // Help. The help file is looked for in the help directories in order
  // (by default the current one); without a help file F1 only beeps.
  void setHelpFile(std::string name) { helpFile_ = std::move(name); }
  const std::string& helpFile() const { return helpFile_; }
  void setHelpDirectories(std::vector<std::string> directories) { helpDirectories_ = std::move(directories); }
  // The topic of that help id in the help window; F1 there does nothing.
  void showHelp(std::string_view topic);

  // The window stack, innermost last. Windows add and remove themselves.
  void pushWindow(Window* window) {
    windows_.push_back(window);
    ++windowChanges_;
  }
  void removeWindow(Window* window);
  Window* innermost() const { return windows_.empty() ? nullptr : windows_.back(); }
  int windowCount() const { return static_cast<int>(windows_.size()); }
  // Paints every open window again, bottom up, over what lay below the first.
  void redrawAll();
  void present() { terminal_.present(screen_); }

 private:
  int sameWindowDoubleClick(int key);
  bool handledHere(int key);

  screen::Terminal& terminal_;
  screen::CellScreen screen_;
  ColourTranslation colours_ = identityColours();
  bool brightBackgrounds_ = false;
  int keyCode_ = 0;
  int pauseMs_ = -1;  // notePause(): -1 none
  std::deque<int> queued_;
  std::deque<int> readAhead_;  // taken from the terminal by keyWaiting()
  std::string helpFile_;
  std::vector<std::string> helpDirectories_{"."};
  bool inHelp_ = false;
  std::vector<Window*> windows_;
  long windowChanges_ = 0;  // windows opened and closed so far
  long clickedAt_ = -1;     // windowChanges_ at the last click; -1 before any
  Runtime* previous_ = nullptr;
};

// For the file manager's waits on another station's lock: false once Esc
// has been typed (it is taken) or the terminal is gone; true without a runtime.
// After a signal asked the program to end, true: the wait runs its bounded course.
bool keepWaitingForLock();

}  // namespace vx::ui
