// vexlor-data run as a process in a fresh directory.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/business.h"
#include "tests/data/temp_dir.h"

namespace {

struct ToolResult {
  int exitCode;
  std::string out;
  std::string err;
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DataToolTest : public ::testing::Test {
 protected:
  // Runs the tool with the arguments (already quoted for the shell) and input.
  ToolResult run(const std::string& arguments, const std::string& input = "") {
    std::ofstream(dir_.path() / "in.csv", std::ios::binary) << input;
    std::string command = std::string("'") + VEXLOR_DATA_TOOL + "' " + arguments +
                          " < in.csv > out.txt 2> err.txt";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir_.path() / "out.txt"),
            readFile(dir_.path() / "err.txt")};
  }

  vx::testing::TempDir dir_;
};

const char kBusinessCsv[] =
    "BUS:LASTNAME,BUS:FIRSTNAME,BUS:COMPANY,BUS:NOTES\r\n"
    "Zed,Ann,\"Acme, Inc.\",\"first line\r\nsecond \"\"quoted\"\" line\"\r\n"
    "adams,Bob,Beta,\r\n"
    "Adams,Al,,plain note\r\n";

TEST_F(DataToolTest, LoadThenDumpRoundTrips) {
  ToolResult load = run("load BUSINESS", kBusinessCsv);
  ASSERT_EQ(load.exitCode, 0) << load.err;

  ToolResult dump = run("dump BUSINESS --key BUS:BUSINESSNAMEKEY");
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(dump.out,
            "BUS:FIRSTNAME,BUS:LASTNAME,BUS:COMPANY,BUS:ADDRESS1,BUS:ADDRESS2,BUS:CITY,BUS:STATE,"
            "BUS:ZIPCODE,BUS:COUNTRY,BUS:BUSINESSNUMBER,BUS:NOTES\r\n"
            "Al,Adams,,,,,,,,3,plain note\r\n"
            "Bob,adams,Beta,,,,,,,2,\r\n"
            "Ann,Zed,\"Acme, Inc.\",,,,,,,1,\"first line\r\nsecond \"\"quoted\"\" line\"\r\n");

  // The dump loads into an empty directory and dumps the same again.
  std::filesystem::create_directory(dir_.path() / "copy");
  ToolResult copy = run("-C copy load business", dump.out);
  ASSERT_EQ(copy.exitCode, 0) << copy.err;
  ToolResult again = run("-C copy dump BUSINESS --key BUSINESSNAMEKEY");
  EXPECT_EQ(again.out, dump.out);
}

TEST_F(DataToolTest, PhoneNumbersRoundTripInBothForms) {
  const std::string csv =
      "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER\r\n"
      "1,0,Work,D,(555)123-4567\r\n"
      "0,2,Home,I,+44 20 7946 0958 x1\r\n";
  ASSERT_EQ(run("load PHONES", csv).exitCode, 0);
  ToolResult dump = run("dump PHONES");
  EXPECT_EQ(dump.out, csv);

  // The domestic members may be loaded as their own columns.
  ToolResult members = run("load PHONES",
                    "PHO:BUSCONTROLNUMBER,AREACODE,PHONE\r\n"
                    "3,(212),555-0100\r\n");
  ASSERT_EQ(members.exitCode, 0) << members.err;
  EXPECT_NE(run("dump PHONES").out.find("3,0,,,(212)555-0100\r\n"), std::string::npos);
}

