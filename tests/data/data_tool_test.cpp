// vexlor-data run as a process in a fresh directory.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "build_info.h"
#include "data/data_files.h"
#include "tests/data/tool_run.h"
#include "tests/isam/stored_record.h"

namespace {

using vx::testing::DataToolTest;
using vx::testing::readFile;
using vx::testing::ToolResult;

// Three rows that cover a comma, a line break and doubled quotes inside quoted fields, an empty
// company, and two last names that differ in case alone. There is no number column, so the load
// numbers the records 1, 2 and 3 in row order; the tests that reuse this text count on those
// numbers.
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
  // The rows come in key order, not in the order loaded: record 3, then 2, then 1. The key ignores
  // case, since a byte comparison would put Zed between "Adams" and "adams". With the last names
  // equal, Al comes before Bob by first name.
  EXPECT_EQ(dump.out,
            "BUS:FIRSTNAME,BUS:LASTNAME,BUS:COMPANY,BUS:ADDRESS1,BUS:ADDRESS2,BUS:CITY,BUS:STATE,"
            "BUS:ZIPCODE,BUS:COUNTRY,BUS:BUSINESSNUMBER,BUS:NOTES\r\n"
            "Al,Adams,,,,,,,,3,plain note\r\n"
            "Bob,adams,Beta,,,,,,,2,\r\n"
            "Ann,Zed,\"Acme, Inc.\",,,,,,,1,\"first line\r\nsecond \"\"quoted\"\" line\"\r\n");

  // The dump loads into an empty directory and dumps the same again.
  std::filesystem::create_directory(dir_.path() / "copy");
  // The file name is given in lower case here and the key without its BUS: prefix below, so both
  // spellings are covered too. The rows arrive as records 3, 2, 1; an equal second dump proves
  // that the numbers were taken from their column and not dealt out afresh in row order.
  ToolResult copy = run("-C copy load business", dump.out);
  ASSERT_EQ(copy.exitCode, 0) << copy.err;
  ToolResult again = run("-C copy dump BUSINESS --key BUSINESSNAMEKEY");
  EXPECT_EQ(again.out, dump.out);
}

TEST_F(DataToolTest, PhoneNumbersRoundTripInBothForms) {
  // The contacts have to be there first, because a load of PHONES refuses a link to a number that
  // no contact has. Numbers 1 and 3 in BUSINESS and 2 in PERSONAL are the ones the phone rows
  // below link to.
  ASSERT_EQ(run("load BUSINESS", "BUS:BUSINESSNUMBER\n1\n3\n").exitCode, 0);
  ASSERT_EQ(run("load PERSONAL", "PER:PERSONALNUMBER\n2\n").exitCode, 0);
  const std::string csv =
      "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER\r\n"
      "1,0,Work,D,(555)123-4567\r\n"
      "0,2,Home,I,+44 20 7946 0958 x1\r\n";
  ASSERT_EQ(run("load PHONES", csv).exitCode, 0);
  ToolResult dump = run("dump PHONES");
  // Comparing with the input itself works because the CSV was written just as a dump writes it:
  // all columns, in the dump's order, with CRLF line ends. One number is in the domestic form and
  // the other in the international form, and each must come back unchanged.
  EXPECT_EQ(dump.out, csv);

  // The domestic members may be loaded as their own columns.
  ToolResult members = run("load PHONES",
                    "PHO:BUSCONTROLNUMBER,AREACODE,PHONE\r\n"
                    "3,(212),555-0100\r\n");
  ASSERT_EQ(members.exitCode, 0) << members.err;
  // The area code and the phone are joined into one number on the way out. The columns that were
  // not given take their defaults: 0 for the personal link, blank for type and location.
  EXPECT_NE(run("dump PHONES").out.find("3,0,,,(212)555-0100\r\n"), std::string::npos);
}

TEST_F(DataToolTest, RecordNumbersContinueAboveTheHighest) {
  // The highest number, 7, stands in the middle row, so a load that merely continued from the last
  // record added would go on from 1 and not from 7.
  ASSERT_EQ(run("load HOUSE", "HOU:LASTNAME,HOU:HOUSENUMBER\n a,2\nb,7\nc,1\n").exitCode, 0);
  // An empty number and a 0 both ask for the next free one. The 9 stands in the last row, after
  // the two rows that need numbers, so numbers can be dealt out only when the whole input has been
  // looked at.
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
       {"line 4: BUS:LASTNAME: longer than 20 columns", "line 6: BUS:BUSINESSNUMBER: not a whole number",
        "line 7: 1 fields where the header has 3"}},
      {"a number twice", "BUS:LASTNAME,BUS:BUSINESSNUMBER\nx,4\ny,5\nz,4\n",
       {"line 4: BUS:BUSINESSNUMBER: 4 is the number of line 2 too"}},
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
    // The dump may fail or may succeed with an empty file; both mean that nothing was loaded. If
    // it succeeds, the single line break is the one that ends the header.
    if (dump.exitCode == 0) {
      EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 1) << dump.out;  // the header only
    }
  }
}

