// vexlor-data upgrade of sets of format version 3, whose text is code page
// 437: sets written here through the file manager under the declaration of
// their day, then converted, and cut off at every step.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "data_tool/text/record_text.h"
#include "data_tool/upgrade/legacy_layout.h"
#include "platform/isam/keyed_file.h"
#include "tests/data/tool_run.h"

namespace {

namespace fs = std::filesystem;
using vx::data_tool::LegacyLayout;
using vx::testing::DataToolTest;
using vx::testing::readFile;
using vx::testing::ToolResult;

// A record of the old layout, as field name and stored bytes.
struct OldRecord {
  std::map<std::string, std::string> fields;
  std::string memo;
};

// Code page 437 as the old files hold it: é 0x82, ü 0x81, ß 0xE1, the box
// corners 0xC9 0xBB, and the glyphs of the control bytes 0x01 (☺) and 0x7F (⌂).
const std::vector<OldRecord> kBusiness = {
    {{{"BUS:FIRSTNAME", "Jos\x82"}, {"BUS:LASTNAME", "M\x81ller"}, {"BUS:COMPANY", "\x01 Smile \x7F"},
      {"BUS:CITY", "Stra\xE1" "e"}, {"BUS:BUSINESSNUMBER", "1"}},
     "line one\r\n\xC9\xCD\xBB box"},
    {{{"BUS:FIRSTNAME", "Ann"}, {"BUS:LASTNAME", "Zed"}, {"BUS:BUSINESSNUMBER", "2"}}, ""},
};
const char kBusinessDump[] =
    "BUS:FIRSTNAME,BUS:LASTNAME,BUS:COMPANY,BUS:ADDRESS1,BUS:ADDRESS2,BUS:CITY,BUS:STATE,BUS:ZIPCODE,"
    "BUS:COUNTRY,BUS:BUSINESSNUMBER,BUS:NOTES\r\n"
    "José,Müller,☺ Smile ⌂,,,Straße,,,,1,\"line one\r\n╔═╗ box\"\r\n"
    "Ann,Zed,,,,,,,,2,\r\n";

// Comes back to the directory it was made in.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir) : back_(fs::current_path()) { fs::current_path(dir); }
  ~InDirectory() { fs::current_path(back_); }

 private:
  fs::path back_;
};

// Writes the records into a new set of format 3 in dir through the file manager.
void writeFormat3Set(const fs::path& dir, const vx::isam::FileDecl& current, const std::vector<OldRecord>& records) {
  fs::create_directories(dir);
  InDirectory in(dir);
  const LegacyLayout layout(current);
  const vx::isam::FileDecl& decl = layout.decl();
  std::string record(decl.recordLength, ' ');
  std::string memo(decl.memoLength, ' ');
  vx::isam::KeyedFile file(decl, record.data(), decl.memoLength > 0 ? memo.data() : nullptr);
  file.create();
  file.open();
  ASSERT_EQ(vx::isam::errorCode(), 0) << vx::isam::errorDetail();
  for (const OldRecord& old : records) {
    // The file manager holds the buffers: they are written over, never replaced.
    std::string image = vx::data_tool::blankRecord(decl);
    for (const auto& [name, bytes] : old.fields) {
      const auto column = vx::data_tool::findColumn(decl, name);
      ASSERT_TRUE(column) << name;
      ASSERT_EQ(vx::data_tool::parseField(decl.fields[column->field], bytes, image.data()), "") << name;
    }
    std::memcpy(record.data(), image.data(), image.size());
    std::string text = old.memo;
    text.resize(decl.memoLength, ' ');
    std::memcpy(memo.data(), text.data(), text.size());
    file.add();
    ASSERT_EQ(vx::isam::errorCode(), 0) << vx::isam::errorDetail();
  }
  file.close();
}

uint32_t formatVersion(const fs::path& dataFile) {
  const std::string bytes = readFile(dataFile);
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[8 + static_cast<size_t>(i)]);
  return v;
}

class Format3UpgradeTest : public DataToolTest {
 protected:
  fs::path at(const std::string& sub) { return dir_.path() / sub; }

  // The upgrade, killed before its step'th operation when step is not 0.
  ToolResult upgrade(const std::string& sub, int step = 0) {
    if (step != 0) ::setenv("VEXLOR_UPGRADE_TEST_STEP", ("kill:" + std::to_string(step)).c_str(), 1);
    ToolResult result = run("-C " + sub + " upgrade");
    ::unsetenv("VEXLOR_UPGRADE_TEST_STEP");
    return result;
  }
  static bool killed(const ToolResult& r) { return r.exitCode == -1 || r.exitCode == 128 + SIGKILL; }

  void expectConverted(const std::string& sub) {
    ToolResult dump = run("-C " + sub + " dump BUSINESS");
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(dump.out, kBusinessDump);
    if (!fs::exists(at(sub) / "PHONES.DAT")) return;
    ToolResult phones = run("-C " + sub + " dump PHONES");
    EXPECT_EQ(phones.out, "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER\r\n"
                          "1,0,Work,D,(555)123-4567\r\n"
                          "2,0,Büro,I,+49 30 901820\r\n");
  }

  void expectVerified(const std::string& sub) {
    ToolResult verify = run("-C " + sub + " verify");
    EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
    EXPECT_EQ(formatVersion(at(sub) / "BUSINESS.DAT"), vx::isam::kDataFormatVersion);
  }

  // The files of the old set as they are.
  std::map<std::string, std::string> oldFiles(const std::string& sub) {
    std::map<std::string, std::string> files;
    for (const char* name : {"BUSINESS.DAT", "BUSINESS.MEM", "BUSINESS.K01", "BUSINESS.K02", "BUSINESS.K03"}) {
      files[name] = readFile(at(sub) / name);
    }
    return files;
  }

