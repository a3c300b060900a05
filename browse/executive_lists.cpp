// ExeShowByDept and ExeShowByName: the Executive branch by department and by
// name. The phone always shows as ###-####, through its pattern.
#include "browse/browse.h"
#include "browse/list_view.h"
#include "browse/list_windows.h"
#include "browse/rows.h"
#include "browse/views.h"
#include "data/executive.h"
#include "forms/forms.h"
#include "platform/ui/picture.h"
#include "shell/row_text.h"

namespace vx::browse {

using shell::RowText;
using shell::lastFirstMiddle;

namespace {

constexpr ui::Title kByDeptTitles[] = {title(26, "Executive Branch by Department")};
// Row column n shows at screen column n + 3, as the list field starts at column 4; the phone at 65
// to 72 thus stands at 68 to 75, below the headings at 69.
constexpr auto kByDeptControls = withHeadings(
    {heading(3, 69, "Phone"), heading(4, 10, "Department"), heading(4, 41, "Name"), heading(4, 69, "(202)")},
    kGovernmentFamily);
constexpr ui::ScreenStructure kByDeptWindow = listWindow("ExeShowByDept", 25, 80, kByDeptTitles, kByDeptControls);

constexpr ui::Title kByNameTitles[] = {title(29, "Executive Branch by Name")};
constexpr auto kByNameControls = withHeadings(
    {heading(3, 69, "Phone"), heading(4, 10, "Name"), heading(4, 41, "Department"), heading(4, 69, "(202)")},
    kGovernmentFamily);
constexpr ui::ScreenStructure kByNameWindow = listWindow("ExeShowByName", 25, 80, kByNameTitles, kByNameControls);

// Eight characters come out between the p marks, the exact width of row columns 65 to 72; a longer
// pattern needs wider columns in both rows.
constexpr std::string_view kPhonePattern = "p###-####p";

std::string officialName() {
  return lastFirstMiddle(EXE.LASTNAME.view(), EXE.FIRSTNAME.view(), " ", EXE.MIDDLENAME.view());
}
// Blank when no phone is stored (the pattern would show 000-0000).
std::string phone() {
  if (EXE.PHONE.blank()) return "";
  // The stored text is read through the pattern into a value and written back through the same
  // pattern, so 5551234 shows as 555-1234.
  return ui::formatPattern(kPhonePattern, ui::patternValue(kPhonePattern, EXE.PHONE.view()));
}

}  // namespace

// Department and name get 30 columns each, with columns 33 and 64 left blank between the three
// parts; ExeShowByNameRow swaps the first two.
std::string ExeShowByDeptRow() {
  return RowText(74).put(3, 32, EXE.DEPARTMENT.view()).put(34, 63, officialName()).put(65, 72, phone()).str();
}

std::string ExeShowByNameRow() {
  return RowText(74).put(3, 32, officialName()).put(34, 63, EXE.DEPARTMENT.view()).put(65, 72, phone()).str();
}

// The members after the form keep their null defaults, so the whole file shows; the window has no
// fields 6 and 7 to call a contact list.
ListView ExeShowByDeptView() { return {kByDeptWindow, EXECUTIVE, EXE.DEPTKEY, ExeShowByDeptRow, UpdateExec}; }

ListView ExeShowByNameView() { return {kByNameWindow, EXECUTIVE, EXE.NAMEKEY, ExeShowByNameRow, UpdateExec}; }

}  // namespace vx::browse

using namespace vx::browse;

void ExeShowByDept() { showList(ExeShowByDeptView()); }
void ExeShowByName() { showList(ExeShowByNameView()); }
