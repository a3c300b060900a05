// The words of a PDF and where they stand, as poppler's pdftotext finds
// them (-bbox-layout): the referee for what the sheets print.
#pragma once

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vx::testing {

struct PdfWord {
  std::string text;
  double xMin, yMin, xMax, yMax;  // points from the page's top left corner
  int line;                       // pdftotext's line, counted over the page
};

struct PdfPage {
  double width = 0;
  double height = 0;
  std::vector<PdfWord> words;
};

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The pages of the PDF in bytes; empty when pdftotext cannot read it.
inline std::vector<PdfPage> pdfWords(const std::string& pdf) {
  const std::filesystem::path input = std::filesystem::current_path() / "words-in.pdf";
  const std::filesystem::path output = std::filesystem::current_path() / "words-out.html";
  writeBytes(input, pdf);
  const std::string command = "pdftotext -bbox-layout '" + input.string() + "' '" + output.string() + "' 2>/dev/null";
  std::vector<PdfPage> pages;
  if (std::system(command.c_str()) != 0) return pages;
  pugi::xml_document document;
  if (!document.load_file(output.c_str())) return pages;
  for (pugi::xpath_node page : document.select_nodes("//page")) {
    PdfPage read{page.node().attribute("width").as_double(), page.node().attribute("height").as_double(), {}};
    int lineNumber = 0;
    for (pugi::xpath_node line : page.node().select_nodes(".//line")) {
      for (pugi::xml_node word : line.node().children("word")) {
        read.words.push_back({word.child_value(), word.attribute("xMin").as_double(),
                              word.attribute("yMin").as_double(), word.attribute("xMax").as_double(),
                              word.attribute("yMax").as_double(), lineNumber});
      }
      ++lineNumber;
    }
    pages.push_back(std::move(read));
  }
  return pages;
}

}  // namespace vx::testing
