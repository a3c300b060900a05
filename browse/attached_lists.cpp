// BusShowOLS, PerShowOLS, BusShowPhones and PerShowPhones: the on-line
// services and phones of the contact in the BUS or PER buffer.
#include "browse/browse.h"
#include "browse/list_view.h"
#include "browse/list_windows.h"
#include "browse/rows.h"
#include "browse/views.h"
#include "data/business.h"
#include "data/ols.h"
#include "data/personal.h"
#include "data/phones.h"
#include "forms/forms.h"
#include "shell/row_text.h"

namespace vx::browse {

using shell::RowText;
using shell::kColumnLine;

namespace {

// 16 x 75; list field at (5, 5), 10 rows of 54; buttons on its right. Both
// carry the same title.
constexpr ui::Title kServicesTitles[] = {title(17, "On Line Service File for Business Directory")};
// Shared by the business and personal windows, so a change here moves both. The list field and the
// underline are 54 wide, the width of the row that ServicesRow builds; keep the three in step.
constexpr Control kServicesControls[] = {
    heading(3, 7, "Service"),
    heading(3, 15, "Name"),
    heading(3, 29, "User's ID"),
    underline(4, 5, 54),
    listField(5, 5, 10, 54),  // 1
    insertButton(5, 62),      // 2
    changeButton(7, 62),      // 3
    deleteButton(9, 62),      // 4
    exitButton(12, 63),       // 5
};
constexpr ui::ScreenStructure kBusServicesWindow = listWindow("BusShowOLS", 16, 75, kServicesTitles, kServicesControls);
constexpr ui::ScreenStructure kPerServicesWindow = listWindow("PerShowOLS", 16, 75, kServicesTitles, kServicesControls);

// 15 x 59; list field at (4, 7), 10 rows of 32; no headings.
constexpr Control kPhonesControls[] = {
    listField(4, 7, 10, 32),  // 1
    insertButton(4, 43),      // 2
    changeButton(6, 43),      // 3
    deleteButton(8, 43),      // 4
    exitButton(12, 44),       // 5
};
// The phone windows share their controls but, unlike the services windows, have a title each.
constexpr ui::Title kBusPhonesTitles[] = {title(19, "Show Business Phone File")};
constexpr ui::ScreenStructure kBusPhonesWindow = listWindow("BusShowPhones", 15, 59, kBusPhonesTitles, kPhonesControls);
constexpr ui::Title kPerPhonesTitles[] = {title(19, "Show Personal Phone File")};
constexpr ui::ScreenStructure kPerPhonesWindow = listWindow("PerShowPhones", 15, 59, kPerPhonesTitles, kPhonesControls);

}  // namespace

// Takes no argument and reads the OLS buffer as it stands, so the record to show must be in it
// before the call. The name has columns 3 to 14 and the user's ID 18 to 52, with the line at 16
// between them.
std::string ServicesRow() {
  return RowText(54).put(3, 14, OLS.SERVICENAME.view()).put(16, kColumnLine).put(18, 52, OLS.USERID.view()).str();
}

// Works like ServicesRow, from the PHO buffer: the type in columns 3 or less to 9, the line at 11
// and the number from 13 to 31. The 32 matches the width of the list field in kPhonesControls.
std::string PhonesRow() {
  return RowText(32).put(2, 9, PHO.PHONETYPE.view()).put(11, kColumnLine).put(13, 31, PHO.INTLPHONE.view()).str();
}

// OLS holds the services of both directories, told apart by two number fields with a key for each.
// The key, the linked field, the contact's number and the update procedure must therefore all come
// from the business side; a mixed set would tie the list to the wrong directory.
ListView BusShowOLSView() {
  return {kBusServicesWindow, OLS, OLS.BUSOLSNUMBERKEY, ServicesRow, BusUpdateOLS,
          {&OLS.BUSOLSNUMBER, &BUS.BUSINESSNUMBER}};
}

// The same file and row builder as the business view, with the personal key, fields and update
// procedure.
ListView PerShowOLSView() {
  return {kPerServicesWindow, OLS, OLS.PEROLSNUMBERKEY, ServicesRow, PerUpdateOLS,
          {&OLS.PEROLSNUMBER, &PER.PERSONALNUMBER}};
}

// The last pair holds addresses: the number field in the phone record, then the one in the
// contact's buffer that it corresponds to.
ListView BusShowPhonesView() {
  return {kBusPhonesWindow, PHONES, PHO.BUSCONTROLNUMBERKEY, PhonesRow, BusUpdatePhones,
          {&PHO.BUSCONTROLNUMBER, &BUS.BUSINESSNUMBER}};
}

ListView PerShowPhonesView() {
  return {kPerPhonesWindow, PHONES, PHO.PERCONTROLNUMBERKEY, PhonesRow, PerUpdatePhones,
          {&PHO.PERCONTROLNUMBER, &PER.PERSONALNUMBER}};
}

}  // namespace vx::browse

using namespace vx::browse;

// These take no arguments, so the contact must already be in the BUS or PER buffer when they are
// called.
void BusShowOLS() { showList(BusShowOLSView()); }
void PerShowOLS() { showList(PerShowOLSView()); }
void BusShowPhones() { showList(BusShowPhonesView()); }
void PerShowPhones() { showList(PerShowPhonesView()); }
