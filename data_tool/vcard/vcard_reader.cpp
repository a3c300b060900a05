#include "data_tool/vcard/vcard_reader.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "data_tool/vcard/charsets.h"
#include "data_tool/vcard/content_line.h"
#include "data_tool/vcard/quoted_printable.h"
#include "data_tool/vcard/vcard_value.h"

namespace vx::data_tool {
namespace {

struct Line {
  int number;  // from 1
  std::string_view text;
};

struct LineProblem {
  int line;
  std::string what;
};

// The lines of a card between its BEGIN:VCARD and its END:VCARD, and the
// problems of its pairing.
struct CardLines {
  int number;
  int beginLine;
  std::vector<Line> lines;
  std::vector<LineProblem> problems;
};

// A problem and the line it is on, for the problems of the file in line order.
struct FileProblem {
  int line;
  std::string text;
};

bool equalNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The line is this one, in any letter case, blanks after it ignored.
bool isLine(std::string_view line, std::string_view wanted) {
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  return equalNoCase(line, wanted);
}

std::vector<Line> splitLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<Line> lines;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back({++number, line});
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

// ---- the cards of a file --------------------------------------------------------

// The cards between their BEGIN and END lines, the lines outside them named
// as problems. A card cut short by the end of the file or by another
// BEGIN:VCARD is kept, with its problem.
class CardSplitter {
 public:
  void feed(const Line& line) {
    if (!open_) {
      outside(line);
    } else if (isLine(line.text, "BEGIN:VCARD")) {
      cards_.back().problems.push_back({line.number, "BEGIN:VCARD inside this card, whose END:VCARD is missing"});
      begin(line);
    } else if (isLine(line.text, "END:VCARD")) {
      open_ = false;
    } else {
      cards_.back().lines.push_back(line);
    }
  }

  void end() {
    if (open_) cards_.back().problems.push_back({cards_.back().beginLine, "no END:VCARD for this BEGIN:VCARD"});
    open_ = false;
  }

  const std::vector<CardLines>& cards() const { return cards_; }
  const std::vector<FileProblem>& outsideProblems() const { return outside_; }

 private:
  void begin(const Line& line) {
    cards_.push_back({static_cast<int>(cards_.size()) + 1, line.number, {}, {}});
    open_ = true;
  }

  void outside(const Line& line) {
    if (isLine(line.text, "BEGIN:VCARD")) {
      begin(line);
      return;
    }
    if (line.text.find_first_not_of(" \t") == std::string_view::npos) return;
    const std::string where = cards_.empty() ? "before the first card" : "after card " + std::to_string(cards_.size());
    const std::string what = isLine(line.text, "END:VCARD") ? "END:VCARD without a BEGIN:VCARD before it"
                                                            : "outside a card (BEGIN:VCARD ... END:VCARD)";
    outside_.push_back({line.number, where + ", line " + std::to_string(line.number) + ": " + what});
  }

  std::vector<CardLines> cards_;
  bool open_ = false;
  std::vector<FileProblem> outside_;
};

// ---- the properties of a card ---------------------------------------------------

enum class Encoding { kNone, kQuotedPrintable, kBase64, kUnknown };

Encoding encodingOf(const std::vector<std::string>& values) {
  if (values.empty()) return Encoding::kNone;
  const std::string& value = values.front();
  if (equalNoCase(value, "QUOTED-PRINTABLE")) return Encoding::kQuotedPrintable;
  if (equalNoCase(value, "BASE64") || equalNoCase(value, "B")) return Encoding::kBase64;
  if (equalNoCase(value, "8BIT") || equalNoCase(value, "7BIT")) return Encoding::kNone;
  return Encoding::kUnknown;
}

// Joins the lines of a card into content lines: at folds, at the soft line
// breaks of QUOTED-PRINTABLE, and (2.1) over base64 data.
class Unfolder {
 public:
  explicit Unfolder(bool version21) : version21_(version21) {}

  void feed(const Line& line) {
    if (!lines_.empty() && continues(line)) return;
    encoding_.reset();
    if (line.text.empty()) {
      encoding_ = Encoding::kNone;  // a blank line ends 2.1's base64 data
      return;
    }
    lines_.push_back({line.number, std::string(line.text)});
  }

  struct Unfolded {
    int line;
    std::string text;
  };
  std::vector<Unfolded>& lines() { return lines_; }

 private:
  // The encoding of the line before is looked at only where it can tell.
  bool continues(const Line& line) {
    std::string& last = lines_.back().text;
    const bool softBreak = last.ends_with('=');
    const bool bare = version21_ && !line.text.empty() && line.text.find(':') == std::string_view::npos;
    if ((softBreak || bare) && !encoding_) {
      std::optional<std::vector<VcardParam>> params = parseParams(last);
      if (params) {
        VcardProperty head;
        head.params = std::move(*params);
        encoding_ = encodingOf(head.paramValues("ENCODING"));
      }
    }
    if (softBreak && encoding_ == Encoding::kQuotedPrintable) {
      last.pop_back();
      last += line.text;
      return true;
    }
    if (!line.text.empty() && isBlank(line.text.front())) {
      last += version21_ ? line.text : line.text.substr(1);
      return true;
    }
    if (bare && encoding_ == Encoding::kBase64) {
      last += line.text;
      return true;
    }
    return false;
  }

