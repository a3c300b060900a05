// A directory as a killed program leaves it, for the tests that damage its
// log afterwards: the files with every write that reached them (a kill, not
// a power loss), the log with every commit since the last checkpoint, and
// what an open must then give back. And the rule every open of such a
// directory keeps, however its log was damaged.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/isam/fault_env.h"
#include "tests/isam/two_files.h"

namespace vx::isam::testing {

inline const std::string kLogPath = "/mem/VEXLOR.WAL";
constexpr size_t kFramesStart = 3 * 4096;
constexpr size_t kFrame = 64 + 4096;

// Where the frames of the log's checkpoint lie (those of its salt from byte
// 12288 on): each commit's first frame, and their end.
struct LogFrames {
  std::vector<size_t> commits;
  size_t end = kFramesStart;
};

inline LogFrames framesOf(const std::string& log) {
  auto le64 = [&](size_t at) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(log[at + size_t(i)]);
    return v;
  };
  LogFrames frames;
  if (log.size() < kFramesStart) return frames;
  const uint64_t salt = le64(24);
  for (size_t at = kFramesStart; at + kFrame <= log.size() && le64(at) == salt; at += kFrame) {
    if (le64(at + 16) % (uint64_t(1) << 32) == 0) frames.commits.push_back(at);  // frame index 0
    frames.end = at + kFrame;
  }
  return frames;
}

// Unit of work number u of a killed program: adds, puts and deletes in
// either file, some in one transaction over both.
inline void killedProgramsUnit(Files& f, int u) {
  switch (u % 4) {
    case 0:
      addPerson(f, "k" + std::to_string(u), 1000 + u, "added in unit " + std::to_string(u));
      break;
    case 1:
      f.people.file.get(2 + u % 30);
      f.people.rec.last = "Put" + std::to_string(u);
      f.people.rec.number = 2000 + u;
      std::memcpy(f.people.notes, "memo of a put", 13);
      f.people.file.put();
      break;
    case 2:
      f.links.rec.parent = u;
      f.links.rec.other = 1;
      f.links.file.add();
      break;
    default:
      beginTransaction(2, {&f.people.file, &f.links.file});
      f.people.file.get(1 + u % 20);
      if (errorCode() == 0) f.people.file.erase();
      for (int i = 0; i < 4; ++i) addPerson(f, "t" + std::to_string(u), 3000 + 10 * u + i, std::string(30, 'x'));
      f.links.file.get(2);
      f.links.rec.other = u;
      if (errorCode() == 0) f.links.file.put();
      commit();
      break;
  }
}

struct KilledDirectory {
  FaultEnv env;
  std::string checkpointed;  // what the files held at the checkpoint before the units
  std::string acknowledged;  // what the files and the log hold with every acknowledged unit
  std::string inFlight;      // and with the unit cut off by the kill as well
};

// `units` acknowledged units after a checkpoint, then unit number `units`
// killed at its write (or sync) number `cut`; 0: killed while idle, after
// the last acknowledged unit.
inline KilledDirectory killedDirectory(const FaultEnv& base, int units, int cut) {
  KilledDirectory killed;
  {
    FaultEnv whole = base.clone();
    setEnv(&whole);
    Files f;
    f.openAll();
    for (int u = 0; u <= units; ++u) killedProgramsUnit(f, u);
    killed.inFlight = snapshot(f);
    f.closeAll();
  }
  killed.env = base.clone();
  setEnv(&killed.env);
  {
    Files f;
    f.openAll();
    killed.checkpointed = snapshot(f);
    for (int u = 0; u < units; ++u) {
      killedProgramsUnit(f, u);
      EXPECT_EQ(errorCode(), 0) << "unit " << u << ": " << errorText();
    }
    killed.acknowledged = snapshot(f);
    killed.env.crashAtWrite(cut == 0 ? 1 : cut);
    if (cut != 0) killedProgramsUnit(f, units);
    if (cut == 0 || !killed.env.crashed()) killed.inFlight = killed.acknowledged;
    if (cut != 0 && !killed.env.crashed()) killed.acknowledged = killed.inFlight = snapshot(f);
    f.closeAll();  // its checkpoint is killed too
  }
  setEnv(nullptr);
  killed.env.flushAll();  // every write reached the page cache
  killed.env.restartAfterCrash(false, 0);
  return killed;
}

