/*
 * Turns a port's name into the place its output goes and checks that this place can take output.
 * portNamed makes a Port of the text, portTarget looks for a setting in the environment and falls
 * back to the built-in target, and portReady asks the queue or tries the path that comes out.
 * Nothing is kept here between calls, so the target is worked out afresh each time.
 */
#include "platform/report/ports.h"

#include <cctype>

#include "platform/os/environment.h"
#include "platform/report/cups_connection.h"
#include "platform/report/descriptor_output.h"
#include "platform/report/queue_queries.h"

namespace vx::report {
namespace {

constexpr std::string_view kQueuePrefix = "cups:";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// An unset variable and a blank one both give nothing, so the default target applies. " | lpr -l"
// gives the command "lpr -l" and "cups: office" the queue "office". The prefix is matched in lower
// case only, so "CUPS:office" is taken as a path.
std::optional<PortTarget> targetFromEnvironment(const Port& port) {
  const std::string value = os::environmentVariable("VEXLOR_" + port.name()).value_or("");
  // setting is a view into value, so value has to outlive it.
  std::string_view setting = trimmed(value);
  if (setting.empty()) return std::nullopt;
  if (setting.front() == '|') return PortTarget{PortTarget::Kind::kCommand, std::string(trimmed(setting.substr(1)))};
  if (setting.starts_with(kQueuePrefix)) {
    return PortTarget{PortTarget::Kind::kQueue, std::string(trimmed(setting.substr(kQueuePrefix.size())))};
  }
  return PortTarget{PortTarget::Kind::kPath, std::string(setting)};
}

// Device numbers start at 0: COM1 is /dev/ttyS0 and LPT3 is /dev/lp2. Only LPT1 connects to the
// print server, and without a default queue it falls through to /dev/lp0.
PortTarget defaultTarget(const Port& port) {
  if (port.kind == PortKind::kCom) return {PortTarget::Kind::kPath, "/dev/ttyS" + std::to_string(port.number - 1)};
  if (port.number == 1) {
    CupsConnection connection;
    if (std::optional<std::string> queue = defaultQueue(connection)) return {PortTarget::Kind::kQueue, *queue};
  }
  return {PortTarget::Kind::kPath, "/dev/lp" + std::to_string(port.number - 1)};
}

}  // namespace

std::string Port::name() const { return (kind == PortKind::kLpt ? "LPT" : "COM") + std::to_string(number); }

std::optional<Port> portNamed(std::string_view text) {
  // The length is tested first because text[3] may be read only once it is known to exist.
  if (text.size() != 4 || text[3] < '1' || text[3] > '4') return std::nullopt;
  const int number = text[3] - '0';
  if (equalsIgnoringCase(text.substr(0, 3), "LPT")) return Port{PortKind::kLpt, number};
  if (equalsIgnoringCase(text.substr(0, 3), "COM")) return Port{PortKind::kCom, number};
  return std::nullopt;
}

bool hasPortForm(std::string_view text) {
  return text.size() == 4 && std::isdigit(static_cast<unsigned char>(text[3])) &&
         (equalsIgnoringCase(text.substr(0, 3), "LPT") || equalsIgnoringCase(text.substr(0, 3), "COM"));
}

std::string noSuchPort(std::string_view text) {
  std::string name(text);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name + ": no such port";
}

PortTarget portTarget(const Port& port) {
  if (std::optional<PortTarget> set = targetFromEnvironment(port)) return *set;
  return defaultTarget(port);
}

Status portReady(const Port& port) {
  PortTarget target = portTarget(port);
  switch (target.kind) {
    case PortTarget::Kind::kQueue:
      return queueTakesJobs(CupsConnection(), target.where);
    case PortTarget::Kind::kPath:
      return DescriptorOutput::portPathReady(target.where);
    case PortTarget::Kind::kCommand:
      return Status::ok();
  }
  return Status::failure(port.name() + ": no such port");
}

Status portReady(std::string_view name) {
  if (std::optional<Port> port = portNamed(name)) return portReady(*port);
  return Status::failure(noSuchPort(name));
}

}  // namespace vx::report
