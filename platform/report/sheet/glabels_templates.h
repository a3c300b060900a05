// The template files of the gLabels catalogue (the glabels-data package):
// XML files of <Template> elements with brand, part, paper size, one label
// shape with its markup margin and layouts, or an `equiv` naming another
// part of the same brand whose shape it shares; and paper-sizes.xml, which
// gives the sizes behind the paper names.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/sheet/stock_template.h"
#include "platform/report/status.h"

namespace vx::sheet {

using report::Status;

// Paper name to (width, height) in points.
using PaperSizes = std::map<std::string, std::pair<double, double>>;

// A template that is another part's shape under its own part number.
struct Equivalent {
  std::string brand;
  std::string part;
  std::string equivalentOf;
  std::string description;  // its own, when it has one
};

struct TemplateFileContents {
  std::vector<StockTemplate> templates;
  std::vector<Equivalent> equivalents;
};

// Reads the paper sizes; fails, naming the file, when it is no such file.
Status readPaperSizes(const std::string& path, PaperSizes* sizes);

// Reads the templates of one file into *contents. A file that is not
// well-formed XML, or not a templates file, fails naming the file; a template
// of it that cannot be used (an unknown paper, a length that is no length)
// is left out and named in *problems, and the others are read.
Status readTemplateFile(const std::string& path, const PaperSizes& sizes, TemplateFileContents* contents,
                        std::vector<std::string>* problems);

}  // namespace vx::sheet
