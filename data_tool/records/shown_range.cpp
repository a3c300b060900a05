/*
 * Looks a number field up by name in a table of ranges and words a refusal when the record's value
 * falls outside. A field the table does not list passes without being read.
 */
#include "data_tool/records/shown_range.h"

#include <cstdint>
#include <string_view>

#include "data_tool/text/record_text.h"
#include "data/house.h"

namespace vx::data_tool {
namespace {

struct ShownRange {
  std::string_view field;
  int64_t lowest;
  int64_t highest;
};

constexpr ShownRange kShownRanges[] = {
    {"HOU:DISTRICT", 0, kLargestDistrict},
};

}  // namespace

std::string checkShownRange(const isam::FieldDecl& field, const char* record) {
  for (const ShownRange& range : kShownRanges) {
    if (range.field != field.name) continue;
    const int64_t value = fieldNumber(field, record);
    // Both ends are included, so 0 and kLargestDistrict themselves pass.
    if (value >= range.lowest && value <= range.highest) return "";
    return std::to_string(value) + " is outside " + std::to_string(range.lowest) + " to " +
           std::to_string(range.highest) + ", the range the forms and lists can show";
  }
  return "";
}

}  // namespace vx::data_tool
