// The row of each list, built from the record in its file's buffer.
#pragma once

#include <string>

namespace vx::browse {

std::string BusShowByNameRow();
std::string BusShowByCompanyRow();
std::string PerShowByNameRow();
std::string RepShowByNameRow();
std::string RepShowByPartyRow();
std::string RepShowByStateRow();
std::string ExeShowByDeptRow();
std::string ExeShowByNameRow();
std::string SenShowByNameRow();
std::string SenShowByPartyRow();
std::string SenShowByStateRow();
std::string ServicesRow();  // BusShowOLS, PerShowOLS
std::string PhonesRow();    // BusShowPhones, PerShowPhones

}  // namespace vx::browse
