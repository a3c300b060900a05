#include "platform/report/band_line.h"

#include <algorithm>
#include <array>

#include "platform/screen/cp437.h"
#include "platform/text/clusters.h"
#include "platform/text/columns.h"
#include "platform/text/utf8.h"

namespace vx::report {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\0'; }

size_t withoutTrailingBlanks(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  return end;
}

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A field's control characters print as their code page 437 glyphs (NUL as
// a blank), so that no record can send a printer a form feed.
std::string asGlyphs(std::string_view cluster) {
  std::string out;
  for (char c : cluster) {
    const auto byte = static_cast<unsigned char>(c);
    if (!isControl(byte)) {
      out += c;
    } else {
      text::appendUtf8(out, screen::cp437ToUnicode(byte));
    }
  }
  return out;
}

}  // namespace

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
    std::stable_sort(line.items.begin(), line.items.end(),
                     [](const Item* a, const Item* b) { return a->column < b->column; });
    line.movesPaper = !(!line.items.empty() && std::all_of(line.items.begin(), line.items.end(), [](const Item* i) {
      return i->kind == ItemKind::kControl;
    }));
  }
}

int BandPlan::paperLines() const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.movesPaper; }));
}

Status LineWriter::write(const BandPlan::Line& line, std::string_view printerType, std::span<const FieldText> fields,
                         std::string* out) {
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
      controls_.push_back({at, bytes});
      return Status::ok();
    }
    case ItemKind::kText:
      put(at, item.text, text::columnsOf(item.text), false);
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
  const int columns = bound.columns >= 0 ? bound.columns : text::columnsOf(text);
  text = text::cutToColumns(text, columns);
  if (item.kind == ItemKind::kClippedField) {
    text = text.substr(0, withoutTrailingBlanks(text));
    const int kept = text::columnsOf(text);
    shift_ += static_cast<size_t>(columns - kept);
    put(at, text, kept, false);
    return Status::ok();
  }
  put(at, text, columns, item.kind == ItemKind::kPrintedField);
  return Status::ok();
}

void LineWriter::put(size_t at, std::string_view text, int columns, bool printed) {
  const size_t end = at + static_cast<size_t>(std::max(columns, 0));
  if (cells_.size() < end) {
    cells_.resize(end, " ");
    printed_.resize(end, 0);
  }
  size_t col = at;
  text::forEachCluster(text::padToColumns(text, columns), [&](std::string_view cluster) {
    const int width = text::clusterColumns(cluster);
    if (width == 0) return true;
    cells_[col] = cluster == std::string_view("\0", 1) ? " " : std::string(cluster);
    printed_[col++] = printed ? 1 : 0;
    if (width == 2) {
      cells_[col].clear();
      printed_[col++] = printed ? 1 : 0;
    }
    return true;
  });
  cursor_ = end;
}

void LineWriter::render(std::string* out) const {
  size_t end = cells_.size();
  while (end > 0 && cells_[end - 1] == " ") --end;
  size_t control = 0;
  for (size_t i = 0;; ++i) {
    for (; control < controls_.size() && std::min(controls_[control].first, end) <= i; ++control) {
      *out += controls_[control].second;
    }
    if (i >= end) break;
    *out += printed_[i] ? cells_[i] : asGlyphs(cells_[i]);
  }
}

}  // namespace vx::report
