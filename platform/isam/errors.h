// Error codes beyond the ones the procedures test, with their texts in errors.cpp.
#pragma once

namespace vx::isam {

enum ExtraErrorCode : int {
  kIoError = 90,             // "I/O Error"
  kDiskFull = 91,            // "Disk Full"
  kDataFileDamaged = 92,     // "Data File Is Damaged"
  kTransactionError = 93,    // "Transaction Error": begin inside a transaction, commit without one
  kInvalidKey = 94,          // "Invalid Key": key number outside the declaration
  kInvalidPosition = 95,     // "Invalid Position": reset with a text no position call gave
  kReadOnly = 97,            // "File Opened Read Only"
  kTooManyRecords = 98,      // "Too Many Records"
};

}  // namespace vx::isam
