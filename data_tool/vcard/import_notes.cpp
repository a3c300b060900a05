#include "data_tool/vcard/import_notes.h"

#include <algorithm>
#include <ostream>

#include "data_tool/text/code_page.h"

namespace vx::data_tool {

void ImportNotes::cut(std::string_view field, std::size_t width) {
  auto [place, added] = cuts_.try_emplace(std::string(field), Cuts{width, 0});
  ++place->second.count;
}

void ImportNotes::replaced(const std::string& where, const std::vector<char32_t>& characters) {
  std::vector<char32_t> distinct;
  for (char32_t c : characters) {
    if (std::ranges::find(distinct, c) == distinct.end()) distinct.push_back(c);
  }
  std::string line = where + ": ";
  for (std::size_t i = 0; i < distinct.size(); ++i) line += (i > 0 ? ", " : "") + quotedCharacter(distinct[i]);
  replaced_.push_back(line + " stored as \"?\", having no code page 437 form a record may hold");
}

void ImportNotes::print(std::ostream& out) const {
  for (const auto& [name, count] : leftOut_) {
    out << name << ": " << count << " left out, no field holds " << (count == 1 ? "it" : "them") << "\n";
  }
  for (const auto& [field, cuts] : cuts_) {
    out << field << ": " << cuts.count << (cuts.count == 1 ? " text" : " texts") << " cut to " << cuts.width
        << " characters\n";
  }
  for (const std::string& line : replaced_) out << line << "\n";
}

}  // namespace vx::data_tool
