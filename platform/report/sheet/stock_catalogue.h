// The sheet stocks Vexlor knows: a few built in (Avery 5160, 5163, L7160,
// L7163, the index cards 5388 three to a Letter sheet, and a single 3 x 5
// card as a page of its own), and the gLabels catalogue when the
// glabels-data package is installed. A stock is named by its part, with or
// without the brand, in any case: "5160", "Avery 5160", "l7160".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/sheet/stock_template.h"
#include "platform/report/status.h"

namespace vx::sheet {

using report::Status;

struct Equivalent;

class StockCatalogue {
 public:
  // The built-in stocks only.
  StockCatalogue();

  // The built-in stocks and every templates file of a gLabels templates
  // folder. A missing folder adds nothing. A file that cannot be read is
  // named in problems() and the other files are read all the same. A stock
  // built in is kept as it is when the catalogue has one of the same name.
  static StockCatalogue withGlabels(const std::string& folder);

  // The built-in stocks and the system's gLabels catalogue, if installed.
  static StockCatalogue system();

  // The gLabels templates folder of this system, or "" when there is none:
  // libglabels-3.0/templates under each folder of $XDG_DATA_DIRS (by default
  // /usr/local/share and /usr/share), then where dpkg's list of the files
  // of glabels-data puts it.
  static std::string glabelsFolder();

  const std::vector<StockTemplate>& templates() const { return templates_; }
  const std::vector<std::string>& problems() const { return problems_; }

  // The stock a name stands for. A part alone that several brands have is
  // the built-in stock when one of them is built in, else the message names
  // the candidates.
  Status find(std::string_view name, const StockTemplate** found) const;

  // The stocks whose name or description holds the pattern (any case; an
  // empty pattern matches all), in the catalogue's order.
  std::vector<const StockTemplate*> matching(std::string_view pattern) const;

 private:
  void add(StockTemplate stock);
  void readFolder(const std::string& folder);
  void addEquivalents(std::vector<Equivalent> pending);

  std::vector<StockTemplate> templates_;
  std::map<std::string, size_t> index_;  // the normalised names
  size_t builtIn_ = 0;  // the first builtIn_ templates are the built-in ones
  std::vector<std::string> problems_;
};

}  // namespace vx::sheet
