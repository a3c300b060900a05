/*
 * Resolves an output name to an opened Output. The name is stripped of padding and tried as blank,
 * as a port, as something shaped like a port, and last as a file; ports go through
 * openPortOutput(), which picks a print queue, a command or a path from the port's target.
 */
#include "platform/report/named_output.h"

#include "platform/report/command_output.h"
#include "platform/report/descriptor_output.h"
#include "platform/report/pdf_destination.h"
#include "platform/report/queue_output.h"

namespace vx::report {
namespace {

std::string describe(const Port& port, const PortTarget& target) {
  switch (target.kind) {
    case PortTarget::Kind::kQueue:
      return port.name() + " (print queue \"" + target.where + "\")";
    case PortTarget::Kind::kCommand:
      return port.name() + " (command \"" + target.where + "\")";
    case PortTarget::Kind::kPath:
      break;
  }
  return port.name() + " (" + target.where + ")";
}

}  // namespace

std::string_view withoutPadding(std::string_view name) {
  // The length is given because a plain literal would end at the NUL and leave only the blank.
  constexpr std::string_view kPadding(" \0", 2);
  size_t first = name.find_first_not_of(kPadding);
  if (first == std::string_view::npos) return {};
  // For two blanks, "LPT1" and a blank, first is 2 and the last match 5, so 5 - 2 + 1 = 4
  // characters remain; blanks inside a name are kept.
  return name.substr(first, name.find_last_not_of(kPadding) - first + 1);
}

Status openPortOutput(const Port& port, const OutputSetting& setting, std::unique_ptr<Output>* output) {
  const PortTarget target = portTarget(port);
  const std::string label = describe(port, target);
  // Checked before anything is opened, so a refused PDF starts no command and touches no device.
  if (setting.pdf && !portTakesPdf(port, target, setting.pdfPorts)) {
    return Status::refused("Cannot print a PDF on " + label + ": it is not among the ports that take PDF");
  }
  switch (target.kind) {
    case PortTarget::Kind::kQueue:
      return QueueOutput::open(target.where, label, setting.title, setting.pdf ? kPdfFormat : kTextFormat, output);
    case PortTarget::Kind::kCommand:
      return CommandOutput::start(target.where, label, setting.wait, output);
    case PortTarget::Kind::kPath:
      break;
  }
  return DescriptorOutput::openPortPath(target.where, label, setting.wait, setting.refusal, output);
}

Status openNamedOutput(std::string_view name, const OutputSetting& setting, std::unique_ptr<Output>* output) {
  name = withoutPadding(name);
  if (name.empty()) return openPortOutput(kDefaultPrinter, setting, output);
  if (std::optional<Port> port = portNamed(name)) return openPortOutput(*port, setting, output);
  if (hasPortForm(name)) return Status::refused("Cannot open " + noSuchPort(name));
  Status created = DescriptorOutput::createFile(std::string(name), setting.wait, setting.refusal, output);
  // Only a plain failure goes on to the default printer; a refusal must not turn into paper, nor a
  // stop into another wait.
  if (created.isOk() || created.isStopped() || created.isRefused()) return created;
  Status fallback = openPortOutput(kDefaultPrinter, setting, output);
  if (fallback.isOk() || fallback.isStopped()) return fallback;
  // Both reasons are given, and a fallback that was refused also ends up here as a failure.
  return Status::failure(created.text() + ", and the default printer failed too: " + fallback.text());
}

}  // namespace vx::report
