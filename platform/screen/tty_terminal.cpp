/*
 * Runs the controlling terminal in raw mode, turning its bytes into key codes and screens into
 * bytes. Construction hands the modes to takeTerminal, then sets up writer_ and decoder_. Input
 * goes from waitForInput, which polls the tty together with the wake pipe, through readTty and
 * decoder_ into queue_, from which readKey takes one event per call. Signals arrive through the
 * wake pipe and terminationRequested: a resize becomes resizePending_, an ending becomes an
 * exception. Once gone_ is set, present and beep do nothing.
 */
#include "platform/screen/tty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/screen/glyph_width.h"
#include "platform/screen/key_codes.h"
#include "platform/screen/size_notice.h"
#include "platform/screen/termination.h"
#include "platform/screen/terminal_profile.h"
#include "platform/screen/terminfo.h"
#include "platform/screen/tty_restore.h"
#include "platform/text/transliterate.h"

namespace vx::screen {
namespace {

constexpr int kProbeTimeoutMs = 200;
constexpr int kLateReportMs = 3000;

// Alternate screen, no autowrap, cursor hidden, mouse clicks in SGR form.
constexpr std::string_view kEnterSequence =
    "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[?1000h\x1b[?1006h\x1b[0m\x1b[2J";
// The screen is cleared first for terminals without an alternate screen (the
// Linux console), which would otherwise keep our last frame.
constexpr std::string_view kLeaveSequence =
    "\x1b[0m\x1b[2J\x1b[H\x1b[?1006l\x1b[?1000l\x1b[?25h\x1b[?7h\x1b[?1049l";

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

termios rawModesFrom(termios modes) {
  modes.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_oflag &= ~OPOST;
  // ISIG stays: Ctrl-C interrupts and Ctrl-Z stops, and both restore the terminal.
  modes.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  modes.c_cflag &= ~(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  // With both at zero, read returns at once even when nothing is there, so the code polls first
  // and can take a read of 0 after POLLIN as a hang-up.
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

// The whole string has to be a non-negative number that fits an int: "50" gives 50, while "50ms",
// "-5" and an overflowing value give the default. "20000" is cut to 10000.
int escDelayFrom(const char* value) {
  if (value == nullptr || *value == '\0') return KeyDecoder::kDefaultEscDelayMs;
  int ms = 0;
  const char* end = value + std::strlen(value);
  auto [ptr, ec] = std::from_chars(value, end, ms);
  if (ec != std::errc() || ptr != end || ms < 0) return KeyDecoder::kDefaultEscDelayMs;
  return ms > 10000 ? 10000 : ms;
}

TtyTerminal::TtyTerminal()
    : enter_(kEnterSequence),
      leave_(kLeaveSequence),
      decoder_(escDelayFrom(std::getenv("ESCDELAY")), env("TERM").rfind("linux", 0) == 0) {
  fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) throw TtyError(std::string("cannot open the terminal: ") + std::strerror(errno));
  termios saved{};
  int pipeFds[2];
  if (tcgetattr(fd_, &saved) != 0 || pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) {
    std::string why = std::strerror(errno);
    close(fd_);
    throw TtyError("cannot set the terminal up: " + why);
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  TtyModes modes{fd_, saved, rawModesFrom(saved), enter_, leave_, wakeWrite_};
  // The destructor does not run when a constructor throws, so a refusal has to close all three
  // descriptors here.
  if (!takeTerminal(modes)) {
    close(fd_);
    close(wakeRead_);
    close(wakeWrite_);
    throw TtyError("the terminal is already in use by this program");
  }
  std::string term = env("TERM");
  std::string colorTerm = env("COLORTERM");
  std::string noColor = env("NO_COLOR");
  TerminfoEntry entry = readTerminfo(term.c_str(), fd_);
  ColourMode colours = chooseColourMode(entry, TerminalEnvironment{term, colorTerm, noColor});
  std::string locale = ctypeLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  // The probe has to follow takeTerminal: in raw mode the terminal's answer is neither echoed nor
  // held back until a newline.
  writer_.setOptions(WriterOptions{colours, probeGlyphMode(), chooseStyles(entry, colours), localeCharset(locale)});
  if (!localeIsUtf8(locale)) {
    if (auto characters = text::singleByteCharacters(localeCharset(locale).c_str())) {
      decoder_.takeSingleByteCharset(*characters);
    }
  }
  shownSize_ = size();
}

TtyTerminal::~TtyTerminal() {
  // Goes first because it still writes the leave sequence to fd_ and removes the handlers that
  // write to wakeWrite_; after the closes, those numbers could belong to other files.
  releaseTerminal();
  close(fd_);
  close(wakeRead_);
  close(wakeWrite_);
}

GlyphMode TtyTerminal::probeGlyphMode() {
  std::string locale = ctypeLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  if (!localeIsUtf8(locale)) return chooseGlyphMode(locale, std::nullopt);
  writeOut(widthProbeBytes());
  std::string input;
  std::optional<int> column;
  // A fixed end time, so keys typed during the probe cannot stretch the wait: after a read at 150
  // ms, the next poll gets 50.
  int64_t until = nowMs() + kProbeTimeoutMs;
  while (!column) {
    int left = static_cast<int>(until - nowMs());
    if (left <= 0) break;
    pollfd fds{fd_, POLLIN, 0};
    int ready = poll(&fds, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(fds.revents & POLLIN)) break;
    char buffer[256];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    input.append(buffer, static_cast<std::size_t>(n));
    column = takeCursorReport(input);
  }
  writeOut("\x1b[H\x1b[2K");
  // A report that comes after we stopped waiting must not pass for Shift-F3.
  if (!column) lateReportUntilMs_ = nowMs() + kLateReportMs;
  queue(decoder_.feed(input, nowMs()));  // keys typed meanwhile are kept
  return chooseGlyphMode(locale, column);
}

TermSize TtyTerminal::size() const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    return TermSize{ws.ws_row, ws.ws_col};
  }
  return TermSize{};
}

void TtyTerminal::present(const CellScreen& screen) {
  if (gone_) return;
  TermSize now = size();
  if (now != shownSize_) {
    writer_.forceFullRepaint();
    shownSize_ = now;
  }
  // Falling short in one direction is enough: a 25 by 80 screen on a 24 by 100 terminal gives the
  // notice.
  if (now.rows < screen.rows() || now.cols < screen.cols()) {
    if (!showingNotice_) writer_.forceFullRepaint();
    showingNotice_ = true;
    writeOut(writer_.render(sizeNotice(now, TermSize{screen.rows(), screen.cols()})));
    return;
  }
  if (showingNotice_) {
    writer_.forceFullRepaint();
    showingNotice_ = false;
  }
  writeOut(writer_.render(screen));
}

int TtyTerminal::readKey(int timeoutMs) {
  int64_t start = nowMs();
  // Each pass looks for an ending, then a resize, then queued keys, so kResize overtakes keys that
  // are already queued.
  for (;;) {
    throwIfTerminated();
    if (resizePending_) {
      resizePending_ = false;
      return kResize;
    }
    if (!queue_.empty()) return take();
    int64_t now = nowMs();
    int64_t wait = -1;
    // Measured from start, so passes that bring no key do not extend the timeout. With timeoutMs
    // 500, 100 ms gone and a decoder deadline 50 ms away, wait becomes 400 and then 50.
    if (timeoutMs >= 0) wait = std::max<int64_t>(0, start + timeoutMs - now);
    if (std::optional<int64_t> due = decoder_.deadline()) {
      int64_t untilDue = std::max<int64_t>(0, *due - now);
      wait = wait < 0 ? untilDue : std::min(wait, untilDue);
    }
    if (waitForInput(static_cast<int>(wait))) continue;
    // The wait ran out, perhaps at the decoder's deadline: poll lets it stop waiting for the rest
    // of a sequence and deliver a lone Esc. If nothing comes of it and the caller's time is not
    // up, the loop waits again.
    queue(decoder_.poll(nowMs()));
    if (queue_.empty() && timeoutMs >= 0 && nowMs() >= start + timeoutMs) return kNoKey;
  }
}

bool TtyTerminal::keyWaiting() {
  if (resizePending_ || !queue_.empty()) return true;
  // Input may decode to no event yet, such as half an escape sequence, so reading goes on without
  // blocking until something is queued or nothing is left. A pending resize counts too, because
  // readKey would return kResize for it.
  while (waitForInput(0)) {
    if (resizePending_ || !queue_.empty()) return true;
  }
  queue(decoder_.poll(nowMs()));
  return resizePending_ || !queue_.empty();
}

bool TtyTerminal::waitForInput(int timeoutMs) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  int ready = poll(fds, 2, timeoutMs);
  if (ready < 0) {
    // An interrupted poll counts as a wake-up, so the caller looks at its state again instead of
    // taking it for a timeout.
    if (errno == EINTR) return true;
    lose(std::string("waiting for the terminal failed: ") + std::strerror(errno));
  }
  throwIfTerminated();  // before a hang-up is seen as a lost terminal: its SIGHUP may be here
  if (ready == 0) return false;
  if (fds[1].revents & POLLIN) drainWakePipe();
  if (fds[0].revents & POLLIN) {
    readTty();
  } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
    lose("the terminal hung up");
  }
  return true;
}

