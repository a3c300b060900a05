/*
 * Maps phone types to TYPE values and back through one table, with a fallback in each direction
 * for whatever the table lacks. Writing ignores letter case, while reading compares exactly and so
 * relies on lower-case input.
 */
#include "data_tool/vcard/tel_types.h"

#include <algorithm>
#include <cctype>

namespace vx::data_tool {
namespace {

struct TelType {
  std::string_view phoneType;
  std::string_view written;
  std::string_view read[2];  // "" for none
};

// In the order a TEL's types are tried on reading: "work,fax" is a FAX.
constexpr TelType kTelTypes[] = {
    {"FAX", "fax", {"fax", ""}},
    {"Cellular", "cell", {"cell", "mobile"}},
    {"Home", "home,voice", {"home", ""}},
    {"Work", "work,voice", {"work", ""}},
};
constexpr std::string_view kOther = "Other";
constexpr std::string_view kOtherWritten = "voice";

bool equalNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

bool contains(const std::vector<std::string>& values, std::string_view value) {
  // The empty filler in a row's read list must not match, even when the TEL has an empty TYPE
  // value.
  return !value.empty() && std::ranges::find(values, value) != values.end();
}

}  // namespace

std::string_view telTypeOf(std::string_view phoneType) {
  for (const TelType& type : kTelTypes) {
    if (equalNoCase(type.phoneType, phoneType)) return type.written;
  }
  return kOtherWritten;
}

std::string_view phoneTypeOf(const std::vector<std::string>& telTypes) {
  // The table's order decides, not the TEL's: "work" and "cell" together give Cellular, whose row
  // comes first.
  for (const TelType& type : kTelTypes) {
    for (std::string_view read : type.read) {
      if (contains(telTypes, read)) return type.phoneType;
    }
  }
  return kOther;
}

}  // namespace vx::data_tool
