// UpdateExec: adds, changes or deletes an entry of the Executive branch.
#include "data/executive.h"
#include "forms/form_window.h"
#include "forms/forms.h"
#include "forms/record_form.h"

namespace {

using namespace vx::forms;

// Describes the Executive branch screen and passes it to runRecordForm, which runs it on the EXE
// record buffer. Control table and bind list correspond by position, so a new entry needs its
// place in both.
constexpr vx::ui::Title kTitles[] = {title(25, "Update Executive Branch File")};
// The three names share row 6: entries of 15 characters at columns 25, 41 and 57 leave one blank
// column between them (25 to 39, then 41). A wider picture would run into its neighbour.
constexpr vx::ui::Control kControls[] = {
    actionMessage(3, 24),                                                                                   // 1
    prompt(5, 12, "Department:"), entry(5, 25, "s30", kLeftJustify | kCapitalize | kInsert),                // 2
    prompt(6, 5, "First"), entry(6, 25, "s15", kRequired | kLeftJustify | kCapitalize | kInsert),           // 3
    prompt(6, 11, "Middle"), entry(6, 41, "s15", kLeftJustify | kCapitalize | kInsert),                     // 4
    prompt(6, 18, "Last:"), entry(6, 57, "s15", kRequired | kLeftJustify | kCapitalize | kInsert),          // 5
    prompt(7, 17, "Phone:"), entry(7, 25, "p###-####p", kRequired | kLeftJustify | kCapitalize | kInsert),  // 6
    prompt(8, 17, "Notes:"), notes(8, 25, kInsert),                                                         // 7
    okButton(13, 22),                                                                                       // 8
    cancelButton(13, 42),                                                                                   // 9
};
constexpr vx::ui::ScreenStructure kWindow = formWindow("UpdateExec", 15, 76, kTitles, kControls);

// Seven bindings for fields 1 to 7, in screen order; OK and Cancel take none.
void bind(vx::ui::Window& window, vx::ui::Binding actionMessage) {
  window.bind({actionMessage, EXE.DEPARTMENT, EXE.FIRSTNAME, EXE.MIDDLENAME, EXE.LASTNAME, EXE.PHONE, EXE.NOTES});
}

}  // namespace

// No attached files are given, as this is a plain numbered form.
void UpdateExec() {
  vx::forms::runRecordForm({
      .window = kWindow,
      .file = EXECUTIVE,
      .bind = bind,
      .fileLine = "The file: Executive could not be updated",
      .number = vx::forms::RecordNumber{EXE.EXECNUMBER, EXE.EXECNUMBERKEY, " Exe:ExecNumber "},
  });
}
