// UpdatePersonal: adds, changes or deletes a personal contact. Like a business
// contact, it cannot be deleted while phones or on-line services point at it:
// the next contact added would take over its number and them with it.
#include "data/ols.h"
#include "data/personal.h"
#include "data/phones.h"
#include "forms/form_window.h"
#include "forms/forms.h"
#include "forms/record_form.h"

namespace {

using namespace vx::forms;

// Describes the personal contact screen for runRecordForm, which carries out the add, change or
// delete on the PER buffer. The table gives the layout, bind the matching record fields, and the
// description the numbering key and the files that may hold records of this contact. As fields are
// known by position, the two lists must keep the same order.
constexpr vx::ui::Title kTitles[] = {title(31, "Update Personal File")};
// No entry here has kRequired, so the table itself does not ask for a name, unlike the business
// screen. Notes starts in overwrite mode where the other entries that name a mode use insert.
constexpr vx::ui::Control kControls[] = {
    actionMessage(3, 26),                                                                      // 1
    prompt(5, 12, "First Name:"), entry(5, 24, "s15", kLeftJustify | kCapitalize | kInsert),   // 2
    prompt(6, 11, "Middle Name:"), entry(6, 24, "s15", kLeftJustify | kCapitalize | kInsert),  // 3
    prompt(7, 13, "Last Name:"), entry(7, 24, "s20", kLeftJustify | kCapitalize | kInsert),    // 4
    prompt(8, 15, "Address:"), entry(8, 24, "s35", kLeftJustify | kCapitalize | kInsert),      // 5
    prompt(9, 18, "City:"), entry(9, 24, "s20", kLeftJustify | kCapitalize | kInsert),         // 6
    prompt(10, 17, "State:"), entry(10, 24, "s2", kLeftJustify | kUpperCase | kInsert),        // 7
    prompt(11, 15, "Zipcode:"), entry(11, 24, "p#####-####p", kLeftJustify | kInsert),         // 8
    prompt(12, 15, "Country:"), entry(12, 24, "s15", kLeftJustify | kCapitalize | kInsert),    // 9
    prompt(14, 17, "Notes:"), notes(14, 24, kOverwrite),                                       // 10
    okButton(19, 28),                                                                          // 11
    cancelButton(19, 43),                                                                      // 12
};
constexpr vx::ui::ScreenStructure kWindow = formWindow("UpdatePersonal", 21, 80, kTitles, kControls);

// Ten bindings for fields 1 to 10, the middle name between first and last as on the screen.
void bind(vx::ui::Window& window, vx::ui::Binding actionMessage) {
  window.bind({actionMessage, PER.FIRSTNAME, PER.MIDDLENAME, PER.LASTNAME, PER.ADDRESS, PER.CITY, PER.STATE,
               PER.ZIPCODE, PER.COUNTRY, PER.NOTES});
}

}  // namespace

// OLS and PHONES also hold records of business contacts, numbered on their own. Personal contact 7
// and business contact 7 can both exist, so the PER link fields and keys must be used here; the
// BUS ones would find the other contact's records.
void UpdatePersonal() {
  vx::forms::runRecordForm({
      .window = kWindow,
      .file = PERSONAL,
      .bind = bind,
      .fileLine = "The file: Personal could not be updated",
      .number = vx::forms::RecordNumber{PER.PERSONALNUMBER, PER.PERSONALNOKEY, " Per:PersonalNumber "},
      .attached = std::array{vx::forms::AttachedFile{&OLS, &OLS.PEROLSNUMBER, OLS.PEROLSNUMBERKEY},
                             vx::forms::AttachedFile{&PHONES, &PHO.PERCONTROLNUMBER, PHO.PERCONTROLNUMBERKEY}},
  });
}
