// Beginning the transaction of a form's write.
#pragma once

#include <initializer_list>
#include <optional>

#include "forms/write_result.h"
#include "platform/isam/keyed_file.h"
#include "platform/ui/window.h"

namespace vx::forms {

// Opens the files (EnsureFileOpen: a file first opened here may be waited
// for) and begins a transaction over them. Nothing when it has begun; else
// it has rolled back, and the result is the form's: another station holding
// a file (the wait ran out, or Esc ended it) keeps the form as typed, for Ok
// to be tried again (tried with 32, or inUse when the open has told the user
// already); any other cause is said here and leaves only Cancel usable.
std::optional<WriteResult> beginOrSayWhy(vx::ui::Window& window, std::initializer_list<vx::isam::KeyedFile*> files);

}  // namespace vx::forms
