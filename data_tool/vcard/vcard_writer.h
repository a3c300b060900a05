// Writes the content lines of vCard 4.0 (RFC 6350): each ends in CR LF and is
// folded so that no line is longer than 75 octets, a continuation starting
// with one blank; a fold never falls inside a UTF-8 character.
#pragma once

#include <string>
#include <string_view>

namespace vx::data_tool {

class VcardWriter {
 public:
  // A property whose name and parameters are written as given (already
  // quoted where they must be) and whose value is as it goes out (escaped).
  void add(std::string_view nameAndParams, std::string_view value);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A line folded at 75 octets, with its CR LF.
std::string foldedLine(std::string_view line);

}  // namespace vx::data_tool
