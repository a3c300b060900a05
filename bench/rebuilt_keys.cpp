/*
 * Cuts the key entries out of stored records as they are added, then puts the three lists in
 * order. add just appends, so sort belongs after the last add.
 */
#include "bench/rebuilt_keys.h"

#include <algorithm>
#include <stdexcept>

#include "bench/index_keys.h"
#include "bench/record_codec.h"

namespace vx::bench {

void RebuiltKeys::add(std::string_view storedRecord, int32_t position) {
  StoredRecord r = viewRecord(storedRecord);
  numbers_.emplace_back(numberKey(r.number), positionKey(position));
  names_.push_back(nameEntry(r.lastName(), r.firstName(), position));
  companies_.push_back(companyEntry(r.company(), position));
}

void RebuiltKeys::sort() {
  std::sort(numbers_.begin(), numbers_.end());
  auto sameNumber = [](const auto& a, const auto& b) { return a.first == b.first; };
  // Once sorted, equal numbers stand side by side, so one pass over neighbouring pairs finds a
  // duplicate.
  if (std::adjacent_find(numbers_.begin(), numbers_.end(), sameNumber) != numbers_.end()) {
    throw std::runtime_error("rebuild: a number is held by two records");
  }
  std::sort(names_.begin(), names_.end());
  std::sort(companies_.begin(), companies_.end());
}

}  // namespace vx::bench
