// The two files the crash and damage tests work on (PEOPLE, with memos and
// three keys, and LINKS, which reclaims slots), everything a reader could
// see of them, and a small synced directory of both.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/isam/fault_env.h"
#include "tests/isam/test_files.h"

namespace vx::isam::testing {

struct Files {
  People people;
  Links links;
  void openAll() {
    people.file.open();
    ASSERT_EQ(errorCode(), 0) << errorText() << " " << errorDetail();
    links.file.open();
    ASSERT_EQ(errorCode(), 0) << errorText() << " " << errorDetail();
  }
  void closeAll() {
    rollback();
    if (people.file.isOpen()) people.file.close();
    if (links.file.isOpen()) links.file.close();
  }
};

// Everything a reader could see: records with memos, and every key order.
// A read that fails shows as its code.
inline std::string snapshot(Files& f) {
  std::ostringstream out;
  auto ended = [&out](int code) {
    if (code != kRecordNotAvailable) out << "error " << code << '\n';
  };
  f.people.file.set();
  for (f.people.file.next(); errorCode() == 0; f.people.file.next()) {
    out << f.people.file.pointer() << ':' << f.people.rec.first.view() << f.people.rec.last.view()
        << f.people.rec.number.get() << '/' << f.people.rec.code.get() << '/' << f.people.memo() << '\n';
  }
  ended(errorCode());
  for (int k = 1; k <= 3; ++k) {
    set(Key{&f.people.file, k});
    for (f.people.file.next(); errorCode() == 0; f.people.file.next()) out << f.people.file.pointer() << ' ';
    ended(errorCode());
    out << '\n';
  }
  f.links.file.set();
  for (f.links.file.next(); errorCode() == 0; f.links.file.next()) {
    out << f.links.file.pointer() << ':' << f.links.rec.parent.get() << ',' << f.links.rec.other.get() << '\n';
  }
  ended(errorCode());
  set(f.links.parentKey());
  for (f.links.file.next(); errorCode() == 0; f.links.file.next()) out << f.links.file.pointer() << ' ';
  ended(errorCode());
  return out.str();
}

inline void addPerson(Files& f, const std::string& name, int32_t number, const std::string& memo) {
  f.people.fill(name, name + "son", number, number % 7, memo);
  f.people.file.add();
}

// A small pair of files, synced.
inline FaultEnv baseState() {
  FaultEnv env;
  setEnv(&env);
  Files f;
  f.people.file.create();
  f.links.file.create();
  f.openAll();
  for (int i = 1; i <= 40; ++i) addPerson(f, "n" + std::to_string(i % 9), i, "memo " + std::to_string(i));
  for (int i = 1; i <= 10; ++i) {
    f.links.rec.parent = i % 3;
    f.links.rec.other = i % 2;
    f.links.file.add();
  }
  f.links.file.get(4);
  f.links.file.erase();
  f.closeAll();
  setEnv(nullptr);
  return env;
}

}  // namespace vx::isam::testing
