/*
 * Reads a whole help file into a map of topics in one pass, with `topic` pointing at the entry
 * being filled and `titleRead` telling its title line from its text. Lookups afterwards need no
 * file access.
 */
#include "platform/ui/help_file.h"

#include "platform/os/text_file.h"
#include "platform/ui/padded_text.h"

namespace vx::ui {

namespace {

// The text of a topic starts and ends with a line that is not blank.
void trimBlankLines(std::vector<std::string>& lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
}

}  // namespace

std::optional<HelpFile> HelpFile::read(const std::string& path) {
  os::TextFile file;
  if (!file.open(path)) return std::nullopt;
  HelpFile help;
  HelpTopic* topic = nullptr;
  bool titleRead = false;
  while (file.next()) {
    std::string_view line = clipped(file.line());
    if (line.starts_with(kTopicMarker)) {
      std::string id(clipped(line.substr(kTopicMarker.size())));
      // A marker that repeats an id starts that topic afresh, so the last one in the file stands.
      topic = &help.topics_[id];
      *topic = HelpTopic{};
      titleRead = false;
    } else if (topic != nullptr && !titleRead) {
      topic->title = line;
      // Set even for an empty title line, so the line after it is already text.
      titleRead = true;
    } else if (topic != nullptr) {
      topic->lines.emplace_back(line);
    }
  }
  // Asked after the loop, so a read error gives no help at all instead of the topics read so far.
  if (!file.error().empty()) return std::nullopt;
  for (auto& [id, each] : help.topics_) trimBlankLines(each.lines);
  return help;
}

const HelpTopic* HelpFile::find(std::string_view id) const {
  // The map's std::less<> compares with a string_view directly, without building a string.
  auto it = topics_.find(id);
  return it == topics_.end() ? nullptr : &it->second;
}

std::vector<std::string> HelpFile::ids() const {
  std::vector<std::string> ids;
  for (const auto& [id, topic] : topics_) ids.push_back(id);
  return ids;
}

}  // namespace vx::ui
