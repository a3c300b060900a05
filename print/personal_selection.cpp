// PerSelectForLabel and PerSelectForCard: the personal contacts by number for
// one mailing label, by name for one Rolodex card. A contact whose three
// names are all blank has no entry in the name key and is not listed there.
#include "data/personal.h"
#include "print/selection.h"
#include "print/selection_list.h"
#include "print/selection_windows.h"
#include "shell/row_text.h"

namespace vx::print {

namespace {

using shell::lastFirst;
using shell::lastFirstMiddle;
using shell::RowText;

// No headings, so no underline either.
constexpr ui::Title kLabelTitles[] = {title(13, "Select Name for Label")};
constexpr Control kLabelControls[] = {
    listField(3, 4, 15, 39),  // 1
    selectButton(19, 13),     // 2
    cancelButton(19, 26),     // 3
};
constexpr ui::ScreenStructure kLabelWindow = listWindow("PerSelectForLabel", 21, 46, kLabelTitles, kLabelControls);

constexpr ui::Title kCardTitles[] = {title(13, "Select Name for Rolodex Card")};
constexpr Control kCardControls[] = {
    heading(3, 25, "Name"),
    underline(4, 9, 36),
    listField(5, 9, 12, 36),  // 1
    selectButton(18, 16),     // 2
    cancelButton(18, 29),     // 3
};
constexpr ui::ScreenStructure kCardWindow = listWindow("PerSelectForCard", 20, 52, kCardTitles, kCardControls);

// "  ", the name in 35: "LAST, FIRST".
std::string labelRow() { return RowText(39).put(3, 37, lastFirst(PER.LASTNAME.view(), PER.FIRSTNAME.view())).str(); }

// "  ", the name in 30: "LAST, FIRST MIDDLE", the last and first clipped.
std::string cardRow() {
  return RowText(36)
      .put(3, 32, lastFirstMiddle(PER.LASTNAME.view(), PER.FIRSTNAME.view(), " ", PER.MIDDLENAME.view()))
      .str();
}

}  // namespace

}  // namespace vx::print

using namespace vx::print;

void PerSelectForLabel() { selectRecord({kLabelWindow, PERSONAL, PER.PERSONALNOKEY, labelRow}); }
void PerSelectForCard() { selectRecord({kCardWindow, PERSONAL, PER.PERSONALNAMEKEY, cardRow}); }
