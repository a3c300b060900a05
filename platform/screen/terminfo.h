// The few terminfo capabilities the tty layer asks for.
#pragma once

#include <string>

namespace vx::screen {

struct TerminfoEntry {
  bool found = false;              // false: no entry for TERM, or no terminfo in this build
  int colours = -1;                // "colors"; -1 when the entry has none
  bool addressesCursor = false;    // "cup"
  std::string reverse;             // "rev", "bold", "smul", "dim": empty when absent
  std::string bold;
  std::string underline;
  std::string dim;
  int noColourVideo = 0;           // "ncv": the attributes that do not mix with colour
};

TerminfoEntry readTerminfo(const char* term, int fd);

}  // namespace vx::screen
