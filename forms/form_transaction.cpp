/*
 * Opens a form's files and starts one transaction over them, sorting failures into those worth
 * another try and those that end the form.
 */
#include "forms/form_transaction.h"

#include <string>

#include "forms/form_messages.h"
#include "forms/form_window.h"
#include "shell/file_open.h"

namespace vx::forms {

namespace isam = vx::isam;

std::optional<WriteResult> beginOrSayWhy(vx::ui::Window& window, std::initializer_list<isam::KeyedFile*> files) {
  for (isam::KeyedFile* file : files) {
    if (!EnsureFileOpen(*file)) return WriteResult::inUse();
  }
  isam::beginTransaction(2, files);
  if (isam::errorCode() == 0) return std::nullopt;
  // Code and text are taken before the rollback, so that they tell of the failed begin.
  const int code = isam::errorCode();
  const std::string cause = isam::errorText();
  isam::rollback();
  if (code == isam::kFileLocked) return WriteResult::tried(code);
  showLines("The transaction cannot be completed", "at this time.  The error posted was: ", cause);
  leaveOnlyCancel(window);
  return WriteResult::refused();
}

}  // namespace vx::forms
