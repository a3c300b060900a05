// Number fields the program shows through a picture narrower than their type
// holds. A value outside the picture would show cut in the forms and lists,
// so a load keeps to what the picture shows. Record numbers are never shown.
#pragma once

#include <string>

#include "platform/isam/keyed_file.h"

namespace vx::data_tool {

// "" when the number the record image holds in the field can be shown, else why not.
std::string checkShownRange(const isam::FieldDecl& field, const char* record);

}  // namespace vx::data_tool
