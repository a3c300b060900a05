// The few terminfo capabilities the tty layer asks for.
#pragma once

namespace vx::screen {

// The terminal's colour count from terminfo ("colors"), or -1 when there is
// no entry (or no terminfo library in this build).
int terminfoColours(const char* term, int fd);

}  // namespace vx::screen
