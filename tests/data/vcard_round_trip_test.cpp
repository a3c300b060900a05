// export-vcard and import-vcard of vexlor-data, run as processes: what a round
// trip keeps and what it changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/data/tool_run.h"

namespace {

using vx::testing::DataToolTest;
using vx::testing::ToolResult;

// Every phone type, domestic and international; services with and without
// a URI scheme; notes over several lines; letters beyond ASCII; the
// characters vCard escapes. The personal numbers have gaps.
const char kBusiness[] =
    "BUS:FIRSTNAME,BUS:LASTNAME,BUS:COMPANY,BUS:ADDRESS1,BUS:ADDRESS2,BUS:CITY,BUS:STATE,BUS:ZIPCODE,"
    "BUS:COUNTRY,BUS:BUSINESSNUMBER,BUS:NOTES\r\n"
    "Ann,Zed,\"Acme; Widgets, Inc.\",12 Main St,Suite 5,Columbus,OH,43215,USA,1,"
    "\"Met at the fair.\nCall before noon; ask for \\Ann\\.\"\r\n"
    "José,Müller,Peña & Straße,,Floor 2,München,,80331,Deutschland,2,\"Größe ½\n┌──┐ Æble\n\nend\"\r\n"
    ",,Lone Company Ltd,,,,,,,3,\r\n";
const char kPersonal[] =
    "PER:FIRSTNAME,PER:MIDDLENAME,PER:LASTNAME,PER:ADDRESS,PER:CITY,PER:STATE,PER:ZIPCODE,PER:COUNTRY,"
    "PER:PERSONALNUMBER,PER:NOTES\r\n"
    "Zoë,Ann,Brontë,4 Elm Rd,Dayton,OH,45402,,4,\"Birthday in May\nsecond line\"\r\n"
    "Ray,,O'Neil,,,,,,9,\r\n";
const char kPhones[] =
    "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER\r\n"
    "1,0,Work,D,(614)555-0100\r\n"
    "1,0,Cellular,D,(614)555-0101\r\n"
    "1,0,FAX,D,(614)555-0102\r\n"
    "1,0,Home,I,+44 20 7946 0958\r\n"
    "1,0,Other,D,(614)555-0103\r\n"
    "2,0,Work,I,+49 89 555 0100\r\n"
    "2,0,FAX,I,+49 89 555 0101 x7\r\n"
    "0,4,Home,D,(937)555-0110\r\n"
    "0,4,Cellular,I,+33 1 55 55 01 11\r\n"
    "0,9,Other,I,555-0112\r\n";
const char kServices[] =
    "OLS:BUSOLSNUMBER,OLS:PEROLSNUMBER,OLS:SERVICENAME,OLS:USERID\r\n"
    "1,0,XMPP,ann@example.org\r\n"
    "1,0,BBS,\"ann;z, 1\"\r\n"
    "2,0,Jabber,josé@example.org\r\n"
    "2,0,Forum Ñ,jose mueller\r\n"
    "0,4,SIP,zoe@sip.example.com\r\n"
    "0,9,ExampleNet,\"ray\\o,neil\"\r\n";

// The cards without their UIDs, which name the contacts of one directory.
std::string withoutUids(std::string cards) {
  for (std::size_t at; (at = cards.find("\r\nUID:")) != std::string::npos;) {
    cards.erase(at, cards.find("\r\n", at + 2) - at);
  }
  return cards;
}

class VcardRoundTripTest : public DataToolTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(run("load BUSINESS", kBusiness).exitCode, 0);
    ASSERT_EQ(run("load PERSONAL", kPersonal).exitCode, 0);
    ASSERT_EQ(run("load PHONES", kPhones).exitCode, 0);
    ASSERT_EQ(run("load OLS", kServices).exitCode, 0);
    std::filesystem::create_directory(dir_.path() / "copy");
  }

  std::string exported(const std::string& at, const char* kind) {
    ToolResult result = run(at + "export-vcard " + kind);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
  }
};

// Everything but the record numbers survives: the personal contacts, which
// had 4 and 9, come back as 1 and 2, and so do their phones' and services' links.
TEST_F(VcardRoundTripTest, ExportThenImportIntoEmptyFilesGivesTheSameRecords) {
  const std::string business = exported("", "business");
  const std::string personal = exported("", "personal");
  ToolResult imported = run("-C copy import-vcard BUSINESS", business);
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.out, "BUSINESS: 3 contacts imported, with 7 phones in PHONES and 4 on-line services in OLS\n");
  EXPECT_EQ(imported.err, "") << "nothing is lost on the way";
  imported = run("-C copy import-vcard PERSONAL", personal);
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.out, "PERSONAL: 2 contacts imported, with 3 phones in PHONES and 2 on-line services in OLS\n");

  EXPECT_EQ(run("-C copy dump BUSINESS").out, std::string(kBusiness));
  EXPECT_EQ(run("-C copy dump PERSONAL").out,
            "PER:FIRSTNAME,PER:MIDDLENAME,PER:LASTNAME,PER:ADDRESS,PER:CITY,PER:STATE,PER:ZIPCODE,PER:COUNTRY,"
            "PER:PERSONALNUMBER,PER:NOTES\r\n"
            "Zoë,Ann,Brontë,4 Elm Rd,Dayton,OH,45402,,1,\"Birthday in May\nsecond line\"\r\n"
            "Ray,,O'Neil,,,,,,2,\r\n");
  std::string phones = kPhones;
  phones.replace(phones.find("0,4,Home"), 3, "0,1");
  phones.replace(phones.find("0,4,Cellular"), 3, "0,1");
  phones.replace(phones.find("0,9,Other"), 3, "0,2");
  EXPECT_EQ(run("-C copy dump PHONES").out, phones);
  std::string services = kServices;
  services.replace(services.find("0,4,SIP"), 3, "0,1");
  services.replace(services.find("0,9,Example"), 3, "0,2");
  EXPECT_EQ(run("-C copy dump OLS").out, services);
  EXPECT_EQ(run("-C copy verify").exitCode, 0);

  EXPECT_EQ(withoutUids(exported("-C copy ", "business")), withoutUids(business));
  EXPECT_EQ(withoutUids(exported("-C copy ", "personal")), withoutUids(personal));
}

