/*
 * Counts the cut texts of each field and words the counts for the report.
 */
#include "data_tool/vcard/import_notes.h"

#include <ostream>

namespace vx::data_tool {

void ImportNotes::cut(std::string_view field, std::size_t columns) {
  // Inserts only at a field's first cut; later cuts keep the columns noted then and just raise the
  // count.
  auto [place, added] = cuts_.try_emplace(std::string(field), Cuts{columns, 0});
  ++place->second.count;
}

void ImportNotes::print(std::ostream& out) const {
  for (const auto& [name, count] : leftOut_) {
    out << name << ": " << count << " left out, no field holds " << (count == 1 ? "it" : "them") << "\n";
  }
  for (const auto& [field, cuts] : cuts_) {
    out << field << ": " << cuts.count << (cuts.count == 1 ? " text" : " texts") << " cut to " << cuts.columns
        << " columns\n";
  }
}

}  // namespace vx::data_tool
