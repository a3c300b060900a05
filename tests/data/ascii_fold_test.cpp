// The folded search against a plain one: every length around the sixteen
// bytes a step takes, needles at every place, letters of either case, bytes
// with the high bit set, and counts of those bytes.
#include "data/ascii_fold.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using vx::data::containsFolding;
using vx::data::foldAsciiLetters;
using vx::data::highBitBytes;

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

bool plainlyContains(const std::string& text, const std::string& folded) {
  return upper(text).find(folded) != std::string::npos;
}

TEST(AsciiFoldTest, FindsWhatAPlainSearchOfTheUpperCaseFinds) {
  std::mt19937 random(7);
  // Few letters, so that needles are found often and nearly found more often.
  const std::string alphabet = "aAbB{[`@ \x80\xc3\xa9";
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  for (size_t length = 0; length <= 70; ++length) {
    for (int round = 0; round < 40; ++round) {
      std::string text;
      for (size_t i = 0; i < length; ++i) text += alphabet[pick(random)];
      for (size_t n = 1; n <= 5; ++n) {
        std::string needle;
        for (size_t i = 0; i < n; ++i) needle += alphabet[pick(random)];
        needle = upper(needle);
        ASSERT_EQ(containsFolding(text, needle), plainlyContains(text, needle))
            << "\"" << text << "\" holding \"" << needle << "\"";
      }
    }
  }
}

TEST(AsciiFoldTest, FindsANeedleAtEveryPlace) {
  for (size_t length = 1; length <= 50; ++length) {
    for (size_t at = 0; at + 3 <= length; ++at) {
      std::string text(length, 'x');
      text.replace(at, 3, "aBc");
      EXPECT_TRUE(containsFolding(text, "ABC")) << length << " " << at;
      EXPECT_FALSE(containsFolding(text, "ABD")) << length << " " << at;
    }
  }
}

TEST(AsciiFoldTest, FoldsOnlyLettersAndCountsTheHighBytes) {
  std::string text = "az{[`@~^AZ \x80\xff\xc3\xa9 mixed Case, over sixteen bytes long";
  std::string expected = "AZ{[`@~^AZ \x80\xff\xc3\xa9 MIXED CASE, OVER SIXTEEN BYTES LONG";
  EXPECT_EQ(highBitBytes(text), 4u);
  EXPECT_EQ(foldAsciiLetters(text), 4u);
  EXPECT_EQ(text, expected);
  EXPECT_EQ(highBitBytes(std::string(5000, '\xe0')), 5000u) << "more than one count of a lane holds";
}

}  // namespace
