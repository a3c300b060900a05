/*
 * Lays out the lines of a report band as text and printer control bytes. A BandPlan sorts a band's
 * items once onto their lines and by column; LineWriter::write then sets one line at a time with
 * the values of its fields. It first tries writePlainLine, which appends printable ASCII directly;
 * what that refuses goes through place and put into cells, one per column, and render turns the
 * cells into bytes. Both routes place items by the same cursor and shift arithmetic, so a change
 * to one must be made in the other.
 */
#include "platform/report/band_line.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/screen/cp437.h"
#include "platform/text/clusters.h"
#include "platform/text/columns.h"
#include "platform/text/utf8.h"

namespace vx::report {
namespace {

// A NUL counts as a blank, so a field padded with either is clipped alike.
bool isBlank(char c) { return c == ' ' || c == '\0'; }

size_t withoutTrailingBlanks(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  return end;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A field's control characters print as their code page 437 glyphs, so
// that no record can send a printer a form feed.
void appendAsGlyphs(std::string& out, std::string_view cluster) {
  // Byte by byte is enough for UTF-8: the bytes of a multi-byte character are 0x80 or above, so
  // none is taken for a control.
  for (char c : cluster) {
    const auto byte = static_cast<unsigned char>(c);
    if (!isControl(byte)) {
      out += c;
    } else {
      text::appendUtf8(out, screen::cp437ToUnicode(byte));
    }
  }
}

// Bytes that go out as they are and take a column each: printable ASCII.
// Eight at a time: a byte with its high bit set, below a blank, or DEL.
bool plainBytes(std::string_view text) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x80 * kOnes;
  const char* bytes = text.data();
  size_t i = 0;
  uint64_t outside = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    const uint64_t del = word ^ (0x7F * kOnes);
    // A byte's high bit ends up set in one of three ways: it was set already, subtracting 0x20
    // borrowed (0x1F gives 0xFF), or the byte was 0x7F, whose del is 0 and becomes 0xFF. A borrow
    // can mark the next byte wrongly, but only after a byte that is itself out of range, so the
    // answer for the whole text stays right.
    outside |= word | ((word - 0x20 * kOnes) & ~word) | ((del - kOnes) & ~del);
  }
  for (; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    outside |= byte < 0x20 || byte == 0x7F ? kHigh : byte;
  }
  return (outside & kHigh) == 0;
}

// The common line, laid out straight into the output: texts and fields of
// printable ASCII (in their declared columns) and no printer control, or
// printer controls only. False,
// with nothing appended, for any other line; the general layout below takes
// it, and says what is wrong with a wrong one.
bool writePlainLine(const BandPlan::Line& line, std::string_view printerType, std::span<const FieldText> fields,
                    std::string* out) {
  const size_t start = out->size();
  const auto refuse = [&] {
    out->resize(start);
    return false;
  };
  if (!line.movesPaper) {  // printer controls only: their bytes, one after the other
    for (const Item* item : line.items) {
      const std::string_view bytes = printerControl(printerType, item->text);
      if (bytes.empty() || item->column < 1) return refuse();
      out->append(bytes);
    }
    return true;
  }
  size_t cursor = 0;
  size_t shift = 0;
  for (const Item* item : line.items) {
    if (item->column < 1 || item->kind == ItemKind::kControl) return refuse();
    const size_t declared = static_cast<size_t>(item->column - 1);
    // Clipped fields pull later items left by shift, but never over what is already laid out. A
    // clipped field of 10 columns in column 1 holding "Smith" gives shift 5 and cursor 5; an item
    // in column 12 then lands at 11 - 5 = 6, one blank after the name.
    const size_t at = std::max(declared > shift ? declared - shift : 0, cursor);
    std::string_view text = item->text;
    size_t columns = text.size();
    if (item->kind != ItemKind::kText) {
      if (item->field < 1 || static_cast<size_t>(item->field) > fields.size()) return refuse();
      const FieldText& bound = fields[static_cast<size_t>(item->field - 1)];
      text = std::string_view(bound.text.data(), bound.text.size());
      // A negative columns means as wide as the text. The cut comes before plainBytes, so bytes
      // beyond the declared columns cannot get the line refused.
      if (bound.columns >= 0) text = text.substr(0, std::min(text.size(), static_cast<size_t>(bound.columns)));
      columns = bound.columns >= 0 ? static_cast<size_t>(bound.columns) : text.size();
    }
    if (!plainBytes(text)) return refuse();
    if (item->kind == ItemKind::kClippedField) {
      text = text.substr(0, withoutTrailingBlanks(text));
      shift += columns - text.size();
      columns = text.size();
    }
    out->append(at - cursor, ' ');
    out->append(text);
    out->append(columns - text.size(), ' ');
    cursor = at + columns;
  }
  size_t end = out->size();
  while (end > start && (*out)[end - 1] == ' ') --end;
  out->resize(end);
  if (line.movesPaper) *out += '\n';
  return true;
}

}  // namespace

