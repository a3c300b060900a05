// Letter case by Unicode's simple (one to one) mappings: a mapping that
// would change a text's length, ß to SS, is never applied, so a field keeps
// its columns.
#pragma once

#include <string>
#include <string_view>

namespace vx::text {

char32_t upperSimple(char32_t codePoint);
// Title case differs from upper case for the digraphs: ǆ gives ǅ, not Ǆ.
char32_t titleSimple(char32_t codePoint);

// Every letter in upper case.
std::string upperText(std::string_view text);

// The capitalize attribute of an entry: a letter typed at the start of the
// field or after a blank takes its title case; any other letter stays as it
// was typed (a capital there was typed with Shift held).
char32_t capitalizeTyped(char32_t typed, bool atWordStart);
std::string capitalizeText(std::string_view text, bool startsAtWordStart = true);

}  // namespace vx::text
