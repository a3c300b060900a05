// What a record's data slot says of its memo: the text's length (0: none),
// the checksum its chunk must hold and where that chunk is in the memo store,
// so that a chunk lost, zeroed or taken by another record is told apart from
// an empty memo.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/isam/key_codec.h"

namespace vx::isam {

struct MemoRef {
  uint16_t length = 0;
  uint32_t checksum = 0;
  uint32_t block = 0;  // 0 (the header block): no chunk
  uint8_t unit = 0;
  bool empty() const { return length == 0; }
  friend bool operator==(const MemoRef&, const MemoRef&) = default;
};

// A reference in a data slot: length (2), checksum (4), block (4), unit (1).
constexpr size_t kMemoRefBytes = 11;

inline void encodeMemoRef(const MemoRef& ref, uint8_t* out) {
  storeLe16(out, ref.length);
  storeLe32(out + 2, ref.checksum);
  storeLe32(out + 6, ref.block);
  out[10] = ref.unit;
}

inline MemoRef decodeMemoRef(const uint8_t* in) {
  return {loadLe16(in), loadLe32(in + 2), loadLe32(in + 6), in[10]};
}

}  // namespace vx::isam
