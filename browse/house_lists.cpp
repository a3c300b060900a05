// RepShowByName, RepShowByParty and RepShowByState: the House of
// Representatives in three orders. The area code "(202)" stands once above
// the phone and fax columns.
#include "browse/browse.h"
#include "browse/list_view.h"
#include "browse/list_windows.h"
#include "browse/rows.h"
#include "browse/views.h"
#include "data/house.h"
#include "forms/forms.h"
#include "platform/ui/picture.h"
#include "shell/row_text.h"

namespace vx::browse {

using shell::RowText;
using shell::lastFirstMiddle;

namespace {

constexpr ui::Title kByNameTitles[] = {title(22, "House of Representatives by Last Name")};
// A heading for a narrow column sits at its row column plus 3, since the list field starts at
// screen column 4: the party at 41 goes under 44, the state at 43 under 46 and the district at 47
// under 50. If a column moves in RepShowByNameRow, its heading here must move too.
constexpr auto kByNameControls =
    withHeadings({heading(3, 57, "Phone"), heading(3, 67, "Fax"), heading(4, 15, "Name"), heading(4, 44, "P"),
                  heading(4, 46, "ST"), heading(4, 50, "DT"), heading(4, 57, "(202)"), heading(4, 67, "(202)")},
                 kGovernmentFamily);
constexpr ui::ScreenStructure kByNameWindow = listWindow("RepShowByName", 25, 80, kByNameTitles, kByNameControls);

constexpr ui::Title kByPartyTitles[] = {title(22, "House of Representatives List by Party")};
constexpr auto kByPartyControls =
    withHeadings({heading(3, 57, "Phone"), heading(3, 68, "Fax"), heading(4, 7, "P"), heading(4, 9, "ST"),
                  heading(4, 23, "Name"), heading(4, 51, "DT"), heading(4, 57, "(202)"), heading(4, 68, "(202)")},
                 kGovernmentFamily);
constexpr ui::ScreenStructure kByPartyWindow = listWindow("RepShowByParty", 25, 80, kByPartyTitles, kByPartyControls);

constexpr ui::Title kByStateTitles[] = {title(22, "House of Representatives List by State")};
// The two-character state comes first, so P stands at 10 here; in the party window P is at 7 and
// ST at 9.
constexpr auto kByStateControls =
    withHeadings({heading(3, 57, "Phone"), heading(3, 68, "Fax"), heading(4, 7, "ST"), heading(4, 10, "P"),
                  heading(4, 23, "Name"), heading(4, 51, "DT"), heading(4, 57, "(202)"), heading(4, 68, "(202)")},
                 kGovernmentFamily);
constexpr ui::ScreenStructure kByStateWindow = listWindow("RepShowByState", 25, 80, kByStateTitles, kByStateControls);

std::string memberName() {
  return lastFirstMiddle(HOU.LASTNAME.view(), HOU.FIRSTNAME.view(), " ", HOU.MIDDLENAME.view());
}
// The district is stored as a number, so it needs a picture to become text; each of the three rows
// gives it two columns.
std::string district() { return ui::formatNumber("n2.0", HOU.DISTRICT.get()); }

}  // namespace

// Phone and fax go in as stored, without the pattern the Executive rows use, in eight columns each
// from 53 and 64; the other two House rows keep these places.
std::string RepShowByNameRow() {
  return RowText(74)
      .put(3, 37, memberName())
      .put(41, 41, HOU.PARTY.view())
      .put(43, 44, HOU.STATE.view())
      .put(47, 48, district())
      .put(53, 60, HOU.PHONE.view())
      .put(64, 71, HOU.FAX.view())
      .str();
}

std::string RepShowByPartyRow() {
  return RowText(74)
      .put(4, 4, HOU.PARTY.view())
      .put(6, 7, HOU.STATE.view())
      .put(11, 45, memberName())
      .put(48, 49, district())
      .put(53, 60, HOU.PHONE.view())
      .put(64, 71, HOU.FAX.view())
      .str();
}

// From column 11 on this matches RepShowByPartyRow; only the state, now at 4 to 5, and the party,
// now at 7, trade places.
std::string RepShowByStateRow() {
  return RowText(74)
      .put(4, 5, HOU.STATE.view())
      .put(7, 7, HOU.PARTY.view())
      .put(11, 45, memberName())
      .put(48, 49, district())
      .put(53, 60, HOU.PHONE.view())
      .put(64, 71, HOU.FAX.view())
      .str();
}

// Window, key and row function must belong together: the key sets the order, and a row built for
// another list would not stand under these headings.
ListView RepShowByNameView() { return {kByNameWindow, HOUSE, HOU.NAMEKEY, RepShowByNameRow, UpdateHouse}; }

ListView RepShowByPartyView() { return {kByPartyWindow, HOUSE, HOU.PARTYKEY, RepShowByPartyRow, UpdateHouse}; }

ListView RepShowByStateView() { return {kByStateWindow, HOUSE, HOU.STATEKEY, RepShowByStateRow, UpdateHouse}; }

}  // namespace vx::browse

using namespace vx::browse;

// The view is a temporary to which ListProcedure keeps a reference; it lives until showList
// returns, which covers the whole run.
void RepShowByName() { showList(RepShowByNameView()); }
void RepShowByParty() { showList(RepShowByPartyView()); }
void RepShowByState() { showList(RepShowByStateView()); }
