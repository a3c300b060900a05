// Two stations on one directory, each a process of its own: a form's Ok never
// writes over what the other station wrote after the form read the record,
// and a phone or an on-line service is never stored for a contact that is gone.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/data_files.h"
#include "forms/forms.h"
#include "tests/forms/form_test.h"
#include "tests/forms/other_station.h"
#include "tests/forms/records.h"
#include "tests/isam/pipe.h"

namespace vx::forms::testing {
namespace {

using vx::testing::Pipe;

class StationsTest : public FormTest {
 protected:
  // The text of a field of the record at a position, as stored.
  static std::string storedText(std::string_view file, int32_t pointer, std::string_view field) {
    const DataFile& f = *FindDataFile(file);
    f.file->get(pointer);
    if (isam::errorCode() != 0) return "(" + std::string(isam::errorText()) + ")";
    const isam::FieldDecl& d = fieldOf(*f.file, field);
    std::string text(static_cast<const char*>(f.record) + d.offset, d.width);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  static const isam::FieldDecl& fieldOf(isam::KeyedFile& file, std::string_view name) {
    for (const isam::FieldDecl& d : file.decl().fields) {
      if (d.name == name) return d;
    }
    throw std::invalid_argument(std::string(name));
  }
  // The other station writes "Other" into a text field of the record at pointer.
  static int changeAtOtherStation(std::string_view file, int32_t pointer, std::string_view field) {
    const isam::FileDecl& decl = FindDataFile(file)->file->decl();
    return atOtherStation([&] {
      StationFile other(decl);
      other.file().get(pointer);
      if (isam::errorCode() != 0) return 10;
      const isam::FieldDecl& d = fieldOf(other.file(), field);
      char* at = &other.record<char>() + d.offset;
      std::memset(at, ' ', d.width);
      std::memcpy(at, "Other", 5);
      other.file().put();
      return isam::errorCode();
    });
  }
  static int deleteAtOtherStation(std::string_view file, int32_t pointer) {
    const isam::FileDecl& decl = FindDataFile(file)->file->decl();
    return atOtherStation([&] {
      StationFile other(decl);
      other.file().get(pointer);
      other.file().erase();
      return isam::errorCode();
    });
  }
};

// What a list hands a form: the record current, its contact in the contact's buffer.
void businessRecord() {
  addBusiness(1, "Adams");
  readCurrent(BUS.BUSINESSNOKEY);
}
void personalRecord() {
  addPersonal(1, "Doe");
  readCurrent(PER.PERSONALNOKEY);
}
void senateRecord() {
  addSenator(1, "Glenn");
  readCurrent(SEN.CONGRESSNUMKEY);
}
void houseRecord() {
  addHouseMember(1, "Pace");
  readCurrent(HOU.CONGRESSNUMKEY);
}
void phoneRecord() {
  addBusiness(5, "Smith");
  addPhone(5, 0, "Work");
  readCurrent(PHO.BUSCONTROLNUMBERKEY);
}
void serviceRecord() {
  addBusiness(5, "Smith");
  addService(5, 0, "Svc1");
  readCurrent(OLS.BUSOLSNUMBERKEY);
}

struct FormCase {
  const char* what;
  void (*form)();
  const char* file;
  void (*setUp)();
  int pendingKey;
  const char* field;  // the one the other station changes
};
const FormCase kForms[] = {
    {"business change, in its transaction", UpdateBusiness, "BUSINESS", businessRecord, sc::kEnter, "BUS:CITY"},
    {"business delete, in its transaction", UpdateBusiness, "BUSINESS", businessRecord, sc::kDel, "BUS:CITY"},
    {"personal change", UpdatePersonal, "PERSONAL", personalRecord, sc::kEnter, "PER:CITY"},
    {"senate change", UpdateSenate, "SENATE", senateRecord, sc::kEnter, "SEN:LOCATION"},
    {"house delete", UpdateHouse, "HOUSE", houseRecord, sc::kDel, "HOU:LOCATION"},
    {"phone change, in a transaction with its contact", BusUpdatePhones, "PHONES", phoneRecord, sc::kEnter,
     "PHO:PHONETYPE"},
    {"service delete", BusUpdateOLS, "OLS", serviceRecord, sc::kDel, "OLS:USERID"},
};

TEST_F(StationsTest, OkAfterAnotherStationsChangeWritesNothingAndShowsTheRecordAsStored) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE(c.what);
    freshFiles();
    c.setUp();
    isam::KeyedFile& file = *FindDataFile(c.file)->file;
    const int32_t at = file.pointer();
    terminal.actWhenKeysLeft(1, [&] { ASSERT_EQ(changeAtOtherStation(c.file, at, c.field), 0); });
    EXPECT_FALSE(run(c.form, c.pendingKey, {{kOk}}));
    EXPECT_TRUE(shows("This record was changed at another station"));
    EXPECT_TRUE(shows(c.pendingKey == sc::kDel ? "It has not been deleted" : "Your changes have not been saved"));
    EXPECT_TRUE(shows("It is shown as it is stored now"));
    EXPECT_EQ(storedText(c.file, at, c.field), "Other") << "the other station's change stays";

