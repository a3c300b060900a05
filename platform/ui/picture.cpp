#include "platform/ui/picture.h"

#include <charconv>

namespace vx::ui {

namespace {

int leadingNumber(std::string_view digits) {
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end == digits.data() || value < 0) return 0;
  return value;
}

}  // namespace

int pictureWidth(std::string_view picture) {
  if (picture.size() < 2) return 0;
  switch (picture.front()) {
    case 's':
    case 'S':
    case 'n':
    case 'N':
      return leadingNumber(picture.substr(1));
    case 'p':
    case 'P':
      if (picture.back() != 'p' && picture.back() != 'P') return 0;
      return static_cast<int>(picture.size()) - 2;
    default:
      return 0;
  }
}

}  // namespace vx::ui
