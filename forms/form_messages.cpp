/*
 * Fills the message lines shared with the shell and shows them, and words file errors from their
 * codes.
 */
#include "forms/form_messages.h"

#include "shell/globals.h"
#include "shell/messages.h"
#include "platform/isam/keyed_file.h"

namespace vx::forms {

void showLines(std::string_view line1, std::string_view line2, std::string_view line3) {
  // All three are set each time, so no line of an earlier message remains.
  MessageLine1 = line1;
  MessageLine2 = line2;
  MessageLine3 = line3;
  ShowMessage();
}

std::string errorLine(std::string_view prefix, std::string_view separator) {
  // Reads the code as it stands now, so call it before any further file operation.
  return errorLine(prefix, separator, vx::isam::errorCode());
}

std::string errorLine(std::string_view prefix, std::string_view separator, int code) {
  std::string line(prefix);
  line += std::to_string(code);
  line += separator;
  line += vx::isam::errorTextFor(code);
  return line;
}

void showLockedLines() {
  showLines("The transaction cannot be completed at ", "at this time.  One or more of the files",
            "is already locked.  You may retry the operation");
}

}  // namespace vx::forms
