/*
 * Turns the items of a band into the bytes sent to a printer. BandPlan sorts the items into lines
 * once; LineWriter then takes one such line at a time, places its items into a row of code page
 * 437 cells, and renders the row as UTF-8 with the printer controls woven in between. Positions
 * are counted in cells until rendering, because a cell may become several bytes.
 */
#include "platform/report/band_line.h"

#include <algorithm>
#include <array>

#include "platform/screen/cp437.h"

namespace vx::report {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\0'; }

size_t withoutTrailingBlanks(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  return end;
}

// The UTF-8 of every code page 437 byte, as the screen shows it and as a
// printed text keeps it (its control bytes stay bytes).
struct Encodings {
  std::array<std::string, 256> glyph;
  std::array<std::string, 256> printed;
  Encodings() {
    for (int b = 0; b < 256; ++b) {
      const std::string byte(1, static_cast<char>(b));
      glyph[static_cast<size_t>(b)] = screen::cp437ToUtf8(byte);
      printed[static_cast<size_t>(b)] = screen::cp437ToPrintedUtf8(byte);
    }
  }
};

// Built on the first call and shared from then on, so rendering a cell costs a table lookup and no
// conversion.
const Encodings& encodings() {
  static const Encodings e;
  return e;
}

}  // namespace

BandPlan::BandPlan(const Band& band) : lines_(static_cast<size_t>(std::max(band.lines, 0))) {
  for (const Item& item : band.items) {
    // An item off the band is left out of the plan, which stays usable; with several such items
    // problem_ names the last.
    if (item.line < 1 || item.line > band.lines) {
      problem_ = "A report item stands on line " + std::to_string(item.line) + " of a band of " +
                 std::to_string(band.lines) + " lines";
      continue;
    }
    // The plan keeps pointers into band.items, so the band must outlive it and its items must not
    // move.
    lines_[static_cast<size_t>(item.line - 1)].items.push_back(&item);
  }
  for (Line& line : lines_) {
    // Stable, so items declared in the same column keep their order, for example two controls that
    // must be sent one after the other.
    std::stable_sort(line.items.begin(), line.items.end(),
                     [](const Item* a, const Item* b) { return a->column < b->column; });
    // The test for emptiness matters: all_of is true for no items, yet an empty line must still
    // move the paper.
    line.movesPaper = !(!line.items.empty() && std::all_of(line.items.begin(), line.items.end(), [](const Item* i) {
      return i->kind == ItemKind::kControl;
    }));
  }
}

int BandPlan::paperLines() const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.movesPaper; }));
}

Status LineWriter::write(const BandPlan::Line& line, std::string_view printerType,
                         std::span<const std::span<const char>> fields, std::string* out) {
  cells_.clear();
  printed_.clear();
  controls_.clear();
  cursor_ = shift_ = 0;
  for (const Item* item : line.items) {
    Status placed = place(*item, printerType, fields);
    if (!placed.isOk()) return placed;
  }
  render(out);
  if (line.movesPaper) *out += '\n';
  return Status::ok();
}

Status LineWriter::place(const Item& item, std::string_view printerType,
                         std::span<const std::span<const char>> fields) {
  if (item.column < 1) return Status::failure("A report item stands in column " + std::to_string(item.column));
  const size_t declared = static_cast<size_t>(item.column - 1);
  // Column 20 is offset 19; after 5 dropped blanks it becomes 14, or 16 if the item before ended
  // there. The comparison keeps the unsigned subtraction from wrapping.
  const size_t at = std::max(declared > shift_ ? declared - shift_ : 0, cursor_);
  switch (item.kind) {
    case ItemKind::kControl: {
      std::string_view bytes = printerControl(printerType, item.text);
      if (bytes.empty()) {
        return Status::failure("The printer type " + std::string(printerType) + " has no control \"" +
                               std::string(item.text) + "\"");
      }
      // cursor_ stays put, so text in the same column still fits there. Offsets never fall from
      // one item to the next, which leaves controls_ in the ascending order render relies on.
      controls_.push_back({at, bytes});
      return Status::ok();
    }
    case ItemKind::kText:
      put(at, item.text, false);
      return Status::ok();
    case ItemKind::kField:
    case ItemKind::kClippedField:
    case ItemKind::kPrintedField:
      break;
  }
  if (item.field < 1 || static_cast<size_t>(item.field) > fields.size()) {
    return Status::failure("Field " + std::to_string(item.field) + " of the report is not bound");
  }
  const std::span<const char> bound = fields[static_cast<size_t>(item.field - 1)];
  std::string_view text(bound.data(), bound.size());
  if (item.kind == ItemKind::kClippedField) {
    const size_t kept = withoutTrailingBlanks(text);
    // "AB" with 3 trailing blanks adds 3 to shift_, so an item declared in column 10 goes to
    // offset 6.
    shift_ += text.size() - kept;
    text = text.substr(0, kept);
  }
  put(at, text, item.kind == ItemKind::kPrintedField);
  return Status::ok();
}

void LineWriter::put(size_t at, std::string_view text, bool printed) {
  // cells_ and printed_ grow together and keep the same length; a gap between items is filled with
  // blanks.
  if (cells_.size() < at + text.size()) {
    cells_.resize(at + text.size(), ' ');
    printed_.resize(cells_.size(), 0);
  }
  std::replace_copy(text.begin(), text.end(), cells_.begin() + static_cast<std::ptrdiff_t>(at), '\0', ' ');
  std::fill_n(printed_.begin() + static_cast<std::ptrdiff_t>(at), text.size(), printed ? 1 : 0);
  cursor_ = at + text.size();
}

namespace {

// Plain ASCII is sent as it stands; every other byte as its UTF-8.
bool plainAscii(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

}  // namespace

void LineWriter::render(std::string* out) const {
  const Encodings& e = encodings();
  const size_t end = withoutTrailingBlanks(cells_);
  size_t control = 0;
  size_t i = 0;
  while (true) {
    // Controls standing at i go out before cell i. One placed beyond the trimmed end is sent at
    // the end: with "AB" and a control at offset 7, it follows the B.
    for (; control < controls_.size() && std::min(controls_[control].first, end) <= i; ++control) {
      *out += controls_[control].second;
    }
    if (i == end) break;
    // Controls up to i are already sent, so stop lies beyond i and each pass sends at least one
    // cell.
    const size_t stop = control < controls_.size() ? std::min(controls_[control].first, end) : end;
    size_t run = i;
    while (run < stop && plainAscii(static_cast<uint8_t>(cells_[run]))) ++run;
    if (run > i) {
      out->append(cells_, i, run - i);
      i = run;
      continue;
    }
    // Through uint8_t, because a plain char above 0x7F may be negative and would index outside the
    // tables.
    const auto byte = static_cast<uint8_t>(cells_[i]);
    *out += printed_[i] ? e.printed[byte] : e.glyph[byte];
    ++i;
  }
}

}  // namespace vx::report
