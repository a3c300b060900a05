/*
 * Edits the contents of one field in place, key by key. The text is held as places: one cluster
 * each, or one digit or blank for each '#' of a pattern, whose full layout stays in layout_. at_
 * is an index into the places, and pastEnd_ puts the cursor after the last one while at_ stays on
 * it. Edits trade places for trailing blanks to hold the width, and finished turns the places into
 * the final text.
 */
#include "platform/ui/entry_editor.h"

#include <algorithm>
#include <utility>

#include "platform/text/case_mapping.h"
#include "platform/text/clusters.h"
#include "platform/text/columns.h"
#include "platform/text/normalize.h"
#include "platform/text/utf8.h"
#include "platform/ui/padded_text.h"
#include "platform/ui/screen_structure.h"

namespace vx::ui {

namespace {

const std::string kBlank = " ";

// ASCII digits only, so a pattern's place is one byte and one column.
bool isDigit(char32_t ch) { return ch >= '0' && ch <= '9'; }

std::vector<std::string> clustersOf(std::string_view text) {
  std::vector<std::string> out;
  text::forEachCluster(text, [&](std::string_view cluster) {
    out.emplace_back(cluster);
    return true;
  });
  return out;
}

std::string joined(const std::vector<std::string>& places) {
  std::string out;
  for (const std::string& place : places) out += place;
  return out;
}

// The leading blanks moved to the end.
std::vector<std::string> leftJustified(std::vector<std::string> places) {
  auto first = std::find_if(places.begin(), places.end(), [](const std::string& p) { return p != kBlank; });
  if (first == places.end()) return places;
  std::rotate(places.begin(), first, places.end());
  return places;
}

// A pattern's shown text: its layout with the places filled in.
std::string render(std::string_view layout, const std::vector<std::string>& places) {
  std::string out;
  std::size_t next = 0;
  for (char c : layout) {
    if (c == '#') {
      out += next < places.size() ? places[next++] : kBlank;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

EntryEditor::EntryEditor(std::string_view picture, uint32_t attributes, std::string_view text, int width)
    : kind_(pictureKind(picture)),
      picture_(picture),
      attributes_(attributes),
      width_(std::max(width, 0)),
      inserting_(!(attributes & attr::kOverwrite)),
      fresh_(kind_ == PictureKind::kNumber) {
  if (kind_ == PictureKind::kPattern) {
    layout_ = patternBody(picture);
    for (std::size_t i = 0; i < layout_.size(); ++i) {
      if (layout_[i] != '#') continue;
      // A '#' past the end of text, or over something other than a digit, starts blank: "##/##"
      // with "12/3" gives the places "1", "2", "3" and " ".
      char ch = i < text.size() ? text[i] : ' ';
      places_.push_back(isDigit(static_cast<unsigned char>(ch)) ? std::string(1, ch) : kBlank);
    }
    return;
  }
  places_ = clustersOf(text::cutToColumns(text, width_));
  padToWidth();
  // Comes after padding, so the width holds: "  42" becomes "42  ".
  if (kind_ == PictureKind::kNumber) places_ = leftJustified(places_);
}

void EntryEditor::padToWidth() {
  // A pattern has exactly one place for each '#', so none may be added.
  if (kind_ == PictureKind::kPattern) return;
  int columns = columnOf(static_cast<int>(places_.size()));
  for (; columns < width_; ++columns) places_.push_back(kBlank);
}

int EntryEditor::columnOf(int place) const {
  int column = 0;
  for (int i = 0; i < place && i < static_cast<int>(places_.size()); ++i) {
    column += text::clusterColumns(places_[static_cast<std::size_t>(i)]);
  }
  return column;
}

int EntryEditor::trailingBlanks() const {
  int count = 0;
  for (int i = lastPlace(); i >= 0 && blankAt(i); --i) ++count;
  return count;
}

bool EntryEditor::takeRoom(int columns) {
  if (columns <= 0) return true;
  // A blank is one place and one column, so columns can be counted off as places. With too few
  // blanks the key is refused rather than text pushed out.
  if (trailingBlanks() < columns) return false;
  places_.resize(places_.size() - static_cast<std::size_t>(columns));
  return true;
}

char32_t EntryEditor::withCase(char32_t ch) const {
  if (attributes_ & attr::kUpperCase) return text::upperSimple(ch);
  // A letter that capitalising would lower but was typed in upper case was
  // typed with Shift held: it stays.
  if (attributes_ & attr::kCapitalize) return text::capitalizeTyped(ch, at_ == 0 || blankAt(at_ - 1));
  return ch;
}

bool EntryEditor::allowed(char32_t ch) const {
  switch (kind_) {
    case PictureKind::kPattern:
      return isDigit(ch);
    case PictureKind::kNumber:
      return isDigit(ch) || (ch == '-' && numberTakesSign(picture_) && at_ == 0 &&
                             std::find(places_.begin(), places_.end(), "-") == places_.end());
    default:
      return ch >= ' ';
  }
}

void EntryEditor::touch() {
  changed_ = true;
  fresh_ = false;
}

// A mark typed after a letter becomes part of that letter, wherever the
// cursor stands after it (past the end too): it takes no room.
EntryEditor::Typed EntryEditor::join(char32_t ch) {
  // The mark is stored as typed; finished later composes it with its letter through nfc.
  std::string& before = places_[static_cast<std::size_t>(pastEnd_ ? lastPlace() : at_ - 1)];
  text::appendUtf8(before, ch);
  touch();
  return pastEnd_ ? Typed::kFilled : Typed::kTaken;
}

EntryEditor::Typed EntryEditor::type(char32_t ch) {
  if (places_.empty()) return Typed::kRefused;
  // The first key typed into a number replaces the old value. The places are blanked before
  // allowed is asked, since it accepts '-' only at the first place with no '-' present; a refused
  // key puts the old places back.
  if (fresh_) {
    std::vector<std::string> old = places_;
    int oldAt = at_;
    std::fill(places_.begin(), places_.end(), kBlank);
    at_ = 0;
    pastEnd_ = false;
    if (!allowed(ch)) {
      places_ = old;
      at_ = oldAt;
      return Typed::kRefused;
    }
  }
  if (!allowed(ch)) return Typed::kRefused;
  const bool hasBefore = pastEnd_ || at_ > 0;
  // Must come before the pastEnd_ refusal below, or an accent could not reach the last letter of a
  // full field.
  if (kind_ != PictureKind::kPattern && kind_ != PictureKind::kNumber && hasBefore) {
    const std::string& before = places_[static_cast<std::size_t>(pastEnd_ ? lastPlace() : at_ - 1)];
    if (text::joinsLastCluster(before, ch)) return join(ch);
  }
  if (pastEnd_) return Typed::kRefused;
  std::string typed = text::utf8Of(withCase(ch));
  const int width = std::max(text::clusterColumns(typed), 1);
  if (inserting_) {
    if (!takeRoom(width)) return Typed::kRefused;
    places_.insert(places_.begin() + at_, typed);
  } else {
    // A wider character than the one it replaces takes blanks off the end.
    const int more = width - text::clusterColumns(places_[static_cast<std::size_t>(at_)]);
    // A blank under the cursor is itself replaced and cannot be given up, hence the second limit:
    // a wide character over a blank on the last place has more = 1, but lastPlace() - at_ is 0.
    if (more > std::min(trailingBlanks(), lastPlace() - at_)) return Typed::kRefused;
    places_[static_cast<std::size_t>(at_)] = typed;
    // For a narrower character more is negative: nothing is taken, and padToWidth adds the freed
    // column as a blank.
    takeRoom(more);
    padToWidth();
  }
  touch();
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
  // The place following the last non-blank one. "ab" in five places gives 5 - 3 = 2; a full field
  // gives 5, beyond the last place, so pastEnd_ is set.
  int after = lastPlace() + 1 - trailingBlanks();
  at_ = std::max(0, std::min(after, lastPlace()));
  pastEnd_ = after > lastPlace();
}

void EntryEditor::wordLeft() {
  fresh_ = false;
  pastEnd_ = false;
  // Skips the blanks before the cursor, then the word before them: from place 3 of "ab cd" to
  // place 0.
  int i = at_;
  while (i > 0 && blankAt(i - 1)) --i;
  while (i > 0 && !blankAt(i - 1)) --i;
  at_ = i;
}

void EntryEditor::wordRight() {
  fresh_ = false;
  int size = static_cast<int>(places_.size());
  int i = at_;
  while (i < size && !blankAt(i)) ++i;
  while (i < size && blankAt(i)) ++i;
  at_ = std::max(0, std::min(i, lastPlace()));
}

void EntryEditor::backspace() {
  fresh_ = false;
  if (pastEnd_) {
    pastEnd_ = false;
    // Nothing shifts here, as no place follows. If the character was wide, padToWidth adds a
    // second blank.
    places_.back() = kBlank;
    padToWidth();
    touch();
    return;
  }
  if (at_ == 0) return;
  places_.erase(places_.begin() + at_ - 1);
  // Keeps a pattern's count of places right, since padToWidth leaves patterns alone.
  places_.push_back(kBlank);
  padToWidth();
  --at_;
  touch();
}

void EntryEditor::erase() {
  pastEnd_ = false;
  if (places_.empty()) return;
  places_.erase(places_.begin() + at_);
  places_.push_back(kBlank);
  padToWidth();
  touch();
}

void EntryEditor::moveToColumn(int column) {
  fresh_ = false;
  pastEnd_ = false;
  int place = 0;
  if (kind_ == PictureKind::kPattern) {
    std::size_t upTo = std::min(static_cast<std::size_t>(std::max(column, 0)), layout_.size());
    // The count of '#' before the column is the index of the next place: in "##/##" a click on the
    // '/' at column 2 counts 2 and lands on the digit after it.
    place = static_cast<int>(std::count(layout_.begin(), layout_.begin() + static_cast<std::ptrdiff_t>(upTo), '#'));
  } else {
    // The place whose columns hold the one clicked, or the next one.
    while (place < lastPlace() && columnOf(place + 1) <= column) ++place;
    if (place < lastPlace() && columnOf(place) < column) ++place;
  }
  at_ = std::max(0, std::min(place, lastPlace()));
}

std::string EntryEditor::text() const {
  return kind_ == PictureKind::kPattern ? render(layout_, places_) : joined(places_);
}

int EntryEditor::cursor() const {
  if (kind_ != PictureKind::kPattern) {
    int column = columnOf(at_);
    return pastEnd_ ? column + std::max(text::clusterColumns(places_[static_cast<std::size_t>(at_)]), 1) : column;
  }
  const int step = pastEnd_ ? 1 : 0;  // past the last place: the column after it
  int place = 0;
  for (std::size_t i = 0; i < layout_.size(); ++i) {
    if (layout_[i] != '#') continue;
    if (place++ == at_) return static_cast<int>(i) + step;
  }
  return 0;
}

std::string EntryEditor::finished() const {
  std::vector<std::string> places = attributes_ & attr::kLeftJustify ? leftJustified(places_) : places_;
  switch (kind_) {
    case PictureKind::kNumber:
      return formatNumber(picture_, entryNumber(joined(places)));
    case PictureKind::kPattern:
      // A pattern with nothing filled in loses its layout too: "##/##" gives five blanks, not "  /
      // ".
      if (isBlank(joined(places))) return std::string(layout_.size(), ' ');
      return render(layout_, places);
    default:
      return text::nfc(joined(places));
  }
}

bool entryBlank(std::string_view picture, std::string_view text) {
  std::string_view layout = patternBody(picture);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // With no layout every byte counts; otherwise the pattern's own characters are passed over, so
    // "  /  " is blank for "##/##".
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
  for (; i < text.size() && isDigit(static_cast<unsigned char>(text[i])); ++i) {
    // The value is tested before it is multiplied, so the product stays within int64_t; longer
    // input sticks at kLimit. Reading stops at the first byte that is no digit, so "-12  " gives
    // -12.
    value = value > kLimit / 10 ? kLimit : std::min(value * 10 + (text[i] - '0'), kLimit);
  }
  return negative ? -value : value;
}

}  // namespace vx::ui
