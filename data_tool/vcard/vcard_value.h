// The text of vCard values: escapes, and the components and lists of
// structured values such as N and ADR.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::data_tool {

// "\n" and "\N" are a line break; "\\", "\," and "\;" the character itself.
// A backslash before anything else is kept as written: 2.1 knows no escape
// but "\;", and its other backslashes are meant literally.
std::string unescapeText(std::string_view raw);

// Escapes a backslash, comma, semicolon and line break (LF, CR LF or CR).
std::string escapeText(std::string_view text);

// The parts of a value between the separators that are not escaped, each
// still escaped.
std::vector<std::string_view> splitUnescaped(std::string_view raw, char separator);

// The components of a structured value (split at ';'), each unescaped; a
// comma in them is text (ORG, and our own X-VEXLOR-SERVICE).
std::vector<std::string> textComponents(std::string_view raw);

// The components of a structured value whose components are lists (N, ADR):
// each component's values, split at ',', unescaped, trimmed of blanks and
// joined by joiner (the empty ones left out).
std::vector<std::string> listComponents(std::string_view raw, std::string_view joiner);

// Blanks, tabs and line breaks trimmed from both ends.
std::string_view trimmed(std::string_view text);

}  // namespace vx::data_tool
