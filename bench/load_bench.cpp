// vexlor-load-bench: `vexlor-data load` and `vexlor-data import-vcard` of
// 100,000 business contacts with two phones each, as processes, against the
// file manager adding the same records itself, in the same run:
//
//   load 100000 csv: ours X ms, bulk add Y ms, ratio R
//   import 100000 vcards: ours X ms, load Y ms, ratio R
//
// The bulk add is what load does without the tool around it: BUSINESS in one
// transaction, then PHONES in another, each synced at its commit. Its records
// are dumped (untimed) as the CSV files load reads, and exported as the
// vCards import reads. "ours" in the first line is the load of both CSV
// files; the second line sets the import of the cards (one unit with their
// phones) against that load. Each is the best of --runs, each run into a
// fresh directory.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/report_runs.h"
#include "data/business.h"
#include "data/phones.h"
#include "shell/file_open.h"
#include "shell/globals.h"

namespace {

namespace fs = std::filesystem;
using vx::bench::BenchContact;
using vx::bench::Clock;
using vx::bench::msSince;

void check(const char* what) {
  if (vx::isam::errorCode() != vx::isam::kNoError) throw std::runtime_error(std::string(what) + " failed");
}

// Adds BUSINESS and then PHONES, each in one synced transaction.
void bulkAdd(const std::vector<BenchContact>& contacts) {
  EnsureFileOpen(BUSINESS);
  vx::isam::beginTransaction(2, {&BUSINESS});
  for (const BenchContact& c : contacts) {
    vx::bench::fillBusiness(c);
    BUSINESS.add();
    check("a business add");
  }
  vx::isam::commit();
  check("the business commit");
  EnsureFileOpen(PHONES);
  vx::isam::beginTransaction(2, {&PHONES});
  for (const BenchContact& c : contacts) {
    for (const vx::bench::BenchPhone& phone : c.phones) {
      vx::bench::fillPhone(c.number, phone);
      PHONES.add();
      check("a phone add");
    }
  }
  vx::isam::commit();
  check("the phone commit");
  BUSINESS.close();
  PHONES.close();
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// A fresh directory for one run.
fs::path freshDirectory(const fs::path& root, const std::string& name, int runNumber) {
  const fs::path dir = root / (name + std::to_string(runNumber));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

template <typename Timed>
double bestOf(int runs, Timed timed) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, timed(i));
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"vexlor-load-bench: vexlor-data load and import-vcard against the file manager's own bulk add"};
  double scale = 1.0;
  int runs = 3;
  std::string under = fs::temp_directory_path().string();
  std::string dataTool = (fs::path(argv[0]).parent_path() / "vexlor-data").string();
  app.add_option("--scale", scale, "multiplies the number of contacts");
  app.add_option("--runs", runs, "runs of each side; the best counts")->check(CLI::PositiveNumber);
  app.add_option("--dir", under, "where the working directory is made");
  app.add_option("--data-tool", dataTool, "the vexlor-data to run (default: beside this program)");
  bool keep = false;
  app.add_flag("--keep", keep, "leave the working directory behind");
  CLI11_PARSE(app, argc, argv);
  const std::string tool = quoted(fs::absolute(dataTool));
  vx::bench::WorkDirectory work(under, "vexlor-load-bench");
  const fs::path& root = work.path();
  if (keep) {
    work.keep();
    std::printf("kept %s\n", root.c_str());
  }
  int status = 0;
  try {
    const int count = static_cast<int>(100000 * scale);
    const std::vector<BenchContact> contacts = vx::bench::makeBusinessContacts(count);
    const double bulkMs = bestOf(runs, [&](int i) {
      fs::current_path(freshDirectory(root, "bulk", i));
      const auto start = Clock::now();
      bulkAdd(contacts);
      return msSince(start);
    });
    fs::current_path(root);
    const fs::path source = root / "bulk0";
    for (const char* file : {"BUSINESS", "PHONES"}) {
      run(tool + " -C " + quoted(source) + " dump " + file + " > " + quoted(root / file) + ".csv");
    }
    run(tool + " -C " + quoted(source) + " export-vcard business > " + quoted(root / "cards.vcf"));

    const double loadMs = bestOf(runs, [&](int i) {
      const fs::path dir = freshDirectory(root, "load", i);
      const auto start = Clock::now();
      for (const char* file : {"BUSINESS", "PHONES"}) {
        run(tool + " -C " + quoted(dir) + " load " + file + " < " + quoted(root / file) + ".csv > /dev/null");
      }
      return msSince(start);
    });
    const double importMs = bestOf(runs, [&](int i) {
      const fs::path dir = freshDirectory(root, "import", i);
      const auto start = Clock::now();
      run(tool + " -C " + quoted(dir) + " import-vcard business < " + quoted(root / "cards.vcf") + " > /dev/null");
      return msSince(start);
    });
    std::printf("load %d csv: ours %.1f ms, bulk add %.1f ms, ratio %.2f\n", count, loadMs, bulkMs, loadMs / bulkMs);
    std::printf("import %d vcards: ours %.1f ms, load %.1f ms, ratio %.2f\n", count, importMs, loadMs,
                importMs / loadMs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vexlor-load-bench: %s\n", e.what());
    status = 1;
  }
  return status;
}
