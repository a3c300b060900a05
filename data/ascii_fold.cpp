#include "data/ascii_fold.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vx::data {
namespace {

// Sixteen bytes, as the machine's vector registers take them.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using Signed16 = int8_t __attribute__((vector_size(16)));

Bytes16 load16(const char* at) {
  Bytes16 bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  return bytes;
}

// Moved by 128 - 'a', the small letters are the only bytes below -128 + 26
// as signed bytes; a byte with the high bit set never is.
Bytes16 foldLetters16(Bytes16 bytes) {
  const auto moved = reinterpret_cast<Signed16>(bytes + static_cast<uint8_t>(128 - 'a'));
  const auto small = reinterpret_cast<Bytes16>(moved < static_cast<int8_t>(-128 + 26));
  return bytes ^ (small & static_cast<uint8_t>(0x20));
}

// One bit for each byte of a comparison that holds (0xff), lowest first.
unsigned bitsOf(Bytes16 matches) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(matches)));
#else
  unsigned bits = 0;
  for (int b = 0; b < 16; ++b) bits |= unsigned(matches[b] & 1) << b;
  return bits;
#endif
}

char foldByte(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// The byte of the folded text and its small letter (the same byte when it is no letter).
struct EitherCase {
  uint8_t upper, lower;
  explicit EitherCase(char folded)
      : upper(static_cast<uint8_t>(folded)),
        lower(static_cast<uint8_t>(folded >= 'A' && folded <= 'Z' ? folded + ('a' - 'A') : folded)) {}
  Bytes16 in(Bytes16 bytes) const {
    return reinterpret_cast<Bytes16>(bytes == upper) | reinterpret_cast<Bytes16>(bytes == lower);
  }
};

}  // namespace

size_t foldAsciiLetters(std::string& text) {
  const size_t high = highBitBytes(text);
  char* bytes = text.data();
  size_t i = 0;
  for (; i + 16 <= text.size(); i += 16) {
    const Bytes16 folded = foldLetters16(load16(bytes + i));
    std::memcpy(bytes + i, &folded, sizeof folded);
  }
  for (; i < text.size(); ++i) bytes[i] = foldByte(bytes[i]);
  return high;
}

size_t highBitBytes(std::string_view text) {
  // Each lane counts at most one byte in sixteen: 255 chunks before it could overflow.
  size_t high = 0;
  size_t i = 0;
  while (i + 16 <= text.size()) {
    Bytes16 lanes = {};
    for (int chunks = 0; chunks < 255 && i + 16 <= text.size(); ++chunks, i += 16) {
      lanes += load16(text.data() + i) >> 7;
    }
    uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    for (const uint64_t half : halves) {
      // Eight counts of at most 255: added pairwise into four of at most 510, then summed.
      const uint64_t pairs = (half & 0x00ff00ff00ff00ffULL) + ((half >> 8) & 0x00ff00ff00ff00ffULL);
      high += static_cast<size_t>((pairs * 0x0001000100010001ULL) >> 48);
    }
  }
  if (i + 8 <= text.size()) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    high += static_cast<size_t>((((word >> 7) & 0x0101010101010101ULL) * 0x0101010101010101ULL) >> 56);
    i += 8;
  }
  for (; i < text.size(); ++i) high += static_cast<unsigned char>(text[i]) >> 7;
  return high;
}

// Sixteen places at a time are tried for the first and the last byte of the
// folded text; the last sixteen places overlap those tried before when their
// count is not a multiple of sixteen.
bool containsFolding(std::string_view text, std::string_view folded) {
  const size_t n = folded.size();
  if (text.size() < n) return false;
  const size_t places = text.size() - n + 1;
  const auto at = [&](size_t from) {
    for (size_t k = 1; k < n; ++k) {
      if (foldByte(text[from + k]) != folded[k]) return false;
    }
    return true;
  };
  if (places < 16) {
    for (size_t i = 0; i < places; ++i) {
      if (foldByte(text[i]) == folded[0] && at(i)) return true;
    }
    return false;
  }
  const EitherCase first(folded[0]), last(folded[n - 1]);
  const auto tried = [&](size_t i) {
    for (unsigned bits = bitsOf(first.in(load16(text.data() + i)) & last.in(load16(text.data() + i + n - 1)));
         bits != 0; bits &= bits - 1) {
      if (at(i + static_cast<size_t>(__builtin_ctz(bits)))) return true;
    }
    return false;
  };
  size_t i = 0;
  for (; i + 16 <= places; i += 16) {
    if (tried(i)) return true;
  }
  return i < places && tried(places - 16);
}

}  // namespace vx::data
