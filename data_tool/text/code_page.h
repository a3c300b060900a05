// Text between the files, which hold code page 437 (the screen's character
// set), and the UTF-8 of the CSV a dump writes and a load reads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::data_tool {

// The UTF-8 form of stored bytes, each shown as the screen shows it; in a
// memo, carriage returns and line feeds stay line breaks.
std::string storedToUtf8(std::string_view stored, bool memo);

// The stored form of UTF-8 text into *stored; "" when done, else what is
// wrong and where ("character 3: U+0142 has no code page 437 form"). Control
// characters are refused, and so are the glyphs stored as control bytes
// (U+2640 is 0x0C), except carriage returns and line feeds in a memo.
std::string utf8ToStored(std::string_view utf8, bool memo, std::string* stored);

// As utf8ToStored, but a character that cannot be stored (it has no code
// page 437 form, or only a control byte's) is stored as '?' and appended to
// *replaced instead of refused. Control characters are refused all the same.
std::string utf8ToStoredReplacing(std::string_view utf8, bool memo, std::string* stored,
                                  std::vector<char32_t>* replaced);

// A character as the messages show it: "\"Ł\" (U+0141)".
std::string quotedCharacter(char32_t c);

// Checks bytes taken as they are (a raw load) the way utf8ToStored checks
// text: "" when they hold no control byte, else the first one and where.
std::string checkStoredBytes(std::string_view stored, bool memo);

}  // namespace vx::data_tool
