// The file manager's last error as the tool prints it:
// "Data File Damaged (92): HOUSE.DAT: record 84 fails its checksum".
#pragma once

#include <string>

namespace vx::data_tool {

std::string lastError();

}  // namespace vx::data_tool
