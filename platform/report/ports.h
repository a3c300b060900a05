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

struct PortTarget {
  enum class Kind { kQueue, kPath, kCommand };
  Kind kind;
  std::string where;  // the queue's name, the path or the command
};

// Where the port goes now (the environment and the print server are asked each time).
PortTarget portTarget(const Port& port);

// Whether the port can take output now: a queue that exists, accepts jobs and
// is not stopped; a device or file that can be opened for writing; a command
// (always). Never waits long for a print server that does not answer.
bool portReady(const Port& port);

}  // namespace vx::report