// The lines keep pointers to the band's items, so the band must outlive the plan and its items
// must stay where they are. A negative line count gives no lines.
BandPlan::BandPlan(const Band& band) : lines_(static_cast<size_t>(std::max(band.lines, 0))) {
  for (const Item& item : band.items) {
    if (item.line < 1 || item.line > band.lines) {
      problem_ = "A report item stands on line " + std::to_string(item.line) + " of a band of " +
                 std::to_string(band.lines) + " lines";
      continue;
    }
    lines_[static_cast<size_t>(item.line - 1)].items.push_back(&item);
  }
  for (Line& line : lines_) {
    // Both layouts run from left to right and count on this order; items in the same column keep
    // the order the band lists them in.
    std::stable_sort(line.items.begin(), line.items.end(),
                     [](const Item* a, const Item* b) { return a->column < b->column; });
    // Only a line that has items, all of them controls, leaves the paper where it is; a line with
    // no items still prints as an empty one.
    line.movesPaper = !(!line.items.empty() && std::all_of(line.items.begin(), line.items.end(), [](const Item* i) {
      return i->kind == ItemKind::kControl;
    }));
  }
}

int BandPlan::paperLines() const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.movesPaper; }));
}

// On failure *out is as it was: the plain route takes back what it appended, and the general one
// appends only in render, after the last item was placed.
Status LineWriter::write(const BandPlan::Line& line, std::string_view printerType, std::span<const FieldText> fields,
                         std::string* out) {
  if (writePlainLine(line, printerType, fields, out)) return Status::ok();
  // clusters_ is not cleared: an entry is read only where kinds_ marks a cluster, and putCluster
  // writes the entry whenever it sets that mark.
  cells_.clear();
  kinds_.clear();
  pool_.clear();
  mixed_ = false;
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

Status LineWriter::place(const Item& item, std::string_view printerType, std::span<const FieldText> fields) {
  if (item.column < 1) return Status::failure("A report item stands in column " + std::to_string(item.column));
  const size_t declared = static_cast<size_t>(item.column - 1);
  const size_t at = std::max(declared > shift_ ? declared - shift_ : 0, cursor_);
  switch (item.kind) {
    case ItemKind::kControl: {
      std::string_view bytes = printerControl(printerType, item.text);
      if (bytes.empty()) {
        return Status::failure("The printer type " + std::string(printerType) + " has no control \"" +
                               std::string(item.text) + "\"");
      }
      // A control takes no column, so cursor_ stays. Positions never decrease from one control to
      // the next, which lets render take controls_ in order.
      controls_.push_back({at, bytes});
      return Status::ok();
    }
    case ItemKind::kText:
      put(at, item.text, text::columnsOf(item.text), false, text::isAscii(item.text));
      return Status::ok();
    case ItemKind::kField:
    case ItemKind::kClippedField:
    case ItemKind::kPrintedField:
      break;
  }
  if (item.field < 1 || static_cast<size_t>(item.field) > fields.size()) {
    return Status::failure("Field " + std::to_string(item.field) + " of the report is not bound");
  }
  const FieldText& bound = fields[static_cast<size_t>(item.field - 1)];
  std::string_view text(bound.text.data(), bound.text.size());
  // ASCII, the common case, takes a column a byte: when the declared columns
  // are ASCII, they are the field's first bytes whatever follows.
  const bool ascii = text::isAscii(bound.columns >= 0 ? text.substr(0, std::min(text.size(), static_cast<size_t>(bound.columns))) : text);
  const int columns = bound.columns >= 0 ? bound.columns : ascii ? static_cast<int>(text.size()) : text::columnsOf(text);
  text = ascii ? text.substr(0, std::min(text.size(), static_cast<size_t>(columns))) : text::cutToColumns(text, columns);
  if (item.kind == ItemKind::kClippedField) {
    text = text.substr(0, withoutTrailingBlanks(text));
    const int kept = ascii ? static_cast<int>(text.size()) : text::columnsOf(text);
    shift_ += static_cast<size_t>(columns - kept);
    put(at, text, kept, false, ascii);
    return Status::ok();
  }
  // A printed field is marked so that render sends its control characters unchanged instead of as
  // glyphs.
  put(at, text, columns, item.kind == ItemKind::kPrintedField, ascii);
  return Status::ok();
}

void LineWriter::putByte(size_t col, char c, bool printed) {
  cells_[col] = c == '\0' ? ' ' : c;
  kinds_[col] = printed ? kPrintedByte : kByte;
}

void LineWriter::putCluster(size_t col, std::string_view cluster, bool printed) {
  if (clusters_.size() <= col) clusters_.resize(col + 1);
  // An offset and a length, not a pointer, because pool_ may move its bytes as it grows.
  clusters_[col] = {static_cast<uint32_t>(pool_.size()), static_cast<uint32_t>(cluster.size())};
  pool_.append(cluster);
  kinds_[col] = printed ? kPrintedCluster : kCluster;
}

void LineWriter::put(size_t at, std::string_view text, int columns, bool printed, bool ascii) {
  const size_t end = at + static_cast<size_t>(std::max(columns, 0));
  if (cells_.size() < end) {
    cells_.resize(end, ' ');
    kinds_.resize(end, kByte);
  }
  const auto cell = [&](size_t col) { return cells_.begin() + static_cast<std::ptrdiff_t>(col); };
  // Items never overlap: the kinds of a plain text's columns are kByte already.
  if (printed || !ascii) {
    std::fill(kinds_.begin() + static_cast<std::ptrdiff_t>(at), kinds_.begin() + static_cast<std::ptrdiff_t>(end),
              printed ? kPrintedByte : kByte);
    // From here on render must look at kinds_; while mixed_ is false the byte in a cell decides
    // alone.
    mixed_ = true;
  }
  cursor_ = end;
  if (ascii) {  // the common case, a byte a column
    const size_t shown = std::min(text.size(), end - at);
    std::replace_copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(shown), cell(at), '\0', ' ');
    std::fill(cell(at + shown), cell(end), ' ');
    return;
  }
  std::fill(cell(at), cell(end), ' ');
  size_t col = at;
  // putByte and putCluster do not check col, so the text must fit in the cells made above.
  text::forEachCluster(text::cutToColumns(text, columns), [&](std::string_view cluster) {
    const int width = text::clusterColumns(cluster);
    if (width == 0) return true;
    if (cluster.size() == 1) {
      putByte(col++, cluster[0], printed);
      return true;
    }
    putCluster(col++, cluster, printed);
    // A wide cluster takes two cells: one at index 4 is marked there, 5 becomes its tail and the
    // next cluster starts at 6.
    if (width == 2) kinds_[col++] = kTail;
    return true;
  });
}

