/*
 * Builds a code point from bytes over successive calls: the lead byte gives its low bits, the
 * least value its length may hold and the count of continuation bytes, each of which shifts in six
 * more bits.
 */
#include "platform/screen/utf8_reader.h"

namespace vx::screen {

Utf8Reader::Result Utf8Reader::feed(uint8_t byte) {
  if (remaining_ > 0) {
    if ((byte & 0xC0) != 0x80) {
      remaining_ = 0;
      return {kInvalidRetry, 0};
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    if (--remaining_ > 0) return {kPending, 0};
    bool surrogate = codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF;
    // 0xC0 0x80 decodes to 0, below the minimum of 0x80, and is refused.
    if (codePoint_ < minimum_ || codePoint_ > 0x10FFFF || surrogate) return {kInvalid, 0};
    return {kDone, codePoint_};
  }
  if (byte < 0x80) return {kDone, byte};
  if ((byte & 0xE0) == 0xC0) {
    codePoint_ = byte & 0x1F;
    minimum_ = 0x80;
    remaining_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    codePoint_ = byte & 0x0F;
    minimum_ = 0x800;
    remaining_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    codePoint_ = byte & 0x07;
    minimum_ = 0x10000;
    remaining_ = 3;
  } else {
    return {kInvalid, 0};
  }
  return {kPending, 0};
}

}  // namespace vx::screen
