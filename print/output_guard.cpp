/*
 * Turns a match with the data set, by device and inode or by name, into one shared refusal text.
 */
#include "print/output_guard.h"

#include "data/data_set_files.h"

namespace vx::print {
namespace {

std::string isADataFile(const std::string& name) { return name + " is a data file"; }

}  // namespace

report::FileRefusal dataSetRefusal() {
  return [](const report::FileIdentity& file) -> std::optional<std::string> {
    // Device and inode identify the file itself, so another link to it matches too.
    std::optional<std::string> name = DataSetFileOf(file.device, file.inode);
    if (!name) return std::nullopt;
    return isADataFile(*name);
  };
}

std::optional<std::string> dataSetFileNamed(const std::string& name) {
  std::optional<std::string> file = DataSetFileAt(name);
  if (!file) return std::nullopt;
  return isADataFile(*file);
}

}  // namespace vx::print
