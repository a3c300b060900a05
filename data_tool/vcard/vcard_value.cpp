/*
 * Turns raw vCard values into text and back. Splitting comes before unescaping: splitUnescaped
 * cuts the raw value at separators that are not escaped, and only then is each part unescaped,
 * since afterwards an escaped comma would look the same as a separator. textComponents does this
 * at one level, listComponents at two, ';' and then ','.
 */
#include "data_tool/vcard/vcard_value.h"

namespace vx::data_tool {
namespace {

// A value of a list keeps its line breaks: an ADR street's lines.
std::string_view trimmedBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string unescapeText(std::string_view raw) {
  if (raw.find('\\') == std::string_view::npos) return std::string(raw);
  std::string text;
  text.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    // At the end of the value next is NUL, which matches no escape, so a lone last backslash is
    // kept.
    const char next = i + 1 < raw.size() ? raw[i + 1] : '\0';
    if (raw[i] != '\\') {
      text += raw[i];
    } else if (next == 'n' || next == 'N') {
      text += '\n';
      ++i;
    } else if (next == '\\' || next == ',' || next == ';') {
      text += next;
      ++i;
    } else {
      text += '\\';
    }
  }
  return text;
}

std::string escapeText(std::string_view text) {
  std::string raw;
  raw.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF makes the break
    if (c == '\n' || c == '\r') {
      raw += "\\n";
    } else {
      if (c == '\\' || c == ',' || c == ';') raw += '\\';
      raw += c;
    }
  }
  return raw;
}

std::vector<std::string_view> splitUnescaped(std::string_view raw, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\') {
      // Steps over the escaped character, so that "a\;b;c" yields "a\;b" and "c".
      ++i;
    } else if (raw[i] == separator) {
      parts.push_back(raw.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest is a part even when empty: "a;" gives "a" and "", and an empty value gives one empty
  // part, so callers may take front().
  parts.push_back(raw.substr(start));
  return parts;
}

std::vector<std::string> textComponents(std::string_view raw) {
  std::vector<std::string> components;
  for (std::string_view part : splitUnescaped(raw, ';')) components.push_back(unescapeText(part));
  return components;
}

std::vector<std::string> listComponents(std::string_view raw, std::string_view joiner) {
  std::vector<std::string> components;
  for (std::string_view part : splitUnescaped(raw, ';')) {
    std::string joined;
    for (std::string_view value : splitUnescaped(part, ',')) {
      // Declared outside the if because text is a view into it until the value has been joined.
      std::string unescaped;
      std::string_view text = value;
      if (value.find('\\') != std::string_view::npos) text = unescaped = unescapeText(value);
      if (trimmedBlanks(text).empty()) continue;
      if (!joined.empty()) joined += joiner;
      joined += trimmedBlanks(text);
    }
    components.push_back(std::move(joined));
  }
  return components;
}

// The result is a view into text, so it lasts no longer than the caller's characters.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace vx::data_tool
