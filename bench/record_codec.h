// A BUSINESS record as the key-value peers store it, one value per record:
// the number (4 bytes, least significant first), each text field as a length
// byte and its bytes, then the memo to the end of the value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bench/workload.h"

namespace vx::bench {

// A stored value's fields, pointing into it.
struct StoredRecord {
  int32_t number;
  std::array<std::string_view, 9> text;  // in the order of BenchRecord's text fields
  std::string_view notes;

  std::string_view firstName() const { return text[0]; }
  std::string_view lastName() const { return text[1]; }
  std::string_view company() const { return text[2]; }
};

std::string encodeRecord(const BenchRecord& record);
StoredRecord viewRecord(std::string_view value);
BenchRecord decodeRecord(std::string_view value);
int32_t recordNumber(std::string_view value);
// Where the memo starts: a read with the memo off copies the bytes before it.
std::size_t memoOffset(std::string_view value);

}  // namespace vx::bench
