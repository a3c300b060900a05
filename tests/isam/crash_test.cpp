// Crash safety and clean failures through the fault-injecting file system:
// a crash at every write of an operation, dropping or tearing what was not
// synced, must leave the files as before or as after the operation; an I/O
// error or a full disk must fail cleanly and leave the files usable.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>

#include "platform/isam/errors.h"
#include "platform/isam/log_recovery.h"
#include "platform/isam/write_ahead_log.h"
#include "tests/isam/fault_env.h"
#include "tests/isam/test_files.h"
#include "tests/isam/killed_directory.h"
#include "tests/isam/stored_record.h"
#include "tests/isam/two_files.h"

namespace vx::isam::testing {
namespace {

struct Scenario {
  const char* name;
  std::function<void(Files&)> run;  // leaves errorCode() of its last step
};

const Scenario kScenarios[] = {
    {"add with memo", [](Files& f) { addPerson(f, "new", 100, "a fresh memo"); }},
    {"put changing keys and memo",
     [](Files& f) {
       f.people.file.get(5);
       f.people.rec.last = "Moved";
       f.people.rec.number = 555;
       std::memcpy(f.people.notes, "other", 5);
       f.people.file.put();
     }},
    {"erase", [](Files& f) { f.people.file.get(7); f.people.file.erase(); }},
    {"reclaiming add", [](Files& f) { f.links.rec.parent = 9; f.links.file.add(); }},
    {"transaction over two files",
     [](Files& f) {
       beginTransaction(2, {&f.people.file, &f.links.file});
       if (errorCode() != 0) return;
       f.people.file.get(2);
       f.people.rec.first = "Changed";
       f.people.file.put();
       f.people.file.get(3);
       f.people.file.erase();
       for (int i = 0; i < 30; ++i) addPerson(f, "t" + std::to_string(i), 200 + i, std::string(39, 'x'));
       f.links.rec.parent = 2;
       f.links.file.add();
       commit();
     }},
};

class CrashTest : public TempDirTest {};

// A crash at every write and sync of a unit and of the checkpoint of the
// last close: a unit committed before the crash is all there, one cut off is
// all there or not at all.
TEST_F(CrashTest, CrashAtEveryWriteLeavesBeforeOrAfter) {
  const FaultEnv base = baseState();
  for (const Scenario& scenario : kScenarios) {
    std::string before, after;
    {
      FaultEnv env = base.clone();
      setEnv(&env);
      Files f;
      f.openAll();
      before = snapshot(f);
      scenario.run(f);
      ASSERT_EQ(errorCode(), 0) << scenario.name << ": " << errorText();
      after = snapshot(f);
      f.closeAll();
    }
    ASSERT_NE(before, after) << scenario.name;
    bool completed = false;
    for (int k = 1; !completed && k < 500; ++k) {
      for (bool garble : {false, true}) {
        FaultEnv env = base.clone();
        setEnv(&env);
        bool acknowledged = false;  // the unit was committed before the crash came
        {
          Files f;
          f.openAll();
          env.crashAtWrite(k);
          scenario.run(f);
          acknowledged = !env.crashed() && errorCode() == 0;
          f.closeAll();  // the last close checkpoints: cut off too
          completed = !env.crashed();
          if (completed) {
            EXPECT_TRUE(acknowledged) << scenario.name;
            break;
          }
        }
        env.restartAfterCrash(garble, static_cast<unsigned>(k));
        Files f;
        f.openAll();
        if (::testing::Test::HasFatalFailure()) FAIL() << scenario.name << " k=" << k;
        std::string now = snapshot(f);
        if (acknowledged) {
          EXPECT_EQ(now, after) << scenario.name << " lost at step " << k << (garble ? " (torn)" : " (dropped)");
        } else {
          EXPECT_TRUE(now == before || now == after) << scenario.name << " crash at step " << k
                                                     << (garble ? " (torn)" : " (dropped)");
        }
        VerifyReport report = f.people.file.verify();
        EXPECT_TRUE(report.ok()) << scenario.name << " k=" << k << ": " << report.problems.front();
        EXPECT_TRUE(f.links.file.verify().ok()) << scenario.name << " k=" << k;
        f.closeAll();
      }
    }
    EXPECT_TRUE(completed) << scenario.name;
  }
}

// The log's salt, which a checkpoint changes (header copy 0).
std::string saltOf(FaultEnv& env) { return env.nodes().at("/mem/VEXLOR.WAL")->data.substr(24, 8); }

// Single adds (each a unit of its own, the most frames per record) until
// one takes the log past its size: that commit checkpoints (here in the commit itself, since the file
// system of the tests has no threads). A crash at every write and sync of
// it, its checkpoint and the close after it, dropping or tearing what was
// not synced: every unit before it is there, and it is whole or not there
// (there whenever it was acknowledged), and the files verify.
TEST_F(CrashTest, ACheckpointCutOffAtEveryWriteLosesNothing) {
  const FaultEnv base = baseState();
  WriteAheadLog::setCheckpointAt(256 * 1024);  // a few units fill it
  struct Restore {
    ~Restore() { WriteAheadLog::setCheckpointAt(kLogCheckpointAt); }
  } restore;
  auto unit = [](Files& f, int u) {
    if (u % 10 == 9) {
      f.links.rec.parent = 1000 + u;
      f.links.file.add();
    } else {
      addPerson(f, "c" + std::to_string(u % 7), 10000 + u, std::string(39, 'c'));
    }
  };
  // How many units fill the log, and the files before and after the last one.
  int units = 0;
  std::string before, after;
  {
    FaultEnv env = base.clone();
    setEnv(&env);
    Files f;
    f.openAll();
    const std::string salt = saltOf(env);
    for (; saltOf(env) == salt && units < 2000; ++units) {
      before = snapshot(f);
      unit(f, units);
      ASSERT_EQ(errorCode(), 0) << errorText();
    }
    after = snapshot(f);
    f.closeAll();
  }
  ASSERT_LT(units, 2000) << "the log never checkpointed";
  bool completed = false;
  for (int k = 1; !completed && k < 300; ++k) {
    for (bool garble : {false, true}) {
      FaultEnv env = base.clone();
      setEnv(&env);
      bool acknowledged = false;
      {
        Files f;
        f.openAll();
        for (int u = 0; u + 1 < units; ++u) unit(f, u);
        env.crashAtWrite(k);
        unit(f, units - 1);
        acknowledged = errorCode() == 0;
        f.closeAll();
        completed = !env.crashed();
      }
      if (completed) break;
      env.restartAfterCrash(garble, static_cast<unsigned>(k));
      Files f;
      f.openAll();
      ASSERT_EQ(errorCode(), 0) << "k=" << k << ": " << errorText();
      const std::string now = snapshot(f);
      if (acknowledged) {
        EXPECT_EQ(now, after) << "lost at step " << k << (garble ? " (torn)" : " (dropped)");
      } else {
        EXPECT_TRUE(now == before || now == after) << "crash at step " << k << (garble ? " (torn)" : " (dropped)");
      }
      EXPECT_TRUE(f.people.file.verify().ok()) << "k=" << k;
      EXPECT_TRUE(f.links.file.verify().ok()) << "k=" << k;
      f.closeAll();
    }
  }
  EXPECT_TRUE(completed);
}

// A writer killed in the middle of its commit: whatever part of the log and
// of the files reached the disk, the next open finds the unit whole or not
// at all, and the redo that brings the files up to date can itself be cut
// short at any write (its writes dropped or torn) and is finished by the
// open after it, with the same outcome every time.
TEST_F(CrashTest, InterruptedRecoveryIsRepeatedAtTheNextOpen) {
  auto bigUnit = [](Files& f) {
    beginTransaction(2, {&f.people.file, &f.links.file});
    for (int i = 0; i < 30; ++i) addPerson(f, "torn" + std::to_string(i), 300 + i, std::string(39, 't'));
    f.links.rec.parent = 5;
    f.links.file.add();
    commit();
  };
  std::string before, after;
  {
    FaultEnv whole = baseState();
    setEnv(&whole);
    Files f;
    f.openAll();
    before = snapshot(f);
    bigUnit(f);
    ASSERT_EQ(errorCode(), 0);
    after = snapshot(f);
  }
  // Cut in the unit, or in the checkpoint of the close after it, which
  // copies the unit's blocks from the log into the files.
  for (int cut : {1, 2, 4, 6, 9, 12}) {
    FaultEnv torn = baseState();
    {
      setEnv(&torn);
      Files f;
      f.openAll();
      torn.crashAtWrite(cut);
      bigUnit(f);
      f.closeAll();
      ASSERT_TRUE(torn.crashed()) << "cut " << cut;
    }
    torn.flushAll();  // what was written reached the disk
    torn.restartAfterCrash(false, 0);
    std::string outcome;
    bool completed = false;
    for (int k = 1; !completed && k < 200; ++k) {
      for (bool garble : {false, true}) {
        FaultEnv env = torn.clone();
        setEnv(&env);
        {
          People people;
          env.crashAtWrite(k);
          people.file.open();
          completed = !env.crashed();
          if (completed) break;
        }
        env.restartAfterCrash(garble, static_cast<unsigned>(k));
        Files f;
        f.openAll();
        if (::testing::Test::HasFatalFailure()) FAIL() << "cut " << cut << " k=" << k;
        const std::string now = snapshot(f);
        EXPECT_TRUE(now == before || now == after) << "cut " << cut << ", recovery cut at write " << k;
        if (outcome.empty()) outcome = now;
        EXPECT_EQ(now, outcome) << "cut " << cut << ": one unit, one outcome, at k=" << k;
        EXPECT_TRUE(f.people.file.verify().ok()) << "k=" << k;
        EXPECT_TRUE(f.links.file.verify().ok()) << "k=" << k;
        f.closeAll();
      }
    }
    EXPECT_TRUE(completed) << "cut " << cut;
  }
}

// A writer of one file dies at any write or sync of its add, its writes
// reaching the disk; a writer of another file in the same directory commits
// next. When the add was past its commit point, that commit writes it into
// the files first; nothing of either is lost and nothing half made is seen.
TEST_F(CrashTest, CommitOfAnotherFileFinishesTheCommitADeadWriterLeft) {
  const FaultEnv base = baseState();
  int finishedByTheOther = 0;
  for (int k = 1; k < 40; ++k) {
    FaultEnv env = base.clone();
    setEnv(&env);
    Links links;
    links.file.open();
    ASSERT_EQ(errorCode(), 0);
    {
      People dead;
      dead.file.open();
      ASSERT_EQ(errorCode(), 0);
      env.crashAtWrite(k);
      dead.fill("Half", "Written", 77, 1, "committed all the same");
      dead.file.add();
      if (!env.crashed()) break;
    }
    env.flushAll();  // what was written reached the disk
    env.restartAfterCrash(false, 0);
    links.rec.parent = 7;
    links.file.add();
    ASSERT_EQ(errorCode(), 0) << errorText();
    links.file.close();

    People people;
    people.file.open();
    ASSERT_EQ(errorCode(), 0) << errorText();
    const int32_t records = people.file.records();
    EXPECT_TRUE(records == 40 || records == 41) << "k=" << k;
    people.rec.number = 77;
    setFrom(people.numberKey());
    people.file.next();
    if (records == 41) {
      ASSERT_EQ(errorCode(), 0) << "k=" << k;
      EXPECT_EQ(people.memo(), "committed all the same") << "k=" << k;
      ++finishedByTheOther;
    }
    EXPECT_TRUE(people.file.verify().ok()) << "k=" << k;
    people.file.close();
  }
  EXPECT_GT(finishedByTheOther, 0) << "no crash fell after the commit point";
}

// A rebuild that finds a map block damaged writes the map anew from the
// pages, the damaged block made an empty page, in one unit of work: cut off
// at any write or sync, it leaves the old map (rebuilt again by the next
// rebuild) or the new one, and never a record lost.
TEST_F(CrashTest, RebuildOfTheMapCutOffAnywhereLosesNoRecord) {
  FaultEnv damaged = baseState();
  std::string before;
  {
    setEnv(&damaged);
    Files f;
    f.openAll();
    // Records grown and deleted, so that the pages are no longer packed in record order.
    for (uint32_t p : {2u, 5u, 11u}) {
      f.people.file.get(p);
      std::memcpy(f.people.notes, "a memo grown to nearly its whole length", 39);
      f.people.file.put();
    }
    f.people.file.get(3);
    f.people.file.erase();
    ASSERT_EQ(errorCode(), 0);
    before = snapshot(f);
    f.closeAll();
  }
  std::string& data = damaged.nodes().at("/mem/PEOPLE.DAT")->data;
  data[storedRecordIn(data, 1).mapEntry + 4] ^= 0x5A;  // the map block fails its checksum
  damaged.flushAll();
  bool completed = false;
  for (int k = 1; !completed && k < 200; ++k) {
    for (bool garble : {false, true}) {
      FaultEnv env = damaged.clone();
      setEnv(&env);
      {
        People people;
        people.file.open(kReadWriteDenyAll);
        ASSERT_EQ(errorCode(), 0);
        env.crashAtWrite(k);
        people.file.salvage();  // record 3, deleted, is found in no page
        completed = !env.crashed();
        if (completed) {
          ASSERT_EQ(errorCode(), 0) << errorText();
          break;
        }
      }
      env.restartAfterCrash(garble, static_cast<unsigned>(k));
      {
        People people;
        people.file.open(kReadWriteDenyAll);
        if (errorCode() == kKeyFileMustBeRebuilt || errorCode() == 0) people.file.salvage();
        ASSERT_EQ(errorCode(), 0) << "k=" << k << ": " << errorText() << " " << errorDetail();
      }
      Files f;
      f.openAll();
      if (::testing::Test::HasFatalFailure()) FAIL() << "k=" << k;
      EXPECT_EQ(snapshot(f), before) << "rebuild cut off at step " << k << (garble ? " (torn)" : " (dropped)");
      EXPECT_TRUE(f.people.file.verify().ok()) << "k=" << k;
      f.closeAll();
    }
  }
  EXPECT_TRUE(completed);
}

TEST_F(CrashTest, IoErrorFailsCleanlyAndTheFileStaysUsable) {
  const FaultEnv base = baseState();
  for (const Scenario& scenario : kScenarios) {
    bool completed = false;
    for (int k = 1; !completed && k < 500; ++k) {
      FaultEnv env = base.clone();
      setEnv(&env);
      Files f;
      f.openAll();
      std::string before = snapshot(f);
      env.failWrite(k);
      scenario.run(f);
      int code = errorCode();
      env.disarm();
      if (code == 0) {
        completed = true;
      } else {
        rollback();
        EXPECT_TRUE(code == kIoError) << scenario.name << " k=" << k << " code " << code;
        EXPECT_EQ(snapshot(f), before) << scenario.name << " k=" << k;
      }
      addPerson(f, "later", 999, "after the failure");
      EXPECT_EQ(errorCode(), 0) << scenario.name << " k=" << k << ": " << errorText();
      EXPECT_TRUE(f.people.file.verify().ok()) << scenario.name << " k=" << k;
      f.closeAll();
      f.openAll();
      EXPECT_TRUE(f.people.file.verify().ok()) << scenario.name << " k=" << k;
      f.closeAll();
    }
    EXPECT_TRUE(completed) << scenario.name;
  }
}

// A rebuild that fails part way must not leave the open file working on key
// files it has already replaced: later writes would be lost from the keys while
// the next open finds nothing wrong.
TEST_F(CrashTest, FailedRebuildNeverLeavesKeysSilentlyOutOfStep) {
  const FaultEnv base = baseState();
  bool completed = false;
  for (int k = 1; !completed && k < 200; ++k) {
    FaultEnv env = base.clone();
    setEnv(&env);
    People people;
    people.file.open(kReadWriteDenyAll);
    ASSERT_EQ(errorCode(), 0);
    env.failWrite(k);
    people.file.build();
    completed = errorCode() == 0;
    env.disarm();
    people.fill("After", "Rebuild", 900, 1, "added after the rebuild");
    people.file.add();
    const bool added = errorCode() == 0;
    people.file.close();

    people.file.open(kReadWriteDenyAll);
    if (errorCode() == kKeyFileMustBeRebuilt) people.file.build();
    ASSERT_EQ(errorCode(), 0) << "k=" << k << ": " << errorText();
    VerifyReport report = people.file.verify();
    EXPECT_TRUE(report.ok()) << "k=" << k << ": " << report.problems.front();
    EXPECT_EQ(people.file.records(), added ? 41 : 40) << "k=" << k;
    people.file.close();
  }
  EXPECT_TRUE(completed);
}

TEST_F(CrashTest, FullDiskRefusesTheUnitAndKeepsTheFiles) {
  FaultEnv env = baseState();
  setEnv(&env);
  Files f;
  f.openAll();
  std::string before = snapshot(f);
  env.setCapacity(env.totalBytes() + 3 * 4096);
  beginTransaction(2, {&f.people.file});
  for (int i = 0; i < 400; ++i) addPerson(f, "bulk", 1000 + i, std::string(40, 'm'));
  EXPECT_EQ(errorCode(), 0);
  commit();
  EXPECT_EQ(errorCode(), kDiskFull);
  EXPECT_EQ(errorText(), "Disk Full");
  EXPECT_EQ(snapshot(f), before);
  EXPECT_TRUE(f.people.file.verify().ok());
  env.setCapacity(UINT64_MAX);
  addPerson(f, "fits", 5000, "now");
  EXPECT_EQ(errorCode(), 0);
  f.closeAll();
  f.openAll();
  EXPECT_TRUE(f.people.file.verify().ok());
  EXPECT_EQ(f.people.file.records(), 41);
  f.closeAll();
}

// A rebuild that runs out of space has replaced no key file yet, so the file
// it was asked to repair keeps working as it did.
TEST_F(CrashTest, FullDiskRebuildLeavesTheFileUsable) {
  FaultEnv env = baseState();
  setEnv(&env);
  Files f;
  f.openAll();
  const std::string before = snapshot(f);
  f.closeAll();
  const uint64_t keyBlocks = env.nodes().at("/mem/PEOPLE.K01")->data.size() / 4096;
  for (uint64_t room = 1; room <= 3 * keyBlocks; ++room) {
    FaultEnv full = env.clone();
    setEnv(&full);
    People people;
    people.file.open(kReadWriteDenyAll);
    ASSERT_EQ(errorCode(), 0);
    full.setCapacity(full.totalBytes() + room * 4096);
    people.file.build();
    const int code = errorCode();
    people.file.close();
    full.setCapacity(UINT64_MAX);
    if (code == 0) continue;
    EXPECT_EQ(code, kDiskFull) << "room " << room;
    Files after;
    after.openAll();
    EXPECT_EQ(snapshot(after), before) << "room " << room;
    EXPECT_TRUE(after.people.file.verify().ok()) << "room " << room;
    after.closeAll();
    for (const auto& [path, node] : full.nodes()) EXPECT_FALSE(path.ends_with(".$$$")) << path;
  }
  setEnv(nullptr);
}

// The positions of the entries of PEOPLE.BAD, or nothing when its length is
// not a header and whole entries (of 6 + the map entry and the page, 8 + 4096).
std::vector<uint32_t> setAsidePositions(FaultEnv& env) {
  const std::string& bytes = env.nodes().at("/mem/PEOPLE.BAD")->data;
  const size_t entry = 6 + 8 + 4096;
  if (bytes.size() < 24 || (bytes.size() - 24) % entry != 0) return {};
  std::vector<uint32_t> positions;
  for (size_t at = 24; at < bytes.size(); at += entry) {
    uint32_t p = 0;
    std::memcpy(&p, bytes.data() + at + 1, 4);
    positions.push_back(p);
  }
  return positions;
}

// NAME.BAD is the only home of what a salvage moves out: an append the disk
// could not hold, or one cut off, must not leave later entries out of line.
TEST_F(CrashTest, SetAsideFileStaysWholeAfterAFullDiskOrACutOffAppend) {
  FaultEnv env = baseState();
  setEnv(&env);
  auto spoil = [&](uint32_t p) { damageStoredRecordIn(env.nodes().at("/mem/PEOPLE.DAT")->data, p); };
  spoil(3);
  spoil(9);
  People people;
  people.file.open(kReadWriteDenyAll);
  ASSERT_EQ(errorCode(), 0);
  env.setCapacity(env.totalBytes() + 100);
  people.file.salvage();
  EXPECT_EQ(errorCode(), kDiskFull);
  env.setCapacity(UINT64_MAX);
  SalvageReport first = people.file.salvage();
  ASSERT_EQ(errorCode(), 0) << errorText();
  EXPECT_EQ(first.unreadableRecords, (std::vector<int32_t>{3, 9}));
  EXPECT_EQ(setAsidePositions(env), (std::vector<uint32_t>{3, 9}));
  people.file.close();

  env.nodes().at("/mem/PEOPLE.BAD")->data += std::string(30, 'x');  // part of an entry
  spoil(12);
  people.file.open(kReadWriteDenyAll);
  SalvageReport second = people.file.salvage();
  ASSERT_EQ(errorCode(), 0) << errorText();
  EXPECT_EQ(second.unreadableRecords, (std::vector<int32_t>{12}));
  EXPECT_EQ(setAsidePositions(env), (std::vector<uint32_t>{3, 9, 12}));
  people.file.close();

  env.nodes().at("/mem/PEOPLE.BAD")->data[0] = 'Z';
  spoil(20);
  people.file.open(kReadWriteDenyAll);
  people.file.salvage();
  EXPECT_EQ(errorCode(), kDataFileDamaged);
  EXPECT_NE(errorDetail().find("PEOPLE.BAD: not a set-aside file"), std::string::npos) << errorDetail();
  people.file.close();
}

// The records a snapshot lists, a line each ("7:n7 n7son 7/0/memo 7", "3:0,1").
std::set<std::string> recordLines(const std::string& snapshot) {
  std::set<std::string> lines;
  std::istringstream in(snapshot);
  for (std::string line; std::getline(in, line);) {
    if (line.find(':') != std::string::npos) lines.insert(line);
  }
  return lines;
}

struct LogDamage {
  std::string what;
  std::function<void(FaultEnv&, const LogFrames&)> apply;
  // A frame of the units since the checkpoint is gone (or cannot be read
  // without a header): the log is the one copy of what it held.
  bool takesFrames = false;
};

// Every part of the log damaged in turn: each frame's header and image of
// the first, middle and last frame of every commit, the header copies and
// the mark, flipped or zeroed; the log cut at every commit and inside it;
// the log of another directory put in its place.
std::vector<LogDamage> logDamages(const LogFrames& frames, const FaultEnv& alien) {
  std::vector<LogDamage> damages;
  auto flip = [&](const std::string& what, size_t at) {
    damages.push_back({what + " (byte " + std::to_string(at) + ")",
                       [at](FaultEnv& env, const LogFrames&) { env.flipByte(kLogPath, at, 0x20); },
                       at >= kFramesStart});
  };
  auto zero = [&](const std::string& what, size_t at, size_t length) {
    damages.push_back({what, [at, length](FaultEnv& env, const LogFrames&) { env.zeroBytes(kLogPath, at, length); },
                       at + length > kFramesStart || at < 8192});
  };
  auto cut = [&](const std::string& what, size_t length) {
    damages.push_back({what + " (to " + std::to_string(length) + " bytes)",
                       [length](FaultEnv& env, const LogFrames&) { env.cutFile(kLogPath, length); }, true});
  };
  for (size_t c = 0; c < frames.commits.size(); ++c) {
    const size_t start = frames.commits[c];
    const size_t end = c + 1 < frames.commits.size() ? frames.commits[c + 1] : frames.end;
    const size_t count = (end - start) / kFrame;
    for (size_t f : std::set<size_t>{0, count / 2, count - 1}) {
      const size_t at = start + f * kFrame;
      const std::string frame = "commit " + std::to_string(c) + ", frame " + std::to_string(f);
      flip(frame + ": its sequence", at + 8);
      flip(frame + ": its file id", at + 30);
      flip(frame + ": its file's name", at + 37);
      flip(frame + ": its checksum", at + 61);
      flip(frame + ": its image", at + 64 + 100);
      flip(frame + ": its image's last byte", at + kFrame - 1);
      zero(frame + " zeroed", at, kFrame);
    }
    cut("cut at commit " + std::to_string(c), start);
    cut("cut inside commit " + std::to_string(c), start + (end - start) / 2);
  }
  cut("cut before the last frame ends", frames.end - 1);
  for (size_t length : {4096, 8192, 12288}) cut("cut into its header", length);
  flip("first header copy", 30);
  flip("second header copy", 4096 + 30);
  flip("both header copies", 30);
  damages.back().apply = [](FaultEnv& env, const LogFrames&) {
    env.flipByte(kLogPath, 30, 0x20);
    env.flipByte(kLogPath, 4096 + 30, 0x20);
  };
  damages.back().takesFrames = true;
  zero("both header copies zeroed", 0, 8192);
  flip("the mark", 8192 + 20);
  zero("the mark zeroed", 8192, 4096);
  damages.push_back({"the log of another directory",
                     [&alien](FaultEnv& env, const LogFrames&) { env.copyFileFrom(alien, kLogPath); }, true});
  return damages;
}

// A program killed while idle, and in the middle of a transaction over both
// files at each of its writes; then its log damaged as above, once each.
// Every open gives back every acknowledged unit or refuses the directory,
// naming the log and what to run, without changing a byte of any file, and
// a second open refuses again. After a refusal, recoverLog brings the
// directory back: it opens, checks out once rebuilt, and holds every record
// the unit cut off did not touch.
TEST_F(CrashTest, DamageToTheLogAfterACrashGivesEveryAcknowledgedUnitBackOrRefusesWithoutWriting) {
  const FaultEnv base = baseState();
  const FaultEnv alien = killedDirectory(baseState(), 5, 0).env;
  std::vector<std::pair<std::string, KilledDirectory>> killed;
  killed.emplace_back("killed while idle", killedDirectory(base, 3, 0));
  const int writes = writesOfUnit(base, 3);
  for (int cut : {writes / 2, writes - 2, writes - 1, writes}) {
    killed.emplace_back("killed at write " + std::to_string(cut) + " of " + std::to_string(writes),
                        killedDirectory(base, 3, cut));
  }
  int refusals = 0;
  for (const auto& [how, directory] : killed) {
    const LogFrames frames = framesOf(directory.env.clone().nodes().at(kLogPath)->data);
    ASSERT_GE(frames.commits.size(), 3u) << how;
    for (const LogDamage& damage : logDamages(frames, alien)) {
      FaultEnv env = directory.env.clone();
      damage.apply(env, frames);
      EXPECT_TRUE(opensWholeOrRefuses(env, directory)) << how << ", " << damage.what;
      if (openBoth(env).code == 0) continue;
      ++refusals;
      setEnv(&env);
      LogRecovery recovery;
      ASSERT_TRUE(recoverLog(&env, "/mem", &recovery).isOk()) << how << ", " << damage.what;
      {
        Files f;
        for (KeyedFile* file : {&f.people.file, &f.links.file}) {
          file->open(kReadWriteDenyAll);
          if (errorCode() == 0 && file->verify().ok()) {
            file->close();
            continue;
          }
          file->salvage();
          EXPECT_EQ(errorCode(), 0) << how << ", " << damage.what << ": " << errorDetail();
          file->close();
        }
      }
      setEnv(nullptr);
      const OpenOutcome recovered = openBoth(env);
      ASSERT_EQ(recovered.code, 0) << how << ", " << damage.what << ": " << recovered.detail;
      EXPECT_EQ(recovered.problem, "") << how << ", " << damage.what;
      const std::set<std::string> now = recordLines(recovered.records), before = recordLines(directory.acknowledged),
                                  after = recordLines(directory.inFlight);
      if (damage.takesFrames) continue;  // the set opens and verifies; what the frames held is gone
      for (const std::string& record : before) {
        if (after.count(record) == 0) continue;  // the unit cut off changed it
        EXPECT_EQ(now.count(record), 1u) << how << ", " << damage.what << ": lost " << record;
      }
    }
  }
  EXPECT_GT(refusals, 0);
}

}  // namespace
}  // namespace vx::isam::testing
