// The help file: a text file of topics, each begun by a line ":topic ID"
// where ID is the help id of a window (its screen structure's name). The
// line after the marker is the topic's title, the lines up to the next
// marker its text (blank lines at its start and end left out). Lines before
// the first marker are a comment.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx::ui {

struct HelpTopic {
  std::string title;
  std::vector<std::string> lines;
};

class HelpFile {
 public:
  static constexpr std::string_view kTopicMarker = ":topic ";

  // Nothing when the file cannot be read.
  static std::optional<HelpFile> read(const std::string& path);

  // The topic of that help id; nullptr when there is none.
  const HelpTopic* find(std::string_view id) const;
  std::vector<std::string> ids() const;

 private:
  std::map<std::string, HelpTopic, std::less<>> topics_;
};

}  // namespace vx::ui
