// Every key entry of a file's stored records gathered, then sorted, as an
// index is built from its table; the key-value peers append them in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::bench {

class RebuiltKeys {
 public:
  void add(std::string_view storedRecord, int32_t position);
  // Sorts each key's entries; a number held twice fails, as on our unique key.
  void sort();

  const std::vector<std::pair<std::string, std::string>>& numbers() const { return numbers_; }  // key, position
  const std::vector<std::string>& names() const { return names_; }
  const std::vector<std::string>& companies() const { return companies_; }

 private:
  std::vector<std::pair<std::string, std::string>> numbers_;
  std::vector<std::string> names_;
  std::vector<std::string> companies_;
};

}  // namespace vx::bench
