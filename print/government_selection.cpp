// SenSelectForLabel and RepSelectForLabel: the Senators by party, state and
// last name, the House members by last, first and middle name, state and
// party, for one mailing label. Both windows have the same controls and rows.
#include <string_view>

#include "data/house.h"
#include "data/senate.h"
#include "print/selection.h"
#include "print/selection_list.h"
#include "print/selection_windows.h"
#include "shell/row_text.h"

namespace vx::print {

namespace {

using shell::RowText;

constexpr Control kControls[] = {
    heading(3, 6, "P"),
    heading(3, 8, "ST"),
    heading(3, 14, "Last"),
    heading(3, 19, "Name"),
    heading(3, 29, "First"),
    heading(3, 35, "Name"),
    underline(4, 4, 40),
    listField(5, 4, 13, 40),  // 1
    selectButton(19, 13),     // 2
    cancelButton(19, 26),     // 3
};

constexpr ui::Title kSenateTitles[] = {title(16, "Select Senator")};
constexpr ui::ScreenStructure kSenateWindow = listWindow("SenSelectForLabel", 21, 46, kSenateTitles, kControls);

constexpr ui::Title kHouseTitles[] = {title(13, "Select Representative")};
constexpr ui::ScreenStructure kHouseWindow = listWindow("RepSelectForLabel", 21, 46, kHouseTitles, kControls);

// "  ", party, " ", state, " ", last name, " ", first name: 1, 2, 15 and 15 columns.
std::string governmentRow(std::string_view party, std::string_view state, std::string_view last,
                          std::string_view first) {
  return RowText(40).put(3, 3, party).put(5, 6, state).put(8, 22, last).put(24, 38, first).str();
}

std::string senatorRow() {
  return governmentRow(SEN.PARTY.view(), SEN.STATE.view(), SEN.LASTNAME.view(), SEN.FIRSTNAME.view());
}
std::string memberRow() {
  return governmentRow(HOU.PARTY.view(), HOU.STATE.view(), HOU.LASTNAME.view(), HOU.FIRSTNAME.view());
}

}  // namespace

}  // namespace vx::print

using namespace vx::print;

void SenSelectForLabel() { selectRecord({kSenateWindow, SENATE, SEN.PARTYKEY, senatorRow}); }
void RepSelectForLabel() { selectRecord({kHouseWindow, HOUSE, HOU.NAMEKEY, memberRow}); }
