// A result that is either ok or carries one of the file manager's error codes
// with an optional detail for diagnostics.
#pragma once

#include <string>
#include <utility>

namespace vx::isam {

class Status {
 public:
  Status() = default;
  explicit Status(int code, std::string detail = {}) : code_(code), detail_(std::move(detail)) {}

  static Status ok() { return Status(); }
  bool isOk() const { return code_ == 0; }
  int code() const { return code_; }
  const std::string& detail() const { return detail_; }

 private:
  int code_ = 0;
  std::string detail_;
};

}  // namespace vx::isam
