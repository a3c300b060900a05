#include "data_tool/text/phone_number.h"

namespace vx::data_tool {
namespace {

constexpr std::string_view kSeparators = " -.()";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of the text; nullopt when it holds anything but digits,
// separators and a leading '+'.
std::optional<std::string> digitsOf(std::string_view text, bool* international) {
  *international = text.starts_with('+');
  if (*international) text.remove_prefix(1);
  std::string digits;
  for (char c : text) {
    if (isDigit(c)) {
      digits += c;
    } else if (kSeparators.find(c) == std::string_view::npos) {
      return std::nullopt;
    }
  }
  return digits;
}

}  // namespace

std::optional<DomesticNumber> domesticNumber(std::string_view text) {
  bool international = false;
  std::optional<std::string> digits = digitsOf(text, &international);
  if (!digits) return std::nullopt;
  if (digits->size() == 11 && digits->front() == '1') {
    digits->erase(0, 1);
  } else if (international) {
    return std::nullopt;  // +1 is the only country code of the plan
  }
  if (digits->size() != 10 || (*digits)[0] < '2' || (*digits)[3] < '2') return std::nullopt;
  return DomesticNumber{"(" + digits->substr(0, 3) + ")", digits->substr(3, 3) + "-" + digits->substr(6)};
}

}  // namespace vx::data_tool
