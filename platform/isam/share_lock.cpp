/*
 * Turns an access mode into shared byte locks that other openers of the file can test, and guards
 * reads and changes with a separate transaction byte. AccessMode::parse decodes the number,
 * acquireShareMode announces it and looks for contrary announcements, and releaseShareMode
 * withdraws it. The transaction byte is taken and given back while the share mode stays.
 */
#include "platform/isam/share_lock.h"

#include "platform/isam/keyed_file.h"
#include "platform/isam/lock_wait.h"

namespace vx::isam {

bool AccessMode::parse(int mode, AccessMode* out) {
  int access = mode & 0x0F;
  int share = (mode >> 4) & 0x0F;
  // 0x42 gives access 2 and share 4: reading and writing, nothing denied. Bits above the low byte
  // are refused, and *out stays as it was.
  if (access > 2 || share < 1 || share > 4 || (mode & ~0xFF) != 0) return false;
  AccessMode m;
  m.read = access != 1;
  m.write = access != 0;
  m.denyRead = share == 1 || share == 3;
  m.denyWrite = share == 1 || share == 2;
  *out = m;
  return true;
}

Status acquireShareMode(EnvFile* file, const AccessMode& mode) {
  struct Announce {
    bool on;
    uint64_t byte;
  };
  const Announce announce[] = {{mode.read, kReaderByte},
                               {mode.write, kWriterByte},
                               {mode.denyRead, kDenyReadByte},
                               {mode.denyWrite, kDenyWriteByte}};
  // Announcing comes before testing, so of two contrary openers at the same moment at least one
  // sees the other; both may be refused, but both cannot get in.
  for (const Announce& a : announce) {
    if (!a.on) continue;
    Status s = file->lock(kLockBase + a.byte, 1, LockKind::Shared, false);
    if (!s.isOk()) {
      releaseShareMode(file);
      return Status(kAccessDenied, "share mode");
    }
  }
  const bool conflict = (mode.read && file->conflicts(kLockBase + kDenyReadByte, 1, LockKind::Exclusive)) ||
                        (mode.write && file->conflicts(kLockBase + kDenyWriteByte, 1, LockKind::Exclusive)) ||
                        (mode.denyRead && file->conflicts(kLockBase + kReaderByte, 1, LockKind::Exclusive)) ||
                        (mode.denyWrite && file->conflicts(kLockBase + kWriterByte, 1, LockKind::Exclusive));
  if (conflict) {
    releaseShareMode(file);
    return Status(kAccessDenied, "share mode");
  }
  return Status::ok();
}

// The four bytes are reader, writer and the two denials; the transaction byte at offset 4 is not
// touched.
void releaseShareMode(EnvFile* file) { file->lock(kLockBase, 4, LockKind::Unlock, false); }

bool openedElsewhere(EnvFile* file) {
  return file->conflicts(kLockBase + kReaderByte, 1, LockKind::Exclusive) ||
         file->conflicts(kLockBase + kWriterByte, 1, LockKind::Exclusive);
}

Status lockTransactionByte(EnvFile* file, bool exclusive) {
  const uint64_t pending = kLockBase + kPendingByte;
  const uint64_t transaction = kLockBase + kTransactionByte;
  const auto deadline = lockDeadline();
  // A reader passes the pending byte first, and a writer holds it while it
  // waits, so that a stream of readers cannot starve a writer.
  const LockKind kind = exclusive ? LockKind::Exclusive : LockKind::Shared;
  // One deadline covers both waits.
  Status s = lockBefore(file, pending, 1, kind, deadline);
  if (!s.isOk()) return s;
  s = lockBefore(file, transaction, 1, kind, deadline);
  file->lock(pending, 1, LockKind::Unlock, false);
  return s;
}

void unlockTransactionByte(EnvFile* file) {
  file->lock(kLockBase + kTransactionByte, 1, LockKind::Unlock, false);
}

}  // namespace vx::isam
