// BusSelectForLabel and BusSelectForCard: the business contacts by company,
// for one mailing label or one Rolodex card. A contact without a company has
// no entry in the company key and is not listed.
#include "data/business.h"
#include "platform/ui/padded_text.h"
#include "print/selection.h"
#include "print/selection_list.h"
#include "print/selection_windows.h"
#include "shell/row_text.h"

namespace vx::print {

namespace {

using shell::lastFirst;
using shell::RowText;

constexpr ui::Title kLabelTitles[] = {title(33, "Select Business")};
constexpr Control kLabelControls[] = {
    heading(4, 10, "Company Name"),
    heading(4, 46, "Contact Name"),
    underline(5, 4, 74),
    listField(6, 4, 10, 74),  // 1
    selectButton(19, 30),     // 2
    cancelButton(19, 43),     // 3
};
constexpr ui::ScreenStructure kLabelWindow = listWindow("BusSelectForLabel", 21, 80, kLabelTitles, kLabelControls);

constexpr ui::Title kCardTitles[] = {title(24, "Select Business to Print"), title(49, "Card")};
constexpr Control kCardControls[] = {
    heading(3, 14, "Company Name"),
    heading(3, 50, "Contact Name"),
    underline(4, 4, 70),
    listField(5, 4, 12, 70),  // 1
    selectButton(18, 27),     // 2
    cancelButton(18, 40),     // 3
};
constexpr ui::ScreenStructure kCardWindow = listWindow("BusSelectForCard", 20, 76, kCardTitles, kCardControls);

// "  ", the company, " ", the contact in 35: "LAST, FIRST".
std::string labelRow() {
  return RowText(74)
      .put(3, 37, BUS.COMPANY.view())
      .put(39, 73, lastFirst(BUS.LASTNAME.view(), BUS.FIRSTNAME.view()))
      .str();
}

// "  ", the company, " ", the contact in 30: "LAST, FIRST", both clipped.
std::string cardRow() {
  return RowText(70)
      .put(3, 37, BUS.COMPANY.view())
      .put(39, 68, lastFirst(BUS.LASTNAME.view(), ui::clipped(BUS.FIRSTNAME.view())))
      .str();
}

}  // namespace

}  // namespace vx::print

using namespace vx::print;

void BusSelectForLabel() { selectRecord({kLabelWindow, BUSINESS, BUS.COMPANYKEY, labelRow}); }
void BusSelectForCard() { selectRecord({kCardWindow, BUSINESS, BUS.COMPANYKEY, cardRow}); }
