// The character sets a vCard may declare for its text (2.1's CHARSET
// parameter), read into UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::data_tool {

enum class Charset { kUtf8, kUsAscii, kIso8859_1, kWindows1252 };

// By its name in any letter case ("UTF-8", "us-ascii", "ISO-8859-1",
// "windows-1252" and their usual aliases); nullopt for any other.
std::optional<Charset> findCharset(std::string_view name);

// The names findCharset knows, for a message.
std::string_view knownCharsets();

// The text of bytes in the character set, as UTF-8 into *utf8; "" when done,
// else what is wrong ("byte 0xE9 is not US-ASCII").
std::string decodeCharset(std::string_view bytes, Charset charset, std::string* utf8);

}  // namespace vx::data_tool
