// The three-line messages of the record forms.
#pragma once

#include <string>
#include <string_view>

namespace vx::forms {

// Puts the lines into MessageLine1..3 (a line not given stays blank) and shows them.
void showLines(std::string_view line1, std::string_view line2 = "", std::string_view line3 = "");

// The last file operation's error as prefix, code, separator and text:
// errorLine("Error: ", " ") gives "Error: 90 I/O Error". A code given names
// that error instead (one kept across a rollback).
std::string errorLine(std::string_view prefix, std::string_view separator);
std::string errorLine(std::string_view prefix, std::string_view separator, int code);

// The three lines for a file that another station holds locked.
void showLockedLines();

}  // namespace vx::forms
