/*
 * Computes a CRC-32C over a byte range, using the processor's own instruction where it is present
 * and a 256-entry table otherwise; both paths work on the same inverted running value and so give
 * the same result.
 */
#include "platform/isam/crc32c.h"

#include <array>
#include <cstring>

namespace vx::isam {
namespace {

constexpr uint32_t kPolynomial = 0x82F63B78u;

constexpr std::array<uint32_t, 256> makeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Each round consumes one low bit: entry 128 is shifted down to 1 in seven rounds, and the
    // eighth turns it into kPolynomial itself.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ kPolynomial : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr auto kTable = makeTable();

uint32_t softwareCrc(const unsigned char* p, size_t n, uint32_t crc) {
  for (size_t i = 0; i < n; ++i) crc = kTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return crc;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t hardwareCrc(const unsigned char* p, size_t n,
                                                         uint32_t crc) {
  uint64_t c = crc;
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    c = __builtin_ia32_crc32di(c, word);
    p += 8;
    n -= 8;
  }
  uint32_t c32 = static_cast<uint32_t>(c);
  while (n > 0) {
    c32 = __builtin_ia32_crc32qi(c32, *p++);
    --n;
  }
  return c32;
}

bool hasHardwareCrc() {
  static const bool has = __builtin_cpu_supports("sse4.2");
  return has;
}
#endif

}  // namespace

// Inverting on entry undoes the inversion of an earlier result, so passing one call's result as
// the seed of the next gives the checksum of both ranges joined.
uint32_t crc32c(const void* data, size_t n, uint32_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint32_t crc = ~seed;
#if defined(__x86_64__)
  if (hasHardwareCrc()) return ~hardwareCrc(p, n, crc);
#endif
  return ~softwareCrc(p, n, crc);
}

}  // namespace vx::isam