// The number of writes and syncs of unit `units` after `units` others.
inline int writesOfUnit(const FaultEnv& base, int units) {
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

// What one open of both files found.
struct OpenOutcome {
  int code = 0;
  std::string detail;
  std::string records;  // everything a reader sees, when both opened
  std::string problem;  // the first problem verify found
};

inline OpenOutcome openBoth(FaultEnv& env) {
  OpenOutcome outcome;
  setEnv(&env);
  {
    Files f;
    for (KeyedFile* file : {&f.people.file, &f.links.file}) {
      file->open();
      outcome.code = errorCode();
      outcome.detail = errorDetail();
      if (outcome.code != 0) break;
    }
    if (outcome.code == 0) {
      outcome.records = snapshot(f);
      for (KeyedFile* file : {&f.people.file, &f.links.file}) {
        const VerifyReport report = file->verify();
        if (!report.ok() && outcome.problem.empty()) outcome.problem = report.problems.front();
      }
    }
    f.closeAll();
  }
  setEnv(nullptr);
  return outcome;
}

// Whether the damage reached the log's mark, which says where the commits
// since the checkpoint end (block 2).
inline bool markDamaged(FaultEnv& env, const KilledDirectory& killed) {
  const std::string now = env.nodes().at(kLogPath)->data;
  const std::string before = killed.env.clone().nodes().at(kLogPath)->data;
  return now.size() < kFramesStart || before.size() < kFramesStart ||
         now.compare(2 * 4096, 4096, before, 2 * 4096, 4096) != 0;
}

// Opens the files of the damaged directory twice. Each open gives back every
// acknowledged unit (with or without the one the kill cut off), and the files
// verify; or it is refused, and no byte of any file has changed. A refusal
// stays: the open after it is refused too. The units since the checkpoint
// are in the log alone: damage that took their frames and the mark that
// says where they end leaves nothing to tell them from a log that never
// held them, and the open may then give back the checkpoint's state.
inline ::testing::AssertionResult opensWholeOrRefuses(FaultEnv& env, const KilledDirectory& killed) {
  const bool unseen = markDamaged(env, killed);
  const auto untouched = env.contents();
  const OpenOutcome first = openBoth(env);
  const OpenOutcome second = openBoth(env);
  if (first.code != 0) {
    if (second.code == 0) return ::testing::AssertionFailure() << "reopened: refused once (" << first.detail << "), then opened";
    if (!first.detail.starts_with("VEXLOR.WAL: ") || !first.detail.ends_with("run vexlor-data recover")) {
      return ::testing::AssertionFailure() << "unsaid: refused with " << first.code << " (" << first.detail
                                           << "), which does not name the log and what to run";
    }
    if (env.contents() != untouched) {
      return ::testing::AssertionFailure() << "changed: refused with " << first.code << " (" << first.detail
                                           << ") after changing the files";
    }
    return ::testing::AssertionSuccess();
  }
  if (first.records != killed.acknowledged && first.records != killed.inFlight &&
      !(unseen && first.records == killed.checkpointed)) {
    return ::testing::AssertionFailure() << "lost: gave back other records:\n" << first.records << "\ninstead of:\n"
                                         << killed.acknowledged;
  }
  if (!first.problem.empty()) return ::testing::AssertionFailure() << "inconsistent: the files do not verify: " << first.problem;
  if (second.code != 0 || second.records != first.records) {
    return ::testing::AssertionFailure() << "unstable: the second open did not give back what the first did (" << second.code
                                         << " " << second.detail << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vx::isam::testing
