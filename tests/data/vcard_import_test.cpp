// import-vcard and export-vcard of vexlor-data, run as processes: the vCard
// versions, their encodings, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "tests/data/tool_run.h"

namespace {

using vx::testing::DataToolTest;
using vx::testing::ToolResult;

// The rows of a dump after its header.
std::string rows(const ToolResult& dump) { return dump.out.substr(dump.out.find("\r\n") + 2); }

// Splits at CRLF only and leaves folds alone, so a continuation line keeps its leading blank:
// "NOTE:ab\r\n cd\r\n" gives "NOTE:ab" and " cd". The folding test counts folds by that blank.
// Text after the last CRLF is dropped, and text without a CRLF gives an empty list.
std::vector<std::string> physicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0, end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Walks from lead byte to lead byte and checks that each character has all its continuation bytes.
// Applied to a single physical line, it shows a fold made inside a character: if "é" (C3 A9) is
// split, the first line ends in a lone C3, which runs past the end, and the next line has an A9
// where a lead byte must be. Either one returns false.
bool isValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The thresholds are tested from the highest down, so 0xE2 stops at 3 and does not fall
    // through to 2. What is left, 0x80 to 0xBF, is a continuation byte in lead position and gets
    // length 0.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    // Checked before the inner loop, which then reads text[i + k] without a bound of its own.
    // Length 0 has to end the walk here, as i would not advance.
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The literal after \xF1 is split in two because a hex escape takes every hex digit that follows,
// and the "a" of "Peña" is one. In \xFCller the "l" is no hex digit, so no split is needed. The
// bytes are single-byte characters of the charset each line names, while the quoted-printable
// address is UTF-8.
const char kVcard21[] =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=ISO-8859-1:M\xFCller;Jos\xE9;;Dr.\r\n"
    "FN;CHARSET=ISO-8859-1:Dr. Jos\xE9 M\xFCller\r\n"
    "ORG;CHARSET=windows-1252:Pe\xF1" "a \x83 Sons;Sales\r\n"
    "TEL;WORK;FAX:614-555-0199\r\n"
    "TEL;CELL:(614) 555-0198\r\n"
    "TEL;HOME;VOICE;PREF:+1 212 555 0100\r\n"
    "TEL;TYPE=WORK:+44 20 7946 0958\r\n"
    "ADR;WORK;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:;;Stra=C3=9Fe 1=0D=0AHinterhaus;M=C3=BC=\r\n"
    "nchen;;80331;Deutschland\r\n"
    "NOTE;ENCODING=QUOTED-PRINTABLE:First line=0D=0A=\r\n"
    "second line, =3D half a line=\r\n"
    " on\r\n"
    "NOTE:a second note\r\n"
    "EMAIL;INTERNET:jose@example.com\r\n"
    "PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n"
    "/9j/4AAQSkZJRgABAQEASABIAAD\r\n"
    "/2wBDAP//////////////////////\r\n"
    "\r\n"
    "END:VCARD\r\n";

// Covers what sets 2.1 apart: bare parameters such as WORK without TYPE=, a charset for each
// property, quoted-printable soft line breaks, and a base64 block ended by a blank line.
TEST_F(DataToolTest, ImportReadsVcard21) {
  ToolResult imported = run("import-vcard business", kVcard21);
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.out, "BUSINESS: 1 contact imported, with 4 phones in PHONES and 1 on-line service in OLS\n");
  // Compared whole, so the order counts as well: the properties come sorted by name, each with its
  // number of losses. Only the second NOTE is counted, as the first one fills the notes field.
  EXPECT_EQ(imported.err,
            "N (honorific prefixes): 1 left out, no field holds it\n"
            "NOTE: 1 left out, no field holds it\n"
            "ORG (units): 1 left out, no field holds it\n"
            "PHOTO: 1 left out, no field holds it\n");
  // The encoded =0D=0A in the street splits it over the two address columns, and in the note it
  // becomes a single LF. A soft break joins lines without dropping anything, so " on" keeps its
  // blank and gives "half a line on", whereas a 3.0 fold would lose it.
  EXPECT_EQ(rows(run("dump BUSINESS")),
            "José,Müller,Peña ƒ Sons,Straße 1,Hinterhaus,München,,80331,Deutschland,1,"
            "\"First line\nsecond line, = half a line on\"\r\n");
  // FAX wins over WORK on the first number. The +1 of the third is taken off and the rest written
  // in the (212)555-0100 form as D; +44 keeps its own spacing and is marked I.
  EXPECT_EQ(rows(run("dump PHONES")),
            "1,0,FAX,D,(614)555-0199\r\n"
            "1,0,Cellular,D,(614)555-0198\r\n"
            "1,0,Home,D,(212)555-0100\r\n"
            "1,0,Work,I,+44 20 7946 0958\r\n");
}

