/*
 * Builds the list of known sheet stocks and looks them up by name, part or pattern. The
 * constructor adds the built-in stocks, then a gLabels templates folder may add its templates and,
 * after those, the parts declared equivalent to them. All additions go through add, which keeps
 * the first stock of a name, so the order of loading decides which one wins. Names are compared in
 * a normalised form, and index_ leads from that form to a place in templates_. Trouble with single
 * files or equivalents is gathered in problems_ and does not stop the loading.
 */
#include "platform/report/sheet/stock_catalogue.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/os/environment.h"
#include "platform/report/sheet/glabels_templates.h"
#include "platform/report/sheet/lengths.h"

namespace vx::sheet {
namespace {

namespace fs = std::filesystem;

constexpr double kIn = kPointsPerInch;
constexpr double kLetterWidth = 8.5 * kIn, kLetterHeight = 11 * kIn;
constexpr double kA4Width = 210 * kPointsPerMillimetre, kA4Height = 297 * kPointsPerMillimetre;

// The same shapes as the gLabels catalogue gives them, so that a stock
// prints alike with and without it.
std::vector<StockTemplate> builtInStocks() {
  auto stock = [](std::string brand, std::string part, std::string description, std::string paper, double pageWidth,
                  double pageHeight, double width, double height, double round, double margin, Layout layout) {
    return StockTemplate{.brand = std::move(brand), .part = std::move(part), .description = std::move(description),
                         .paper = std::move(paper), .pageWidth = pageWidth, .pageHeight = pageHeight,
                         .shape = LabelShape::kRectangle, .labelWidth = width, .labelHeight = height,
                         .round = round, .hole = 0, .margin = margin, .layouts = {layout}};
  };
  // The layout gives columns, rows, the first label's left and top, and the steps across and down.
  // For the 5160, 0.15625 + 2 x 2.78125 + 2.625 inches ends the third column at 8.34375, which
  // leaves the same 0.15625 margin on the right of a Letter page.
  return {
      stock("Avery", "5160", "Address Labels", "US-Letter", kLetterWidth, kLetterHeight, 2.625 * kIn, 1 * kIn,
            0.0625 * kIn, 0.0625 * kIn, {3, 10, 0.15625 * kIn, 0.5 * kIn, 2.78125 * kIn, 1 * kIn}),
      stock("Avery", "5163", "Shipping Labels", "US-Letter", kLetterWidth, kLetterHeight, 4 * kIn, 2 * kIn,
            0.125 * kIn, 0.125 * kIn, {2, 5, 0.1625 * kIn, 0.5 * kIn, 4.1875 * kIn, 2 * kIn}),
      stock("Avery", "L7160", "Mailing labels", "A4", kA4Width, kA4Height, 181.4, 108, 5, 5,
            {3, 7, 21.2, 43.9, 187.2, 108}),
      stock("Avery", "L7163", "Mailing labels", "A4", kA4Width, kA4Height, 280.9, 108, 5, 5,
            {2, 7, 9.5, 43, 292, 108}),
      stock("Avery", "5388", "Index Cards", "US-Letter", kLetterWidth, kLetterHeight, 5 * kIn, 3 * kIn, 0,
            0.125 * kIn, {1, 3, 1.75 * kIn, 1 * kIn, 5 * kIn, 3 * kIn}),
      stock("", "3x5", "Index card, one a page (a printer's card tray)", "Other", 5 * kIn, 3 * kIn, 5 * kIn,
            3 * kIn, 0, 0.125 * kIn, {1, 1, 0, 0, 0, 0}),
  };
}

// Blanks around and between words do not count; case does not either.
std::string normalised(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A blank is only remembered here and written before the next word, so leading and trailing
      // ones vanish and a run becomes one space: "  Index   CARD " gives "index card".
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::vector<std::string> dataFolders() {
  std::string dirs = os::environmentVariable("XDG_DATA_DIRS").value_or("");
  // A variable that is set but empty counts as not set.
  if (dirs.empty()) dirs = "/usr/local/share/:/usr/share/";
  std::vector<std::string> folders;
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    // Empty entries are skipped: "/a::/b:" gives /a and /b.
    if (end > at) folders.push_back(dirs.substr(at, end - at));
    at = end + 1;
  }
  return folders;
}

// The templates folder in dpkg's list of the package's files.
std::string dpkgTemplatesFolder() {
  // The list has one path a line. When it cannot be opened the first read fails and the result is
  // empty.
  std::ifstream list("/var/lib/dpkg/info/glabels-data.list");
  std::string line;
  while (std::getline(list, line)) {
    if (line.ends_with("/libglabels-3.0/templates")) return line;
  }
  return {};
}

}  // namespace

StockCatalogue::StockCatalogue() {
  for (StockTemplate& stock : builtInStocks()) add(std::move(stock));
  // Taken before a folder is read: find tells built-in stocks from the others by their index being
  // below this.
  builtIn_ = templates_.size();
}

StockCatalogue StockCatalogue::withGlabels(const std::string& folder) {
  StockCatalogue catalogue;
  if (!folder.empty()) catalogue.readFolder(folder);
  return catalogue;
}

StockCatalogue StockCatalogue::system() { return withGlabels(glabelsFolder()); }

std::string StockCatalogue::glabelsFolder() {
  // With an error code the checks do not throw; a folder that cannot be looked at counts as
  // absent, and the search goes on.
  std::error_code error;
  for (const std::string& dir : dataFolders()) {
    const fs::path folder = fs::path(dir) / "libglabels-3.0" / "templates";
    if (fs::is_directory(folder, error)) return folder.string();
  }
  const std::string listed = dpkgTemplatesFolder();
  // The path comes from a list and not from the disk, so it is checked before it is returned.
  return !listed.empty() && fs::is_directory(listed, error) ? listed : std::string();
}

void StockCatalogue::readFolder(const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return;
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    // The ending keeps paper-sizes.xml out, which has a format of its own and is read separately.
    if (entry.path().extension() == ".xml" && entry.path().filename().string().ends_with("-templates.xml")) {
      files.push_back(entry.path().string());
    }
  }
  // A directory is listed in no fixed order, and the first stock of a name is the one kept, so
  // sorting makes the result the same each time.
  std::sort(files.begin(), files.end());
  // Letter and A4 are known beforehand, so templates on these papers do not depend on the paper
  // file being there.
  PaperSizes sizes = {{"US-Letter", {kLetterWidth, kLetterHeight}}, {"A4", {kA4Width, kA4Height}}};
  const std::string paperFile = (fs::path(folder) / "paper-sizes.xml").string();
  if (fs::exists(paperFile, error)) {
    Status read = readPaperSizes(paperFile, &sizes);
    if (!read.isOk()) problems_.push_back(read.text());
  }
  // Gathers the contents of all files before anything is added, so that an equivalent can name a
  // stock from another file.
  TemplateFileContents contents;
  for (const std::string& file : files) {
    Status read = readTemplateFile(file, sizes, &contents, &problems_);
    if (!read.isOk()) problems_.push_back(read.text());
  }
  for (StockTemplate& stock : contents.templates) add(std::move(stock));
  addEquivalents(contents.equivalents);
}

