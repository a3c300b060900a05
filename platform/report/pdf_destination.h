// Which outputs take a PDF when a report prints on sheet stock: a port that
// is a print queue, a device or command port named as taking PDF, and a
// file whose name ends in ".pdf". Anything else gets the report's text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/report/ports.h"

namespace vx::report {

// A port where it goes now; pdfPorts: the device or command ports that
// take PDF ("LPT2"), upper case.
bool portTakesPdf(const Port& port, const PortTarget& target, const std::vector<std::string>& pdfPorts);

// An output name as Report::open takes it: a port name, a file name, or
// blank (the default printer).
bool takesPdf(std::string_view outputName, const std::vector<std::string>& pdfPorts);

}  // namespace vx::report