void TtyTerminal::drainWakePipe() {
  char buffer[64];
  ssize_t n;
  // The pipe is non-blocking, so the loop ends once it is empty, and several resizes in a row fold
  // into one kResize. An ending byte needs no action here, as throwIfTerminated reads the recorded
  // signal.
  while ((n = read(wakeRead_, buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == kWakeResize || buffer[i] == kWakeContinued) resizePending_ = true;
    }
  }
  // Whatever the terminal shows now (reflowed, or a shell's output) is not ours.
  if (resizePending_) writer_.forceFullRepaint();
}

void TtyTerminal::readTty() {
  char buffer[4096];
  ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    std::string bytes(buffer, static_cast<std::size_t>(n));
    if (lateReportUntilMs_ > 0) {
      // Zero means no report is awaited. The first report found, or the end of the window,
      // switches the search off, so a later Shift-F3 is decoded as a key.
      if (nowMs() > lateReportUntilMs_ || takeCursorReport(bytes)) lateReportUntilMs_ = 0;
    }
    queue(decoder_.feed(bytes, nowMs()));
    return;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  lose("the terminal hung up");
}

void TtyTerminal::throwIfTerminated() {
  if (int signal = terminationRequested()) {
    gone_ = true;
    throw Terminated(signal);
  }
}

void TtyTerminal::lose(const std::string& why) {
  gone_ = true;
  throw TerminalLost(why);
}

// While the notice stands in for the screen, the user cannot see what a key
// would do (press a button, type into a field): such keys are dropped.
void TtyTerminal::queue(const std::vector<KeyEvent>& events) {
  if (showingNotice_) return;
  queue_.insert(queue_.end(), events.begin(), events.end());
}

int TtyTerminal::take() {
  KeyEvent event = queue_.front();
  queue_.pop_front();
  // Updated when the event is taken, not when it is decoded, so lastMouse matches the code readKey
  // has just returned even with more clicks queued.
  if (event.isMouse) mouse_ = event.cell;
  return event.code;
}

void TtyTerminal::beep() {
  if (!gone_) writeOut("\a");
}

void TtyTerminal::writeOut(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a lost terminal shows up on the next read
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace vx::screen
