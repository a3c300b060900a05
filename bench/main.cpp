// vexlor-bench: the same work on our keyed file manager and on its peers
// (SQLite in two journal modes, LMDB, LevelDB), each in a fresh directory, on
// the same pre-generated BUSINESS records; and the durable add against the
// bare cost of appending and syncing.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/ours_runner.h"
#include "bench/peers.h"
#include "bench/store_files.h"
#include "bench/sync_limit.h"
#include "bench/workload.h"
#include "data/business.h"

namespace {

using namespace vx::bench;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

struct Timed {
  double ms;
  uint64_t fold;
};

Timed timed(const std::function<uint64_t()>& work) {
  auto start = Clock::now();
  uint64_t fold = work();
  return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(), fold};
}

struct Side {
  std::string name;
  fs::path directory;
  std::unique_ptr<Runner> runner;
};

Side makeSide(const std::string& name, const fs::path& root, const std::string& suffix) {
  fs::path directory = root / (name + suffix);
  if (name == "ours") return {name, directory, makeOursRunner(directory)};
  return {name, directory, makeStoreRunner(name, directory)};
}

void printTimes(const std::string& op, double oursMs, const std::string& peer, double peerMs) {
  std::printf("%s: ours %.1f ms, %s %.1f ms, ratio %.2f\n", op.c_str(), oursMs, peer.c_str(), peerMs, oursMs / peerMs);
  std::fflush(stdout);
}

// Ours first, then every peer in turn, each peer's fold checked against ours;
// then the limit, when there is one. False when a fold differs.
bool compare(const std::string& op, const std::function<uint64_t(Runner&)>& work, Side& ours,
             std::vector<Side>& peers, const std::function<void()>& limit = {}) {
  Timed a = timed([&] { return work(*ours.runner); });
  if (peers.empty() && !limit) std::printf("%s: ours %.1f ms\n", op.c_str(), a.ms);
  bool same = true;
  for (Side& peer : peers) {
    Timed b = timed([&] { return work(*peer.runner); });
    printTimes(op, a.ms, peer.name, b.ms);
    if (a.fold != b.fold) {
      std::printf("  MISMATCH: ours and %s read different records\n", peer.name.c_str());
      same = false;
    }
  }
  if (limit) printTimes(op, a.ms, std::string(kLimitPeer), timed([&] { limit(); return uint64_t{0}; }).ms);
  return same;
}

void printSizes(Side& ours, std::vector<Side>& peers) {
  uintmax_t oursBytes = totalSize(ours.runner->fileSizes());
  for (Side& peer : peers) {
    uintmax_t peerBytes = totalSize(peer.runner->fileSizes());
    std::printf("file size: ours %ju bytes, %s %ju bytes, ratio %.2f\n", oursBytes, peer.name.c_str(), peerBytes,
                static_cast<double>(oursBytes) / static_cast<double>(peerBytes));
  }
  std::fflush(stdout);
}

// What one of our durable adds has to put on disk at the least: the record's
// data slot (record length + 16) and, for a memo of the full length, its
// chunk (8 + memo length, in 32-byte units), as docs/file-formats.md lays
// them out; 623 bytes for BUSINESS.
std::size_t ourRecordBytes() {
  const std::size_t chunk = (8 + std::size_t{kBusinessDecl.memoLength} + 31) / 32 * 32;
  return std::size_t{kBusinessDecl.recordLength} + 16 + chunk;
}

int scaled(int count, double scale) { return std::max(1, static_cast<int>(std::lround(count * scale))); }

Counts scaledCounts(double scale) {
  Counts counts;
  counts.bulk = scaled(counts.bulk, scale);
  counts.durable = scaled(counts.durable, scale);
  counts.lookups = scaled(counts.lookups, scale);
  counts.pages = scaled(counts.pages, scale);
  counts.renames = scaled(counts.renames, scale);
  counts.rebuild = scaled(counts.rebuild, scale);
  return counts;
}

