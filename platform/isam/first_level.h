// Stored text compared at the collation's first level: letter case and
// accents do not count, so "muller" is found in "Müller" and "MULLER". Every
// search of the program that compares this way goes through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vx::isam {

// The first-level form of one stored character (code page 437): the upper
// case of its base letter; other characters stay as they are.
uint8_t firstLevelOf(uint8_t stored);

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
  // The character of the text with the fewest stored forms (a consonant
  // has two, a vowel several): the search looks for those bytes first.
  std::size_t anchor_ = 0;
  std::string anchorForms_;
};

}  // namespace vx::isam
