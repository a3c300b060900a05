// vexlor-data upgrade run as a process on real files of format version 2:
// the committed set in tests/data/fixtures/format2, and sets this version's
// file manager writes at test time. Until the new engine lands, the file
// manager still writes version 2 itself, so an upgrade here turns version 2
// into version 2 again: the tests hold the data to account (every record,
// memo and link dumped, the sets verified), and the version number only
// where the file manager already writes upgrade::kNewFormatVersion.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "data_tool/upgrade/upgrade_files.h"
#include "platform/isam/crc32c.h"
#include "tests/data/tool_run.h"

namespace {

namespace fs = std::filesystem;
using vx::data_tool::upgrade::kNewFormatVersion;
using vx::testing::DataToolTest;
using vx::testing::readFile;
using vx::testing::ToolResult;

const fs::path kFixture = fs::path(VEXLOR_FORMAT2_FIXTURE);
const char* const kFixtureSets[] = {"BUSINESS", "OLS", "PERSONAL", "PHONES"};
constexpr size_t kBlock = 4096;
constexpr size_t kBusinessSlot = 191 + 11;  // BUSINESS: record length + the slot header
constexpr size_t kBusinessMemoSlot = 6 + 400;

struct ProcessRun {
  int exitCode = -1;
  bool killed = false;
  std::string out;
  std::string err;
};

// Every regular file of a directory with its bytes, and each subdirectory as "<directory>".
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const fs::path& dir) {
  Snapshot files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files[entry.path().filename().string()] = entry.is_directory() ? "<directory>" : readFile(entry.path());
  }
  return files;
}

Snapshot fixtureFiles() { return snapshot(kFixture / "set"); }

// vexlor-data dump of a set of the fixture, before the upgrade.
std::string expectedDump(const std::string& set) { return readFile(kFixture / "expected" / (set + ".csv")); }

uint32_t loadLe32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

void storeLe32(std::string& bytes, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
}

void storeLe64(std::string& bytes, size_t at, uint64_t v) {
  storeLe32(bytes, at, static_cast<uint32_t>(v));
  storeLe32(bytes, at + 4, static_cast<uint32_t>(v >> 32));
}

uint32_t crc(const std::string& bytes, size_t at, size_t n, uint32_t seed = 0) {
  return vx::isam::crc32c(bytes.data() + at, n, seed);
}

