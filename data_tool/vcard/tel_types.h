// The phone types of PHONES and the TYPE values of a vCard TEL.
//
//   phone type   TYPE written     TYPE read (the first that applies)
//   FAX          fax              fax
//   Cellular     cell             cell or mobile
//   Home         home,voice       home
//   Work         work,voice       work
//   Other        voice            anything else, or no TYPE (voice, pager, ...)
//
// A type other than the five (which an earlier version's load could store) is written as
// voice, and so comes back as Other.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::data_tool {

// The TYPE value of a TEL for a stored phone type (in any letter case).
std::string_view telTypeOf(std::string_view phoneType);

// The phone type for the TYPE values of a TEL (in lower case).
std::string_view phoneTypeOf(const std::vector<std::string>& telTypes);

}  // namespace vx::data_tool
