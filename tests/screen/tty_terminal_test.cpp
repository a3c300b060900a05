// The real tty layer, run in a child process on a pseudo-terminal: what it
// writes on the way in and on every way out.
#include "platform/screen/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/key_codes.h"
#include "platform/screen/termination.h"
#include "tests/screen/sgr_parameters.h"

namespace vx::screen {
namespace {

constexpr std::string_view kAltScreenOn = "\x1b[?1049h";
constexpr std::string_view kAltScreenOff = "\x1b[?1049l";
constexpr std::string_view kMouseOff = "\x1b[?1000l";
constexpr std::string_view kWrapOn = "\x1b[?7h";
constexpr std::string_view kCursorOn = "\x1b[?25h";
constexpr std::string_view kClearScreen = "\x1b[2J";
// Written by the child after an ending that unwound to it, the terminal released.
constexpr std::string_view kEndedInOrder = "ENDED-IN-ORDER";

CellScreen readyScreen() {
  CellScreen screen;
  screen.fill(' ', 0x30);
  const char* text = "READY";
  for (int i = 0; text[i] != '\0'; ++i) screen.put(0, i, static_cast<uint8_t>(text[i]), 0x30);
  return screen;
}

void writeToStdout(std::string_view text) {
  ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
  (void)n;
}

// Variables set in the child, over TERM=xterm-256color, no NO_COLOR or COLORTERM.
using Environment = std::vector<std::pair<const char*, const char*>>;

// Runs in the child; its exit code tells the parent what it saw. An ending
// by a signal is finished as main finishes it.
[[noreturn]] void child(const std::function<int(TtyTerminal&)>& body, bool utf8, const Environment& environment) {
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  unsetenv("NO_COLOR");
  unsetenv("COLORTERM");
  setenv("LANG", utf8 ? "C.UTF-8" : "C", 1);
  setenv("TERM", "xterm-256color", 1);
  for (auto [name, value] : environment) setenv(name, value, 1);
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT, SIGXCPU, ... would dump one
  int code = 0;
  try {
    TtyTerminal tty;
    tty.present(readyScreen());
    code = body(tty);
  } catch (const Terminated& ending) {
    writeToStdout(kEndedInOrder);
    endBySignal(ending.signal());
  }
  _exit(code);
}

struct PtyRun {
  std::string output;
  int status = 0;
  bool echoAndLinesRestored = false;  // the tty's modes after the child is gone
  bool exited() const { return WIFEXITED(status); }
  int exitCode() const { return WEXITSTATUS(status); }
  bool signalled(int sig) const { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }
};

// Forks a child on a new pty; `react` sees the output so far and may answer
// on the master side (keys, resizes, signals). Returns when the child is gone.
PtyRun runOnPty(const std::function<int(TtyTerminal&)>& body,
             const std::function<void(int master, pid_t pid, const std::string& out)>& react, bool utf8 = false,
             const Environment& environment = {}) {
  winsize ws{};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) child(body, utf8, environment);
  PtyRun run;
  if (pid < 0) {
    ADD_FAILURE() << "forkpty failed";
    return run;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    pollfd fds{master, POLLIN, 0};
    int ready = poll(&fds, 1, 50);
    if (ready > 0) {
      char buffer[8192];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // EIO: the child's side is closed
      run.output.append(buffer, static_cast<std::size_t>(n));
    }
    if (react) react(master, pid, run.output);
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the child did not finish";
      kill(pid, SIGKILL);
      break;
    }
  }
  waitpid(pid, &run.status, 0);
  termios modes{};
  if (tcgetattr(master, &modes) == 0) {
    run.echoAndLinesRestored = (modes.c_lflag & ECHO) && (modes.c_lflag & ICANON) && (modes.c_iflag & ICRNL);
  }
  close(master);
  return run;
}

