// UpdateSenate: adds, changes or deletes a Senator.
#include "data/senate.h"
#include "forms/form_window.h"
#include "forms/forms.h"
#include "forms/record_form.h"

namespace {

using namespace vx::forms;
using vx::ui::option;

// Describes the Senate screen and gives it to runRecordForm, which works on the SEN buffer. The
// control table fixes positions and field numbers, bind lists the record fields in that same
// order, and the description names the file and the key its numbers come from. A change to one
// list needs the matching change in the other.
constexpr vx::ui::Title kTitles[] = {title(30, "Update Senate File")};
// Party is one field whatever the number of its options. On row 9 the fixed "20510 -" fills
// columns 25 to 31, the painted cell is 32 and the entry starts at 33; fixed text and painted cell
// take no field number.
constexpr vx::ui::Control kControls[] = {
    actionMessage(3, 24),                                                                                    // 1
    prompt(5, 5, "Last"), entry(5, 25, "s15", kRequired | kLeftJustify | kCapitalize | kInsert),             // 2
    prompt(5, 10, "First"), entry(5, 41, "s15", kRequired | kLeftJustify | kCapitalize | kInsert),           // 3
    prompt(5, 16, "Middle:"), entry(5, 57, "s15", kCapitalize | kInsert),                                    // 4
    optionGroup(6, 17, "Party:"),                                                                            // 5
    option(6, 25, "D"), option(6, 32, "R"), option(6, 39, "I"), option(6, 46, "L"),
    prompt(7, 17, "State:"), entry(7, 25, "s2", kRequired | kLeftJustify | kUpperCase | kInsert),            // 6
    prompt(8, 14, "Location:"), entry(8, 25, "s20", kRequired | kLeftJustify | kUpperCase | kInsert),        // 7
    prompt(9, 17, "Zip_4:"), fixedText(9, 25, "20510 -"), paintedCell(9, 32),
    entry(9, 33, "s4", kRequired | kLeftJustify | kUpperCase | kInsert),                                     // 8
    prompt(10, 17, "Phone:"), entry(10, 25, "p###-####p", kRequired | kLeftJustify | kUpperCase | kInsert),  // 9
    prompt(11, 19, "Fax:"), entry(11, 25, "p###-####p", kLeftJustify | kUpperCase | kInsert),                // 10
    prompt(13, 17, "Notes:"), notes(13, 25, kInsert),                                                        // 11
    okButton(17, 22),                                                                                        // 12
    cancelButton(17, 42),                                                                                    // 13
};
constexpr vx::ui::ScreenStructure kWindow = formWindow("UpdateSenate", 19, 76, kTitles, kControls);

// Eleven bindings for fields 1 to 11. There is no district here, so LOCATION is field 7 and not 8
// as on the House screen; a list copied from there would be off by one from this point.
void bind(vx::ui::Window& window, vx::ui::Binding actionMessage) {
  window.bind({actionMessage, SEN.LASTNAME, SEN.FIRSTNAME, SEN.MIDDLENAME, SEN.PARTY, SEN.STATE, SEN.LOCATION,
               SEN.ZIP_4, SEN.PHONE, SEN.FAX, SEN.NOTES});
}

}  // namespace

// SENATENUMBER is numbered through CONGRESSNUMKEY: with 104 as the highest number in the file the
// next add gets 105, and an empty file starts at 1.
void UpdateSenate() {
  vx::forms::runRecordForm({
      .window = kWindow,
      .file = SENATE,
      .bind = bind,
      .fileLine = "The file: Senate could not be updated",
      .number = vx::forms::RecordNumber{SEN.SENATENUMBER, SEN.CONGRESSNUMKEY, " Sen:SenateNumber "},
  });
}
