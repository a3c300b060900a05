/*
 * Clears the shared data, sets up the screen runtime, runs the main menu and turns its ending into
 * an exit code: 0 when the menu returns, the halt's own code when one is thrown. Other exceptions
 * pass through to main.
 */
#include "app/start_up.h"

#include "app/main_menu.h"
#include "build_info.h"
#include "shell/globals.h"
#include "data/data_files.h"
#include "platform/isam/keyed_file.h"
#include "platform/os/program_files.h"
#include "platform/ui/halt.h"
#include "platform/ui/runtime.h"

void ClearGlobalData() {
  MessageLine1.clear();
  MessageLine2.clear();
  MessageLine3.clear();
  ReportDestination.clear();
  ClearRecordBuffers();
}

int RunProgram(vx::screen::Terminal& terminal) {
  ClearGlobalData();
  vx::ui::Runtime runtime(terminal);
  vx::isam::setLockWait(vx::isam::kDefaultLockWait, vx::ui::keepWaitingForLock);
  try {  // a halt unwinds to here, after every window has closed
    runtime.selectDefaultColours();
    runtime.setBrightBackgrounds(true);
    runtime.setHelpFile("VEXLOR.HLP");
    runtime.setHelpDirectories(vx::os::programFileDirectories(
        vx::os::executablePath(), {vx::build::kDataDirectoryFromBinaries, vx::build::kDataDirectory}));
    runtime.setCursor(1, 1);
    // The translation is saved and put back around the clearing, so the screen is cleared under
    // the default colours without losing the translation that was set before.
    vx::ui::ColourTranslation saved = runtime.colourTranslation();
    runtime.selectDefaultColours();
    runtime.clearScreen(0x07);
    runtime.setColourTranslation(saved);
    MainMenu();
  } catch (const vx::ui::Halt& halt) {
    return halt.code;
  }
  return 0;
}
