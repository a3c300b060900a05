// The twelve reports run whole through the headless runtime to a FILE
// destination, and the bytes of that file compared with the layouts: labels
// one across with no form feed; cards with the form length control, the name
// band, a line per phone, the address band and the form feed.
#include <string>

#include "print/print.h"
#include "tests/print/report_fixture.h"

namespace vx::print::testing {
namespace {

class ReportsTest : public ReportTest {};

const sc::KeyStep kDown{sc::kDown}, kEnter{sc::kEnter};

// Labels: in company order, the contact without a company left out; blank
// lines kept; a blank state leaves two blanks between city and ZIP code.
TEST_F(ReportsTest, BusinessLabels) {
  EXPECT_EQ(print(BusPrintAllLabels),
            "John Smith\nAcme Tools\n1 Main St\nSuite 2\nDenver CO 80202-1234\nUSA\n"
            "Ann Lee\nAcme Tools\n9 Elm Rd\n\nBoulder  80301\n\n"
            "Zed Young\nBeta Co\n7 Pine St\n\nAspen CO 81611\nUSA\n");
  // The second of the same company chosen; the state at its full width: four blanks.
  EXPECT_EQ(print(BusPrintOneLabel, {kDown, kEnter}), "Ann Lee\nAcme Tools\n9 Elm Rd\n\nBoulder    80301\n\n");
}

TEST_F(ReportsTest, PersonalLabels) {
  EXPECT_EQ(print(PerPrintAllLabels),
            "\nJane Doe\n12 Elm Street\nColumbus OH 43215\nUSA\n\n"
            "\nTom Ray\n3 Bay Rd\nDayton OH 45402\n\n\n"
            "\n\n8 Hill Ln\nAkron OH 44308\n\n\n");
  // Five lines; the list is in number order.
  EXPECT_EQ(print(PerPrintOneLabel, {kDown, kEnter}), "\nTom Ray\n3 Bay Rd\nDayton OH 45402\n\n");
}

// Senators by party, state and last name; a blank middle name leaves two blanks.
TEST_F(ReportsTest, SenateLabels) {
  const std::string cole = "\n\nHonorable Cy  Cole\nUnited States Senate\nWashington DC 20510-9012\n\n";
  const std::string ames = "\n\nHonorable Bo K Ames\nUnited States Senate\nWashington DC 20510-5678\n\n";
  const std::string roe = "\n\nHonorable Ann  Roe\nUnited States Senate\nWashington DC 20510-1234\n\n";
  EXPECT_EQ(print(SenPrintAllLabels), cole + ames + roe);
  // The selection list is in party order too: D AZ Cole, D CA Ames, R OH Roe.
  EXPECT_EQ(print(SenPrintOneLabel, {kDown, kEnter}), ames);
}

// House members by state, district and last name.
TEST_F(ReportsTest, HouseLabels) {
  const std::string bell =
      "\n\nHonorable Sue  Bell\nUnited States House of Representatives\nWashington DC 20515-4321\n\n";
  const std::string ames =
      "\n\nHonorable Al  Ames\nUnited States House of Representatives\nWashington DC 20515-1111\n\n";
  const std::string pace =
      "\n\nHonorable Tom J Pace\nUnited States House of Representatives\nWashington DC 20515-1234\n\n";
  EXPECT_EQ(print(RepPrintAllLabels), bell + ames + pace);
  // The selection list is in name order: Ames, Bell, Pace.
  EXPECT_EQ(print(RepPrintOneLabel, {kDown, kDown, kEnter}), pace);
}

// A member with blank state, district and last name has no entry in the
// state order of the labels, but is in the name list: chosen, it is printed,
// once.
TEST_F(ReportsTest, AChosenRecordMissingFromTheLabelOrderIsPrinted) {
  HOUSE.clearBuffer();
  HOU.HOUSENUMBER = 4;
  HOU.FIRSTNAME = "Cher";
  HOU.PARTY = "I";
  HOU.ZIP_4 = "7777";
  HOUSE.add();
  ASSERT_EQ(isam::errorCode(), 0);
  // First in name order: the blank last name sorts first.
  EXPECT_EQ(print(RepPrintOneLabel, {kEnter}),
            "\n\nHonorable Cher\nUnited States House of Representatives\nWashington DC 20515-7777\n\n");
}

const std::string kCardStart = "\x1b" "C\x12";
const std::string kCardEnd = "\f";

// Cards in number order; a contact without phones has none; one line per phone.
TEST_F(ReportsTest, BusinessCards) {
  const std::string smith = kCardStart +
                            " John Smith\n Acme Tools\n"
                            " Work     (303)555-0101\n Cellular (303)555-0102\n"
                            " 1 Main St\n Suite 2\n Denver, CO 80202-1234\n USA\n" +
                            kCardEnd;
  const std::string lee = kCardStart +
                          " Ann Lee\n Acme Tools\n"
                          " Home     +44 20 7946 0000\n"
                          " 9 Elm Rd\n\n Boulder,    80301\n\n" +
                          kCardEnd;
  const std::string roe = kCardStart + " Bob Roe\n\n FAX      (970)555-0109\n 5 Oak Ave\n\n Vail, CO 81657\n\n" + kCardEnd;
  EXPECT_EQ(print(BusPrintAllCards), smith + lee + roe);
  // The one-card report: the company first, no comma after the city; the second of Acme Tools chosen.
  EXPECT_EQ(print(BusPrintOneCard, {kDown, kEnter}),
            kCardStart + " Acme Tools\n Ann Lee\n Home     +44 20 7946 0000\n 9 Elm Rd\n\n Boulder    80301\n\n" +
                kCardEnd);
}

// Cards in name order; the contact without any name is not in that order.
TEST_F(ReportsTest, PersonalCards) {
  const std::string doe = kCardStart + " Jane Q Doe\n Home     (614)555-0100\n 12 Elm Street\n Columbus OH 43215\n" + kCardEnd;
  const std::string ray = kCardStart +
                          " Tom  Ray\n Work     (937)555-0122\n Cellular (937)555-0123\n 3 Bay Rd\n Dayton OH 45402\n" +
                          kCardEnd;
  EXPECT_EQ(print(PerPrintAllCards), doe + ray);
  // The selection list is in name order too: Doe, Ray.
  EXPECT_EQ(print(PerPrintOneCard, {kDown, kEnter}), ray);
}

// The phones' order is by contact and the cards' by name: a card whose
// phones were read past, or come later, gets them all the same.
TEST_F(ReportsTest, CardsInNameOrderFindEveryContactsPhones) {
  const Person added[] = {{4, "Zoe", "", "Adams", "1 Ash Ct", "Kent", "OH", "44240", ""},
                          {5, "Zed", "", "Zulu", "2 Yew Ct", "Lima", "OH", "45801", ""}};
  for (const Person& p : added) addPerson(p);
  const Phone phones[] = {{0, 5, "Home", "D", "(419)555-0150"}, {0, 4, "Work", "D", "(330)555-0140"},
                          {0, 5, "FAX", "D", "(419)555-0151"}};
  for (const Phone& p : phones) addPhone(p);
  ASSERT_EQ(isam::errorCode(), 0);
  ClearRecordBuffers();
  const std::string adams = kCardStart + " Zoe  Adams\n Work     (330)555-0140\n 1 Ash Ct\n Kent OH 44240\n" + kCardEnd;
  const std::string doe = kCardStart + " Jane Q Doe\n Home     (614)555-0100\n 12 Elm Street\n Columbus OH 43215\n" + kCardEnd;
  const std::string ray = kCardStart +
                          " Tom  Ray\n Work     (937)555-0122\n Cellular (937)555-0123\n 3 Bay Rd\n Dayton OH 45402\n" +
                          kCardEnd;
  const std::string zulu = kCardStart +
                           " Zed  Zulu\n Home     (419)555-0150\n FAX      (419)555-0151\n 2 Yew Ct\n Lima OH 45801\n" +
                           kCardEnd;
  EXPECT_EQ(print(PerPrintAllCards), adams + doe + ray + zulu);
}

}  // namespace
}  // namespace vx::print::testing