// The output restores everything it set up, and sets nothing up afterwards.
void expectRestored(const PtyRun& run) {
  EXPECT_TRUE(run.echoAndLinesRestored) << "the tty is left in raw mode";
  const std::string& out = run.output;
  std::size_t on = out.find(kAltScreenOn);
  std::size_t off = out.rfind(kAltScreenOff);
  ASSERT_NE(on, std::string::npos);
  ASSERT_NE(off, std::string::npos) << "the alternate screen was not left";
  EXPECT_LT(on, off);
  EXPECT_EQ(out.find(kAltScreenOn, off), std::string::npos);
  for (std::string_view undo : {kMouseOff, kWrapOn, kCursorOn}) {
    std::size_t at = out.rfind(undo);
    EXPECT_NE(at, std::string::npos) << "missing " << undo.substr(1);
    EXPECT_LT(at, off);
  }
  // A terminal without an alternate screen (the Linux console) is left blank,
  // not showing our last frame under the shell's prompt.
  std::size_t cleared = out.rfind(kClearScreen, off);
  EXPECT_NE(cleared, std::string::npos);
  EXPECT_GT(cleared, out.rfind("READY", off)) << "the screen is not cleared on the way out";
}

bool ready(const std::string& out) { return out.find("READY") != std::string::npos; }

void resizePty(int master, unsigned short rows, unsigned short cols) {
  winsize ws{};
  ws.ws_row = rows;
  ws.ws_col = cols;
  ioctl(master, TIOCSWINSZ, &ws);
}

TEST(TtyTerminal, RestoresOnNormalEnd) {
  PtyRun run = runOnPty([](TtyTerminal&) { return 7; }, {});
  EXPECT_TRUE(run.exited());
  EXPECT_EQ(run.exitCode(), 7);
  EXPECT_TRUE(ready(run.output));
  expectRestored(run);
}

TEST(TtyTerminal, RestoresOnStdExit) {
  PtyRun run = runOnPty([](TtyTerminal&) -> int { std::exit(3); }, {});
  EXPECT_TRUE(run.exited());
  EXPECT_EQ(run.exitCode(), 3);
  expectRestored(run);
}

[[noreturn]] int readKeysForEver(TtyTerminal& tty) {
  for (;;) tty.readKey();
}

// Every signal whose default ends the process and that does not come from a
// fault of the program: it is not ended in the handler but unwinds to main,
// which releases the terminal and then ends by the same signal.
std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};
  signals.push_back(SIGRTMIN);
  signals.push_back(SIGRTMAX);
  return signals;
}

TEST(TtyTerminal, TerminatingSignalsEndInOrderAndRestore) {
  for (int sig : endingSignals()) {
    bool sent = false;
    PtyRun run = runOnPty(readKeysForEver, [&](int, pid_t pid, const std::string& out) {
      if (!sent && ready(out)) {
        kill(pid, sig);
        sent = true;
      }
    });
    EXPECT_TRUE(run.signalled(sig)) << strsignal(sig) << ": status " << run.status;
    expectRestored(run);
    std::size_t inOrder = run.output.find(kEndedInOrder);
    EXPECT_TRUE(inOrder != std::string::npos && inOrder > run.output.rfind(kAltScreenOff))
        << strsignal(sig) << ": did not unwind to main, or ended there before the terminal was released";
  }
}

