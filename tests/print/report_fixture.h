// The twelve reports' fixture: a record set of every file, in a directory of
// its own, with the headless runtime; a report run to a file, whose bytes are
// what the tests look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "platform/screen/key_codes.h"
#include "platform/ui/runtime.h"
#include "shell/file_open.h"
#include "shell/globals.h"
#include "tests/data/temp_dir.h"
#include "tests/report/scoped_environment.h"
#include "tests/screen/screen_script.h"
#include "tests/screen/station_terminal.h"

namespace vx::print::testing {

namespace sc = vx::screen;

inline const int kOk = sc::altLetter('o');

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Business {
  int32_t number;
  const char *first, *last, *company, *address1, *address2, *city, *state, *zip, *country;
};
struct Person {
  int32_t number;
  const char *first, *middle, *last, *address, *city, *state, *zip, *country;
};
struct Member {
  int number;
  const char *first, *middle, *last, *party, *state;
  int district;
  const char* zip4;
};
struct Phone {
  int32_t business, personal;
  const char *type, *location, *number;  // number: "(303)555-0101" or an international text
};

// Two contacts of the same company (the second with a blank second address
// line, state and country), one without a company, one of another company
// without phones.
inline const Business kBusinesses[] = {
    {1, "John", "Smith", "Acme Tools", "1 Main St", "Suite 2", "Denver", "CO", "80202-1234", "USA"},
    {2, "Ann", "Lee", "Acme Tools", "9 Elm Rd", "", "Boulder", "", "80301", ""},
    {3, "Bob", "Roe", "", "5 Oak Ave", "", "Vail", "CO", "81657", ""},
    {4, "Zed", "Young", "Beta Co", "7 Pine St", "", "Aspen", "CO", "81611", "USA"},
};
// One with a middle name, one without, one with no name at all.
inline const Person kPersons[] = {
    {1, "Jane", "Q", "Doe", "12 Elm Street", "Columbus", "OH", "43215", "USA"},
    {2, "Tom", "", "Ray", "3 Bay Rd", "Dayton", "OH", "45402", ""},
    {3, "", "", "", "8 Hill Ln", "Akron", "OH", "44308", ""},
};
inline const Member kSenators[] = {
    {1, "Ann", "", "Roe", "R", "OH", 0, "1234"},
    {2, "Bo", "K", "Ames", "D", "CA", 0, "5678"},
    {3, "Cy", "", "Cole", "D", "AZ", 0, "9012"},
};
inline const Member kHouseMembers[] = {
    {1, "Tom", "J", "Pace", "D", "CA", 3, "1234"},
    {2, "Sue", "", "Bell", "R", "AZ", 1, "4321"},
    {3, "Al", "", "Ames", "R", "CA", 1, "1111"},
};
inline const Phone kPhones[] = {
    {1, 0, "Work", "D", "(303)555-0101"},      {1, 0, "Cellular", "D", "(303)555-0102"},
    {2, 0, "Home", "I", "+44 20 7946 0000"},   {3, 0, "FAX", "D", "(970)555-0109"},
    {0, 1, "Home", "D", "(614)555-0100"},      {0, 2, "Work", "D", "(937)555-0122"},
    {0, 2, "Cellular", "D", "(937)555-0123"},  {0, 3, "Other", "D", "(330)555-0199"},
};

inline void addPerson(const Person& p) {
  PERSONAL.clearBuffer();
  PER.PERSONALNUMBER = p.number;
  PER.FIRSTNAME = p.first;
  PER.MIDDLENAME = p.middle;
  PER.LASTNAME = p.last;
  PER.ADDRESS = p.address;
  PER.CITY = p.city;
  PER.STATE = p.state;
  PER.ZIPCODE = p.zip;
  PER.COUNTRY = p.country;
  PERSONAL.add();
}

inline void addPhone(const Phone& p) {
  PHONES.clearBuffer();
  PHO.BUSCONTROLNUMBER = p.business;
  PHO.PERCONTROLNUMBER = p.personal;
  PHO.PHONETYPE = p.type;
  PHO.LOCATION = p.location;
  PHO.INTLPHONE = p.number;
  PHONES.add();
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No sheet stock from the settings of the machine: the reports print as text.
    env.set("XDG_CONFIG_HOME", (dir.path() / "config").string());
    for (const char* name : {"VEXLOR_LABEL_STOCK", "VEXLOR_CARD_STOCK", "VEXLOR_STOCK_OFFSET", "VEXLOR_PDF_PORTS"}) {
      env.unset(name);
    }
    ClearRecordBuffers();
    ReportDestination.clear();
    for (const DataFile& f : DataFiles()) EnsureFileOpen(*f.file);
    for (const Business& b : kBusinesses) {
      BUSINESS.clearBuffer();
      BUS.BUSINESSNUMBER = b.number;
      BUS.FIRSTNAME = b.first;
      BUS.LASTNAME = b.last;
      BUS.COMPANY = b.company;
      BUS.ADDRESS1 = b.address1;
      BUS.ADDRESS2 = b.address2;
      BUS.CITY = b.city;
      BUS.STATE = b.state;
      BUS.ZIPCODE = b.zip;
      BUS.COUNTRY = b.country;
      BUSINESS.add();
    }
    for (const Person& p : kPersons) addPerson(p);
    for (const Member& m : kSenators) {
      SENATE.clearBuffer();
      SEN.SENATENUMBER = m.number;
      SEN.FIRSTNAME = m.first;
      SEN.MIDDLENAME = m.middle;
      SEN.LASTNAME = m.last;
      SEN.PARTY = m.party;
      SEN.STATE = m.state;
      SEN.ZIP_4 = m.zip4;
      SENATE.add();
    }
    for (const Member& m : kHouseMembers) {
      HOUSE.clearBuffer();
      HOU.HOUSENUMBER = m.number;
      HOU.FIRSTNAME = m.first;
      HOU.MIDDLENAME = m.middle;
      HOU.LASTNAME = m.last;
      HOU.PARTY = m.party;
      HOU.STATE = m.state;
      HOU.DISTRICT = m.district;
      HOU.ZIP_4 = m.zip4;
      HOUSE.add();
    }
    for (const Phone& p : kPhones) addPhone(p);
    ASSERT_EQ(isam::errorCode(), 0);
    ClearRecordBuffers();
  }
  void TearDown() override {
    for (const DataFile& f : DataFiles()) f.file->close();
  }

