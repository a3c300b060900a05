// The result of an output operation: ok, or a failure with a text that names
// what failed and why, ready to be shown to the user.
#pragma once

#include <string>
#include <utility>

namespace vx::report {

class Status {
 public:
  static Status ok() { return Status(); }
  static Status failure(std::string text) { return Status(std::move(text)); }

  bool isOk() const { return !failed_; }
  const std::string& text() const { return text_; }

 private:
  Status() = default;
  explicit Status(std::string text) : failed_(true), text_(std::move(text)) {}

  bool failed_ = false;
  std::string text_;
};

}  // namespace vx::report
