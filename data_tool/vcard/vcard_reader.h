// Reads the cards of a vCard file: versions 2.1, 3.0 and 4.0, lines ending in
// CR LF or LF, folded lines (2.1 keeps the blank a fold begins with, 3.0 and
// 4.0 drop it), 2.1's QUOTED-PRINTABLE with its soft line breaks and its
// base64 data running on to a blank line, and the CHARSET of a value
// (data_tool/vcard/charsets.h; UTF-8 when none is given, and in 2.1 windows-1252
// for a value that is not UTF-8).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data_tool/vcard/vcard.h"

namespace vx::data_tool {

// Reads the cards of the file and hands each to take as soon as it is read,
// while the file has shown no problem; none is kept, so that a large file is
// read through without holding every card. Returns what keeps the file from
// being read, one a line in line order, each naming its card and line:
// "card 2 (Ann Zed), line 14: bad QUOTED-PRINTABLE sequence \"=4G\"".
//
// Refused, each a problem: a line outside BEGIN:VCARD ... END:VCARD, a card
// without its END:VCARD, a line that is not a property, a VERSION other than
// 2.1, 3.0 and 4.0 (or none), a 3.0 or 4.0 card without FN, a 2.1 card with
// neither N nor FN, bad QUOTED-PRINTABLE, a CHARSET not known, text that is
// not in its character set.
std::vector<std::string> readVcards(std::string_view text, const std::function<void(const Vcard&)>& take);

}  // namespace vx::data_tool