// LF line ends; folds that drop the blank they begin with, also inside a
// UTF-8 character; parameter lists, quoted values and groups.
const char kVcard30[] =
    "BEGIN:VCARD\n"
    "VERSION:3.0\n"
    "FN:Zoë Ann Brontë\n"
    "N:Bront\xC3\n"
    " \xAB;Zo\xC3\xAB;Ann;;\n"
    "item1.TEL;TYPE=\"home,voice\":937\n"
    "  555 0110\n"
    "TEL;TYPE=work;TYPE=cell:+33 1 55 55 01 11\n"
    "item1.X-ABLabel:_$!<Home>!$_\n"
    "ADR;TYPE=work:;;1 Work St;Paris;;;France\n"
    "ADR;TYPE=home,pref:;Flat 2;4 Elm Rd;Dayton;OH;45402;\n"
    "NOTE:Birthday in \n"
    " May\\nsecond line\n"
    "X-JABBER:zoe@example.org\n"
    "END:VCARD\n";

// Folds have to be undone on bytes before the text is checked as UTF-8: "Bront\xC3" and "\xAB" are
// each invalid alone and make "Brontë" together. Only one blank is dropped per fold, so "937"
// followed by two blanks and "555 0110" reads "937 555 0110".
TEST_F(DataToolTest, ImportReadsVcard30WithFoldedLines) {
  ToolResult imported = run("import-vcard personal", kVcard30);
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  // The work address is the one left out, since a personal contact takes the home address. The
  // group prefix "item1." is gone from the reported name, which is in capitals.
  EXPECT_EQ(imported.err,
            "ADR: 1 left out, no field holds it\n"
            "X-ABLABEL: 1 left out, no field holds it\n");
  EXPECT_EQ(rows(run("dump PERSONAL")),
            "Zoë,Ann,Brontë,\"4 Elm Rd, Flat 2\",Dayton,OH,45402,,1,\"Birthday in May\nsecond line\"\r\n");
  // A personal contact's number stands in the second column and the first is 0; for a business
  // contact it is the other way round. TYPE=work with TYPE=cell comes out as Cellular.
  EXPECT_EQ(rows(run("dump PHONES")), "0,1,Home,D,(937)555-0110\r\n0,1,Cellular,I,+33 1 55 55 01 11\r\n");
  EXPECT_EQ(rows(run("dump OLS")), "0,1,Jabber,zoe@example.org\r\n");
}

// Three cards, numbered above the contact already there; N may be missing in
// 4.0, and the name is then taken from FN.
const char kVcard40[] =
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ann Marie Zed\r\n"
    "TEL;VALUE=uri;TYPE=\"voice,home\":tel:+1-614-555-0120\r\n"
    "TEL;VALUE=uri:tel:+1-614-555-0121;ext=5\r\n"
    "IMPP;PREF=1:xmpp:ann%20zed@example.org\r\nIMPP:gg:5550122\r\n"
    "EMAIL:ann@example.com\r\nEMAIL:zed@example.org\r\nURL:https://example.org/ann\r\nBDAY:19700101\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Zed\\, Bob Lee\r\nX-VEXLOR-SERVICE:BBS;bob\\;z\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Cher\r\nN:Wolkenkratzer-Hochhausbewohnerin;;;;\r\nEND:VCARD\r\n";

// Adams is loaded with number 7 first, so the three cards must become 8, 9 and 10 and not start at
// 1. The five on-line services are the xmpp and gg addresses, two e-mail addresses and the BBS
// entry of the second card.
TEST_F(DataToolTest, ImportReadsManyVcard40CardsAndNumbersThemAboveTheHighest) {
  ASSERT_EQ(run("load PERSONAL", "PER:LASTNAME,PER:PERSONALNUMBER\nAdams,7\n").exitCode, 0);
  ToolResult imported = run("import-vcard personal", kVcard40);
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(imported.out, "PERSONAL: 3 contacts imported, with 2 phones in PHONES and 5 on-line services in OLS\n");
  // The cut is reported by field, after the properties left out.
  // "Wolkenkratzer-Hochhausbewohnerin" keeps its first 20 columns, "Wolkenkratzer-Hochha".
  EXPECT_EQ(imported.err,
            "BDAY: 1 left out, no field holds it\n"
            "URL: 1 left out, no field holds it\n"
            "PER:LASTNAME: 1 text cut to 20 columns\n");
  // Dumped by the number key, so the rows follow the order of the cards. "Zed\, Bob Lee" has its
  // surname before the comma, while "Ann Marie Zed" has it as the last word. The third card has an
  // N, which wins over its FN "Cher".
  EXPECT_EQ(rows(run("dump PERSONAL --key PER:PERSONALNOKEY")),
            ",,Adams,,,,,,7,\r\n"
            "Ann,Marie,Zed,,,,,,8,\r\n"
            "Bob,Lee,Zed,,,,,,9,\r\n"
            ",,Wolkenkratzer-Hochha,,,,,,10,\r\n");
  EXPECT_EQ(rows(run("dump PHONES")), "0,8,Home,D,(614)555-0120\r\n0,8,Other,D,(614)555-0121 x5\r\n");
  EXPECT_EQ(rows(run("dump OLS")),
            "0,8,XMPP,ann zed@example.org\r\n0,8,gg,5550122\r\n0,8,E-mail,ann@example.com\r\n"
            "0,8,E-mail,zed@example.org\r\n0,9,BBS,bob;z\r\n");
}