// What the program could not show or link is refused too, every row named
// with its line and field; nothing is loaded.
TEST_F(DataToolTest, RowsTheProgramCouldNotShowOrLinkAreRefused) {
  // Business contacts 1 and 2 and personal contact 1 are the valid link targets for all the cases
  // below, so 7 for a business link and 2 for a personal one point at nothing.
  ASSERT_EQ(run("load BUSINESS", "BUS:LASTNAME,BUS:BUSINESSNUMBER\nAdams,1\nBaker,2\n").exitCode, 0);
  ASSERT_EQ(run("load PERSONAL", "PER:LASTNAME,PER:PERSONALNUMBER\nClay,1\n").exitCode, 0);
  struct Case {
    const char* file;
    const char* csv;
    const char* message;
  };
  const Case cases[] = {
      {"PHONES", "PHO:BUSCONTROLNUMBER,PHO:PHONETYPE\n1,Pager\n",
       "line 2: PHO:PHONETYPE: \"Pager\" is none of the form's choices (Work, Cellular, FAX, Other, Home)"},
      {"PHONES", "PHO:BUSCONTROLNUMBER,PHO:PHONETYPE\n1,work\n",
       "line 2: PHO:PHONETYPE: \"work\" is none of the form's choices (Work, Cellular, FAX, Other, Home)"},
      {"PHONES", "PHO:BUSCONTROLNUMBER,PHO:LOCATION\n1,X\n",
       "line 2: PHO:LOCATION: \"X\" is none of the form's choices (D, I)"},
      {"SENATE", "SEN:LASTNAME,SEN:PARTY\nRoe,Q\n", "line 2: SEN:PARTY: \"Q\" is none of the form's choices (D, R, I, L)"},
      {"HOUSE", "HOU:LASTNAME,HOU:PARTY\nRoe,d\n", "line 2: HOU:PARTY: \"d\" is none of the form's choices (D, R, I, L)"},
      {"PHONES", "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER\n1,0\n7,0\n",
       "line 3: PHO:BUSCONTROLNUMBER: no business contact has number 7"},
      {"PHONES", "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER\n0,0\n",
       "line 2: PHO:BUSCONTROLNUMBER, PHO:PERCONTROLNUMBER: it is linked to no contact"},
      {"OLS", "OLS:PEROLSNUMBER,OLS:SERVICENAME\n1,ok\n2,BBS\n",
       "line 3: OLS:PEROLSNUMBER: no personal contact has number 2"},
      {"BUSINESS", "BUS:LASTNAME,BUS:BUSINESSNUMBER\nCole,2\n",
       "line 2: BUS:BUSINESSNUMBER: BUSINESS has a record numbered 2 already"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The dump is taken before and after and compared as text, so it does not matter whether the
    // file exists yet: SENATE and HOUSE have not been loaded in this test, BUSINESS has.
    const std::string before = run(std::string("dump ") + c.file).out;
    ToolResult load = run(std::string("load ") + c.file, c.csv);
    EXPECT_EQ(load.exitCode, 1);
    // The whole of standard error is compared, so a second message about the same row, or one
    // about a good row, would fail the case.
    EXPECT_EQ(load.err, std::string(c.message) + "\nvexlor-data: nothing was loaded into " + c.file + "\n");
    EXPECT_EQ(run(std::string("dump ") + c.file).out, before);
  }
  // Blank is no choice, as a new record has; and a phone of either kind of contact.
  ToolResult good = run("load PHONES", "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION\n"
                                       "2,0,Cellular,I\n0,1,,\n");
  EXPECT_EQ(good.exitCode, 0) << good.err;
}

TEST_F(DataToolTest, GovernmentNumbersStopAtThreeDigits) {
  // Row a takes 999, the highest number allowed, so row b, which asks for the next one, would need
  // 1000. The load fails as a whole: the dump below has one line, which leaves no room for row a.
  ToolResult load = run("load SENATE", "SEN:SENATENUMBER,SEN:LASTNAME\n999,a\n,b\n");
  EXPECT_EQ(load.exitCode, 1);
  EXPECT_NE(load.err.find("line 3: no record number is left above 999"), std::string::npos) << load.err;
  ToolResult dump = run("dump SENATE");
  EXPECT_EQ(std::count(dump.out.begin(), dump.out.end(), '\n'), 1) << dump.out;
}

// A district is shown through "n2.0": two digits, no sign.
TEST_F(DataToolTest, HouseDistrictsStayWithinWhatTheListsShow) {
  for (const char* district : {"100", "123", "-5"}) {
    SCOPED_TRACE(district);
    ToolResult load = run("load HOUSE", std::string("HOU:LASTNAME,HOU:DISTRICT\nAdams,99\nBaker,") + district + "\n");
    EXPECT_EQ(load.exitCode, 1);
    EXPECT_NE(load.err.find(std::string("line 3: HOU:DISTRICT: ") + district +
                            " is outside 0 to 99, the range the forms and lists can show"),
              std::string::npos)
        << load.err;
    // The rows are checked before the data file is made, so a refused first load leaves no empty
    // HOUSE.DAT behind.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "HOUSE.DAT"));
  }
  // Both ends of the range, 0 and 99, are accepted, and so is a blank district.
  ToolResult load = run("load HOUSE", "HOU:LASTNAME,HOU:DISTRICT\nAdams,99\nBaker,0\nClay,\n");
  ASSERT_EQ(load.exitCode, 0) << load.err;
  ToolResult dump = run("dump HOUSE");
  EXPECT_NE(dump.out.find(",,Adams,,,99,"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find(",,Baker,,,0,"), std::string::npos) << dump.out;
}

TEST_F(DataToolTest, VersionNeedsNoCommand) {
  ToolResult version = run("--version");
  EXPECT_EQ(version.exitCode, 0) << version.err;
  // Standard output must hold this one line and nothing else, and standard error must stay empty,
  // so that a script can read the version without filtering.
  EXPECT_EQ(version.out, "vexlor-data " + std::string(vx::build::kVersion) + "\n");
  EXPECT_EQ(version.err, "");
}

// Every help within 80 columns; a command line that cannot be taken is one
// line on standard error and exit code 2, also beside --version or --help.
TEST_F(DataToolTest, HelpFitsEightyColumnsAndABadCommandLineIsOneLine) {
  // Each entry ends in a space so that "--help" can be added directly; the empty one asks for the
  // help of the tool itself, and "stock test " for that of a nested command.
  for (const char* command : {"", "verify ", "rebuild ", "dump ", "load ", "export-vcard ", "import-vcard ",
                              "upgrade ", "stock ", "stock test "}) {
    ToolResult help = run(std::string(command) + "--help");
    EXPECT_EQ(help.exitCode, 0) << command << help.err;
    EXPECT_NE(help.out.find("Usage: "), std::string::npos) << command;
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << command << ": " << line;
  }
  struct Case {
    const char* arguments;
    const char* err;
  };
  // The first entry names its type because the loop deduces the element type of the list from it;
  // a plain braced entry gives nothing to deduce from. In the entries with --version or --help the
  // unknown option has to win, and the message points to the help of the command if one was given,
  // else to the general help.
  for (const Case& c : {Case{"--bogus", "vexlor-data: unknown option --bogus (try --help)\n"},
                        {"--version --bogus", "vexlor-data: unknown option --bogus (try --help)\n"},
                        {"--help --bogus", "vexlor-data: unknown option --bogus (try --help)\n"},
                        {"verify --bogus", "vexlor-data: unknown option --bogus (try vexlor-data verify --help)\n"},
                        {"load BUSINESS extra", "vexlor-data: unexpected argument extra (try vexlor-data load --help)\n"},
                        {"-C", "vexlor-data: option -C needs a value (try --help)\n"},
                        {"", "vexlor-data: a command is needed (try --help)\n"}}) {
    ToolResult result = run(c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.arguments;
    EXPECT_EQ(result.err, c.err) << c.arguments;
    // Empty standard output matters beside --version and --help: the command line has to be judged
    // whole before either of them prints anything.
    EXPECT_EQ(result.out, "") << c.arguments;
  }
}

TEST_F(DataToolTest, UnknownNamesAndOptionsExitWithTwo) {
  struct Case {
    std::string arguments;
    std::string input;
    std::string message;
  };
  // Exit code 2 stands for a request that cannot be taken, and 1 for data that is at fault. An
  // unknown or repeated column in the CSV header counts as the former. PHO:INTLPHONE and
  // PHO:AREACODE clash because they lie over the same bytes of the record, PHO:PHONETYPE and
  // PHONETYPE because the prefix may be left out.
  const Case cases[] = {
      {"dump CUSTOMERS", "", "no data file is named CUSTOMERS"},
      {"verify BUSINESS NOPE", "", "no data file is named NOPE"},
      {"rebuild NOPE", "", "no data file is named NOPE"},
      {"dump BUSINESS --key BUS:NOSUCHKEY", "", "no key named BUS:NOSUCHKEY"},
      {"load BUSINESS", "BUS:LASTNAME,BUS:NICKNAME\nx,y\n", "no field named \"BUS:NICKNAME\""},
      {"load PHONES", "PHO:INTLPHONE,PHO:AREACODE\nx,y\n", "name the same data"},
      {"load PHONES", "PHO:PHONETYPE,PHONETYPE\nx,y\n", "name the same data"},
      {"dump BUSINESS --colour", "", "--colour"},
      {"dump BUSINESS --salvage --key BUS:COMPANYKEY", "", "excludes"},
      {"import-vcard company", "", "company not in {business,personal}"},
      {"export-vcard", "", "CONTACTS is required"},
      {"export-vcard business --strict", "", "--strict"},
      {"frobnicate", "", "frobnicate"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ToolResult result = run(c.arguments, c.input);
    EXPECT_EQ(result.exitCode, 2);
    // For the last case, with no command, the message is empty; an empty string is found in any
    // text, so that case rests on the exit code alone.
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

  // A file asked for by name has to exist, so this is a failure, whereas the bare verify above
  // passed over the absent SENATE in silence.
  EXPECT_EQ(run("verify SENATE").exitCode, 1);

  // Taking away one key file leaves the records themselves whole, which is why a plain rebuild is
  // enough further down.
  std::filesystem::remove(dir_.path() / "BUSINESS.K02");
  ToolResult broken = run("verify BUSINESS PHONES");
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.out.find("BUSINESS: "), std::string::npos);
  // BUSINESS must be mentioned, but not as consistent. PHONES is still checked and reported after
  // the fault in BUSINESS, so one broken file does not end the run.
  EXPECT_EQ(broken.out.find("BUSINESS: consistent"), std::string::npos);
  EXPECT_NE(broken.out.find("PHONES: consistent"), std::string::npos);

  ToolResult rebuild = run("rebuild BUSINESS");
  EXPECT_EQ(rebuild.exitCode, 0) << rebuild.err;
  EXPECT_EQ(run("verify BUSINESS").exitCode, 0);
  EXPECT_EQ(run("dump BUSINESS --key BUSINESSNAMEKEY").out.substr(0, 10), "BUS:FIRSTN");
}

TEST_F(DataToolTest, RebuildRefusesAFileOpenElsewhere) {
  ASSERT_EQ(run("load BUSINESS", kBusinessCsv).exitCode, 0);
  // The file is held open in the test's own process while the tool runs in another, so the refusal
  // has to come from a lock that works between processes. The mode keeps other writers out but
  // lets readers in, hence the dump below succeeds while the rebuild does not.
  BUSINESS.open(vx::isam::kReadWriteDenyWrite);  // as a running vexlor holds it
  ASSERT_EQ(vx::isam::errorCode(), 0);
  ToolResult refused = run("rebuild BUSINESS");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("BUSINESS is in use by another program"), std::string::npos) << refused.err;
  EXPECT_EQ(run("dump BUSINESS").exitCode, 0);  // readers are still let in
  BUSINESS.close();
  // With the handle closed the same command succeeds, which shows that the open file was the cause
  // of the refusal and that the refused attempt left nothing in the way.
  EXPECT_EQ(run("rebuild BUSINESS").exitCode, 0);
}

// The header line is taken off, so a dump of two records gives 2 and a header alone gives 0; empty
// text gives -1. It counts line breaks, not CSV records, so it holds only for data without line
// breaks inside quoted fields.
int rowsOf(const std::string& csv) { return static_cast<int>(std::count(csv.begin(), csv.end(), '\n')) - 1; }

void zeroBlock(const std::filesystem::path& path, std::uintmax_t block) {
  // Opening for both reading and writing keeps the rest of the file; opening for output alone
  // would cut it to nothing. Blocks are 4096 bytes and counted from 0, so block 1 covers bytes
  // 4096 to 8191.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekp(static_cast<std::streamoff>(block * 4096));
  const std::string zeros(4096, '\0');
  file.write(zeros.data(), zeros.size());
}

// 435 members of the House, each with a memo, which its record holds:
// about 30 records to a page.
std::string houseCsv() {
  // No number column is given, so the records are numbered 1 to 435 in row order. The memos hold
  // no line breaks, which rowsOf depends on.
  std::string csv = "HOU:LASTNAME,HOU:FIRSTNAME,HOU:NOTES\n";
  for (int i = 1; i <= 435; ++i) csv += "Member" + std::to_string(i) + ",First,notes of " + std::to_string(i) + "\n";
  return csv;
}

const char* const kHouseFiles[] = {"HOUSE.DAT", "HOUSE.K01", "HOUSE.K02", "HOUSE.K03", "HOUSE.K04"};

// The HOUSE files of a directory as they are ("" for one that is missing).
std::vector<std::string> houseFiles(const std::filesystem::path& dir) {
  std::vector<std::string> files;
  for (const char* file : kHouseFiles) {
    // The full contents are read, so comparing two of these lists shows a change of even one byte,
    // and a file that appeared with contents or disappeared.
    files.push_back(std::filesystem::exists(dir / file) ? readFile(dir / file) : "");
  }
  return files;
}

// The positions of the House whose records lie where `lost` says.
std::vector<uint32_t> houseRecordsWhere(const std::filesystem::path& dat,
                                        const std::function<bool(const vx::isam::testing::StoredRecord&)>& lost) {
  std::vector<uint32_t> positions;
  // The bounds match the 435 rows of houseCsv. The positions are collected in ascending order, so
  // front() of the result is the lowest lost record.
  for (uint32_t p = 1; p <= 435; ++p) {
    if (lost(vx::isam::testing::storedRecord(dat.string(), p))) positions.push_back(p);
  }
  return positions;
}

TEST_F(DataToolTest, DamageIsReportedAndSalvageSetsItAside) {
  ASSERT_EQ(run("load HOUSE", houseCsv()).exitCode, 0);
  const std::filesystem::path dat = dir_.path() / "HOUSE.DAT";
  // Record 45 merely picks a page in use. Zeroing that page loses all the records stored in it, so
  // they are collected here, while the file is still whole; afterwards their places could no
  // longer be looked up.
  const uint32_t page = vx::isam::testing::storedRecord(dat.string(), 45).page;
  const std::vector<uint32_t> inPage =
      houseRecordsWhere(dat, [&](const auto& r) { return r.page == page; });
  // Cut inside a block: a record that lay wholly before the cut is kept.
  const uint32_t blocks = static_cast<uint32_t>(std::filesystem::file_size(dat) / 4096), kept = blocks / 2;
  const uint64_t cut = uint64_t(kept) * 4096 + 1000;
  // A record is lost if its last byte lies past the cut, even if it begins before it; one that
  // ends exactly at the cut is kept.
  const std::vector<uint32_t> pastKept =
      houseRecordsWhere(dat, [&](const auto& r) { return r.offset + r.length > cut; });
  // These two guard the test itself: were the layout to change so that hardly any record was hit,
  // the cases below would pass while proving little.
  ASSERT_GT(inPage.size(), 10u);
  ASSERT_GT(pastKept.size(), 100u);
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    std::string verifySays;
    std::string dumpSays;
    int salvagedRows;
    int unreadable;
    int memosLost;
  };
  // The reports go by ascending record number, so the lowest lost record is the one they have to
  // name.
  const std::string first = std::to_string(inPage.front()), firstPast = std::to_string(pastKept.front());
  const int inPageCount = static_cast<int>(inPage.size()), pastKeptCount = static_cast<int>(pastKept.size());
  // The expected rows are 435 less the records lost. memosLost is 0 in all four cases because a
  // memo lies within its record and is lost or kept with it. The space after the number in the cut
  // case keeps "record 21 " from matching record 210.
  const Case cases[] = {
      {"record page zeroed", [&](const auto& d) { zeroBlock(d / "HOUSE.DAT", page); },
       "HOUSE.DAT: record " + first + " is missing", "record " + first + " is missing", 435 - inPageCount,
       inPageCount, 0},
      {"byte of a record flipped",
       [](const auto& d) { vx::isam::testing::damageStoredRecord((d / "HOUSE.DAT").string(), 28); },
       "HOUSE.DAT: record 28 fails its checksum", "record 28 fails its checksum", 434, 1, 0},
      {"data file cut short inside a block",
       [&](const auto& d) { std::filesystem::resize_file(d / "HOUSE.DAT", cut); },
       "HOUSE.DAT: cut short, " + std::to_string(kept) + " blocks where its header calls for " +
           std::to_string(blocks) + "\nHOUSE.DAT: record " + firstPast + " ",
       "record " + firstPast + " ", 435 - pastKeptCount, pastKeptCount, 0},
      {"directory entry of a record cleared",
       [](const auto& d) {
         // The position of the entry is looked up in the copy just before it is overwritten. The
         // record's own bytes stay as they are; only the page's way to find it is gone, so the
         // report says it is missing rather than failing its checksum.
         const auto r = vx::isam::testing::storedRecord((d / "HOUSE.DAT").string(), 300);
         std::fstream f(d / "HOUSE.DAT", std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(static_cast<std::streamoff>(r.directoryEntry));
         // The length has to be given: the literal begins with a zero byte, so as a C string it
         // would be empty and nothing would be written.
         f.write("\0\0\0\0", 4);
       },
       "HOUSE.DAT: record 300 is missing from its page", "record 300 is missing from its page", 434, 1, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sub = "damaged" + std::to_string(++n);
    std::filesystem::create_directory(dir_.path() / sub);
    for (const char* file : kHouseFiles) {
      // Each case damages a fresh copy of the intact files in a directory of its own, so the
      // faults do not add up and the counts stay independent of the order of the cases.
      std::filesystem::copy_file(dir_.path() / file, dir_.path() / sub / file);
    }
    c.damage(dir_.path() / sub);
    const std::string at = "-C " + sub + " ";

    ToolResult verify = run(at + "verify");
    EXPECT_EQ(verify.exitCode, 1);
    EXPECT_NE(verify.out.find(c.verifySays), std::string::npos) << verify.out;

    ToolResult dump = run(at + "dump HOUSE");
    EXPECT_EQ(dump.exitCode, 1);
    EXPECT_NE(dump.err.find(c.dumpSays), std::string::npos) << dump.err;
    EXPECT_NE(dump.err.find("dump --salvage HOUSE"), std::string::npos) << dump.err;

    // The salvage dump writes all it can read to standard output and still exits with 1, so a
    // script cannot mistake an incomplete dump for a whole one. The tally goes to standard error,
    // apart from the CSV.
    ToolResult salvaged = run(at + "dump --salvage HOUSE");
    EXPECT_EQ(salvaged.exitCode, 1);
    EXPECT_EQ(rowsOf(salvaged.out), c.salvagedRows);
    EXPECT_NE(salvaged.err.find(std::to_string(c.salvagedRows) + " records written, " + std::to_string(c.unreadable) +
                                " could not be read, " + std::to_string(c.memosLost) + " written with an empty memo"),
              std::string::npos)
        << salvaged.err;

    // The files are read just before the refused rebuild. Comparing them afterwards, together with
    // the absence of HOUSE.BAD, shows that the tool finds the unreadable records before it writes
    // anything.
    const std::vector<std::string> before = houseFiles(dir_.path() / sub);
    ToolResult refused = run(at + "rebuild HOUSE");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("cannot be read"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / sub / "HOUSE.BAD"));
    EXPECT_EQ(houseFiles(dir_.path() / sub), before) << "a refused rebuild changes nothing";

    ToolResult rebuilt = run(at + "rebuild --salvage HOUSE");
    // The exit code is 1 although the rebuild did its work, because records were left out of the
    // new file. The verify and the plain dump that follow have to give 0: what remains is
    // consistent and can be read without --salvage.
    EXPECT_EQ(rebuilt.exitCode, 1);
    EXPECT_NE(rebuilt.err.find(std::to_string(c.unreadable) + " records could not be read and " +
                               std::to_string(c.memosLost) + " memos could not be read; they were moved to HOUSE.BAD"),
              std::string::npos)
        << rebuilt.err;
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / sub / "HOUSE.BAD"));
    EXPECT_EQ(run(at + "verify HOUSE").exitCode, 0);
    ToolResult after = run(at + "dump HOUSE");
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(rowsOf(after.out), c.salvagedRows);
  }
}

// A damaged key file leaves every record readable: a salvage dump writes
// them all, and says the keys need rebuilding.
TEST_F(DataToolTest, SalvageDumpWritesEveryRecordWhileTheKeysAreOutOfStep) {
  ASSERT_EQ(run("load HOUSE", houseCsv()).exitCode, 0);
  const std::string whole = run("dump HOUSE").out;
  // The first block of one key file is wiped while HOUSE.DAT stays untouched, so no record is lost
  // but the file can no longer be opened as a consistent set.
  zeroBlock(dir_.path() / "HOUSE.K03", 0);

  ToolResult plain = run("dump HOUSE");
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_NE(plain.err.find("dump --salvage HOUSE"), std::string::npos) << plain.err;
  ToolResult salvaged = run("dump --salvage HOUSE");
  EXPECT_EQ(salvaged.exitCode, 1);
  // The output equals the dump taken before the damage, order included. The exit code is still 1,
  // and the message names HOUSE.K03, because the keys have yet to be rebuilt.
  EXPECT_EQ(salvaged.out, whole);
  EXPECT_NE(salvaged.err.find("HOUSE.K03"), std::string::npos) << salvaged.err;
  EXPECT_EQ(run("dump --key NAMEKEY HOUSE").exitCode, 1);

  // No --salvage is needed here, unlike with damaged records: the keys can be made again from the
  // records, which are all readable.
  EXPECT_EQ(run("rebuild HOUSE").exitCode, 0);
  ToolResult after = run("dump HOUSE");
  EXPECT_EQ(after.exitCode, 0) << after.err;
  EXPECT_EQ(after.out, whole);
}

// Contacts 1 and 2 in BUSINESS, 1 in PERSONAL; the phones and services
// below link to them or to nothing. A load refuses orphans: they are
// written as earlier versions left them, record by record.
class OrphanTest : public DataToolTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(run("load BUSINESS", "BUS:LASTNAME\nAdams\nBaker\n").exitCode, 0);
    ASSERT_EQ(run("load PERSONAL", "PER:LASTNAME\nClay\n").exitCode, 0);
    // Each entry holds the business link, the personal link and a text saying what a removal
    // should do with it. A link of 0 means none, and a record is kept if at least one link reaches
    // a contact. So {5, 1} stays for its personal contact, while {5, 6} goes because both links
    // miss. Counted from 1, records 2, 4, 5 and 8 are the orphans.
    const std::vector<std::tuple<int, int, const char*>> phones = {
        {1, 0, "kept"}, {7, 0, "gone"}, {0, 1, "kept"}, {0, 9, "gone"}, {0, 0, "gone"}, {2, 0, "kept"},
        {5, 1, "kept"},  // names both kinds: its personal contact still lists it
        {5, 6, "gone"},
    };
    writeRecords(PHONES, phones.size(), [&](std::size_t i) {
      auto [business, personal, type] = phones[i];
      PHO.BUSCONTROLNUMBER = business;
      PHO.PERCONTROLNUMBER = personal;
      PHO.PHONETYPE = type;
    });
    const std::vector<std::tuple<int, int, const char*>> services = {{0, 5, "gone"}, {2, 0, "kept"}};
    writeRecords(OLS, services.size(), [&](std::size_t i) {
      auto [business, personal, name] = services[i];
      OLS.BUSOLSNUMBER = business;
      OLS.PEROLSNUMBER = personal;
      OLS.SERVICENAME = name;
    });
  }

  // Creates the file and adds the records that fill gives, one by one.
  static void writeRecords(vx::isam::KeyedFile& file, std::size_t count, const std::function<void(std::size_t)>& fill) {
    // The file has to be created and then opened before records can be added, and the error code
    // is read after each step because the calls report failure there. A failed ASSERT leaves just
    // this function, but googletest then skips the test body, since the failure arose during
    // SetUp.
    file.create();
    ASSERT_EQ(vx::isam::errorCode(), 0) << file.name();
    file.open(vx::isam::kReadWriteDenyWrite);
    ASSERT_EQ(vx::isam::errorCode(), 0) << file.name();
    for (std::size_t i = 0; i < count; ++i) {
      // fill sets only some of the fields, so without clearing the buffer the others would keep
      // what the record before had left in them.
      file.clearBuffer();
      fill(i);
      file.add();
      ASSERT_EQ(vx::isam::errorCode(), 0) << file.name() << " " << i;
    }
    file.close();
  }

  // This is all that verify prints for PHONES; there is no "consistent" line when orphans are
  // found. Both links are shown as stored, but a reason is given only for a link other than 0, or
  // one for the record as a whole if both are 0.
  static constexpr char kPhoneOrphans[] =
      "PHONES: record 2 is an orphan: business link 7, personal link 0; no business contact has number 7\n"
      "PHONES: record 4 is an orphan: business link 0, personal link 9; no personal contact has number 9\n"
      "PHONES: record 5 is an orphan: business link 0, personal link 0; it is linked to no contact\n"
      "PHONES: record 8 is an orphan: business link 5, personal link 6; no business contact has number 5 and no "
      "personal contact has number 6\n"
      "PHONES: 4 orphans\n";
};

