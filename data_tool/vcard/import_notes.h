// What an import of vCards could not keep as it was, for the report after it:
// what found no place in the records, and texts cut to their field's columns.
#pragma once

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data_tool/vcard/vcard_to_contact.h"

namespace vx::data_tool {

class ImportNotes {
 public:
  LeftOut& leftOut() { return leftOut_; }
  void cut(std::string_view field, std::size_t columns);

  // One line for each property left out and each field cut, with its count.
  void print(std::ostream& out) const;

 private:
  struct Cuts {
    std::size_t columns;
    int count;
  };
  LeftOut leftOut_;
  std::map<std::string, Cuts, std::less<>> cuts_;
};

}  // namespace vx::data_tool
