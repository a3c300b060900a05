#include "platform/screen/terminfo.h"

namespace vx::screen {

int terminfoColours(const char*, int) { return -1; }

}  // namespace vx::screen
