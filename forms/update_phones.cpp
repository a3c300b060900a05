// BusUpdatePhones and PerUpdatePhones: add, change or delete a phone number of
// the business or personal contact in that file's buffer. The domestic entries
// (area code, number) and the international one share the same 19 characters
// of the record; only those that fit the location can be entered.
#include "data/business.h"
#include "data/personal.h"
#include "data/phones.h"
#include "forms/form_window.h"
#include "forms/forms.h"
#include "forms/record_form.h"

namespace {

using namespace vx::forms;

using vx::ui::box;
using vx::ui::option;

constexpr int kLocationField = 3;
constexpr int kAreaCodeField = 4;
constexpr int kInternationalField = 5;
constexpr int kNumberField = 6;

constexpr vx::ui::Title kTitles[] = {title(13, "Update Phone Lists")};
constexpr vx::ui::Control kControls[] = {
    actionMessage(3, 7),                                                               // 1
    box(5, 7, 9, 36, kFrameColour),
    optionGroup(5, 10, "Phone Type:"),                                                 // 2
    option(6, 11, "Work"), option(6, 22, "Cellular"), option(7, 11, "FAX"), option(7, 22, "Other"),
    option(8, 11, "Home"),
    optionGroup(10, 8, "Location:"),                                                   // 3
    option(10, 18, "Domestic"), option(11, 18, "International"),
    prompt(13, 5, "Phone Number:"), entry(13, 19, "p(###)p", kAutoAdvance | kInsert),  // 4
    entry(13, 19, "s19", kInsert),                                                     // 5
    entry(13, 24, "p###-####p", kInsert),                                              // 6
    okButton(15, 6),                                                                   // 7
    cancelButton(15, 26),                                                              // 8
};
constexpr vx::ui::ScreenStructure kBusWindow = formWindow("BusUpdatePhones", 17, 42, kTitles, kControls);
constexpr vx::ui::ScreenStructure kPerWindow = formWindow("PerUpdatePhones", 17, 42, kTitles, kControls);

void bind(vx::ui::Window& window, vx::ui::Binding actionMessage) {
  window.bind({actionMessage, PHO.PHONETYPE, PHO.LOCATION, PHO.PHONENUMBER.AREACODE, PHO.INTLPHONE,
               PHO.PHONENUMBER.PHONE});
}

// International: only the one free-text entry; otherwise area code and number.
void enableEntriesForLocation(vx::ui::Window& window) {
  if (PHO.LOCATION.clipped() == "I") {
    window.disable(kAreaCodeField, kNumberField);
    window.enable(kInternationalField);
  } else {
    window.disable(kInternationalField);
    window.enable(kAreaCodeField);
    window.enable(kNumberField);
  }
}

void runPhoneForm(const vx::ui::ScreenStructure& window, const vx::forms::ContactLink& contact) {
  vx::forms::runRecordForm({
      .window = window,
      .file = PHONES,
      .bind = bind,
      .fileLine = "The file: Phones could not be updated",
      .contact = contact,
      .entryRule = vx::forms::EntryRule{kLocationField, enableEntriesForLocation},
  });
}

}  // namespace

void BusUpdatePhones() {
  runPhoneForm(kBusWindow, {&PHO.BUSCONTROLNUMBER, &BUS.BUSINESSNUMBER, &BUSINESS, BUS.BUSINESSNOKEY});
}

void PerUpdatePhones() {
  runPhoneForm(kPerWindow, {&PHO.PERCONTROLNUMBER, &PER.PERSONALNUMBER, &PERSONAL, PER.PERSONALNOKEY});
}
