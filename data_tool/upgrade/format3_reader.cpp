/*
 * Walks one file set through the file manager and gathers its live records. open() makes the
 * buffers and the file object, read() steps through the records until none is available, and the
 * destructor closes the file. read() uses the file object without checking it, so an open() that
 * returned "" must come first.
 */
#include "data_tool/upgrade/format3_reader.h"

#include "data_tool/files/last_error.h"
#include "data_tool/text/record_text.h"

namespace vx::data_tool {

Format3Reader::~Format3Reader() {
  if (file_ && file_->isOpen()) file_->close();
}

std::string Format3Reader::open(bool* inUse) {
  const isam::FileDecl& decl = layout_.decl();
  record_.assign(decl.recordLength, ' ');
  memo_.assign(decl.memoLength, ' ');
  // The file object works on the storage of record_ and memo_, so neither string may be resized
  // while file_ is in use.
  file_ = std::make_unique<isam::KeyedFile>(decl, record_.data(), decl.memoLength > 0 ? memo_.data() : nullptr);
  file_->open(isam::kReadWriteDenyAll);
  const int code = isam::errorCode();
  // Keys out of step do not matter: the records are read in record order.
  if (code == isam::kNoError || (code == isam::kKeyFileMustBeRebuilt && file_->isOpen())) return "";
  *inUse = code == isam::kAccessDenied || code == isam::kFileLocked;
  return *inUse ? name() + " is in use by another program" : name() + ": " + lastError();
}

OldFileSet Format3Reader::read() {
  OldFileSet set;
  const isam::FileDecl& decl = layout_.decl();
  file_->set();
  for (;;) {
    file_->next();
    const int code = isam::errorCode();
    if (code == isam::kRecordNotAvailable) break;
    if (code != isam::kNoError) {
      // When the file manager can get past the damage, one record is lost and the walk goes on;
      // otherwise the whole set counts as unreadable.
      const bool past = file_->readPastDamage();
      set.problems.push_back({past ? Damage::kRecord : Damage::kSet, name() + ": " + lastError()});
      if (past) continue;
      break;
    }
    set.records.push_back({static_cast<uint32_t>(file_->pointer()), record_,
                           decl.memoLength > 0 ? formatMemo(memo_.data(), memo_.size()) : ""});
  }
  return set;
}

}  // namespace vx::data_tool
