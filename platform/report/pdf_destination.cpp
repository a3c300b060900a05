/*
 * Settles whether an output takes PDF by trying its name, without padding, as blank, then as a
 * port and last as a file name, with both port cases ending in portTakesPdf.
 */
#include "platform/report/pdf_destination.h"

#include <algorithm>
#include <cctype>

#include "platform/report/named_output.h"

namespace vx::report {
namespace {

constexpr std::string_view kPdfSuffix = ".pdf";

bool endsInPdf(std::string_view name) {
  // A shorter name has to leave here, since name.end() - 4 below would point before its start.
  if (name.size() < kPdfSuffix.size()) return false;
  // Just the name's character is lowered, as the suffix is lower case already: "A.PDF" matches.
  return std::equal(kPdfSuffix.begin(), kPdfSuffix.end(), name.end() - kPdfSuffix.size(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

bool portTakesPdf(const Port& port, const PortTarget& target, const std::vector<std::string>& pdfPorts) {
  return target.kind == PortTarget::Kind::kQueue ||
         std::find(pdfPorts.begin(), pdfPorts.end(), port.name()) != pdfPorts.end();
}

bool takesPdf(std::string_view outputName, const std::vector<std::string>& pdfPorts) {
  const std::string_view name = withoutPadding(outputName);
  if (name.empty()) return portTakesPdf(kDefaultPrinter, portTarget(kDefaultPrinter), pdfPorts);
  if (std::optional<Port> port = portNamed(name)) return portTakesPdf(*port, portTarget(*port), pdfPorts);
  return !hasPortForm(name) && endsInPdf(name);
}

}  // namespace vx::report
