// The result of an output operation: ok, or a failure with a text that names
// what failed and why, ready to be shown to the user. Two failures are of a
// kind of their own: a stop the user asked for (Esc while an output waited;
// nothing to tell), and a refusal (the output is there but must not or cannot
// take a report: a data file, a FIFO nobody reads), which no fallback to
// another output may hide.
#pragma once

#include <string>
#include <utility>

namespace vx::report {

class Status {
 public:
  static Status ok() { return Status(Kind::kOk, {}); }
  static Status failure(std::string text) { return Status(Kind::kFailure, std::move(text)); }
  static Status stopped() { return Status(Kind::kStopped, "stopped"); }
  static Status refused(std::string text) { return Status(Kind::kRefused, std::move(text)); }

  bool isOk() const { return kind_ == Kind::kOk; }
  bool isStopped() const { return kind_ == Kind::kStopped; }
  bool isRefused() const { return kind_ == Kind::kRefused; }
  const std::string& text() const { return text_; }

 private:
  enum class Kind { kOk, kFailure, kStopped, kRefused };
  Status(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
};

}  // namespace vx::report