// Both imports get the same five cards. For a business contact, an FN equal to ORG beside an empty
// N fills only the company; a single word such as "Cher" becomes the last name; and a filled N
// wins over FN.
TEST_F(DataToolTest, NamesComeFromFnWhenNIsMissingOrEmpty) {
  const char cards[] =
      "BEGIN:VCARD\nVERSION:4.0\nFN:Ann Marie Zed\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Zed\\, Bob\nN:;;;;\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Cher\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Acme Ltd\nN:;;;;\nORG:Acme Ltd\nEND:VCARD\n"  // a company's card
      "BEGIN:VCARD\nVERSION:4.0\nFN:Someone Else\nN:Roe;Jo;;;\nEND:VCARD\n";
  ASSERT_EQ(run("import-vcard business", cards).exitCode, 0);
  EXPECT_EQ(rows(run("dump BUSINESS")),
            "Ann Marie,Zed,,,,,,,,1,\r\n"
            "Bob,Zed,,,,,,,,2,\r\n"
            ",Cher,,,,,,,,3,\r\n"
            ",,Acme Ltd,,,,,,,4,\r\n"
            "Jo,Roe,,,,,,,,5,\r\n");
  // A personal contact has no company: the company's card would be one no list shows.
  ToolResult personal = run("import-vcard personal", cards);
  // One card without a usable name refuses the whole input, the four good cards included, and does
  // so before PERSONAL is created.
  EXPECT_EQ(personal.exitCode, 1);
  EXPECT_EQ(personal.err,
            "card 4 (Acme Ltd): no name but its company's (ORG), which a personal contact has no place for; no "
            "list would show it\n"
            "vexlor-data: nothing was imported\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "PERSONAL.DAT"));
}

// What an import keeps that a field of its own does not hold: an e-mail
// address as the on-line service E-mail, a phone's extension after the
// number; and names from FN when N is empty. A number is never cut.
TEST_F(DataToolTest, ImportKeepsAddressesAndExtensions) {
  struct Case {
    const char* what;
    const char* property;  // of a card of Ann Zed
    const char* phones;    // the rows of PHONES, or of OLS for an e-mail
    const char* err;
  };
  // The room is 19 characters. "(614)555-0100" takes 13, so " x12345" would make 20 and the blank
  // is given up to fit "x12345" in exactly 19. With x123456 even the form without the blank needs
  // 20, so the number is left out whole and reported.
  const Case cases[] = {
      {"an e-mail address", "EMAIL;TYPE=work:ann@example.com", "1,0,E-mail,ann@example.com\r\n", ""},
      {"a tel: URI with its extension", "TEL;VALUE=uri:tel:+1-614-555-0177;ext=12",
       "1,0,Other,D,(614)555-0177 x12\r\n", ""},
      {"other parameters of the URI", "TEL;VALUE=uri:tel:+1-614-555-0177;phone-context=example.com",
       "1,0,Other,D,(614)555-0177\r\n", ""},
      {"an extension written after a number", "TEL;TYPE=work:614.555.0100 ext. 7",
       "1,0,Work,D,(614)555-0100 x7\r\n", ""},
      {"five digits fill the room", "TEL:(614) 555-0100 x12345", "1,0,Other,D,(614)555-0100x12345\r\n", ""},
      {"an international number", "TEL:+44 20 7946 095 x12", "1,0,Other,I,+44 20 7946 095 x12\r\n", ""},
      {"without the blank where it is short of room", "TEL:+44 20 7946 0958 x12",
       "1,0,Other,I,+44 20 7946 0958x12\r\n", ""},
      {"too long for the domestic form", "TEL:614-555-0100 x123456", "",
       "TEL (longer than the 19 characters of PHO:PHONENUMBER): 1 left out, no field holds it\n"},
      {"too long an international number", "TEL:+44 20 7946 0958 1234", "",
       "TEL (longer than the 19 characters of PHO:PHONENUMBER): 1 left out, no field holds it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts in an empty directory, so its contact is number 1, as the expected rows
    // say, and no rows of the case before are in the dump.
    std::filesystem::remove_all(dir_.path() / "one");
    std::filesystem::create_directory(dir_.path() / "one");
    const std::string card = std::string("BEGIN:VCARD\nVERSION:4.0\nFN:Ann Zed\n") + c.property + "\nEND:VCARD\n";
    ToolResult imported = run("-C one import-vcard business", card);
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.err, c.err);
    const bool email = std::string(c.property).starts_with("EMAIL");
    EXPECT_EQ(rows(run(std::string("-C one dump ") + (email ? "OLS" : "PHONES"))), c.phones);
    // And back out as they came in.
    const std::string exported = run("-C one export-vcard business").out;
    // The address comes back without its TYPE=work, which the OLS row does not hold.
    if (email) {
      EXPECT_NE(exported.find("\r\nEMAIL:ann@example.com\r\n"), std::string::npos) << exported;
    }
    // A case whose number was left out has no phone to send back. The others go into a second,
    // empty directory, because an import leaves alone a card whose UID is already in the directory
    // it loads into.
    if (!email && *c.phones != '\0') {
      std::filesystem::remove_all(dir_.path() / "two");
      std::filesystem::create_directory(dir_.path() / "two");
      ASSERT_EQ(run("-C two import-vcard business", exported).exitCode, 0);
      EXPECT_EQ(rows(run("-C two dump PHONES")), c.phones) << exported;
    }
  }
  // An N of empty components is no N: the names come from FN.
  ASSERT_EQ(run("import-vcard personal", "BEGIN:VCARD\nVERSION:4.0\nFN:Ann Zed\nN:\nEND:VCARD\n").exitCode, 0);
  EXPECT_EQ(rows(run("dump PERSONAL")), "Ann,,Zed,,,,,,1,\r\n");
}

// Works on the file from within the test process. It returns void because gtest's ASSERT_EQ can
// only leave a function that returns no value.
void deleteBusinessContact(int32_t number) {
  BUSINESS.open(vx::isam::kReadWriteDenyNone);
  BUSINESS.clearBuffer();
  BUS.BUSINESSNUMBER = number;
  vx::isam::setFrom(BUS.BUSINESSNOKEY);
  BUSINESS.next();
  // Makes sure the record just read is the one asked for before it is erased, so that a missing
  // number cannot cost another contact its record.
  ASSERT_EQ(BUS.BUSINESSNUMBER.get(), number);
  BUSINESS.erase();
  ASSERT_EQ(vx::isam::errorCode(), 0);
  // Closed before returning, since the caller's next step is a load by another process, which
  // keeps the file to itself.
  BUSINESS.close();
}

// Finds UIDs at the start of a line and expects each on one physical line. That holds for these:
// "UID:urn:uuid:" and 36 characters make 49 octets, below the 75 where a line is folded.
std::vector<std::string> uidsOf(const std::string& cards) {
  std::vector<std::string> uids;
  for (std::size_t at = 0; (at = cards.find("\r\nUID:", at)) != std::string::npos; ++at) {
    // "\r\nUID:" is 6 characters long. The search for the line's end starts at + 2, past the CRLF
    // that was just matched. For "\r\nUID:ab\r\n" at 0 the end is found at 8, and 8 - 0 - 6 gives
    // the 2 characters "ab".
    uids.push_back(cards.substr(at + 6, cards.find("\r\n", at + 2) - at - 6));
  }
  return uids;
}

// A contact's UID stays from one export to the next; a contact that later
// gets a deleted contact's number gets another. An import leaves alone the
// cards whose UID is a contact's of the file, and imports the rest.
TEST_F(DataToolTest, AContactKeepsItsUidAndASecondImportLeavesItAlone) {
  ASSERT_EQ(run("load BUSINESS", "BUS:LASTNAME,BUS:BUSINESSNUMBER\nAdams,1\nBaker,2\nClay,3\n").exitCode, 0);
  const std::string first = run("export-vcard business").out;
  const std::vector<std::string> uids = uidsOf(first);
  // Has to stop the test on a mismatch, because uids[0] to uids[2] are read below.
  ASSERT_EQ(uids.size(), 3u) << first;
  for (const std::string& uid : uids) {
    EXPECT_TRUE(uid.starts_with("urn:uuid:")) << uid;
    EXPECT_EQ(uid.size(), 9u + 36u) << uid;
  }
  EXPECT_NE(uids[0], uids[1]);
  // The whole output is compared, so nothing in a card may change from run to run, not only the
  // UID.
  EXPECT_EQ(run("export-vcard business").out, first) << "the same again";

  // Gives number 3 to a new contact. This catches a UID made from the number alone, which would
  // let Dale pass for Clay in an address book that knows the old card.
  deleteBusinessContact(3);
  ASSERT_EQ(run("load BUSINESS", "BUS:LASTNAME,BUS:BUSINESSNUMBER\nDale,3\n").exitCode, 0);
  const std::vector<std::string> later = uidsOf(run("export-vcard business").out);
  ASSERT_EQ(later.size(), 3u);
  EXPECT_EQ(later[0], uids[0]);
  EXPECT_EQ(later[1], uids[1]);
  EXPECT_NE(later[2], uids[2]) << "Dale is not Clay, though both were number 3";

  // Adams and Baker are here; Clay is not any more, and comes back.
  ToolResult again = run("import-vcard business", first);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "BUSINESS: 1 contact imported, with 0 phones in PHONES and 0 on-line services in OLS\n");
  EXPECT_EQ(again.err, "2 cards already here (same UID), left alone\n");
  // Clay returns as number 4, above the highest in use, because Dale holds 3 now.
  EXPECT_EQ(rows(run("dump BUSINESS")), ",Adams,,,,,,,,1,\r\n,Baker,,,,,,,,2,\r\n,Dale,,,,,,,,3,\r\n,Clay,,,,,,,,4,\r\n");
  // Into another directory every card is new.
  std::filesystem::create_directory(dir_.path() / "elsewhere");
  EXPECT_EQ(run("-C elsewhere import-vcard business", first).out,
            "BUSINESS: 3 contacts imported, with 0 phones in PHONES and 0 on-line services in OLS\n");
}

