/*
 * Converts byte by byte through the code page table; a memo's line breaks bypass it, as they would
 * otherwise turn into glyphs.
 */
#include "data_tool/text/code_page.h"

#include "platform/screen/cp437.h"
#include "platform/screen/utf8_reader.h"

namespace vx::data_tool {

std::string cp437ToUtf8(std::string_view stored, bool memo) {
  std::string out;
  out.reserve(stored.size());
  for (char c : stored) {
    if (memo && (c == '\r' || c == '\n')) {
      out += c;
    } else {
      // The cast keeps bytes above 127 from becoming negative.
      screen::appendUtf8(out, screen::cp437ToUnicode(static_cast<uint8_t>(c)));
    }
  }
  return out;
}

}  // namespace vx::data_tool