    // Back in the form, which now holds the stored record: Ok goes through.
    freshFiles();
    c.setUp();
    terminal.actWhenKeysLeft(3, [&] { ASSERT_EQ(changeAtOtherStation(c.file, at, c.field), 0); });
    ASSERT_TRUE(run(c.form, c.pendingKey, {{kOk}, {sc::kEnter}, {kOk}}));
    EXPECT_EQ(storedText(c.file, at, c.field), c.pendingKey == sc::kDel ? "(Record Not Found)" : "Other");
  }
}

TEST_F(StationsTest, OkAfterAnotherStationDeletedTheRecordLeavesTheForm) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE(c.what);
    freshFiles();
    c.setUp();
    isam::KeyedFile& file = *FindDataFile(c.file)->file;
    const int32_t at = file.pointer();
    const int32_t records = file.records() - 1;
    terminal.actWhenKeysLeft(1, [&] { ASSERT_EQ(deleteAtOtherStation(c.file, at), 0); });
    EXPECT_FALSE(run(c.form, c.pendingKey, {{kOk}}));
    EXPECT_TRUE(shows("This record was deleted at another station"));
    EXPECT_TRUE(
        shows(c.pendingKey == sc::kDel ? "There is nothing left to delete" : "Your changes have not been saved"));

    freshFiles();
    c.setUp();
    terminal.actWhenKeysLeft(2, [&] { ASSERT_EQ(deleteAtOtherStation(c.file, at), 0); });
    ASSERT_TRUE(run(c.form, c.pendingKey, {{kOk}, {sc::kEnter}}));
    EXPECT_EQ(file.pointer(), 0);
    EXPECT_EQ(file.records(), records) << "nothing came back";
  }
}

// Station B has Smith's service Svc1 open; station A deletes it and adds
// Brown's service New, which takes the freed slot. B's Ok must not touch it.
TEST_F(StationsTest, AStaleServiceFormNeverWritesOverTheRecordThatTookItsSlot) {
  for (int pendingKey : {sc::kEnter, sc::kDel}) {
    SCOPED_TRACE(pendingKey == sc::kDel ? "delete" : "change");
    freshFiles();
    addBusiness(2, "Brown");
    serviceRecord();  // Smith's Svc1, current, Smith in the BUS buffer
    const int32_t at = OLS.pointer();
    terminal.actWhenKeysLeft(2, [&] {
      ASSERT_EQ(atOtherStation([&] {
                  StationFile services(kOlsDecl);
                  services.file().get(at);
                  services.file().erase();
                  OlsRecord& r = services.record<OlsRecord>();
                  r.BUSOLSNUMBER = 2;
                  r.SERVICENAME = "New";
                  r.USERID = "brown";
                  services.file().add();
                  return services.file().pointer() == at ? isam::errorCode() : 20;
                }),
                0);
    });
    ASSERT_TRUE(run(BusUpdateOLS, pendingKey, {{kOk}, {sc::kEnter}}));
    EXPECT_EQ(storedText("OLS", at, "OLS:SERVICENAME"), "New");
    EXPECT_EQ(storedText("OLS", at, "OLS:USERID"), "brown");
    EXPECT_EQ(OLS.BUSOLSNUMBER, 2);
    EXPECT_EQ(OLS.records(), 1);
  }
}

