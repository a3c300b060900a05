/*
 * Splits an unfolded line with one cursor that HeadParser moves from left to right over the name,
 * the parameters and the ':', leaving the rest as the value. Its public methods have to be called
 * in that order, since each starts where the last one stopped. A malformed head gives nullopt, not
 * a partial property. Both entry points use this parser, so they agree on where the head ends.
 */
#include "data_tool/vcard/content_line.h"

#include <cctype>

namespace vx::data_tool {
namespace {

// std::isalnum is undefined for negative values, which bytes of UTF-8 have where char is signed;
// hence the cast.
bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// RFC 6868: ^n a line break, ^' a double quote, ^^ a caret.
std::string uncaret(std::string_view value) {
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char next = i + 1 < value.size() ? value[i + 1] : '\0';
    // Other pairs, and a caret at the end, stay as written. Skipping the second character matters:
    // "^^n" gives "^n", not a caret and a line break.
    if (value[i] == '^' && (next == 'n' || next == 'N' || next == '\'' || next == '^')) {
      text += next == '\'' ? '"' : next == '^' ? '^' : '\n';
      ++i;
    } else {
      text += value[i];
    }
  }
  return text;
}

// The bare 2.1 parameters that are the value of another parameter than TYPE.
std::string bareParamName(const std::string& value) {
  // Exact comparison is enough, as param() passes the value in upper case.
  for (const char* encoding : {"QUOTED-PRINTABLE", "BASE64", "8BIT", "7BIT"}) {
    if (value == encoding) return "ENCODING";
  }
  for (const char* kind : {"INLINE", "URL", "CONTENT-ID", "CID"}) {
    if (value == kind) return "VALUE";
  }
  return "TYPE";
}

// Reads the head of a content line (name and parameters) from the start.
class HeadParser {
 public:
  HeadParser(std::string_view line, bool caretEscapes) : line_(line), caretEscapes_(caretEscapes) {}

  // The name, group dropped; "" when the line does not start with one.
  std::string name() {
    std::string name = token();
    // In "item1.TEL" the first token is the group, and the second replaces it.
    if (!name.empty() && peek() == '.') {
      ++pos_;
      name = token();
    }
    return upper(name);
  }

  // The parameters up to the ':'; nullopt when they are malformed or no ':'
  // follows them.
  std::optional<std::vector<VcardParam>> params() {
    std::vector<VcardParam> params;
    while (peek() == ';') {
      ++pos_;
      std::optional<VcardParam> param = this->param();
      if (!param) return std::nullopt;
      params.push_back(std::move(*param));
    }
    // Stray text after a closing quote ends up here too: TYPE="work"x: is refused.
    if (peek() != ':') return std::nullopt;
    ++pos_;
    return params;
  }

  std::string_view rest() const { return line_.substr(pos_); }

 private:
  // The '\0' past the end matches no delimiter, so callers need no bounds check.
  char peek() const { return pos_ < line_.size() ? line_[pos_] : '\0'; }

  std::string token() {
    const std::size_t start = pos_;
    while (pos_ < line_.size() && isNameCharacter(line_[pos_])) ++pos_;
    return std::string(line_.substr(start, pos_ - start));
  }

  std::optional<VcardParam> param() {
    const std::string name = upper(token());
    if (name.empty()) return std::nullopt;
    if (peek() != '=') return VcardParam{bareParamName(name), {name}};
    VcardParam param{name, {}};
    // Runs once for the '=' and again for each ',': TYPE=work,voice gives two values, and TYPE=
    // gives one empty value.
    do {
      ++pos_;  // the '=' or ','
      std::optional<std::string> value = this->value();
      if (!value) return std::nullopt;
      // Decoded only after the value's end is found, so a ^' cannot close a quoted value.
      param.values.push_back(caretEscapes_ ? uncaret(*value) : *value);
    } while (peek() == ',');
    return param;
  }

  std::optional<std::string> value() {
    if (peek() == '"') {
      // Between quotes ';', ':' and ',' are plain characters. Without a closing quote the whole
      // head is refused.
      const std::size_t close = line_.find('"', pos_ + 1);
      if (close == std::string_view::npos) return std::nullopt;
      std::string value(line_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close + 1;
      return value;
    }
    const std::size_t start = pos_;
    while (pos_ < line_.size() && line_[pos_] != ';' && line_[pos_] != ':' && line_[pos_] != ',' &&
           line_[pos_] != '"') {
      ++pos_;
    }
    return std::string(line_.substr(start, pos_ - start));
  }

  std::string_view line_;
  bool caretEscapes_;
  std::size_t pos_ = 0;
};

}  // namespace

std::optional<VcardProperty> parseContentLine(std::string_view line, bool caretEscapes) {
  HeadParser parser(line, caretEscapes);
  VcardProperty property;
  property.name = parser.name();
  if (property.name.empty()) return std::nullopt;
  std::optional<std::vector<VcardParam>> params = parser.params();
  if (!params) return std::nullopt;
  property.params = std::move(*params);
  property.value = parser.rest();
  return property;
}

// Carets stay undecoded here, which does not change where the parameters end.
std::optional<std::vector<VcardParam>> parseParams(std::string_view line) {
  HeadParser parser(line, false);
  if (parser.name().empty()) return std::nullopt;
  return parser.params();
}

}  // namespace vx::data_tool
