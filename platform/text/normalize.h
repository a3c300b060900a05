// Normalization: stored text is NFC, so a letter typed or pasted composed and
// the same letter imported decomposed are the same bytes.
#pragma once

#include <string>
#include <string_view>

namespace vx::text {

// The NFC form of UTF-8 text; malformed sequences become U+FFFD.
std::string nfc(std::string_view text);
bool isNfc(std::string_view text);

}  // namespace vx::text
