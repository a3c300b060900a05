// Joins PDFs as cairo writes them (numbered objects, one cross-reference
// table, a trailer naming the catalog and the document information) into one
// PDF, their pages in the order the PDFs come. Each PDF's objects are copied
// under new numbers, their stream data untouched; its catalog and page tree
// give way to the joined one's, and the document information is the first
// PDF's. The joined PDF goes to a sink as it is made, so that only the PDF
// being joined is held.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/status.h"

namespace vx::sheet {

using report::Status;

class PdfJoiner {
 public:
  using Sink = std::function<Status(std::string_view bytes)>;
  explicit PdfJoiner(Sink sink) : sink_(std::move(sink)) {}

  // Fails for a PDF that is not of that form; nothing of it is written then.
  Status append(std::string_view pdf);
  // The page tree, the catalog, the cross-reference table and the trailer.
  Status finish();

  int pages() const { return static_cast<int>(pages_.size()); }

 private:
  Status write(std::string_view bytes);
  Status flush();

  Sink sink_;
  std::string unsent_;
  size_t written_ = 0;                 // bytes of the joined PDF so far
  std::vector<size_t> offsets_ = {0};  // by object number (0: the free head)
  std::vector<int> pages_;             // the page objects, in order
  int info_ = 0;
  static constexpr int kPageTree = 1;
};

}  // namespace vx::sheet
