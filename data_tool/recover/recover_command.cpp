#include "data_tool/recover/recover_command.h"

#include <ostream>
#include <sstream>
#include <string>

#include "data/data_files.h"
#include "data_tool/records/commands.h"
#include "data_tool/upgrade/directory.h"
#include "data_tool/upgrade/exclusive_use.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/log_recovery.h"
#include "platform/isam/status.h"

namespace vx::data_tool {
namespace {

// Every data file of the directory is this process's alone while the log is
// brought back: no program may read through the log or write beside it.
bool takeEveryFile(const Directory& dir, ExclusiveUse* exclusive, std::ostream& err) {
  for (const DataFile& entry : DataFiles()) {
    const std::string name = std::string(entry.name) + ".DAT";
    if (!dir.exists(name)) continue;
    bool inUse = false;
    const std::string problem = exclusive->take(dir, name, &inUse);
    if (problem.empty()) continue;
    err << "vexlor-data: " << problem << (inUse ? "; recover needs the files to itself: close it there and try again" : "")
        << "\n";
    return false;
  }
  return true;
}

// Whether the set opens and checks out as it is.
bool checksOut(isam::KeyedFile& file) {
  file.open(isam::kReadOnlyDenyNone);
  const bool opened = isam::errorCode() == isam::kNoError;
  const bool sound = opened && file.verify().ok();
  if (file.isOpen()) file.close();
  return sound;
}

// Each set as the log left it: checked, and rebuilt (salvaging) when it does not check out.
int checkEverySet(const Directory& dir, std::ostream& out, std::ostream& err) {
  int exit = kExitOk;
  for (const DataFile& entry : DataFiles()) {
    if (!dir.exists(std::string(entry.name) + ".DAT")) continue;
    if (checksOut(*entry.file)) {
      out << entry.name << ": consistent\n";
      continue;
    }
    if (rebuildFile(std::string(entry.name), true, out, err) != kExitOk) exit = kExitProblem;
    if (!checksOut(*entry.file)) {
      err << "vexlor-data: " << entry.name << " still does not check out; `vexlor-data verify " << entry.name
          << "` lists what is wrong\n";
      exit = kExitProblem;
    }
  }
  return exit;
}

}  // namespace

int recoverFiles(std::ostream& out, std::ostream& err) {
  Directory dir;
  std::string problem = dir.open(".", "");
  if (!problem.empty()) {
    err << "vexlor-data: " << problem << "\n";
    return kExitProblem;
  }
  if (!dir.lockExclusively()) {
    err << "vexlor-data: an upgrade or another recover is at work in this directory\n";
    return kExitProblem;
  }
  isam::LogRecovery recovery;
  {
    ExclusiveUse exclusive;
    if (!takeEveryFile(dir, &exclusive, err)) return kExitProblem;
    isam::Env* env = isam::currentEnv();
    const isam::Status s = isam::recoverLog(env, env->currentDirectory(), &recovery);
    for (const std::string& line : recovery.lines) out << line << "\n";
    if (!s.isOk()) {
      err << "vexlor-data: the log could not be brought back: " << std::string(isam::errorTextFor(s.code())) << " ("
          << s.code() << "): " << s.detail() << "\n";
      return kExitProblem;
    }
  }
  return checkEverySet(dir, out, err);
}

}  // namespace vx::data_tool