TEST_F(OrphanTest, VerifyListsOrphansAndRemovesThemOnlyOnRequest) {
  const std::string listed = std::string(
                                 "BUSINESS: consistent\n"
                                 "OLS: record 1 is an orphan: business link 0, personal link 5; no personal contact "
                                 "has number 5\n"
                                 "OLS: 1 orphan\n"
                                 "PERSONAL: consistent\n") +
                             kPhoneOrphans;
  // The files are reported in alphabetical order, so the text for PHONES comes last. The
  // comparison is exact and covers the singular "1 orphan" beside the plural as well.
  ToolResult verify = run("verify");
  EXPECT_EQ(verify.exitCode, 1);
  EXPECT_EQ(verify.out, listed);
  EXPECT_NE(verify.err.find("`vexlor-data verify --remove-orphans` deletes the orphans"), std::string::npos)
      << verify.err;

  // PHONES alone is looked at for orphans too, its contact files read for it.
  ToolResult phones = run("verify PHONES");
  EXPECT_EQ(phones.exitCode, 1);
  EXPECT_EQ(phones.out, kPhoneOrphans);
  // Contact files hold no links of their own, so checked by themselves they are in order even
  // while orphans exist elsewhere.
  EXPECT_EQ(run("verify BUSINESS PERSONAL").exitCode, 0);
  EXPECT_EQ(rowsOf(run("dump PHONES").out), 8) << "verify alone removes nothing";

  // Removed beside a running program, which holds every file open as it does.
  const std::vector<vx::isam::KeyedFile*> files{&BUSINESS, &PERSONAL, &PHONES, &OLS};
  for (vx::isam::KeyedFile* file : files) {
    file->open(0x42);
    ASSERT_EQ(vx::isam::errorCode(), 0) << file->name();
  }
  // The tool has to delete records while this process still has all four files open. The handles
  // are closed right after it returns, so the runs further down meet the files without another
  // user.
  ToolResult removal = run("verify --remove-orphans");
  for (vx::isam::KeyedFile* file : files) file->close();
  EXPECT_EQ(removal.exitCode, 0) << removal.err;
  // The removal prints the same list first and then the counts, so the output records what was
  // deleted. It exits with 0, unlike the plain verify, because no orphan is left.
  EXPECT_EQ(removal.out, listed + "OLS: 1 orphan removed\nPHONES: 4 orphans removed\n");

  ToolResult again = run("verify");
  EXPECT_EQ(again.exitCode, 0) << again.out;
  EXPECT_EQ(again.out, "BUSINESS: consistent\nOLS: consistent\nPERSONAL: consistent\nPHONES: consistent\n");
  // The record with links 5 and 1 survives as it was: its business link to a missing contact is
  // not reset to 0.
  EXPECT_EQ(run("dump PHONES").out,
            "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER\r\n"
            "1,0,kept,,\r\n0,1,kept,,\r\n2,0,kept,,\r\n5,1,kept,,\r\n");
  EXPECT_EQ(run("dump OLS").out.find("gone"), std::string::npos);
}