// A program that is slow on its way out can still be stopped: a second ending
// ends it at once. A hang-up told twice (by the kernel and by the login shell)
// is one ending.
TEST(TtyTerminal, ASecondEndingEndsAtOnceButNotARepeatedHangUp) {
  struct Case {
    int first;
    int second;
    int endedBy;
    bool inOrder;
  };
  const Case cases[] = {
      {SIGTERM, SIGINT, SIGINT, false},
      {SIGINT, SIGINT, SIGINT, false},
      {SIGHUP, SIGHUP, SIGHUP, true},
  };
  for (const Case& c : cases) {
    int sent = 0;
    PtyRun run = runOnPty(
        [](TtyTerminal& tty) {
          try {
            return readKeysForEver(tty);
          } catch (const Terminated&) {
            writeToStdout("UNWINDING");
            poll(nullptr, 0, 500);  // a slow way out
            throw;
          }
        },
        [&](int, pid_t pid, const std::string& out) {
          if (sent == 0 && ready(out)) {
            kill(pid, c.first);
            sent = 1;
          } else if (sent == 1 && out.find("UNWINDING") != std::string::npos) {
            kill(pid, c.second);
            sent = 2;
          }
        });
    std::string name = std::string(strsignal(c.first)) + ", then " + strsignal(c.second);
    EXPECT_TRUE(run.signalled(c.endedBy)) << name << ": status " << run.status;
    EXPECT_EQ(run.output.find(kEndedInOrder) != std::string::npos, c.inOrder) << name;
    expectRestored(run);
  }
}

// Waits on something other than keys ask whether an ending has come.
TEST(TtyTerminal, AnEndingIsThereToAskForWithoutAKeyWait) {
  PtyRun run = runOnPty([](TtyTerminal&) {
    if (terminationRequested() != 0) return 1;
    raise(SIGUSR1);
    return terminationRequested() == SIGUSR1 ? 0 : 2;
  }, {});
  EXPECT_TRUE(run.exited()) << "ended in the handler: status " << run.status;
  EXPECT_EQ(run.exitCode(), 0);
  expectRestored(run);
}

TEST(TtyTerminal, RestoresOnACrash) {
  for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    PtyRun run = runOnPty([sig](TtyTerminal&) -> int {
      raise(sig);
      return 0;
    }, {});
    // A sanitizer build may report the crash itself and exit instead of dying by the signal.
    EXPECT_TRUE(run.signalled(sig) || (run.exited() && run.exitCode() != 0))
        << strsignal(sig) << ": status " << run.status;
    expectRestored(run);
  }
}

TEST(TtyTerminal, StopRestoresAndResumeTakesTheTerminalBack) {
  PtyRun run = runOnPty([](TtyTerminal& tty) {
    raise(SIGTSTP);
    return tty.readKey(1000) == kResize ? 0 : 1;
  }, {});
  EXPECT_TRUE(run.exited());
  EXPECT_EQ(run.exitCode(), 0) << "no redraw asked for after the resume";
  std::size_t firstOff = run.output.find(kAltScreenOff);
  ASSERT_NE(firstOff, std::string::npos);
  EXPECT_NE(run.output.find(kAltScreenOn, firstOff), std::string::npos) << "not taken back";
  expectRestored(run);
}

TEST(TtyTerminal, KeysThroughTheDecoder) {
  bool typed = false;
  PtyRun run = runOnPty(
      [](TtyTerminal& tty) {
        int codes[] = {tty.readKey(), tty.readKey(), tty.readKey(), tty.readKey(2000)};
        bool mouseCell = tty.lastMouse().row == 4 && tty.lastMouse().col == 9;
        bool ok = codes[0] == kCtrlPgUp && codes[1] == 'x' && codes[2] == kMouseLeft && codes[3] == kEsc;
        return ok && mouseCell ? 0 : 1;
      },
      [&](int master, pid_t, const std::string& out) {
        if (!typed && ready(out)) {
          std::string keys = "\x1b[5;5~x\x1b[<0;10;5M\x1b";
          EXPECT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
          typed = true;
        }
      });
  EXPECT_TRUE(run.exited());
  EXPECT_EQ(run.exitCode(), 0);
}

