// Case-insensitive search of ASCII text at the speed of a plain scan: the
// ASCII letters are folded to upper case on the way, sixteen bytes at a
// time; bytes with the high bit set (UTF-8 outside ASCII, or the lengths and
// numbers of a stored record) are left as they are and counted, so that a
// caller knows when the text was not all ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx::data {

// Upper case in place for the ASCII letters; returns the bytes with the high
// bit set, which stay as they are.
size_t foldAsciiLetters(std::string& text);

// The bytes with the high bit set.
size_t highBitBytes(std::string_view text);

// Whether `folded` (not empty, its ASCII letters in upper case) is in the
// text, the text's ASCII letters folded; no copy is made.
bool containsFolding(std::string_view text, std::string_view folded);

}  // namespace vx::data
