// UpdateBusiness: adds, changes or deletes a business contact.
#include "data/business.h"
#include "data/ols.h"
#include "data/phones.h"
#include "forms/form_window.h"
#include "forms/forms.h"
#include "forms/record_form.h"

namespace {

using namespace vx::forms;

// Lays out one screen and hands it to runRecordForm, which does the adding, changing and deleting.
// The control table places the fields, bind ties them to the BUS record buffer, and the
// description names the file, its numbering key and the two files whose records point at a
// business contact. Fields are matched by position alone, so the table and the bind list have to
// change together.
constexpr vx::ui::Title kTitles[] = {title(31, "Update Business File")};
// Trailing numbers are field numbers. A prompt takes none, so the Company entry is field 4
// although it stands seventh in the array.
constexpr vx::ui::Control kControls[] = {
    actionMessage(3, 26),                                                                                   // 1
    prompt(5, 12, "Firstname:"), entry(5, 23, "s15", kRequired | kLeftJustify | kCapitalize | kInsert),     // 2
    prompt(6, 13, "Lastname:"), entry(6, 23, "s20", kRequired | kLeftJustify | kCapitalize | kInsert),      // 3
    prompt(7, 14, "Company:"), entry(7, 23, "s35", kLeftJustify | kCapitalize | kInsert),                   // 4
    prompt(8, 13, "Address1:"), entry(8, 23, "s35", kLeftJustify | kCapitalize | kInsert),                  // 5
    prompt(9, 13, "Address2:"), entry(9, 23, "s35", kLeftJustify | kCapitalize | kInsert),                  // 6
    prompt(10, 17, "City:"), entry(10, 23, "s20", kLeftJustify | kCapitalize | kInsert),                    // 7
    prompt(11, 16, "State:"), entry(11, 23, "s2", kLeftJustify | kUpperCase | kInsert),                     // 8
    prompt(12, 14, "Zipcode:"), entry(12, 23, "p#####-####p", kAutoAdvance | kUpperCase | kInsert),         // 9
    prompt(13, 14, "Country:"), entry(13, 23, "s15", kAutoAdvance | kLeftJustify | kCapitalize | kInsert),  // 10
    prompt(15, 16, "Notes:"), notes(15, 23, kInsert),                                                       // 11
    okButton(20, 27),                                                                                       // 12
    cancelButton(20, 43),                                                                                   // 13
};
constexpr vx::ui::ScreenStructure kWindow = formWindow("UpdateBusiness", 22, 80, kTitles, kControls);

void bind(vx::ui::Window& window, vx::ui::Binding actionMessage) {
  // Eleven bindings for fields 1 to 11; the two buttons hold no data and get none.
  window.bind({actionMessage, BUS.FIRSTNAME, BUS.LASTNAME, BUS.COMPANY, BUS.ADDRESS1, BUS.ADDRESS2, BUS.CITY,
               BUS.STATE, BUS.ZIPCODE, BUS.COUNTRY, BUS.NOTES});
}

}  // namespace

void UpdateBusiness() {
  // The link fields hold the contact's number. If contact 12 is the highest and is deleted, the
  // next add gets 12 again, and records still carrying 12 would belong to the newcomer.
  vx::forms::runRecordForm({
      .window = kWindow,
      .file = BUSINESS,
      .bind = bind,
      .fileLine = "The file: Business could not be updated",
      .number = vx::forms::RecordNumber{BUS.BUSINESSNUMBER, BUS.BUSINESSNOKEY, " Bus:BusinessNumber "},
      .attached = std::array{vx::forms::AttachedFile{&OLS, &OLS.BUSOLSNUMBER, OLS.BUSOLSNUMBERKEY},
                             vx::forms::AttachedFile{&PHONES, &PHO.BUSCONTROLNUMBER, PHO.BUSCONTROLNUMBERKEY}},
  });
}
