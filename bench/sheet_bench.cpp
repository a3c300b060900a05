// vexlor-sheet-bench: mailing labels on sheet stock (Avery 5160) as PDF,
// through the real report path: BusPrintAllLabels on the headless runtime,
// the destination dialog's LPT2 mapped to a file, Ok.
//
//   all labels to pdf 100000: ours X ms, text Y ms, ratio R
//     All Labels of 100,000 business contacts with no stock set, as text
//     (text), and with the label stock set and LPT2 taking PDF, through the
//     start window's Ok, as a PDF (ours); pdfinfo counts its pages.
//   peak RSS of 100000 labels to pdf: N MB
//     a fresh process of this program that prints the same PDF report from
//     the same data files.
//   labels to pdf 1000: ours X ms, glabels Y ms, ratio R
//     All Labels of the first 1,000 of those contacts as a PDF the same way
//     (ours), against glabels-3-batch merging the same lines from a CSV file
//     into Avery 5160; its PDF is checked with pdftotext for the first and
//     last label's names.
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

// All Labels as text: no stock set.
double textReportMs(const fs::path& output, sc::HeadlessTerminal& terminal) {
  ::unsetenv("VEXLOR_LABEL_STOCK");
  return vx::bench::reportToFileMs(BusPrintAllLabels, output, terminal);
}

// All Labels on Avery 5160 to LPT2, which takes PDF; Ok in the start window.
double pdfReportMs(const fs::path& output, sc::HeadlessTerminal& terminal) {
  ::setenv("VEXLOR_LABEL_STOCK", "Avery 5160", 1);
  ::setenv("VEXLOR_PDF_PORTS", "LPT2", 1);
  const double ms = vx::bench::reportToFileMs(BusPrintAllLabels, output, terminal, {sc::KeyStep{sc::kEnter}});
  ::unsetenv("VEXLOR_LABEL_STOCK");
  return ms;
}

// The pages pdfinfo counts in the PDF; 0 when it cannot read it.
int pdfPages(const fs::path& pdf) {
  const std::string command = "pdfinfo '" + pdf.string() + "' 2>&1";
  FILE* info = ::popen(command.c_str(), "r");
  if (info == nullptr) return 0;
  int pages = 0;
  char line[512];
  while (std::fgets(line, sizeof line, info)) {
    if (std::string_view(line).starts_with("Syntax Error")) pages = -1;
    if (pages >= 0) std::sscanf(line, "Pages: %d", &pages);
  }
  ::pclose(info);
  return pages;
}

// A fresh process of this program: the PDF report from the data files of
// the current directory, and its peak RSS (VmHWM: the peak of the address
// space it got from exec, not of the fork before).
int printPdf(const fs::path& pdf) {
  sc::HeadlessTerminal terminal(25, 80);
  vx::ui::Runtime runtime(terminal);
  pdfReportMs(pdf, terminal);
  for (const DataFile& f : DataFiles()) f.file->close();
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) std::printf("%s\n", line.substr(6).c_str());
  }
  return 0;
}

double childPeakMb(const fs::path& pdf) {
  const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() + "' --print-pdf '" + pdf.string() + "'";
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

// The first 1,000 contacts in a directory of their own: their labels as
// text for the CSV file, as a PDF timed.
void glabelsRace(const fs::path& dir, const std::string& glabels, sc::HeadlessTerminal& terminal) {
  constexpr int kLabels = 1000;
  const fs::path own = dir / "first-1000";
  fs::create_directories(own);
  fs::current_path(own);
  vx::bench::loadBusinessContacts(kLabels);
  textReportMs(own / "labels.txt", terminal);
  const std::vector<std::vector<std::string>> labels = firstLabels(fileText(own / "labels.txt"), kLabels);
  const double ours = pdfReportMs(own / "labels.pdf", terminal);
  for (const DataFile& f : DataFiles()) f.file->close();
  fs::current_path(dir);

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
  std::string printInto;
  app.add_option("--scale", scale, "multiplies the number of contacts");
  app.add_option("--dir", under, "where the working directory is made");
  app.add_option("--glabels", glabels, "the glabels-3-batch to race");
  app.add_option("--print-pdf", printInto, "only print the PDF report of the current directory's contacts (peak RSS)");
  CLI11_PARSE(app, argc, argv);
  if (!printInto.empty()) return printPdf(printInto);
  vx::bench::WorkDirectory work(under, "vexlor-sheet-bench");
  const fs::path& dir = work.path();
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);  // no settings file: the environment sets the stock
  int status = 0;
  try {
    sc::HeadlessTerminal terminal(25, 80);
    vx::ui::Runtime runtime(terminal);
    const int contacts = static_cast<int>(100000 * scale);
    vx::bench::loadBusinessContacts(contacts);
    const double text = textReportMs(dir / "labels.txt", terminal);
    const double ours = pdfReportMs(dir / "labels.pdf", terminal);
    std::printf("all labels to pdf %d: ours %.1f ms, text %.1f ms, ratio %.2f (%d sheets, %ju bytes)\n", contacts,
                ours, text, ours / text, pdfPages(dir / "labels.pdf"),
                static_cast<uintmax_t>(fs::file_size(dir / "labels.pdf")));
    for (const DataFile& f : DataFiles()) f.file->close();
    std::printf("peak RSS of %d labels to pdf: %.1f MB (the whole bench so far: %.1f MB)\n", contacts,
                childPeakMb(dir / "labels-child.pdf"), [] {
                  struct rusage usage {};
                  ::getrusage(RUSAGE_SELF, &usage);
                  return usage.ru_maxrss / 1024.0;
                }());
    glabelsRace(dir, glabels, terminal);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexlor-sheet-bench: %s\n", e.what());
    status = 1;
  }
  return status;
}
