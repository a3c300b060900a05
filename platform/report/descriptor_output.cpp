/*
 * Opens report files and port paths as file descriptors and pushes bytes through them. The two
 * factories set *output only on success, and the object then owns the descriptor; the label given
 * at construction goes into the texts of later write and close errors. close() gives the
 * descriptor up before it reports anything, so the destructor has work only when close() was not
 * called. portPathReady makes the same decisions as openPortPath without creating a file.
 */
#include "platform/report/descriptor_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/report/system_error.h"

namespace vx::report {
namespace {

bool isUnderDev(const std::string& path) { return path.starts_with("/dev/"); }

// "/tmp/a.txt" gives "/tmp", "/a.txt" gives "/" and a bare "a.txt" gives ".", the directory it
// would be created in.
std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Adding an entry to a directory takes both write and search permission on it.
bool canCreateIn(const std::string& directory) {
  struct stat info {};
  return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(directory.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

Status DescriptorOutput::createFile(const std::string& path, std::unique_ptr<Output>* output) {
  const std::string label = "file \"" + path + "\"";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return Status::failure("Cannot create " + label + ": " + systemErrorText(errno));
  *output = std::make_unique<DescriptorOutput>(fd, label);
  return Status::ok();
}

Status DescriptorOutput::openPortPath(const std::string& path, const std::string& label,
                                      std::unique_ptr<Output>* output) {
  // With O_NONBLOCK a FIFO without a reader fails at once instead of hanging; O_NOCTTY keeps a
  // serial line from becoming the program's controlling terminal.
  int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (!isUnderDev(path)) flags |= O_CREAT;
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return Status::failure("Cannot open " + label + ": " + systemErrorText(errno));
  // Non-blocking was for the open only: the writes wait for the device.
  int current = ::fcntl(fd, F_GETFL);
  if (current < 0 || ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK) < 0) {
    // Saved first, since the close below may overwrite errno.
    int error = errno;
    ::close(fd);
    return Status::failure("Cannot open " + label + ": " + systemErrorText(error));
  }
  *output = std::make_unique<DescriptorOutput>(fd, label);
  return Status::ok();
}

bool DescriptorOutput::portPathReady(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // errno still comes from the failed open; a path that exists but refuses writing is not ready,
  // whatever its directory allows.
  return errno == ENOENT && !isUnderDev(path) && canCreateIn(directoryOf(path));
}

DescriptorOutput::DescriptorOutput(int fd, std::string label) : fd_(fd), label_(std::move(label)) {}

DescriptorOutput::~DescriptorOutput() {
  if (fd_ >= 0) ::close(fd_);
}

Status DescriptorOutput::write(std::string_view bytes) {
  // A write may take only part: of 10 bytes with 4 accepted, the next round sends the other 6.
  while (!bytes.empty()) {
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return Status::failure("Cannot write to " + label_ + ": " + systemErrorText(errno));
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return Status::ok();
}

Status DescriptorOutput::close() {
  int fd = fd_;
  // Cleared first, so that the destructor cannot close a number that may meanwhile belong to
  // another open file.
  fd_ = -1;
  // Linux releases the descriptor even when close fails, so it is never retried.
  if (::close(fd) < 0 && errno != EINTR) {
    return Status::failure("Cannot close " + label_ + ": " + systemErrorText(errno));
  }
  return Status::ok();
}

}  // namespace vx::report
