#include "data_tool/upgrade/upgrade_files.h"

namespace vx::data_tool::upgrade {
namespace {

// NAME.K01, NAME.K02 ...: the key's number in two base-36 digits.
std::string keyFile(const isam::FileDecl& decl, size_t key) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const size_t n = key + 1;
  return std::string(decl.name) + ".K" + kDigits[n / 36 % 36] + kDigits[n % 36];
}

// A set of format 3 or earlier has a memo file; a new set keeps its memos in its records.
std::vector<std::string> setFiles(const isam::FileDecl& decl, bool withMemoFile) {
  std::vector<std::string> files{std::string(decl.name) + ".DAT"};
  if (withMemoFile && decl.memoLength > 0) files.push_back(std::string(decl.name) + ".MEM");
  for (size_t k = 0; k < decl.keys.size(); ++k) files.push_back(keyFile(decl, k));
  return files;
}

}  // namespace

std::vector<std::string> oldSetFiles(const isam::FileDecl& decl) {
  std::vector<std::string> files = setFiles(decl, true);
  files.push_back(std::string(decl.name) + ".BAD");
  return files;
}

std::vector<std::string> newSetFiles(const isam::FileDecl& decl) { return setFiles(decl, false); }

std::vector<std::string> oldDirectoryFiles(bool withLog) {
  std::vector<std::string> files{kFormat2JournalFile};
  if (withLog) {
    for (const std::string& file : isam::directoryFileNames()) files.push_back(file);
  }
  return files;
}

std::vector<std::string> newDirectoryFiles() { return isam::directoryFileNames(); }

}  // namespace vx::data_tool::upgrade
