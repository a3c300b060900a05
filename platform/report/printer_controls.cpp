// The printer types and their named controls.
#include <array>

#include "platform/report/report.h"

namespace vx::report {
namespace {

struct PrinterControl {
  std::string_view printerType;
  std::string_view name;
  std::string_view bytes;
};

// GENERIC PRINTER speaks the control codes every text printer knows: FF ends
// the form, and ESC C n sets the form length to n lines. A 3 x 5 card is 3
// inches tall, 18 lines at the usual 6 lines an inch.
constexpr std::array kControls = {
    PrinterControl{"GENERIC PRINTER", "FORMFEED", "\f"},
    PrinterControl{"GENERIC PRINTER", "FORMLENGTH 3X5 ROLODEX", "\x1b" "C" "\x12"},
};

}  // namespace

std::string_view printerControl(std::string_view printerType, std::string_view name) {
  for (const PrinterControl& control : kControls) {
    if (control.printerType == printerType && control.name == name) return control.bytes;
  }
  return {};
}

}  // namespace vx::report
