// The domestic form of a phone number in PHONES: "(###)" and "###-####".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::data_tool {

struct DomesticNumber {
  std::string areaCode;  // "(614)"
  std::string number;    // "555-0100"
};

// A North American number of ten digits, as people write it: "(614) 555-0100",
// "614-555-0100", "614.555.0100", "6145550100", "+1 614 555 0100",
// "1 (614) 555-0100". Its area code and exchange begin with 2 to 9. Any other
// text (another country's number, an extension, letters) is nullopt.
std::optional<DomesticNumber> domesticNumber(std::string_view text);

// A number as written and the extension at its end: ";ext=12" of a tel:
// URI (its other parameters, such as ";phone-context=", are dropped), or
// "x12", "x 12", "ext 12", "ext. 12", "extension 12" after the number, in
// any letter case. The extension is its digits; empty when there is none.
struct NumberAndExtension {
  std::string number;
  std::string extension;
};
NumberAndExtension splitExtension(std::string_view written);

}  // namespace vx::data_tool