// While the form is open the other station deletes the contact, Bob, the
// one with the highest number; and then, in the second round, adds a new
// contact, Carol, who gets Bob's number 2. Ok stores nothing either way: not
// for Bob, who is gone, and not for Carol, who has his number but is
// another record.
TEST_F(StationsTest, NoPhoneOrServiceIsStoredForAContactAnotherStationDeleted) {
  struct Case {
    const char* what;
    void (*form)();
    const char* attached;
    const char* contactFile;
    void (*contact)();
    std::vector<sc::KeyStep> keys;  // the fields typed, then Ok
  };
  const Case cases[] = {
      {"a business phone", BusUpdatePhones, "PHONES", "BUSINESS", [] { addBusiness(2, "Bob"); },
       {{sc::kTab}, {' '}, {' '}, {'6'}, {'1'}, {'4'}, {kOk}}},
      {"a personal service", PerUpdateOLS, "OLS", "PERSONAL", [] { addPersonal(2, "Bob"); },
       {{sc::kTab}, {'x'}, {sc::kTab}, {'y'}, {kOk}}},
  };
  for (const Case& c : cases) {
    for (bool numberTakenAgain : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (numberTakenAgain ? ", his number given to Carol" : ""));
      freshFiles();
      c.contact();  // Bob, without phones or services, is in his file's buffer
      const DataFile& contacts = *FindDataFile(c.contactFile);
      const int32_t bob = contacts.file->pointer();
      terminal.actWhenKeysLeft(1, [&] {
        ASSERT_EQ(deleteAtOtherStation(c.contactFile, bob), 0);
        if (!numberTakenAgain) return;
        ASSERT_EQ(atOtherStation([&] {
                    StationFile other(contacts.file->decl());
                    const isam::FieldDecl& number = contacts.file->decl().fields[contacts.numberField];
                    std::memcpy(&other.record<char>() + number.offset, "\2\0\0\0", 4);  // number 2
                    other.file().add();
                    return isam::errorCode();
                  }),
                  0);
      });
      EXPECT_FALSE(run(c.form, sc::kIns, c.keys));
      EXPECT_TRUE(shows("This contact was deleted at another station"));
      EXPECT_TRUE(shows("The record has not been saved"));
      EXPECT_EQ(FindDataFile(c.attached)->file->records(), 0);
      EXPECT_EQ(contacts.file->records(), numberTakenAgain ? 1 : 0);
    }
  }
}

