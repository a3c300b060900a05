/*
 * Reads a text file line by line through one buffer of fixed size. open takes the descriptor and
 * resets the state, next gathers a line in line_ by looking for LF in the unread bytes, and fill
 * reloads the buffer. A reload overwrites the buffer from its start, so fill may be called only
 * once start_ has reached end_.
 */
#include "platform/os/text_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx::os {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

}  // namespace

TextFile::~TextFile() { close(); }

bool TextFile::open(const std::string& name) {
  close();
  error_.clear();
  errorNumber_ = 0;
  // Never waits: a FIFO opens at once and reads as what it holds now (a
  // report printed into one is gone to its reader), a device as what it has.
  int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    fail(errno);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    // The error is noted before the descriptor is closed, since close may change errno.
    fail(S_ISDIR(info.st_mode) ? EISDIR : errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  size_ = static_cast<int64_t>(info.st_size);
  buffer_.resize(kBufferSize);
  start_ = end_ = 0;
  position_ = 0;
  line_.clear();
  return true;
}

void TextFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TextFile::fail(int err) {
  errorNumber_ = err;
  error_ = std::strerror(err);
}

bool TextFile::fill() {
  if (fd_ < 0) return false;
  for (;;) {
    ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) fail(errno);
    if (got <= 0) return false;
    start_ = 0;
    end_ = static_cast<std::size_t>(got);
    return true;
  }
}

bool TextFile::atEnd() { return start_ == end_ && !fill(); }

bool TextFile::next() {
  line_.clear();
  if (atEnd()) return false;
  bool ended = false;
  // A line that runs past the end of the buffer is joined from several fills.
  do {
    const char* from = buffer_.data() + start_;
    std::size_t available = end_ - start_;
    const char* newline = static_cast<const char*>(std::memchr(from, '\n', available));
    ended = newline != nullptr;
    std::size_t length = ended ? static_cast<std::size_t>(newline - from) : available;
    line_.append(from, length);
    std::size_t taken = ended ? length + 1 : length;
    start_ += taken;
    position_ += static_cast<int64_t>(taken);
  } while (!ended && fill());
  // Done on the joined line, so a CR and its LF may come from different fills; a CR without an LF
  // stays. For "ab\r\n" line_ is "ab" and position_ grows by 4.
  if (ended && !line_.empty() && line_.back() == '\r') line_.pop_back();
  return true;
}

}  // namespace vx::os