TEST_F(DataToolTest, ImportTakesCrLfAndLfAlike) {
  std::string lf = kVcard40;
  // Removes only the CR of each pair and searches from the start again; every pass leaves one pair
  // fewer, so the loop ends.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  std::filesystem::create_directory(dir_.path() / "lf");
  ASSERT_EQ(run("import-vcard personal", kVcard40).exitCode, 0);
  ASSERT_EQ(run("-C lf import-vcard personal", lf).exitCode, 0);
  for (const char* file : {"PERSONAL", "PHONES", "OLS"}) {
    EXPECT_EQ(run(std::string("-C lf dump ") + file).out, run(std::string("dump ") + file).out) << file;
  }
}

// The home address comes first in the card, yet the business import takes the work one: the type
// decides, not the order. The second line of the street, the extended address and the box share
// the second address column, in that order.
TEST_F(DataToolTest, ImportChoosesTheAddressAndFillsItsSevenComponents) {
  const std::string card =
      "BEGIN:VCARD\nVERSION:4.0\nFN:Ann Zed\n"
      "ADR;TYPE=home:;;9 Home Ln;Akron;OH;44301;USA\n"
      "ADR;TYPE=work:Box 7;Suite 5;12 Main St\\nFloor 2;Columbus;OH;43215;USA\n"
      "END:VCARD\n";
  ASSERT_EQ(run("import-vcard business", card).exitCode, 0);
  EXPECT_EQ(rows(run("dump BUSINESS")),
            "Ann,Zed,,12 Main St,\"Floor 2, Suite 5, Box 7\",Columbus,OH,43215,USA,1,\r\n");
  ASSERT_EQ(run("import-vcard personal", card).exitCode, 0);
  EXPECT_EQ(rows(run("dump PERSONAL")), "Ann,,Zed,9 Home Ln,Akron,OH,44301,USA,1,\r\n");

  ToolResult exported = run("export-vcard business");
  // The box and the extended address are not taken apart again. They stay in the street component,
  // where the commas that joined them are escaped and the two address columns are separated by \n,
  // and the first two components are empty.
  EXPECT_NE(exported.out.find("\r\nADR;TYPE=work:;;12 Main St\\nFloor 2\\, Suite 5\\, Box 7;Columbus;OH;43215;USA\r\n"),
            std::string::npos)
      << exported.out;
}

