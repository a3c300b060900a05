// One content line of a vCard, unfolded: [group "."] name *(";" param) ":" value.
#pragma once

#include <optional>
#include <string_view>

#include "data_tool/vcard/vcard.h"

namespace vx::data_tool {

// The property of the line with its value as written (line left 0); nullopt
// when the line is not a property. caretEscapes: the parameter values use
// RFC 6868's ^n, ^' and ^^ (vCard 4.0).
std::optional<VcardProperty> parseContentLine(std::string_view line, bool caretEscapes);

// The parameters of a line whose value may not be complete yet (it goes on
// on the next line); nullopt while the line holds no ':' outside quotes yet,
// or when what comes before it is not a property's name and parameters.
std::optional<std::vector<VcardParam>> parseParams(std::string_view line);

}  // namespace vx::data_tool
