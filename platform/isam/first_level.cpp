#include "platform/isam/first_level.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vx::isam {
namespace {

// The accented letters of code page 437 and their base letters; the ligatures
// (æ, ß) keep their own form.
constexpr std::array<uint8_t, 256> makeFirstLevelTable() {
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
  constexpr struct {
    uint8_t stored;
    char base;
  } kAccented[] = {
      {0x80, 'C'}, {0x81, 'U'}, {0x82, 'E'}, {0x83, 'A'}, {0x84, 'A'}, {0x85, 'A'}, {0x86, 'A'},
      {0x87, 'C'}, {0x88, 'E'}, {0x89, 'E'}, {0x8A, 'E'}, {0x8B, 'I'}, {0x8C, 'I'}, {0x8D, 'I'},
      {0x8E, 'A'}, {0x8F, 'A'}, {0x90, 'E'}, {0x93, 'O'}, {0x94, 'O'}, {0x95, 'O'}, {0x96, 'U'},
      {0x97, 'U'}, {0x98, 'Y'}, {0x99, 'O'}, {0x9A, 'U'}, {0xA0, 'A'}, {0xA1, 'I'}, {0xA2, 'O'},
      {0xA3, 'U'}, {0xA4, 'N'}, {0xA5, 'N'},
  };
  for (const auto& letter : kAccented) table[letter.stored] = static_cast<uint8_t>(letter.base);
  table[0x91] = 0x92;  // æ, Æ
  return table;
}
constexpr auto kFirstLevel = makeFirstLevelTable();

std::string_view withoutTrailingBlanks(std::string_view text) {
  std::size_t n = text.find_last_not_of(' ');
  return n == std::string_view::npos ? std::string_view() : text.substr(0, n + 1);
}

}  // namespace

uint8_t firstLevelOf(uint8_t stored) { return kFirstLevel[stored]; }

FirstLevelText::FirstLevelText(std::string_view stored) {
  for (char c : stored) folded_.push_back(static_cast<char>(firstLevelOf(static_cast<uint8_t>(c))));
  std::size_t fewest = 257;
  for (std::size_t i = 0; i < folded_.size(); ++i) {
    std::string forms;
    for (int c = 0; c < 256; ++c) {
      if (kFirstLevel[c] == static_cast<uint8_t>(folded_[i])) forms.push_back(static_cast<char>(c));
    }
    if (forms.size() < fewest) {
      fewest = forms.size();
      anchor_ = i;
      anchorForms_ = std::move(forms);
    }
  }
}

bool FirstLevelText::foundIn(std::string_view stored) const {
  if (folded_.empty()) return true;
  if (stored.size() < folded_.size()) return false;
  // Where the anchor may stand: at anchor_ .. size - (length - anchor_).
  const std::size_t last = stored.size() - folded_.size() + anchor_;
  std::size_t from = anchor_;
  while (from <= last) {
    // The nearest byte from `from` on that is a form of the anchor (memchr per form).
    std::size_t at = std::string_view::npos;
    for (char form : anchorForms_) {
      const void* hit = std::memchr(stored.data() + from, form, std::min(at, last + 1) - from);
      if (hit != nullptr) at = static_cast<std::size_t>(static_cast<const char*>(hit) - stored.data());
      if (at == from) break;
    }
    if (at == std::string_view::npos) return false;
    const std::size_t start = at - anchor_;
    std::size_t i = 0;
    while (i < folded_.size() && kFirstLevel[static_cast<uint8_t>(stored[start + i])] == static_cast<uint8_t>(folded_[i])) ++i;
    if (i == folded_.size()) return true;
    from = at + 1;
  }
  return false;
}

bool FirstLevelText::sameAs(std::string_view stored) const {
  std::string_view mine = withoutTrailingBlanks(folded_);
  stored = withoutTrailingBlanks(stored);
  if (stored.size() != mine.size()) return false;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (kFirstLevel[static_cast<uint8_t>(stored[i])] != static_cast<uint8_t>(mine[i])) return false;
  }
  return true;
}

}  // namespace vx::isam
