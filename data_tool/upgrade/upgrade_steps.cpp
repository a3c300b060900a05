/*
 * Turns one environment variable into at most one staged fault: the constructor parses it once,
 * and before() counts operations until the chosen one comes up.
 */
#include "data_tool/upgrade/upgrade_steps.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace vx::data_tool {

UpgradeSteps::UpgradeSteps() {
  const char* value = std::getenv(kVariable);
  if (value == nullptr) return;
  const std::string text = value;
  const size_t colon = text.find(':');
  if (colon == std::string::npos) return;
  const std::string action = text.substr(0, colon);
  at_ = std::strtol(text.c_str() + colon + 1, nullptr, 10);
  if (action == "kill") action_ = Action::kKill;
  if (action == "fail") action_ = Action::kFail;
}

std::string UpgradeSteps::before(const std::string& operation) {
  // Operations count from 1 and the match is exact: with fail:3 the first two go ahead, the third
  // fails, and a fourth would go ahead again.
  if (action_ == Action::kNone || ++count_ != at_) return "";
  if (action_ == Action::kFail) return operation + ": " + std::strerror(ENOSPC) + " (" + kVariable + ")";
  const std::string said = "vexlor-data: killed before step " + std::to_string(count_) + ", " + operation + "\n";
  // Written straight to the descriptor, since SIGKILL leaves no chance to flush a buffered stream.
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, said.data(), said.size());
  std::raise(SIGKILL);
  return "";
}

}  // namespace vx::data_tool
