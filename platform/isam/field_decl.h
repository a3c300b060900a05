// Declarations of the text fields of a record struct, taken from their types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

namespace vx::isam {

template <typename Field>
constexpr FieldDecl textField(std::string_view name, std::size_t offset, bool overlay = false) {
  return {name, FieldType::String, static_cast<uint16_t>(offset), static_cast<uint16_t>(Field::capacity()), overlay,
          static_cast<uint16_t>(Field::columns())};
}

}  // namespace vx::isam