void sealTrailer(std::string& bytes, size_t block) {
  storeLe32(bytes, block * kBlock + kBlock - 4, crc(bytes, block * kBlock, kBlock - 4));
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void changeFile(const fs::path& path, const std::function<void(std::string&)>& change) {
  std::string bytes = readFile(path);
  change(bytes);
  writeFile(path, bytes);
}

// Damage to one file of a set, in the directory it is given.
using Damage = std::function<void(const fs::path&)>;

Damage flipped(const std::string& file, size_t offset) {
  return [=](const fs::path& dir) { changeFile(dir / file, [&](std::string& bytes) { bytes[offset] ^= 1; }); };
}

Damage zeroed(const std::string& file, size_t offset, size_t n) {
  return [=](const fs::path& dir) {
    changeFile(dir / file, [&](std::string& bytes) { bytes.replace(offset, n, n, '\0'); });
  };
}

uint32_t formatVersion(const fs::path& dataFile) { return loadLe32(readFile(dataFile), 8); }

// The header of the data file says the new format, as the new engine would write it.
void markAsNewFormat(const fs::path& dataFile) {
  changeFile(dataFile, [](std::string& bytes) {
    storeLe32(bytes, 8, kNewFormatVersion);
    sealTrailer(bytes, 0);
  });
}

class UpgradeTest : public DataToolTest {
 protected:
  void copyFixture(const fs::path& to) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(kFixture / "set")) {
      fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
  }

  // The tool with argv as given, in dir_ or its subdirectory, with the test
  // step variable set when step is not empty and the size of every file it
  // writes limited to fileSizeLimit bytes when that is not 0.
  ProcessRun tool(const std::vector<std::string>& arguments, const std::string& step = "", rlim_t fileSizeLimit = 0) {
    const std::string outPath = (dir_.path() / "out.txt").string(), errPath = (dir_.path() / "err.txt").string();
    pid_t pid = ::fork();
    if (pid == 0) {
      int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      ::dup2(err, 2);
      if (!step.empty()) ::setenv("VEXLOR_UPGRADE_TEST_STEP", step.c_str(), 1);
      if (fileSizeLimit != 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      std::vector<char*> argv{const_cast<char*>(VEXLOR_DATA_TOOL)};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(VEXLOR_DATA_TOOL, argv.data());
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ProcessRun run;
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
  }

  ProcessRun upgrade(const std::string& directory, const std::string& step = "") {
    return tool({"-C", directory, "upgrade"}, step);
  }

  // The sets of the fixture dump as they did before the upgrade, and verify.
  void expectFixtureData(const std::string& directory) {
    for (const char* set : kFixtureSets) {
      ToolResult dump = run("-C " + directory + " dump " + set);
      EXPECT_EQ(dump.exitCode, 0) << set << ": " << dump.err;
      EXPECT_EQ(dump.out, expectedDump(set)) << set;
    }
    ToolResult verify = run("-C " + directory + " verify");
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
    EXPECT_EQ(verify.out, "BUSINESS: consistent\nOLS: consistent\nPERSONAL: consistent\nPHONES: consistent\n");
  }

  void expectNothingLeftBehind(const std::string& directory) {
    for (const char* name : {"UPGRADE.NEW", "UPGRADE.STATE", "UPGRADE.STATE.$$$", "UPGRADE.OLD", "VEXLOR.JNL"}) {
      EXPECT_FALSE(fs::exists(dir_.path() / directory / name)) << name;
    }
  }

  fs::path at(const std::string& directory) { return dir_.path() / directory; }
};

constexpr char kFixtureConverted[] =
    "BUSINESS: 4 records and 3 memos converted\n"
    "OLS: 2 records converted\n"
    "PERSONAL: 2 records and 1 memo converted\n"
    "PHONES: 5 records converted\n";

TEST_F(UpgradeTest, TheCommittedOldSetConvertsWithEveryRecordMemoAndLink) {
  copyFixture(at("data"));
  ProcessRun converted = upgrade("data");
  EXPECT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_EQ(converted.out, kFixtureConverted);
  EXPECT_EQ(converted.err, "");
  expectFixtureData("data");
  expectNothingLeftBehind("data");

  // --keep-old leaves the old files in UPGRADE.OLD as they were.
  copyFixture(at("kept"));
  ProcessRun kept = tool({"-C", "kept", "upgrade", "--keep-old"});
  EXPECT_EQ(kept.exitCode, 0) << kept.err;
  EXPECT_EQ(kept.out, std::string(kFixtureConverted) + "the old files are kept in UPGRADE.OLD\n");
  EXPECT_EQ(snapshot(at("kept") / "UPGRADE.OLD"), fixtureFiles());
  expectFixtureData("kept");
}

TEST_F(UpgradeTest, SetsInTheNewFormatAreLeftAsTheyAre) {
  fs::create_directory(at("empty"));
  ProcessRun none = upgrade("empty");
  EXPECT_EQ(none.exitCode, 0) << none.err;
  EXPECT_EQ(none.out, "no data file was found; nothing was changed\n");

  copyFixture(at("new"));
  for (const char* set : kFixtureSets) markAsNewFormat(at("new") / (std::string(set) + ".DAT"));
  const Snapshot before = snapshot(at("new"));
  ProcessRun all = upgrade("new");
  EXPECT_EQ(all.exitCode, 0) << all.err;
  EXPECT_NE(all.out.find("BUSINESS: in the new format already, left as it is\n"), std::string::npos) << all.out;
  EXPECT_NE(all.out.find("every data file is in the new format already; nothing was changed\n"), std::string::npos);
  EXPECT_EQ(snapshot(at("new")), before);

  // A mix: the old sets are converted, the new ones not touched.
  copyFixture(at("mix"));
  markAsNewFormat(at("mix") / "BUSINESS.DAT");
  markAsNewFormat(at("mix") / "PERSONAL.DAT");
  const Snapshot mixed = snapshot(at("mix"));
  ProcessRun mix = upgrade("mix");
  EXPECT_EQ(mix.exitCode, 0) << mix.err;
  EXPECT_EQ(mix.out,
            "BUSINESS: in the new format already, left as it is\n"
            "PERSONAL: in the new format already, left as it is\n"
            "OLS: 2 records converted\n"
            "PHONES: 5 records converted\n");
  const Snapshot after = snapshot(at("mix"));
  for (const auto& [name, bytes] : mixed) {
    if (name.starts_with("BUSINESS.") || name.starts_with("PERSONAL.")) {
      EXPECT_EQ(after.at(name), bytes) << name;
    }
  }
  for (const char* set : {"OLS", "PHONES"}) {
    EXPECT_EQ(run(std::string("-C mix dump ") + set).out, expectedDump(set));
  }
  EXPECT_FALSE(fs::exists(at("mix") / "VEXLOR.JNL"));  // the old journal went with the old sets
}

TEST_F(UpgradeTest, AnUpgradedDirectoryIsLeftAlone) {
  copyFixture(at("data"));
  ASSERT_EQ(upgrade("data").exitCode, 0);
  ASSERT_EQ(formatVersion(at("data") / "BUSINESS.DAT"), kNewFormatVersion);
  const Snapshot before = snapshot(at("data"));
  ProcessRun again = upgrade("data");
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.out.find("every data file is in the new format already"), std::string::npos) << again.out;
  EXPECT_EQ(snapshot(at("data")), before);
}

TEST_F(UpgradeTest, WhatARunCutOffBeforeItsSwitchLeftIsRemovedAndTheUpgradeStartsOver) {
  copyFixture(at("data"));
  fs::create_directory(at("data") / "UPGRADE.NEW");
  writeFile(at("data") / "UPGRADE.NEW" / "BUSINESS.DAT", "half written");
  writeFile(at("data") / "UPGRADE.STATE.$$$", "vexlor-data upgrade switch 1\nphase mov");
  ProcessRun converted = upgrade("data");
  EXPECT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_EQ(converted.out, "UPGRADE.NEW, left by an upgrade cut off before its switch, was removed\n" +
                               std::string(kFixtureConverted));
  expectFixtureData("data");
  expectNothingLeftBehind("data");
}

// A unit of work the old version cut off after its journal was durable: it had
// written block 1 of BUSINESS.DAT over and appended block 2.
void cutOffUnit(const fs::path& dir, bool journalComplete) {
  const std::string original = readFile(dir / "BUSINESS.DAT");
  const uint64_t nonce = 0x1234567890ABCDEFull;
  std::string journal(kBlock + 16 + kBlock, '\0');
  std::memcpy(journal.data(), "VXJNL\0\0\1", 8);
  storeLe64(journal, 8, nonce);
  storeLe32(journal, 16, 1);  // files
  storeLe32(journal, 20, 1);  // records
  std::memcpy(journal.data() + 24, "BUSINESS.DAT", 12);
  storeLe32(journal, 24 + 48, static_cast<uint32_t>(original.size() / kBlock));
  sealTrailer(journal, 0);
  std::string head(16, '\0');  // what the image's checksum covers besides the image
  storeLe32(head, 0, 0);       // file index
  storeLe32(head, 4, 1);       // block
  storeLe64(head, 8, nonce);
  journal.replace(kBlock, 8, head, 0, 8);
  journal.replace(kBlock + 16, kBlock, original.substr(kBlock, kBlock));
  const uint32_t checksum = crc(journal, kBlock + 16, kBlock, crc(head, 0, 16));
  storeLe32(journal, kBlock + 8, journalComplete ? checksum : checksum ^ 1);
  writeFile(dir / "VEXLOR.JNL", journal);
  if (!journalComplete) return;  // the files were never touched
  std::string changed = original;
  changed.replace(kBlock + 11, 20, "Half a unit of work ");
  changed += std::string(kBlock, 'x');
  writeFile(dir / "BUSINESS.DAT", changed);
}

TEST_F(UpgradeTest, AHotOldJournalIsRolledBackBeforeTheOldFilesAreRead) {
  copyFixture(at("hot"));
  cutOffUnit(at("hot"), true);
  ProcessRun hot = upgrade("hot");
  EXPECT_EQ(hot.exitCode, 0) << hot.err;
  EXPECT_EQ(hot.out,
            "VEXLOR.JNL: a unit of work cut off under the old version was rolled back (1 block of 1 file)\n" +
                std::string(kFixtureConverted));
  expectFixtureData("hot");

  // A journal that was never complete rolls nothing back: the files were not touched.
  copyFixture(at("torn"));
  cutOffUnit(at("torn"), false);
  ProcessRun torn = upgrade("torn");
  EXPECT_EQ(torn.exitCode, 0) << torn.err;
  EXPECT_EQ(torn.out, kFixtureConverted);
  expectFixtureData("torn");

  // A rollback cut off, before it wrote the block back or before it wiped the header, is done again.
  for (const char* step : {"kill:1", "kill:2"}) {
    SCOPED_TRACE(step);
    const std::string sub = std::string("again") + step[5];
    copyFixture(at(sub));
    cutOffUnit(at(sub), true);
    EXPECT_TRUE(upgrade(sub, step).killed);
    ProcessRun again = upgrade(sub);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    expectFixtureData(sub);
  }
}

TEST_F(UpgradeTest, WhatCannotBeReadRefusesTheUpgradeByItsPositionAndChangesNothing) {
  struct Case {
    const char* name;
    Damage damage;
    std::string says;
    std::string salvaged;  // the BUSINESS line of a salvage; "" when a salvage refuses too
  };
  const Case cases[] = {
      {"a byte of record 2 flipped", flipped("BUSINESS.DAT", kBlock + kBusinessSlot + 20),
       "vexlor-data: BUSINESS.DAT: record 2 fails its checksum", "BUSINESS: 3 records and 2 memos converted"},
      {"the slot of record 3 zeroed", zeroed("BUSINESS.DAT", kBlock + 2 * kBusinessSlot, kBusinessSlot),
       "vexlor-data: BUSINESS.DAT: record 3 is missing (its slot reads as never used)",
       "BUSINESS: 3 records and 3 memos converted"},
      {"the memo of record 4 flipped", flipped("BUSINESS.MEM", kBlock + 3 * kBusinessMemoSlot + 7),
       "vexlor-data: BUSINESS.MEM: the memo of record 4 is damaged", "BUSINESS: 4 records and 2 memos converted"},
      {"the memo file missing", [](const fs::path& d) { fs::remove(d / "BUSINESS.MEM"); },
       "vexlor-data: BUSINESS.MEM: the memo of record 1 is missing (no memo file)",
       "BUSINESS: 4 records and 0 memos converted"},
      {"the data file cut short after its header",
       [](const fs::path& d) { fs::resize_file(d / "BUSINESS.DAT", kBlock); },
       "vexlor-data: BUSINESS.DAT: record 4 is missing (its slot reads as never used)",
       "BUSINESS: 0 records and 0 memos converted"},
      {"the data header damaged", flipped("BUSINESS.DAT", 48),
       "vexlor-data: BUSINESS.DAT: its header fails its checksum", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sub = "damaged" + std::to_string(++n);
    copyFixture(at(sub));
    c.damage(at(sub));
    const Snapshot before = snapshot(at(sub));
    ProcessRun refused = upgrade(sub);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(c.says + "\n"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing was changed"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(snapshot(at(sub)), before);

    ProcessRun salvage = tool({"-C", sub, "upgrade", "--salvage"});
    EXPECT_EQ(salvage.exitCode, 1);
    if (c.salvaged.empty()) {
      EXPECT_EQ(snapshot(at(sub)), before);
      continue;
    }
    EXPECT_NE(salvage.err.find(c.says + ": "), std::string::npos) << salvage.err;  // left out, or memo emptied
    EXPECT_NE(salvage.out.find(c.salvaged + "\n"), std::string::npos) << salvage.out;
    EXPECT_NE(salvage.out.find("the old files are kept in UPGRADE.OLD\n"), std::string::npos) << salvage.out;
    EXPECT_EQ(run("-C " + sub + " verify BUSINESS").exitCode, 0);
    EXPECT_EQ(run("-C " + sub + " dump PHONES").out, expectedDump("PHONES"));
  }
}

// Kills the upgrade before each of its operations in turn, then runs it
// again. Until UPGRADE.STATE is written the old files are as they were;
// while it is there the other commands refuse the directory; afterwards
// the second upgrade ends with every record, memo and link in the new set.
TEST_F(UpgradeTest, AKillBeforeAnyStepLeavesFilesThatASecondUpgradeCompletes) {
  const Snapshot old = fixtureFiles();
  bool switchSeen = false;
  int steps = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step));
    const std::string sub = "kill" + std::to_string(step);
    copyFixture(at(sub));
    ProcessRun killed = upgrade(sub, "kill:" + std::to_string(step));
    if (!killed.killed) {
      EXPECT_EQ(killed.exitCode, 0) << killed.err;
      EXPECT_EQ(killed.out, kFixtureConverted);
      break;
    }
    ++steps;
    if (fs::exists(at(sub) / "UPGRADE.STATE")) {
      switchSeen = true;
      ToolResult dump = run("-C " + sub + " dump BUSINESS");
      EXPECT_EQ(dump.exitCode, 1);
      EXPECT_NE(dump.err.find("an upgrade is under way in " + sub + ": run vexlor-data upgrade"), std::string::npos)
          << dump.err;
    } else if (!switchSeen) {
      Snapshot now = snapshot(at(sub));
      now.erase("UPGRADE.NEW");
      now.erase("UPGRADE.STATE.$$$");
      EXPECT_EQ(now, old) << killed.err;
    }
    // Killed after the switch had ended, the second finds the new set (which
    // this file manager writes as version 2, so that it converts it once more).
    ProcessRun second = upgrade(sub);
    EXPECT_EQ(second.exitCode, 0) << killed.err << second.err;
    expectFixtureData(sub);
    expectNothingLeftBehind(sub);
    fs::remove_all(at(sub));
  }
  EXPECT_TRUE(switchSeen);
  EXPECT_GT(steps, 40);
}

