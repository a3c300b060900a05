// The output a report's output name stands for.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/file_refusal.h"
#include "platform/report/output.h"
#include "platform/report/output_wait.h"
#include "platform/report/ports.h"

namespace vx::report {

// What every output is opened with: its wait, and the files it must not write into.
struct OutputSetting {
  const OutputWait& wait;
  const FileRefusal& refusal;
  std::string title;  // names a print queue's job
  // The bytes are a PDF: a print queue gets an application/pdf document, and
  // a device or command port that takes no PDF (pdf_destination.h) is refused.
  bool pdf = false;
  std::vector<std::string> pdfPorts;
};

inline constexpr Port kDefaultPrinter{PortKind::kLpt, 1};

// Output names come from fixed-length fields: blanks and NULs around them
// are padding.
std::string_view withoutPadding(std::string_view name);

// A port name goes where the port is mapped; a name of a port's form that is
// no port (COM9) is refused; anything else is a file, created or emptied. A
// blank name, or a file that cannot be created, falls back to the default
// printer LPT1; a refused file does not.
Status openNamedOutput(std::string_view name, const OutputSetting& setting, std::unique_ptr<Output>* output);

Status openPortOutput(const Port& port, const OutputSetting& setting, std::unique_ptr<Output>* output);

}  // namespace vx::report
