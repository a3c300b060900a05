/*
 * Classifies entry pictures and converts numbers to and from text through them. pictureKind()
 * decides first and the other functions build on its answer, so an unknown picture has width 0, an
 * empty body and empty formatted text.
 */
#include "platform/ui/picture.h"

#include <charconv>

namespace vx::ui {

namespace {

// Parsing stops at the first character that is not a digit, so "2.0" gives 2; no digits, a
// negative or an overflow gives 0.
int leadingNumber(std::string_view digits) {
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end == digits.data() || value < 0) return 0;
  return value;
}

bool isPatternEnd(char c) { return c == 'p' || c == 'P'; }

}  // namespace

PictureKind pictureKind(std::string_view picture) {
  // Two characters at least let numberTakesSign() read picture[1] and patternBody() take off both
  // p's.
  if (picture.size() < 2) return PictureKind::kUnknown;
  switch (picture.front()) {
    case 's':
    case 'S':
      return PictureKind::kString;
    case 'n':
    case 'N':
      return PictureKind::kNumber;
    case 'p':
    case 'P':
      return isPatternEnd(picture.back()) ? PictureKind::kPattern : PictureKind::kUnknown;
    default:
      return PictureKind::kUnknown;
  }
}

int pictureWidth(std::string_view picture) {
  switch (pictureKind(picture)) {
    case PictureKind::kString:
    case PictureKind::kNumber:
      // Skips the sign mark too, since "-2.0" would parse as negative and give width 0.
      return leadingNumber(picture.substr(numberTakesSign(picture) ? 2 : 1));
    case PictureKind::kPattern:
      return static_cast<int>(picture.size()) - 2;
    case PictureKind::kUnknown:
      break;
  }
  return 0;
}

std::string_view patternBody(std::string_view picture) {
  if (pictureKind(picture) != PictureKind::kPattern) return {};
  return picture.substr(1, picture.size() - 2);
}

bool numberTakesSign(std::string_view picture) {
  return pictureKind(picture) == PictureKind::kNumber && picture[1] == '-';
}

std::string formatNumber(std::string_view picture, int64_t value) {
  std::string digits = std::to_string(value);
  std::size_t width = static_cast<std::size_t>(pictureWidth(picture));
  // The minus sign takes a column: "n-2.0" shows -7, but -12 becomes "**".
  if (digits.size() > width || (value < 0 && !numberTakesSign(picture))) return std::string(width, '*');
  return std::string(width - digits.size(), ' ') + digits;
}

int64_t patternValue(std::string_view picture, std::string_view text) {
  std::string_view body = patternBody(picture);
  int64_t value = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '#') continue;
    // Places past the end of the text read as blanks and count 0, so "p###p" over "12" gives 120.
    char c = i < text.size() ? text[i] : ' ';
    value = value * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
  }
  return value;
}

std::string formatPattern(std::string_view picture, int64_t value) {
  std::string out(patternBody(picture));
  if (value < 0) value = -value;
  // Runs from the right because value % 10 yields the lowest digit first; surplus high digits are
  // lost, so 123 in "p##p" gives "23".
  for (std::size_t i = out.size(); i-- > 0;) {
    if (out[i] != '#') continue;
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out;
}

}  // namespace vx::ui
