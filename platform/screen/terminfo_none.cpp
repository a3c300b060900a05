/*
 * Answers every query with a default entry, whose found is false.
 */
#include "platform/screen/terminfo.h"

namespace vx::screen {

TerminfoEntry readTerminfo(const char*, int) { return TerminfoEntry{}; }

}  // namespace vx::screen
