/*
 * Carries out the file operations of Env and EnvFile with Linux system calls. PosixEnv opens paths
 * and hands out PosixFile objects, each owning one descriptor until it is destroyed. Reads and
 * writes pass their own offset, so threads sharing a file do not disturb each other's position.
 * Failures pass through ioError, which turns errno into a status. Identity comes from factsOf for
 * open files and for paths alike, so the two can be compared.
 */
#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/isam/env.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/errors.h"

namespace vx::isam {
namespace {

// Callers tell cases apart by these codes: a used-up quota counts as a full disk, and a read-only
// file system as denied access.
Status ioError(const std::string& what, int err) {
  if (err == ENOSPC || err == EDQUOT) return Status(kDiskFull, what);
  if (err == ENOENT) return Status(kFileNotFound, what);
  if (err == EACCES || err == EPERM || err == EROFS) return Status(kAccessDenied, what + ": " + std::strerror(err));
  return Status(kIoError, what + ": " + std::strerror(err));
}

// What a file is and how long, asked without its times. A stat that reads a
// file's times makes the kernel give the file's next write a fine-grained
// time, which it must then sync with the inode: a second wait for the
// device in every fdatasync of a file that is stat'ed between commits.
struct FileFacts {
  FileIdentity identity;
  uint64_t size = 0;
};

// Serves two kinds of call: an open file, as its descriptor with an empty path and AT_EMPTY_PATH,
// or a path with AT_FDCWD. Returns 0, or -1 with errno set.
int factsOf(int dirfd, const char* path, int flags, FileFacts* facts) {
  constexpr unsigned kWanted = STATX_INO | STATX_SIZE;
  struct statx sx;
  const int rc = ::statx(dirfd, path, flags, kWanted, &sx);
  // statx can succeed and still leave a field unfilled; stx_mask tells which ones it gave. A
  // missing one leads on to the older call.
  if (rc == 0 && (sx.stx_mask & kWanted) == kWanted) {
    facts->identity = {static_cast<uint64_t>(makedev(sx.stx_dev_major, sx.stx_dev_minor)), sx.stx_ino};
    facts->size = sx.stx_size;
    return 0;
  }
  // Kernels without statx, sandboxes that refuse it and file systems that
  // leave out a field get the older call.
  if (rc != 0 && errno != ENOSYS && errno != EPERM) return -1;
  struct stat st;
  // stat takes no directory descriptor and resolves a relative path from the current directory,
  // which is what AT_FDCWD means too.
  if ((flags & AT_EMPTY_PATH ? ::fstat(dirfd, &st) : ::stat(path, &st)) != 0) return -1;
  facts->identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  facts->size = static_cast<uint64_t>(st.st_size);
  return 0;
}

class PosixFile final : public EnvFile {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }

  Status read(uint64_t offset, size_t n, char* buffer, size_t* got) override {
    size_t done = 0;
    // pread may return less than asked before the end, so only 0 ends the loop early. Reading 4096
    // bytes at offset 4096 of a 6000-byte file gives 1904, then 0.
    while (done < n) {
      ssize_t r = ::pread(fd_, buffer + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return ioError("read", errno);
      }
      if (r == 0) break;
      done += static_cast<size_t>(r);
    }
    *got = done;
    return Status::ok();
  }

  Status write(uint64_t offset, const char* data, size_t n) override {
    size_t done = 0;
    while (done < n) {
      // A partial write goes on from where it stopped. After an error, the bytes already written
      // stay in the file.
      ssize_t r = ::pwrite(fd_, data + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return ioError("write", errno);
      }
      done += static_cast<size_t>(r);
    }
    return Status::ok();
  }

  Status sync() override {
    // fdatasync also writes a changed file size, which reading the data back needs, but not the
    // times alone.
    if (::fdatasync(fd_) != 0) return ioError("sync", errno);
    return Status::ok();
  }

  Status size(uint64_t* bytes) override {
    FileFacts facts;
    if (factsOf(fd_, "", AT_EMPTY_PATH, &facts) != 0) return ioError("stat", errno);
    *bytes = facts.size;
    return Status::ok();
  }

  Status identity(FileIdentity* id) override {
    FileFacts facts;
    if (factsOf(fd_, "", AT_EMPTY_PATH, &facts) != 0) return ioError("stat", errno);
    *id = facts.identity;
    return Status::ok();
  }

