/*
 * Tells whether a path or a file belongs to the data set, by device and inode where the file
 * exists. DataSetFileAt hands such a file to DataSetFileOf; where stat finds none, setNameToBeMade
 * follows the links and judges by directory and name. The set's names are relative, so the answers
 * hold only while the data directory is the current one.
 */
#include "data/data_set_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

#include "data/data_files.h"
#include "data/upgrade_marker.h"

namespace {

constexpr int kMostLinks = 40;  // as the system follows them

// The same pair comes from any path, symbolic link or hard link to one file.
struct Identity {
  dev_t device;
  ino_t inode;
};

// stat follows links, so a link gives its target's identity; a dangling link gives nullopt, as
// does any other failure.
std::optional<Identity> identityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return Identity{info.st_dev, info.st_ino};
}

// An absent file equals nothing, not even another absent one.
bool same(const std::optional<Identity>& a, const std::optional<Identity>& b) {
  return a && b && a->device == b->device && a->inode == b->inode;
}

// The names the set has in the data directory.
std::vector<std::string> namesInDataDirectory() {
  std::vector<std::string> names;
  for (const DataFile& entry : DataFiles()) {
    for (std::string& name : vx::isam::fileNamesOf(entry.file->decl())) names.push_back(std::move(name));
  }
  for (std::string& name : vx::isam::directoryFileNames()) names.push_back(std::move(name));
  for (const char* name : {kFormat2JournalFile, kUpgradeStateFile, kUpgradeNewDirectory, kUpgradeOldDirectory}) {
    names.emplace_back(name);
  }
  return names;
}

// What an upgrade directory holds now, as paths from the data directory.
std::vector<std::string> filesIn(const char* directory) {
  // One level deep; a directory that cannot be opened counts as empty.
  std::vector<std::string> paths;
  DIR* listing = ::opendir(directory);
  if (listing == nullptr) return paths;
  while (dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") paths.push_back(std::string(directory) + "/" + name);
  }
  ::closedir(listing);
  return paths;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// The directory of "a/b" is "a", that of "/x" is "/" and that of a bare name is ".".
std::string directoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the path leads once every link on its last step is followed, as far
// as the links lead; the path itself when it is no link.
std::string lastStepFollowed(std::string path) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    char target[PATH_MAX];
    // readlink writes no closing zero, so the length bounds the text; -1 means no link or nothing
    // there and ends the walk.
    const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0) return path;
    std::string next(target, static_cast<size_t>(length));
    // A relative target counts from the link's own directory: "out/r" leading to "../x" becomes
    // "out/../x".
    path = next.front() == '/' ? next : directoryOf(path) + "/" + next;
  }
  return path;
}

// A file not there yet: would it be made under a name of the set?
std::optional<std::string> setNameToBeMade(const std::string& path) {
  const std::string target = lastStepFollowed(path);
  const std::optional<Identity> directory = identityOf(directoryOf(target));
  const std::string base = baseOf(target);
  // Compared by identity, so the directory is recognised however the path spells it; a name in
  // another case returns in the set's spelling.
  if (same(directory, identityOf("."))) {
    for (const std::string& name : namesInDataDirectory()) {
      if (equalNoCase(base, name)) return name;
    }
  }
  for (const char* upgrade : {kUpgradeNewDirectory, kUpgradeOldDirectory}) {
    // Any name counts here, as whatever these directories hold belongs to the set.
    if (same(directory, identityOf(upgrade))) return std::string(upgrade) + "/" + base;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> DataSetFileOf(dev_t device, ino_t inode) {
  const std::optional<Identity> file = Identity{device, inode};
  for (const std::string& name : namesInDataDirectory()) {
    if (same(identityOf(name), file)) return name;
  }
  for (const char* upgrade : {kUpgradeNewDirectory, kUpgradeOldDirectory}) {
    for (const std::string& path : filesIn(upgrade)) {
      if (same(identityOf(path), file)) return path;
    }
  }
  return std::nullopt;
}

std::optional<std::string> DataSetFileAt(const std::string& path) {
  // An existing file is judged by identity alone, whatever its name.
  if (std::optional<Identity> file = identityOf(path)) return DataSetFileOf(file->device, file->inode);
  return setNameToBeMade(path);
}
