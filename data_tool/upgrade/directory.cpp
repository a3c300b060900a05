/*
 * Does the file operations of a directory relative to an open descriptor, fd_, so a change of
 * working directory does not redirect them. Failures become messages through failed(), which reads
 * errno and so has to run before another system call can change it. Replacing a file goes through
 * a temporary name, a sync, a rename and a directory sync. Moving, removing and making entries do
 * not sync, so a caller that needs them to survive a crash calls sync() afterwards.
 */
#include "data_tool/upgrade/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vx::data_tool {
namespace {

std::string errnoText() { return std::strerror(errno); }

// Writes all of data, as write(2) may take less at a time.
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    // A signal that came before any byte was written is no failure; the same part is tried again.
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure, or the loop could turn forever without progress.
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

Directory::~Directory() {
  if (fd_ >= 0) ::close(fd_);
}

std::string Directory::failed(const std::string& what) const { return what + ": " + errnoText(); }

// Call this on an object that is not open yet, as fd_ is overwritten without closing what it held.
std::string Directory::open(const std::string& path, const std::string& shownAs) {
  shownAs_ = shownAs;
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd_ >= 0 ? "" : failed("opening the directory " + path);
}

std::string Directory::openSubdirectory(const std::string& name, Directory* sub) const {
  // Prefixes add up: a subdirectory B of one shown as "A/" is shown as "A/B/".
  sub->shownAs_ = shown(name) + "/";
  sub->fd_ = ::openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return sub->fd_ >= 0 ? "" : failed("opening " + shown(name));
}

bool Directory::exists(const std::string& name) const {
  struct stat st;
  // Links are not followed, so a link whose target is gone still exists here. Any error of fstatat
  // reads as absent.
  return ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<std::string> Directory::fileNames() const {
  std::vector<std::string> names;
  // A description of its own, so that reading it moves no offset of fd_.
  int copy = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = copy < 0 ? nullptr : ::fdopendir(copy);
  if (dir == nullptr) {
    // fdopendir takes over the descriptor only when it succeeds; after that closedir closes it.
    if (copy >= 0) ::close(copy);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st;
    // Leaves out directories, among them "." and "..", and symbolic links, even those that point
    // to regular files.
    if (::fstatat(fd_, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  return names;
}

std::string Directory::readFile(const std::string& name, std::string* contents, size_t limit) const {
  int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed("opening " + shown(name));
  contents->clear();
  std::string problem;
  char buffer[65536];
  while (contents->size() < limit) {
    // Never asks for more than is left up to limit, so a limit of 12 yields at most 12 bytes
    // however long the file is.
    ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - contents->size()));
    if (n < 0 && errno == EINTR) continue;
    // The message is made before close() below, which may change errno.
    if (n < 0) problem = failed("reading " + shown(name));
    if (n <= 0) break;
    contents->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return problem;
}

std::string Directory::openFile(const std::string& name, int* fd) const {
  *fd = ::openat(fd_, name.c_str(), O_RDWR | O_CLOEXEC);
  return *fd >= 0 ? "" : failed("opening " + shown(name));
}

std::string Directory::writeFileDurably(const std::string& name, const std::string& contents) const {
  const std::string temporary = name + ".$$$";
  // The temporary file lies in the same directory, so the rename stays within one file system.
  // O_TRUNC empties one left behind by an attempt that was cut off.
  int fd = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return failed("creating " + shown(temporary));
  std::string problem;
  if (!writeAll(fd, contents)) {
    problem = failed("writing " + shown(temporary));
  } else if (::fsync(fd) != 0) {
    problem = failed("syncing " + shown(temporary));
  }
  ::close(fd);
  if (problem.empty() && ::renameat(fd_, temporary.c_str(), fd_, name.c_str()) != 0) {
    problem = failed("renaming " + shown(temporary) + " to " + name);
  }
  if (!problem.empty()) {
    ::unlinkat(fd_, temporary.c_str(), 0);
    return problem;
  }
  return sync();
}

std::string Directory::syncFile(const std::string& name) const {
  // Reading access is enough: fsync flushes the file's data, whichever descriptor wrote it.
  int fd = ::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed("opening " + shown(name));
  std::string problem = ::fsync(fd) == 0 ? "" : failed("syncing " + shown(name));
  ::close(fd);
  return problem;
}

std::string Directory::sync() const {
  return ::fsync(fd_) == 0 ? "" : failed("syncing the directory " + (shownAs_.empty() ? "." : shownAs_));
}

std::string Directory::makeSubdirectory(const std::string& name) const {
  return ::mkdirat(fd_, name.c_str(), 0755) == 0 ? "" : failed("making " + shown(name));
}

std::string Directory::moveInto(const std::string& name, const Directory& to) const {
  // Replaces a file of that name in the target and fails across file systems. Both directories
  // change, so both need a sync to make the move durable.
  if (::renameat(fd_, name.c_str(), to.fd_, name.c_str()) == 0) return "";
  return failed("moving " + shown(name) + " to " + to.shown(name));
}

std::string Directory::removeFile(const std::string& name) const {
  return ::unlinkat(fd_, name.c_str(), 0) == 0 ? "" : failed("removing " + shown(name));
}

std::string Directory::removeSubdirectory(const std::string& name) const {
  Directory sub;
  std::string problem = openSubdirectory(name, &sub);
  if (!problem.empty()) return problem;
  // The names are collected before the first removal, so the listing is not read while it changes.
  // Anything that is not a regular file stays and makes the final removal fail.
  for (const std::string& file : sub.fileNames()) {
    problem = sub.removeFile(file);
    if (!problem.empty()) return problem;
  }
  return ::unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0 ? "" : failed("removing " + shown(name));
}

// Returns at once instead of waiting. The lock belongs to the open description behind fd_, so the
// second descriptor that fileNames opens and closes does not release it.
bool Directory::lockExclusively() const { return ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

std::string Directory::enter() const {
  return ::fchdir(fd_) == 0 ? "" : failed("changing to " + (shownAs_.empty() ? "." : shownAs_));
}

}  // namespace vx::data_tool
