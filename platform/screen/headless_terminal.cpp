/*
 * Plays a key script and keeps the last screen presented, so a test can drive a screen loop
 * without a tty. Typed text becomes steps through the real KeyDecoder; readKey() consumes them in
 * order, updating mouse cell or size as each is read.
 */
#include "platform/screen/headless_terminal.h"

#include "platform/screen/cp437.h"
#include "platform/screen/key_decoder.h"

namespace vx::screen {

std::vector<KeyStep> textKeys(std::string_view utf8) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events = decoder.feed(utf8, 0);
  // The bytes were fed at time 0, so this poll falls exactly on the deadline: a trailing lone ESC
  // becomes kEsc instead of staying pending.
  for (const KeyEvent& event : decoder.poll(KeyDecoder::kDefaultEscDelayMs)) events.push_back(event);
  std::vector<KeyStep> steps;
  for (const KeyEvent& event : events) {
    steps.push_back(event.isMouse ? KeyStep::mouse(event.code, event.cell.row, event.cell.col) : KeyStep{event.code});
  }
  return steps;
}

HeadlessTerminal::HeadlessTerminal(int rows, int cols, std::vector<KeyStep> script)
    : size_{rows, cols}, script_(script.begin(), script.end()), shown_(rows, cols) {}

void HeadlessTerminal::addKeys(const std::vector<KeyStep>& steps) {
  script_.insert(script_.end(), steps.begin(), steps.end());
}

void HeadlessTerminal::present(const CellScreen& screen) {
  shown_ = screen;
  ++presents_;
}

int HeadlessTerminal::readKey(int /*timeoutMs*/) {
  if (script_.empty()) throw ScriptExhausted();
  KeyStep step = script_.front();
  script_.pop_front();
  if (step.isMouse) {
    mouse_ = MousePos{step.row, step.col};
  } else if (step.code == kResize && step.row > 0 && step.col > 0) {
    // shown_ keeps its old dimensions until the next present().
    size_ = TermSize{step.row, step.col};
  }
  return step.code;
}

std::string rowText(const CellScreen& screen, int row) {
  std::string text;
  if (row < 0 || row >= screen.rows()) return text;
  for (int col = 0; col < screen.cols(); ++col) text += screen.at(row, col).utf8();
  return text;
}

}  // namespace vx::screen
