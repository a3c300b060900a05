/*
 * Edits a string with one character per place and keeps its length: a deletion is made up by a
 * blank at the end. The constructor turns the shown text into places, the key methods change them
 * and move the cursor, and finished() turns them into the value to keep. For a pattern, text() and
 * cursor() translate places to screen columns through the layout, so the editing itself need not
 * know the fixed characters.
 */
#include "platform/ui/entry_editor.h"

#include <algorithm>
#include <utility>

#include "platform/ui/padded_text.h"
#include "platform/ui/screen_structure.h"

namespace vx::ui {

namespace {

// The CP437 letters that have both cases, lower then upper.
constexpr uint8_t kCasePairs[][2] = {{0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
                                     {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};

bool isDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }

std::string leftJustified(std::string text) {
  std::size_t first = text.find_first_not_of(' ');
  // An all-blank text has nothing to move; otherwise the width is kept, so "  42" becomes "42  ".
  if (first == std::string::npos) return text;
  std::size_t width = text.size();
  text.erase(0, first);
  text.resize(width, ' ');
  return text;
}

// A pattern's shown text: its layout with the places filled in.
std::string render(std::string_view layout, std::string_view places) {
  std::string out(layout);
  std::size_t next = 0;
  for (char& c : out) {
    // Places go into the marks in order; when they run out, the marks left over show as blanks.
    if (c == '#') c = next < places.size() ? places[next++] : ' ';
  }
  return out;
}

}  // namespace

uint8_t upperCaseLetter(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - 'a' + 'A');
  for (const auto& pair : kCasePairs) {
    if (pair[0] == ch) return pair[1];
  }
  return ch;
}

EntryEditor::EntryEditor(std::string_view picture, uint32_t attributes, std::string_view text, int width)
    : kind_(pictureKind(picture)),
      picture_(picture),
      attributes_(attributes),
      inserting_(!(attributes & attr::kOverwrite)),
      fresh_(kind_ == PictureKind::kNumber) {
  if (kind_ == PictureKind::kPattern) {
    layout_ = patternBody(picture);
    for (std::size_t i = 0; i < layout_.size(); ++i) {
      if (layout_[i] != '#') continue;
      // Text and layout are matched column by column, which drops the fixed characters: layout
      // "###-####" with "555-1234" gives the places "5551234". Columns the text lacks, and
      // characters that are not digits, become blank places.
      uint8_t ch = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
      places_ += isDigit(ch) ? static_cast<char>(ch) : ' ';
    }
    return;
  }
  places_ = text.substr(0, static_cast<std::size_t>(std::max(width, 0)));
  places_.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  // Shown right-aligned, a number has its blanks in front; moving them behind the digits lets
  // typing run from the left.
  if (kind_ == PictureKind::kNumber) places_ = leftJustified(places_);
}

// Looks at the place before the cursor, so type() has to call it before the cursor moves on.
uint8_t EntryEditor::withCase(uint8_t ch) const {
  if (attributes_ & attr::kUpperCase) return upperCaseLetter(ch);
  // A letter that capitalising would lower but was typed in upper case was
  // typed with Shift held: it stays.
  if ((attributes_ & attr::kCapitalize) && (at_ == 0 || places_[static_cast<std::size_t>(at_ - 1)] == ' ')) {
    return upperCaseLetter(ch);
  }
  return ch;
}

bool EntryEditor::allowed(uint8_t ch) const {
  switch (kind_) {
    case PictureKind::kPattern:
      return isDigit(ch);
    case PictureKind::kNumber:
      return isDigit(ch) ||
             (ch == '-' && numberTakesSign(picture_) && at_ == 0 && places_.find('-') == std::string::npos);
    default:
      return ch >= ' ';
  }
}

void EntryEditor::touch() {
  changed_ = true;
  fresh_ = false;
}

EntryEditor::Typed EntryEditor::type(uint8_t ch) {
  if (places_.empty()) return Typed::kRefused;
  if (fresh_) {
    std::string old = places_;
    int oldAt = at_;
    // Blanked before allowed() is asked, because a '-' is taken only at place 0 and with no other
    // '-' in the places: over an old "-5" a new '-' would otherwise be refused. A refusal puts the
    // old number back and leaves the entry fresh.
    places_.assign(places_.size(), ' ');
    at_ = 0;
    pastEnd_ = false;
    if (!allowed(ch)) {
      places_ = old;
      at_ = oldAt;
      return Typed::kRefused;
    }
  }
  if (!allowed(ch) || pastEnd_) return Typed::kRefused;
  ch = withCase(ch);
  if (inserting_) {
    // Inserting pushes the last character out, so it needs a blank there; a full entry refuses
    // instead of losing text.
    if (places_.back() != ' ') return Typed::kRefused;
    places_.insert(static_cast<std::size_t>(at_), 1, static_cast<char>(ch));
    places_.pop_back();
  } else {
    places_[static_cast<std::size_t>(at_)] = static_cast<char>(ch);
  }
  touch();
  // The cursor stays on the last place and only the flag moves it beyond: with 3 places, the
  // character typed at place 2 returns kFilled and the next one is refused.
  if (at_ == lastPlace()) {
    pastEnd_ = true;
    return Typed::kFilled;
  }
  ++at_;
  return Typed::kTaken;
}

void EntryEditor::left() {
  fresh_ = false;
  if (std::exchange(pastEnd_, false)) return;  // onto the last place
  if (at_ > 0) --at_;
}

void EntryEditor::right() {
  fresh_ = false;
  if (at_ < lastPlace()) ++at_;
}

void EntryEditor::home() {
  fresh_ = false;
  pastEnd_ = false;
  at_ = 0;
}

void EntryEditor::end() {
  fresh_ = false;
  std::size_t last = places_.find_last_not_of(' ');
  // With five places, "abc" puts the cursor on place 3; a full "abcde" gives 5, which is held to
  // place 4 with pastEnd_ set.
  int after = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
  at_ = std::max(0, std::min(after, lastPlace()));
  pastEnd_ = after > lastPlace();
}

void EntryEditor::wordLeft() {
  fresh_ = false;
  pastEnd_ = false;
  // First over the blanks before the cursor, then over the word before them: in "ab cd" place 3
  // goes to 0, and place 4 to 3.
  int i = at_;
  while (i > 0 && places_[static_cast<std::size_t>(i - 1)] == ' ') --i;
  while (i > 0 && places_[static_cast<std::size_t>(i - 1)] != ' ') --i;
  at_ = i;
}

void EntryEditor::wordRight() {
  fresh_ = false;
  int size = static_cast<int>(places_.size());
  // Over the rest of the word, then the blanks after it: in "ab cd" place 0 goes to 3. With no
  // further word the scan runs off the end and is held to the last place.
  int i = at_;
  while (i < size && places_[static_cast<std::size_t>(i)] != ' ') ++i;
  while (i < size && places_[static_cast<std::size_t>(i)] == ' ') ++i;
  at_ = std::max(0, std::min(i, lastPlace()));
}

void EntryEditor::backspace() {
  fresh_ = false;
  if (pastEnd_) {
    pastEnd_ = false;
    places_.back() = ' ';
    touch();
    return;
  }
  if (at_ == 0) return;
  // Later characters close up across a pattern's fixed ones: "555-1234" with the cursor on place 3
  // becomes "551-234 ".
  places_.erase(static_cast<std::size_t>(at_ - 1), 1);
  places_.push_back(' ');
  --at_;
  touch();
}

void EntryEditor::erase() {
  pastEnd_ = false;
  if (places_.empty()) return;
  places_.erase(static_cast<std::size_t>(at_), 1);
  places_.push_back(' ');
  touch();
}

void EntryEditor::moveToColumn(int column) {
  fresh_ = false;
  pastEnd_ = false;
  int place = column;
  if (kind_ == PictureKind::kPattern) {
    std::size_t upTo = std::min(static_cast<std::size_t>(std::max(column, 0)), layout_.size());
    // The marks left of the column give the place, so a fixed character leads to the place after
    // it: in "###-####" column 3 has three marks before it, giving place 3, shown in column 4.
    place = static_cast<int>(std::count(layout_.begin(), layout_.begin() + static_cast<std::ptrdiff_t>(upTo), '#'));
  }
  at_ = std::max(0, std::min(place, lastPlace()));
}

std::string EntryEditor::text() const {
  return kind_ == PictureKind::kPattern ? render(layout_, places_) : places_;
}

int EntryEditor::cursor() const {
  const int step = pastEnd_ ? 1 : 0;  // past the last place: the column after it
  if (kind_ != PictureKind::kPattern) return at_ + step;
  int place = 0;
  for (std::size_t i = 0; i < layout_.size(); ++i) {
    if (layout_[i] != '#') continue;
    // Counts marks until the cursor's place is reached, the reverse of moveToColumn(): place 3 of
    // "###-####" is column 4.
    if (place++ == at_) return static_cast<int>(i) + step;
  }
  return 0;
}

std::string EntryEditor::finished() const {
  // Works on a copy, so the editing state stays as it was. Justifying moves the places, not the
  // columns: "  5-1234" becomes "512-34  ".
  std::string places = attributes_ & attr::kLeftJustify ? leftJustified(places_) : places_;
  switch (kind_) {
    case PictureKind::kNumber:
      return formatNumber(picture_, entryNumber(places));
    case PictureKind::kPattern:
      if (isBlank(places)) return std::string(layout_.size(), ' ');
      return render(layout_, places);
    default:
      return places;
  }
}

bool entryBlank(std::string_view picture, std::string_view text) {
  std::string_view layout = patternBody(picture);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An empty layout makes every column count; otherwise the fixed characters, and text beyond
    // the layout, are passed over.
    bool place = layout.empty() || (i < layout.size() && layout[i] == '#');
    if (place && text[i] != ' ') return false;
  }
  return true;
}

int64_t entryNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  bool negative = text[i] == '-';
  if (negative) ++i;
  int64_t value = 0;
  constexpr int64_t kLimit = 999'999'999'999'999'999;
  // Stops at the first character that is not a digit, so "12 3" is 12.
  for (; i < text.size() && isDigit(static_cast<uint8_t>(text[i])); ++i) {
    // Comparing before multiplying keeps the product within int64_t: a value up to kLimit / 10 can
    // take one more digit without passing kLimit, and a larger one is held at kLimit.
    value = value > kLimit / 10 ? kLimit : std::min(value * 10 + (text[i] - '0'), kLimit);
  }
  return negative ? -value : value;
}

}  // namespace vx::ui
