// libFuzzer target: patches and cuts the data, memo, key and log files of
// a small valid directory as the input says, then opens and uses the file.
// Every outcome must be a clean error code; crashes and hangs are findings.
//
// Input: a sequence of 6-byte patches: file (1), offset (4, little-endian),
// byte (1). A byte of 0 on an offset beyond the file cuts the file there.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "tests/isam/fault_env.h"
#include "tests/isam/test_files.h"

using namespace vx::isam;
using namespace vx::isam::testing;

namespace {

const char* const kFiles[] = {"/mem/PEOPLE.DAT", "/mem/PEOPLE.K01",
                              "/mem/PEOPLE.K02", "/mem/PEOPLE.K03", "/mem/VEXLOR.WAL"};

FaultEnv makeBase() {
  FaultEnv env;
  setEnv(&env);
  People p;
  p.file.create();
  p.file.open();
  for (int i = 1; i <= 150; ++i) {
    p.fill("F" + std::to_string(i % 7), "L" + std::to_string(i % 23), i, i % 40 - 20, "memo " + std::to_string(i));
    p.file.add();
  }
  p.file.get(3);
  p.file.erase();
  p.file.close();
  setEnv(nullptr);
  // Leave a commit in the log that the files do not all hold: the first
  // crash point of the unit after which the unit survives falls just past
  // its commit point.
  for (int k = 1; k < 100; ++k) {
    FaultEnv attempt = env.clone();
    setEnv(&attempt);
    {
      People q;
      q.file.open();
      beginTransaction(2, {&q.file});
      for (int i = 0; i < 5; ++i) {
        q.fill("J", "J", 500 + i, 0, "j");
        q.file.add();
      }
      attempt.crashAtWrite(k);
      commit();
      q.file.close();
    }
    attempt.restartAfterCrash(false, 1);
    FaultEnv probe = attempt.clone();  // opening it finishes the commit
    setEnv(&probe);
    People q;
    q.file.open();
    const bool survived = q.file.records() == 154;
    q.file.close();
    setEnv(nullptr);
    if (survived) return attempt;
  }
  std::abort();
}

void use(People& p) {
  p.file.records();
  for (int k = 0; k <= 3; ++k) {
    if (k == 0) p.file.set(); else set(Key{&p.file, k});
    for (int n = 0; n < 300 && errorCode() == 0; ++n) p.file.next();
    if (k == 0) p.file.set(); else set(Key{&p.file, k});
    for (int n = 0; n < 20 && errorCode() == 0; ++n) p.file.previous();
  }
  p.file.get(10);
  if (errorCode() == 0) {
    p.rec.last = "Fuzz";
    p.file.put();
  }
  p.fill("N", "N", 999, 1, "n");
  p.file.add();
  p.file.verify();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FaultEnv base = makeBase();
  FaultEnv env = base.clone();
  for (size_t i = 0; i + 6 <= size; i += 6) {
    const char* path = kFiles[data[i] % std::size(kFiles)];
    auto it = env.nodes().find(path);
    if (it == env.nodes().end()) continue;
    std::string& bytes = it->second->data;
    uint32_t offset;
    std::memcpy(&offset, data + i + 1, 4);
    if (offset < bytes.size()) {
      bytes[offset] = static_cast<char>(data[i + 5]);
    } else if (data[i + 5] == 0 && !bytes.empty()) {
      bytes.resize(offset % bytes.size());
    }
    it->second->durable = bytes;
  }
  setEnv(&env);
  {
    People p;
    p.file.open();
    if (errorCode() == kKeyFileMustBeRebuilt) {
      p.file.open(kReadWriteDenyAll);
      p.file.build();
      p.file.close();
      p.file.open();
    }
    if (p.file.isOpen()) use(p);
    rollback();
    p.file.close();
  }
  setEnv(nullptr);
  return 0;
}
