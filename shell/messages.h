// The message window of the three global lines, and the box that reports the
// error of the last file operation.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

// The columns the message window centres each line in.
constexpr int kMessageLineWidth = 45;

// Shows MessageLine1..3 centred in the message window, waits for Ok, and
// clears the three lines.
void ShowMessage();

namespace vx::shell {

// Shows texts in the message window, each broken at word breaks into lines
// of 45 columns (a blank text is a blank line), for a text that may be
// longer than a line: the reason a print failed, a path. Up to three lines
// it is ShowMessage with its three lines; each line more makes the window a
// row taller.
void showMessageText(std::initializer_list<std::string_view> texts);

}  // namespace vx::shell

// False when the last file operation ended without error (nothing shown);
// otherwise shows "Cause: ", "File : " and "Error: " lines and returns true.
bool FileErrorDialog(std::optional<std::string_view> cause = std::nullopt);
