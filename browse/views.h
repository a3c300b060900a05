// The description of each list view. Its procedure (browse/browse.h) shows
// it; the tests show it with a form of their own.
#pragma once

#include "browse/list_view.h"

namespace vx::browse {

ListView BusShowByNameView();
ListView BusShowByCompanyView();
ListView PerShowByNameView();
ListView RepShowByNameView();
ListView RepShowByPartyView();
ListView RepShowByStateView();
ListView ExeShowByDeptView();
ListView ExeShowByNameView();
ListView SenShowByNameView();
ListView SenShowByPartyView();
ListView SenShowByStateView();
ListView BusShowOLSView();
ListView PerShowOLSView();
ListView BusShowPhonesView();
ListView PerShowPhonesView();

}  // namespace vx::browse
