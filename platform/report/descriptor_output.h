// An output that writes to an open file descriptor: a report file, or the
// device, FIFO or file a port is mapped to. Nothing waits in the kernel: the
// descriptor is opened and written without blocking, and what is slow is
// waited for in steps that Esc or a signal can end (output_wait.h).
#pragma once

#include <memory>
#include <string>

#include "platform/report/file_refusal.h"
#include "platform/report/output.h"
#include "platform/report/output_wait.h"

namespace vx::report {

class DescriptorOutput : public Output {
 public:
  // How long an open waits for a FIFO to get a reader.
  static constexpr std::chrono::seconds kReaderWait{10};

  // A report file: created, or emptied when it is a file that exists (a
  // device or FIFO is written as it is). A file the refusal names is refused
  // untouched, and so is a FIFO that gets no reader in time.
  static Status createFile(const std::string& path, const OutputWait& wait, const FileRefusal& refusal,
                           std::unique_ptr<Output>* output);
  // The device or file a port is mapped to, opened for writing without
  // emptying it (what is sent to a file is appended). A missing path under
  // /dev/ is a device that is not there; any other missing path is created.
  static Status openPortPath(const std::string& path, const std::string& label, const OutputWait& wait,
                             const FileRefusal& refusal, std::unique_ptr<Output>* output);
  // Whether openPortPath would succeed now: the path opens for writing, or
  // it is a file that can be created. The failure's text is the path and
  // why ("/dev/lp0: permission denied").
  static Status portPathReady(const std::string& path);

  // Takes the descriptor, which is non-blocking; label names it in error
  // texts ("file \"x\"").
  DescriptorOutput(int fd, std::string label, const OutputWait& wait);
  ~DescriptorOutput() override;

  Status write(std::string_view bytes) override;
  Status close() override;
  void abandon(std::string_view unwritten = {}) override;

 private:
  int fd_;
  std::string label_;
  const OutputWait& wait_;
};

}  // namespace vx::report
