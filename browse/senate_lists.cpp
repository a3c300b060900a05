// SenShowByName, SenShowByParty and SenShowByState: the Senate in three
// orders. The area code "(202)" stands once above the phone and fax columns.
#include "browse/browse.h"
#include "browse/list_view.h"
#include "browse/list_windows.h"
#include "browse/rows.h"
#include "browse/views.h"
#include "data/senate.h"
#include "forms/forms.h"
#include "shell/row_text.h"

namespace vx::browse {

using shell::RowText;
using shell::lastFirstMiddle;

namespace {

constexpr ui::Title kByNameTitles[] = {title(26, "U.S. Senate List by Last Name")};
// The one heading "P ST" at 44 serves two row columns: with the list field starting at screen
// column 4, the party at 41 shows at 44 and the state at 43 shows at 46, just where the S stands.
constexpr auto kByNameControls =
    withHeadings({heading(3, 53, "Phone"), heading(3, 66, "Fax"), heading(4, 17, "Name"), heading(4, 44, "P ST"),
                  heading(4, 53, "(202)"), heading(4, 66, "(202)")},
                 kGovernmentFamily);
constexpr ui::ScreenStructure kByNameWindow = listWindow("SenShowByName", 25, 80, kByNameTitles, kByNameControls);

constexpr ui::Title kByPartyTitles[] = {title(28, "U.S. Senate List by Party")};
constexpr auto kByPartyControls =
    withHeadings({heading(3, 55, "Phone"), heading(3, 66, "Fax"), heading(4, 8, "P"), heading(4, 10, "ST"),
                  heading(4, 24, "Name"), heading(4, 55, "(202)"), heading(4, 66, "(202)")},
                 kGovernmentFamily);
constexpr ui::ScreenStructure kByPartyWindow = listWindow("SenShowByParty", 25, 80, kByPartyTitles, kByPartyControls);

constexpr ui::Title kByStateTitles[] = {title(28, "U.S. Senate List by State")};
// ST at 8 lies over the state at row columns 5 and 6, and P at 11 over the party at 8; the party
// window has P first, at 8, and ST at 10.
constexpr auto kByStateControls =
    withHeadings({heading(3, 55, "Phone"), heading(3, 66, "Fax"), heading(4, 8, "ST"), heading(4, 11, "P"),
                  heading(4, 24, "Name"), heading(4, 55, "(202)"), heading(4, 66, "(202)")},
                 kGovernmentFamily);
constexpr ui::ScreenStructure kByStateWindow = listWindow("SenShowByState", 25, 80, kByStateTitles, kByStateControls);

std::string senatorName() {
  return lastFirstMiddle(SEN.LASTNAME.view(), SEN.FIRSTNAME.view(), " ", SEN.MIDDLENAME.view());
}

}  // namespace

// The phone starts at 49 here but at 51 in the other two Senate rows, and its heading moves with
// it, standing at 53 in this window and at 55 in theirs; the fax keeps 62 to 69 in all three.
std::string SenShowByNameRow() {
  return RowText(74)
      .put(5, 39, senatorName())
      .put(41, 41, SEN.PARTY.view())
      .put(43, 44, SEN.STATE.view())
      .put(49, 56, SEN.PHONE.view())
      .put(62, 69, SEN.FAX.view())
      .str();
}

// Party and state lead here, so the name starts at 12; it keeps the 35 columns it has in
// SenShowByNameRow.
std::string SenShowByPartyRow() {
  return RowText(74)
      .put(5, 5, SEN.PARTY.view())
      .put(7, 8, SEN.STATE.view())
      .put(12, 46, senatorName())
      .put(51, 58, SEN.PHONE.view())
      .put(62, 69, SEN.FAX.view())
      .str();
}

std::string SenShowByStateRow() {
  return RowText(74)
      .put(5, 6, SEN.STATE.view())
      .put(8, 8, SEN.PARTY.view())
      .put(12, 46, senatorName())
      .put(51, 58, SEN.PHONE.view())
      .put(62, 69, SEN.FAX.view())
      .str();
}

// The members after the form are left at their defaults: no link, so the whole Senate file shows,
// and no contact lists.
ListView SenShowByNameView() { return {kByNameWindow, SENATE, SEN.NAMEKEY, SenShowByNameRow, UpdateSenate}; }

ListView SenShowByPartyView() { return {kByPartyWindow, SENATE, SEN.PARTYKEY, SenShowByPartyRow, UpdateSenate}; }

ListView SenShowByStateView() { return {kByStateWindow, SENATE, SEN.STATEKEY, SenShowByStateRow, UpdateSenate}; }

}  // namespace vx::browse

using namespace vx::browse;

void SenShowByName() { showList(SenShowByNameView()); }
void SenShowByParty() { showList(SenShowByPartyView()); }
void SenShowByState() { showList(SenShowByStateView()); }
