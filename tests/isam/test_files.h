// Small file declarations for the file manager's tests, and a fixture that
// runs each test in a fresh temporary directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

namespace vx::isam::testing {

// PEOPLE: a numbered file with a unique number key, a two-part name key
// allowing duplicates, a DECIMAL key and a memo.
struct PeopleRecord {
  StringField<10, 10> first;
  StringField<12, 12> last;
  LongField number;
  DecimalField code;
};
// 10 + 12 + 4 + 2 = 28, so this fails if padding slips in between or after the fields; the offsets
// below count on there being none.
static_assert(sizeof(PeopleRecord) == 28);

inline constexpr FieldDecl kPeopleFields[] = {
    {"PEO:FIRST", FieldType::String, 0, 10},
    {"PEO:LAST", FieldType::String, 10, 12},
    {"PEO:NUMBER", FieldType::Long, 22, 4},
    {"PEO:CODE", FieldType::Decimal, 26, 2},
};
inline constexpr uint16_t kPeopleNumberParts[] = {2};
// Parts are indexes into kPeopleFields, counted from 0 and in order of weight: 1 then 0 sorts by
// last name, then by first.
inline constexpr uint16_t kPeopleNameParts[] = {1, 0};
inline constexpr uint16_t kPeopleCodeParts[] = {3};
inline constexpr KeyDecl kPeopleKeys[] = {
    {"PEO:NUMBERKEY", true, kPeopleNumberParts},
    {"PEO:NAMEKEY", false, kPeopleNameParts},
    {"PEO:CODEKEY", false, kPeopleCodeParts},
};
inline constexpr uint16_t kPeopleMemoLength = 40;
inline constexpr FileDecl kPeopleDecl{"PEOPLE", "PEO", 28, kPeopleFields, kPeopleKeys, kPeopleMemoLength,
                                      "PEO:NOTES", false};

// LINKS: attached records with two link numbers, reclaiming deleted slots.
struct LinkRecord {
  LongField parent;
  LongField other;
  StringField<8, 8> text;
};
static_assert(sizeof(LinkRecord) == 16);

inline constexpr FieldDecl kLinkFields[] = {
    {"LNK:PARENT", FieldType::Long, 0, 4},
    {"LNK:OTHER", FieldType::Long, 4, 4},
    {"LNK:TEXT", FieldType::String, 8, 8},
};
inline constexpr uint16_t kLinkParentParts[] = {0};
inline constexpr uint16_t kLinkOtherParts[] = {1};
inline constexpr KeyDecl kLinkKeys[] = {
    {"LNK:PARENTKEY", false, kLinkParentParts},
    {"LNK:OTHERKEY", false, kLinkOtherParts},
};
inline constexpr FileDecl kLinkDecl{"LINKS", "LNK", 16, kLinkFields, kLinkKeys, 0, "", true};

// A file object with its own buffers, as the program's globals are.
struct People {
  PeopleRecord rec{};
  char notes[kPeopleMemoLength]{};
  // Takes the addresses of rec and notes, so it stays declared after them: members are built in
  // this order and destroyed in reverse, and the buffers outlive the file.
  KeyedFile file{kPeopleDecl, &rec, notes};
  // Key numbers count from 1 in the order of kPeopleKeys, unlike the parts, which count from 0.
  Key numberKey() { return {&file, 1}; }
  Key nameKey() { return {&file, 2}; }
  Key codeKey() { return {&file, 3}; }
  void fill(std::string_view first, std::string_view last, int32_t number, int code = 0,
            std::string_view memo = "") {
    // Must come before the fields are set, and the copy below leaves the rest of notes as this
    // call left it.
    file.clearBuffer();
    rec.first = first;
    rec.last = last;
    rec.number = number;
    rec.code = code;
    // Writes no padding or terminator: "memo 7" sets 6 bytes of the 40, and a longer memo is cut
    // at 40.
    std::memcpy(notes, memo.data(), std::min(memo.size(), sizeof notes));
  }
  std::string memo() const {
    std::string m(notes, sizeof notes);
    // For an all-blank memo the search gives npos, and npos + 1 wraps to 0, so the result is
    // empty.
    return m.substr(0, m.find_last_not_of(' ') + 1);
  }
};

struct Links {
  LinkRecord rec{};
  // No memo buffer, matching the memo length of 0 in kLinkDecl.
  KeyedFile file{kLinkDecl, &rec, nullptr};
  Key parentKey() { return {&file, 1}; }
  Key otherKey() { return {&file, 2}; }
};

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::random_device rd;
    // The process id and a random number keep test processes running side by side out of each
    // other's files.
    dir_ = std::filesystem::temp_directory_path() /
           ("vx-isam-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    setEnv(nullptr);
    // Leaves the directory before it is deleted; the error code keeps a failed removal from
    // throwing.
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

}  // namespace vx::isam::testing
