// vexlor-data find as a process on a small directory: the records found by
// any of their fields, phones and services, the lines for a mail client, the
// exit codes, and a find beside a station that holds the files open.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <string>

#include "data/data_files.h"
#include "tests/data/tool_run.h"
#include "tests/isam/stored_record.h"

namespace {

using vx::testing::DataToolTest;
using vx::testing::ToolResult;

class FindCommandTest : public DataToolTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(run("load BUSINESS",
                  "BUS:BUSINESSNUMBER,BUS:FIRSTNAME,BUS:LASTNAME,BUS:COMPANY,BUS:CITY,BUS:NOTES\n"
                  "1,Margaret,Ashworth,Bluefinch Stationery Co.,Columbus,Prefers calls after 10 a.m.\n"
                  "2,Hans,Müller,Müller & Söhne,Bremen,\n"
                  "3,Priya,Raman,Larkspur Analytics LLC,Dayton,\n"
                  "4,Otto,Quill,Quill {Key} Works,Toledo,Ask for the back office\n")
                  .exitCode,
              0);
    ASSERT_EQ(run("load PERSONAL",
                  "PER:PERSONALNUMBER,PER:FIRSTNAME,PER:LASTNAME,PER:CITY\n"
                  "1,Eleanor,Whitfield,Columbus\n"
                  "2,Zoë,Lindqvist,Uppsala\n")
                  .exitCode,
              0);
    ASSERT_EQ(run("load PHONES",
                  "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER\n"
                  "1,0,Work,D,(614)555-0142\n"
                  "1,0,FAX,D,(614)555-0143\n"
                  "0,2,Home,I,+46 18 555 0190\n")
                  .exitCode,
              0);
    ASSERT_EQ(run("load OLS",
                  "OLS:BUSOLSNUMBER,OLS:PEROLSNUMBER,OLS:SERVICENAME,OLS:USERID\n"
                  "1,0,E-mail,m.ashworth@bluefinch.example\n"
                  "1,0,XMPP,margaret@chat.example\n"
                  "2,0,email,hans@mueller.example\n"
                  "0,1,E-mail,eleanor@example.org\n"
                  "0,1,E-Mail,e.whitfield@work.example\n")
                  .exitCode,
              0);
  }
};

TEST_F(FindCommandTest, OneLinePerRecordHoldingTheText) {
  const struct {
    const char* arguments;
    int exitCode;
    const char* out;
  } kCases[] = {
      {"find columbus", 0,
       "BUSINESS\t1\tAshworth, Margaret\tBluefinch Stationery Co.\tColumbus\t(614)555-0142\n"
       "PERSONAL\t1\tWhitfield, Eleanor\t\tColumbus\t\n"},
      {"find MULLER", 0, "BUSINESS\t2\tMüller, Hans\tMüller & Söhne\tBremen\t\n"},  // case and accents do not count
      {"find 'calls after'", 0, "BUSINESS\t1\tAshworth, Margaret\tBluefinch Stationery Co.\tColumbus\t(614)555-0142\n"},
      {"find 555-0143", 0, "BUSINESS\t1\tAshworth, Margaret\tBluefinch Stationery Co.\tColumbus\t(614)555-0142\n"},
      {"find 6145550143", 0, "BUSINESS\t1\tAshworth, Margaret\tBluefinch Stationery Co.\tColumbus\t(614)555-0142\n"},
      {"find chat.example", 0, "BUSINESS\t1\tAshworth, Margaret\tBluefinch Stationery Co.\tColumbus\t(614)555-0142\n"},
      {"find zoe", 0, "PERSONAL\t2\tLindqvist, Zoë\t\tUppsala\t+46 18 555 0190\n"},
      {"find columbus --file personal", 0, "PERSONAL\t1\tWhitfield, Eleanor\t\tColumbus\t\n"},
      {"find 'raman '", 0, "BUSINESS\t3\tRaman, Priya\tLarkspur Analytics LLC\tDayton\t\n"},  // the field's blanks
      {"find '{KEY} works'", 0, "BUSINESS\t4\tQuill, Otto\tQuill {Key} Works\tToledo\t\n"},
      {"find 'BACK OFFICE'", 0, "BUSINESS\t4\tQuill, Otto\tQuill {Key} Works\tToledo\t\n"},
      {"find '[key]'", 1, ""},  // only letters have a case
      {"find 'söhne'", 0, "BUSINESS\t2\tMüller, Hans\tMüller & Söhne\tBremen\t\n"},
      {"find nowhere", 1, ""},
      {"find 'Łódź'", 1, ""},  // no record can hold a character without a stored form
  };
  for (const auto& c : kCases) {
    ToolResult result = run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments << ": " << result.err;
    EXPECT_EQ(result.out, c.out) << c.arguments;
  }
}

TEST_F(FindCommandTest, MuttGetsTheCountThenAddressNameAndCompany) {
  ToolResult both = run("find --mutt columbus");
  EXPECT_EQ(both.exitCode, 0) << both.err;
  EXPECT_EQ(both.out,
            "vexlor-data: 3 E-mail addresses found\n"
            "m.ashworth@bluefinch.example\tMargaret Ashworth\tBluefinch Stationery Co.\n"
            "eleanor@example.org\tEleanor Whitfield\tpersonal\n"
            "e.whitfield@work.example\tEleanor Whitfield\tpersonal\n");
  ToolResult lowerCase = run("find --mutt bremen");
  EXPECT_EQ(lowerCase.out, "vexlor-data: 1 E-mail address found\nhans@mueller.example\tHans Müller\tMüller & Söhne\n");
  // A contact found without an address gives the mail client nothing.
  ToolResult none = run("find --mutt dayton");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "vexlor-data: 0 E-mail addresses found\n");
}

