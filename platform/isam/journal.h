// The rollback journal of a directory (VEXLOR.JNL): the original images of the
// blocks a unit of work changes in any of its files. Written and made durable
// before any of those files is touched; its header is wiped once every file
// holds the new blocks (the commit point). A journal with a valid header found
// later belongs to a unit that never finished and is rolled back.
#pragma once

#include <string>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/env.h"
#include "platform/isam/status.h"

namespace vx::isam {

inline constexpr const char* kJournalName = "VEXLOR.JNL";

class Journal {
 public:
  // Writes out the changed blocks of files as one atomic unit. On failure the
  // files are put back as they were where possible (else the journal stays hot
  // for the next open) and the caller discards the cached changes.
  static Status commit(Env* env, const std::string& directory, const std::vector<BlockFile*>& files, bool sync);
  // Rolls back a journal left by a unit that did not finish. Ok when none.
  static Status recover(Env* env, const std::string& directory);
  // True when the directory's journal has a valid header (cheap check).
  static bool hot(Env* env, const std::string& directory);
  // The creation lock of the directory, a byte of the journal apart from the
  // commit lock: held exclusively while a file set is created, shared while
  // one is opened, so an opener never sees a set half made and two creators
  // never build the same set at once. *holder keeps it until reset. A shared
  // request in a directory without a journal holds nothing: no creator can
  // be at work there, as creating starts by making the journal.
  static Status lockCreation(Env* env, const std::string& directory, bool exclusive,
                             std::unique_ptr<EnvFile>* holder);
};

std::string joinPath(const std::string& directory, const std::string& name);
std::string baseName(const std::string& path);

}  // namespace vx::isam
