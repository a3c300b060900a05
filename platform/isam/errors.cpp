/*
 * Maps error codes to their fixed texts through one switch. The returned views point at string
 * literals, so they stay valid for the whole run and need no copy.
 */
#include "platform/isam/errors.h"
#include "platform/isam/keyed_file.h"

namespace vx::isam {

std::string_view errorTextFor(int code) {
  switch (code) {
    case kNoError: return "";
    case kFileNotFound: return "File Not Found";
    case kAccessDenied: return "Access Denied";
    case kFileLocked: return "File Is Already Locked";
    case kRecordNotAvailable: return "Record Not Available";
    case kRecordNotFound: return "Record Not Found";
    case kFileNotOpen: return "File Not Open";
    case kDuplicateKey: return "Creates Duplicate Key";
    case kKeyFileMustBeRebuilt: return "Key File Must Be Rebuilt";
    case kInvalidRecordDeclaration: return "Invalid Record Declaration";
    case kFileAlreadyOpen: return "File Already Open";
    case kRecordChanged: return "Record Changed By Another Station";
    case kIoError: return "I/O Error";
    case kDiskFull: return "Disk Full";
    case kDataFileDamaged: return "Data File Is Damaged";
    case kTransactionError: return "Transaction Error";
    case kInvalidKey: return "Invalid Key";
    case kInvalidPosition: return "Invalid Position";
    case kReadOnly: return "File Opened Read Only";
    case kTooManyRecords: return "Too Many Records";
    // A code without a case lands here, so one newly added to ExtraErrorCode reads as unknown
    // until it gets a case above.
    default: return "Unknown Error";
  }
}

}  // namespace vx::isam
