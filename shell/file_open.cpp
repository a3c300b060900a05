#include "shell/file_open.h"

#include <string>

#include "shell/globals.h"
#include "shell/messages.h"
#include "platform/isam/errors.h"
#include "platform/ui/halt.h"

namespace isam = vx::isam;

namespace {

// Read and write, sharing with other stations: two copies of the program can
// work on one directory; their changes are kept apart by the file manager's
// write and transaction locks.
constexpr int kSharedReadWrite = 0x42;

std::string codeAndText(int code) { return std::to_string(code) + " - " + std::string(isam::errorTextFor(code)); }
std::string codeLine(int code) { return "Code: " + std::to_string(code) + " " + std::string(isam::errorTextFor(code)); }

[[noreturn]] void returnToDos(int code) { throw vx::ui::Halt{code}; }

// A composed line is cut to the width the message window centres in.
void showLines(std::string_view line1, std::string_view line2, std::string_view line3) {
  MessageLine1 = line1.substr(0, kMessageLineWidth);
  MessageLine2 = line2.substr(0, kMessageLineWidth);
  MessageLine3 = line3.substr(0, kMessageLineWidth);
  ShowMessage();
}

// Another program held the file past the lock wait, or Esc ended the wait.
bool tellInUse(isam::KeyedFile& file) {
  FileErrorDialog(file.name() + " is in use by another station; try again");
  return false;
}

bool createFile(isam::KeyedFile& file) {
  file.create();
  int code = isam::errorCode();
  if (code == isam::kFileLocked) return tellInUse(file);
  if (code != 0) showLines("The creation of " + file.name(), "failed.  The error received was:", codeAndText(code));
  file.open(kSharedReadWrite);
  if (isam::errorCode() == isam::kFileLocked) return tellInUse(file);
  if (isam::errorCode() != 0) returnToDos(isam::errorCode());
  return true;
}

bool heldByOtherStations(int code) { return code == isam::kAccessDenied || code == isam::kFileLocked; }

// Why a rebuild could not be done: other stations holding the file, or (a
// damaged data or memo file, a full disk) the file manager's own words.
std::string repairRefusal(int code) {
  if (heldByOtherStations(code)) return "while other stations are using it";
  return codeLine(code);
}

void rebuildKeys(isam::KeyedFile& file) {
  showLines(file.name() + " Key file is invalid", "", "Press OK to rebuild keyfile");
  file.open(isam::kReadWriteDenyAll);
  int code = isam::errorCode();
  if (code == 0 || code == isam::kKeyFileMustBeRebuilt) {
    file.build();
    code = isam::errorCode();
  }
  if (code != 0) {
    file.close();
    // Another station that met the same keys may have rebuilt them while our
    // message waited, and now holds the file open: then it is usable as it is.
    if (heldByOtherStations(code)) {
      file.open(kSharedReadWrite);
      if (isam::errorCode() == 0) return;
    }
    showLines(file.name() + " The file cannot be repaired", repairRefusal(code), "Press OK to return to DOS");
    returnToDos(isam::kKeyFileMustBeRebuilt);
  }
  file.close();
  file.open(kSharedReadWrite);
}

// The directory's log cannot be applied to its files: nothing was written,
// and only the data tool brings the directory back.
[[noreturn]] void logRefused() {
  showLines("The log of this directory cannot be applied", "Run vexlor-data recover in this directory",
            "Press OK to return to DOS");
  returnToDos(isam::kDataFileDamaged);
}

// A file set of an earlier format is converted by the data tool, never read
// here; any other 47 is a declaration this program does not know.
[[noreturn]] void invalidDeclaration(isam::KeyedFile& file) {
  const uint32_t version = file.storedFormatVersion();
  if (version != 0 && version < isam::kDataFormatVersion) {
    showLines(file.name() + " is in an earlier format", "Run vexlor-data upgrade in this directory",
              "Press OK to return to DOS");
  } else {
    showLines("Error accessing: " + file.name(), codeLine(isam::errorCode()), "Press OK to return to DOS");
  }
  returnToDos(isam::kInvalidRecordDeclaration);
}

}  // namespace

bool EnsureFileOpen(isam::KeyedFile& file) {
  file.open(kSharedReadWrite);
  // A directory this user may only read is read (every write gives 5).
  if (isam::lackedWriteAccess()) file.open(isam::kReadOnlyDenyNone);
  switch (isam::errorCode()) {
    case isam::kNoError:
    case isam::kFileAlreadyOpen:
      return true;
    case isam::kFileNotFound:
      return createFile(file);
    case isam::kKeyFileMustBeRebuilt:
      rebuildKeys(file);
      break;
    case isam::kInvalidRecordDeclaration:
      invalidDeclaration(file);  // ends the program
    default:
      break;
  }
  if (isam::errorCode() == isam::kFileLocked) return tellInUse(file);
  if (isam::logRefusedTheFiles()) logRefused();
  // A reported failure ends the program with the file manager's code, never 0.
  int code = isam::errorCode();
  if (FileErrorDialog(file.name() + " File could not be opened")) returnToDos(code);
  return true;
}
