// Beginning the transaction of a form's write.
#pragma once

#include <initializer_list>

#include "platform/isam/keyed_file.h"
#include "platform/ui/window.h"

namespace vx::forms {

// Begins a transaction over the files. When it cannot begin: rolls back,
// says why (the locked lines when another station holds a file), leaves only
// Cancel usable and returns false.
bool beginOrSayWhy(vx::ui::Window& window, std::initializer_list<vx::isam::KeyedFile*> files);

}  // namespace vx::forms
