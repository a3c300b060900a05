/*
 * Takes an exclusive lock on the share-mode bytes of each data file and collects the locked files,
 * so the locks outlast the call.
 */
#include "data_tool/upgrade/exclusive_use.h"

#include <cstdint>

namespace vx::data_tool {
namespace {

constexpr uint64_t kShareModeBytes = uint64_t(1) << 40;  // reader, writer, deny read, deny write
constexpr uint64_t kShareModeLength = 4;

}  // namespace

std::string ExclusiveUse::take(const Directory& dir, const std::string& dataFile, bool* inUse) {
  *inUse = false;
  OpenFile file;
  std::string problem = file.open(dir, dataFile);
  if (!problem.empty()) return problem;
  if (!file.lockExclusively(kShareModeBytes, kShareModeLength)) {
    *inUse = true;
    return dir.shown(dataFile) + " is in use by another program";
  }
  // Reached only with the lock granted; a refused file is not kept.
  files_.push_back(std::move(file));
  return "";
}

}  // namespace vx::data_tool
