// A vCard as read from a file: its properties with their parameters, the
// values decoded into UTF-8 but still escaped (data_tool/vcard/vcard_value.h), each
// with the line of the file it began on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::data_tool {

struct VcardParam {
  std::string name;  // upper case
  std::vector<std::string> values;
};

struct VcardProperty {
  int line = 0;
  std::string name;  // upper case, without its group ("item1.TEL" is TEL)
  // A bare 2.1 parameter is kept as TYPE (TEL;WORK;FAX is TYPE=WORK;TYPE=FAX),
  // or as ENCODING or VALUE when it is one of theirs (QUOTED-PRINTABLE, URL).
  std::vector<VcardParam> params;
  std::string value;
  bool binary = false;  // base64 data (a photo, a key), not text

  // The values of every parameter of that name, in their order.
  std::vector<std::string> paramValues(std::string_view name) const;
  // Its TYPE values in lower case, lists split.
  std::vector<std::string> types() const;
  bool hasType(std::string_view type) const;  // type in lower case
};

struct Vcard {
  int number = 0;  // its place in the file, from 1
  int line = 0;    // the line of its BEGIN:VCARD
  std::string version;
  std::vector<VcardProperty> properties;

  // The first property of that name (upper case), nullptr when none.
  const VcardProperty* find(std::string_view name) const;
  // "card 2 (Ann Zed)", or "card 2" when it has no formatted name.
  std::string label() const;
};

}  // namespace vx::data_tool
