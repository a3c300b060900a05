// vexlor-sheet-bench: mailing labels on sheet stock (Avery 5160) as PDF.
//
//   all labels to pdf 100000: ours X ms, text Y ms, ratio R
//     All Labels of 100,000 business contacts through the report frame on
//     the headless runtime as text to a port mapped to a file (text), and
//     the same report followed by its text, read back in pieces as the
//     report writes it, through the sheet output into a PDF file (ours).
//   peak RSS of 100000 labels to pdf: N MB
//     a fresh process of this program that reads the text of the 100,000
//     labels from its file in pieces and turns it into the PDF.
//   labels to pdf 1000: ours X ms, glabels Y ms, ratio R
//     the first 1,000 labels into a PDF (ours: the sheet output, its font
//     found and loaded within the time), against glabels-3-batch merging the
//     same lines from a CSV file into Avery 5160; its PDF is checked with
//     pdftotext for the first and last label's names.
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/report_runs.h"
#include "data/data_files.h"
#include "platform/report/output.h"
#include "platform/report/sheet/stock_catalogue.h"
#include "platform/report/sheet_output.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "print/print.h"
#include "shell/globals.h"

namespace {

namespace fs = std::filesystem;
namespace sc = vx::screen;
using vx::bench::Clock;
using vx::bench::fileText;
using vx::bench::msSince;
using vx::report::Status;

class FileOutput final : public vx::report::Output {
 public:
  explicit FileOutput(const fs::path& path) : out_(path, std::ios::binary | std::ios::trunc) {}
  Status write(std::string_view bytes) override {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return out_ ? Status::ok() : Status::failure("the PDF could not be written");
  }
  Status close() override {
    out_.close();
    return out_ ? Status::ok() : Status::failure("the PDF could not be written");
  }
  void abandon(std::string_view) override { out_.close(); }

 private:
  std::ofstream out_;
};

vx::sheet::StockTemplate avery5160() {
  const vx::sheet::StockCatalogue catalogue;
  const vx::sheet::StockTemplate* stock = nullptr;
  if (!catalogue.find("5160", &stock).isOk()) throw std::runtime_error("no Avery 5160");
  return *stock;
}

// Label text through the sheet output into a PDF, in the report's 64 KiB pieces.
int textToPdf(std::string_view text, const fs::path& pdf) {
  std::unique_ptr<vx::report::Output> output;
  vx::sheet::SheetOptions options;
  options.title = "Vexlor: business labels";
  Status opened = vx::report::SheetOutput::open({vx::sheet::SheetKind::kLabels, 6}, "GENERIC PRINTER",
                                                avery5160(), options, std::make_unique<FileOutput>(pdf), &output);
  if (!opened.isOk()) throw std::runtime_error(opened.text());
  constexpr size_t kPiece = 64 * 1024;
  for (size_t at = 0; at < text.size(); at += kPiece) {
    Status written = output->write(text.substr(at, kPiece));
    if (!written.isOk()) throw std::runtime_error(written.text());
  }
  const int sheets = static_cast<vx::report::SheetOutput&>(*output).sheets();
  Status closed = output->close();
  if (!closed.isOk()) throw std::runtime_error(closed.text());
  return sheets;
}

// All Labels to LPT2, mapped to a file; Ok in the destination dialog.
double textReportMs(const fs::path& output, sc::HeadlessTerminal& terminal) {
  return vx::bench::reportToFileMs(BusPrintAllLabels, output, terminal);
}

// A text file read in the report's pieces into a PDF: what a process of
// its own does for the peak RSS.
int convertFile(const fs::path& text, const fs::path& pdf) {
  std::unique_ptr<vx::report::Output> output;
  Status done = vx::report::SheetOutput::open({vx::sheet::SheetKind::kLabels, 6}, "GENERIC PRINTER", avery5160(),
                                              {}, std::make_unique<FileOutput>(pdf), &output);
  std::ifstream in(text, std::ios::binary);
  std::string piece(64 * 1024, '\0');
  while (done.isOk() && in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    done = output->write(std::string_view(piece.data(), static_cast<size_t>(in.gcount())));
  }
  if (done.isOk()) done = output->close();
  if (!done.isOk()) {
    std::fprintf(stderr, "vexlor-sheet-bench: %s\n", done.text().c_str());
    return 1;
  }
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) std::printf("%s\n", line.substr(6).c_str());
  }
  return 0;
}

// The peak RSS of a fresh process of this program that turns the text file
// into the PDF, as the process says it (its VmHWM: the peak of the address
// space it got from exec, not of the fork before).
double childPeakMb(const fs::path& text, const fs::path& pdf) {
  const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' --convert '" + text.string() +
                              "' '" + pdf.string() + "'";
  FILE* child = ::popen(command.c_str(), "r");
  if (child == nullptr) throw std::runtime_error("the PDF process could not be started");
  double kb = -1;
  if (std::fscanf(child, "%lf", &kb) != 1) kb = -1;
  if (::pclose(child) != 0 || kb < 0) throw std::runtime_error("the PDF process failed");
  return kb / 1024;
}