// Written escaped, and read back; a backslash before anything else is text.
TEST_F(DataToolTest, EveryEscapeIsWrittenAndRead) {
  // The company and the notes both end in a backslash, which must be doubled on export, or it
  // would stand unpaired at the end of the line.
  ASSERT_EQ(run("load BUSINESS",
                "BUS:LASTNAME,BUS:FIRSTNAME,BUS:COMPANY,BUS:NOTES\n"
                "\"Zed, Jr.\",Ann;Bo,C:\\dir\\,\"one\ntwo; three, four\\\"\n")
                .exitCode,
            0);
  const std::string card = run("export-vcard business").out;
  // The CRLFs around each expected line make it match a whole line, so an extra component or a
  // missing escape at the end fails too.
  for (const char* line : {"\r\nFN:Ann\\;Bo Zed\\, Jr.\r\n", "\r\nN:Zed\\, Jr.;Ann\\;Bo;;;\r\n",
                           "\r\nORG:C:\\\\dir\\\\\r\n", "\r\nNOTE:one\\ntwo\\; three\\, four\\\\\r\n"}) {
    EXPECT_NE(card.find(line), std::string::npos) << line << " in\n" << card;
  }

  // The second member is what the dump shows, so a text with a comma or a line break stands in CSV
  // quotes there: "a\,b" in the card reads as "a,b" in quotes.
  struct Case {
    const char* written;
    const char* read;
  };
  const Case cases[] = {
      {"a\\nb", "\"a\nb\""}, {"a\\Nb", "\"a\nb\""},  {"a\\,b", "\"a,b\""},  {"a\\;b", "a;b"},
      {"a\\\\b", "a\\b"},     {"a\\tb", "a\\tb"},     {"a,b;c", "\"a,b;c\""}, {"trailing\\", "trailing\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // A new directory for each case keeps the contact's number at 1, which the expected row
    // contains.
    std::filesystem::create_directory(dir_.path() / "escapes");
    const std::string note = std::string("BEGIN:VCARD\nVERSION:4.0\nFN:X\nNOTE:") + c.written + "\nEND:VCARD\n";
    ASSERT_EQ(run("-C escapes import-vcard business", note).exitCode, 0);
    EXPECT_EQ(rows(run("-C escapes dump BUSINESS")), std::string(",X,,,,,,,,1,") + c.read + "\r\n");
    std::filesystem::remove_all(dir_.path() / "escapes");
  }
}

// 2-byte and 3-byte characters in every field: no line is longer than 75
// octets, and none is cut inside a character.
TEST_F(DataToolTest, ExportFoldsLinesWithoutSplittingACharacter) {
  // The lengths are chosen around the limit. FN takes 3 + 30 + 1 + 40 = 74 octets and stays whole;
  // N takes 2 + 40 + 1 + 30 + 3 = 76 and folds once. ORG has 4 + 105 = 109 and folds once, NOTE
  // has 5 + 216 = 221 and folds twice.
  const std::string a15 = "ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ", e20 = "éééééééééééééééééééé";
  std::string box35, note;
  for (int i = 0; i < 35; ++i) box35 += "─";
  for (int i = 0; i < 130; ++i) note += i % 3 == 0 ? "x" : "½";
  ASSERT_EQ(run("load BUSINESS", "BUS:FIRSTNAME,BUS:LASTNAME,BUS:COMPANY,BUS:NOTES\n" + a15 + "," + e20 + "," +
                                     box35 + "," + note + "\n")
                .exitCode,
            0);
  const std::string card = run("export-vcard business").out;
  const std::vector<std::string> lines = physicalLines(card);
  int folds = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 75u) << lines[i];
    EXPECT_TRUE(isValidUtf8(lines[i])) << lines[i];
    // Only a line followed by a continuation was folded; the others may be of any length up to 75.
    // The test for the last line comes first, so lines[i + 1] is not read past the end.
    if (i + 1 == lines.size() || !lines[i + 1].starts_with(' ')) continue;
    // The longest character here has 3 octets. When it does not fit, at least 73 are used already,
    // as in ORG: 4 + 23 * 3 = 73, and one more would make 76.
    EXPECT_GE(lines[i].size(), 73u) << "folded no earlier than a character needs: " << lines[i];
    ++folds;
  }
  EXPECT_EQ(folds, 4) << "N, ORG and twice NOTE\n" << card;

  std::filesystem::create_directory(dir_.path() / "copy");
  ASSERT_EQ(run("-C copy import-vcard business", card).exitCode, 0);
  // Unfolding must restore every field exactly, so the two dumps are compared whole.
  EXPECT_EQ(run("-C copy dump BUSINESS").out, run("dump BUSINESS").out);
}

