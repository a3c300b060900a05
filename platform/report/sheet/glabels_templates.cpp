/*
 * Reads gLabels XML catalogues into paper sizes and stock templates. The sizes have to be read
 * first, because readTemplateFile looks up named papers in them. Both readers load a document,
 * check its root element and go through its elements one by one. The helpers throw Unreadable for
 * an element they cannot use, and the reader catches it inside its loop, so one bad element does
 * not end the reading. A failure Status is returned just for a file that cannot be loaded or has
 * the wrong root.
 */
#include "platform/report/sheet/glabels_templates.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <optional>

#include "platform/report/sheet/lengths.h"

namespace vx::sheet {
namespace {

// A template element that cannot be read: what is wrong with it.
struct Unreadable {
  std::string what;
};

std::string loadProblem(const std::string& path, const pugi::xml_parse_result& result) {
  if (result.status == pugi::status_file_not_found) return path + ": the file cannot be opened";
  if (result.status == pugi::status_io_error || result.status == pugi::status_out_of_memory) {
    return path + ": the file cannot be read";
  }
  return path + ": not well-formed XML at byte " + std::to_string(result.offset) + " (" + result.description() + ")";
}

// The caller owns the document, since pugixml nodes are handles into it and are good only while it
// lives. Without the root check a file of the other kind would load and merely seem to hold
// nothing.
Status loadDocument(const std::string& path, const char* root, pugi::xml_document* document) {
  const pugi::xml_parse_result result = document->load_file(path.c_str());
  if (!result) return Status::failure(loadProblem(path, result));
  if (std::strcmp(document->document_element().name(), root) != 0) {
    return Status::failure(path + ": not a gLabels " + (std::strcmp(root, "Glabels-paper-sizes") == 0
                                                            ? "paper sizes file"
                                                            : "templates file") +
                           " (its root element is <" + document->document_element().name() + ">)");
  }
  return Status::ok();
}

// A length the template must give, or one with a fallback: a fallback
// stands also for a value that is no length, as gLabels reads it (the
// catalogue has a few, such as x0="" and round="in").
double length(const pugi::xml_node& node, const char* attribute, std::optional<double> fallback = std::nullopt) {
  const pugi::xml_attribute found = node.attribute(attribute);
  if (!found) {
    if (fallback) return *fallback;
    throw Unreadable{std::string("<") + node.name() + "> has no " + attribute};
  }
  std::optional<double> value = parseLength(found.value());
  // A negative length is treated like an unreadable one: round="-2" on a rectangle becomes its
  // fallback 0, while width="-2", which has no fallback there, throws.
  if ((!value || *value < 0) && fallback) return *fallback;
  if (!value || *value < 0) {
    throw Unreadable{std::string("<") + node.name() + "> " + attribute + "=\"" + found.value() + "\" is no length"};
  }
  return *value;
}

// No sheet has more labels than this in a row or a column.
constexpr double kMostAlongOneSide = 500;

int count(const pugi::xml_node& node, const char* attribute) {
  const std::optional<double> value = parseNumber(node.attribute(attribute).value());
  // 2.5 is refused because its floor is 2, and 500 still passes. The range is checked before the
  // cast below, so the value fits an int.
  if (!value || *value < 1 || *value > kMostAlongOneSide || *value != std::floor(*value)) {
    throw Unreadable{std::string("<Layout> ") + attribute + "=\"" + node.attribute(attribute).value() +
                     "\" is no count of labels"};
  }
  return static_cast<int>(*value);
}

std::string description(const pugi::xml_node& node) {
  const char* own = node.attribute("description").value();
  return *own ? own : node.attribute("_description").value();
}

void readPaper(const pugi::xml_node& node, const PaperSizes& sizes, StockTemplate* stock) {
  stock->paper = node.attribute("size").value();
  // A paper called "Other", or not named, carries its own width and height. Any other name has to
  // be in sizes, and an unknown one rejects the template.
  if (stock->paper == "Other" || stock->paper.empty()) {
    stock->pageWidth = length(node, "width");
    stock->pageHeight = length(node, "height");
    if (stock->paper.empty()) stock->paper = "Other";
    return;
  }
  const auto size = sizes.find(stock->paper);
  if (size == sizes.end()) throw Unreadable{"the paper size " + stock->paper + " is unknown"};
  stock->pageWidth = size->second.first;
  stock->pageHeight = size->second.second;
}

// The first label element: its shape, size, markup margin and layouts.
void readLabel(const pugi::xml_node& node, StockTemplate* stock) {
  pugi::xml_node label;
  for (pugi::xml_node child : node.children()) {
    if (std::strncmp(child.name(), "Label-", 6) == 0) {
      label = child;
      break;
    }
  }
  if (!label) throw Unreadable{"it has no label"};
  const std::string kind = label.name();
  if (kind == "Label-rectangle") {
    stock->shape = LabelShape::kRectangle;
    stock->labelWidth = length(label, "width");
    stock->labelHeight = length(label, "height");
    stock->round = length(label, "round", 0.0);
  } else if (kind == "Label-round" || kind == "Label-cd") {
    stock->shape = kind == "Label-cd" ? LabelShape::kCd : LabelShape::kRound;
    const double radius = length(label, "radius");
    // Width and height default to the diameter: a radius of 50 gives 100 by 100, and a width or
    // height in the file replaces that side alone. The radius is required even when both are
    // given.
    stock->labelWidth = length(label, "width", 2 * radius);
    stock->labelHeight = length(label, "height", 2 * radius);
    if (stock->shape == LabelShape::kCd) stock->hole = length(label, "hole");
  } else if (kind == "Label-ellipse") {
    stock->shape = LabelShape::kEllipse;
    stock->labelWidth = length(label, "width");
    stock->labelHeight = length(label, "height");
  } else {
    throw Unreadable{"its label <" + kind + "> is of no known shape"};
  }
  if (pugi::xml_node margin = label.child("Markup-margin")) stock->margin = length(margin, "size");
  for (pugi::xml_node layout : label.children("Layout")) {
    // nx and ny have to be given, while x0, y0, dx and dy count as 0 when absent or unreadable.
    stock->layouts.push_back({count(layout, "nx"), count(layout, "ny"), length(layout, "x0", 0.0),
                              length(layout, "y0", 0.0), length(layout, "dx", 0.0), length(layout, "dy", 0.0)});
  }
  if (stock->layouts.empty()) throw Unreadable{"its label has no layout"};
  // length lets 0 through, so a label with width="0" is stopped here.
  if (stock->labelWidth <= 0 || stock->labelHeight <= 0) throw Unreadable{"its label has no size"};
}

}  // namespace

Status readPaperSizes(const std::string& path, PaperSizes* sizes) {
  pugi::xml_document document;
  Status loaded = loadDocument(path, "Glabels-paper-sizes", &document);
  if (!loaded.isOk()) return loaded;
  for (pugi::xml_node paper : document.document_element().children("Paper-size")) {
    // The right side of an assignment is evaluated before the left, so a length that throws adds
    // no entry to sizes. When an id comes twice, the later readable size stays.
    try {
      (*sizes)[paper.attribute("id").value()] = {length(paper, "width"), length(paper, "height")};
    } catch (const Unreadable&) {
      // A paper that cannot be read is unknown; the templates on it say so.
    }
  }
  return Status::ok();
}

Status readTemplateFile(const std::string& path, const PaperSizes& sizes, TemplateFileContents* contents,
                        std::vector<std::string>* problems) {
  pugi::xml_document document;
  Status loaded = loadDocument(path, "Glabels-templates", &document);
  if (!loaded.isOk()) return loaded;
  for (pugi::xml_node node : document.document_element().children("Template")) {
    const std::string brand = node.attribute("brand").value();
    const std::string part = node.attribute("part").value();
    if (part.empty()) {
      problems->push_back(path + ": a template of " + (brand.empty() ? "no brand" : brand) + " has no part");
      continue;
    }
    // An equivalent is recorded with the part it refers to and its own description; its paper and
    // label are not read. Whether that part exists is not checked here.
    if (const char* equiv = node.attribute("equiv").value(); *equiv) {
      contents->equivalents.push_back({brand, part, equiv, description(node)});
      continue;
    }
    StockTemplate stock;
    stock.brand = brand;
    stock.part = part;
    stock.description = description(node);
    // stock is filled step by step and added only after both reads succeed, so a template that
    // throws midway is dropped whole.
    try {
      readPaper(node, sizes, &stock);
      readLabel(node, &stock);
    } catch (const Unreadable& unreadable) {
      problems->push_back(path + ": " + stock.name() + " is left out: " + unreadable.what);
      continue;
    }
    contents->templates.push_back(std::move(stock));
  }
  return Status::ok();
}

}  // namespace vx::sheet