// Another parser, python3-vobject, reads every card written, each with a UID
// of its own, its e-mail address and its phones.
TEST_F(VcardRoundTripTest, AnotherParserReadsEveryCard) {
  constexpr const char* kPython = "/usr/bin/python3";
  if (std::system((std::string(kPython) + " -c 'import vobject' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "python3-vobject is not installed";
  }
  ASSERT_EQ(run("load OLS", "OLS:PEROLSNUMBER,OLS:SERVICENAME,OLS:USERID\r\n9,E-mail,ray@example.org\r\n").exitCode, 0);
  std::ofstream(dir_.path() / "cards.vcf", std::ios::binary) << exported("", "business") << exported("", "personal");
  std::ofstream(dir_.path() / "read.py") << "import vobject\n"
                                            "for card in vobject.readComponents(open('cards.vcf').read()):\n"
                                            "    c = card.contents\n"
                                            "    print(card.uid.value, len(c.get('tel', [])), [e.value for e in c.get('email', [])])\n";
  const int status = std::system((std::string(kPython) + " read.py > parsed.txt 2> parse-errors.txt").c_str());
  ASSERT_EQ(status, 0) << vx::testing::readFile(dir_.path() / "parse-errors.txt");
  std::istringstream parsed(vx::testing::readFile(dir_.path() / "parsed.txt"));
  std::vector<std::string> lines;
  std::set<std::string> uids;
  for (std::string line; std::getline(parsed, line);) {
    lines.push_back(line.substr(line.find(' ') + 1));
    uids.insert(line.substr(0, line.find(' ')));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"5 []", "2 []", "0 []", "2 []", "1 ['ray@example.org']"}));
  EXPECT_EQ(uids.size(), 5u) << "a UID a card";
}

// The cards of an import are numbered above the highest number in the file,
// and their phones and services follow them.
TEST_F(VcardRoundTripTest, ImportedContactsAreNumberedAboveTheHighest) {
  const std::string personal = withoutUids(exported("", "personal"));
  ASSERT_EQ(run("import-vcard personal", personal).exitCode, 0);
  const std::string dump = run("dump PERSONAL --key PER:PERSONALNOKEY").out;
  EXPECT_NE(dump.find("\r\nZoë,Ann,Brontë,4 Elm Rd,Dayton,OH,45402,,10,"), std::string::npos) << dump;
  EXPECT_NE(dump.find("\r\nRay,,O'Neil,,,,,,11,\r\n"), std::string::npos) << dump;
  const std::string phones = run("dump PHONES").out;
  EXPECT_NE(phones.find("0,10,Home,D,(937)555-0110\r\n0,10,Cellular,I,+33 1 55 55 01 11\r\n0,11,Other,I,555-0112\r\n"),
            std::string::npos)
      << phones;
  EXPECT_NE(run("dump OLS").out.find("0,11,ExampleNet,\"ray\\o,neil\"\r\n"), std::string::npos);
  EXPECT_EQ(run("verify").exitCode, 0);
}

// What a round trip does not keep as it was.
TEST_F(DataToolTest, ARoundTripChangesWhatTheCardCannotSay) {
  ASSERT_EQ(run("load BUSINESS", "BUS:LASTNAME,BUS:NOTES\r\nAdams,\"one\r\ntwo\rthree\"\r\n").exitCode, 0);
  ASSERT_EQ(run("load PHONES",
                "PHO:BUSCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER\r\n"
                "1,Work,I,614.555.0101\r\n"      // a North American number: domestic
                "1,Home,D,     555-0102\r\n"     // no area code: international
                "1,Work,I,\r\n")                 // no number: no TEL
                .exitCode,
            0);
  std::filesystem::create_directory(dir_.path() / "copy");
  ASSERT_EQ(run("-C copy import-vcard business", run("export-vcard business").out).exitCode, 0);
  EXPECT_EQ(run("-C copy dump PHONES").out,
            "PHO:BUSCONTROLNUMBER,PHO:PERCONTROLNUMBER,PHO:PHONETYPE,PHO:LOCATION,PHO:PHONENUMBER\r\n"
            "1,0,Work,D,(614)555-0101\r\n"
            "1,0,Home,I,555-0102\r\n");
  // The memo's line breaks come back as the forms write them.
  EXPECT_NE(run("-C copy dump BUSINESS").out.find(",1,\"one\ntwo\nthree\"\r\n"), std::string::npos);
}

}  // namespace