// The forced interleavings of a contact's delete and a phone's add: each
// other station holds its transaction between its test and its write, and
// this station's Ok then meets the lock. Whichever goes first, no phone is
// left without its contact.
TEST_F(StationsTest, ADeleteAndAPhoneAddInEitherOrderLeaveNoPhoneWithoutItsContact) {
  const std::vector<sc::KeyStep> phoneKeys = {{sc::kTab}, {' '}, {' '}, {'6'}, {'1'}, {'4'}, {kOk}};

  // The delete first: the other station has found no phone of Bob and is about to delete him.
  addBusiness(2, "Bob");
  const int32_t bob = BUSINESS.pointer();
  {
    Pipe tested, go;
    const pid_t deleter = startOtherStation([&] {
      StationFile business(kBusinessDecl), services(kOlsDecl), phones(kPhonesDecl);
      isam::beginTransaction(2, {&business.file(), &services.file(), &phones.file()});
      phones.record<PhoRecord>().BUSCONTROLNUMBER = 2;
      isam::setFrom(phones.key(1));
      phones.file().next();
      const bool none = isam::errorCode() == isam::kRecordNotAvailable;
      tested.send(none ? 0 : 1);
      go.receive();
      business.file().get(bob);
      business.file().erase();
      isam::commit();
      return isam::errorCode();
    });
    ASSERT_EQ(tested.receive(), 0);
    EXPECT_FALSE(run(BusUpdatePhones, sc::kIns, phoneKeys));
    EXPECT_TRUE(shows("is already locked.  You may retry the operation"));
    EXPECT_EQ(PHONES.records(), 0);
    go.send(1);
    ASSERT_EQ(endOf(deleter), 0);
    EXPECT_FALSE(run(BusUpdatePhones, sc::kIns, phoneKeys));  // tried again from the list
    EXPECT_TRUE(shows("This contact was deleted at another station"));
    EXPECT_EQ(PHONES.records(), 0);
  }

  // The phone first: the other station has found Carl and is about to add his phone.
  freshFiles();
  addBusiness(3, "Carl");
  readCurrent(BUS.BUSINESSNOKEY);  // the list has handed Carl over before the other station begins
  {
    Pipe tested, go;
    const pid_t adder = startOtherStation([&] {
      StationFile business(kBusinessDecl), phones(kPhonesDecl);
      isam::beginTransaction(2, {&business.file(), &phones.file()});
      business.record<BusRecord>().BUSINESSNUMBER = 3;
      tested.send(isam::exists(business.key(1)) ? 0 : 1);
      go.receive();
      phones.record<PhoRecord>().BUSCONTROLNUMBER = 3;
      phones.record<PhoRecord>().PHONETYPE = "Work";
      phones.file().add();
      isam::commit();
      return isam::errorCode();
    });
    ASSERT_EQ(tested.receive(), 0);
    EXPECT_FALSE(run(UpdateBusiness, sc::kDel, {{kOk}}));
    EXPECT_TRUE(shows("is already locked.  You may retry the operation"));
    go.send(1);
    ASSERT_EQ(endOf(adder), 0);
    BUS.BUSINESSNUMBER = 3;
    readCurrent(BUS.BUSINESSNOKEY);
    EXPECT_FALSE(run(UpdateBusiness, sc::kDel, {{kOk}}));  // tried again from the list
    EXPECT_TRUE(shows("This record is referenced from other file(s)"));
    EXPECT_EQ(BUSINESS.records(), 1);
    EXPECT_EQ(PHONES.records(), 1);
  }
}

}  // namespace
}  // namespace vx::forms::testing

namespace vx::forms::testing {
namespace {

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SENATE.DAT changed under the running program while a change form is
// open: Ok writes nothing into it and says the file is damaged.
TEST_F(StationsTest, OkIntoADataFileChangedUnderTheProgramWritesNothing) {
  struct Case {
    const char* what;
    void (*change)();
  };
  const Case cases[] = {
      {"cut short", [] { std::filesystem::resize_file("SENATE.DAT", 4096); }},
      {"rewritten in place by another file set",
       [] {
         const std::string before = std::filesystem::current_path();
         std::filesystem::create_directory("other");
         ASSERT_EQ(atOtherStation([] {
                     std::filesystem::current_path("other");
                     StationFile senate(kSenateDecl);  // opening creates nothing: make the set first
                     senate.file().create();
                     senate.file().open(0x42);
                     senate.record<SenRecord>().SENATENUMBER = 1;
                     senate.file().add();
                     return isam::errorCode();
                   }),
                   0);
         const std::string copy = bytesOf("other/SENATE.DAT");
         std::ofstream("SENATE.DAT", std::ios::binary | std::ios::in | std::ios::out)
             .write(copy.data(), static_cast<std::streamsize>(copy.size()));
       }},
      {"replaced by a rename",
       [] {
         std::filesystem::copy_file("SENATE.DAT", "SENATE.NEW");
         std::filesystem::rename("SENATE.NEW", "SENATE.DAT");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshFiles();
    for (int i = 1; i <= 40; ++i) addSenator(i, "Name" + std::to_string(i));
    SEN.SENATENUMBER = 7;
    readCurrent(SEN.CONGRESSNUMKEY);
    std::string changed;
    terminal.actWhenKeysLeft(1, [&] {
      c.change();
      changed = bytesOf("SENATE.DAT");
    });
    EXPECT_FALSE(run(UpdateSenate, sc::kEnter, {{'Z'}, {kOk}}));
    EXPECT_TRUE(shows("Error attempting to CHANGE Record"));
    EXPECT_TRUE(shows("Code:92: Data File Is Damaged"));
    EXPECT_EQ(std::hash<std::string>()(bytesOf("SENATE.DAT")), std::hash<std::string>()(changed));
    std::filesystem::remove_all("other");
  }
}

}  // namespace
}  // namespace vx::forms::testing
