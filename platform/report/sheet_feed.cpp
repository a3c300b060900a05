/*
 * Cuts a report's byte stream into labels or cards and passes each to the label printer as a list
 * of cleaned lines. Incoming bytes collect in unread_ until a line end or form feed completes a
 * piece; addLine then moves the text into lines_, and print() hands it over and empties lines_.
 * finish() has to follow the last write, because an incomplete line, label or card is held back
 * until then.
 */
#include "platform/report/sheet_feed.h"

#include <algorithm>

namespace vx::report {
namespace {

constexpr std::string_view kFormFeed = "FORMFEED";
constexpr std::string_view kControlNames[] = {"FORMFEED", "FORMLENGTH 3X5 ROLODEX"};

bool endsPage(const Band* band) {
  return band && std::any_of(band->items.begin(), band->items.end(), [](const Item& item) {
           return item.kind == ItemKind::kControl && item.text == kFormFeed;
         });
}

// The printer type's form feed; a form feed byte for a type without one.
std::string formFeedOf(std::string_view printerType) {
  const std::string_view bytes = printerControl(printerType, kFormFeed);
  // The separator must not be empty: takeCards would find it at the same place again and again
  // without moving on.
  return std::string(bytes.empty() ? std::string_view("\f") : bytes);
}

}  // namespace

SheetText sheetTextOf(const ReportDefinition& definition) {
  if (endsPage(definition.pageFooter)) return {sheet::SheetKind::kCards, 0};
  const int lines = definition.bands.empty() ? 1 : std::max(1, definition.bands.front().lines);
  return {sheet::SheetKind::kLabels, lines};
}

SheetFeed::SheetFeed(const SheetText& text, std::string_view printerType, sheet::LabelPrinter& printer)
    : text_(text), formFeed_(formFeedOf(printerType)), printer_(printer) {
  for (std::string_view name : kControlNames) {
    std::string_view bytes = printerControl(printerType, name);
    // An empty control would match everywhere in addLine and erase nothing, so its loop would not
    // end.
    if (!bytes.empty()) controls_.emplace_back(bytes);
  }
  // takeLines compares the count for equality after adding a line, so zero would never match and
  // no label would be printed when full.
  if (text_.linesPerLabel < 1) text_.linesPerLabel = 1;
}

Status SheetFeed::write(std::string_view bytes) {
  unread_ += bytes;
  return text_.kind == sheet::SheetKind::kCards ? takeCards(false) : takeLines(false);
}

Status SheetFeed::finish() {
  Status taken = text_.kind == sheet::SheetKind::kCards ? takeCards(true) : takeLines(true);
  if (!taken.isOk()) return taken;
  return lines_.empty() ? Status::ok() : print();
}

// A line without the printer controls, and without any other control byte.
void SheetFeed::addLine(std::string_view line) {
  std::string text(line);
  // Whole control sequences go first. Once the single control bytes below are stripped, a sequence
  // that holds one no longer matches, and its printable rest would stay in the text.
  for (const std::string& control : controls_) {
    for (size_t at = text.find(control); at != std::string::npos; at = text.find(control, at)) {
      text.erase(at, control.size());
    }
  }
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }),
             text.end());
  lines_.push_back(std::move(text));
}

Status SheetFeed::takeLines(bool all) {
  size_t at = 0;
  for (size_t end = unread_.find('\n'); end != std::string::npos; end = unread_.find('\n', at)) {
    addLine(std::string_view(unread_).substr(at, end - at));
    at = end + 1;
    if (static_cast<int>(lines_.size()) == text_.linesPerLabel) {
      Status printed = print();
      if (!printed.isOk()) return printed;
    }
  }
  unread_.erase(0, at);
  if (all && !unread_.empty()) {
    addLine(unread_);
    unread_.clear();
  }
  return Status::ok();
}

Status SheetFeed::takeCards(bool all) {
  size_t at = 0;
  while (true) {
    size_t end = unread_.find(formFeed_, at);
    // A form feed sequence split between two writes is not found yet, so the card stays in unread_
    // until the rest arrives. With all set, the remaining bytes count as the last card.
    if (end == std::string::npos && !(all && at < unread_.size())) break;
    const bool last = end == std::string::npos;
    if (last) end = unread_.size();
    std::string_view card = std::string_view(unread_).substr(at, end - at);
    at = last ? end : end + formFeed_.size();
    // Its lines; the line end of the last one ends no further line.
    for (size_t start = 0; start < card.size();) {
      // "A\nB\n" gives the two lines A and B; "A\n\n" gives A and an empty line.
      size_t stop = card.find('\n', start);
      if (stop == std::string_view::npos) stop = card.size();
      addLine(card.substr(start, stop - start));
      start = stop + 1;
    }
    // A card of printer controls alone is no card.
    if (std::all_of(lines_.begin(), lines_.end(), [](const std::string& l) { return l.empty(); }) &&
        card.find('\n') == std::string_view::npos) {
      // The empty lines must go, or they would head the next card. A blank card that does contain
      // a line end is printed.
      lines_.clear();
      continue;
    }
    Status printed = print();
    if (!printed.isOk()) return printed;
  }
  unread_.erase(0, at);
  return Status::ok();
}

Status SheetFeed::print() {
  // The views point into lines_, so they hold only until the clear below, which also happens when
  // addLabel fails.
  views_.assign(lines_.begin(), lines_.end());
  Status added = printer_.addLabel(views_);
  lines_.clear();
  return added;
}

}  // namespace vx::report
