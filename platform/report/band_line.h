// One line of a band, laid out from its items: what is sent for it, and
// whether it moves the paper (a line of printer controls only does not).
//
// Items stand in column order. A clipped field takes only its text without
// trailing blanks, and every item after it on the line moves left by the
// blanks it dropped, so that it follows right after the field's last
// character (a blank clipped field takes no room). An item never starts
// before the end of the item before it. A control takes no room: its bytes
// are sent where it stands. Blanks (and NUL bytes, which show as blanks) at
// the end of the line are not sent.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report.h"
#include "platform/report/status.h"

namespace vx::report {

struct BandLine {
  std::string bytes;  // UTF-8 text and control bytes; "\n" at the end when it moves the paper
  bool movesPaper = true;
};

// Lays out the items of line `line` of the band, with the field texts bound.
Status layOutLine(const Band& band, int line, std::string_view printerType,
                  std::span<const std::span<const char>> fields, BandLine* result);

// The lines of the band that move the paper.
int paperLines(const Band& band);

}  // namespace vx::report
