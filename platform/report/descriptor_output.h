// An output that writes to an open file descriptor: a report file, or the
// device or file a port is mapped to.
#pragma once

#include <memory>
#include <string>

#include "platform/report/output.h"

namespace vx::report {

class DescriptorOutput : public Output {
 public:
  // A report file: created, or emptied when it exists.
  static Status createFile(const std::string& path, std::unique_ptr<Output>* output);
  // The device or file a port is mapped to, opened for writing without
  // emptying it (what is sent to a file is appended). A missing path under
  // /dev/ is a device that is not there; any other missing path is created.
  // The open never waits for a device (a serial line without carrier, a
  // FIFO without reader).
  static Status openPortPath(const std::string& path, const std::string& label,
                             std::unique_ptr<Output>* output);
  // Whether openPortPath would succeed now: the path opens for writing, or
  // it is a file that can be created.
  static bool portPathReady(const std::string& path);

  // Takes the descriptor; label names it in error texts ("file \"x\"").
  DescriptorOutput(int fd, std::string label);
  ~DescriptorOutput() override;

  Status write(std::string_view bytes) override;
  Status close() override;

 private:
  int fd_;
  std::string label_;
};

}  // namespace vx::report
