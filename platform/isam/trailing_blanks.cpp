#include "platform/isam/trailing_blanks.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace vx::isam {

std::size_t withoutTrailingBlanks(std::string_view text) {
  constexpr uint64_t kBlanks = 0x2020202020202020ULL;
  const char* bytes = text.data();
  std::size_t end = text.size();
  const auto other = [&](std::size_t at) {  // the bytes of the word at `at` that are not blanks
    uint64_t word;
    std::memcpy(&word, bytes + at, sizeof word);
    return word ^ kBlanks;
  };
  while (end >= 32 && (other(end - 32) | other(end - 24) | other(end - 16) | other(end - 8)) == 0) end -= 32;
  while (end >= 8) {
    const uint64_t rest = other(end - 8);
    if (rest == 0) {
      end -= 8;
      continue;
    }
    if constexpr (std::endian::native == std::endian::little) {
      return end - static_cast<std::size_t>(std::countl_zero(rest) / 8);  // its last byte is the highest
    }
    break;
  }
  while (end > 0 && bytes[end - 1] == ' ') --end;
  return end;
}

}  // namespace vx::isam