  Status truncate(uint64_t bytes) override {
    if (::ftruncate(fd_, static_cast<off_t>(bytes)) != 0) return ioError("truncate", errno);
    return Status::ok();
  }

  Status lock(uint64_t start, uint64_t length, LockKind kind, bool wait) override {
    struct flock fl = describe(start, length, kind);
    for (;;) {
      if (::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) == 0) return Status::ok();
      if (errno == EINTR) continue;
      // Either errno can mean that another open file holds a conflicting lock; other errors are
      // not reported as kFileLocked.
      if (errno == EAGAIN || errno == EACCES) return Status(kFileLocked, "lock");
      return ioError("lock", errno);
    }
  }

  bool conflicts(uint64_t start, uint64_t length, LockKind kind) override {
    struct flock fl = describe(start, length, kind);
    // A query that fails counts as a conflict. Otherwise the kernel overwrites fl with a lock in
    // the way, or sets its type to F_UNLCK when there is none.
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return true;
    return fl.l_type != F_UNLCK;
  }

 private:
  static struct flock describe(uint64_t start, uint64_t length, LockKind kind) {
    struct flock fl;
    // Open-file-description locks require l_pid to be 0, which the clearing provides.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = kind == LockKind::Shared ? F_RDLCK : kind == LockKind::Exclusive ? F_WRLCK : F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    // A length of 0 means to the end of the file, however far it grows.
    fl.l_len = static_cast<off_t>(length);
    return fl;
  }

  int fd_;
};

class PosixEnv final : public Env {
 public:
  Status open(const std::string& path, OpenHow how, std::unique_ptr<EnvFile>* file) override {
    // A program started by exec does not inherit the descriptor. If it did, the file's locks would
    // last until that program closed it too.
    int flags = O_CLOEXEC;
    switch (how) {
      case OpenHow::ReadOnly: flags |= O_RDONLY; break;
      case OpenHow::ReadWrite: flags |= O_RDWR; break;
      case OpenHow::CreateReadWrite: flags |= O_RDWR | O_CREAT; break;
      case OpenHow::CreateTruncate: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) return ioError("open " + path, errno);
    *file = std::make_unique<PosixFile>(fd);
    return Status::ok();
  }

  bool exists(const std::string& path) override { return ::access(path.c_str(), F_OK) == 0; }

  Status identity(const std::string& path, FileIdentity* id) override {
    FileFacts facts;
    if (factsOf(AT_FDCWD, path.c_str(), 0, &facts) != 0) return ioError("stat " + path, errno);
    *id = facts.identity;
    return Status::ok();
  }

  Status rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return ioError("rename", errno);
    return Status::ok();
  }

  Status remove(const std::string& path) override {
    // A file already gone counts as removed, so a repeated remove succeeds.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return ioError("unlink", errno);
    return Status::ok();
  }

  // Each sync waits for the device; side by side the waits overlap.
  Status syncFiles(std::span<EnvFile* const> files) override {
    if (files.size() < 2) return Env::syncFiles(files);
    std::vector<Status> results(files.size());
    std::vector<std::thread> helpers;
    // Three files take two helpers and the calling thread. results has its full size beforehand
    // and each thread writes only its own slot, so no lock is needed; i is captured by value
    // because the loop changes it.
    for (size_t i = 1; i < files.size(); ++i) helpers.emplace_back([&, i] { results[i] = files[i]->sync(); });
    results[0] = files[0]->sync();
    // All helpers are joined before any result is read, so no sync is still running on return. If
    // several fail, the first in the order of files is reported.
    for (std::thread& t : helpers) t.join();
    for (const Status& s : results) {
      if (!s.isOk()) return s;
    }
    return Status::ok();
  }

  Status syncDirectory(const std::string& directory) override {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ioError("open directory", errno);
    int rc = ::fsync(fd);
    // Kept before close, which may change errno.
    int err = errno;
    ::close(fd);
    if (rc != 0) return ioError("sync directory", err);
    return Status::ok();
  }

  bool threadSafe() const override { return true; }

  std::string currentDirectory() override {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
    return buffer;
  }
};

}  // namespace

Env* posixEnv() {
  static PosixEnv* env = new PosixEnv();  // outlives every file, which may still use it at exit
  return env;
}

}  // namespace vx::isam
