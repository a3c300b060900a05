// An incremental UTF-8 reader: bytes in one at a time, code points out.
#pragma once

#include <cstdint>

namespace vx::screen {

class Utf8Reader {
 public:
  enum State {
    kPending,       // more bytes needed
    kDone,          // codePoint is complete
    kInvalid,       // the byte was not valid here and is dropped
    kInvalidRetry,  // the pending sequence broke off; feed this byte again
  };
  struct Result {
    State state = kPending;
    char32_t codePoint = 0;
  };

  Result feed(uint8_t byte);
  bool pending() const { return remaining_ > 0; }
  void reset() { remaining_ = 0; }

 private:
  char32_t codePoint_ = 0;
  char32_t minimum_ = 0;  // below it the sequence was overlong
  int remaining_ = 0;
};

}  // namespace vx::screen
