// Damaged files (truncated, zeroed, bit-flipped data, memo, key and journal
// files) give 46, 47 or another clean error, never a crash or a hang; a rebuild
// repairs what it can.
#include <gtest/gtest.h>

#include <set>

#include "platform/isam/errors.h"
#include "tests/isam/fault_env.h"
#include "tests/isam/test_files.h"

namespace vx::isam::testing {
namespace {

const std::set<int> kCleanCodes = {kNoError, kRecordNotAvailable, kRecordNotFound, kKeyFileMustBeRebuilt,
                                   kInvalidRecordDeclaration, kDataFileDamaged, kIoError, kDuplicateKey};

FaultEnv filledEnv() {
  FaultEnv env;
  setEnv(&env);
  People p;
  p.file.create();
  p.file.open();
  p.file.setSync(false);
  for (int i = 1; i <= 600; ++i) {
    p.fill("F" + std::to_string(i % 31), "Last" + std::to_string(i % 97), i, i % 300, "memo " + std::to_string(i));
    p.file.add();
  }
  for (int i = 5; i <= 600; i += 7) {
    p.file.get(i);
    p.file.erase();
  }
  p.file.close();
  setEnv(nullptr);
  env.flushAll();
  return env;
}

// Uses the file every way a procedure would; every code must be a clean one.
void exercise(People& p) {
  auto check = [&](const char* what) { EXPECT_TRUE(kCleanCodes.count(errorCode())) << what << " gave " << errorCode(); };
  p.file.records();
  check("records");
  for (int k = 0; k <= 3; ++k) {
    if (k == 0) p.file.set(); else set(Key{&p.file, k});
    for (int n = 0; n < 2000; ++n) {
      p.file.next();
      if (errorCode() != 0) break;
    }
    check("next");
    if (k == 0) p.file.set(); else set(Key{&p.file, k});
    for (int n = 0; n < 50; ++n) {
      p.file.previous();
      if (errorCode() != 0) break;
    }
    check("previous");
  }
  for (int32_t ptr : {1, 2, 300, 599, 600, 601}) {
    p.file.get(ptr);
    check("get");
  }
  p.fill("New", "Record", 9999, 1, "added");
  p.file.add();
  check("add");
  p.file.get(2);
  if (errorCode() == 0) {
    p.rec.last = "Changed";
    p.file.put();
    check("put");
    p.file.erase();
    check("erase");
  }
  VerifyReport r = p.file.verify();
  check("verify");
}

void damageAndUse(FaultEnv& env, const std::string& what) {
  setEnv(&env);
  People p;
  p.file.open();
  int code = errorCode();
  EXPECT_TRUE(code == 0 || code == kKeyFileMustBeRebuilt || code == kInvalidRecordDeclaration ||
              code == kDataFileDamaged || code == kFileNotFound)
      << what << ": open gave " << code;
  if (code == 0) exercise(p);
  if (code == kKeyFileMustBeRebuilt) {
    p.file.open(kReadWriteDenyAll);
    p.file.build();
    EXPECT_TRUE(kCleanCodes.count(errorCode())) << what << ": build gave " << errorCode();
    bool built = errorCode() == 0;
    p.file.close();
    if (built) {
      p.file.open();
      EXPECT_EQ(errorCode(), 0) << what << ": open after build";
      EXPECT_TRUE(p.file.verify().ok()) << what << ": verify after build";
      exercise(p);
    }
  }
  rollback();
  p.file.close();
  setEnv(nullptr);
}

class DamageTest : public TempDirTest {};

TEST_F(DamageTest, DamagedFilesNeverCrash) {
  const FaultEnv base = filledEnv();
  const char* const files[] = {"/mem/PEOPLE.DAT", "/mem/PEOPLE.MEM", "/mem/PEOPLE.K01", "/mem/PEOPLE.K02",
                               "/mem/PEOPLE.K03"};
  for (const char* path : files) {
    const size_t size = base.clone().nodes().at(path)->data.size();
    ASSERT_GE(size, 8192u) << path;
    struct Damage {
      std::string name;
      std::function<void(std::string&)> apply;
    };
    std::vector<Damage> damages = {
        {"truncated to nothing", [](std::string& d) { d.clear(); }},
        {"truncated to half", [](std::string& d) { d.resize(d.size() / 2); }},
        {"truncated inside a block", [](std::string& d) { d.resize(d.size() - 1000); }},
        {"header zeroed", [](std::string& d) { std::fill(d.begin(), d.begin() + 4096, '\0'); }},
        {"second block zeroed", [](std::string& d) { std::fill(d.begin() + 4096, d.begin() + 8192, '\0'); }},
        {"last block zeroed", [](std::string& d) { std::fill(d.end() - 4096, d.end(), '\0'); }},
    };
    for (size_t offset : {size_t(0), size_t(9), size_t(13), size_t(41), size_t(50), size_t(56), size_t(4093),
                          size_t(4096), size_t(4100), size_t(4111), size_t(5000), size_t(8200), size / 2,
                          size - 17}) {
      damages.push_back({"bit flip at " + std::to_string(offset),
                         [offset](std::string& d) { if (offset < d.size()) d[offset] ^= 0x10; }});
    }
    for (const Damage& damage : damages) {
      FaultEnv env = base.clone();
      auto& node = *env.nodes().at(path);
      damage.apply(node.data);
      node.durable = node.data;
      damageAndUse(env, std::string(path) + " " + damage.name);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST_F(DamageTest, DamagedHotJournalIsRolledBackOrIgnored) {
  FaultEnv base = filledEnv();
  // Leave a journal behind: crash while the blocks of a unit are written out.
  setEnv(&base);
  {
    People p;
    p.file.open();
    beginTransaction(2, {&p.file});
    for (int i = 0; i < 50; ++i) {
      p.fill("J", "Journal", 20000 + i, 0, "journal");
      p.file.add();
    }
    base.crashAtWrite(3);
    commit();
    ASSERT_TRUE(base.crashed());
    p.file.close();
  }
  base.restartAfterCrash(false, 1);
  setEnv(nullptr);
  const std::string journal = "/mem/VEXLOR.JNL";
  const size_t size = base.nodes().at(journal)->data.size();
  ASSERT_GT(size, 4096u);
  for (size_t offset : {size_t(0), size_t(8), size_t(16), size_t(20), size_t(24), size_t(30), size_t(4092),
                        size_t(4096), size_t(4104), size_t(4200), size / 2, size - 1}) {
    FaultEnv env = base.clone();
    auto& node = *env.nodes().at(journal);
    node.data[offset] ^= 0x01;
    node.durable = node.data;
    damageAndUse(env, "journal bit flip at " + std::to_string(offset));
  }
  for (size_t cut : {size_t(0), size_t(100), size_t(4096), size - 4000}) {
    FaultEnv env = base.clone();
    auto& node = *env.nodes().at(journal);
    node.data.resize(cut);
    node.durable = node.data;
    damageAndUse(env, "journal cut at " + std::to_string(cut));
  }
  // Undamaged, the journal puts the files back as they were before the unit.
  FaultEnv env = base.clone();
  setEnv(&env);
  People p;
  p.file.open();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.file.records(), 600 - 86);
  EXPECT_TRUE(p.file.verify().ok());
  p.file.close();
}

}  // namespace
}  // namespace vx::isam::testing
