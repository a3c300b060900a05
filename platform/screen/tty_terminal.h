// The real terminal: raw mode on /dev/tty, the alternate screen, mouse
// reporting, our own decoder and writer. The terminal is restored on every
// way out (see tty_restore.h). Configured from the environment: TERM,
// COLORTERM and NO_COLOR (colours and styles, terminal_profile.h), the locale
// (glyphs), ESCDELAY (milliseconds a lone Esc waits for the rest of a sequence).
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/screen/ansi_writer.h"
#include "platform/screen/key_decoder.h"
#include "platform/screen/terminal.h"

namespace vx::screen {

class TtyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The terminal went away (hang-up, closed pty) while a key was awaited. A
// terminating signal throws Terminated (termination.h) instead.
class TerminalLost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ESCDELAY as milliseconds; the default when unset or not a number.
int escDelayFrom(const char* value);

class TtyTerminal : public Terminal {
 public:
  // Takes over the controlling terminal; throws TtyError when there is none.
  TtyTerminal();
  ~TtyTerminal() override;
  TtyTerminal(const TtyTerminal&) = delete;
  TtyTerminal& operator=(const TtyTerminal&) = delete;

  TermSize size() const override;
  // Shows the screen; a terminal smaller than it shows a notice instead, and
  // the screen comes back whole once the terminal is large enough. Keys that
  // arrive while the notice is shown are dropped.
  void present(const CellScreen& screen) override;
  // kResize after a size change or a resume from a stop: redraw everything.
  int readKey(int timeoutMs = -1) override;
  bool keyWaiting() override;
  // Both throw Terminated once a terminating signal has come, TerminalLost
  // when the terminal has gone. From then on nothing more is shown, so the
  // windows closing on the way out never write into a dead or departing tty.
  MousePos lastMouse() const override { return mouse_; }
  void beep() override;

  WriterOptions writerOptions() const { return writer_.options(); }

 private:
  GlyphMode probeGlyphMode();
  // Waits up to timeoutMs (-1: no limit) for input or a wake-up; false on timeout.
  bool waitForInput(int timeoutMs);
  void drainWakePipe();
  void throwIfTerminated();
  [[noreturn]] void lose(const std::string& why);
  void readTty();
  void queue(const std::vector<KeyEvent>& events);
  int take();
  void writeOut(std::string_view bytes);

  int fd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::string enter_;
  std::string leave_;
  KeyDecoder decoder_;
  AnsiWriter writer_;
  std::deque<KeyEvent> queue_;
  MousePos mouse_;
  TermSize shownSize_;
  bool showingNotice_ = false;
  bool resizePending_ = false;
  bool gone_ = false;  // lost, or told to end: see readKey
  int64_t lateReportUntilMs_ = 0;  // the width probe went unanswered: its answer may still come
};

}  // namespace vx::screen