TEST_F(DataToolTest, RecordNumbersContinueAboveTheHighest) {
  ASSERT_EQ(run("load HOUSE", "HOU:LASTNAME,HOU:HOUSENUMBER\n a,2\nb,7\nc,1\n").exitCode, 0);
  ToolResult more = run("load HOUSE", "HOU:HOUSENUMBER,HOU:LASTNAME\n,d\n0,e\n9,f\n");
  ASSERT_EQ(more.exitCode, 0) << more.err;
  ToolResult dump = run("dump HOUSE --key HOU:CONGRESSNUMKEY");
  // d and e get 10 and 11: above the file's 7 and the 9 given in the same load.
  EXPECT_NE(dump.out.find("\n,,d,,,0,,,,,10,\r\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("\n,,e,,,0,,,,,11,\r\n"), std::string::npos) << dump.out;
}

TEST_F(DataToolTest, BadRowsAreNamedAndNothingIsLoaded) {
  struct Case {
    const char* name;
    std::string csv;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"bad fields",
       "BUS:LASTNAME,BUS:BUSINESSNUMBER,BUS:NOTES\n"
       "ok,1,\"a note\nover two lines\"\n"
       "ThisNameIsFarTooLongToFit,2,\n"
       "ok,3,\n"
       "ok,three,\n"
       "short row\n",
       {"line 4: BUS:LASTNAME: longer than 20 characters", "line 6: BUS:BUSINESSNUMBER: not a whole number",
        "line 7: 1 fields where the header has 3"}},
      {"a number twice", "BUS:LASTNAME,BUS:BUSINESSNUMBER\nx,4\ny,5\nz,4\n", {"line 4: Creates Duplicate Key"}},
      {"bad quoting", "BUS:LASTNAME\nok\n\"open\n", {"line 3: quoted field not closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolResult load = run("load BUSINESS", c.csv);
    EXPECT_EQ(load.exitCode, 1);
    for (const std::string& message : c.messages) {
      EXPECT_NE(load.err.find(message), std::string::npos) << load.err;
    }
    EXPECT_NE(load.err.find("nothing was loaded"), std::string::npos);
    ToolResult dump = run("dump BUSINESS");
    if (dump.exitCode == 0) {
      EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 1) << dump.out;  // the header only
    }
  }
}

TEST_F(DataToolTest, GovernmentNumbersStopAtThreeDigits) {
  ToolResult load = run("load SENATE", "SEN:SENATENUMBER,SEN:LASTNAME\n999,a\n,b\n");
  EXPECT_EQ(load.exitCode, 1);
  EXPECT_NE(load.err.find("line 3: no record number is left above 999"), std::string::npos) << load.err;
  ToolResult dump = run("dump SENATE");
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 1) << dump.out;
}

TEST_F(DataToolTest, UnknownNamesAndOptionsExitWithTwo) {
  struct Case {
    std::string arguments;
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {"dump CUSTOMERS", "", "no data file is named CUSTOMERS"},
      {"verify BUSINESS NOPE", "", "no data file is named NOPE"},
      {"rebuild NOPE", "", "no data file is named NOPE"},
      {"dump BUSINESS --key BUS:NOSUCHKEY", "", "no key named BUS:NOSUCHKEY"},
      {"load BUSINESS", "BUS:LASTNAME,BUS:NICKNAME\nx,y\n", "no field named \"BUS:NICKNAME\""},
      {"load PHONES", "PHO:INTLPHONE,PHO:AREACODE\nx,y\n", "name the same data"},
      {"load PHONES", "PHO:PHONETYPE,PHONETYPE\nx,y\n", "name the same data"},
      {"dump BUSINESS --colour", "", "--colour"},
      {"frobnicate", "", "frobnicate"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ToolResult result = run(c.arguments, c.input);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST_F(DataToolTest, VerifyFindsAMissingKeyFileAndRebuildRepairsIt) {
  ASSERT_EQ(run("load BUSINESS", kBusinessCsv).exitCode, 0);
  ASSERT_EQ(run("load PHONES", "PHO:BUSCONTROLNUMBER\n1\n2\n").exitCode, 0);
  ToolResult clean = run("verify");
  EXPECT_EQ(clean.exitCode, 0) << clean.out;
  EXPECT_NE(clean.out.find("BUSINESS: consistent"), std::string::npos);
  EXPECT_NE(clean.out.find("PHONES: consistent"), std::string::npos);
  EXPECT_EQ(clean.out.find("SENATE"), std::string::npos);  // not present, not asked for

  EXPECT_EQ(run("verify SENATE").exitCode, 1);

  std::filesystem::remove(dir_.path() / "BUSINESS.K02");
  ToolResult broken = run("verify BUSINESS PHONES");
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.out.find("BUSINESS: "), std::string::npos);
  EXPECT_EQ(broken.out.find("BUSINESS: consistent"), std::string::npos);
  EXPECT_NE(broken.out.find("PHONES: consistent"), std::string::npos);

  ToolResult rebuild = run("rebuild BUSINESS");
  EXPECT_EQ(rebuild.exitCode, 0) << rebuild.err;
  EXPECT_EQ(run("verify BUSINESS").exitCode, 0);
  EXPECT_EQ(run("dump BUSINESS --key BUSINESSNAMEKEY").out.substr(0, 10), "BUS:FIRSTN");
}

TEST_F(DataToolTest, RebuildRefusesAFileOpenElsewhere) {
  ASSERT_EQ(run("load BUSINESS", kBusinessCsv).exitCode, 0);
  BUSINESS.open(vx::isam::kReadWriteDenyWrite);  // as a running vexlor holds it
  ASSERT_EQ(vx::isam::errorCode(), 0);
  ToolResult refused = run("rebuild BUSINESS");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("BUSINESS is in use by another program"), std::string::npos) << refused.err;
  EXPECT_EQ(run("dump BUSINESS").exitCode, 0);  // readers are still let in
  BUSINESS.close();
  EXPECT_EQ(run("rebuild BUSINESS").exitCode, 0);
}

}  // namespace