// A full disk cannot be had in a test: the steps fail one after the other
// as one would make them fail, and a real write fails past a file size limit.
TEST_F(UpgradeTest, AWriteThatFailsKeepsTheOldSetAndRemovesUpgradeNew) {
  const Snapshot old = fixtureFiles();
  for (int step = 1;; ++step) {
    SCOPED_TRACE("step " + std::to_string(step) + " fails");
    const std::string sub = "full" + std::to_string(step);
    copyFixture(at(sub));
    ProcessRun failed = upgrade(sub, "fail:" + std::to_string(step));
    if (failed.exitCode == 0) break;
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find(": No space left on device"), std::string::npos) << failed.err;
    if (fs::exists(at(sub) / "UPGRADE.STATE")) {
      EXPECT_NE(failed.err.find("the switch stopped; run vexlor-data upgrade again to finish it"), std::string::npos)
          << failed.err;
      // The kill test above holds the data of a finished switch to account; here it is enough that it verifies.
      ProcessRun second = upgrade(sub);
      EXPECT_EQ(second.exitCode, 0) << second.err;
      EXPECT_EQ(run("-C " + sub + " verify").exitCode, 0);
      expectNothingLeftBehind(sub);
    } else if (failed.err.find("the new files are in place") != std::string::npos) {
      EXPECT_EQ(run("-C " + sub + " verify").exitCode, 0);  // the last sync of the directory failed
      expectNothingLeftBehind(sub);
    } else {
      EXPECT_EQ(snapshot(at(sub)), old) << failed.err;
      const std::string& err = failed.err;
      EXPECT_TRUE(err.ends_with("vexlor-data: the old files are as they were; UPGRADE.NEW was removed\n") ||
                  err.ends_with("vexlor-data: nothing was changed\n"))
          << err;
    }
    fs::remove_all(at(sub));
  }

  copyFixture(at("limited"));
  ProcessRun limited = tool({"-C", "limited", "upgrade"}, "", 2 * kBlock);
  EXPECT_EQ(limited.exitCode, 1);
  EXPECT_NE(limited.err.find("vexlor-data: writing the new files failed: "), std::string::npos) << limited.err;
  EXPECT_NE(limited.err.find("UPGRADE.NEW/BUSINESS: "), std::string::npos) << limited.err;
  EXPECT_NE(limited.err.find("File too large"), std::string::npos) << limited.err;
  EXPECT_NE(limited.err.find("the old files are as they were; UPGRADE.NEW was removed"), std::string::npos);
  EXPECT_EQ(snapshot(at("limited")), old);
}

