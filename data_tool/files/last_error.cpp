/*
 * Joins the file manager's error text, code and detail into one string, leaving out an empty
 * detail.
 */
#include "data_tool/files/last_error.h"

#include "platform/isam/keyed_file.h"

namespace vx::data_tool {

std::string lastError() {
  std::string text = isam::errorText() + " (" + std::to_string(isam::errorCode()) + ")";
  std::string detail = isam::errorDetail();
  return detail.empty() ? text : text + ": " + detail;
}

}  // namespace vx::data_tool
