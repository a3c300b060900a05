// The message window of the three global lines, and the box that reports the
// error of the last file operation.
#pragma once

#include <optional>
#include <string_view>

// The columns the message window centres each line in.
constexpr int kMessageLineWidth = 45;

// Shows MessageLine1..3 centred in the message window, waits for Ok, and
// clears the three lines.
void ShowMessage();

// False when the last file operation ended without error (nothing shown);
// otherwise shows "Cause: ", "File : " and "Error: " lines and returns true.
bool FileErrorDialog(std::optional<std::string_view> cause = std::nullopt);
