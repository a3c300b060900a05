// An index of the log: for each block of each file, the newest committed
// image the log holds of it (the frame's place and its commit's sequence).
// It is filled only from commits a scan found whole and checked, of sets
// that stand in step with the log (log_standing.h), so a reader that looks
// a block up here first and in its file otherwise reads the committed state
// of the files and the log together.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/isam/log_scan.h"

namespace vx::isam {

class LogIndex {
 public:
  struct Entry {
    uint64_t offset = 0;  // of the frame in the log
    uint64_t sequence = 0;
  };

  void clear() { files_.clear(); }
  bool empty() const { return files_.empty(); }
  // The frames of the commit whose set `keep` says yes to, over any older ones.
  template <typename Keep>
  void add(const LoggedCommit& commit, Keep keep) {
    for (const LoggedFrame& frame : commit.frames) {
      if (keep(frame)) files_[{frame.fileId, frame.name}][frame.block] = {frame.offset, commit.sequence};
    }
  }
  // False when the log holds no image of the block.
  bool find(uint64_t fileId, const std::string& name, uint32_t block, Entry* entry) const;
  // One past the highest block of the file the log holds an image of; 0 when none.
  uint32_t blocksOf(uint64_t fileId, const std::string& name) const;
  // Every block's newest frame, with its commit's sequence: what a
  // checkpoint copies into the files.
  struct Newest {
    LoggedFrame frame;
    uint64_t sequence;
  };
  std::vector<Newest> newest() const;

 private:
  struct FileKey {
    uint64_t fileId;
    std::string name;
    auto operator<=>(const FileKey&) const = default;
  };
  std::map<FileKey, std::map<uint32_t, Entry>> files_;
};

}  // namespace vx::isam
