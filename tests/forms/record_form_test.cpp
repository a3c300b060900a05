// The record form procedure: actions from the pending key, the accept loop,
// cancel, completion and the write error and duplicate key paths.
#include "forms/forms.h"

#include <functional>

#include "tests/forms/form_test.h"
#include "tests/forms/records.h"
#include "tests/isam/fault_env.h"
#include "tests/screen/key_script.h"

namespace vx::forms::testing {
namespace {

// The tests drive a form with a key script: records are added, one is made current, and run is
// given the pending key and the keys to press. A true result means the form returned. A false one
// means the script ended with the form still open, so the screen can then be examined as the last
// key left it.
class RecordFormTest : public FormTest {};

// UpdatePersonal's window: 21 x 80; the action message at 3,26, the first name at 5,24.
constexpr int kPerRows = 21;
constexpr int kPerCols = 80;

// No keys are scripted, so the form stops at its first wait for a key and the screen shows its
// opening state.
TEST_F(RecordFormTest, ActionMessageAndFirstFocusFollowThePendingKey) {
  struct Case {
    int pendingKey;
    const char* message;
    uint8_t firstNameAttr;  // 0x07 focused, 0x7E not, 0x78 disabled
  };
  // The focus starts on the action message (never lit: it is display-only).
  const Case cases[] = {
      {sc::kIns, "     Record will be added", 0x7E},
      {sc::kEnter, "    Record will be changed", 0x07},  // a Tab was queued for field 1
      {sc::kMouseSelect, "    Record will be changed", 0x7E},
      {sc::kDel, "      Select OK to delete", 0x78},
      {sc::kNoKey, "", 0x7E},
  };
  for (const Case& c : cases) {
    freshFiles();
    addPersonal(1, "Smith");
    readCurrent(PER.PERSONALNOKEY);
    EXPECT_FALSE(run(UpdatePersonal, c.pendingKey)) << c.pendingKey;
    std::string message = c.message;
    // The window is read at a fixed width of 30, so the expected text is padded to match: the 25
    // characters of the add message get five blanks, and the empty message of kNoKey becomes 30
    // blanks, which proves that nothing is shown there.
    message.resize(30, ' ');
    EXPECT_EQ(text(kPerRows, kPerCols, 3, 26, 30), message);
    EXPECT_EQ(cell(kPerRows, kPerCols, 3, 26).attr, 0x7E) << c.pendingKey;
    EXPECT_EQ(cell(kPerRows, kPerCols, 5, 24).attr, c.firstNameAttr) << c.pendingKey;
    EXPECT_EQ(text(kPerRows, kPerCols, 1, 31, 20), "Update Personal File");
  }
}

// For each kind one form: what is in the file and what is current afterwards.
TEST_F(RecordFormTest, EachKindAddsChangesDeletesAndCancels) {
  // What the file's pointer says after the form: kNone is 0, kSame is the value from before the
  // run, kNew is neither of the two.
  enum Current { kNone, kSame, kNew };
  struct Case {
    const char* what;
    void (*form)();
    const char* file;
    void (*setUp)();
    int pendingKey;
    std::vector<sc::KeyStep> keys;
    int records;
    Current current;
    // Left null where the delete empties the file and there is no record to read back; the
    // comparison is then skipped.
    std::function<std::string()> stored;  // a field of the record in the file
    std::string expected;
  };
  auto phoneSetUp = [] {
    addBusiness(5, "Smith");  // the contact whose phones the list shows, in its buffer
    addPhone(5, 0, "Work");
    PHONES.set();
    PHONES.next();
  };
  // Builds one string from type, location and the two owner numbers. The type keeps its padding to
  // eight characters, so a domestic Work phone of business contact 5 reads "Work    D5/0".
  auto phoneType = [] {
    PHONES.set();
    PHONES.next();
    return PHO.PHONETYPE.str() + PHO.LOCATION.str() + std::to_string(PHO.BUSCONTROLNUMBER) + "/" +
           std::to_string(PHO.PERCONTROLNUMBER);
  };
  auto senateSetUp = [] {
    addSenator(1, "Glenn");
    readCurrent(SEN.CONGRESSNUMKEY);
  };
  auto party = [] {
    SENATE.set();
    SENATE.next();
    return SEN.PARTY.str();
  };
  auto personalSetUp = [] {
    addPersonal(1, "Smith");
    readCurrent(PER.PERSONALNOKEY);
  };
  // Walks the file until next() sets an error code, so the string shows both how many records
  // there are and their numbers: "1 2 " after an add to a file that held 1.
  auto numbers = [] {
    std::string out;
    PERSONAL.set();
    for (PERSONAL.next(); isam::errorCode() == 0; PERSONAL.next()) out += std::to_string(PER.PERSONALNUMBER) + " ";
    return out;
  };
  const sc::KeyStep tab{sc::kTab}, down{sc::kDown}, space{' '}, esc{sc::kEsc}, ok{kOk};
  // In the option lists Space picks the entry and moves the focus on. In the attached add, Tab and
  // Space therefore pick Work, and Down and Space then act on the location and pick I. The cases
  // also fix what Cancel does to the current record: a cancelled add or change leaves none, while
  // a cancelled delete keeps it, so the list can stay on its row.
  const Case cases[] = {
      {"attached add", BusUpdatePhones, "PHONES", phoneSetUp, sc::kIns, {tab, space, down, space, ok}, 2, kNew,
       [&] {
         PHONES.get(2);
         return PHO.PHONETYPE.str() + PHO.LOCATION.str() + std::to_string(PHO.BUSCONTROLNUMBER) + "/" +
                std::to_string(PHO.PERCONTROLNUMBER);
       },
       "Work    I5/0"},
      {"attached change", BusUpdatePhones, "PHONES", phoneSetUp, sc::kEnter, {down, space, ok}, 1, kSame, phoneType,
       "CellularD5/0"},
      {"attached change cancelled", BusUpdatePhones, "PHONES", phoneSetUp, sc::kEnter, {down, space, esc}, 1, kNone,
       phoneType, "Work    D5/0"},
      {"attached add cancelled", BusUpdatePhones, "PHONES", phoneSetUp, sc::kIns, {tab, space, esc}, 1, kNone,
       phoneType, "Work    D5/0"},
      {"attached delete", BusUpdatePhones, "PHONES", phoneSetUp, sc::kDel, {ok}, 0, kNone, nullptr, ""},
      {"attached delete cancelled", BusUpdatePhones, "PHONES", phoneSetUp, sc::kDel, {esc}, 1, kSame, phoneType,
       "Work    D5/0"},
      {"numbered change", UpdateSenate, "SENATE", senateSetUp, sc::kEnter, {tab, tab, tab, down, space, ok}, 1, kSame,
       party, "R"},
      {"numbered change cancelled", UpdateSenate, "SENATE", senateSetUp, sc::kEnter, {tab, tab, tab, down, space, esc},
       1, kNone, party, "D"},
      {"numbered add cancelled", UpdateSenate, "SENATE", senateSetUp, sc::kIns, {esc}, 1, kNone, party, "D"},
      {"numbered delete", UpdateSenate, "SENATE", senateSetUp, sc::kDel, {ok}, 0, kNone, nullptr, ""},
      {"numbered delete cancelled", UpdateSenate, "SENATE", senateSetUp, sc::kDel, {esc}, 1, kSame, party, "D"},
      {"contact add", UpdatePersonal, "PERSONAL", personalSetUp, sc::kIns, {ok}, 2, kNew, numbers, "1 2 "},
      {"contact change", UpdatePersonal, "PERSONAL", personalSetUp, sc::kEnter, {ok}, 1, kSame, numbers, "1 "},
      {"contact add cancelled", UpdatePersonal, "PERSONAL", personalSetUp, sc::kIns, {esc}, 1, kNone, numbers, "1 "},
      {"contact delete", UpdatePersonal, "PERSONAL", personalSetUp, sc::kDel, {ok}, 0, kNone, numbers, ""},
      {"contact delete cancelled", UpdatePersonal, "PERSONAL", personalSetUp, sc::kDel, {esc}, 1, kSame, numbers,
       "1 "},
      {"no action: Ok leaves without writing", UpdatePersonal, "PERSONAL", personalSetUp, sc::kNoKey, {ok}, 1, kSame,
       numbers, "1 "},
      {"no action: Cancel drops the current record", UpdatePersonal, "PERSONAL", personalSetUp, sc::kNoKey, {esc}, 1,
       kNone, numbers, "1 "},
  };
  for (const Case& c : cases) {
    freshFiles();
    c.setUp();
    isam::KeyedFile& file = *FindDataFile(c.file)->file;
    // Taken after the set-up, which moves the pointer, and before the form runs.
    const int32_t before = file.pointer();
    ASSERT_TRUE(run(c.form, c.pendingKey, c.keys)) << c.what;
    // A form that closed too early would leave keys unread, even though run reports success.
    EXPECT_EQ(terminal.keysLeft(), 0u) << c.what;
    EXPECT_EQ(file.records(), c.records) << c.what;
    // The pointer has to be checked before stored() is called, because stored() reads the file
    // again and so changes which record is current.
    switch (c.current) {
      case kNone: EXPECT_EQ(file.pointer(), 0) << c.what; break;
      case kSame: EXPECT_EQ(file.pointer(), before) << c.what; break;
      case kNew: EXPECT_NE(file.pointer(), 0) << c.what; EXPECT_NE(file.pointer(), before) << c.what; break;
    }
    if (c.stored) {
      EXPECT_EQ(c.stored(), c.expected) << c.what;
    }
    EXPECT_TRUE(file.verify().ok()) << c.what;
    EXPECT_EQ(runtime.windowCount(), 0) << c.what;
  }
}

TEST_F(RecordFormTest, EscCancelsAChangeFromAnyField) {
  // From the first name (field 2) Tab moves on field by field; 9 Tabs reach the Ok button.
  for (int tabs : {0, 4, 8, 9}) {
    freshFiles();
    addPersonal(1, "Smith");
    readCurrent(PER.PERSONALNOKEY);
    // Builds the given number of Tabs followed by one Esc; with 0 the Esc goes straight to the
    // field that has the focus when the form opens.
    std::vector<sc::KeyStep> keys(static_cast<std::size_t>(tabs), sc::KeyStep{sc::kTab});
    keys.push_back({sc::kEsc});
    ASSERT_TRUE(run(UpdatePersonal, sc::kEnter, keys)) << tabs;
    // Cancel leaves no current record, and the count below shows that the record itself is still
    // in the file.
    EXPECT_EQ(PERSONAL.pointer(), 0) << tabs;
    EXPECT_EQ(PERSONAL.records(), 1) << tabs;
  }
}

TEST_F(RecordFormTest, BlankRequiredFieldKeepsOkFromWriting) {
  struct Case {
    void (*form)();
    int rows, cols, row, col;  // the window and its first required entry
  };
  const Case cases[] = {
      {UpdateBusiness, 22, 80, 5, 23},
      {UpdateSenate, 19, 76, 5, 25},
      {BusUpdateOLS, 12, 64, 5, 22},
  };
  for (const Case& c : cases) {
    freshFiles();
    // The beeps are compared as a difference, so those of earlier cases do not count.
    const int beeps = terminal.beeps();
    // Ok is pressed with the required entries still blank; the false result shows that the form
    // did not close.
    EXPECT_FALSE(run(c.form, sc::kIns, {{kOk}}));
    EXPECT_EQ(terminal.beeps(), beeps + 1);
    EXPECT_EQ(cell(c.rows, c.cols, c.row, c.col).attr, 0x07);  // the cursor stays in the blank entry
  }
  // Files are refreshed at the start of a round, not at its end, so this sees what the last case,
  // the on-line service form, left behind. That form attaches its record to a contact and has no
  // pre-added blank record, so the count must be 0.
  EXPECT_EQ(OLS.records(), 0);
}

TEST_F(RecordFormTest, PhoneEntriesFollowTheLocation) {
  // Row 13 of the 17 x 42 window: the area code at 19, the number at 24, the
  // international entry over both to column 37.
  struct Case {
    // The three attributes are read at columns 19, 24 and 33. The international entry covers all
    // of them, so when it has the focus they all show 0x07; otherwise column 33 lies past the
    // number and shows the disabled entry.
    std::vector<sc::KeyStep> keys;
    uint8_t areaCode;       // at 13,19
    uint8_t number;         // at 13,24
    uint8_t international;  // at 13,33, past the number
    std::string shown;      // 13,19 to 13,37
  };
  const sc::KeyStep tab{sc::kTab}, down{sc::kDown}, space{' '};
  // Two Tabs reach the location, Down and Space pick International, and the text that follows
  // needs no Tab because the focus has already moved to the entry.
  std::vector<sc::KeyStep> international = {tab, tab, down, space};
  for (const sc::KeyStep& key : sc::textKeys("+44 20 7946 0000")) international.push_back(key);
  const Case cases[] = {
      {{}, 0x7E, 0x7E, 0x78, std::string(19, ' ')},  // a new record: no location chosen
      // International: the focus moves to its entry, which shows whole over the other two.
      {international, 0x07, 0x07, 0x07, "+44 20 7946 0000   "},
      {{tab, tab, down, space, {sc::kShiftTab}, {sc::kUp}, space}, 0x07, 0x7E, 0x78, "(   )              "},
  };
  for (const Case& c : cases) {
    freshFiles();
    // Putting the owner's number in the buffer is enough here: no contact record is added, and the
    // scripts end before Ok.
    PER.PERSONALNUMBER = 6;
    EXPECT_FALSE(run(PerUpdatePhones, sc::kIns, c.keys));
    EXPECT_EQ(cell(17, 42, 13, 19).attr, c.areaCode) << c.shown;
    EXPECT_EQ(cell(17, 42, 13, 24).attr, c.number) << c.shown;
    EXPECT_EQ(cell(17, 42, 13, 33).attr, c.international) << c.shown;
    EXPECT_EQ(text(17, 42, 13, 19, 19), c.shown);
  }
}

// BusUpdatePhones' window is 17 x 42: the first phone type at 6,11, Ok at 15,6, Cancel at 15,26.
TEST_F(RecordFormTest, AWriteErrorShowsItsLinesAndLeavesOnlyCancel) {
  // The fixture is taken down and set up again around the switch, so that the data files are
  // opened with the failing environment in place and not with the one they had before.
  TearDown();
  isam::testing::FaultEnv env;
  isam::setEnv(&env);
  SetUp();
  addBusiness(5, "Smith");
  addPhone(5, 0, "Work");
  const std::string before = fileImage("PHONES");
  const sc::KeyStep down{sc::kDown}, space{' '}, ok{kOk}, enter{sc::kEnter};
  // Makes the phone current first and arms the fault last, so that the write which fails is the
  // form's own and not one of the set-up. Every call opens the form anew with a longer script,
  // which lets the test stop at the message, at the disabled form and after leaving it.
  auto changeFailing = [&](const std::vector<sc::KeyStep>& keys) {
    PHONES.set();
    PHONES.next();
    env.failWrite(1);
    return run(BusUpdatePhones, sc::kEnter, keys);
  };

  EXPECT_FALSE(changeFailing({down, space, ok}));
  EXPECT_TRUE(shows("Error attempting to CHANGE Record"));
  EXPECT_TRUE(shows("The file: Phones could not be updated"));
  EXPECT_TRUE(shows("Code:90: I/O Error"));

  // The added Enter answers the message, so the script now ends in the form behind it.
  EXPECT_FALSE(changeFailing({down, space, ok, enter}));
  EXPECT_EQ(cell(17, 42, 6, 11).attr, 0x78);  // data fields disabled
  EXPECT_EQ(cell(17, 42, 15, 8), (sc::Cell{'O', 0x18}));  // Ok disabled
  EXPECT_EQ(cell(17, 42, 15, 26).attr, 0x47);  // Cancel has the focus

  // Neither Ok nor typing reach anything; Esc leaves, the file as it was.
  ASSERT_TRUE(changeFailing({down, space, ok, enter, ok, {'x'}, {sc::kTab}, {sc::kEsc}}));
  // Disarmed before the file is read back, so that no fault still pending can disturb the checks.
  env.disarm();
  EXPECT_EQ(PHONES.pointer(), 0);
  EXPECT_EQ(fileImage("PHONES"), before);
  // env is a local variable, so the files are taken down while it still exists, and it is then
  // detached before the test returns.
  TearDown();
  isam::setEnv(nullptr);
}

TEST_F(RecordFormTest, ADuplicateNumberShowsTheFormsKeyLineAndGoesBackToTheForm) {
  addHouseMember(1, "Adams");
  addHouseMember(2, "Brown");
  const std::string before = fileImage("HOUSE");
  // The list hands over member 2 with a buffer that says 1.
  auto handOver = [] {
    // readCurrent makes member 2 the current record; changing the number afterwards touches the
    // buffer alone. Ok then tries to write member 2 with number 1, which Adams already has, and
    // the unique key refuses it.
    HOU.HOUSENUMBER = 2;
    readCurrent(HOU.CONGRESSNUMKEY);
    HOU.HOUSENUMBER = 1;
  };
  handOver();
  EXPECT_FALSE(run(UpdateHouse, sc::kEnter, {{kOk}}));
  EXPECT_TRUE(shows("This record creates a duplicate key entry"));
  EXPECT_TRUE(shows("The unique key field(s) are listed below:"));
  EXPECT_TRUE(shows("[ hou:HouseNumber ]"));

  // Set up again before each run, since the run before has used both the buffer and the current
  // record.
  handOver();
  EXPECT_FALSE(run(UpdateHouse, sc::kEnter, {{kOk}, {sc::kEnter}}));
  EXPECT_FALSE(shows("duplicate key entry"));
  EXPECT_TRUE(shows("Update House of Representatives File"));
  EXPECT_EQ(cell(20, 76, 18, 24), (sc::Cell{'O', 0x1F}));  // Ok still usable

  handOver();
  // Esc after the refused change closes the form, and the unchanged file image shows that neither
  // member was altered.
  ASSERT_TRUE(run(UpdateHouse, sc::kEnter, {{kOk}, {sc::kEnter}, {sc::kEsc}}));
  EXPECT_EQ(fileImage("HOUSE"), before);
}

using vx::testing::Keys;

// Typed text reaches the file through each form's pictures and attributes.
TEST_F(RecordFormTest, TypedFieldsAreStoredThroughTheFormsPictures) {
  const int tab = sc::kTab;
  struct Case {
    const char* what;
    void (*form)();
    int pendingKey;
    void (*setUp)();
    Keys keys;
    // Reads the record back from the file, so the comparison covers what was stored and not what
    // the form left in the buffer.
    std::string (*stored)();
    std::string expected;
  };
  const Case cases[] = {
      {"business add: capitalized, numbered 1, the é as it was typed", UpdateBusiness, sc::kIns, [] {},
       Keys() << tab << "josé" << tab << "o'neil smith" << tab << "acme corp" << kOk,
       [] {
         // The file starts empty, so the first record is the added one and its number is 1.
         // Capitals come after a blank but not after an apostrophe: "o'neil smith" becomes "O'neil
         // Smith".
         BUSINESS.set();
         BUSINESS.next();
         return std::to_string(BUS.BUSINESSNUMBER) + "|" + std::string(BUS.FIRSTNAME.clipped()) + "|" +
                std::string(BUS.LASTNAME.clipped()) + "|" + std::string(BUS.COMPANY.clipped());
       },
       "1|José|O'neil Smith|Acme Corp"},
      {"senate add: every required field, party, pattern phone", UpdateSenate, sc::kIns, [] { addSenator(4, "Old"); },
       Keys() << tab << "glenn" << tab << "john" << tab << tab << sc::kDown << ' ' << "oh" << tab << "hart" << tab
              << "1234" << tab << "2243353" << kOk,
       [] {
         // Senator 4 is already in the file, so the add takes 5, and reading by key from 5 skips
         // the old record. The expected text ends in party R, state OH, location HART, 1234, phone
         // 224-3353 and number 5, run together without separators.
         SEN.SENATENUMBER = 5;
         isam::setFrom(SEN.CONGRESSNUMKEY);
         SENATE.next();
         return SEN.LASTNAME.str() + SEN.FIRSTNAME.str() + SEN.PARTY.str() + SEN.STATE.str() +
                std::string(SEN.LOCATION.clipped()) + SEN.ZIP_4.str() + SEN.PHONE.str() +
                std::to_string(SEN.SENATENUMBER);
       },
       "Glenn          John           ROHHART1234224-33535"},
      {"house change: the district as a number", UpdateHouse, sc::kEnter,
       [] {
         // The record must be current before the form opens, as the change is made to it; its
         // number 3 has to come through unchanged beside the new district.
         addHouseMember(3, "Brown");
         readCurrent(HOU.CONGRESSNUMKEY);
       },
       Keys() << tab << tab << tab << tab << tab << "12" << kOk,
       [] {
         HOUSE.set();
         HOUSE.next();
         return std::to_string(HOU.DISTRICT) + "|" + std::to_string(HOU.HOUSENUMBER);
       },
       "12|3"},
      {"personal change in its transaction: the country", UpdatePersonal, sc::kEnter,
       [] {
         addPersonal(1, "Smith");
         // The attached phone is there to show that it does not hold back a change that leaves the
         // contact's number alone.
         addPhone(0, 1, "Home");
         readCurrent(PER.PERSONALNOKEY);
       },
       Keys() << tab << tab << tab << tab << tab << tab << tab << "canada" << kOk,
       [] {
         PERSONAL.set();
         PERSONAL.next();
         return std::string(PER.COUNTRY.clipped()) + "|" + std::string(PER.LASTNAME.clipped());
       },
       "Canada|Smith"},
      {"domestic phone: area code and number", PerUpdatePhones, sc::kIns, [] { addPersonal(6, "Doe"); },
       Keys() << tab << ' ' << ' ' << "614" << "5550100" << kOk,
       [] {
         // The two Spaces pick the first type and the first location. No Tab stands between 614
         // and 5550100, so the filled area code passes the focus on. The 13 characters of
         // "(614)555-0100" are followed by six blanks up to the field's 19.
         PHONES.set();
         PHONES.next();
         return PHO.INTLPHONE.str() + "|" + std::to_string(PHO.PERCONTROLNUMBER);
       },
       "(614)555-0100      |6"},
      {"international phone: one free text", BusUpdatePhones, sc::kIns, [] { addBusiness(9, "Smith"); },
       Keys() << tab << ' ' << sc::kDown << ' ' << "+44 20 7946 0000" << kOk,
       [] {
         PHONES.set();
         PHONES.next();
         return PHO.INTLPHONE.str() + "|" + PHO.LOCATION.str() + std::to_string(PHO.BUSCONTROLNUMBER);
       },
       "+44 20 7946 0000   |I9"},
      {"executive add with notes over two lines", UpdateExec, sc::kIns, [] {},
       Keys() << tab << "state" << tab << "ann" << tab << tab << "lee" << tab << "4561414" << tab << "hello"
              << sc::kEnter << "world" << kOk,
       [] {
         // Enter inside the notes is stored as a line break and does not complete the form; the
         // following Ok does that.
         EXECUTIVE.set();
         EXECUTIVE.next();
         return std::string(EXE.DEPARTMENT.clipped()) + "|" + std::string(EXE.LASTNAME.clipped()) + "|" +
                EXE.PHONE.str() + "|" + std::string(EXE.NOTES.clipped()) + "|" + std::to_string(EXE.EXECNUMBER);
       },
       "State|Lee|456-1414|hello\nworld|1"},
      {"on-line service add", PerUpdateOLS, sc::kIns, [] { addPersonal(3, "Doe"); },
       Keys() << tab << "compuserve" << tab << "ann" << kOk,
       [] {
         // The service form opened for a personal contact stores 3 as the personal owner and 0 as
         // the business owner, which gives "0/3".
         OLS.set();
         OLS.next();
         return std::string(OLS.SERVICENAME.clipped()) + "|" + std::string(OLS.USERID.clipped()) + "|" +
                std::to_string(OLS.BUSOLSNUMBER) + "/" + std::to_string(OLS.PEROLSNUMBER);
       },
       "Compuserve|Ann|0/3"},
  };
  for (const Case& c : cases) {
    freshFiles();
    c.setUp();
    // Asserted, because reading the file back means little if the form never finished.
    ASSERT_TRUE(run(c.form, c.pendingKey, c.keys.steps)) << c.what;
    EXPECT_EQ(c.stored(), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace vx::forms::testing
