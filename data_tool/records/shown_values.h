// Fields the program shows in a way that holds fewer values than the field:
// a number through a picture narrower than its type, a text as option
// buttons. A value the program cannot show would show cut, or as no button
// chosen, in the forms and lists, so a load keeps to what they show. Record
// numbers are never shown.
#pragma once

#include <string>

#include "platform/isam/keyed_file.h"

namespace vx::data_tool {

// "" when the value the record image holds in the field can be shown, else why not.
std::string checkShownValue(const isam::FieldDecl& field, const char* record);

}  // namespace vx::data_tool
