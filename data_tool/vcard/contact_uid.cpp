#include "data_tool/vcard/contact_uid.h"

#include <cstdio>

namespace vx::data_tool {

std::string contactUid(uint64_t fileId, int32_t number, int32_t position) {
  // 30 hex digits: 16 of the file id, 8 of the number, the low 6 of the position.
  char digits[31];
  std::snprintf(digits, sizeof digits, "%016llx%08x%06x", static_cast<unsigned long long>(fileId),
                static_cast<uint32_t>(number), static_cast<uint32_t>(position) & 0xFFFFFFu);
  std::string hex(digits);
  hex.insert(12, 1, '8');  // the version
  hex.insert(16, 1, '8');  // the variant: 10 in its two high bits
  return "urn:uuid:" + hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
         "-" + hex.substr(20);
}

}  // namespace vx::data_tool
