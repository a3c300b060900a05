// A text broken into lines for a window that has only so many columns: at
// the blanks between words, never inside a word. A word longer than a line
// (a long path) is broken after a "/" where it has one, else at the width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx::ui {

// At least one line (an empty text is one empty line); no line is wider
// than width, and none starts or ends with the blanks it was broken at.
std::vector<std::string> wordWrapped(std::string_view text, std::size_t width);

}  // namespace vx::ui
