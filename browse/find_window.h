// The window a list's find across fields asks its text in: one entry, Ok and
// Cancel.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::browse {

// The text typed (as stored, without trailing blanks), starting from the
// text of the find before; nullopt after Esc or Cancel, or for a blank text.
std::optional<std::string> askFindText(std::string_view previous);

}  // namespace vx::browse
