/*
 * Decodes in one pass; the returned string is the error, while the decoded bytes go out through
 * the pointer.
 */
#include "data_tool/vcard/quoted_printable.h"

#include <optional>

namespace vx::data_tool {
namespace {

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

}  // namespace

std::string decodeQuotedPrintable(std::string_view encoded, std::string* bytes) {
  bytes->clear();
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '=') {
      *bytes += encoded[i];
      continue;
    }
    // Near the end substr gives fewer than three characters, so a final "=4" is reported as bad.
    // The bytes decoded before it stay in *bytes.
    const std::string_view sequence = encoded.substr(i, 3);
    std::optional<int> high = sequence.size() == 3 ? hexDigit(sequence[1]) : std::nullopt;
    std::optional<int> low = sequence.size() == 3 ? hexDigit(sequence[2]) : std::nullopt;
    if (!high || !low) return "bad QUOTED-PRINTABLE sequence \"" + std::string(sequence) + "\"";
    *bytes += static_cast<char>(*high << 4 | *low);
    i += 2;
  }
  return "";
}

}  // namespace vx::data_tool
