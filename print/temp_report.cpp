/*
 * Claims a report file by trying numbered names until an exclusive create succeeds, then closes
 * it, so that only the name is handed on and later used to delete it.
 */
#include "print/temp_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/os/environment.h"

namespace vx::print {

namespace {

constexpr int kMostNames = 99999;

std::string directoryPrefix() {
  std::optional<std::string> directory = os::environmentVariable("ZAVTMP");
  if (!directory) return "";
  std::string d = *directory;
  while (!d.empty() && d.back() == ' ') d.pop_back();
  if (d.empty() || d.back() == '/' || d.back() == '\\') return d;
  return d + "/";
}

std::string candidate(const std::string& prefix, int counter) {
  // RPT, five digits and .$$$ make 12 characters, which fit with the terminator while counter is
  // at most 99999.
  char name[16];
  std::snprintf(name, sizeof name, "RPT%05d.$$$", counter);
  return prefix + name;
}

}  // namespace

std::optional<std::string> createTempReportFile(std::string* error) {
  const std::string prefix = directoryPrefix();
  for (int counter = 1; counter <= kMostNames; ++counter) {
    const std::string path = candidate(prefix, counter);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Only a taken name is worth another number; a missing directory would fail them all.
    if (errno != EEXIST) {
      *error = path + ": " + std::strerror(errno);
      return std::nullopt;
    }
  }
  *error = prefix + "RPT?????.$$$: every name is taken";
  return std::nullopt;
}

TempReportFile::~TempReportFile() { remove(); }

bool TempReportFile::remove() {
  if (path_.empty()) return true;
  const bool removed = ::unlink(path_.c_str()) == 0 || errno == ENOENT;
  // Cleared even after a failed unlink, so the destructor does not try again.
  path_.clear();
  return removed;
}

}  // namespace vx::print
