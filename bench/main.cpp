// vexlor-bench: the same work on our keyed file manager and on SQLite, each in
// a fresh directory, on the same pre-generated BUSINESS records.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "bench/ours_runner.h"
#include "bench/sqlite_runner.h"
#include "bench/store_files.h"
#include "bench/workload.h"

namespace {

using namespace vx::bench;
using Clock = std::chrono::steady_clock;

struct Timed {
  double ms;
  uint64_t fold;
};

Timed timed(const std::function<uint64_t()>& work) {
  auto start = Clock::now();
  uint64_t fold = work();
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), fold};
}

bool compare(const std::string& op, const std::function<uint64_t(Runner&)>& work, Runner& ours, Runner& sqlite) {
  Timed a = timed([&] { return work(ours); });
  Timed b = timed([&] { return work(sqlite); });
  std::printf("%s: ours %.1f ms, sqlite %.1f ms, ratio %.2f\n", op.c_str(), a.ms, b.ms, a.ms / b.ms);
  std::fflush(stdout);
  if (a.fold != b.fold) std::printf("  MISMATCH: the two sides read different records\n");
  return a.fold == b.fold;
}

void printSizes(const char* side, Runner& runner) {
  uintmax_t total = 0;
  std::string files;
  for (const auto& [name, size] : runner.fileSizes()) {
    total += size;
    files += " " + name + " " + std::to_string(size);
  }
  std::printf("file sizes %s: %ju bytes (%s )\n", side, total, files.c_str());
  std::fflush(stdout);
}

int scaled(int count, double scale) { return std::max(1, static_cast<int>(std::lround(count * scale))); }

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runs the same work on our keyed file manager and on SQLite.", "vexlor-bench"};
  double scale = 1.0;
  std::string base;
  uint32_t seed = 1;
  bool keep = false;
  app.add_option("--scale", scale, "Multiply every record count by this (0.01 for a quick run)")
      ->check(CLI::PositiveNumber);
  app.add_option("--dir", base, "Make the fresh directories under DIR (default: the system temporary directory)");
  app.add_option("--seed", seed, "Seed of the generated records");
  app.add_flag("--keep", keep, "Keep the directories afterwards");
  CLI11_PARSE(app, argc, argv);

  Counts counts;
  counts.bulk = scaled(counts.bulk, scale);
  counts.durable = scaled(counts.durable, scale);
  counts.lookups = scaled(counts.lookups, scale);
  counts.pages = scaled(counts.pages, scale);
  counts.renames = scaled(counts.renames, scale);
  counts.rebuild = scaled(counts.rebuild, scale);
  Workload work = makeWorkload(counts, seed);

  std::filesystem::path root =
      std::filesystem::absolute(base.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(base)) /
      ("vexlor-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  bool same = true;
  try {
    {
      auto ours = makeOursRunner(root / "ours");
      auto sqlite = makeSqliteRunner(root / "sqlite", SqliteJournal::Rollback);
      auto n = [](int count) { return std::to_string(count); };
      same &= compare("bulk add " + n(counts.bulk) + " with memos",
                      [&](Runner& r) { return r.bulkAdd(work.bulk); }, *ours, *sqlite);
      same &= compare("durable add " + n(counts.durable), [&](Runner& r) { return r.durableAdds(work.durable); },
                      *ours, *sqlite);
      same &= compare("lookup by number " + n(counts.lookups), [&](Runner& r) { return r.lookups(work.lookups); },
                      *ours, *sqlite);
      same &= compare("scan by name", [&](Runner& r) { return r.scanByName(); }, *ours, *sqlite);
      same &= compare("page of " + n(counts.pageRows) + " from a name " + n(counts.pages),
                      [&](Runner& r) { return r.pages(work.pageStarts, counts.pageRows); }, *ours, *sqlite);
      same &= compare("put changing the name " + n(counts.renames),
                      [&](Runner& r) { return r.renames(work.renames); }, *ours, *sqlite);
      printSizes("ours", *ours);
      printSizes("sqlite", *sqlite);
    }
    {
      auto ours = makeOursRunner(root / "ours-rebuild");
      auto sqlite = makeSqliteRunner(root / "sqlite-rebuild", SqliteJournal::Rollback);
      ours->loadWithoutKeys(work.rebuild);
      sqlite->loadWithoutKeys(work.rebuild);
      // On disk before the clock starts, so that no side's rebuild pays for the load.
      syncFilesIn(root / "ours-rebuild");
      syncFilesIn(root / "sqlite-rebuild");
      same &= compare("rebuild keys of " + std::to_string(counts.rebuild),
                      [&](Runner& r) { return r.rebuildKeys(); }, *ours, *sqlite);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vexlor-bench: %s\n", error.what());
    same = false;
  }
  std::filesystem::current_path(root.parent_path());
  if (!keep) std::filesystem::remove_all(root);
  return same ? 0 : 1;
}
