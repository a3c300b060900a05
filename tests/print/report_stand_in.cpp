// A stand-in for the report platform (platform/report/report.h and ports.h)
// while it is built elsewhere: as little of it as the print tests use. A port
// goes only to a file or device path (VEXLOR_LPT1 .. VEXLOR_COM4, or the
// default devices); text and fields are written as the header says.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/report/ports.h"
#include "platform/report/report.h"
#include "platform/screen/cp437.h"

namespace vx::report {

// Sends report bands line by line to a file or device, with page headers and footers around them.
// Opening resolves a port name to a path, or takes the name itself as the path, and puts the
// stream in an object that closes it when destroyed. Printing a band starts a page when none is
// open, composes the band's lines from fixed text and bound fields, and ends the page when the
// band asks for it or the page is full. Closing ends a page still open before it lets go of the
// stream.
class Output {
 public:
  explicit Output(std::FILE* file) : file_(file) {}
  ~Output() { std::fclose(file_); }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  bool write(std::string_view bytes) { return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size(); }

 private:
  std::FILE* file_;
};

std::string Port::name() const { return (kind == PortKind::kLpt ? "LPT" : "COM") + std::to_string(number); }

std::optional<Port> portNamed(std::string_view text) {
  if (text.size() != 4 || text[3] < '1' || text[3] > '4') return std::nullopt;
  std::string head;
  // Clearing bit 0x20 turns lower case into upper, so "lpt1" is taken as LPT1.
  for (char c : text.substr(0, 3)) head += static_cast<char>(c & ~0x20);
  if (head != "LPT" && head != "COM") return std::nullopt;
  return Port{head == "LPT" ? PortKind::kLpt : PortKind::kCom, text[3] - '0'};
}

PortTarget portTarget(const Port& port) {
  if (const char* set = std::getenv(("VEXLOR_" + port.name()).c_str())) return {PortTarget::Kind::kPath, set};
  // Device numbers count from 0: LPT1 is /dev/lp0 and COM4 is /dev/ttyS3.
  std::string device = port.kind == PortKind::kLpt ? "/dev/lp" + std::to_string(port.number - 1)
                                                   : "/dev/ttyS" + std::to_string(port.number - 1);
  return {PortTarget::Kind::kPath, device};
}

bool portReady(const Port& port) {
  // Append mode leaves what an existing file holds; "wb" would empty it at each check.
  std::FILE* file = std::fopen(portTarget(port).where.c_str(), "ab");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

std::string_view printerControl(std::string_view printerType, std::string_view name) {
  if (printerType != "GENERIC PRINTER") return {};
  if (name == "FORMFEED") return "\f";
  if (name == "FORMLENGTH 3X5 ROLODEX") return "\x1b\x43\x12";
  return {};
}

Report::Report(const ReportDefinition& definition) : definition_(definition) {}
Report::~Report() { close(); }

// The spans only view the caller's storage, which must outlive the printing; each band shows what
// it holds at that moment.
void Report::bind(std::vector<std::span<const char>> fields) { fields_ = std::move(fields); }

bool Report::open(std::string_view outputName) {
  std::optional<Port> port = portNamed(outputName);
  std::string path = port ? portTarget(*port).where : std::string(outputName);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    error_ = "cannot open " + path;
    return false;
  }
  output_ = std::make_unique<Output>(file);
  return true;
}

bool Report::isOpen() const { return output_ != nullptr; }

bool Report::write(std::string_view bytes) { return output_ != nullptr && output_->write(bytes); }

// Each line of the band: its controls' bytes, then its text without trailing
// blanks and a line end, unless it holds nothing but controls.
bool Report::printLines(const Band& band) {
  for (int n = 1; n <= band.lines; ++n) {
    std::string text;
    std::string controls;
    bool textual = false;
    for (const Item& item : band.items) {
      if (item.line != n) continue;
      if (item.kind == ItemKind::kControl) {
        controls += printerControl(definition_.printerType, item.text);
        continue;
      }
      // Set even for a blank value, so an empty field still prints its blank line.
      textual = true;
      std::string_view value = item.text;
      if (item.kind != ItemKind::kText) {
        // Field numbers count from 1 and must lie within the bound list.
        std::span<const char> field = fields_[static_cast<std::size_t>(item.field - 1)];
        value = std::string_view(field.data(), field.size());
      }
      std::size_t at = static_cast<std::size_t>(item.column - 1);
      if (text.size() < at) text.resize(at, ' ');
      // A later item overwrites in place: "xy" at column 3 of "ABCDEF" gives "ABxyEF", and a value
      // running past the end lengthens the line.
      text.replace(at, std::min(value.size(), text.size() - at), value);
    }
    if (!write(controls)) return false;
    if (!textual) continue;
    text.erase(text.find_last_not_of(' ') + 1);
    // Converted last, because columns count CP437 bytes and a UTF-8 character may take several.
    if (!write(screen::cp437ToUtf8(text) + "\n")) return false;
    ++line_;
    ++linesOnPage_;
  }
  return true;
}

bool Report::startPage() {
  pageOpen_ = true;
  ++page_;
  line_ = 0;
  linesOnPage_ = 0;
  return definition_.pageHeader == nullptr || printLines(*definition_.pageHeader);
}

bool Report::endPage() {
  // Cleared first, so a footer that fails is not printed again by close().
  pageOpen_ = false;
  return definition_.pageFooter == nullptr || printLines(*definition_.pageFooter);
}

bool Report::printBand(int n) {
  if (!isOpen()) return false;
  if (!pageOpen_ && !startPage()) return false;
  const Band& band = definition_.bands[static_cast<std::size_t>(n - 1)];
  if (!printLines(band)) return false;
  // Checked after the whole band, so a band is never split: with length 6 and 4 lines printed, a
  // band of 3 makes 7 before the footer. A length of 0 sets no limit.
  if (band.newPageAfter || (definition_.pageLength > 0 && linesOnPage_ >= definition_.pageLength)) return endPage();
  return true;
}

bool Report::close() {
  if (!isOpen()) return true;
  bool ok = !pageOpen_ || endPage();
  output_.reset();
  return ok;
}

}  // namespace vx::report
