// The window a list's find across fields asks its text in: one entry, Ok and
// Cancel.
#pragma once

#include <optional>
#include <string>

namespace vx::browse {

// The text typed (as stored, without trailing blanks) into an empty entry:
// F3 is there for the text of the find before. nullopt after Esc or Cancel,
// or for a blank text.
std::optional<std::string> askFindText();

}  // namespace vx::browse
