// The restricted delete and change of business and personal contacts: refused
// while phones or on-line services carry the contact's number, run in a
// transaction, and refused with the locked message while another process
// holds one of the files.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "forms/forms.h"
#include "tests/forms/form_test.h"
#include "tests/forms/records.h"
#include "tests/isam/pipe.h"

namespace vx::forms::testing {
namespace {

class LinkedRecordsTest : public FormTest {};

// The two contact forms and where their windows put things.
struct ContactForm {
  const char* name;
  void (*form)();
  const char* file;
  void (*add)(int32_t number, std::string_view last);
  isam::Key (*numberKey)();
  void (*setNumber)(int32_t);
  int rows, okRow, okCol, cancelCol;
  // Owner numbers for an attached record of this kind of contact.
  int32_t business(int32_t n) const { return file[0] == 'B' ? n : 0; }
  int32_t personal(int32_t n) const { return file[0] == 'P' ? n : 0; }
};

const ContactForm kBusiness{"business", UpdateBusiness, "BUSINESS", addBusiness, [] { return BUS.BUSINESSNOKEY; },
                            [](int32_t n) { BUS.BUSINESSNUMBER = n; }, 22, 20, 27, 43};
const ContactForm kPersonal{"personal", UpdatePersonal, "PERSONAL", addPersonal, [] { return PER.PERSONALNOKEY; },
                            [](int32_t n) { PER.PERSONALNUMBER = n; }, 21, 19, 28, 43};

void handOver(const ContactForm& c, int32_t number) {
  c.setNumber(number);
  readCurrent(c.numberKey());
}

TEST_F(LinkedRecordsTest, ADeleteIsRefusedWhileAnAttachedRecordCarriesTheNumber) {
  struct Case {
    const ContactForm& contact;
    bool service;
    bool phone;
  };
  // A personal contact's phones hold it back as a business contact's do: else
  // the next personal contact, given the freed number, would inherit them.
  const Case cases[] = {
      {kBusiness, true, false}, {kBusiness, false, true}, {kBusiness, false, false},
      {kPersonal, true, false}, {kPersonal, false, true}, {kPersonal, false, false},
  };
  for (const Case& c : cases) {
    const ContactForm& k = c.contact;
    const std::string what = std::string(k.name) + (c.service ? " with a service" : c.phone ? " with a phone" : "");
    freshFiles();
    k.add(1, "Adams");
    k.add(2, "Brown");
    // Attached records of contact 2 and of the other kind's contact 1 never count.
    addService(k.business(2), k.personal(2), "Two");
    addPhone(k.business(2), k.personal(2), "Work");
    addService(k.personal(1), k.business(1), "Other");
    addPhone(k.personal(1), k.business(1), "Home");
    if (c.service) addService(k.business(1), k.personal(1), "Mine");
    if (c.phone) addPhone(k.business(1), k.personal(1), "Cellular");
    const std::string services = fileImage("OLS");
    const std::string phones = fileImage("PHONES");
    isam::KeyedFile& file = *FindDataFile(k.file)->file;
    const bool refused = c.service || c.phone;

    if (!refused) {
      handOver(k, 1);
      ASSERT_TRUE(run(k.form, sc::kDel, {{kOk}})) << what;
      EXPECT_EQ(file.records(), 1) << what;
      EXPECT_EQ(file.pointer(), 0) << what;
    } else {
      handOver(k, 1);
      EXPECT_FALSE(run(k.form, sc::kDel, {{kOk}})) << what;
      EXPECT_TRUE(shows("This record is referenced from other file(s)")) << what;
      EXPECT_TRUE(shows("Linking field(s) have been restricted from")) << what;
      EXPECT_TRUE(shows("change and have been reset to original values")) << what;

      handOver(k, 1);
      EXPECT_FALSE(run(k.form, sc::kDel, {{kOk}, {sc::kEnter}})) << what;
      EXPECT_EQ(cell(k.rows, 80, k.okRow, k.cancelCol).attr, 0x47) << what;  // the focus on Cancel
      EXPECT_EQ(cell(k.rows, 80, k.okRow, k.okCol + 2), (sc::Cell{'O', 0x1F})) << what;  // Ok still there

      handOver(k, 1);
      const int32_t current = file.pointer();
      ASSERT_TRUE(run(k.form, sc::kDel, {{kOk}, {sc::kEnter}, {sc::kEsc}})) << what;
      EXPECT_EQ(file.records(), 2) << what;
      EXPECT_EQ(file.pointer(), current) << what;
    }
    EXPECT_EQ(fileImage("OLS"), services) << what;
    EXPECT_EQ(fileImage("PHONES"), phones) << what;
  }
}

TEST_F(LinkedRecordsTest, AChangeIsWrittenAndCommittedThoughAttachedRecordsExist) {
  for (const ContactForm* k : {&kBusiness, &kPersonal}) {
    freshFiles();
    k->add(1, "Adams");
    addService(k->business(1), k->personal(1), "Mine");
    addPhone(k->business(1), k->personal(1), "Work");
    handOver(*k, 1);
    const int32_t current = FindDataFile(k->file)->file->pointer();
    ASSERT_TRUE(run(k->form, sc::kEnter, {{kOk}})) << k->name;
    EXPECT_EQ(FindDataFile(k->file)->file->pointer(), current) << k->name;
    isam::beginTransaction(2, {FindDataFile(k->file)->file});  // nothing left held
    EXPECT_EQ(isam::errorCode(), 0) << k->name;
    isam::rollback();
  }
}

using vx::testing::Pipe;

// Another process holds a transaction on PHONES, which both contact forms
// lock: Ok gives the locked message, and the form stays as it was, with Ok
// to be pressed again; once the other process lets go, Ok goes through.
TEST_F(LinkedRecordsTest, ALockedFileGivesTheLockedMessageAndOkCanBeTriedAgain) {
  for (const ContactForm* k : {&kBusiness, &kPersonal}) {
    freshFiles();
    k->add(1, "Adams");
    Pipe ready, done;
    const pid_t child = ::fork();
    if (child == 0) {
      // Its own open of the file: the inherited ones share this process's locks.
      PhoRecord record{};
      isam::KeyedFile phones(kPhonesDecl, &record, nullptr);
      phones.open(isam::kReadOnlyDenyNone);
      isam::beginTransaction(2, {&phones});
      ready.send(isam::errorCode());
      done.receive();
      ::_exit(0);
    }
    ASSERT_EQ(ready.receive(), 0);

    handOver(*k, 1);
    EXPECT_FALSE(run(k->form, sc::kDel, {{kOk}})) << k->name;
    EXPECT_TRUE(shows("The transaction cannot be completed at")) << k->name;
    EXPECT_TRUE(shows("at this time.  One or more of the files")) << k->name;
    EXPECT_TRUE(shows("is already locked.  You may retry the operation")) << k->name;

    handOver(*k, 1);
    EXPECT_FALSE(run(k->form, sc::kDel, {{kOk}, {sc::kEnter}})) << k->name;
    EXPECT_EQ(cell(k->rows, 80, k->okRow, k->okCol + 2), (sc::Cell{'O', 0x4F})) << k->name;  // the focus on Ok
    EXPECT_EQ(FindDataFile(k->file)->file->records(), 1) << k->name;

    handOver(*k, 1);
    terminal.actWhenKeysLeft(1, [&] {
      done.send(1);
      int status = 0;
      ::waitpid(child, &status, 0);
    });
    ASSERT_TRUE(run(k->form, sc::kDel, {{kOk}, {sc::kEnter}, {kOk}})) << k->name;  // the same form, Ok again
    EXPECT_EQ(FindDataFile(k->file)->file->records(), 0) << k->name;
  }
}

// While the refusal waits for Ok no transaction is open: one held there would
// stop every other station's reads and writes of the three files until
// somebody pressed Ok.
TEST_F(LinkedRecordsTest, TheRefusalMessageHoldsNoTransaction) {
  for (const ContactForm* k : {&kBusiness, &kPersonal}) {
    freshFiles();
    k->add(1, "Adams");
    addPhone(k->business(1), k->personal(1), "Work");
    bool refusalShown = false;
    int beginWhileShown = -1;
    terminal.actWhenKeysLeft(1, [&] {
      refusalShown = shows("This record is referenced from other file(s)");
      isam::beginTransaction(2, {&PHONES});  // refused inside an open transaction
      beginWhileShown = isam::errorCode();
      if (beginWhileShown == 0) isam::rollback();
    });
    handOver(*k, 1);
    EXPECT_FALSE(run(k->form, sc::kDel, {{kOk}, {sc::kEnter}})) << k->name;
    EXPECT_TRUE(refusalShown) << k->name;
    EXPECT_EQ(beginWhileShown, 0) << k->name;
    EXPECT_EQ(FindDataFile(k->file)->file->records(), 1) << k->name;
  }
}

}  // namespace
}  // namespace vx::forms::testing