// An equivalent may name another equivalent: resolve until nothing moves.
void StockCatalogue::addEquivalents(std::vector<Equivalent> pending) {
  // Each pass adds the equivalents whose base is known by now. If C is listed before B, C stands
  // for B and B for A, the first pass adds B and the second C. The loop ends because each further
  // pass has fewer left.
  while (!pending.empty()) {
    std::vector<Equivalent> unresolved;
    for (Equivalent& equivalent : pending) {
      const std::string base = equivalent.brand.empty() ? equivalent.equivalentOf
                                                        : equivalent.brand + " " + equivalent.equivalentOf;
      const auto found = index_.find(normalised(base));
      if (found == index_.end()) {
        unresolved.push_back(std::move(equivalent));
        continue;
      }
      // A copy, which keeps the shape, the page and the brand of the base; only the part and, if
      // given, the description change.
      StockTemplate stock = templates_[found->second];
      stock.part = equivalent.part;
      if (!equivalent.description.empty()) stock.description = equivalent.description;
      add(std::move(stock));
    }
    // A pass that resolved nothing would repeat for ever. Equivalents that name each other in a
    // circle end here too.
    if (unresolved.size() == pending.size()) {
      for (const Equivalent& equivalent : unresolved) {
        problems_.push_back(equivalent.brand + " " + equivalent.part + " is left out: the part " +
                            equivalent.equivalentOf + " it is equivalent to is not in the catalogue");
      }
      return;
    }
    pending = std::move(unresolved);
  }
}

void StockCatalogue::add(StockTemplate stock) {
  // The index is stored as the size before the push, which is where the stock then lands. When the
  // name is taken neither container changes, so the two stay in step.
  if (index_.emplace(normalised(stock.name()), templates_.size()).second) templates_.push_back(std::move(stock));
}

Status StockCatalogue::find(std::string_view name, const StockTemplate** found) const {
  const std::string wanted = normalised(name);
  std::vector<size_t> byPart;
  // The full name goes before the part alone. The pointer handed out leads into templates_, so it
  // is good only as long as the catalogue lives.
  if (const auto named = index_.find(wanted); named != index_.end()) {
    *found = &templates_[named->second];
    return Status::ok();
  }
  for (size_t i = 0; i < templates_.size(); ++i) {
    if (normalised(templates_[i].part) == wanted) byPart.push_back(i);
  }
  // byPart is in rising order and the built-in stocks come first, so looking at its front is
  // enough to see whether one of them is built in.
  if (byPart.size() == 1 || (!byPart.empty() && byPart.front() < builtIn_)) {
    *found = &templates_[byPart.front()];
    return Status::ok();
  }
  if (byPart.empty()) {
    return Status::failure("The sheet stock " + std::string(name) +
                           " is unknown (vexlor-data stock lists the stocks known)");
  }
  std::string names;
  // At most five candidates are named, to keep the message short.
  for (size_t i = 0; i < byPart.size() && i < 5; ++i) names += (i ? ", " : "") + templates_[byPart[i]].name();
  if (byPart.size() > 5) names += ", ...";
  return Status::failure("The sheet stock " + std::string(name) + " is a part of several brands (" + names +
                         "): name the brand too");
}

std::vector<const StockTemplate*> StockCatalogue::matching(std::string_view pattern) const {
  const std::string wanted = normalised(pattern);
  std::vector<const StockTemplate*> found;
  for (const StockTemplate& stock : templates_) {
    // The name is searched as one text, so a pattern may run from the brand into the part. An
    // empty pattern is found at the start of any name.
    if (normalised(stock.name()).find(wanted) != std::string::npos ||
        normalised(stock.description).find(wanted) != std::string::npos) {
      found.push_back(&stock);
    }
  }
  return found;
}

}  // namespace vx::sheet
