#include <cstdio>

#include "app/start_up.h"
#include "platform/screen/tty_terminal.h"

int main() {
  try {
    vx::screen::TtyTerminal terminal;
    return RunProgram(terminal);
  } catch (const vx::screen::TtyError& error) {
    std::fprintf(stderr, "vexlor: %s\n", error.what());
    return 1;
  } catch (const vx::screen::TerminalLost&) {
    return 1;
  }
}
