// The lines of a band, laid out from their items: what is sent for each, and
// whether it moves the paper (a line of printer controls only does not).
//
// Items stand in column order. A clipped field takes only its text without
// trailing blanks, and every item after it on the line moves left by the
// blanks it dropped, so that it follows right after the field's last
// character (a blank clipped field takes no room). An item never starts
// before the end of the item before it. A control takes no room: its bytes
// are sent where it stands. Blanks (and NUL bytes, which show as blanks) at
// the end of the line are not sent. Positions are columns: a field takes its
// declared columns, cut between characters and padded with blanks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/report/report.h"
#include "platform/report/status.h"

namespace vx::report {

// A band's items sorted into its lines once, for every time it is printed.
class BandPlan {
 public:
  explicit BandPlan(const Band& band);

  int lines() const { return static_cast<int>(lines_.size()); }
  int paperLines() const;  // the lines that move the paper
  // What is wrong with the band's declaration; empty when nothing is.
  const std::string& problem() const { return problem_; }

  struct Line {
    std::vector<const Item*> items;  // in column order
    bool movesPaper = true;
  };
  const Line& line(int n) const { return lines_[static_cast<size_t>(n - 1)]; }

 private:
  std::vector<Line> lines_;
  std::string problem_;
};

// Lays out lines with the field texts bound, reusing its buffers.
class LineWriter {
 public:
  // Appends the bytes of the line to *out, "\n" at the end when it moves the paper.
  Status write(const BandPlan::Line& line, std::string_view printerType, std::span<const FieldText> fields,
               std::string* out);

 private:
  Status place(const Item& item, std::string_view printerType, std::span<const FieldText> fields);
  // Puts the text from column `at` in exactly `columns` columns; an ASCII
  // text takes a column a byte.
  void put(size_t at, std::string_view text, int columns, bool printed, bool ascii);
  void render(std::string* out) const;

  // What a column holds.
  enum Kind : char {
    kByte,            // its ASCII byte in cells_ (a NUL shows as a blank)
    kPrintedByte,     // the same, a control byte kept as it is
    kCluster,         // a character of more bytes, in pool_ where clusters_ says
    kPrintedCluster,  // the same, its control bytes kept
    kTail,            // the right half of a wide character
  };
  bool blankAt(size_t col) const { return (kinds_[col] == kByte || kinds_[col] == kPrintedByte) && cells_[col] == ' '; }
  void putByte(size_t col, char c, bool printed);
  void putCluster(size_t col, std::string_view cluster, bool printed);

  std::string cells_;  // a byte a column
  std::string kinds_;  // a Kind a column
  std::vector<std::pair<uint32_t, uint32_t>> clusters_;  // for a column of kCluster: offset and size in pool_
  std::string pool_;
  bool mixed_ = false;  // the line has more than plain bytes
  std::vector<std::pair<size_t, std::string_view>> controls_;
  size_t cursor_ = 0;  // where the item before ended
  size_t shift_ = 0;   // blanks dropped by clipped fields so far
};

}  // namespace vx::report
