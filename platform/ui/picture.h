// Entry pictures: "sN" is a text of N characters; a picture that begins and
// ends with 'p' is a pattern whose characters between the two p's are stored
// (each '#' a digit, every other character fixed); "nW.D" a number of W digits
// without a sign, "n-W.D" one W columns wide that may be negative.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx::ui {

enum class PictureKind { kUnknown, kString, kPattern, kNumber };

PictureKind pictureKind(std::string_view picture);

// Columns (and stored characters) of a picture; 0 for a picture we do not know.
int pictureWidth(std::string_view picture);

// The characters a pattern stores, without its two p's ("p(###)p" -> "(###)").
std::string_view patternBody(std::string_view picture);

// Whether a number picture takes a negative value ("n-2.0").
bool numberTakesSign(std::string_view picture);

// A number through a numeric picture: right-aligned in the picture's width
// ("n2.0", 7 -> " 7"). A value the picture cannot show (too many digits, or
// negative for a picture without a sign) is never shown cut: it fills the
// width with '*' ("n2.0", 123 -> "**").
std::string formatNumber(std::string_view picture, int64_t value);

// The digits that stand at a pattern's '#' places, read as one number
// ("p###-####p" over "555-1234" -> 5551234); anything but a digit counts 0.
int64_t patternValue(std::string_view picture, std::string_view text);

// A number written into a pattern's '#' places, zero-padded on the left, the
// fixed characters between ("p###-####p", 5551234 -> "555-1234").
std::string formatPattern(std::string_view picture, int64_t value);

}  // namespace vx::ui
