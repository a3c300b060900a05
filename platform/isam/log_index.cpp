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
  auto file = files_.find({fileId, name});
  return file == files_.end() || file->second.empty() ? 0 : file->second.rbegin()->first + 1;
}

}  // namespace vx::isam
