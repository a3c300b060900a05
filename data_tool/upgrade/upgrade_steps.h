// The operations of an upgrade, counted, so that a test can stop it before
// any one of them as a kill would, or make one fail as a full disk would:
// VEXLOR_UPGRADE_TEST_STEP=kill:N raises SIGKILL just before the Nth
// operation, fail:N makes the Nth fail with "No space left on device".
// Without the variable every operation simply runs.
#pragma once

#include <string>

namespace vx::data_tool {

class UpgradeSteps {
 public:
  static constexpr char kVariable[] = "VEXLOR_UPGRADE_TEST_STEP";

  UpgradeSteps();  // reads the variable

  // Runs act() (returning "" or what failed) as the next operation, which
  // operation names for the messages.
  template <typename Act>
  std::string run(const std::string& operation, Act&& act) {
    std::string problem = before(operation);
    return problem.empty() ? act() : problem;
  }

  // Counts an operation: "" when it may go ahead, else its failure.
  std::string before(const std::string& operation);

 private:
  enum class Action { kNone, kKill, kFail };
  Action action_ = Action::kNone;
  long at_ = 0;
  long count_ = 0;
};

}  // namespace vx::data_tool
