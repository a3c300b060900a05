// The three-line messages of the record forms.
#pragma once

#include <string>
#include <string_view>

namespace forms {

// Puts the lines into MessageLine1..3 (a line not given stays blank) and shows them.
void showLines(std::string_view line1, std::string_view line2 = "", std::string_view line3 = "");

// The last file operation's error as prefix, code, separator and text:
// errorLine("Error: ", " ") gives "Error: 90 I/O Error".
std::string errorLine(std::string_view prefix, std::string_view separator);

}  // namespace forms