TEST_F(OrphanTest, WithoutItsContactFileEveryLinkedRecordIsAnOrphan) {
  // The whole set goes, data, memo and keys, so that BUSINESS counts as absent and not as damaged;
  // the next test covers damage.
  for (const char* file : {"BUSINESS.DAT", "BUSINESS.MEM", "BUSINESS.K01", "BUSINESS.K02", "BUSINESS.K03"}) {
    std::filesystem::remove(dir_.path() / file);
  }
  ToolResult verify = run("verify PHONES");
  EXPECT_EQ(verify.exitCode, 1);
  // All links to a business contact now fail, and the reason given is the missing file, not a
  // missing number. Record 3 has just a personal link and record 7 has a valid one beside its
  // business link, so those two are not listed and six remain.
  EXPECT_EQ(verify.out,
            "PHONES: record 1 is an orphan: business link 1, personal link 0; there is no BUSINESS file\n"
            "PHONES: record 2 is an orphan: business link 7, personal link 0; there is no BUSINESS file\n"
            "PHONES: record 4 is an orphan: business link 0, personal link 9; no personal contact has number 9\n"
            "PHONES: record 5 is an orphan: business link 0, personal link 0; it is linked to no contact\n"
            "PHONES: record 6 is an orphan: business link 2, personal link 0; there is no BUSINESS file\n"
            "PHONES: record 8 is an orphan: business link 5, personal link 6; there is no BUSINESS file and no "
            "personal contact has number 6\n"
            "PHONES: 6 orphans\n");
}

