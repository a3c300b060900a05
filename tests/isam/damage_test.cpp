// Damaged files (truncated, zeroed, bit-flipped data, memo, key and log
// files) give 46, 47 or another clean error, never a crash or a hang; a rebuild
// repairs what it can.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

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
  const char* const files[] = {"/mem/PEOPLE.DAT", "/mem/PEOPLE.K01", "/mem/PEOPLE.K02", "/mem/PEOPLE.K03"};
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

// A unit of 50 adds in the log, the program killed at the last write of its
// commit (the mark, after the commit point) or once it was acknowledged. The
// files hold none of it but its added blocks, past the ends their headers
// give: the log is its one copy. Undamaged, the log gives it back. Damaged
// anywhere the open cannot read past, an acknowledged unit is never passed
// over in silence (its mark says where it ends: 92); one that was not
// acknowledged is whole or not there, never in part.
TEST_F(DamageTest, ADamagedLogIsReportedWhenAnAcknowledgedCommitCannotBeRead) {
  const FaultEnv filled = filledEnv();
  auto killedAt = [&](int k, FaultEnv* out) {
    *out = filled.clone();
    setEnv(out);
    People p;
    p.file.open();
    beginTransaction(2, {&p.file});
    for (int i = 0; i < 50; ++i) {
      p.fill("J", "Logged", 20000 + i, 0, "logged");
      p.file.add();
    }
    if (k > 0) out->crashAtWrite(k);
    commit();
    if (k == 0) out->crashAtWrite(1);  // killed while idle: the close writes nothing
    return out->crashed();
  };
  int last = 0;
  for (FaultEnv probe; killedAt(last + 1, &probe);) ++last;
  ASSERT_GT(last, 0);
  for (const bool acknowledged : {false, true}) {
    SCOPED_TRACE(acknowledged ? "killed once acknowledged" : "killed at the commit's last write");
    FaultEnv base;
    killedAt(acknowledged ? 0 : last, &base);
    setEnv(nullptr);
    base.flushAll();
    base.restartAfterCrash(false, 1);

    const std::string log = "/mem/VEXLOR.WAL";
    const size_t size = base.nodes().at(log)->data.size();
    // The frames of the unit: the last ones with the log's salt (the log is
    // used again after a checkpoint, so older frames may lie after them).
    const std::string& bytes = base.nodes().at(log)->data;
    auto le64 = [&](size_t at) {
      uint64_t v = 0;
      for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + size_t(i)]);
      return v;
    };
    const uint64_t salt = le64(24);
    size_t commitStart = 0, commitEnd = 0;
    for (size_t at = 3 * 4096; at + 4160 <= size && le64(at) == salt; at += 4160) {
      if (bytes[at + 16] == 0 && bytes[at + 17] == 0) commitStart = at;  // frame index 0
      commitEnd = at + 4160;
    }
    ASSERT_GT(commitEnd, commitStart);
    auto openAfter = [&](const std::function<void(std::string&)>& damage, const std::string& what) {
      FaultEnv env = base.clone();
      std::string& bytes = env.nodes().at(log)->data;
      damage(bytes);
      env.nodes().at(log)->durable = bytes;
      setEnv(&env);
      People p;
      p.file.open();
      const int code = errorCode();
      if (code == 0) {
        const int records = p.file.records();
        EXPECT_TRUE(records == 600 - 86 + 50 || (!acknowledged && records == 600 - 86))
            << what << ": the unit is whole, or not there when it was not acknowledged (" << records << ")";
        EXPECT_TRUE(p.file.verify().ok()) << what;
        p.file.close();
      } else {
        EXPECT_EQ(code, kDataFileDamaged) << what;
      }
      setEnv(nullptr);
      return code;
    };
    EXPECT_EQ(openAfter([](std::string&) {}, "undamaged"), 0);
    for (size_t at : {commitStart, commitStart + 20, commitStart + 4160 + 100, commitEnd - 1}) {
      const int code = openAfter([at](std::string& b) { b[at] ^= 0x01; }, "bit flip at " + std::to_string(at));
      if (acknowledged) {
        EXPECT_EQ(code, kDataFileDamaged) << "bit flip at " << at;
      }
    }
    const int cut = openAfter([&](std::string& b) { b.resize(commitEnd - 4000); }, "cut inside the last frame");
    if (acknowledged) {
      EXPECT_EQ(cut, kDataFileDamaged);
    }
    // One copy of the checkpoint header may go: the other is read.
    EXPECT_EQ(openAfter([](std::string& b) { b[100] ^= 0x01; }, "first header copy"), 0);
    EXPECT_EQ(openAfter([](std::string& b) { b[4096 + 100] ^= 0x01; }, "second header copy"), 0);
    // Every other damage: a clean code, never a crash.
    for (size_t at : {size_t(0), size_t(8), size_t(8192), size_t(8200), size_t(12288), size_t(12300), size / 2}) {
      FaultEnv env = base.clone();
      env.nodes().at(log)->data[at] ^= 0x01;
      env.nodes().at(log)->durable = env.nodes().at(log)->data;
      damageAndUse(env, "log bit flip at " + std::to_string(at));
    }
  }
}

}  // namespace
}  // namespace vx::isam::testing
