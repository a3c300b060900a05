// F1: the help topic of a window, shown over the screen in the help window,
// which puts the screen back as it was when it closes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/help_file.h"

namespace vx::ui {

class Runtime;

// The help window's help id.
inline constexpr std::string_view kHelpWindowName = "Help";

// Shows the topic of help id `id` from the help file, looked for in the
// directories in order; a short notice instead when the file or the topic
// is missing.
void showHelpTopic(Runtime& runtime, const std::string& helpFile, const std::vector<std::string>& directories,
                   std::string_view id);

// The topic's title on the top frame row and its text in a list that
// scrolls (scrolled_text.h), until Esc, Enter, Alt+C or a click on Close.
void showHelpWindow(Runtime& runtime, const HelpTopic& topic);

}  // namespace vx::ui
