// Record numbers: the next number above the highest, the pre-added blank
// record, its removal on cancel or on the way out by an exception, and a file
// whose numbers have run out.
#include <signal.h>

#include <algorithm>
#include <climits>

#include "forms/forms.h"
#include "forms/record_numbering.h"
#include "platform/screen/termination.h"
#include "platform/screen/tty_terminal.h"
#include "platform/ui/halt.h"
#include "tests/forms/form_test.h"
#include "tests/forms/records.h"

namespace vx::forms::testing {
namespace {

class NumberingTest : public FormTest {};

std::vector<int32_t> personalNumbers() {
  std::vector<int32_t> out;
  isam::set(PER.PERSONALNOKEY);
  for (PERSONAL.next(); isam::errorCode() == 0; PERSONAL.next()) out.push_back(PER.PERSONALNUMBER);
  return out;
}

TEST_F(NumberingTest, AnAddTakesTheNumberAboveTheHighestAndNeverAGap) {
  struct Case {
    std::vector<int32_t> numbers;
    int32_t next;
  };
  const Case cases[] = {{{}, 1}, {{1, 2, 7}, 8}, {{7, 2, 1}, 8}};
  for (const Case& c : cases) {
    freshFiles();
    for (int32_t n : c.numbers) addPersonal(n, "Smith");
    ASSERT_TRUE(run(UpdatePersonal, sc::kIns, {{kOk}}));
    EXPECT_EQ(PER.PERSONALNUMBER.get(), c.next);
    std::vector<int32_t> expected = c.numbers;
    expected.push_back(c.next);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(personalNumbers(), expected);
  }
}

TEST_F(NumberingTest, TheBlankRecordIsThereWhileTheFormIsOpenAndGoneAfterCancel) {
  for (int32_t n : {1, 2, 7}) addPersonal(n, "Smith");
  PERSONAL.clearBuffer();
  PER.LASTNAME = "left in the buffer by the list";
  std::vector<int32_t> whileOpen;
  terminal.actWhenKeysLeft(0, [&] { whileOpen = personalNumbers(); });
  EXPECT_FALSE(run(UpdatePersonal, sc::kIns));
  EXPECT_EQ(whileOpen, (std::vector<int32_t>{1, 2, 7, 8}));
  EXPECT_EQ(text(21, 80, 7, 24, 20), std::string(20, ' '));  // the form shows the blank record
  EXPECT_EQ(text(21, 80, 3, 26, 25), "     Record will be added");
  // The form stopped by the end of the script took its blank record with it,
  // so an add then cancelled takes 8 again and removes it again.
  EXPECT_EQ(personalNumbers(), (std::vector<int32_t>{1, 2, 7}));

  ASSERT_TRUE(run(UpdatePersonal, sc::kIns, {{sc::kEsc}}));
  EXPECT_EQ(PERSONAL.pointer(), 0);
  EXPECT_EQ(personalNumbers(), (std::vector<int32_t>{1, 2, 7}));
  EXPECT_TRUE(PERSONAL.verify().ok());
}

// However the program is told to end while an add is open, the blank record
// goes with the form, quietly: nothing is shown and no key is waited for.
TEST_F(NumberingTest, AnAddLeftByAnExceptionRemovesItsBlankRecord) {
  struct Ending {
    const char* name;
    void (*raise)();
  };
  const Ending endings[] = {
      {"terminated", [] { throw sc::Terminated(SIGTERM); }},
      {"halt", [] { throw vx::ui::Halt{0}; }},
      {"terminal lost", [] { throw sc::TerminalLost("hung up"); }},
      {"script exhausted", [] { throw sc::ScriptExhausted(); }},
  };
  struct Form {
    void (*run)();
    isam::KeyedFile& file;
    void (*add)();
  };
  const Form forms[] = {
      {UpdateBusiness, BUSINESS, [] { addBusiness(3, "Kept"); }},  // a contact form
      {UpdateHouse, HOUSE, [] { addHouseMember(3, "Kept"); }},     // a numbered form
  };
  for (const Form& form : forms) {
    for (const Ending& ending : endings) {
      freshFiles();
      form.add();
      int whileOpen = 0;
      // Typed into the form, then the ending comes at the next key wait.
      terminal.actWhenKeysLeft(0, [&] {
        whileOpen = form.file.records();
        ending.raise();
      });
      terminal.addText("Typed");
      runtime.setKeyCode(sc::kIns);
      EXPECT_ANY_THROW(form.run()) << ending.name;
      EXPECT_EQ(whileOpen, 2) << ending.name;
      EXPECT_EQ(form.file.records(), 1) << ending.name;
      EXPECT_TRUE(form.file.verify().ok()) << ending.name;
      EXPECT_TRUE(shows("Record will be added")) << ending.name << ": something was shown on the way out";
    }
  }
}

// Once the form has written over the blank record it is the new record, and an
// exception on the way out of the form leaves it alone.
TEST_F(NumberingTest, OnlyAWrittenAddOutlivesAnException) {
  for (bool written : {false, true}) {
    freshFiles();
    try {
      RecordNumbering numbering(HOUSE, HOU.HOUSENUMBER, HOU.CONGRESSNUMKEY);
      ASSERT_TRUE(numbering.preAdd());
      if (written) {
        HOU.LASTNAME = "Written";
        HOUSE.put();
        ASSERT_EQ(isam::errorCode(), 0);
        numbering.dropPreAdded();
      }
      throw sc::Terminated(SIGTERM);
    } catch (const sc::Terminated&) {
    }
    EXPECT_EQ(HOUSE.records(), written ? 1 : 0) << (written ? "written" : "not written");
    EXPECT_TRUE(HOUSE.verify().ok());
  }
}

TEST_F(NumberingTest, AFileWhoseHighestNumberFillsTheFieldAddsNothing) {
  struct Case {
    void (*form)();
    const char* file;
    void (*add)();
    const char* highest;
  };
  const Case cases[] = {
      {UpdateHouse, "HOUSE", [] { addHouseMember(999, "Last"); }, "999"},
      {UpdateSenate, "SENATE", [] { addSenator(999, "Last"); }, "999"},
      {UpdateExec, "EXECUTIVE", [] { addExecutive(999, "Last"); }, "999"},
      {UpdatePersonal, "PERSONAL", [] { addPersonal(INT32_MAX, "Last"); }, "2147483647"},
      {UpdateBusiness, "BUSINESS", [] { addBusiness(INT32_MAX, "Last"); }, "2147483647"},
  };
  for (const Case& c : cases) {
    freshFiles();
    c.add();
    isam::KeyedFile& file = *FindDataFile(c.file)->file;
    EXPECT_FALSE(run(c.form, sc::kIns)) << c.file;  // waits on the message
    EXPECT_TRUE(shows("No record number is left for a new record")) << c.file;
    EXPECT_TRUE(shows(std::string("The highest number, ") + c.highest + ", is in use.")) << c.file;
    EXPECT_TRUE(shows("The record has not been added")) << c.file;
    EXPECT_EQ(file.records(), 1) << c.file;

    ASSERT_TRUE(run(c.form, sc::kIns, {{sc::kEnter}})) << c.file;  // leaves without its window
    EXPECT_EQ(file.records(), 1) << c.file;
    // Nothing current, as after a cancelled add: the list keeps its highlighted
    // row instead of jumping to the record the search for a number read.
    EXPECT_EQ(file.pointer(), 0) << c.file;
    EXPECT_TRUE(file.verify().ok()) << c.file;
  }
}

// A file whose second unique key is not optional: every blank record after
// the first one is refused with a duplicate key, whatever its number. The
// search for a number must give up after a few rounds instead of for ever.
struct TaggedRecord {
  isam::LongField NUMBER;
  isam::StringField<4> TAG;
};
constexpr isam::FieldDecl kTaggedFields[] = {
    {"TAG:NUMBER", isam::FieldType::Long, 0, 4},
    {"TAG:TAG", isam::FieldType::String, 4, 4},
};
constexpr uint16_t kNumberParts[] = {0};
constexpr uint16_t kTagParts[] = {1};
constexpr isam::KeyDecl kTaggedKeys[] = {
    {"TAG:NUMBERKEY", true, kNumberParts},
    {"TAG:TAGKEY", true, kTagParts, true, false},
};
constexpr isam::FileDecl kTaggedDecl{
    .name = "TAGGED", .prefix = "TAG", .recordLength = sizeof(TaggedRecord), .fields = kTaggedFields,
    .keys = kTaggedKeys, .memoLength = 0, .memoName = "",
};

TEST_F(NumberingTest, AnUnexplainedDuplicateEveryRoundEndsTheAddWithAMessage) {
  TaggedRecord record{};
  isam::KeyedFile file(kTaggedDecl, &record, nullptr);
  file.create();
  file.open();
  record.NUMBER = 1;
  record.TAG = "";
  file.add();
  ASSERT_EQ(isam::errorCode(), 0);

  // Twice the message alone, the third time with the add given up.
  terminal.addKeys({{sc::kEnter}, {sc::kEnter}});
  EXPECT_THROW(RecordNumbering(file, record.NUMBER, isam::Key{&file, 1}).preAdd(), sc::ScriptExhausted);
  // The first line has 46 characters, one more than the message line holds.
  EXPECT_TRUE(shows("When adding a record, an unexplained Duplicate"));  // 46 characters, whole
  EXPECT_TRUE(shows("The record has not been added"));

  terminal.addKeys({{sc::kEnter}, {sc::kEnter}, {sc::kEnter}});
  RecordNumbering numbering(file, record.NUMBER, isam::Key{&file, 1});
  EXPECT_FALSE(numbering.preAdd());
  EXPECT_FALSE(numbering.preAdded());
  EXPECT_EQ(terminal.keysLeft(), 0u);
  EXPECT_EQ(file.records(), 1);
  file.close();
}

}  // namespace
}  // namespace vx::forms::testing
