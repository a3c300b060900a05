/*
 * Turns an errno value into message text, with fixed wording for a full disk or a lost reader.
 */
#include "platform/report/system_error.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace vx::report {

std::string systemErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EPIPE:
      return "nothing reads the output any more";
    default: {
      std::string text = std::strerror(error);
      // Only the first letter changes, so names and abbreviations further on keep their capitals.
      if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      return text;
    }
  }
}

}  // namespace vx::report
