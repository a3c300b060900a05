// An output that is a command's standard input: "|command" of a port, run by
// /bin/sh -c in a process group of its own. The command's standard output is
// discarded (it would land on the program's full screen); what it says on
// standard error is kept for the error text when it fails.
//
// No command can hold the program: its input is written without blocking
// (output_wait.h), and one that has not ended when the run ends is ended,
// SIGTERM first and SIGKILL a second later, with every process it started.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/report/descriptor_output.h"

namespace vx::report {

class CommandOutput : public Output {
 public:
  // How long close() waits for the command to end once its input is closed.
  static constexpr std::chrono::seconds kEndWait{10};
  // How long an ended command gets between SIGTERM and SIGKILL.
  static constexpr std::chrono::seconds kTermWait{1};

  static Status start(const std::string& command, const std::string& label, const OutputWait& wait,
                      std::unique_ptr<Output>* output);

  CommandOutput(pid_t pid, int input, std::FILE* errors, std::string label, const OutputWait& wait);
  ~CommandOutput() override;

  // A command that ends before reading everything makes the write fail
  // instead of killing the program with SIGPIPE.
  Status write(std::string_view bytes) override;
  // Ends the command's input and waits for it, at most kEndWait: an exit
  // status other than 0 or a signal is an error, with the first line the
  // command wrote on standard error.
  Status close() override;
  // Ends the command's input and the command.
  void abandon(std::string_view unwritten = {}) override;

 private:
  // Waits until the command has ended, the wait is stopped or the time is
  // up; true when it ended (its status in *status).
  bool awaitEnd(std::chrono::steady_clock::duration bound, bool stoppable, int* status);
  // SIGTERM, then SIGKILL, to the command's process group; reaps it.
  void end();
  Status outcome(int status);
  std::string firstErrorLine();

  pid_t pid_;
  DescriptorOutput input_;
  std::FILE* errors_;
  std::string label_;
  const OutputWait& wait_;
};

}  // namespace vx::report
