// vexlor-data stock: the sheet stocks the labels and cards can print on.
#pragma once

#include <iosfwd>
#include <string>

namespace vx::data_tool {

// Lists the stocks whose name or description holds the pattern (all of
// them for an empty one), each with its labels to a sheet, their size and
// the paper. Templates files of the gLabels catalogue that cannot be read
// are named on err; the others are listed all the same.
int listStocks(const std::string& pattern, std::ostream& out, std::ostream& err);

// Writes a PDF sheet of the stock with the outline of every label and its
// number, moved by the calibration offset of the settings, for checking
// that a printer lines up with the stock.
int printStockTest(const std::string& name, bool toTerminal, std::ostream& out, std::ostream& err);

}  // namespace vx::data_tool