  // Runs the report with `selection` keys for its selection list, then FILE
  // in the destination dialog, report.txt typed and Ok; the preview that
  // follows is left with Esc. The report's bytes.
  std::string print(void (*procedure)(), const std::vector<sc::KeyStep>& selection = {}) {
    std::filesystem::remove("report.txt");
    terminal.addKeys(selection);
    for (int i = 0; i < 8; ++i) terminal.addKey(sc::kDown);  // to FILE
    terminal.addKey(' ');
    terminal.addKeys(sc::textKeys("report.txt"));
    terminal.addKey(kOk);
    terminal.actWhenKeysLeft(0, [this] { terminal.addKey(sc::kEsc); });  // in the preview, after printing
    try {
      procedure();
    } catch (const sc::ScriptExhausted&) {
      ADD_FAILURE() << "the report was still waiting for a key";
    }
    return fileText("report.txt");
  }

  // Runs the report on the keys. At the first key it asks for after them (a
  // preview, a message, the start window), `act` looks at the screen, and
  // Esc follows unless act typed keys of its own; `waited` says whether it
  // came to that. True when the report came back.
  bool runOnKeys(void (*procedure)(), const std::vector<sc::KeyStep>& keys, std::function<void()> act = [] {}) {
    waited = false;
    terminal.addKeys(keys);
    terminal.actWhenKeysLeft(0, [this, act] {
      waited = true;
      act();
      if (terminal.keysLeft() == 0) terminal.addKey(sc::kEsc);
    });
    return vx::testing::returnsBeforeKeysRunOut(procedure);
  }
  bool shows(std::string_view text) const {
    for (int row = 0; row < terminal.shown().rows(); ++row) {
      if (sc::rowText(terminal.shown(), row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  bool waited = false;
  vx::testing::TempDir dir;
  vx::testing::ScopedEnvironment env;
  vx::testing::StationTerminal terminal{25, 80};
  ui::Runtime runtime{terminal};
};

}  // namespace vx::print::testing
