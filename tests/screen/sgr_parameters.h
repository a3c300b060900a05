// The parameters of the SGR sequences in a terminal's bytes.
#pragma once

#include <regex>
#include <string>
#include <vector>

namespace vx::screen {

// Every parameter that sets a colour (30-49, 90-107, with 38 and 48), in order.
inline std::vector<int> colourParameters(const std::string& bytes) {
  std::vector<int> found;
  std::regex sgr("\x1b\\[([0-9;]*)m");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr); it != std::sregex_iterator(); ++it) {
    std::string params = (*it)[1];
    std::size_t start = 0;
    while (start <= params.size()) {
      std::size_t end = params.find(';', start);
      if (end == std::string::npos) end = params.size();
      int p = end > start ? std::stoi(params.substr(start, end - start)) : 0;
      if ((p >= 30 && p <= 49) || (p >= 90 && p <= 107)) found.push_back(p);
      start = end + 1;
    }
  }
  return found;
}

}  // namespace vx::screen