// An unreadable contact must never make its phones look orphaned; what keeps
// the contacts' numbers readable leaves the orphans to be found.
TEST_F(OrphanTest, AContactFileThatCannotBeReadCompletelyStopsTheCheck) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    std::string refusal;  // "" when the orphans are still found
  };
  // The first two cases make a contact's number unreadable, one in each contact file, so no phone
  // can be judged. In the third only a key is lost; the numbers can still be read from the
  // records, so the check goes ahead.
  const Case cases[] = {
      {"a business record flipped",
       [](const auto& d) { vx::isam::testing::damageStoredRecord((d / "BUSINESS.DAT").string(), 1); },
       "BUSINESS cannot be read completely: Data File Is Damaged (92): BUSINESS.DAT: record 1 fails its checksum"},
      {"the personal records zeroed", [](const auto& d) { zeroBlock(d / "PERSONAL.DAT", 1); },
       "PERSONAL cannot be read completely: Data File Is Damaged (92): PERSONAL.DAT: record 1 is missing"},
      {"a business key file missing", [](const auto& d) { std::filesystem::remove(d / "BUSINESS.K01"); }, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sub = "damaged" + std::to_string(++n);
    std::filesystem::create_directory(dir_.path() / sub);
    for (const auto& file : std::filesystem::directory_iterator(dir_.path())) {
      // Only regular files are copied, because this directory also holds the subdirectories made
      // for the earlier cases.
      if (file.is_regular_file()) std::filesystem::copy_file(file.path(), dir_.path() / sub / file.path().filename());
    }
    c.damage(dir_.path() / sub);
    const std::string at = "-C " + sub + " ";
    const std::string phonesBefore = readFile(dir_.path() / sub / "PHONES.DAT");

    ToolResult verify = run(at + "verify PHONES");
    EXPECT_EQ(verify.exitCode, 1);
    ToolResult removal = run(at + "verify --remove-orphans");
    // The exit code is 1 in the key file case too: the orphans are removed there, but BUSINESS is
    // still without its K01.
    EXPECT_EQ(removal.exitCode, 1);
    if (c.refusal.empty()) {
      EXPECT_EQ(verify.out, kPhoneOrphans);
      EXPECT_NE(removal.out.find("PHONES: 4 orphans removed"), std::string::npos) << removal.out;
      continue;
    }
    EXPECT_EQ(verify.out.find("is an orphan"), std::string::npos) << verify.out;
    EXPECT_NE(verify.out.find("PHONES: orphans not looked for: " + c.refusal), std::string::npos) << verify.out;
    // Only the first 30 characters are looked for, "BUSINESS cannot be read comple" in the first
    // case, so this message need not repeat the details that verify prints.
    EXPECT_NE(removal.err.find("no orphans were removed: " + c.refusal.substr(0, 30)), std::string::npos)
        << removal.err;
    EXPECT_EQ(removal.out.find("removed"), std::string::npos) << removal.out;
    // The bytes of PHONES.DAT are compared because a missing "removed" in the output would not by
    // itself show that the records were left alone.
    EXPECT_EQ(readFile(dir_.path() / sub / "PHONES.DAT"), phonesBefore);
  }
}

