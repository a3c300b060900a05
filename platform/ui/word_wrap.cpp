#include "platform/ui/word_wrap.h"

namespace vx::ui {
namespace {

// Where a word too long for a line is broken: after its last "/" that
// leaves something on the line, else at the width.
std::size_t breakInWord(std::string_view word, std::size_t width) {
  std::size_t slash = word.substr(0, width).find_last_of('/');
  return slash == std::string_view::npos || slash == 0 ? width : slash + 1;
}

}  // namespace

std::vector<std::string> wordWrapped(std::string_view text, std::size_t width) {
  std::vector<std::string> lines(1);
  if (width == 0) return lines;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = text.find(' ', at);
    std::string_view word = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    std::string& line = lines.back();
    const std::size_t needed = line.empty() ? word.size() : line.size() + 1 + word.size();
    if (needed <= width) {
      if (!line.empty()) line += ' ';
      line += word;
      at += word.size();
    } else if (!line.empty()) {
      lines.emplace_back();
    } else {
      const std::size_t cut = breakInWord(word, width);
      line = std::string(word.substr(0, cut));
      lines.emplace_back();
      at += cut;
    }
  }
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace vx::ui
