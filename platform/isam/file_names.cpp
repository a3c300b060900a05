// The names of the files on disk, for those that must know them all.
#include "platform/isam/keyed_file.h"
#include "platform/isam/table.h"
#include "platform/isam/write_ahead_log.h"

namespace vx::isam {

std::vector<std::string> fileNamesOf(const FileDecl& decl) {
  std::vector<std::string> names{dataPath("", decl)};
  if (decl.memoLength > 0) names.push_back(memoPath("", decl));
  for (size_t key = 0; key < decl.keys.size(); ++key) {
    names.push_back(keyPath("", decl, key));
    names.push_back(keyPath("", decl, key) + ".$$$");  // a rebuild's, until it takes the key's place
  }
  names.push_back(setAsidePath("", decl));
  return names;
}

std::vector<std::string> directoryFileNames() { return {kLogName}; }

}  // namespace vx::isam