TEST_F(DataToolTest, MalformedCardsLoadNothingAndAreNamedWithTheirLine) {
  const std::string good = "BEGIN:VCARD\nVERSION:4.0\nFN:Good One\nEND:VCARD\n";
  struct Case {
    std::string cards;  // after the good card, which is card 1 on lines 1 to 4
    std::string message;
  };
  const Case cases[] = {
      {"BEGIN:VCARD\nVERSION:3.0\nN:Zed;Ann\nEND:VCARD\n", "card 2, line 5: no FN, which every 3.0 card must have"},
      {"BEGIN:VCARD\nVERSION:4.0\nFN:Ann Zed\nthis is not a property\nEND:VCARD\n",
       "card 2 (Ann Zed), line 8: not a property (NAME, its parameters, ':' and the value): \"this is not a property\""},
      {"BEGIN:VCARD\nVERSION:2.1\nFN:Ann Zed\nNOTE;QUOTED-PRINTABLE:caf=E9=\n=4G\nEND:VCARD\n",
       "card 2 (Ann Zed), line 8: NOTE: bad QUOTED-PRINTABLE sequence \"=4G\""},
      {"BEGIN:VCARD\nVERSION:5.0\nFN:Ann Zed\nEND:VCARD\n",
       "card 2 (Ann Zed), line 6: VERSION 5.0 is not known (2.1, 3.0 and 4.0 are)"},
      {"BEGIN:VCARD\nFN:Ann Zed\nEND:VCARD\n", "card 2 (Ann Zed), line 5: no VERSION"},
      {"BEGIN:VCARD\nVERSION:4.0\nFN:Ann Zed\n", "card 2 (Ann Zed), line 5: no END:VCARD for this BEGIN:VCARD"},
      {"BEGIN:VCARD\nVERSION:4.0\nFN:Ann Zed\nBEGIN:VCARD\nVERSION:4.0\nFN:Bob\nEND:VCARD\n",
       "card 2 (Ann Zed), line 8: BEGIN:VCARD inside this card, whose END:VCARD is missing"},
      {"VERSION:4.0\nFN:Ann Zed\nEND:VCARD\n", "after card 1, line 5: outside a card (BEGIN:VCARD ... END:VCARD)"},
      {"\nEND:VCARD\n", "after card 1, line 6: END:VCARD without a BEGIN:VCARD before it"},
      {"BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=KOI8-R:Zed\nEND:VCARD\n",
       "card 2, line 7: N: CHARSET=KOI8-R is not known (UTF-8, US-ASCII, ISO-8859-1 and windows-1252 are)"},
      {"BEGIN:VCARD\nVERSION:4.0\nFN:Ren\xE9 Zed\nEND:VCARD\n", "card 2, line 7: FN: not valid UTF-8 (byte 4 of the value)"},
      {"BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=US-ASCII:Zed\xE9\nEND:VCARD\n",
       "card 2, line 7: N: byte 0xE9 is not US-ASCII"},
      {"BEGIN:VCARD\nVERSION:2.1\nTEL:555-0100\nEND:VCARD\n", "card 2, line 5: no N or FN: the card names no one"},
  };
  // With a contact already in the file, the comparison of dumps shows both that the good first
  // card was not loaded and that the old data was not touched.
  ASSERT_EQ(run("load BUSINESS", "BUS:LASTNAME\nAlready here\n").exitCode, 0);
  const std::string before = run("dump BUSINESS").out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ToolResult imported = run("import-vcard business", good + c.cards);
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_NE(imported.err.find(c.message + "\n"), std::string::npos) << imported.err;
    EXPECT_NE(imported.err.find("vexlor-data: nothing was imported"), std::string::npos);
    EXPECT_EQ(run("dump BUSINESS").out, before);
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "PHONES.DAT")) << "a refused import opens no file";
}

