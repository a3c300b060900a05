#include "shell/read_failure.h"

#include <string>

#include "shell/messages.h"

namespace vx::shell {

// The list goes on without what it could not read; the box says what it was.
void reportReadFailure(isam::KeyedFile& file) {
  if (file.readPastDamage()) {
    FileErrorDialog("A damaged record is left out; run vexlor-data rebuild --salvage");
  } else if (isam::errorCode() == isam::kFileLocked) {
    FileErrorDialog("Another station holds the file; try again");
  } else {
    const std::string detail = isam::errorDetail();
    FileErrorDialog(detail.empty() ? "Records could not be read" : detail);
  }
}

}  // namespace vx::shell
