// Entry pictures: "sN" is a text of N characters; a picture that begins and
// ends with 'p' is a pattern whose characters between the two p's are stored
// (each '#' a digit, every other character fixed); "nW.D" a number W wide.
#pragma once

#include <string_view>

namespace vx::ui {

// Columns (and stored characters) of a picture; 0 for a picture we do not know.
int pictureWidth(std::string_view picture);

}  // namespace vx::ui
