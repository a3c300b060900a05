// Texts of buttons, prompts and menu entries: a '&' marks the next letter as
// the hot letter and is not shown; "&&" shows one '&'. A trailing '|' is the
// end marker of a button's text and is not shown either.
#pragma once

#include <string>
#include <string_view>

namespace vx::ui {

struct HotText {
  std::string shown;  // the text as drawn
  int hotIndex = -1;  // position of the hot letter in `shown`, -1 when none
  char hotLetter() const;  // lower case, 0 when none
};

HotText parseHotText(std::string_view text);

// The hot letter a key code asks for: the letter of Alt+letter (or Alt+digit),
// 0 for any other key.
char altKeyLetter(int code);
// The letter of a plain character key, folded to lower case; 0 for other keys.
char plainKeyLetter(int code);

}  // namespace vx::ui
