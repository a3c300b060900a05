/*
 * Answers questions about a card already read, without changing it. Names are compared exactly, so
 * callers pass them in upper case. The type queries build on paramValues, and the label on find.
 */
#include "data_tool/vcard/vcard.h"

#include <algorithm>
#include <cctype>

#include "data_tool/vcard/vcard_value.h"

namespace vx::data_tool {

std::vector<std::string> VcardProperty::paramValues(std::string_view name) const {
  std::vector<std::string> values;
  for (const VcardParam& param : params) {
    // A repeated parameter adds to the list: TYPE=WORK;TYPE=FAX gives both values.
    if (param.name == name) values.insert(values.end(), param.values.begin(), param.values.end());
  }
  return values;
}

// A quoted value may be a list too: TYPE="voice,home".
std::vector<std::string> VcardProperty::types() const {
  std::vector<std::string> types;
  for (const std::string& value : paramValues("TYPE")) {
    for (std::string_view type : splitUnescaped(value, ',')) {
      types.emplace_back(trimmed(type));
      for (char& c : types.back()) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return types;
}

bool VcardProperty::hasType(std::string_view type) const { return std::ranges::count(types(), type) > 0; }

const VcardProperty* Vcard::find(std::string_view name) const {
  for (const VcardProperty& property : properties) {
    // Points into the card's own vector, so it is valid only while properties stays unchanged.
    if (property.name == name) return &property;
  }
  return nullptr;
}

std::string Vcard::label() const {
  std::string label = "card " + std::to_string(number);
  const VcardProperty* fn = find("FN");
  // Base64 data is no text to show as a name.
  if (fn == nullptr || fn->binary) return label;
  const std::string name(trimmed(unescapeText(fn->value)));
  return name.empty() ? label : label + " (" + name + ")";
}

}  // namespace vx::data_tool
