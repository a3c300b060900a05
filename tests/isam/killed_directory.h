// A directory as a killed program leaves it, for the tests that damage its
// log afterwards: the files with every write that reached them (a kill, not
// a power loss), the log with every commit since the last checkpoint, and
// what an open must then give back. And the rule every open of such a
// directory keeps, however its log was damaged.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/isam/fault_env.h"
#include "tests/isam/two_files.h"

namespace vx::isam::testing {

inline const std::string kLogPath = "/mem/VEXLOR.WAL";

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
  std::string acknowledged;  // what the files hold with every acknowledged unit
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

// Opens the files of the damaged directory twice. Each open gives back every
// acknowledged unit (with or without the one the kill cut off), and the files
// verify; or it is refused, and no byte of any file has changed. A refusal
// stays: the open after it is refused too.
inline ::testing::AssertionResult opensWholeOrRefuses(FaultEnv& env, const KilledDirectory& killed) {
  const auto untouched = env.contents();
  const OpenOutcome first = openBoth(env);
  const OpenOutcome second = openBoth(env);
  if (first.code != 0) {
    if (second.code == 0) return ::testing::AssertionFailure() << "reopened: refused once (" << first.detail << "), then opened";
    if (env.contents() != untouched) {
      return ::testing::AssertionFailure() << "changed: refused with " << first.code << " (" << first.detail
                                           << ") after changing the files";
    }
    return ::testing::AssertionSuccess();
  }
  if (first.records != killed.acknowledged && first.records != killed.inFlight) {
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
