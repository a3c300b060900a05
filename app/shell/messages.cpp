/*
 * Empties the three shared message lines, and tells whether the file manager's error code is set.
 */
#include "app/shell/messages.h"

#include "app/shell/globals.h"
#include "platform/isam/keyed_file.h"

void ShowMessage() {
  MessageLine1.clear();
  MessageLine2.clear();
  MessageLine3.clear();
}

bool FileErrorDialog(std::optional<std::string_view>) { return vx::isam::errorCode() != 0; }
