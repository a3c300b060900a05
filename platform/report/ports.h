// Where the printer and serial ports of the program go on this machine.
//
//   LPT1        the system's default print queue when the print server has
//               one, else /dev/lp0
//   LPT2..LPT4  /dev/lp1 .. /dev/lp3
//   COMn        /dev/ttyS(n-1)
//
// The environment variable VEXLOR_LPT1 .. VEXLOR_LPT4, VEXLOR_COM1 ..
// VEXLOR_COM4 sets a port to a print queue ("cups:NAME"), a device or file
// path, or a command ("|command", run by /bin/sh, the output on its standard
// input). Only the environment can name a command: a port name the user types
// is never more than a port name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/report/status.h"

namespace vx::report {

enum class PortKind { kLpt, kCom };

struct Port {
  PortKind kind;
  int number;  // 1 to 4
  std::string name() const;  // "LPT1"
};

// "LPT1" .. "LPT4", "COM1" .. "COM4" in any case, without anything around
// them; nothing for any other text.
std::optional<Port> portNamed(std::string_view text);

// LPT or COM, in any case, and a digit: the form of a port's name, though
// only 1 to 4 are ports ("LPT5" is a port that this machine has not).
bool hasPortForm(std::string_view text);

// "LPT5: no such port": why a name of a port's form is no port.
std::string noSuchPort(std::string_view text);

struct PortTarget {
  enum class Kind { kQueue, kPath, kCommand };
  Kind kind;
  std::string where;  // the queue's name, the path or the command
};

// Where the port goes now (the environment and the print server are asked each time).
PortTarget portTarget(const Port& port);

// Whether the port can take output now: a queue that exists, accepts jobs and
// is not stopped; a device or file that can be opened for writing; a command
// (always). Never waits long for a print server that does not answer. The
// failure says what is not ready and why: "office: paper jam", "office is
// not accepting jobs", "no queue \"nope\"", "/dev/lp0: permission denied".
Status portReady(const Port& port);
// The same for a port's name; a name of a port's form that is no port is
// not ready (noSuchPort).
Status portReady(std::string_view name);

}  // namespace vx::report
