// How a form's write went: tried, with the file manager's error code (0 when
// the record was written); or refused or given up, with the user told why.
#pragma once

namespace vx::forms {

struct WriteResult {
  enum class Kind {
    kTried,
    kRefused,  // the form stays, with the focus on Cancel
    kLeave,    // the form leaves: there is nothing left to write to
    kInUse,    // another station holds a file and the user was told: the form stays as typed, for Ok again
  };
  Kind kind = Kind::kTried;
  int code = 0;

  static WriteResult tried(int code) { return {Kind::kTried, code}; }
  static WriteResult refused() { return {Kind::kRefused, 0}; }
  static WriteResult leave() { return {Kind::kLeave, 0}; }
  static WriteResult inUse() { return {Kind::kInUse, 0}; }
};

}  // namespace vx::forms