  void makeSet(const std::string& sub, bool withPhones = true) {
    writeFormat3Set(at(sub), FindDataFile("BUSINESS")->file->decl(), kBusiness);
    if (!withPhones) return;
    writeFormat3Set(at(sub), FindDataFile("PHONES")->file->decl(),
                    {{{{"PHO:BUSCONTROLNUMBER", "1"}, {"PHO:PHONETYPE", "Work"}, {"PHO:LOCATION", "D"},
                       {"PHO:PHONENUMBER", "(555)123-4567"}},
                      ""},
                     {{{"PHO:BUSCONTROLNUMBER", "2"}, {"PHO:PHONETYPE", "B\x81ro"}, {"PHO:LOCATION", "I"},
                       {"PHO:INTLPHONE", "+49 30 901820"}},
                      ""}});
  }
};

// The layout of formats 2 and 3, worked out from today's declarations: the
// record lengths and the phone number's views those files were written with.
TEST(LegacyLayoutTest, GivesTheRecordLayoutOfTheOldFormats) {
  const std::map<std::string, int> lengths = {{"BUSINESS", 191}, {"EXECUTIVE", 85}, {"HOUSE", 92}, {"OLS", 55},
                                              {"PERSONAL", 136}, {"PHONES", 36}, {"SENATE", 90}};
  for (const DataFile& entry : DataFiles()) {
    SCOPED_TRACE(std::string(entry.name));
    const LegacyLayout layout(entry.file->decl());
    EXPECT_EQ(layout.decl().recordLength, lengths.at(std::string(entry.name)));
    EXPECT_EQ(layout.decl().memoLength, entry.memo != nullptr ? 400 : 0);
    EXPECT_TRUE(layout.decl().formatThree);
  }
  const LegacyLayout phones(FindDataFile("PHONES")->file->decl());
  std::map<std::string, std::pair<int, int>> places;
  for (const vx::isam::FieldDecl& field : phones.decl().fields) places[std::string(field.name)] = {field.offset, field.width};
  EXPECT_EQ(places["PHO:LOCATION"], std::make_pair(16, 1));
  EXPECT_EQ(places["PHO:PHONENUMBER"], std::make_pair(17, 19));
  EXPECT_EQ(places["PHO:AREACODE"], std::make_pair(17, 5));
  EXPECT_EQ(places["PHO:PHONE"], std::make_pair(22, 8));
  EXPECT_EQ(places["PHO:PADDING"], std::make_pair(30, 6));
  EXPECT_EQ(places["PHO:INTLPHONE"], std::make_pair(17, 19));
}

TEST_F(Format3UpgradeTest, CodePage437BecomesUtf8AndTheSetFormat4) {
  makeSet("three");
  ASSERT_EQ(formatVersion(at("three") / "BUSINESS.DAT"), vx::isam::kCodePageFormatVersion);
  ToolResult refused = run("-C three dump BUSINESS");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("upgrade"), std::string::npos) << refused.err;

  ToolResult converted = upgrade("three");
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_EQ(converted.out, "BUSINESS: 2 records and 1 memo converted\nPHONES: 2 records converted\n");
  expectConverted("three");
  expectVerified("three");
  EXPECT_FALSE(fs::exists(at("three") / "UPGRADE.OLD"));
  EXPECT_FALSE(fs::exists(at("three") / "UPGRADE.NEW"));
}

// A phone number's views overlay byte for byte, a byte a column: one whose
// letters outside ASCII take more bytes of UTF-8 than it has is refused, by
// its position, and nothing is changed.
TEST_F(Format3UpgradeTest, ANumberThatNoLongerFitsRefusesTheUpgrade) {
  writeFormat3Set(at("wide"), FindDataFile("PHONES")->file->decl(),
                  {{{{"PHO:BUSCONTROLNUMBER", "1"}, {"PHO:LOCATION", "I"},
                     {"PHO:INTLPHONE", "+44 \x9C\x9C\x9C\x9C\x9C\x9C\x9C\x9C\x9C\x9C"}},
                    ""}});
  const std::string before = readFile(at("wide") / "PHONES.DAT");
  ToolResult refused = upgrade("wide");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("PHONES.DAT: record 1: PHO:PHONENUMBER: \"+44 ££££££££££     \" takes 29 bytes of UTF-8, "
                             "more than its 19"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("nothing was changed"), std::string::npos) << refused.err;
  EXPECT_EQ(readFile(at("wide") / "PHONES.DAT"), before);
}

// Killed before each of its operations in turn, then run again: until the
// switch the old set is as it was, and the second run ends with every record
// and memo converted.
TEST_F(Format3UpgradeTest, AKillBeforeAnyStepLeavesFilesThatASecondUpgradeCompletes) {
  makeSet("original", false);
  const auto original = oldFiles("original");
  int steps = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step));
    const std::string sub = "kill" + std::to_string(step);
    fs::copy(at("original"), at(sub));
    ToolResult first = upgrade(sub, step);
    if (!killed(first)) {
      EXPECT_EQ(first.exitCode, 0) << first.err;
      expectConverted(sub);
      break;
    }
    ++steps;
    if (formatVersion(at(sub) / "BUSINESS.DAT") == vx::isam::kCodePageFormatVersion) {
      EXPECT_TRUE(oldFiles(sub) == original) << "the old set was changed";
    }
    ToolResult again = upgrade(sub);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    expectConverted(sub);
    fs::remove_all(at(sub));
  }
  EXPECT_GT(steps, 10);
}

}  // namespace