TEST_F(DataToolTest, DumpThatCannotBeWrittenSaysSo) {
  ASSERT_EQ(run("load HOUSE", houseCsv()).exitCode, 0);
  // /dev/full accepts being opened but fails writes as if the disk were full. The redirections
  // need a shell, so the command is passed to it as text, with the tool's path in quotes. Both
  // ways of dumping are tried.
  for (const char* options : {"", "--salvage "}) {
    const std::string command =
        std::string("'") + VEXLOR_DATA_TOOL + "' dump " + options + "HOUSE > /dev/full 2> err.txt";
    int status = std::system(command.c_str());
    // A process ended by a signal gives -1 here, so a crash cannot pass for the expected exit code
    // 1.
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << options;
    EXPECT_NE(readFile(dir_.path() / "err.txt").find("could not be written"), std::string::npos) << options;
  }
}

// Runs the tool without write access to the directory: as nobody when run by
// root, else with the directory and its files made read-only.
class ReadOnlyDirectoryTest : public DataToolTest {
 protected:
  void setWritable(bool on) {
    // Permission bits do not hold root back, so changing them would prove nothing; in that case
    // the restriction comes from running the tool as another user.
    if (::geteuid() == 0) return;
    for (const auto& file : std::filesystem::directory_iterator(dir_.path())) {
      if (file.path().filename().string().starts_with("HOUSE.") || file.path().filename() == "VEXLOR.WAL") {
        ::chmod(file.path().c_str(), on ? 0644 : 0444);
      }
    }
    ::chmod(dir_.path().c_str(), on ? 0755 : 0555);
  }
};