std::string csvField(std::string_view text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The first labels of the text, six lines each.
std::vector<std::vector<std::string>> firstLabels(const std::string& text, size_t count) {
  std::vector<std::vector<std::string>> labels;
  size_t at = 0;
  while (labels.size() < count && at < text.size()) {
    std::vector<std::string> label;
    for (int line = 0; line < 6 && at < text.size(); ++line) {
      const size_t end = text.find('\n', at);
      label.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    labels.push_back(std::move(label));
  }
  return labels;
}

// The gLabels document: Avery 5160, one text object of the six fields in
// DejaVu Sans Mono, merged from the CSV file. A text object needs its
// transformation (a0 to a5): without one it is scaled to nothing, and the
// labels come out empty.
std::string glabelsDocument(const fs::path& csv) {
  return R"(<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Avery" part="5160" size="US-Letter" _description="Address Labels">
    <Label-rectangle id="0" width="2.625in" height="1in" round="0.0625in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="3" ny="10" x0="0.15625in" y0="0.5in" dx="2.78125in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="4.5pt" y="4.5pt" w="180pt" h="63pt" justify="Left" valign="Top" auto_shrink="True"
                 a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span font_family="DejaVu Sans Mono" font_size="8" font_weight="Regular" font_italic="False"
            color="0x000000ff" line_spacing="1"><Field name="l1"/><NL/><Field name="l2"/><NL/><Field name="l3"/><NL/><Field name="l4"/><NL/><Field name="l5"/><NL/><Field name="l6"/></Span>
    </Object-text>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src=")" +
         csv.string() + R"("/>
</Glabels-document>
)";
}

void glabelsRace(const std::string& text, const fs::path& dir, const std::string& glabels) {
  constexpr size_t kLabels = 1000;
  const std::vector<std::vector<std::string>> labels = firstLabels(text, kLabels);
  std::string first;
  for (const auto& label : labels) {
    for (const std::string& line : label) first += line + "\n";
  }
  const auto start = Clock::now();
  textToPdf(first, dir / "ours-1000.pdf");
  const double ours = msSince(start);

  const fs::path csv = dir / "labels.csv";
  {
    std::ofstream out(csv, std::ios::binary);
    out << "l1,l2,l3,l4,l5,l6\n";
    for (const auto& label : labels) {
      for (size_t i = 0; i < 6; ++i) out << (i ? "," : "") << csvField(i < label.size() ? label[i] : "");
      out << "\n";
    }
  }
  std::ofstream(dir / "labels.glabels", std::ios::binary) << glabelsDocument(csv);
  const fs::path pdf = dir / "glabels-1000.pdf";
  const std::string command = "'" + glabels + "' -o '" + pdf.string() + "' '" + (dir / "labels.glabels").string() +
                              "' > '" + (dir / "glabels.log").string() + "' 2>&1";
  const auto glabelsStart = Clock::now();
  const int status = std::system(command.c_str());
  const double theirs = msSince(glabelsStart);
  if (status != 0) {
    std::printf("labels to pdf 1000: ours %.1f ms, glabels failed (%s)\n", ours, glabels.c_str());
    return;
  }
  // The referee: their PDF must hold the labels' text, or the race means nothing.
  const std::string check = "pdftotext '" + pdf.string() + "' '" + (dir / "glabels.txt").string() + "'";
  const std::string theirText = std::system(check.c_str()) == 0 ? fileText(dir / "glabels.txt") : "";
  const bool holdsText = theirText.find(labels.front().front()) != std::string::npos &&
                         theirText.find(labels.back().front()) != std::string::npos;
  std::printf("labels to pdf 1000: ours %.1f ms, glabels %.1f ms, ratio %.3f%s\n", ours, theirs, ours / theirs,
              holdsText ? "" : " (their PDF does not hold the labels' text)");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"vexlor-sheet-bench: mailing labels of 100,000 contacts as a PDF on Avery 5160"};
  double scale = 1.0;
  std::string under = fs::temp_directory_path().string();
  std::string glabels = "glabels-3-batch";
  app.add_option("--scale", scale, "multiplies the number of contacts");
  app.add_option("--dir", under, "where the working directory is made");
  app.add_option("--glabels", glabels, "the glabels-3-batch to race");
  std::vector<std::string> convert;
  app.add_option("--convert", convert, "only turn the label text file into the PDF file (for the peak RSS)")
      ->expected(2);
  CLI11_PARSE(app, argc, argv);
  if (!convert.empty()) return convertFile(convert[0], convert[1]);
  vx::bench::WorkDirectory work(under, "vexlor-sheet-bench");
  const fs::path& dir = work.path();
  int status = 0;
  try {
    sc::HeadlessTerminal terminal(25, 80);
    vx::ui::Runtime runtime(terminal);
    const int contacts = static_cast<int>(100000 * scale);
    vx::bench::loadBusinessContacts(contacts);
    const double text = textReportMs(dir / "labels.txt", terminal);
    const auto start = Clock::now();
    textReportMs(dir / "labels-for-pdf.txt", terminal);
    const std::string labels = fileText(dir / "labels-for-pdf.txt");
    const int sheets = textToPdf(labels, dir / "labels.pdf");
    const double ours = msSince(start);
    std::printf("all labels to pdf %d: ours %.1f ms, text %.1f ms, ratio %.2f (%d sheets, %ju bytes)\n", contacts,
                ours, text, ours / text, sheets, static_cast<uintmax_t>(fs::file_size(dir / "labels.pdf")));
    std::printf("peak RSS of %d labels to pdf: %.1f MB (the whole bench so far: %.1f MB)\n", contacts,
                childPeakMb(dir / "labels-for-pdf.txt", dir / "labels-child.pdf"), [] {
                  struct rusage usage {};
                  ::getrusage(RUSAGE_SELF, &usage);
                  return usage.ru_maxrss / 1024.0;
                }());
    glabelsRace(labels, dir, glabels);
    for (const DataFile& f : DataFiles()) f.file->close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexlor-sheet-bench: %s\n", e.what());
    status = 1;
  }
  return status;
}
