// Where a text padded with blanks ends. Fields and memos are padded to their
// full width, often many times their text, so the blanks are skipped a word
// at a time rather than a byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace vx::isam {

// The length of the text without the blanks (' ') at its end.
std::size_t withoutTrailingBlanks(std::string_view text);

}  // namespace vx::isam
