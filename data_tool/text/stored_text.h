// Text between the files, which hold UTF-8 in NFC, and the texts a load or an
// import brings: checked, normalized, and measured against a field.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vx::data_tool {

// The stored form of UTF-8 text into *stored, in NFC; "" when done, else what
// is wrong and where ("character 3: not valid UTF-8"). Control characters
// are refused (a printer obeys them), except carriage returns and line feeds
// in a memo.
std::string utf8ToStored(std::string_view utf8, bool memo, std::string* stored);

// Checks bytes taken as they are (a raw load) the way utf8ToStored checks
// text, without normalizing them: "" when they are UTF-8 without a control
// character, else the first fault and where.
std::string checkStoredBytes(std::string_view stored, bool memo);

// The text as a dump shows it: stored bytes that are not UTF-8 (written
// by hand into a file) each become U+FFFD.
std::string storedToUtf8(std::string_view stored);

// A character as the messages show it: "\"Ł\" (U+0141)".
std::string quotedCharacter(char32_t c);

}  // namespace vx::data_tool
