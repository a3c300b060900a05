// The QUOTED-PRINTABLE encoding of vCard 2.1 values (RFC 2045, 6.7).
#pragma once

#include <string>
#include <string_view>

namespace vx::data_tool {

// The bytes of an encoded value into *bytes; "" when done, else the first bad
// sequence ("bad QUOTED-PRINTABLE sequence \"=4G\""). The reader of the card
// has already joined the lines at soft line breaks, so every '=' begins a
// byte written as two hex digits (of either letter case).
std::string decodeQuotedPrintable(std::string_view encoded, std::string* bytes);

}  // namespace vx::data_tool
