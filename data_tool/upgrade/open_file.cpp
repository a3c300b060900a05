/*
 * Wraps a POSIX file descriptor and turns failing system calls into messages with the shown name
 * of the file. open() sets the descriptor and the name that the other operations use, so it comes
 * first.
 */
#include "data_tool/upgrade/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vx::data_tool {

OpenFile::~OpenFile() {
  if (fd_ >= 0) ::close(fd_);
}

// The source gives up its descriptor, so that one destructor closes it and not two.
OpenFile::OpenFile(OpenFile&& other) noexcept : fd_(other.fd_), name_(std::move(other.name_)) { other.fd_ = -1; }

std::string OpenFile::failed(const std::string& what) const { return what + " " + name_ + ": " + std::strerror(errno); }

std::string OpenFile::open(const Directory& dir, const std::string& name) {
  name_ = dir.shown(name);
  return dir.openFile(name, &fd_);
}

std::string OpenFile::size(uint64_t* bytes) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return failed("reading the size of");
  *bytes = static_cast<uint64_t>(st.st_size);
  return "";
}

std::string OpenFile::write(uint64_t offset, const void* data, size_t n) const {
  const char* bytes = static_cast<const char*>(data);
  // pwrite may take fewer bytes than asked, so the loop moves on by what was written. An
  // interrupted call is repeated; a result of 0 ends the loop as a failure, since it would make no
  // progress.
  while (n > 0) {
    ssize_t done = ::pwrite(fd_, bytes, n, static_cast<off_t>(offset));
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return failed("writing");
    bytes += done;
    offset += static_cast<uint64_t>(done);
    n -= static_cast<size_t>(done);
  }
  return "";
}

std::string OpenFile::truncate(uint64_t bytes) const {
  return ::ftruncate(fd_, static_cast<off_t>(bytes)) == 0 ? "" : failed("cutting");
}

std::string OpenFile::sync() const { return ::fsync(fd_) == 0 ? "" : failed("syncing"); }

bool OpenFile::lockExclusively(uint64_t start, uint64_t length) const {
  // The braces zero the remaining fields; open-file-description locks require l_pid to be 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(start);
  // A length of 0 would lock from start to the end of the file, however far it grows.
  lock.l_len = static_cast<off_t>(length);
  return ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
}

}  // namespace vx::data_tool
