// Text of the files of formats 2 and 3, which held code page 437 (the
// screen's character set then), as the UTF-8 the files hold now.
#pragma once

#include <string>
#include <string_view>

namespace vx::data_tool {

// Each stored byte as the screen showed it, the glyphs of the control bytes
// included; in a memo, carriage returns and line feeds stay line breaks.
std::string cp437ToUtf8(std::string_view stored, bool memo);

}  // namespace vx::data_tool
