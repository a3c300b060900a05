// Share modes between processes, with open-file-description locks on bytes far
// beyond any data: each opener announces its access and its denials with shared
// locks, then tests for the opposite announcements of others.
#pragma once

#include <cstdint>

#include "platform/isam/env.h"
#include "platform/isam/status.h"

namespace vx::isam {

struct AccessMode {
  bool read = true;
  bool write = false;
  bool denyRead = false;
  bool denyWrite = false;

  // 0x22, 0x12, 0x40 and the other combinations of access (low nibble: 0 read,
  // 1 write, 2 both) and share (high nibble: 1 deny all, 2 deny write, 3 deny
  // read, 4 deny none). False for a value outside that scheme.
  static bool parse(int mode, AccessMode* out);
  // No other process can write while this mode is held.
  bool soleWriter() const { return write && denyWrite; }
  bool exclusive() const { return denyRead && denyWrite; }
};

// Lock bytes (offsets from kLockBase) on the data file.
constexpr uint64_t kLockBase = uint64_t(1) << 40;
constexpr uint64_t kReaderByte = 0;
constexpr uint64_t kWriterByte = 1;
constexpr uint64_t kDenyReadByte = 2;
constexpr uint64_t kDenyWriteByte = 3;
constexpr uint64_t kTransactionByte = 4;
constexpr uint64_t kPendingByte = 5;  // held by a writer waiting for the transaction byte

// Announces the mode and checks it against every other opener: kAccessDenied
// (with everything released) on a conflict.
Status acquireShareMode(EnvFile* file, const AccessMode& mode);
void releaseShareMode(EnvFile* file);
// True when any other opener of the file exists at all.
bool openedElsewhere(EnvFile* file);

// The transaction byte: held exclusively while a unit of work changes the file,
// shared by readers while they read (and for a reader's transaction, which
// sees one state throughout). Another holder is waited for within the lock
// wait (setLockWait), then kFileLocked.
Status lockTransactionByte(EnvFile* file, bool exclusive);
void unlockTransactionByte(EnvFile* file);

}  // namespace vx::isam
