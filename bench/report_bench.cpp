// vexlor-report-bench: all labels and all Rolodex cards of 100,000 business
// contacts with two phones each, printed whole through the report frame on
// the headless runtime to a port mapped to a file. Each report's time is set,
// in the same run, against SQLite over the same contacts and phones writing
// the same bytes (the report's ordered query, its lines laid out with
// snprintf into a buffered file), and against a plain buffered loop that
// writes the same bytes (the floor):
//
//   all labels to file: ours X ms, sqlite Y ms, ratio R
//   all labels to file: ours X ms, write loop Y ms, ratio R (B bytes)
//   all cards to file: ours X ms, sqlite Y ms, ratio R
//   all cards to file: ours X ms, write loop Y ms, ratio R (B bytes)
//   preview first screen of the labels: X ms
//
// The preview is timed from its start to the first screen that shows lines
// of the file; it must not wait for the whole file to be read.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/report_runs.h"
#include "bench/report_sqlite.h"
#include "data/business.h"
#include "data/data_files.h"
#include "data/phones.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "print/preview.h"
#include "print/print.h"
#include "shell/file_open.h"
#include "shell/globals.h"

namespace {

namespace fs = std::filesystem;
namespace sc = vx::screen;
using vx::bench::Clock;
using vx::bench::fileText;
using vx::bench::msSince;

// The peer: the same bytes, a line at a time through a buffered stream.
double writeLoopMs(const std::string& bytes, const fs::path& path) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.emplace_back(bytes.data() + at, end - at);
    at = end;
  }
  const auto start = Clock::now();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (std::string_view line : lines) out.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
  return msSince(start);
}

double ratio(double ours, double peer) { return peer > 0 ? ours / peer : 0.0; }

// A report to LPT2, mapped to a file; Ok in the destination dialog, no
// preview. The peer must have written the same bytes.
void timeReport(const char* what, void (*procedure)(), const fs::path& output, sc::HeadlessTerminal& terminal,
                double (vx::bench::SqliteReports::*peer)(const fs::path&), vx::bench::SqliteReports& sqlite) {
  const double ours = vx::bench::reportToFileMs(procedure, output, terminal);
  const std::string bytes = fileText(output);
  const fs::path peerOutput = output.string() + ".sqlite";
  const double peerMs = (sqlite.*peer)(peerOutput);
  if (fileText(peerOutput) != bytes) throw std::runtime_error(std::string(what) + ": sqlite wrote other bytes");
  const double loop = writeLoopMs(bytes, output.string() + ".loop");
  std::printf("%s to file: ours %.1f ms, sqlite %.1f ms, ratio %.2f\n", what, ours, peerMs, ratio(ours, peerMs));
  std::printf("%s to file: ours %.1f ms, write loop %.1f ms, ratio %.2f (%zu bytes)\n", what, ours, loop,
              ratio(ours, loop), bytes.size());
}

// Notes when a screen first shows text on the preview's first row, and then
// leaves: Esc stops the loading, Esc again leaves the preview. Any message
// before (the large file warning) is answered with Enter.
class FirstScreenTerminal : public sc::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  void present(const sc::CellScreen& screen) override {
    HeadlessTerminal::present(screen);
    if (seen_ || sc::rowText(screen, 0).find_first_not_of(' ') == std::string::npos) return;
    seen_ = true;
    at = Clock::now();
    addKey(sc::kEsc);
    addKey(sc::kEsc);
  }
  int readKey(int timeoutMs) override {
    if (!seen_ && keysLeft() == 0) addKey(sc::kEnter);
    return HeadlessTerminal::readKey(timeoutMs);
  }
  Clock::time_point at;

 private:
  bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"vexlor-report-bench: labels and cards of 100,000 contacts to a file"};
  double scale = 1.0;
  std::string under = fs::temp_directory_path().string();
  app.add_option("--scale", scale, "multiplies the number of contacts");
  app.add_option("--dir", under, "where the working directory is made");
  CLI11_PARSE(app, argc, argv);
  vx::bench::WorkDirectory work(under, "vexlor-report-bench");
  const fs::path& dir = work.path();
  int status = 0;
  try {
    sc::HeadlessTerminal terminal(25, 80);
    {
      vx::ui::Runtime runtime(terminal);
      const std::vector<vx::bench::BenchContact> contacts =
          vx::bench::makeBusinessContacts(static_cast<int>(100000 * scale));
      vx::bench::loadBusinessContacts(contacts);
      vx::bench::SqliteReports sqlite(dir / "peer.db", contacts);
      using vx::bench::SqliteReports;
      timeReport("all labels", BusPrintAllLabels, dir / "labels.txt", terminal, &SqliteReports::labelsMs, sqlite);
      timeReport("all cards", BusPrintAllCards, dir / "cards.txt", terminal, &SqliteReports::cardsMs, sqlite);
    }
    FirstScreenTerminal viewer(25, 80);
    vx::ui::Runtime runtime(viewer);
    ReportDestination = (dir / "labels.txt").string();
    const auto start = Clock::now();
    PreviewReport();
    std::printf("preview first screen of the labels: %.1f ms\n",
                std::chrono::duration<double, std::milli>(viewer.at - start).count());
    for (const DataFile& f : DataFiles()) f.file->close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexlor-report-bench: %s\n", e.what());
    status = 1;
  }
  return status;
}
