// Stored text compared at the collation's first level: letter case and
// accents do not count, so "muller" is found in "Müller" and "MULLER". Every
// search of the program that compares this way goes through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx::isam {

// The first-level form of one character: the upper case of its base letter
// (its first code point once decomposed); other characters stay as they are.
char32_t firstLevelOf(char32_t c);
// The first-level form of UTF-8 text: each character's, combining marks left
// out, so "Mu\u0308ller" and "Müller" have the same.
std::string firstLevelText(std::string_view stored);

class FirstLevelText {
 public:
  explicit FirstLevelText(std::string_view stored);

  bool empty() const { return folded_.empty(); }
  // Somewhere in the text.
  bool foundIn(std::string_view stored) const;
  // The whole text, trailing blanks of either side aside.
  bool sameAs(std::string_view stored) const;

 private:
  std::string folded_;
};

}  // namespace vx::isam