TEST_F(ReadOnlyDirectoryTest, ReadsNeedNoWriteAccessAndRefusalsNameTheirCause) {
  ASSERT_EQ(run("load HOUSE", "HOU:LASTNAME,HOU:NOTES\nAdams,a note\nBaker,\n").exitCode, 0);
  setWritable(false);
  ToolResult dump = runReadOnly({"dump", "HOUSE"});
  // Where the tool cannot be started this way the test is skipped, not failed. Write access is
  // restored first, because GTEST_SKIP returns from the test at once.
  if (dump.exitCode == kCannotRun) {
    setWritable(true);
    GTEST_SKIP() << "cannot run the tool without write access here (as nobody, when run by root)";
  }
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(rowsOf(dump.out), 2);
  ToolResult verify = runReadOnly({"verify"});
  EXPECT_EQ(verify.exitCode, 0) << verify.out << verify.err;
  EXPECT_NE(verify.out.find("HOUSE: consistent"), std::string::npos) << verify.out;
  ToolResult rebuild = runReadOnly({"rebuild", "HOUSE"});
  EXPECT_EQ(rebuild.exitCode, 1);
  // A file that may not be written and a file held by another program both keep a rebuild from
  // starting; the message must not blame the second for the first.
  EXPECT_EQ(rebuild.err.find("in use by another program"), std::string::npos) << rebuild.err;
  EXPECT_NE(rebuild.err.find("HOUSE.DAT: no permission to write it"), std::string::npos) << rebuild.err;
  ToolResult load = runReadOnly({"load", "HOUSE"});
  EXPECT_EQ(load.exitCode, 1);
  setWritable(true);
}

// Names as they are written, through load, the stored bytes and dump. The
// field of BUS:LASTNAME holds 20 columns: a character of double width takes two.
TEST_F(DataToolTest, TextIsUtf8OutsideAndInside) {
  struct Name {
    std::string given;   // as the CSV has it
    std::string stored;  // the bytes in BUSINESS.DAT (NFC)
  };
  // Given and stored text differ only in the row with the decomposed é, which has to come out
  // composed. The ten Chinese characters of two columns each fill the 20 columns exactly but take
  // 30 bytes, which shows that the limit counts columns and not bytes.
  const Name names[] = {
      {"Smith", "Smith"},
      {"Müller-Peña", "Müller-Peña"},  // the accents of code page 437
      {"Søren Ødegård", "Søren Ødegård"},
      {"Łukasz Żółć", "Łukasz Żółć"},
      {"Çağrı", "Çağrı"},
      {"Νίκος", "Νίκος"},
      {"Дмитрий", "Дмитрий"},
      {"Nguyễn", "Nguyễn"},
      {"王小明", "王小明"},
      {"김민준", "김민준"},
      {"Rene\u0301e", "Ren\u00E9e"},  // decomposed é, stored composed
      {"Zoë 😀", "Zoë 😀"},
      {"王小明王小明王小明王", "王小明王小明王小明王"},  // 20 columns in 30 bytes
      {"\u2640\u263A\u2302", "\u2640\u263A\u2302"},      // the glyphs of code page 437's control bytes
  };
  std::string csv = "BUS:LASTNAME,BUS:FIRSTNAME,BUS:COMPANY,BUS:NOTES\r\n";
  std::string expected;
  int number = 0;
  for (const Name& name : names) {
    // Each name goes into the last name and also into the memo, there followed by a line break, so
    // short fields and memos are both covered. The rows have no number column and are numbered
    // from 1 in order, which the expected text counts along with.
    csv += name.given + ",x,y,\"" + name.given + "\r\nline two\"\r\n";
    expected += "x," + name.stored + ",y,,,,,,," + std::to_string(++number) + ",\"" + name.stored +
                "\r\nline two\"\r\n";
  }
  ToolResult load = run("load BUSINESS", csv);
  ASSERT_EQ(load.exitCode, 0) << load.err;
  ToolResult dump = run("dump BUSINESS");
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  // The header is cut off by skipping past the first CRLF, so the comparison starts with the first
  // record.
  EXPECT_EQ(dump.out.substr(dump.out.find("\r\n") + 2), expected);
  const std::string stored = readFile(dir_.path() / "BUSINESS.DAT");
  for (const Name& name : names) EXPECT_NE(stored.find(name.stored), std::string::npos) << name.stored;
  EXPECT_EQ(stored.find("Rene\u0301e"), std::string::npos);
  ToolResult raw = run("dump --raw BUSINESS");
  // With valid text stored, the raw dump and the plain one are the same, for the file already
  // holds UTF-8 and nothing needs converting.
  EXPECT_EQ(raw.out, dump.out);

  struct Refusal {
    std::string row;
    std::string message;
  };
  // The first name has twelve characters of two columns, 24 in all. Positions count characters
  // from 1, not bytes: the tab after "Tab" is character 4, and the two bytes C2 85 make one
  // character, U+0085. A lead byte without its follower and an encoded surrogate are both invalid
  // UTF-8.
  const Refusal refusals[] = {
      {"王小明王小明王小明王小明,x,\n", "line 2: BUS:LASTNAME: longer than 20 columns"},
      {"Ok,Tab\there,\n", "line 2: BUS:FIRSTNAME: character 4: control character U+0009 is not allowed here"},
      {"Ok,x,\"a\x01line\"\n", "line 2: BUS:NOTES: character 2: control character U+0001"},
      {"Ok,x,\"a\xC2\x85line\"\n", "line 2: BUS:NOTES: character 2: control character U+0085"},
      {"Bad\xC3,x,\n", "line 2: BUS:LASTNAME: character 4: not valid UTF-8"},
      {"Bad\xED\xA0\x80,x,\n", "line 2: BUS:LASTNAME: character 4: not valid UTF-8"},  // a surrogate
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.message);
    ToolResult load = run("load BUSINESS", "BUS:LASTNAME,BUS:FIRSTNAME,BUS:NOTES\n" + r.row);
    EXPECT_EQ(load.exitCode, 1);
    EXPECT_NE(load.err.find(r.message), std::string::npos) << load.err;
    EXPECT_NE(load.err.find("nothing was loaded"), std::string::npos);
  }
  // The refused loads were aimed at the file that already held the names, so an unchanged dump
  // shows that none of them added a row.
  EXPECT_EQ(run("dump BUSINESS").out, dump.out);

  // --raw copies the stored bytes both ways, byte for byte.
  std::filesystem::create_directory(dir_.path() / "copy");
  ASSERT_EQ(run("-C copy load --raw BUSINESS", raw.out).exitCode, 0);
  EXPECT_EQ(run("-C copy dump --raw BUSINESS").out, raw.out);
  EXPECT_EQ(run("-C copy dump BUSINESS").out, dump.out);
}

