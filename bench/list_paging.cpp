// vexlor-list-bench: BusShowByName run whole on the headless runtime over
// 1,000 and 100,000 business contacts. It pages with PgDn from the top to the
// bottom and scrolls back one page with Up, and prints the time per page at
// each size and their ratio (a page should cost the same on any size of
// file), the time to open the list, and the bytes the tty writer sends for one
// PgDn on an 80 x 25 screen. Then the time of a type-ahead letter at each size
// and their ratio: a jump by key should cost the same on any size of file too.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ours_runner.h"
#include "bench/workload.h"
#include "browse/browse.h"
#include "browse/rows.h"
#include "data/business.h"
#include "platform/screen/ansi_writer.h"
#include "platform/screen/headless_terminal.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"

namespace {

namespace sc = vx::screen;
using Clock = std::chrono::steady_clock;

// The business list's field on an 80 x 25 screen: rows and columns from 0 and 1.
constexpr int kPageRows = 13;
constexpr int kListTop = 4;
constexpr int kListLeft = 4;
constexpr int kListWidth = 74;

// A headless terminal that notes when each key is asked for: the time between
// two asks is what the runtime and the list spent on the key before.
class TimedTerminal : public sc::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  int readKey(int timeoutMs) override {
    if (asked.size() == noteAt_) notedRow = cells(shown(), noteRow_);
    asked.push_back(Clock::now());
    return HeadlessTerminal::readKey(timeoutMs);
  }
  // Keeps the text of a screen row as it stands when key `key` is asked for.
  void noteRowAt(std::size_t key, int row) {
    noteAt_ = key;
    noteRow_ = row;
  }
  std::vector<Clock::time_point> asked;
  std::string notedRow;

 private:
  static std::string cells(const sc::CellScreen& screen, int row) {
    std::string text;
    for (int col = kListLeft - 1; col < kListLeft - 1 + kListWidth; ++col) text += screen.at(row, col).utf8();
    return text;
  }
  std::size_t noteAt_ = SIZE_MAX;
  int noteRow_ = 0;
};

// One that brings a tty writer up to date at every present and keeps the
// number of bytes each frame took.
class WriterTerminal : public sc::HeadlessTerminal {
 public:
  using HeadlessTerminal::HeadlessTerminal;
  void present(const sc::CellScreen& screen) override {
    HeadlessTerminal::present(screen);
    frameBytes.push_back(writer_.render(screen).size());
  }
  std::vector<std::size_t> frameBytes;

 private:
  sc::AnsiWriter writer_;
};

double ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void check(const char* what) {
  if (vx::isam::errorCode() != vx::isam::kNoError) {
    throw std::runtime_error(std::string(what) + ": " + vx::isam::errorText());
  }
}

struct Figures {
  double openMs = 0;
  double pageDownMs = 0;  // per page
  double upPageMs = 0;    // a page of rows scrolled with Up, one at a time
  int pages = 0;          // PgDn from the top to the bottom
  int rounds = 0;         // times paged from the top to the bottom
  std::string bottomRow;  // the list's last row at the bottom
};

// Opens the list; pages with PgDn from the top to the bottom, back to the top
// with Ctrl-PgUp, as often as it takes to make some 7,700 PgDn; then Up to the
// page's first row and a page of Up that scrolls a row each; Esc.
Figures pageThrough(int records) {
  int pageDowns = (records + kPageRows - 1) / kPageRows - 1;
  int rounds = std::max(1, 7700 / std::max(pageDowns, 1));
  std::vector<sc::KeyStep> keys;
  for (int round = 0; round < rounds; ++round) {
    if (round > 0) keys.push_back({sc::kCtrlPgUp});
    keys.insert(keys.end(), static_cast<std::size_t>(pageDowns), {sc::kPgDn});
  }
  std::size_t bottom = keys.size();
  keys.insert(keys.end(), 2 * kPageRows - 1, {sc::kUp});
  keys.push_back({sc::kEsc});

  TimedTerminal terminal(25, 80, keys);
  terminal.noteRowAt(bottom, kListTop + kPageRows - 1);
  vx::ui::Runtime runtime(terminal);
  Clock::time_point start = Clock::now();
  BusShowByName();

  const std::vector<Clock::time_point>& at = terminal.asked;
  Figures f;
  f.pages = pageDowns;
  f.rounds = rounds;
  f.openMs = ms(start, at[0]);
  double pageDownTotal = 0;
  int pageDownCount = 0;
  for (std::size_t i = 0; i < bottom; ++i) {
    if (keys[i].code != sc::kPgDn) continue;
    pageDownTotal += ms(at[i], at[i + 1]);
    ++pageDownCount;
  }
  f.pageDownMs = pageDowns > 0 ? pageDownTotal / pageDownCount : 0;
  std::size_t scrollFrom = bottom + kPageRows - 1;
  f.upPageMs = ms(at[scrollFrom], at[scrollFrom + kPageRows]);
  f.bottomRow = terminal.notedRow;
  return f;
}

