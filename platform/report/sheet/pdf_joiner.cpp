/*
 * Copies the objects of several PDFs into one output under new numbers and closes it with a single
 * page tree, catalog and cross-reference table. append reads a PDF's table, cuts its bytes into
 * objects, maps old numbers to new ones and writes the objects, noting their offsets in offsets_
 * and the pages in pages_; finish builds the closing part from those two lists. Both send their
 * bytes through write, whose running count written_ supplies the offsets. finish comes once, after
 * the last append.
 */
#include "platform/report/sheet/pdf_joiner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>

namespace vx::sheet {
namespace {

constexpr size_t kSendAt = 64 * 1024;
constexpr size_t kEntrySize = 20;  // a cross-reference entry: "oooooooooo ggggg n \n"

Status malformed(std::string_view why) {
  return Status::failure("The PDF of a run of sheets cannot be joined: " + std::string(why));
}

// Skips white space and reads the number there, ignoring what follows it: "13 0 R" gives 13.
std::optional<long> numberAt(std::string_view text, size_t at) {
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  long value = 0;
  const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() + at) return std::nullopt;
  return value;
}

// The object a key of a dictionary refers to ("/Root 13 0 R"), within text.
std::optional<long> referenceAfter(std::string_view text, std::string_view key) {
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  return numberAt(text, at + key.size());
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Every "N 0 R" of the text under its new number; false for a number that
// has none.
bool renumbered(std::string_view text, const std::map<long, int>& numbers, std::string* out) {
  // Copies the text in stretches between numbers: with 5 mapped to 12, "/Parent 5 0 R" gives
  // "/Parent ", then "12", and copying resumes at " 0 R".
  size_t copied = 0;
  for (size_t at = text.find(" 0 R"); at != std::string_view::npos; at = text.find(" 0 R", at + 1)) {
    const size_t after = at + 4;
    // A letter or digit after the R makes it another word, such as the operator RG.
    if (after < text.size() && std::isalnum(static_cast<unsigned char>(text[after]))) continue;
    size_t first = at;
    while (first > 0 && isDigit(text[first - 1])) --first;
    // Without digits before the match, or with digits that end a longer word, it is no reference
    // either.
    if (first == at || (first > 0 && std::isalnum(static_cast<unsigned char>(text[first - 1])))) continue;
    const auto number = numbers.find(*numberAt(text, first));
    if (number == numbers.end()) return false;
    out->append(text.substr(copied, first - copied));
    out->append(std::to_string(number->second));
    copied = at;
  }
  out->append(text.substr(copied));
  return true;
}

// The bytes are a view into the PDF given to append, so these objects must not outlive that call.
struct SourceObject {
  long number;
  std::string_view bytes;  // from "N 0 obj" to the next object
};

}  // namespace

Status PdfJoiner::append(std::string_view pdf) {
  // The search runs from the end, where the trailer is; the 9 below is the length of "startxref".
  const size_t startxref = pdf.rfind("startxref");
  if (startxref == std::string_view::npos) return malformed("no startxref");
  const std::optional<long> xrefAt = numberAt(pdf, startxref + 9);
  if (!xrefAt || *xrefAt <= 0 || static_cast<size_t>(*xrefAt) >= startxref ||
      !pdf.substr(static_cast<size_t>(*xrefAt)).starts_with("xref")) {
    return malformed("no cross-reference table");
  }
  const size_t xref = static_cast<size_t>(*xrefAt);
  const size_t section = pdf.find('\n', xref) + 1;  // "0 N": the objects from 0
  const std::optional<long> first = numberAt(pdf, section);
  const std::optional<long> count = numberAt(pdf, pdf.find(' ', section));
  const size_t entries = pdf.find('\n', section) + 1;
  // Entries are found by object number times kEntrySize (object 3's begins 60 bytes into the
  // table), so the section has to start at object 0.
  if (first != 0 || !count || *count < 1 || entries + static_cast<size_t>(*count) * kEntrySize > startxref) {
    return malformed("a cross-reference table cut short");
  }
  const std::string_view trailer = pdf.substr(entries + static_cast<size_t>(*count) * kEntrySize);
  const std::optional<long> root = referenceAfter(trailer, "/Root");
  const std::optional<long> info = referenceAfter(trailer, "/Info");
  if (!root) return malformed("no catalog");

  std::vector<SourceObject> objects;
  for (long n = 1; n < *count; ++n) {
    const std::string_view entry = pdf.substr(entries + static_cast<size_t>(n) * kEntrySize, kEntrySize);
    // Byte 17 follows ten digits, a space, five digits and a space; it is 'n' for an object in use
    // and 'f' for a free number.
    if (entry[17] != 'n') continue;
    const std::optional<long> offset = numberAt(entry, 0);
    if (!offset || *offset <= 0 || static_cast<size_t>(*offset) >= xref) return malformed("an object off the file");
    objects.push_back({n, pdf.substr(static_cast<size_t>(*offset))});
  }
  // The table gives only where objects begin. In file order, each one ends where the next begins,
  // and the last ends at the table.
  std::sort(objects.begin(), objects.end(),
            [](const SourceObject& a, const SourceObject& b) { return a.bytes.data() < b.bytes.data(); });
  for (size_t i = 0; i < objects.size(); ++i) {
    const char* end = i + 1 < objects.size() ? objects[i + 1].bytes.data() : pdf.data() + xref;
    objects[i].bytes = objects[i].bytes.substr(0, static_cast<size_t>(end - objects[i].bytes.data()));
    if (!objects[i].bytes.starts_with(std::to_string(objects[i].number) + " 0 obj")) {
      return malformed("object " + std::to_string(objects[i].number) + " is not where the table says");
    }
  }
  auto objectNumbered = [&](long n) -> std::string_view {
    for (const SourceObject& o : objects) {
      if (o.number == n) return o.bytes;
    }
    return {};
  };
  // The way to the pages is catalog, then page tree, then its /Kids array.
  const std::optional<long> pageTree = referenceAfter(objectNumbered(*root), "/Pages");
  const std::string_view tree = pageTree ? objectNumbered(*pageTree) : std::string_view();
  const size_t kids = tree.find("/Kids");
  if (kids == std::string_view::npos) return malformed("no page tree");

  // New numbers: the page tree is the joined one's; the catalog goes, and
  // the document information after the first PDF's.
  if (offsets_.size() == 1) offsets_.push_back(0);  // the page tree, written at the end
  // With the old page tree mapped to the joined one, each page's /Parent comes out right through
  // the ordinary renumbering.
  std::map<long, int> numbers{{*pageTree, kPageTree}};
  // info_ stays 0 until a PDF's document information has been kept, so later ones are left out.
  const bool keepInfo = info && info_ == 0;
  // offsets_ is indexed by object number, so its size is the next free number: 2 for the first
  // PDF, after the free head and the page tree.
  int next = static_cast<int>(offsets_.size());
  for (const SourceObject& o : objects) {
    // An object skipped here gets no number, so a reference to it from a copied object makes
    // renumbered fail.
    if (o.number == *root || o.number == *pageTree || (info && o.number == *info && !keepInfo)) continue;
    numbers[o.number] = next++;
  }
  std::vector<int> pages;
  const std::string_view kidList = tree.substr(kids, tree.find(']', kids) - kids);
  // For "[5 0 R 9 0 R" this reads 5 after the bracket and 9 after the first R; after the last R
  // there is no number and the loop ends. Each kid counts as one page, since finish writes the
  // length of pages_ as /Count.
  for (size_t at = kidList.find('['); at != std::string_view::npos && at < kidList.size();) {
    const std::optional<long> kid = numberAt(kidList, at + 1);
    if (!kid) break;
    if (numbers.find(*kid) == numbers.end()) return malformed("a page that is no object");
    pages.push_back(numbers[*kid]);
    at = kidList.find('R', at + 1);
  }

  // The joined PDF takes its header from the first PDF: the bytes before its first object.
  if (written_ == 0) {
    Status header = write(pdf.substr(0, static_cast<size_t>(objects.front().bytes.data() - pdf.data())));
    if (!header.isOk()) return header;
  }
  std::string object;
  for (const SourceObject& o : objects) {
    const auto number = numbers.find(o.number);
    if (number == numbers.end() || number->second == kPageTree) continue;
    const size_t body = o.bytes.find(" obj") + 4;
    // Only the part before the stream is renumbered; stream data is copied as it is, since its
    // bytes could contain " 0 R" by chance and its length must stay the same.
    const size_t stream = o.bytes.find("stream", body);
    const std::string_view dictionary =
        o.bytes.substr(body, stream == std::string_view::npos ? std::string_view::npos : stream - body);
    object = std::to_string(number->second) + " 0 obj";
    if (!renumbered(dictionary, numbers, &object)) return malformed("a reference to no object");
    if (number->second != static_cast<int>(offsets_.size())) return malformed("objects out of order");
    // The offset is noted before write moves written_ past the object.
    offsets_.push_back(written_);
    Status copied = write(object);
    if (copied.isOk() && stream != std::string_view::npos) copied = write(o.bytes.substr(stream));
    if (!copied.isOk()) return copied;
  }
  if (keepInfo) info_ = numbers[*info];
  pages_.insert(pages_.end(), pages.begin(), pages.end());
  return Status::ok();
}

Status PdfJoiner::finish() {
  if (offsets_.size() < 2) return malformed("no PDF to join");
  std::string tail;
  // Fills the slot that append reserved, now that the pages are known.
  offsets_[kPageTree] = written_;
  tail += std::to_string(kPageTree) + " 0 obj\n<< /Type /Pages\n   /Kids [";
  for (int page : pages_) tail += " " + std::to_string(page) + " 0 R";
  tail += " ]\n   /Count " + std::to_string(pages_.size()) + "\n>>\nendobj\n";
  const int catalog = static_cast<int>(offsets_.size());
  // The tail is not written yet, so an object's offset is written_ plus what the tail holds so
  // far.
  offsets_.push_back(written_ + tail.size());
  tail += std::to_string(catalog) + " 0 obj\n<< /Type /Catalog\n   /Pages " + std::to_string(kPageTree) +
          " 0 R\n>>\nendobj\n";
  const size_t xref = written_ + tail.size();
  tail += "xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n";
  // An entry is 10 + 1 + 5 + 1 + 1 + 2 = 20 bytes; the extra one is for snprintf's closing zero.
  char entry[kEntrySize + 1];
  for (size_t n = 1; n < offsets_.size(); ++n) {
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offsets_[n]);
    tail += entry;
  }
  tail += "trailer\n<< /Size " + std::to_string(offsets_.size()) + "\n   /Root " + std::to_string(catalog) + " 0 R\n";
  if (info_ != 0) tail += "   /Info " + std::to_string(info_) + " 0 R\n";
  tail += ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  Status written = write(tail);
  return written.isOk() ? flush() : written;
}

// written_ counts bytes still held in unsent_ too, so offsets do not depend on when the sink is
// called.
Status PdfJoiner::write(std::string_view bytes) {
  unsent_ += bytes;
  written_ += bytes.size();
  return unsent_.size() >= kSendAt ? flush() : Status::ok();
}

Status PdfJoiner::flush() {
  if (unsent_.empty()) return Status::ok();
  // The sink gets a view of unsent_, which is cleared right after, so it must use or copy the
  // bytes within the call.
  Status sent = sink_(unsent_);
  unsent_.clear();
  return sent;
}

}  // namespace vx::sheet
