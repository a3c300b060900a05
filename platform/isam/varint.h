// Unsigned integers in 7-bit groups, least significant first, the high bit of
// a byte set when another follows; signed ones zigzagged so that small
// negative values stay short (docs/file-formats.md, data format 4).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx::isam {

inline constexpr size_t kMaxVarintBytes = 5;

constexpr size_t varintLength(uint32_t value) {
  size_t n = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++n;
  }
  return n;
}

inline void appendVarint(uint32_t value, std::string* out) {
  while (value >= 0x80) {
    out->push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out->push_back(static_cast<char>(value));
}

// Reads a varint at *pos and moves past it; false when the bytes end first or
// the value does not fit 32 bits.
inline bool readVarint(std::string_view in, size_t* pos, uint32_t* value) {
  uint64_t result = 0;
  for (size_t i = 0; i < kMaxVarintBytes && *pos < in.size(); ++i) {
    const auto byte = static_cast<uint8_t>(in[(*pos)++]);
    result |= static_cast<uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      if (result > UINT32_MAX) return false;
      *value = static_cast<uint32_t>(result);
      return true;
    }
  }
  return false;
}

constexpr uint32_t zigzag(int32_t value) {
  return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
}

constexpr int32_t unzigzag(uint32_t value) {
  return static_cast<int32_t>((value >> 1) ^ (0u - (value & 1)));
}

}  // namespace vx::isam
