// A directory held open by a descriptor, and the file operations of an
// upgrade inside it: the names stay those of the directory it was opened on
// while the process changes its working directory. Every operation returns ""
// when done, else what failed ("renaming BUSINESS.DAT into UPGRADE.OLD: No
// space left on device"), naming the files relative to the data directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx::data_tool {

class Directory {
 public:
  Directory() = default;
  ~Directory();
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  // shownAs prefixes the names in messages ("UPGRADE.NEW/"; "" for the data directory).
  std::string open(const std::string& path, const std::string& shownAs);
  // A subdirectory of this one; it must exist.
  std::string openSubdirectory(const std::string& name, Directory* sub) const;

  bool exists(const std::string& name) const;
  // The regular files, in no particular order.
  std::vector<std::string> fileNames() const;
  std::string shown(const std::string& name) const { return shownAs_ + name; }

  // The whole file, or its first limit bytes.
  std::string readFile(const std::string& name, std::string* contents, size_t limit = SIZE_MAX) const;
  // Opens a file for reading and writing; the descriptor is the caller's.
  std::string openFile(const std::string& name, int* fd) const;
  // Writes the file under a temporary name, syncs it and renames it into
  // place, then syncs the directory: afterwards it is there whole, or as before.
  std::string writeFileDurably(const std::string& name, const std::string& contents) const;
  std::string syncFile(const std::string& name) const;
  std::string sync() const;

  std::string makeSubdirectory(const std::string& name) const;
  // Moves a file of this directory into another one, under the same name.
  std::string moveInto(const std::string& name, const Directory& to) const;
  std::string removeFile(const std::string& name) const;
  // Removes a subdirectory with the files in it (it holds no directories).
  std::string removeSubdirectory(const std::string& name) const;
  // Makes this directory the working directory.
  std::string enter() const;
  // An exclusive lock on the directory itself, held until it is closed;
  // false when another process holds it.
  bool lockExclusively() const;

 private:
  std::string failed(const std::string& what) const;

  int fd_ = -1;
  std::string shownAs_;
};

}  // namespace vx::data_tool
