/*
 * Splits marked-up texts into what is drawn and the hot letter's position, and turns key codes
 * into letters folded the same way, so the two can be compared.
 */
#include "platform/ui/hot_text.h"

#include "platform/screen/key_codes.h"

namespace vx::ui {

namespace {

char foldLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c; }

}  // namespace

char HotText::hotLetter() const {
  if (hotIndex < 0) return 0;
  return foldLetter(shown[static_cast<std::size_t>(hotIndex)]);
}

HotText parseHotText(std::string_view text) {
  if (!text.empty() && text.back() == '|') text.remove_suffix(1);
  HotText result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A '&' with nothing after it is shown as it is.
    if (c == '&' && i + 1 < text.size()) {
      ++i;
      // Taken before the push, so it counts shown characters: " &Close |" gives " Close " and
      // index 1. Only the first mark counts.
      if (text[i] != '&' && result.hotIndex < 0) result.hotIndex = static_cast<int>(result.shown.size());
      result.shown.push_back(text[i]);
      continue;
    }
    result.shown.push_back(c);
  }
  return result;
}

char altKeyLetter(int code) {
  if (code >= screen::kAltA && code < screen::kAltA + 26) return static_cast<char>('a' + (code - screen::kAltA));
  if (code >= screen::kAlt0 && code < screen::kAlt0 + 10) return static_cast<char>('0' + (code - screen::kAlt0));
  return 0;
}

char plainKeyLetter(int code) {
  if (code < 33 || code > 126) return 0;
  return foldLetter(static_cast<char>(code));
}

}  // namespace vx::ui
