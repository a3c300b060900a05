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

// With the fixed seed below, the log number in a failure names the same directory and damage again
// on the same build. Adding or reordering mutations, directories or random draws gives the numbers
// other logs.
constexpr int kLogs = 2000;
constexpr unsigned kSeed = 16;

struct Mutation {
  const char* name;
  void (*apply)(FaultEnv& env, const FaultEnv& alien, std::mt19937& rng);
};

// From 0 to n - 1. An n of 0 gives 0 without a draw, as n - 1 would wrap to the largest size_t.
size_t below(std::mt19937& rng, size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
// From 1 to 255, not 0: a mask without a set bit would flip nothing.
uint8_t someBits(std::mt19937& rng) { return static_cast<uint8_t>(1 + below(rng, 255)); }
const std::string& logOf(FaultEnv& env) { return env.nodes().at(kLogPath)->data; }
// Without a commit this is where frames would start, so callers still get a valid lower bound.
size_t lastCommitOf(const LogFrames& frames) { return frames.commits.empty() ? kFramesStart : frames.commits.back(); }

const Mutation kMutations[] = {
    {"a byte anywhere",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       // The range runs one frame (4160 bytes) past the checkpoint's last one, so damage can also
       // land where no current commit lies.
       env.flipByte(kLogPath, below(rng, framesOf(logOf(env)).end + kFrame), someBits(rng));
     }},
    {"a byte of a frame",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       const LogFrames span = framesOf(logOf(env));
       env.flipByte(kLogPath, kFramesStart + below(rng, span.end - kFramesStart), someBits(rng));
     }},
    {"a byte of the last commit",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       const LogFrames span = framesOf(logOf(env));
       env.flipByte(kLogPath, lastCommitOf(span) + below(rng, span.end - lastCommitOf(span)), someBits(rng));
     }},
    {"a byte of a header block or the mark",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       // Only a flip in block 2 counts as mark damage in markDamaged; after one in block 0 or 1,
       // an open that falls back to the checkpoint's state still fails.
       env.flipByte(kLogPath, below(rng, kFramesStart), someBits(rng));
     }},
    {"some bytes anywhere",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       const size_t end = framesOf(logOf(env)).end;
       // Two to five flips, which may hit the same byte.
       for (size_t n = 2 + below(rng, 4); n > 0; --n) env.flipByte(kLogPath, below(rng, end), someBits(rng));
     }},
    {"64 bytes zeroed",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       // Frames start at 12288 and are 4160 bytes long, both multiples of 64, so a slot is either
       // exactly a frame's 64-byte header or lies wholly in its page. With one frame the end is
       // 16448, which gives slots 0 to 256, and slot 192 is that header.
       env.zeroBytes(kLogPath, below(rng, framesOf(logOf(env)).end / 64) * 64, 64);
     }},
    {"a block zeroed",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       // Counted in blocks of the file, not frames: block 3 takes the first frame's header and the
       // first 4032 bytes of its page.
       env.zeroBytes(kLogPath, below(rng, framesOf(logOf(env)).end / 4096) * 4096, 4096);
     }},
    {"cut short",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       env.cutFile(kLogPath, below(rng, framesOf(logOf(env)).end + 1));
     }},
    {"a frame copied over another",
     [](FaultEnv& env, const FaultEnv&, std::mt19937& rng) {
       std::string& log = env.nodes().at(kLogPath)->data;
       const size_t frames = (framesOf(log).end - kFramesStart) / kFrame;
       // With fewer than two frames the log stays as it was, and the run checks an undamaged one.
       if (frames < 2) return;
       const size_t from = kFramesStart + below(rng, frames) * kFrame, to = kFramesStart + below(rng, frames) * kFrame;
       // Both draws may pick the same frame, which memmove allows and memcpy does not.
       std::memmove(log.data() + to, log.data() + from, kFrame);
       // The edit went straight into the data, so the node's durable copy has to be brought level
       // by hand.
       env.nodes().at(kLogPath)->durable = log;
     }},
    {"the log of another directory",
     [](FaultEnv& env, const FaultEnv& alien, std::mt19937& rng) {
       env.copyFileFrom(alien, kLogPath);
       if (below(rng, 2) == 0) env.flipByte(kLogPath, below(rng, framesOf(logOf(env)).end), someBits(rng));
     }},
};

class LogFuzzTest : public TempDirTest {};

TEST_F(LogFuzzTest, EveryDamagedLogGivesEveryAcknowledgedUnitBackOrIsRefusedWithTheFilesAsTheyWere) {
  const FaultEnv base = baseState();
  std::vector<KilledDirectory> killed;
  // Six units (0 to 5) include the transaction of unit 3; one and three stop before it.
  for (int units : {1, 3, 6}) killed.push_back(killedDirectory(base, units, 0));
  // A transaction over both files, killed at every one of its writes.
  for (int cut = 1, writes = writesOfUnit(base, 3); cut <= writes; ++cut) killed.push_back(killedDirectory(base, 3, cut));
  const KilledDirectory alien = killedDirectory(baseState(), 5, 0);
  // killedDirectory reports a failed unit with EXPECT and carries on, so stop here before judging
  // opens against a wrong expected state.
  ASSERT_FALSE(HasFailure());

  std::mt19937 rng(kSeed);
  int broken = 0;
  std::map<std::string, std::pair<int, int>> byKind;  // by the first word of what went wrong: count, first log
  const auto start = std::chrono::steady_clock::now();
  for (int run = 0; run < kLogs; ++run) {
    const KilledDirectory& directory = killed[below(rng, killed.size())];
    const Mutation& mutation = kMutations[below(rng, std::size(kMutations))];
    // The damage goes into a clone, since later runs draw the same directory and markDamaged
    // compares against its undamaged log.
    FaultEnv env = directory.env.clone();
    mutation.apply(env, alien.env, rng);
    const ::testing::AssertionResult kept = opensWholeOrRefuses(env, directory);
    if (kept) continue;
    const std::string what = kept.message();
    // "lost: gave back ..." is filed under "lost". try_emplace leaves an existing entry alone, so
    // the second number remains the first run of that kind.
    auto& kind = byKind.try_emplace(what.substr(0, what.find_first_of(" (:")), 0, run).first->second;
    ++kind.first;
    // Only the first three are reported in full; the rest show in the totals below.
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
