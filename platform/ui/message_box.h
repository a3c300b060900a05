// The runtime's modal message box: a text of lines each ended by line feed
// and carriage return ("\n\r"; a lone "\n" or "\r\n" ends a line too), shown
// centred in a window sized to the text with an Ok button. Enter, Esc, Space,
// the hot letter or a click on Ok dismisses it. F1 there shows the topic of
// the help id given, the caller's name for the box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx::ui {

class Runtime;

std::vector<std::string> messageLines(std::string_view text);

void messageBox(Runtime& runtime, std::string_view text, std::string_view helpId = {});
void messageBox(std::string_view text, std::string_view helpId = {});  // on Runtime::current()

}  // namespace vx::ui
