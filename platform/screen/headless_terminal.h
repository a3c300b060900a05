// A terminal without a tty, for tests: keys come from a script, the screen is
// kept in memory. A loop that waits for a key the script does not have fails
// at once with ScriptExhausted instead of hanging.
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/cell_screen.h"
#include "platform/screen/key_codes.h"
#include "platform/screen/terminal.h"

namespace vx::screen {

// One step of a key script: a key code, a mouse event on a cell, or a change
// of the terminal's size (read as kResize).
struct KeyStep {
  int code = kNoKey;
  bool isMouse = false;
  int row = 0;  // 0-based cell of a mouse event, or the new size of a resize
  int col = 0;

  static KeyStep mouse(int code, int row, int col) { return KeyStep{code, true, row, col}; }
  static KeyStep resize(int rows, int cols) { return KeyStep{kResize, false, rows, cols}; }
};

// The keys a terminal delivers when this UTF-8 text is typed: each code
// point as its character key (kUnmappableCharacter when it is none), control
// bytes as their keys ("\t" is Tab, "\r" Enter).
std::vector<KeyStep> textKeys(std::string_view utf8);

class ScriptExhausted : public std::exception {
 public:
  const char* what() const noexcept override { return "the key script has no more keys"; }
};

class HeadlessTerminal : public Terminal {
 public:
  HeadlessTerminal(int rows = 25, int cols = 80, std::vector<KeyStep> script = {});

  // Appends to the script.
  void addKeys(const std::vector<KeyStep>& steps);
  void addKey(int code) { script_.push_back(KeyStep{code}); }
  void addText(std::string_view utf8) { addKeys(textKeys(utf8)); }

  TermSize size() const override { return size_; }
  void present(const CellScreen& screen) override;
  int readKey(int timeoutMs = -1) override;
  bool keyWaiting() override { return !script_.empty(); }
  MousePos lastMouse() const override { return mouse_; }
  void beep() override { ++beeps_; }

  const CellScreen& shown() const { return shown_; }
  int presents() const { return presents_; }
  int beeps() const { return beeps_; }
  std::size_t keysLeft() const { return script_.size(); }

 private:
  TermSize size_;
  std::deque<KeyStep> script_;
  CellScreen shown_;
  MousePos mouse_;
  int presents_ = 0;
  int beeps_ = 0;
};

// A row of a screen as UTF-8 text (a wide character once).
std::string rowText(const CellScreen& screen, int row);

}  // namespace vx::screen
