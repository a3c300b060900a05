/*
 * Looks blocks up through a map of files to a sorted map of blocks; asking about an unknown file
 * inserts nothing, so empty() stays true to what was added.
 */
#include "platform/isam/log_index.h"

namespace vx::isam {

bool LogIndex::find(uint64_t fileId, const std::string& name, uint32_t block, Entry* entry) const {
  auto file = files_.find({fileId, name});
  if (file == files_.end()) return false;
  auto at = file->second.find(block);
  if (at == file->second.end()) return false;
  *entry = at->second;
  return true;
}

uint32_t LogIndex::blocksOf(uint64_t fileId, const std::string& name) const {
  // The last key is the highest block: images of blocks 0 and 7 give 8, not 2.
  auto file = files_.find({fileId, name});
  return file == files_.end() || file->second.empty() ? 0 : file->second.rbegin()->first + 1;
}

std::vector<LogIndex::Newest> LogIndex::newest() const {
  std::vector<Newest> frames;
  for (const auto& [file, blocks] : files_) {
    for (const auto& [block, entry] : blocks) frames.push_back({{entry.offset, file.fileId, file.name, block}, entry.sequence});
  }
  return frames;
}

}  // namespace vx::isam