// Keys typed ahead faster than the program takes them: it reads them in
// pieces, each long after the one before while it works through the keys
// read, and a sequence cut by a read is joined, not taken for Esc.
TEST(TtyTerminal, ABurstOfKeysArrivesWhole) {
  constexpr int kKeys = 4000;  // 24,000 bytes: reads of the terminal's 4 KB cut sequences
  bool typed = false;
  PtyRun run = runOnPty(
      [](TtyTerminal& tty) {
        for (int i = 0; i < kKeys; ++i) {
          if (tty.readKey(2000) != kCtrlPgDn) return 1;
          if (i % 500 == 0) usleep(60'000);  // busy: twice the Esc delay
        }
        return 0;
      },
      [&](int master, pid_t, const std::string& out) {
        if (typed || !ready(out)) return;
        std::string keys;
        for (int i = 0; i < kKeys; ++i) keys += "\x1b[6;5~";
        // A child that gave up reads no more: the writes must not wait for it.
        for (std::string_view left = keys; !left.empty();) {
          pollfd writable{master, POLLOUT, 0};
          if (poll(&writable, 1, 3000) <= 0) break;
          ssize_t n = write(master, left.data(), std::min<std::size_t>(left.size(), 512));
          if (n <= 0) break;
          left.remove_prefix(static_cast<std::size_t>(n));
        }
        typed = true;
      });
  EXPECT_TRUE(run.exited());
  EXPECT_EQ(run.exitCode(), 0) << "a key other than Ctrl-PgDn came out";
}

TEST(TtyTerminal, SmallTerminalShowsTheNoticeAndComesBackWhole) {
  int step = 0;
  PtyRun run = runOnPty(
      [](TtyTerminal& tty) {
        CellScreen screen = readyScreen();
        if (tty.readKey() != kResize) return 1;
        tty.present(screen);  // now too small: the notice
        if (tty.readKey() != kResize) return 2;
        tty.present(screen);  // large enough again
        CellScreen changed = screen;
        changed.put(1, 0, '!', 0x30);
        tty.present(changed);
        return 0;
      },
      [&](int master, pid_t, const std::string& out) {
        if (step == 0 && ready(out)) {
          resizePty(master, 20, 70);
          step = 1;
        } else if (step == 1 && out.find("has 70 columns by 20 rows.") != std::string::npos) {
          resizePty(master, 25, 80);
          step = 2;
        }
      });
  EXPECT_TRUE(run.exited());
  EXPECT_EQ(run.exitCode(), 0);
  std::size_t notice = run.output.find("Vexlor needs a terminal of at least 80 columns by 25 rows.");
  ASSERT_NE(notice, std::string::npos);
  // After the notice the whole screen is painted again, not only what changed.
  std::size_t repaint = run.output.find("\x1b[2J", notice);
  ASSERT_NE(repaint, std::string::npos);
  EXPECT_NE(run.output.find("READY", repaint), std::string::npos);
}

// Keys typed while the notice hides the screen would act on what the user
// cannot see (Esc cancelling a form, Enter pressing Ok): they are dropped, and
// typing counts again once the screen is back.
TEST(TtyTerminal, KeysTypedWhileTheNoticeIsShownAreDropped) {
  int step = 0;
  std::chrono::steady_clock::time_point typedAt;
  PtyRun run = runOnPty(
      [](TtyTerminal& tty) {
        CellScreen screen = readyScreen();
        if (tty.readKey() != kResize) return 1;
        tty.present(screen);  // the notice
        if (tty.readKey() != kResize) return 2;  // not the keys typed meanwhile
        tty.present(screen);
        return tty.readKey(3000) == 'y' ? 0 : 3;
      },
      [&](int master, pid_t, const std::string& out) {
        if (step == 0 && ready(out)) {
          resizePty(master, 20, 70);
          step = 1;
        } else if (step == 1 && out.find("has 70 columns by 20 rows.") != std::string::npos) {
          std::string keys = "x\r\x1b[<0;10;5M\x1b[<0;10;5m";
          EXPECT_EQ(write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
          typedAt = std::chrono::steady_clock::now();
          step = 2;
        } else if (step == 2 && std::chrono::steady_clock::now() - typedAt > std::chrono::milliseconds(200)) {
          resizePty(master, 25, 80);
          step = 3;
        } else if (step == 3 && out.rfind("READY") > out.find("has 70 columns by 20 rows.")) {
          EXPECT_EQ(write(master, "y", 1), 1);
          step = 4;
        }
      });
  EXPECT_TRUE(run.exited());
  EXPECT_EQ(run.exitCode(), 0);
}

// Without colour, from the first byte to the last no colour is set, and the
// highlighted row still stands out.
TEST(TtyTerminal, NoColourWhenAskedOrWhenTheTerminalHasNone) {
  struct Case {
    Environment environment;
    bool colour;
  };
  const Case cases[] = {
      {{{"NO_COLOR", "1"}}, false},
      {{{"TERM", "dumb"}}, false},
      {{{"TERM", "vt100"}}, false},
      {{}, true},
  };
  for (const Case& c : cases) {
    PtyRun run = runOnPty(
        [](TtyTerminal& tty) {
          CellScreen screen = readyScreen();
          for (int col = 0; col < 8; ++col) screen.put(2, col, 'h', 0x0F);
          tty.present(screen);
          return 0;
        },
        {}, false, c.environment);
    std::string what = c.environment.empty() ? "xterm-256color" : c.environment[0].second;
    EXPECT_TRUE(run.exited()) << what;
    EXPECT_EQ(colourParameters(run.output).empty(), !c.colour) << what;
    if (!c.colour) {
      EXPECT_NE(run.output.find("\x1b[0;1;7mhhhhhhhh"), std::string::npos) << what;
    }
  }
}

TEST(TtyTerminal, WidthProbeDecidesTheGlyphs) {
  struct Case {
    const char* answer;  // nullptr: the terminal does not answer
    GlyphMode mode;
  };
  const Case cases[] = {
      {"\x1b[1;2R", GlyphMode::kUnicode},
      {"\x1b[1;3R", GlyphMode::kAsciiAmbiguous},
      {nullptr, GlyphMode::kUnicode},
  };
  for (const Case& c : cases) {
    bool answered = false;
    PtyRun run = runOnPty(
        [](TtyTerminal& tty) { return static_cast<int>(tty.writerOptions().glyphs); },
        [&](int master, pid_t, const std::string& out) {
          if (c.answer != nullptr && !answered && out.find("\x1b[6n") != std::string::npos) {
            ssize_t n = write(master, c.answer, std::strlen(c.answer));
            EXPECT_GT(n, 0);
            answered = true;
          }
        },
        true);
    EXPECT_TRUE(run.exited());
    EXPECT_EQ(run.exitCode(), static_cast<int>(c.mode)) << (c.answer ? c.answer + 1 : "no answer");
  }
}

TEST(TtyTerminal, LateProbeAnswerIsNoKey) {
  std::optional<std::chrono::steady_clock::time_point> asked;
  bool answered = false;
  PtyRun run = runOnPty(
      [](TtyTerminal& tty) {
        int first = tty.readKey(5000);
        return first == 'k' && tty.writerOptions().glyphs == GlyphMode::kUnicode ? 0 : 1;
      },
      [&](int master, pid_t, const std::string& out) {
        if (!asked && out.find("\x1b[6n") != std::string::npos) asked = std::chrono::steady_clock::now();
        // Answer only after the terminal has stopped waiting for it.
        if (asked && !answered && ready(out) &&
            std::chrono::steady_clock::now() - *asked > std::chrono::milliseconds(300)) {
          std::string late = "\x1b[1;2Rk";
          EXPECT_EQ(write(master, late.data(), late.size()), static_cast<ssize_t>(late.size()));
          answered = true;
        }
      },
      true);
  EXPECT_TRUE(run.exited());
  EXPECT_EQ(run.exitCode(), 0);
}

}  // namespace
}  // namespace vx::screen
