/*
 * Folds text to the upper case of its base letters and compares the folded forms. firstLevelText
 * passes code points through firstLevelOf, which answers ASCII by arithmetic, code points below
 * 0x2000 from a table built at first use, and the rest from ICU directly. FirstLevelText folds the
 * text searched for once, in its constructor, and the stored text at each comparison; ASCII stored
 * text is searched in place instead.
 */
#include "platform/isam/first_level.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>

#include "platform/text/utf8.h"

namespace vx::isam {
namespace {

bool isMark(char32_t c) {
  const int8_t category = u_charType(static_cast<UChar32>(c));
  return category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK;
}

// A letter with accents is its first code point once decomposed; a Hangul
// syllable, which decomposes into letters, stays whole.
char32_t computeFirstLevel(char32_t c) {
  UErrorCode error = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(error);
  icu::UnicodeString decomposed;
  if (U_SUCCESS(error) && nfd->getDecomposition(static_cast<UChar32>(c), decomposed) && decomposed.length() > 0) {
    const UChar32 base = decomposed.char32At(0);
    // The base stands for the letter only when nothing but marks follows it. U+00FC decomposes
    // into u and U+0308 and gives U; U+AC00 decomposes into U+1100 and U+1161, which is no mark,
    // and stays as it is.
    bool marksAfter = true;
    for (int32_t i = U16_LENGTH(base); i < decomposed.length(); i += U16_LENGTH(decomposed.char32At(i))) {
      marksAfter = marksAfter && isMark(static_cast<char32_t>(decomposed.char32At(i)));
    }
    if (marksAfter) c = static_cast<char32_t>(base);
  }
  return static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
}

// The letters of the alphabets most names are written in, worked out once.
constexpr char32_t kTabled = 0x2000;
const std::array<char32_t, kTabled>& firstLevelTable() {
  // The static is built by the first caller while concurrent callers wait for it; afterwards it is
  // only read.
  static const std::unique_ptr<std::array<char32_t, kTabled>> table = [] {
    auto t = std::make_unique<std::array<char32_t, kTabled>>();
    for (char32_t c = 0; c < kTabled; ++c) (*t)[c] = computeFirstLevel(c);
    return t;
  }();
  return *table;
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string_view withoutTrailingBlanks(std::string_view text) {
  std::size_t n = text.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string_view() : text.substr(0, n + 1);
}

}  // namespace

char32_t firstLevelOf(char32_t c) {
  if (c < 0x80) return static_cast<char32_t>(upperAscii(static_cast<char>(c)));
  return c < kTabled ? firstLevelTable()[c] : computeFirstLevel(c);
}

std::string firstLevelText(std::string_view stored) {
  std::string folded;
  folded.reserve(stored.size());
  if (text::isAscii(stored)) {
    for (char c : stored) folded.push_back(upperAscii(c));
    return folded;
  }
  for (std::size_t offset = 0; offset < stored.size();) {
    const text::Decoded decoded = text::decodeAt(stored, offset);
    if (!isMark(decoded.codePoint)) text::appendUtf8(folded, firstLevelOf(decoded.codePoint));
    offset = decoded.next;
  }
  return folded;
}

FirstLevelText::FirstLevelText(std::string_view stored) : folded_(firstLevelText(stored)) {}

bool FirstLevelText::foundIn(std::string_view stored) const {
  if (folded_.empty()) return true;
  if (text::isAscii(stored)) {
    // ASCII text folds to ASCII, so a folded target with any other character cannot occur in it.
    if (!text::isAscii(folded_) || stored.size() < folded_.size()) return false;
    // The common case, without a copy: the first byte, then the rest.
    const char first = folded_.front();
    for (std::size_t at = 0; at + folded_.size() <= stored.size(); ++at) {
      if (upperAscii(stored[at]) != first) continue;
      std::size_t i = 1;
      while (i < folded_.size() && upperAscii(stored[at + i]) == folded_[i]) ++i;
      if (i == folded_.size()) return true;
    }
    return false;
  }
  return firstLevelText(stored).find(folded_) != std::string::npos;
}

bool FirstLevelText::sameAs(std::string_view stored) const {
  return withoutTrailingBlanks(folded_) == withoutTrailingBlanks(firstLevelText(stored));
}

}  // namespace vx::isam
