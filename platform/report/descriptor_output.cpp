#include "platform/report/descriptor_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/report/system_error.h"

namespace vx::report {
namespace {

constexpr int kOpenFlags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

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

bool isFifo(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

constexpr const char* kNoReader = "nothing reads it";

// Why an open failed: the system's error, or one of these.
constexpr int kStopped = -1;   // the wait was stopped
constexpr int kNoReaderCame = -2;  // a FIFO that got no reader in time

// Opens without waiting in the kernel; a FIFO without a reader is tried
// again until one comes, the wait is stopped, or kReaderWait has passed.
// The descriptor, or -1 with *error saying why.
int openForWriting(const std::string& path, int flags, const OutputWait& wait, int* error) {
  const auto giveUpAt = std::chrono::steady_clock::now() + DescriptorOutput::kReaderWait;
  for (;;) {
    int fd = ::open(path.c_str(), flags, 0666);
    if (fd >= 0) return fd;
    *error = errno;
    if (*error == EINTR) continue;
    if (*error != ENXIO || !isFifo(path)) return -1;
    if (std::chrono::steady_clock::now() >= giveUpAt) {
      *error = kNoReaderCame;
      return -1;
    }
    if (!wait.step()) {
      *error = kStopped;
      return -1;
    }
  }
}

// What a failed open means; verb: "Cannot create", "Cannot open".
Status openFailure(int error, const std::string& verb, const std::string& label) {
  if (error == kStopped) return Status::stopped();
  if (error == kNoReaderCame) return Status::refused("Cannot open " + label + ": " + kNoReader);
  return Status::failure(verb + " " + label + ": " + systemErrorText(error));
}

// The file opened, unless the refusal names it.
Status checkRefusal(int fd, const std::string& label, const FileRefusal& refusal) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Status::failure("Cannot open " + label + ": " + systemErrorText(errno));
  if (!refusal) return Status::ok();
  if (std::optional<std::string> why = refusal(FileIdentity{info.st_dev, info.st_ino})) {
    return Status::refused("Cannot print into " + label + ": " + *why);
  }
  return Status::ok();
}

// The descriptor checked, emptied when asked and it is a regular file, and
// made an output.
Status takeDescriptor(int fd, const std::string& label, bool empty, const OutputWait& wait,
                      const FileRefusal& refusal, std::unique_ptr<Output>* output) {
  Status checked = checkRefusal(fd, label, refusal);
  struct stat info {};
  if (checked.isOk() && empty && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
    checked = Status::failure("Cannot empty " + label + ": " + systemErrorText(errno));
  }
  if (!checked.isOk()) {
    ::close(fd);
    return checked;
  }
  *output = std::make_unique<DescriptorOutput>(fd, label, wait);
  return Status::ok();
}

}  // namespace

Status DescriptorOutput::createFile(const std::string& path, const OutputWait& wait, const FileRefusal& refusal,
                                    std::unique_ptr<Output>* output) {
  const std::string label = "file \"" + path + "\"";
  int error = 0;
  // Not emptied by the open: a data file must be known before anything touches it.
  int fd = openForWriting(path, kOpenFlags | O_CREAT, wait, &error);
  if (fd < 0) return openFailure(error, "Cannot create", label);
  return takeDescriptor(fd, label, true, wait, refusal, output);
}

Status DescriptorOutput::openPortPath(const std::string& path, const std::string& label, const OutputWait& wait,
                                      const FileRefusal& refusal, std::unique_ptr<Output>* output) {
  int flags = kOpenFlags | O_APPEND;
  if (!isUnderDev(path)) flags |= O_CREAT;
  int error = 0;
  int fd = openForWriting(path, flags, wait, &error);
  if (fd < 0) return openFailure(error, "Cannot open", label);
  return takeDescriptor(fd, label, false, wait, refusal, output);
}

Status DescriptorOutput::portPathReady(const std::string& path) {
  int fd = ::open(path.c_str(), kOpenFlags);
  if (fd >= 0) {
    ::close(fd);
    return Status::ok();
  }
  const int error = errno;
  if (error == ENXIO && isFifo(path)) return Status::failure(path + ": " + kNoReader);
  if (error == ENOENT && !isUnderDev(path) && canCreateIn(directoryOf(path))) return Status::ok();
  return Status::failure(path + ": " + systemErrorText(error));
}

DescriptorOutput::DescriptorOutput(int fd, std::string label, const OutputWait& wait)
    : fd_(fd), label_(std::move(label)), wait_(wait) {}

DescriptorOutput::~DescriptorOutput() { abandon(); }

Status DescriptorOutput::write(std::string_view bytes) {
  bool waited = false;  // a device that says it can take bytes and then takes none is waited for a step
  while (!bytes.empty()) {
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written >= 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
      waited = false;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return Status::failure("Cannot write to " + label_ + ": " + systemErrorText(errno));
    if (waited && !wait_.step()) return Status::stopped();
    Status writable = wait_.untilWritable(fd_);
    if (writable.isStopped()) return writable;
    if (!writable.isOk()) return Status::failure("Cannot write to " + label_ + ": " + writable.text());
    waited = true;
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

void DescriptorOutput::abandon(std::string_view unwritten) {
  if (fd_ < 0) return;
  while (!unwritten.empty()) {
    ssize_t written = ::write(fd_, unwritten.data(), unwritten.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;  // full, or failing: the rest is dropped
    unwritten.remove_prefix(static_cast<size_t>(written));
  }
  ::close(fd_);
  fd_ = -1;
}

}  // namespace vx::report
