// UpdateHouse: adds, changes or deletes a member of the House of Representatives.
#include "data/house.h"
#include "forms/form_window.h"
#include "forms/forms.h"
#include "forms/record_form.h"

namespace {

using namespace vx::forms;
using vx::ui::option;

// Describes the House screen as data and leaves its running to runRecordForm. The control table
// sets the layout and field numbers, bind connects those numbers to the HOU buffer in the same
// order, and the description adds the file and its numbering key. Inserting a field shifts the
// number of each one after it, so both lists must move in step.
constexpr vx::ui::Title kTitles[] = {title(21, "Update House of Representatives File")};
// An option group counts as one field and its options as none: Party is 5 with its four choices,
// and State follows as 6. The "20515 -" before Zip_4 is fixed text, so the record receives just
// the four characters typed after it.
constexpr vx::ui::Control kControls[] = {
    actionMessage(3, 24),                                                                                    // 1
    prompt(5, 4, "Last"), entry(5, 24, "s15", kRequired | kLeftJustify | kCapitalize | kInsert),             // 2
    prompt(5, 9, "First"), entry(5, 40, "s15", kRequired | kLeftJustify | kCapitalize | kInsert),            // 3
    prompt(5, 15, "Middle:"), entry(5, 56, "s15", kCapitalize | kInsert),                                    // 4
    optionGroup(6, 16, "Party:"),                                                                            // 5
    option(6, 24, "D"), option(6, 31, "R"), option(6, 38, "I"), option(6, 45, "L"),
    prompt(7, 16, "State:"), entry(7, 24, "s2", kRequired | kLeftJustify | kUpperCase | kInsert),            // 6
    prompt(8, 13, "District:"), entry(8, 24, "n2.0", kOverwrite),                                            // 7
    prompt(9, 13, "Location:"), entry(9, 24, "s20", kRequired | kLeftJustify | kUpperCase | kInsert),        // 8
    prompt(10, 16, "Zip_4:"), fixedText(10, 24, "20515 -"),
    entry(10, 32, "s4", kRequired | kLeftJustify | kUpperCase | kInsert),                                    // 9
    prompt(11, 16, "Phone:"), entry(11, 24, "p###-####p", kRequired | kLeftJustify | kUpperCase | kInsert),  // 10
    prompt(12, 18, "Fax:"), entry(12, 24, "p###-####p", kLeftJustify | kUpperCase | kInsert),                // 11
    prompt(14, 16, "Notes:"), notes(14, 24, kInsert),                                                        // 12
    okButton(18, 22),                                                                                        // 13
    cancelButton(18, 42),                                                                                    // 14
};
constexpr vx::ui::ScreenStructure kWindow = formWindow("UpdateHouse", 20, 76, kTitles, kControls);

// Twelve bindings for fields 1 to 12. PARTY appears once for the whole option group; a binding per
// option would push STATE and the rest onto the wrong entries.
void bind(vx::ui::Window& window, vx::ui::Binding actionMessage) {
  window.bind({actionMessage, HOU.LASTNAME, HOU.FIRSTNAME, HOU.MIDDLENAME, HOU.PARTY, HOU.STATE, HOU.DISTRICT,
               HOU.LOCATION, HOU.ZIP_4, HOU.PHONE, HOU.FAX, HOU.NOTES});
}

}  // namespace

// HOUSENUMBER and CONGRESSNUMKEY belong together despite their names: numbering puts a value in
// the field and searches by the key. The quoted text serves the duplicate key message.
void UpdateHouse() {
  vx::forms::runRecordForm({
      .window = kWindow,
      .file = HOUSE,
      .bind = bind,
      .fileLine = "The file: House could not be updated",
      .number = vx::forms::RecordNumber{HOU.HOUSENUMBER, HOU.CONGRESSNUMKEY, " hou:HouseNumber "},
  });
}
