// CRC-32C (Castagnoli), hardware-accelerated where the CPU offers it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vx::isam {

uint32_t crc32c(const void* data, size_t n, uint32_t seed = 0);

}  // namespace vx::isam