// Before its upgrade an old set is refused with 47 by every command that
// opens it, each saying what converts it; nothing is written.
TEST_F(UpgradeTest, TheOtherCommandsSendAnOldSetToTheUpgrade) {
  copyFixture(at("data"));
  for (const char* command : {"dump BUSINESS", "rebuild BUSINESS", "verify"}) {
    SCOPED_TRACE(command);
    ToolResult refused = run(std::string("-C data ") + command);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.out.find("Invalid Record Declaration (47)") == std::string::npos
                  ? refused.err.find("Invalid Record Declaration (47)")
                  : 0,
              std::string::npos)
        << refused.out << refused.err;
    EXPECT_NE(refused.err.find("`vexlor-data upgrade` converts"), std::string::npos) << refused.err;
  }
  EXPECT_EQ(snapshot(at("data")), fixtureFiles());
}

TEST_F(UpgradeTest, TheOtherCommandsRefuseADirectoryWhileAnUpgradeIsUnderWay) {
  copyFixture(at("data"));
  std::ofstream(at("data") / "UPGRADE.STATE") << "under way\n";
  const char* const commands[] = {"verify", "dump BUSINESS", "rebuild BUSINESS", "load BUSINESS",
                                  "export-vcard business", "import-vcard personal"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    ToolResult refused = run(std::string("-C data ") + command, "BUS:LASTNAME\nx\n");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "vexlor-data: an upgrade is under way in data: run vexlor-data upgrade\n");
    EXPECT_EQ(refused.out, "");
  }
  // Without -C the directory is named by its path.
  fs::current_path(at("data"));
  ProcessRun here = tool({"verify"});
  fs::current_path(dir_.path());
  EXPECT_NE(here.err.find("an upgrade is under way in " + at("data").string() + ":"), std::string::npos) << here.err;
  std::ofstream(at("data") / "UPGRADE.STATE") << "not a plan\n";
  ProcessRun unreadable = upgrade("data");
  EXPECT_EQ(unreadable.exitCode, 1);
  EXPECT_NE(unreadable.err.find("UPGRADE.STATE is not a plan this upgrade can read"), std::string::npos);
}

TEST_F(UpgradeTest, AnOldSetOpenInAnotherProgramIsRefused) {
  copyFixture(at("data"));
  // What every opener of a version-2 data file holds: a shared lock on its reader byte.
  int fd = ::open((at("data") / "PHONES.DAT").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  struct flock reader {};
  reader.l_type = F_RDLCK;
  reader.l_whence = SEEK_SET;
  reader.l_start = off_t(1) << 40;
  reader.l_len = 1;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &reader), 0);
  ProcessRun refused = upgrade("data");
  ::close(fd);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("PHONES.DAT is in use by another program; close it there and try again"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(snapshot(at("data")), fixtureFiles());
  EXPECT_EQ(upgrade("data").exitCode, 0);
}

}  // namespace
