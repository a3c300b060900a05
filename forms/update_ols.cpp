// BusUpdateOLS and PerUpdateOLS: add, change or delete an on-line service
// account of the business or personal contact in that file's buffer.
#include "data/business.h"
#include "data/ols.h"
#include "data/personal.h"
#include "forms/form_window.h"
#include "forms/forms.h"
#include "forms/record_form.h"

namespace {

using namespace vx::forms;

// Runs one account screen for two kinds of contact. Both entry points go through runOlsForm with
// the same controls and bindings, and differ in the window name and in the link that ties the
// account to its contact.
constexpr vx::ui::Title kTitles[] = {title(19, "Update On Line Service File")};
constexpr vx::ui::Control kControls[] = {
    actionMessage(2, 18),                                                                   // 1
    prompt(5, 8, "Service Name:"), entry(5, 22, "s12", kRequired | kCapitalize | kInsert),  // 2
    prompt(6, 13, "User ID:"), entry(6, 22, "s35", kRequired | kCapitalize | kInsert),      // 3
    okButton(9, 16),                                                                        // 4
    cancelButton(9, 36),                                                                    // 5
};
constexpr vx::ui::ScreenStructure kBusWindow = formWindow("BusUpdateOLS", 12, 64, kTitles, kControls);
constexpr vx::ui::ScreenStructure kPerWindow = formWindow("PerUpdateOLS", 12, 64, kTitles, kControls);

// Three bindings for fields 1 to 3. The contact's number is not on the screen; it reaches the
// record through the link.
void bind(vx::ui::Window& window, vx::ui::Binding actionMessage) {
  window.bind({actionMessage, OLS.SERVICENAME, OLS.USERID});
}

void runOlsForm(const vx::ui::ScreenStructure& window, const vx::forms::ContactLink& contact) {
  vx::forms::runRecordForm({
      .window = window,
      .file = OLS,
      .bind = bind,
      .fileLine = "The file: OLS could not be updated",
      .contact = contact,
  });
}

}  // namespace

// The account is tied through BUSOLSNUMBER, the same field UpdateBusiness lists as attached, so an
// account added here counts when that contact is to be deleted.
void BusUpdateOLS() {
  runOlsForm(kBusWindow, {&OLS.BUSOLSNUMBER, &BUS.BUSINESSNUMBER, &BUSINESS, BUS.BUSINESSNOKEY});
}

// Uses PEROLSNUMBER, which keeps personal contact 5 apart from business contact 5 in the shared
// OLS file.
void PerUpdateOLS() {
  runOlsForm(kPerWindow, {&OLS.PEROLSNUMBER, &PER.PERSONALNUMBER, &PERSONAL, PER.PERSONALNOKEY});
}