// No card at all is a success with counts of 0, not an error, and no file is created for it. The
// export that follows therefore finds no BUSINESS file, and that too ends with exit code 0 and an
// empty output.
TEST_F(DataToolTest, AnInputWithoutCardsImportsNothing) {
  for (const char* input : {"", "\r\n  \n"}) {
    ToolResult imported = run("import-vcard business", input);
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out, "BUSINESS: 0 contacts imported, with 0 phones in PHONES and 0 on-line services in OLS\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "BUSINESS.DAT"));
  ToolResult exported = run("export-vcard business");
  EXPECT_EQ(exported.exitCode, 0);
  EXPECT_EQ(exported.out, "");
  EXPECT_EQ(exported.err, "vexlor-data: there is no BUSINESS file; no card was written\n");
}

// Every character is stored as it is, in NFC. A text wider than its field
// (a character of double width takes two columns) is cut at a character's
// end and noted, or refused with --strict; a control character is refused
// either way.
TEST_F(DataToolTest, EveryCharacterIsStoredAndStrictRefusesOnlyWhatDoesNotFit) {
  // The last name of card 3 has 12 characters of double width, 24 columns. Card 2 carries accents,
  // a symbol in its phone number and an "e" with a separate combining accent, none of which is a
  // reason to refuse it.
  const std::string cards =
      "BEGIN:VCARD\nVERSION:4.0\nFN:Good One\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Łukasz Żółć\nN:Żółć;Łukasz;;;\nTEL;TYPE=cell:+48 ☎ 555 0100\n"
      "NOTE:Rene\u0301e\nEND:VCARD\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:王小明王小明王小明王小明\nN:王小明王小明王小明王小明;;;;\nEND:VCARD\n";
  ToolResult strict = run("import-vcard --strict personal", cards);
  EXPECT_EQ(strict.exitCode, 1);
  // Card 3 is the only one named, so the characters of card 2 pass --strict. The refusal still
  // covers the whole input, and no file is created.
  EXPECT_EQ(strict.err,
            "card 3 (王小明王小明王小明王小明): PER:LASTNAME: longer than 20 columns\n"
            "vexlor-data: nothing was imported\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "PERSONAL.DAT"));

  ToolResult cut = run("import-vcard personal", cards);
  ASSERT_EQ(cut.exitCode, 0) << cut.err;
  EXPECT_EQ(cut.err, "PER:LASTNAME: 1 text cut to 20 columns\n");
  // The name is cut to 10 characters, exactly 20 columns. In the note, "e" and U+0301 have become
  // the single character U+00E9.
  EXPECT_EQ(rows(run("dump PERSONAL")),
            "Good,,One,,,,,,1,\r\nŁukasz,,Żółć,,,,,,2,Ren\u00E9e\r\n,,王小明王小明王小明王,,,,,,3,\r\n");
  EXPECT_EQ(rows(run("dump PHONES")), "0,2,Cellular,I,+48 ☎ 555 0100\r\n");

  // The tab is character 2 of "a\tb", counted from 1. Unlike a text that is too wide, it is
  // refused without --strict as well.
  for (const char* option : {"", "--strict "}) {
    SCOPED_TRACE(option);
    ToolResult control = run(std::string("import-vcard ") + option + "personal",
                             "BEGIN:VCARD\nVERSION:4.0\nFN:Tab\nNOTE:a\tb\nEND:VCARD\n");
    EXPECT_EQ(control.exitCode, 1);
    EXPECT_NE(control.err.find("card 1 (Tab): PER:NOTES: character 2: control character U+0009 is not allowed here"),
              std::string::npos)
        << control.err;
  }
}

// Beside a running program, which holds the files open as it does, an
// import and an export work; a file kept to itself by a load is refused.
TEST_F(DataToolTest, VcardsGoInAndOutBesideARunningProgram) {
  // The loads create all three files, which the test process then opens itself to stand in for the
  // running program.
  ASSERT_EQ(run("load BUSINESS", "BUS:LASTNAME\nAdams\n").exitCode, 0);
  ASSERT_EQ(run("load PHONES", "PHO:BUSCONTROLNUMBER,PHO:PHONETYPE\n1,Work\n").exitCode, 0);
  ASSERT_EQ(run("load OLS", "OLS:BUSOLSNUMBER\n1\n").exitCode, 0);
  const std::vector<vx::isam::KeyedFile*> files{&BUSINESS, &PHONES, &OLS};
  for (vx::isam::KeyedFile* file : files) {
    file->open(vx::isam::kReadWriteDenyNone);
    ASSERT_EQ(vx::isam::errorCode(), 0) << file->name();
  }
  ToolResult imported = run("import-vcard business", "BEGIN:VCARD\nVERSION:4.0\nFN:Ann Zed\nTEL:(614)555-0100\nEND:VCARD\n");
  EXPECT_EQ(imported.exitCode, 0) << imported.err;
  ToolResult exported = run("export-vcard business");
  EXPECT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_NE(exported.out.find("FN:Ann Zed"), std::string::npos) << exported.out;
  for (vx::isam::KeyedFile* file : files) file->close();

  PHONES.open(vx::isam::kReadWriteDenyWrite);  // as a load holds it
  ASSERT_EQ(vx::isam::errorCode(), 0);
  ToolResult refused = run("import-vcard business", "BEGIN:VCARD\nVERSION:4.0\nFN:Bob\nEND:VCARD\n");
  // Closed before the checks, so that the dump and the verify below find the file free.
  PHONES.close();
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("cannot open PHONES: Access Denied (5): PHONES.DAT: in use by another program"),
            std::string::npos)
      << refused.err;
  // Bob is missing although his card has no phone and BUSINESS itself was free: the import needs
  // all its files open before it writes a contact. Ann Zed is there from the first import.
  EXPECT_EQ(rows(run("dump BUSINESS")), ",Adams,,,,,,,,1,\r\nAnn,Zed,,,,,,,,2,\r\n");
  EXPECT_EQ(run("verify").exitCode, 0);
}

}  // namespace
