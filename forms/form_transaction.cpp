/*
 * Begins a form's transaction or, when that fails, tells why and leaves the form fit only for
 * Cancel.
 */
#include "forms/form_transaction.h"

#include <string>

#include "forms/form_messages.h"
#include "forms/form_window.h"

namespace vx::forms {

namespace isam = vx::isam;

bool beginOrSayWhy(vx::ui::Window& window, std::initializer_list<isam::KeyedFile*> files) {
  isam::beginTransaction(2, files);
  if (isam::errorCode() == 0) return true;
  // Both are taken before the rollback, which may replace them; the message comes after it.
  const bool locked = isam::errorCode() == isam::kFileLocked;
  const std::string cause = isam::errorText();
  isam::rollback();
  if (locked) {
    showLockedLines();
  } else {
    showLines("The transaction cannot be completed", "at this time.  The error posted was: ", cause);
  }
  leaveOnlyCancel(window);
  return false;
}

}  // namespace vx::forms