  bool version21_;
  std::optional<Encoding> encoding_;  // of the last line, once its parameters are complete
  std::vector<Unfolded> lines_;
};

// The VERSION a card gives, looked for before its lines are unfolded, since
// the version says how to unfold them; "" when it gives none.
std::string versionOf(const CardLines& card, int* line) {
  for (const Line& candidate : card.lines) {
    if (!startsWithNoCase(candidate.text, "VERSION:")) continue;
    *line = candidate.number;
    return std::string(trimmed(candidate.text.substr(8)));
  }
  *line = card.beginLine;
  return "";
}

bool knownVersion(std::string_view version) { return version == "2.1" || version == "3.0" || version == "4.0"; }

// The text of a value in its character set; "" or what is wrong.
std::string decodeText(VcardProperty& property, const std::string& version, const std::string& bytes) {
  const std::vector<std::string> names = property.paramValues("CHARSET");
  if (!names.empty()) {
    std::optional<Charset> charset = findCharset(names.front());
    if (!charset) return "CHARSET=" + names.front() + " is not known (" + std::string(knownCharsets()) + " are)";
    return decodeCharset(bytes, *charset, &property.value);
  }
  std::string problem = decodeCharset(bytes, Charset::kUtf8, &property.value);
  if (!problem.empty() && version == "2.1") problem = decodeCharset(bytes, Charset::kWindows1252, &property.value);
  return problem;
}

// Decodes the value of the property as its parameters say; "" or what is wrong.
std::string decodeValue(VcardProperty& property, const std::string& version) {
  switch (encodingOf(property.paramValues("ENCODING"))) {
    case Encoding::kBase64:
    case Encoding::kUnknown:
      property.binary = true;
      return "";
    case Encoding::kQuotedPrintable: {
      std::string bytes;
      std::string problem = decodeQuotedPrintable(property.value, &bytes);
      return problem.empty() ? decodeText(property, version, bytes) : problem;
    }
    case Encoding::kNone:
      break;
  }
  const std::string bytes = std::move(property.value);
  return decodeText(property, version, bytes);
}

std::string shown(std::string_view line) {
  constexpr std::size_t kShown = 40;
  return "\"" + std::string(line.substr(0, kShown)) + (line.size() > kShown ? "...\"" : "\"");
}

void checkNames(const Vcard& card, std::vector<LineProblem>& problems) {
  if (card.version == "2.1") {
    if (card.find("N") == nullptr && card.find("FN") == nullptr) {
      problems.push_back({card.line, "no N or FN: the card names no one"});
    }
  } else if (card.find("FN") == nullptr) {
    problems.push_back({card.line, "no FN, which every " + card.version + " card must have"});
  }
}

Vcard readCard(const CardLines& lines, std::vector<LineProblem>& problems) {
  problems = lines.problems;
  Vcard card;
  card.number = lines.number;
  card.line = lines.beginLine;
  int versionLine = 0;
  card.version = versionOf(lines, &versionLine);
  if (card.version.empty()) problems.push_back({lines.beginLine, "no VERSION"});
  if (!card.version.empty() && !knownVersion(card.version)) {
    problems.push_back({versionLine, "VERSION " + card.version + " is not known (2.1, 3.0 and 4.0 are)"});
  }
  Unfolder unfolder(card.version == "2.1");
  for (const Line& line : lines.lines) unfolder.feed(line);
  for (auto& [number, text] : unfolder.lines()) {
    std::optional<VcardProperty> property = parseContentLine(text, card.version == "4.0");
    if (!property) {
      problems.push_back({number, "not a property (NAME, its parameters, ':' and the value): " + shown(text)});
      continue;
    }
    property->line = number;
    const std::string problem = decodeValue(*property, card.version);
    if (!problem.empty()) problems.push_back({number, property->name + ": " + problem});
    if (property->name != "VERSION") card.properties.push_back(std::move(*property));
  }
  if (knownVersion(card.version)) checkNames(card, problems);
  return card;
}

void report(const Vcard& card, const std::vector<LineProblem>& problems, std::vector<FileProblem>& out) {
  for (const LineProblem& problem : problems) {
    out.push_back({problem.line, card.label() + ", line " + std::to_string(problem.line) + ": " + problem.what});
  }
}

}  // namespace

std::vector<std::string> readVcards(std::string_view text, const std::function<void(const Vcard&)>& take) {
  CardSplitter splitter;
  for (const Line& line : splitLines(text)) splitter.feed(line);
  splitter.end();
  std::vector<FileProblem> problems = splitter.outsideProblems();
  for (const CardLines& lines : splitter.cards()) {
    std::vector<LineProblem> cardProblems;
    const Vcard card = readCard(lines, cardProblems);
    report(card, cardProblems, problems);
    if (problems.empty()) take(card);
  }
  std::ranges::stable_sort(problems, {}, &FileProblem::line);
  std::vector<std::string> said;
  for (FileProblem& problem : problems) said.push_back(std::move(problem.text));
  return said;
}

}  // namespace vx::data_tool
