#include "data_tool/vcard/vcard_writer.h"

namespace vx::data_tool {
namespace {

constexpr std::size_t kLineOctets = 75;

bool continuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where a line of at most `room` octets from `start` ends, backed off so that
// it does not end inside a UTF-8 character.
std::size_t foldAt(std::string_view line, std::size_t start, std::size_t room) {
  std::size_t end = start + room;
  if (end >= line.size()) return line.size();
  while (end > start && continuesCharacter(line[end])) --end;
  return end > start ? end : start + room;  // not UTF-8: any cut will do
}

}  // namespace

void VcardWriter::add(std::string_view nameAndParams, std::string_view value) {
  std::string line(nameAndParams);
  line += ':';
  line += value;
  text_ += foldedLine(line);
}

std::string foldedLine(std::string_view line) {
  std::string folded;
  std::size_t start = 0;
  std::size_t room = kLineOctets;
  do {
    const std::size_t end = foldAt(line, start, room);
    if (start > 0) folded += ' ';
    folded.append(line.substr(start, end - start));
    folded += "\r\n";
    start = end;
    room = kLineOctets - 1;  // after the blank that begins a continuation
  } while (start < line.size());
  return folded;
}

}  // namespace vx::data_tool
