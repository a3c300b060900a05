// Keys of the key-value peers, laid out as our key entries are so that byte
// order is our key order: text folded to upper case and padded with blanks to
// the width of its BUSINESS field, numbers big-endian with the sign bit
// flipped, and the name and company entries ending in the record position
// (which makes them unique and orders equal names by position).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx::bench {

std::string positionKey(int32_t position);
int32_t positionOf(std::string_view positionKey);
std::string numberKey(int32_t number);
// What a name entry starts with: the place to start a page at.
std::string nameValue(std::string_view lastName, std::string_view firstName);
std::string nameEntry(std::string_view lastName, std::string_view firstName, int32_t position);
std::string companyEntry(std::string_view company, int32_t position);
// The position at the end of a name or company entry.
int32_t entryPosition(std::string_view entry);

}  // namespace vx::bench
