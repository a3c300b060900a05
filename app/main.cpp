#include <cstdio>
#include <iostream>

#include "app/command_line.h"
#include "app/start_up.h"
#include "data/upgrade_marker.h"
#include "platform/isam/collation.h"
#include "platform/screen/termination.h"
#include "platform/screen/tty_terminal.h"

int main(int argc, char** argv) {
  CommandLine line = parseCommandLine(argc, argv, std::cout, std::cerr);
  if (line.exitNow) return *line.exitNow;
  if (!line.collation.empty()) vx::isam::setCollationForNewFiles(line.collation);
  if (!line.directory.empty() && !enterDirectory(line.directory, std::cerr)) return kExitBadCommandLine;
  // A set caught between its old and its new files would look missing, and be made anew empty.
  if (UpgradeUnderWay()) {
    std::cerr << "vexlor: " << UpgradeUnderWayMessage(line.directory) << "\n";
    return 1;
  }
  int code = 1;
  try {
    vx::screen::TtyTerminal terminal;
    code = RunProgram(terminal);
  } catch (const vx::screen::TtyError& error) {
    std::fprintf(stderr, "vexlor: %s\n", error.what());
    return 1;
  } catch (const vx::screen::TerminalLost&) {
    // code stays 1
  } catch (const vx::screen::Terminated& ending) {
    // Every window has closed and the terminal is released by now.
    vx::screen::endBySignal(ending.signal());
  }
  // A hang-up seen as a lost terminal before its signal came, or an ending
  // asked for on the way out, still ends the program by its signal.
  if (int signal = vx::screen::terminationRequested()) vx::screen::endBySignal(signal);
  return code;
}