bool chosen(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<Side> makePeers(const std::vector<std::string>& names, const fs::path& root, const std::string& suffix) {
  std::vector<Side> peers;
  for (std::string_view name : kStorePeers) {
    if (chosen(names, name)) peers.push_back(makeSide(std::string(name), root, suffix));
  }
  return peers;
}

// Every operation on the 100,000 records with memos, then the file sizes.
bool raceOperations(const Workload& work, const Counts& counts, const std::vector<std::string>& names,
                    const fs::path& root) {
  Side ours = makeSide("ours", root, "");
  std::vector<Side> peers = makePeers(names, root, "");
  std::optional<SyncLimit> limit;
  if (chosen(names, kLimitPeer)) limit.emplace(root / std::string(kLimitPeer), ourRecordBytes());

  auto n = [](int count) { return std::to_string(count); };
  bool same = true;
  same &= compare("bulk add " + n(counts.bulk) + " with memos", [&](Runner& r) { return r.bulkAdd(work.bulk); },
                  ours, peers);
  std::function<void()> appendAndSync;
  if (limit) appendAndSync = [&] { limit->commits(counts.durable); };
  same &= compare("durable add " + n(counts.durable), [&](Runner& r) { return r.durableAdds(work.durable); }, ours,
                  peers, appendAndSync);
  same &= compare("lookup by number " + n(counts.lookups), [&](Runner& r) { return r.lookups(work.lookups); },
                  ours, peers);
  same &= compare("scan by name", [&](Runner& r) { return r.scanByName(); }, ours, peers);
  same &= compare("page of " + n(counts.pageRows) + " from a name " + n(counts.pages),
                  [&](Runner& r) { return r.pages(work.pageStarts, counts.pageRows); }, ours, peers);
  same &= compare("put changing the name " + n(counts.renames), [&](Runner& r) { return r.renames(work.renames); },
                  ours, peers);
  printSizes(ours, peers);
  return same;
}

// The rebuild of every key of a file of a million records, loaded untimed and
// put on disk before the clock starts.
bool raceRebuild(const Workload& work, const Counts& counts, const std::vector<std::string>& names,
                 const fs::path& root) {
  Side ours = makeSide("ours", root, "-rebuild");
  std::vector<Side> peers = makePeers(names, root, "-rebuild");
  ours.runner->loadWithoutKeys(work.rebuild);
  syncFilesIn(ours.directory);
  for (Side& peer : peers) {
    peer.runner->loadWithoutKeys(work.rebuild);
    syncFilesIn(peer.directory);
  }
  return compare("rebuild keys of " + std::to_string(counts.rebuild), [&](Runner& r) { return r.rebuildKeys(); },
                 ours, peers);
}

std::vector<std::string> allPeers() {
  std::vector<std::string> names(kStorePeers.begin(), kStorePeers.end());
  names.emplace_back(kLimitPeer);
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runs the same work on our keyed file manager and on SQLite, LMDB and LevelDB.", "vexlor-bench"};
  double scale = 1.0;
  std::string base;
  uint32_t seed = 1;
  bool keep = false;
  std::vector<std::string> names = allPeers();
  app.add_option("--scale", scale, "Multiply every record count by this (0.01 for a quick run)")
      ->check(CLI::PositiveNumber);
  app.add_option("--dir", base, "Make the fresh directories under DIR (default: the system temporary directory)");
  app.add_option("--seed", seed, "Seed of the generated records");
  app.add_flag("--keep", keep, "Keep the directories afterwards");
  app.add_option("--peers", names, "The peers to race, separated by commas (default: all)")
      ->delimiter(',')
      ->check(CLI::IsMember(allPeers()));
  CLI11_PARSE(app, argc, argv);

  Counts counts = scaledCounts(scale);
  Workload work = makeWorkload(counts, seed);
  fs::path root = fs::absolute(base.empty() ? fs::temp_directory_path() : fs::path(base)) /
                  ("vexlor-bench-" + std::to_string(getpid()));
  fs::remove_all(root);
  bool same = true;
  try {
    same &= raceOperations(work, counts, names, root);
    same &= raceRebuild(work, counts, names, root);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vexlor-bench: %s\n", error.what());
    same = false;
  }
  fs::current_path(root.parent_path());
  if (!keep) fs::remove_all(root);
  return same ? 0 : 1;
}