void LineWriter::render(std::string* out) const {
  size_t end = cells_.size();
  while (end > 0 && blankAt(end - 1)) --end;
  size_t control = 0;
  for (size_t i = 0;;) {
    // A control beyond the last printed column counts as standing at end, so no blanks are sent to
    // reach it. With text in five columns and a control in column 20, the control follows the
    // fifth column directly.
    for (; control < controls_.size() && std::min(controls_[control].first, end) <= i; ++control) {
      *out += controls_[control].second;
    }
    if (i >= end) break;
    // Controls up to i are already out, so stop lies past i and the run breaks just where the next
    // control belongs.
    const size_t stop = control < controls_.size() ? std::min(controls_[control].first, end) : end;
    // A run of bytes that go out as they are.
    auto plain = [&](size_t col) {
      const bool control = isControl(static_cast<unsigned char>(cells_[col]));
      if (!mixed_) return !control;
      return kinds_[col] == kPrintedByte || (kinds_[col] == kByte && !control);
    };
    size_t run = i;
    while (run < stop && plain(run)) ++run;
    if (run > i) {
      out->append(cells_, i, run - i);
      i = run;
      continue;
    }
    switch (kinds_[i]) {
      case kByte:
        appendAsGlyphs(*out, std::string_view(&cells_[i], 1));
        break;
      case kCluster:
      case kPrintedCluster: {
        std::string_view cluster(pool_.data() + clusters_[i].first, clusters_[i].second);
        if (kinds_[i] == kPrintedCluster) {
          out->append(cluster);
        } else {
          appendAsGlyphs(*out, cluster);
        }
        break;
      }
      default:
        break;  // the right half of a wide character: sent with its left
    }
    ++i;
  }
}

}  // namespace vx::report
