// BusShowByName and BusShowByCompany: the business contacts by name and by
// company, with their on-line services and phones.
#include "browse/browse.h"
#include "browse/list_view.h"
#include "browse/list_windows.h"
#include "browse/rows.h"
#include "browse/views.h"
#include "data/business.h"
#include "forms/forms.h"
#include "shell/row_text.h"

namespace vx::browse {

using shell::RowText;
using shell::lastFirst;

namespace {

// Both windows share this control list, so field numbers 1 to 7 mean the same to the list view
// procedure in either; 48 is the Phones button's column.
constexpr auto kBusinessFamily = contactFamily(48);

constexpr ui::Title kByNameTitles[] = {title(29, "Business File by Last Name")};
constexpr auto kByNameControls =
    withHeadings({heading(3, 10, "Contact Name"), heading(3, 47, "Company Name")}, kBusinessFamily);
constexpr ui::ScreenStructure kByNameWindow = listWindow("BusShowByName", 25, 80, kByNameTitles, kByNameControls);

constexpr ui::Title kByCompanyTitles[] = {title(29, "Business File by Company")};
constexpr auto kByCompanyControls =
    withHeadings({heading(3, 10, "Company Name"), heading(3, 47, "Contact Name")}, kBusinessFamily);
constexpr ui::ScreenStructure kByCompanyWindow =
    listWindow("BusShowByCompany", 25, 80, kByCompanyTitles, kByCompanyControls);

// Reads whatever record BUS holds, so a row is right only while its record is the current one.
std::string contactName() { return lastFirst(BUS.LASTNAME.view(), BUS.FIRSTNAME.view()); }

}  // namespace

std::string BusShowByNameRow() { return RowText(74).put(3, 37, contactName()).put(39, 73, BUS.COMPANY.view()).str(); }

// Company and name get 35 columns each, 3 to 37 and 40 to 74; the name ends on the row's last
// column.
std::string BusShowByCompanyRow() {
  return RowText(74).put(3, 37, BUS.COMPANY.view()).put(40, 74, contactName()).str();
}

// The empty braces leave the range without a link, so the whole file shows; they must stay, since
// the two contact lists follow the range in ListView.
ListView BusShowByNameView() {
  return {kByNameWindow, BUSINESS, BUS.BUSINESSNAMEKEY, BusShowByNameRow, UpdateBusiness, {}, BusShowOLS,
          BusShowPhones};
}

// COMPANYKEY holds the company alone, so it does not sort the contacts of one company by name.
ListView BusShowByCompanyView() {
  return {kByCompanyWindow, BUSINESS, BUS.COMPANYKEY, BusShowByCompanyRow, UpdateBusiness, {}, BusShowOLS,
          BusShowPhones};
}

}  // namespace vx::browse

using namespace vx::browse;

void BusShowByName() { showList(BusShowByNameView()); }
void BusShowByCompany() { showList(BusShowByCompanyView()); }
