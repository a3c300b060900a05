/*
 * Tests one field of a record image against what the forms can show, by way of two tables keyed on
 * the field name. checkShownValue looks for the field among the ranges first, then among the
 * option lists, and hands it to the matching check. An empty result means the value may be loaded,
 * which is also the answer for a field in neither table.
 */
#include "data_tool/records/shown_values.h"

#include <cstdint>
#include <span>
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

// The option buttons of the forms, as they store their choice: the text,
// cut to the field's width (Domestic is "D"). A blank field is no choice,
// as a new record has.
constexpr std::string_view kPhoneTypes[] = {"Work", "Cellular", "FAX", "Other", "Home"};
constexpr std::string_view kLocations[] = {"D", "I"};
constexpr std::string_view kParties[] = {"D", "R", "I", "L"};

// The span only refers to its options, so the array behind it must outlive the table; the ones
// here are static.
struct ShownOptions {
  std::string_view field;
  std::span<const std::string_view> options;
};

constexpr ShownOptions kShownOptions[] = {
    {"PHO:PHONETYPE", kPhoneTypes},
    {"PHO:LOCATION", kLocations},
    {"SEN:PARTY", kParties},
    {"HOU:PARTY", kParties},
};

std::string checkRange(const ShownRange& range, const isam::FieldDecl& field, const char* record) {
  const int64_t value = fieldNumber(field, record);
  if (value >= range.lowest && value <= range.highest) return "";
  return std::to_string(value) + " is outside " + std::to_string(range.lowest) + " to " +
         std::to_string(range.highest) + ", the range the forms and lists can show";
}

std::string checkOptions(const ShownOptions& shown, const isam::FieldDecl& field, const char* record) {
  const std::string value = formatField(field, record);
  if (value.empty()) return "";
  for (std::string_view option : shown.options) {
    // The comparison is exact and heeds letter case: "work" is refused where "Work" passes.
    if (value == option) return "";
  }
  // For the value X in SEN:PARTY the message lists the choices as (D, R, I, L).
  std::string list;
  for (std::string_view option : shown.options) list += (list.empty() ? "" : ", ") + std::string(option);
  return "\"" + value + "\" is none of the form's choices (" + list + ")";
}

}  // namespace

std::string checkShownValue(const isam::FieldDecl& field, const char* record) {
  for (const ShownRange& range : kShownRanges) {
    if (range.field == field.name) return checkRange(range, field, record);
  }
  for (const ShownOptions& shown : kShownOptions) {
    if (shown.field == field.name) return checkOptions(shown, field, record);
  }
  return "";
}

}  // namespace vx::data_tool
