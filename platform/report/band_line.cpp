#include "platform/report/band_line.h"

#include <algorithm>

#include "platform/screen/cp437.h"

namespace vx::report {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\0'; }

std::string_view withoutTrailingBlanks(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && isBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

std::vector<const Item*> itemsOnLine(const Band& band, int line) {
  std::vector<const Item*> items;
  for (const Item& item : band.items) {
    if (item.line == line) items.push_back(&item);
  }
  std::stable_sort(items.begin(), items.end(), [](const Item* a, const Item* b) { return a->column < b->column; });
  return items;
}

bool onlyControls(const std::vector<const Item*>& items) {
  return !items.empty() &&
         std::all_of(items.begin(), items.end(), [](const Item* item) { return item->kind == ItemKind::kControl; });
}

// The cells of a line (code page 437) and the controls anchored in it.
class LineLayout {
 public:
  // printed: text printed once already (a report file's line), whose control
  // bytes are sent as they are; any other text shows them as glyphs.
  void place(size_t at, std::string_view text, bool printed = false) {
    if (cells_.size() < at + text.size()) {
      cells_.resize(at + text.size(), ' ');
      printed_.resize(cells_.size(), false);
    }
    std::replace_copy(text.begin(), text.end(), cells_.begin() + static_cast<std::ptrdiff_t>(at), '\0', ' ');
    std::fill_n(printed_.begin() + static_cast<std::ptrdiff_t>(at), text.size(), printed);
  }
  void anchor(size_t at, std::string_view control) { controls_.push_back({at, control}); }

  std::string render() const {
    std::string_view text = withoutTrailingBlanks(cells_);
    std::string out;
    size_t done = 0;
    for (const auto& [at, control] : controls_) {
      size_t upTo = std::min(at, text.size());
      if (upTo > done) out += cells(text, done, upTo);
      done = std::max(done, upTo);
      out += control;
    }
    if (text.size() > done) out += cells(text, done, text.size());
    return out;
  }

 private:
  std::string cells(std::string_view text, size_t from, size_t to) const {
    std::string out;
    for (size_t i = from; i < to; ++i) {
      std::string_view cell = text.substr(i, 1);
      out += printed_[i] ? screen::cp437ToPrintedUtf8(cell) : screen::cp437ToUtf8(cell);
    }
    return out;
  }

  std::string cells_;
  std::vector<bool> printed_;
  std::vector<std::pair<size_t, std::string_view>> controls_;
};

class LineComposer {
 public:
  LineComposer(std::string_view printerType, std::span<const std::span<const char>> fields)
      : printerType_(printerType), fields_(fields) {}

  Status add(const Item& item) {
    if (item.column < 1) return Status::failure("A report item stands in column " + std::to_string(item.column));
    const size_t declared = static_cast<size_t>(item.column - 1);
    const size_t at = std::max(declared > shift_ ? declared - shift_ : 0, cursor_);
    switch (item.kind) {
      case ItemKind::kControl:
        return addControl(at, item.text);
      case ItemKind::kText:
        return put(at, item.text);
      case ItemKind::kField:
      case ItemKind::kClippedField:
      case ItemKind::kPrintedField:
        return addField(at, item);
    }
    return Status::ok();
  }

  std::string render() const { return layout_.render(); }

 private:
  Status put(size_t at, std::string_view text, bool printed = false) {
    layout_.place(at, text, printed);
    cursor_ = at + text.size();
    return Status::ok();
  }

  Status addControl(size_t at, std::string_view name) {
    std::string_view bytes = printerControl(printerType_, name);
    if (bytes.empty()) {
      return Status::failure("The printer type " + std::string(printerType_) + " has no control \"" +
                             std::string(name) + "\"");
    }
    layout_.anchor(at, bytes);
    return Status::ok();
  }

  Status addField(size_t at, const Item& item) {
    if (item.field < 1 || static_cast<size_t>(item.field) > fields_.size()) {
      return Status::failure("Field " + std::to_string(item.field) + " of the report is not bound");
    }
    const std::span<const char> bound = fields_[static_cast<size_t>(item.field - 1)];
    std::string_view text(bound.data(), bound.size());
    if (item.kind == ItemKind::kClippedField) {
      std::string_view clipped = withoutTrailingBlanks(text);
      shift_ += text.size() - clipped.size();
      text = clipped;
    }
    return put(at, text, item.kind == ItemKind::kPrintedField);
  }

  std::string_view printerType_;
  std::span<const std::span<const char>> fields_;
  LineLayout layout_;
  size_t cursor_ = 0;  // where the item before ended
  size_t shift_ = 0;   // blanks dropped by clipped fields so far
};

}  // namespace

Status layOutLine(const Band& band, int line, std::string_view printerType,
                  std::span<const std::span<const char>> fields, BandLine* result) {
  std::vector<const Item*> items = itemsOnLine(band, line);
  LineComposer composer(printerType, fields);
  for (const Item* item : items) {
    Status added = composer.add(*item);
    if (!added.isOk()) return added;
  }
  result->movesPaper = !onlyControls(items);
  result->bytes = composer.render();
  if (result->movesPaper) result->bytes += '\n';
  return Status::ok();
}

int paperLines(const Band& band) {
  int lines = 0;
  for (int line = 1; line <= band.lines; ++line) {
    if (!onlyControls(itemsOnLine(band, line))) ++lines;
  }
  return lines;
}

}  // namespace vx::report
