// A seeded mutation run over real logs: directories left by a program killed
// while idle or at every write of a unit of work, their logs damaged at
// random (bytes flipped, zeroed or cut, frames moved, a log from another
// directory put in), then opened twice. Every open keeps the rule of
// opensWholeOrRefuses: every acknowledged unit back, or a refusal that
// changed no byte of any file and that the next open repeats.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <vector>

#include "tests/isam/killed_directory.h"

namespace vx::isam::testing {
namespace {

constexpr int kLogs = 2000;
constexpr unsigned kSeed = 16;

uint64_t le64(const std::string& bytes, size_t at) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + size_t(i)]);
  return v;
}

// Where the frames of the log's checkpoint end, and where its last commit
// starts: the frames of its salt from byte 12288 on.
struct FrameSpan {
  size_t end = 3 * 4096;
  size_t lastCommit = 3 * 4096;
};

FrameSpan framesOf(const std::string& log) {
  FrameSpan span;
  if (log.size() < 3 * 4096) return span;
  const uint64_t salt = le64(log, 24);
  for (size_t at = 3 * 4096; at + 4160 <= log.size() && le64(log, at) == salt; at += 4160) {
    if (le64(log, at + 16) % (uint64_t(1) << 32) == 0) span.lastCommit = at;  // frame index 0
    span.end = at + 4160;
  }
  return span;
}

struct Mutation {
  const char* name;
  void (*apply)(FaultEnv& env, const FaultEnv& alien, std::mt19937& rng);
};

size_t below(std::mt19937& rng, size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
uint8_t someBits(std::mt19937& rng) { return static_cast<uint8_t>(1 + below(rng, 255)); }
const std::string& logOf(FaultEnv& env) { return env.nodes().at(kLogPath)->data; }

const Mutation kMutations[] = {
    {"a byte anywhere",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       env.flipByte(kLogPath, below(rng, framesOf(logOf(env)).end + 4160), someBits(rng));
     }},
    {"a byte of a frame",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       const FrameSpan span = framesOf(logOf(env));
       env.flipByte(kLogPath, 3 * 4096 + below(rng, span.end - 3 * 4096), someBits(rng));
     }},
    {"a byte of the last commit",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       const FrameSpan span = framesOf(logOf(env));
       env.flipByte(kLogPath, span.lastCommit + below(rng, span.end - span.lastCommit), someBits(rng));
     }},
    {"a byte of a header block or the mark",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       env.flipByte(kLogPath, below(rng, 3 * 4096), someBits(rng));
     }},
    {"some bytes anywhere",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       const size_t end = framesOf(logOf(env)).end;
       for (size_t n = 2 + below(rng, 4); n > 0; --n) env.flipByte(kLogPath, below(rng, end), someBits(rng));
     }},
    {"64 bytes zeroed",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       env.zeroBytes(kLogPath, below(rng, framesOf(logOf(env)).end / 64) * 64, 64);
     }},
    {"a block zeroed",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       env.zeroBytes(kLogPath, below(rng, framesOf(logOf(env)).end / 4096) * 4096, 4096);
     }},
    {"cut short",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       env.cutFile(kLogPath, below(rng, framesOf(logOf(env)).end + 1));
     }},
    {"a frame copied over another",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       std::string& log = env.nodes().at(kLogPath)->data;
       const size_t frames = (framesOf(log).end - 3 * 4096) / 4160;
       if (frames < 2) return;
       const size_t from = 3 * 4096 + below(rng, frames) * 4160, to = 3 * 4096 + below(rng, frames) * 4160;
       std::memmove(log.data() + to, log.data() + from, 4160);
       env.nodes().at(kLogPath)->durable = log;
     }},
    {"the log of another directory",
     [](FaultEnv& env, const FaultEnv& alien, std::mt19937& rng) {
       env.copyFileFrom(alien, kLogPath);
       if (below(rng, 2) == 0) env.flipByte(kLogPath, below(rng, framesOf(logOf(env)).end), someBits(rng));
     }},
};

// The number of writes and syncs of unit `units` after `units` others.
int writesOfUnit(const FaultEnv& base, int units) {
  for (int cut = 1;; ++cut) {
    FaultEnv env = base.clone();
    setEnv(&env);
    Files f;
    f.openAll();
    for (int u = 0; u < units; ++u) killedProgramsUnit(f, u);
    env.crashAtWrite(cut);
    killedProgramsUnit(f, units);
    const bool crashed = env.crashed();
    f.closeAll();
    setEnv(nullptr);
    if (!crashed) return cut - 1;
  }
}

class LogFuzzTest : public TempDirTest {};

TEST_F(LogFuzzTest, EveryDamagedLogGivesEveryAcknowledgedUnitBackOrIsRefusedWithTheFilesAsTheyWere) {
  const FaultEnv base = baseState();
  std::vector<KilledDirectory> killed;
  for (int units : {1, 3, 6}) killed.push_back(killedDirectory(base, units, 0));
  // A transaction over both files, killed at every one of its writes.
  for (int cut = 1, writes = writesOfUnit(base, 3); cut <= writes; ++cut) killed.push_back(killedDirectory(base, 3, cut));
  const KilledDirectory alien = killedDirectory(baseState(), 5, 0);
  ASSERT_FALSE(HasFailure());

  std::mt19937 rng(kSeed);
  int broken = 0;
  std::map<std::string, std::pair<int, int>> byKind;  // by the first word of what went wrong: count, first log
  const auto start = std::chrono::steady_clock::now();
  for (int run = 0; run < kLogs; ++run) {
    const KilledDirectory& directory = killed[below(rng, killed.size())];
    const Mutation& mutation = kMutations[below(rng, std::size(kMutations))];
    FaultEnv env = directory.env.clone();
    mutation.apply(env, alien.env, rng);
    const ::testing::AssertionResult kept = opensWholeOrRefuses(env, directory);
    if (kept) continue;
    const std::string what = kept.message();
    auto& kind = byKind.try_emplace(what.substr(0, what.find_first_of(" (:")), 0, run).first->second;
    ++kind.first;
    if (++broken <= 3) ADD_FAILURE() << "log " << run << " (" << mutation.name << "): " << what;
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(broken, 0) << broken << " of " << kLogs << " damaged logs broke the rule";
  std::cout << kLogs << " damaged logs opened in " << ms.count() << " ms, " << broken << " broke the rule";
  for (const auto& [kind, n] : byKind) std::cout << "; " << kind << ": " << n.first << " (first: log " << n.second << ")";
  std::cout << "\n";
}

}  // namespace
}  // namespace vx::isam::testing
