// What an import of vCards could not keep as it was, for the report after it:
// what found no place in the records, texts cut to their field's width, and
// characters stored as '?'.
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
  void cut(std::string_view field, std::size_t width);
  // where: "card 2 (Ann Zed): PER:LASTNAME".
  void replaced(const std::string& where, const std::vector<char32_t>& characters);

  // One line for each property left out and each field cut, with its count;
  // one for each field with characters replaced.
  void print(std::ostream& out) const;

 private:
  struct Cuts {
    std::size_t width;
    int count;
  };
  LeftOut leftOut_;
  std::map<std::string, Cuts, std::less<>> cuts_;
  std::vector<std::string> replaced_;
};

}  // namespace vx::data_tool