// The row the list shows last when it is at the bottom of the file.
std::string lastRowByName() {
  vx::isam::set(BUS.BUSINESSNAMEKEY);
  BUSINESS.previous();
  check("previous");
  return vx::browse::BusShowByNameRow();
}

// Type-ahead: for each target, its last name's first four letters typed one
// at a time, then a pause; the time per typed letter (a seek by the name key
// and, when the record is off the page, a page read around it).
double typeAheadJumps(const std::vector<std::string>& targets) {
  std::vector<sc::KeyStep> keys;
  std::vector<std::size_t> typed;  // indexes of the typed letters in the script
  for (const std::string& target : targets) {
    for (char c : target.substr(0, 4)) {
      typed.push_back(keys.size());
      keys.push_back({static_cast<unsigned char>(c)});
    }
    keys.push_back({sc::kNoKey});
  }
  keys.push_back({sc::kEsc});
  TimedTerminal terminal(25, 80, keys);
  vx::ui::Runtime runtime(terminal);
  BusShowByName();
  const std::vector<Clock::time_point>& at = terminal.asked;
  double total = 0;
  for (std::size_t i : typed) total += ms(at[i], at[i + 1]);
  return total / static_cast<double>(typed.size());
}

// Some 100 last names from all over the file.
std::vector<std::string> typeAheadTargets(const std::vector<vx::bench::BenchRecord>& records, int count) {
  std::vector<std::string> targets;
  const std::size_t step = std::max<std::size_t>(1, static_cast<std::size_t>(count) / 97);
  for (std::size_t i = 0; i < static_cast<std::size_t>(count) && targets.size() < 300; i += step) {
    targets.push_back(records[i].lastName);
  }
  return targets;
}

// Bytes of the frame after the second PgDn (the first frame is the whole screen).
std::size_t pageDownBytes() {
  WriterTerminal terminal(25, 80, {{sc::kPgDn}, {sc::kPgDn}, {sc::kEsc}});
  vx::ui::Runtime runtime(terminal);
  BusShowByName();
  return terminal.frameBytes.size() > 2 ? terminal.frameBytes[2] : 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Pages through the business list by name on a small and a big file.", "vexlor-list-bench"};
  std::string base;
  int small = 1000;
  int big = 100000;
  app.add_option("--dir", base, "Make the fresh directories under DIR (default: the system temporary directory)");
  app.add_option("--small", small, "Records of the small file")->check(CLI::PositiveNumber);
  app.add_option("--big", big, "Records of the big file")->check(CLI::PositiveNumber);
  CLI11_PARSE(app, argc, argv);

  std::filesystem::path root =
      std::filesystem::absolute(base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base)) /
      ("vexlor-list-bench-" + std::to_string(getpid()));
  int status = 0;
  try {
    vx::bench::Counts counts{big, 1, 1, 1, kPageRows, 1, 1};
    vx::bench::Workload work = vx::bench::makeWorkload(counts, 1);
    Figures figures[2];
    double jumpMs[2] = {0, 0};
    std::size_t bytes = 0;
    const int sizes[2] = {small, big};
    for (int i = 0; i < 2; ++i) {
      // BUSINESS in a directory of its own, open while the runner lives.
      auto ours = vx::bench::makeOursRunner(root / std::to_string(sizes[i]));
      ours->bulkAdd({work.bulk.begin(), work.bulk.begin() + sizes[i]});
      figures[i] = pageThrough(sizes[i]);
      if (figures[i].bottomRow != lastRowByName()) throw std::runtime_error("PgDn did not reach the last record");
      if (i == 0) bytes = pageDownBytes();
      jumpMs[i] = typeAheadJumps(typeAheadTargets(work.bulk, sizes[i]));
    }
    std::printf("list page by name: 1k %.3f ms, 100k %.3f ms, ratio %.2f\n", figures[0].pageDownMs,
                figures[1].pageDownMs, figures[1].pageDownMs / figures[0].pageDownMs);
    for (int i = 0; i < 2; ++i) {
      std::printf("  %d records: open %.3f ms; %d PgDn top to bottom (%d times), %.3f ms each; a page of Up %.3f ms\n",
                  sizes[i], figures[i].openMs, figures[i].pages, figures[i].rounds, figures[i].pageDownMs,
                  figures[i].upPageMs);
    }
    std::printf("bytes sent for one PgDn on 80x25: %zu\n", bytes);
    std::printf("type-ahead jump %d: 1k %.3f ms, 100k %.3f ms, ratio %.2f\n", big, jumpMs[0], jumpMs[1],
                jumpMs[1] / jumpMs[0]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vexlor-list-bench: %s\n", error.what());
    status = 1;
  }
  std::filesystem::current_path(root.parent_path());
  std::filesystem::remove_all(root);
  return status;
}
