// PerShowByName: the personal contacts by name, with their on-line services
// and phones.
#include "browse/browse.h"
#include "browse/list_view.h"
#include "browse/list_windows.h"
#include "browse/rows.h"
#include "browse/views.h"
#include "data/personal.h"
#include "forms/forms.h"
#include "shell/row_text.h"

namespace vx::browse {

using shell::RowText;
using shell::lastFirstMiddle;

namespace {

constexpr ui::Title kTitles[] = {title(30, "Personal Files by Name")};
// The Phones button stands at column 47, one to the left of its place in the business lists.
constexpr auto kControls = withHeadings({heading(3, 12, "Name"), heading(3, 45, "Address")}, contactFamily(47));
constexpr ui::ScreenStructure kWindow = listWindow("PerShowByName", 25, 80, kTitles, kControls);

}  // namespace

std::string PerShowByNameRow() {
  // Two blanks go in as the third argument here, where the government lists pass one.
  std::string name = lastFirstMiddle(PER.LASTNAME.view(), PER.FIRSTNAME.view(), "  ", PER.MIDDLENAME.view());
  // The name gets 30 columns, 4 to 33, and the address 35, 37 to 71, so columns 34 to 36 part
  // them.
  return RowText(74).put(4, 33, name).put(37, 71, PER.ADDRESS.view()).str();
}

ListView PerShowByNameView() {
  return {kWindow, PERSONAL, PER.PERSONALNAMEKEY, PerShowByNameRow, UpdatePersonal, {}, PerShowOLS, PerShowPhones};
}

}  // namespace vx::browse

using namespace vx::browse;

void PerShowByName() { showList(PerShowByNameView()); }
