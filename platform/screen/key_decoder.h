// Turns the bytes a terminal sends into the runtime's key codes. Pure: the
// caller reads the tty and passes the time; nothing here blocks or reads a
// clock, so every sequence and timing can be replayed in a test.
//
// Understood: the keys of xterm, tmux, rxvt, the Linux console and the VTE
// terminals (CSI n;m~ and CSI 1;mX with modifiers, SS3 forms, rxvt's $ ^ @
// suffixes, the console's ESC [ [ A..E), ESC-prefixed Alt, SGR and X10 mouse
// reports, and UTF-8 text as CP437 characters. A lone Esc is only known to be
// one when nothing follows it within the Esc delay; ESC ESC is Esc at once.
// Unknown sequences are swallowed whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/terminal.h"

namespace vx::screen {

struct KeyEvent {
  int code = 0;
  bool isMouse = false;
  MousePos cell{};  // for mouse events
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

class KeyDecoder {
 public:
  static constexpr int kDefaultEscDelayMs = 30;
  static constexpr int kDoubleClickMs = 400;

  // linuxConsole: the console numbers its shifted F-keys from Shift-F1 at
  // CSI 25~, where rxvt has Shift-F3 (TERM tells which).
  explicit KeyDecoder(int escDelayMs = kDefaultEscDelayMs, bool linuxConsole = false);

  // Decodes what can be decoded; an incomplete sequence waits for more bytes
  // or for poll() after deadline(). Bytes fed late still join the sequence
  // waiting: how long they sat unread says nothing about when they came.
  std::vector<KeyEvent> feed(std::string_view bytes, int64_t nowMs);
  // Ends a sequence that has waited past the deadline (a lone Esc, Alt-O).
  // For the caller that has found nothing more to read.
  std::vector<KeyEvent> poll(int64_t nowMs);
  // When poll() must be called, if bytes are waiting.
  std::optional<int64_t> deadline() const;
  bool hasPending() const { return !pending_.empty(); }

  MousePos lastMouse() const { return lastMouse_; }

 private:
  void decode(std::vector<KeyEvent>& out, bool timedOut);
  void emit(std::vector<KeyEvent>& out, KeyEvent event, int64_t nowMs);

  int escDelayMs_;
  bool linuxConsole_;
  std::string pending_;
  bool discarding_ = false;  // inside an overlong sequence
  int64_t lastByteMs_ = 0;
  int64_t nowMs_ = 0;
  MousePos lastMouse_;
  // The last left press, for double clicks.
  bool havePress_ = false;
  MousePos pressCell_;
  int64_t pressMs_ = 0;
};

// Modifier bits as the terminals encode them (parameter - 1).
constexpr int kModShift = 1;
constexpr int kModAlt = 2;
constexpr int kModCtrl = 4;

// The code of a key with modifiers, where the runtime has one (Ctrl-PgUp,
// Shift-F3, ...); otherwise the plain key.
int withModifiers(int key, int modifiers);

}  // namespace vx::screen
