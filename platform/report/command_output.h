// An output that is a command's standard input: "|command" of a port, run by
// /bin/sh -c. The command's standard output is discarded (it would land on
// the program's full screen); what it says on standard error is kept for the
// error text when it fails.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/report/descriptor_output.h"

namespace vx::report {

class CommandOutput : public Output {
 public:
  static Status start(const std::string& command, const std::string& label, std::unique_ptr<Output>* output);

  CommandOutput(pid_t pid, int input, std::FILE* errors, std::string label);
  ~CommandOutput() override;

  // A command that ends before reading everything makes the write fail
  // instead of killing the program with SIGPIPE.
  Status write(std::string_view bytes) override;
  // Ends the command's input and waits for it: a failure or an exit status
  // other than 0 is an error.
  Status close() override;

 private:
  Status waitForCommand();
  std::string firstErrorLine();

  pid_t pid_;
  DescriptorOutput input_;
  std::FILE* errors_;
  std::string label_;
};

}  // namespace vx::report
