/*
 * Reads phone numbers as people write them, in two independent steps: splitExtension parts a
 * number from its extension, and domesticNumber puts a ten-digit number into its stored form.
 * domesticNumber refuses letters and semicolons, so a text with an extension has to be split
 * before it can be recognised. Neither reports an error: the one returns nullopt, the other the
 * trimmed text with an empty extension.
 */
#include "data_tool/text/phone_number.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace vx::data_tool {
namespace {

constexpr std::string_view kSeparators = " -.()";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of the text; nullopt when it holds anything but digits,
// separators and a leading '+'.
std::optional<std::string> digitsOf(std::string_view text, bool* international) {
  *international = text.starts_with('+');
  // Only a plus in first place is taken off; a later one, or one after a blank, makes the text no
  // number.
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
  // "+1 614 555 0100" gives 16145550100, and dropping the 1 leaves 6145550100, stored as "(614)"
  // and "555-0100".
  if (digits->size() == 11 && digits->front() == '1') {
    digits->erase(0, 1);
  } else if (international) {
    return std::nullopt;  // +1 is the only country code of the plan
  }
  // The length is tested first, so the two index reads stay within the string.
  if (digits->size() != 10 || (*digits)[0] < '2' || (*digits)[3] < '2') return std::nullopt;
  return DomesticNumber{"(" + digits->substr(0, 3) + ")", digits->substr(3, 3) + "-" + digits->substr(6)};
}

namespace {

std::string_view trimmedBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The digits of an extension written at the end of the text, and where its
// mark begins; nullopt when it ends in none.
std::optional<std::pair<std::size_t, std::string>> writtenExtension(std::string_view text) {
  // Works backwards from the end: in "555-0100 ext. 12" it passes the digits 12, the blank and the
  // dot, then finds "ext" and returns where that word starts.
  std::size_t digits = text.size();
  while (digits > 0 && isDigit(text[digits - 1])) --digits;
  // Without digits at the end there is no extension, whatever word stands there.
  if (digits == text.size()) return std::nullopt;
  std::size_t mark = digits;
  while (mark > 0 && text[mark - 1] == ' ') --mark;
  if (mark > 0 && text[mark - 1] == '.') --mark;
  for (std::string_view word : {"extension", "ext", "x"}) {
    if (mark < word.size()) continue;
    const std::size_t start = mark - word.size();
    bool same = true;
    for (std::size_t i = 0; i < word.size(); ++i) same = same && lower(text[start + i]) == word[i];
    // A mark after the number, not a letter of a word before it.
    if (same && (start == 0 || !std::isalpha(static_cast<unsigned char>(text[start - 1])))) {
      // The start is that of the mark, so the caller can cut the number off before it. "fax 12"
      // does not get here, because its x follows a letter.
      return std::pair{start, std::string(text.substr(digits))};
    }
  }
  return std::nullopt;
}

}  // namespace

NumberAndExtension splitExtension(std::string_view written) {
  written = trimmedBlanks(written);
  const std::size_t parameters = written.find(';');
  // Once there is a semicolon, only the parameters are searched; an "x12" before it stays in the
  // number.
  if (parameters != std::string_view::npos) {
    NumberAndExtension split{std::string(trimmedBlanks(written.substr(0, parameters))), ""};
    std::string_view rest = written.substr(parameters + 1);
    while (!rest.empty()) {
      // The last parameter has no semicolon after it, so npos is brought down to the length of the
      // rest.
      const std::size_t end = std::min(rest.find(';'), rest.size());
      std::string_view parameter = trimmedBlanks(rest.substr(0, end));
      if (parameter.size() > 4 && lower(parameter[0]) == 'e' && lower(parameter[1]) == 'x' &&
          lower(parameter[2]) == 't' && parameter[3] == '=' && allDigits(parameter.substr(4))) {
        // A later valid ext= replaces an earlier one, while one that is empty or not all digits is
        // passed over.
        split.extension = std::string(parameter.substr(4));
      }
      rest = end < rest.size() ? rest.substr(end + 1) : std::string_view();
    }
    return split;
  }
  if (std::optional<std::pair<std::size_t, std::string>> extension = writtenExtension(written)) {
    std::string_view number = trimmedBlanks(written.substr(0, extension->first));
    // "x12" alone has no number before the mark, so it is returned whole as the number.
    if (!number.empty()) return {std::string(number), extension->second};
  }
  return {std::string(written), ""};
}

}  // namespace vx::data_tool