// A printer obeys the control bytes: no field takes one, from UTF-8 or given
// raw, and raw bytes must be UTF-8.
TEST_F(DataToolTest, PrinterControlBytesAreRefusedInEveryField) {
  struct Refusal {
    const char* options;
    std::string row;
    std::string message;
  };
  const Refusal refusals[] = {
      {"", "Ok,x\x0Cy,\n", "line 3: BUS:FIRSTNAME: character 2: control character U+000C is not allowed here"},
      {"", "Ok,x,\"esc \x1B[0m\"\n", "line 3: BUS:NOTES: character 5: control character U+001B"},
      {"--raw ", "Ok,x\x0Cy,\n", "line 3: BUS:FIRSTNAME: character 2: control character U+000C is not allowed here"},
      {"--raw ", "Ok,x,\"esc \x1B[0m\"\n", "line 3: BUS:NOTES: character 5: control character U+001B"},
      {"--raw ", "Ok,x,\"a\x7F\"\n", "line 3: BUS:NOTES: character 2: control character U+007F"},
      {"--raw ", "\"two\r\nlines\",x,\n", "line 3: BUS:LASTNAME: character 4: control character U+000D"},
      {"--raw ", "Jos\x82,x,\n", "line 3: BUS:LASTNAME: character 4: not valid UTF-8"},  // code page 437's é
  };
  const std::string header = "BUS:LASTNAME,BUS:FIRSTNAME,BUS:NOTES\n";
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.message);
    ToolResult load = run(std::string("load ") + r.options + "BUSINESS", header + "Fine,row,\n" + r.row);
    EXPECT_EQ(load.exitCode, 1);
    EXPECT_NE(load.err.find(r.message), std::string::npos) << load.err;
    EXPECT_NE(load.err.find("nothing was loaded"), std::string::npos);
    // The valid first row is not stored either, and the data file is not even created.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "BUSINESS.DAT"));
  }

  // A memo keeps its line breaks, read from UTF-8 or taken raw.
  ASSERT_EQ(run("load BUSINESS", header + "A,x,\"one\r\ntwo\nthree\rfour\"\n").exitCode, 0);
  ASSERT_EQ(run("load --raw BUSINESS", header + "B,x,\"one\r\ntwo\"\n").exitCode, 0);
  ToolResult dump = run("dump BUSINESS");
  EXPECT_NE(dump.out.find("\"one\r\ntwo\nthree\rfour\""), std::string::npos) << dump.out;
  // The 2 shows that the raw load added to the file of the load before it and went on with its
  // numbering.
  EXPECT_NE(dump.out.find(",2,\"one\r\ntwo\"\r\n"), std::string::npos) << dump.out;
}

// A program may have stored such a byte: it still dumps, as it is, and is
// named when loaded back, so that it can be mended.
TEST_F(DataToolTest, AControlByteAlreadyStoredDumpsAndIsNamedOnTheWayBack) {
  // The record is stored through the library in this process, because the tool's own load would
  // refuse the form feed that the test needs in the file.
  BUSINESS.create();
  BUSINESS.open(vx::isam::kReadWriteDenyWrite);
  ASSERT_EQ(vx::isam::errorCode(), 0);
  BUSINESS.clearBuffer();
  // The literal is split because a hex escape takes all the hex digits that follow it: the b, e
  // and a of "break" would become part of the number.
  BUS.LASTNAME = "Page\x0C" "break";
  BUS.BUSINESSNUMBER.set(1);
  BUSINESS.add();
  ASSERT_EQ(vx::isam::errorCode(), 0);
  BUSINESS.close();

  ToolResult dump = run("dump BUSINESS");
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find(",Page\x0C" "break,"), std::string::npos) << dump.out;
  ToolResult raw = run("dump --raw BUSINESS");
  ASSERT_EQ(raw.exitCode, 0) << raw.err;
  EXPECT_EQ(raw.out, dump.out);

  std::filesystem::create_directory(dir_.path() / "copy");
  for (const char* load : {"-C copy load BUSINESS", "-C copy load --raw BUSINESS"}) {
    SCOPED_TRACE(load);
    ToolResult back = run(load, dump.out);
    EXPECT_EQ(back.exitCode, 1);
    EXPECT_NE(back.err.find("line 2: BUS:LASTNAME: character 5: control character U+000C"), std::string::npos)
        << back.err;
  }
}

TEST_F(DataToolTest, SmallLoadAndVerifyFaults) {
  ToolResult nothing = run("verify");
  // An empty directory is no fault when no file was asked for by name, so the exit code is 0 and a
  // message says that nothing was found.
  EXPECT_EQ(nothing.exitCode, 0);
  EXPECT_NE(nothing.out.find("no data file was found"), std::string::npos) << nothing.out;

  // One sign is allowed, as the +7 further down shows, but not two.
  ToolResult sign = run("load BUSINESS", "BUS:LASTNAME,BUS:BUSINESSNUMBER\nx,+-5\n");
  EXPECT_EQ(sign.exitCode, 1);
  EXPECT_NE(sign.err.find("line 2: BUS:BUSINESSNUMBER: not a whole number"), std::string::npos) << sign.err;

  // The length 13 is given because the name contains a zero byte, where a string built from the
  // literal alone would end. The message has to show that byte as an escape, or the name would
  // look cut short or correct.
  std::string header = std::string("BUS:LAST\0NAME", 13) + "\nx\n";
  ToolResult nul = run("load BUSINESS", header);
  EXPECT_EQ(nul.exitCode, 2);
  EXPECT_NE(nul.err.find("no field named \"BUS:LAST\\x00NAME\""), std::string::npos) << nul.err;
  // One byte order mark at the start is dropped; the second becomes part of the first column's
  // name, and the message has to spell it out because it cannot be seen. The literal is split
  // before "BUS", since the B would otherwise be read as a hex digit of the escape.
  ToolResult invisible = run("load BUSINESS", "\xEF\xBB\xBF\xEF\xBB\xBF" "BUS:LASTNAME,BUS:FIRSTNAME\xC2\xA0\nx,y\n");
  EXPECT_EQ(invisible.exitCode, 2);
  EXPECT_NE(invisible.err.find("no field named \"\\xEF\\xBB\\xBFBUS:LASTNAME\""), std::string::npos) << invisible.err;

  // Column names may differ in case, have spaces around them and leave out the prefix. The row
  // ",," has three fields where the header has two, yet it is skipped as empty and not refused for
  // its length; the row with nothing but spaces counts as empty too.
  ToolResult loose = run("load BUSINESS", " lastname , BUS:BusinessNumber \nAdams,+7\n,,\n , \n");
  ASSERT_EQ(loose.exitCode, 0) << loose.err;
  EXPECT_NE(loose.out.find("BUSINESS: 1 record loaded (2 empty rows skipped)"), std::string::npos) << loose.out;
  EXPECT_EQ(run("dump BUSINESS").out.substr(run("dump BUSINESS").out.find("\r\n") + 2), ",Adams,,,,,,,,7,\r\n");

  std::filesystem::remove(dir_.path() / "BUSINESS.K02");
  ToolResult broken = run("-C . verify BUSINESS");
  EXPECT_EQ(broken.exitCode, 1);
  // The directory is given as ".", so the full path must not turn up in the report. The file's
  // name must appear, but not doubled as "BUSINESS: BUSINESS", which could happen if the prefix of
  // the line were put before a message that begins with the name itself.
  EXPECT_EQ(broken.out.find(dir_.path().string()), std::string::npos) << broken.out;
  EXPECT_EQ(broken.out.find("BUSINESS: BUSINESS"), std::string::npos) << broken.out;
  EXPECT_NE(broken.out.find("BUSINESS"), std::string::npos) << broken.out;
}

}  // namespace
