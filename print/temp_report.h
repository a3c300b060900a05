// The temporary report file of the SCREEN destination: RPT00001.$$$,
// RPT00002.$$$, ... in the directory ZAVTMP names (else the current one),
// the first name no file has. It is created there at once, exclusively, so
// that two runs at the same time (two copies of the program on one
// directory) never write into the same file.
#pragma once

#include <optional>
#include <string>

namespace vx::print {

// The new empty file's name, with ZAVTMP's directory before it joined with
// "/" (a "/" or "\" it already ends with is kept); nothing when no file could
// be made, with *error saying why.
std::optional<std::string> createTempReportFile(std::string* error);

// Removes the temporary file when the run ends, however it ends.
class TempReportFile {
 public:
  TempReportFile() = default;
  ~TempReportFile();
  TempReportFile(const TempReportFile&) = delete;
  TempReportFile& operator=(const TempReportFile&) = delete;

  void set(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }
  // Deletes it now; false when it could not be deleted.
  bool remove();

 private:
  std::string path_;
};

}  // namespace vx::print