TEST_F(FindCommandTest, UnknownFilesAndBlankTextsAreUsageErrors) {
  for (const char* arguments : {"find x --file PHONES", "find x --file NOSUCH", "find ' '"}) {
    ToolResult result = run(arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments;
    EXPECT_FALSE(result.err.empty()) << arguments;
  }
  // A directory without the files has nothing to find.
  EXPECT_EQ(run("-C empty find columbus").exitCode, 1);
}

TEST_F(FindCommandTest, WorksBesideAStationThatHoldsTheFiles) {
  ClearRecordBuffers();
  for (vx::isam::KeyedFile* file : {&BUSINESS, &PHONES, static_cast<vx::isam::KeyedFile*>(&OLS)}) {
    file->open(vx::isam::kReadWriteDenyNone);
    ASSERT_EQ(vx::isam::errorCode(), 0);
  }
  BUSINESS.clearBuffer();
  BUS.BUSINESSNUMBER = 9;
  BUS.LASTNAME = "Newcomer";
  BUS.CITY = "Columbus";
  BUSINESS.add();
  ASSERT_EQ(vx::isam::errorCode(), 0);
  ToolResult result = run("find --file business columbus");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("BUSINESS\t9\tNewcomer\t\tColumbus\t\n"), std::string::npos) << result.out;
  for (vx::isam::KeyedFile* file : {&BUSINESS, &PHONES, static_cast<vx::isam::KeyedFile*>(&OLS)}) file->close();
}

// The lines found are written once the scan is over, so a reader slow to
// take them (a pager) keeps no read lock held, and a station can write.
TEST_F(FindCommandTest, AReaderSlowToTakeTheLinesKeepsNoStationWaiting) {
  std::string csv = "BUS:BUSINESSNUMBER,BUS:LASTNAME,BUS:CITY\n";
  for (int n = 10; n < 4010; ++n) csv += std::to_string(n) + ",Name" + std::to_string(n) + ",Columbus\n";
  ASSERT_EQ(run("load BUSINESS", csv).exitCode, 0);  // more lines than a pipe holds
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe[1], 1);
    ::close(pipe[0]);
    if (::chdir(dir_.path().c_str()) != 0) ::_exit(125);
    ::execl(VEXLOR_DATA_TOOL, VEXLOR_DATA_TOOL, "find", "--file", "business", "columbus", nullptr);
    ::_exit(125);
  }
  ::close(pipe[1]);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the find waits for the pipe by now
  ClearRecordBuffers();
  vx::isam::setLockWait(std::chrono::milliseconds(500));
  BUSINESS.open(vx::isam::kReadWriteDenyNone);
  BUSINESS.clearBuffer();
  BUS.BUSINESSNUMBER = 5000;
  BUS.LASTNAME = "Newcomer";
  BUSINESS.add();
  EXPECT_EQ(vx::isam::errorCode(), 0) << vx::isam::errorText();
  BUSINESS.close();
  vx::isam::setLockWait(vx::isam::kDefaultLockWait);
  std::string lines;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) lines.append(buffer, static_cast<size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(lines.find("BUSINESS\t4009\tName4009\t\tColumbus\t\n"), std::string::npos);
}

// With many records found, the phones are read in one look at PHONES rather
// than one read each; the first phone shown is the same either way.
TEST_F(FindCommandTest, TheFirstPhoneIsTheSameWhetherFewOrManyAreFound) {
  std::string csv = "BUS:BUSINESSNUMBER,BUS:LASTNAME,BUS:CITY\n";
  for (int n = 10; n < 2510; ++n) csv += std::to_string(n) + ",Name" + std::to_string(n) + ",Columbus\n";
  ASSERT_EQ(run("load BUSINESS", csv).exitCode, 0);
  ASSERT_EQ(run("load PHONES",
                "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER\n"
                "2000,0,Work,D,(614)555-0020\n"
                "1500,0,Work,D,(614)555-0015\n"
                "2000,0,FAX,D,(614)555-2000\n")
                .exitCode,
            0);
  const struct {
    const char* line;
    const char* alone;  // a text that finds only that record
  } kLines[] = {
      {"BUSINESS\t2000\tName2000\t\tColumbus\t(614)555-0020\n", "555-2000"},
      {"BUSINESS\t1500\tName1500\t\tColumbus\t(614)555-0015\n", "555-0015"},
      {"BUSINESS\t1234\tName1234\t\tColumbus\t\n", "name1234"},
  };
  const ToolResult many = run("find --file business columbus");
  EXPECT_EQ(many.exitCode, 0) << many.err;
  for (const auto& expected : kLines) {
    EXPECT_NE(many.out.find(expected.line), std::string::npos) << expected.line;
    EXPECT_EQ(run(std::string("find --file business ") + expected.alone).out, expected.line);
  }
}

// A damaged record is passed over, and said: a contact it held may be
// missing from what was found.
TEST_F(FindCommandTest, ADamagedRecordIsPassedOverAndSaid) {
  vx::isam::testing::damageStoredRecord((dir_.path() / "BUSINESS.DAT").string(), 1, '#');
  const char* kSaid = "vexlor-data: BUSINESS: 1 damaged record passed over (vexlor-data verify tells which)\n";
  ToolResult others = run("find --file business bremen");
  EXPECT_EQ(others.exitCode, 0) << others.err;
  EXPECT_EQ(others.out, "BUSINESS\t2\tMüller, Hans\tMüller & Söhne\tBremen\t\n");
  EXPECT_EQ(others.err, kSaid);
  ToolResult none = run("find --file business ashworth");
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, kSaid);
}

}  // namespace
