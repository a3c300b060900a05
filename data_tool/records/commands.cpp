/*
 * Carries out the verify, rebuild, dump and load commands of the tool on data files looked up by
 * name, with results on one stream and complaints on another. Each command opens its file itself,
 * works through the one record buffer that belongs to that file, and turns the outcome into an
 * exit code. Platform calls report through a shared error code, so it has to be read, or its text
 * saved, before the next call replaces it. Verify finishes checking all chosen files before it
 * removes orphans from those that are otherwise sound. Load converts and checks the whole CSV
 * before it opens the target for writing, then adds the rows in one transaction.
 */
#include "data_tool/records/commands.h"

#include <cstring>
#include <iostream>
#include <optional>

#include "data_tool/csv/csv.h"
#include "data_tool/files/file_access.h"
#include "data_tool/files/last_error.h"
#include "data_tool/files/record_numbers.h"
#include "data_tool/orphans/orphans.h"
#include "data_tool/records/load_checks.h"
#include "data_tool/records/shown_values.h"
#include "data_tool/records/whole_input.h"
#include "data_tool/text/record_text.h"
#include "data_tool/text/stored_text.h"
#include "data/data_files.h"
#include "platform/isam/errors.h"

namespace vx::data_tool {
namespace {

using isam::FieldDecl;
using isam::FieldType;
using isam::FileDecl;
using isam::KeyedFile;

// A name from the input with its control characters made visible, and its
// non-ASCII bytes too: field names are ASCII, and a byte order mark or a
// no-break space would otherwise print as nothing or as a plain space.
std::string escaped(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) {
      // The two hex digits are the high and low half of the byte: 0xEF gives 14 and 15, so it is
      // shown as \xEF.
      shown += {'\\', 'x', kHex[u >> 4], kHex[u & 15]};
    } else {
      shown += c;
    }
  }
  return shown;
}

std::string fileNames() {
  std::string names;
  for (const DataFile& entry : DataFiles()) {
    if (!names.empty()) names += ", ";
    names += entry.name;
  }
  return names;
}

const DataFile* lookUp(const std::string& name, std::ostream& err) {
  const DataFile* entry = FindDataFile(name);
  if (entry == nullptr) err << "vexlor-data: no data file is named " << name << " (the files are " << fileNames() << ")\n";
  return entry;
}

std::string upper(std::string_view text) {
  std::string result(text);
  // The cast to unsigned char is needed because toupper is undefined for the negative values a
  // plain char can hold.
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// 1 = first key; 0 when the file has no key of that name.
int findKey(const FileDecl& decl, std::string_view name) {
  // Only the wanted name is folded to upper case, so a declared key name has to be in upper case
  // to be found.
  std::string wanted = upper(name);
  for (std::size_t i = 0; i < decl.keys.size(); ++i) {
    std::string_view full = decl.keys[i].name;
    // A key matches with or without its prefix: for a declared "ABC:KEY", both "abc:key" and "key"
    // are accepted. In a name without a colon, find gives npos and npos + 1 is 0, so the whole
    // name is compared twice.
    if (wanted == full || wanted == full.substr(full.find(':') + 1)) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::string keyNames(const FileDecl& decl) {
  std::string names;
  for (const isam::KeyDecl& key : decl.keys) {
    if (!names.empty()) names += ", ";
    names += key.name;
  }
  return names;
}

char* recordOf(const DataFile& entry) { return static_cast<char*>(entry.record); }

// ---- verify -------------------------------------------------------------------

// Problems of one file, one a line; empty when it is consistent. A missing file
// is a problem only when asked for by name.
std::vector<std::string> problemsOf(const DataFile& entry, bool named, bool& present) {
  KeyedFile& file = *entry.file;
  present = true;
  file.open(isam::kReadOnlyDenyNone);
  int code = isam::errorCode();
  // A missing file leaves present false even when it is reported, and checkFile uses that to skip
  // the orphan search.
  if (code == isam::kFileNotFound) {
    present = false;
    if (!named) return {};
    return {"not found"};
  }
  // Key files that must be rebuilt also end here, possibly with the file left open, so the full
  // check runs only after an open without any error.
  if (code != isam::kNoError) {
    std::string problem = lastError();  // before close() clears it
    if (file.isOpen()) file.close();
    return {problem};
  }
  std::vector<std::string> problems = file.verify().problems;
  // The check can find problems and also fail itself; the error code is read before close() so
  // that a check cut short is not taken for a consistent file.
  if (isam::errorCode() != isam::kNoError) problems.push_back("the check failed: " + lastError());
  file.close();
  return problems;
}

// A problem line of verify, naming the file once.
std::string problemLine(const DataFile& entry, const std::string& problem) {
  const std::string_view name = entry.name;
  // For PHONES, a problem that begins "PHONES." or "PHONES:" is printed as it is, while "PHONES
  // counts 3" or "PHONES2: x" gets the prefix. The size test keeps the index inside the string
  // when the problem is just the name.
  if (problem.starts_with(name) && problem.size() > name.size() &&
      (problem[name.size()] == '.' || problem[name.size()] == ':')) {
    return problem;
  }
  return std::string(name) + ": " + problem;
}

// What verify found in one file.
struct FileCheck {
  bool present = false;
  std::vector<std::string> problems;  // its own, then its orphans
  bool sound = true;                  // its own checks passed and every record was looked at for orphans
  int orphans = 0;
};

FileCheck checkFile(const DataFile& entry, bool named, OrphanCheck& orphans) {
  FileCheck check;
  check.problems = problemsOf(entry, named, check.present);
  // Taken before the orphan lines are appended, so orphans alone do not make a file unsound.
  check.sound = check.problems.empty();
  const AttachedFile* attached = findAttachedFile(entry.file);
  if (!check.present || attached == nullptr) return check;
  // The search also runs when the file's own checks failed, since it reads by record position and
  // can do without matching key files.
  OrphanReport report = orphans.look(*attached);
  check.problems.insert(check.problems.end(), report.lines.begin(), report.lines.end());
  check.sound = check.sound && report.complete;
  check.orphans = report.orphans;
  return check;
}

using ChosenFiles = std::vector<std::pair<const DataFile*, bool>>;  // file, asked for by name

// The files named, or every one when none is; nullopt, said on err, for a
// name that is no data file's.
std::optional<ChosenFiles> chooseFiles(const std::vector<std::string>& names, std::ostream& err) {
  // The flag beside each file decides how a missing one is treated: asked for by name it is a
  // problem, otherwise it is passed over in silence.
  ChosenFiles files;
  for (const std::string& name : names) {
    const DataFile* entry = lookUp(name, err);
    // One unknown name refuses the whole run before any file has been opened.
    if (entry == nullptr) return std::nullopt;
    files.emplace_back(entry, true);
  }
  if (files.empty()) {
    for (const DataFile& entry : DataFiles()) files.emplace_back(&entry, false);
  }
  return files;
}

// What the checks of a verify run found, over its files.
struct VerifyOutcome {
  bool anyPresent = false;
  bool unrepaired = false;                       // a problem other than orphans that can be removed
  std::vector<const AttachedFile*> withOrphans;  // files sound but for their orphans
};

void printCheck(const DataFile& entry, const FileCheck& check, bool removeOrphans, VerifyOutcome& outcome,
                std::ostream& out, std::ostream& err) {
  // Also set for a file asked for by name and not found: its own line already says so, and
  // verifyFiles then leaves out the general message that no data file was found.
  outcome.anyPresent = true;
  for (const std::string& problem : check.problems) out << problemLine(entry, problem) << "\n";
  if (check.problems.empty()) out << entry.name << ": consistent\n";
  // Sound with orphans means that each printed problem is about orphans, so the file can be mended
  // by removal and does not count as unrepaired here. The lookup cannot give nullptr, because
  // checkFile counts orphans only for a file it found there.
  if (check.orphans > 0 && check.sound) {
    outcome.withOrphans.push_back(findAttachedFile(entry.file));
    return;
  }
  if (check.problems.empty()) return;
  // Reached for a file with problems of its own or with an orphan search that stopped early.
  // Neither is put right by removing orphans, so the run ends with a problem even when removal was
  // asked for.
  outcome.unrepaired = true;
  if (removeOrphans && check.orphans > 0) {
    err << "vexlor-data: no orphans were removed from " << entry.name << ": mend its other problems first\n";
  }
}

void hintAtUpgrade(const ChosenFiles& files, std::ostream& err) {
  for (auto [entry, named] : files) {
    if (ofAnEarlierFormat(*entry->file)) {
      err << "vexlor-data: the files are of an earlier format; `vexlor-data upgrade` converts them\n";
      // One hint speaks for all the files, so the first file of an earlier format ends the search.
      return;
    }
  }
}

void hintAtRemoval(const VerifyOutcome& outcome, const std::vector<std::string>& names, std::ostream& err) {
  if (outcome.withOrphans.empty()) return;
  std::string command = "vexlor-data verify --remove-orphans";
  // The names are repeated so that the suggested command covers the same files as this run; with
  // no names both runs cover every data file.
  for (const std::string& name : names) command += " " + name;
  err << "vexlor-data: `" << command << "` deletes the orphans\n";
}

bool removeOrphansOf(const AttachedFile& attached, std::ostream& out, std::ostream& err) {
  int removed = 0;
  const std::string problem = removeOrphans(attached, &removed);
  const std::string name = attached.file->name();
  if (!problem.empty()) {
    err << "vexlor-data: no orphans were removed from " << name << ": " << problem << "\n";
    return false;
  }
  out << name << ": " << removed << (removed == 1 ? " orphan" : " orphans") << " removed\n";
  return true;
}

// ---- load ---------------------------------------------------------------------

struct Header {
  std::vector<Column> columns;
  // Index into columns of the record number's column, or -1 when the CSV does not have it.
  int numberColumn = -1;
};

std::optional<Header> readHeader(const DataFile& entry, const CsvRow& row, std::ostream& err) {
  const FileDecl& decl = entry.file->decl();
  Header header;
  for (const std::string& name : row.cells) {
    std::optional<Column> column = findColumn(decl, name);
    if (!column) {
      err << "vexlor-data: " << decl.name << " has no field named \"" << escaped(name) << "\"\n";
      return std::nullopt;
    }
    // Each column is compared with all before it, which catches a repeated name as well as two
    // different names for the same bytes. Without this the later cell would silently overwrite the
    // earlier one.
    for (const Column& earlier : header.columns) {
      if (columnsOverlap(decl, earlier, *column)) {
        err << "vexlor-data: columns " << earlier.name << " and " << column->name
            << " name the same data\n";
        return std::nullopt;
      }
    }
    // A memo column has a negative field, and so has numberField in a file without record numbers.
    // The first test keeps such a pair from being taken for a number column.
    if (column->field >= 0 && column->field == entry.numberField) {
      header.numberColumn = static_cast<int>(header.columns.size());
    }
    header.columns.push_back(*column);
  }
  return header;
}

// Turns CSV rows into the records to add, with the file's blank record
// and a memo buffer made once for them all.
class RowConverter {
 public:
  RowConverter(const DataFile& entry, const Header& header, bool raw)
      : entry_(entry),
        decl_(entry.file->decl()),
        header_(header),
        raw_(raw),
        blank_(blankRecord(decl_)),
        memo_(decl_.memoLength, ' ') {}

  // The problems found are appended to errors.
  LoadRow convert(const CsvRow& row, std::vector<std::string>& errors) {
    // Starting from the blank record gives every field the CSV leaves out its blank value instead
    // of data from the row before.
    LoadRow load{row.line, blank_, std::string(), false};
    const auto where = [&] { return "line " + std::to_string(row.line) + ": "; };
    // Cells can no longer be matched to columns here, so the row gets this one error. The returned
    // row is incomplete, and loadFile relies on the error to keep it from being added.
    if (row.cells.size() != header_.columns.size()) {
      errors.push_back(where() + std::to_string(row.cells.size()) + " fields where the header has " +
                       std::to_string(header_.columns.size()));
      return load;
    }
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      const Column& column = header_.columns[i];
      const std::string problem = storeCell(column, row.cells[i], load);
      // The loop goes on after a bad cell, so one run lists all the bad cells of the row.
      if (!problem.empty()) errors.push_back(where() + column.name + ": " + problem);
    }
    if (header_.numberColumn >= 0) {
      const FieldDecl& field = decl_.fields[entry_.numberField];
      // A number cell that stores 0 counts as having no number, just like a CSV without that
      // column, and assignNumbers fills it in later.
      load.numbered = fieldNumber(field, load.record.data()) != 0;
    }
    return load;
  }

 private:
  // Stores one cell into the record or memo of the row; "" or what is wrong.
  std::string storeCell(const Column& column, const std::string& cell, LoadRow& load) {
    const bool memo = column.field < 0;
    std::string stored;
    std::string problem = raw_ ? checkStoredBytes(cell, memo) : utf8ToStored(cell, memo, &stored);
    // Refers to the cell itself in raw mode and to the converted copy otherwise, so everything
    // below works on stored bytes in both modes.
    const std::string& text = raw_ ? cell : stored;
    if (!problem.empty()) return problem;
    if (memo) {
      // The memo is laid out in the shared scratch buffer only to learn whether it is acceptable.
      // The row keeps the text without its trailing spaces, and addRows pads it again.
      problem = parseMemo(text, memo_.data(), memo_.size(), isam::memoColumnsOf(decl_));
      if (problem.empty()) load.memo = text.substr(0, text.find_last_not_of(' ') + 1);  // npos + 1: none
      return problem;
    }
    const FieldDecl& field = decl_.fields[column.field];
    problem = parseField(field, text, load.record.data());
    // The value is checked as it now stands in the record, after parsing, and not as it was
    // written in the cell.
    return problem.empty() ? checkShownValue(field, load.record.data()) : problem;
  }
  // The entry and the header are held by reference and must outlive the converter. The order of
  // these members matters: blank_ and memo_ are built from decl_, so decl_ has to come before
  // them.
  const DataFile& entry_;
  const FileDecl& decl_;
  const Header& header_;
  const bool raw_;
  const std::string blank_;
  std::string memo_;
};

// Gives every row without a record number the next one above all numbers of
// the file and of the CSV, in the order of the rows.
bool assignNumbers(const DataFile& entry, std::vector<LoadRow>& rows, std::ostream& err) {
  if (entry.numberField < 0) return true;
  const FieldDecl& field = entry.file->decl().fields[entry.numberField];
  // The file must be open already and closed to other writers until addRows has committed;
  // otherwise another program could take a number handed out here.
  std::optional<int64_t> highest = highestNumberInFile(entry, err);
  if (!highest) return false;
  // All given numbers are taken in before the first one is handed out, so a number further down
  // the CSV cannot collide. With 40 highest in the file and rows numbered 50, none, none, the last
  // two get 51 and 52.
  for (const LoadRow& row : rows) {
    if (row.numbered) highest = std::max<int64_t>(*highest, fieldNumber(field, row.record.data()));
  }
  for (LoadRow& row : rows) {
    if (row.numbered) continue;
    // Tested before the increment, so a number too large for the field is never stored.
    if (*highest >= largestNumber(field)) {
      err << "line " << row.line << ": no record number is left above " << *highest << "\n";
      return false;
    }
    storeNumber(field, ++*highest, row.record.data());
  }
  return true;
}

// Adds the rows in one transaction; on any refusal nothing stays.
bool addRows(const DataFile& entry, const std::vector<LoadRow>& rows, std::ostream& err) {
  KeyedFile& file = *entry.file;
  isam::beginTransaction(2, {&file});
  if (isam::errorCode() != isam::kNoError) {
    err << "vexlor-data: cannot start the load of " << entry.name << ": " << lastError() << "\n";
    return false;
  }
  bool refused = false;
  for (const LoadRow& row : rows) {
    // add() takes its data from the file's own record buffer, so each row is copied there first.
    // The row's record came from the blank record and has its size.
    std::memcpy(entry.record, row.record.data(), row.record.size());
    if (entry.memo != nullptr) {
      std::memcpy(entry.memo, row.memo.data(), row.memo.size());
      // Pads the memo to its full length, which also wipes what a longer memo of the row before
      // left behind. The row's memo must not be longer than memoLength, or the subtraction would
      // wrap round.
      std::memset(entry.memo + row.memo.size(), ' ', file.decl().memoLength - row.memo.size());
    }
    file.add();
    int code = isam::errorCode();
    if (code == isam::kNoError) continue;
    // Every unique key is a record number's; other files have none.
    if (code == isam::kDuplicateKey && entry.numberField >= 0) {
      err << duplicateNumber(entry, row) << "\n";
    } else {
      err << "line " << row.line << ": " << lastError() << "\n";
    }
    refused = true;
    // After a duplicate the loop goes on, only to name further duplicates in the same run; the
    // refusal is already settled and everything is rolled back below.
    if (code != isam::kDuplicateKey) break;  // the file cannot take more; stop here
  }
  if (refused) {
    isam::rollback();
    return false;
  }
  isam::commit();
  if (isam::errorCode() != isam::kNoError) {
    err << "vexlor-data: the load of " << entry.name << " could not be committed: " << lastError() << "\n";
    return false;
  }
  return true;
}

// The cells of the record in the buffer, as text; the memo left empty when asked.
std::vector<std::string> recordCells(const DataFile& entry, const std::vector<Column>& columns, bool raw,
                                     bool emptyMemo) {
  const FileDecl& decl = entry.file->decl();
  std::vector<std::string> cells;
  for (const Column& column : columns) {
    // A negative field marks the memo column, which is read from the memo buffer instead of the
    // record.
    const bool memo = column.field < 0;
    std::string text = memo ? (emptyMemo ? "" : formatMemo(entry.memo, decl.memoLength))
                            : formatField(decl.fields[column.field], recordOf(entry));
    cells.push_back(raw ? text : storedToUtf8(text));
  }
  return cells;
}

bool emptyRow(const CsvRow& row) {
  for (const std::string& cell : row.cells) {
    // Only spaces count as empty, so a tab makes the row a real one; a row without cells is empty
    // too.
    if (cell.find_first_not_of(' ') != std::string::npos) return false;
  }
  return true;
}

// Record order by position, so that a record that cannot be read is passed
// over and named instead of ending the dump.
int dumpSalvaging(const DataFile& entry, const std::vector<Column>& columns, bool raw, std::ostream& out,
                  std::ostream& err) {
  KeyedFile& file = *entry.file;
  const int32_t highest = file.highestPointer();
  if (isam::errorCode() != isam::kNoError) {
    err << "vexlor-data: reading " << entry.name << " failed: " << lastError() << "\n";
    return kExitProblem;
  }
  // A record saved without its memo counts in both rows and memosLeftEmpty. With 5 positions, 2
  // deleted, 4 unreadable and the memo of 5 lost, the summary says 3 written, 1 not read and 1
  // with an empty memo.
  int rows = 0, unreadable = 0, memosLeftEmpty = 0;
  for (int32_t pointer = 1; pointer <= highest; ++pointer) {
    file.get(pointer);
    int code = isam::errorCode();
    if (code == isam::kRecordNotFound) continue;  // a deleted record
    bool emptyMemo = false;
    if (code != isam::kNoError) {
      // Saved before the second read replaces it, so the message tells why the first read failed.
      const std::string problem = lastError();
      if (entry.memo != nullptr) {
        // A second read without the memo tells a damaged memo from a damaged record. The memo is
        // switched on again whatever the outcome, or the following records would be read without
        // theirs.
        file.memoOff();
        file.get(pointer);
        code = isam::errorCode();
        file.memoOn();
      }
      if (code != isam::kNoError) {
        err << "record " << pointer << ": could not be read: " << problem << "\n";
        ++unreadable;
        continue;
      }
      err << "record " << pointer << ": written with an empty memo, its memo could not be read: " << problem << "\n";
      emptyMemo = true;
      ++memosLeftEmpty;
    }
    out << csvRow(recordCells(entry, columns, raw, emptyMemo));
    ++rows;
  }
  // The state of the stream is part of the result: a dump that could not be written in full must
  // not end as a success.
  if (unreadable == 0 && memosLeftEmpty == 0) return out ? kExitOk : kExitProblem;
  err << "vexlor-data: " << entry.name << ": " << rows << " records written, " << unreadable
      << " could not be read, " << memosLeftEmpty << " written with an empty memo\n";
  return kExitProblem;
}

// Key files out of step leave the records readable in record order, which
// is all a salvage dump needs: it goes on, saying so.
bool openForDump(const DataFile& entry, bool salvage, bool* keysOutOfStep, std::ostream& err) {
  KeyedFile& file = *entry.file;
  file.open(isam::kReadOnlyDenyNone);
  *keysOutOfStep = isam::errorCode() == isam::kKeyFileMustBeRebuilt && file.isOpen();
  // After true the file is open and the caller has to close it. The flag stays set when a salvage
  // dump goes on, so that dumpFile can still report a problem at the end.
  if (isam::errorCode() == isam::kNoError) return true;
  if (*keysOutOfStep && salvage) {
    err << "vexlor-data: " << entry.name << ": " << lastError() << "; the records are written all the same\n";
    return true;
  }
  sayCannotOpen(file, "", err);
  if (*keysOutOfStep) {
    err << "vexlor-data: `vexlor-data dump --salvage " << entry.name << "` writes the records all the same\n";
    file.close();
  }
  return false;
}

}  // namespace

int verifyFiles(const std::vector<std::string>& names, bool removeOrphans, std::ostream& out, std::ostream& err) {
  std::optional<ChosenFiles> files = chooseFiles(names, err);
  if (!files) return kExitUsage;
  // One checker serves all files, so the contacts are read once at most and every attached file is
  // compared with the same contacts.
  OrphanCheck orphans;
  VerifyOutcome outcome;
  for (auto [entry, named] : *files) {
    const FileCheck check = checkFile(*entry, named, orphans);
    // A missing file nobody asked for prints nothing and does not affect the exit code.
    if (check.present || named) printCheck(*entry, check, removeOrphans, outcome, out, err);
  }
  if (!outcome.anyPresent) out << "no data file was found (the files are " << fileNames() << ")\n";
  hintAtUpgrade(*files, err);
  if (!removeOrphans) {
    hintAtRemoval(outcome, names, err);
    // Orphans that are merely reported make the run a problem; once removal succeeds below, they
    // no longer do.
    return outcome.unrepaired || !outcome.withOrphans.empty() ? kExitProblem : kExitOk;
  }
  // When the contacts could not be read, no orphan search was complete, so withOrphans is empty
  // and the loop below removes nothing. This message gives the reason.
  if (!orphans.contactProblem().empty()) {
    err << "vexlor-data: no orphans were removed: " << orphans.contactProblem()
        << ", and a contact that cannot be read would make its phones and services look orphaned\n";
  }
  // Each file is removed from in a unit of its own, so a failure in one leaves the others to be
  // handled and only changes the exit code.
  for (const AttachedFile* attached : outcome.withOrphans) {
    if (!removeOrphansOf(*attached, out, err)) outcome.unrepaired = true;
  }
  return outcome.unrepaired ? kExitProblem : kExitOk;
}

int rebuildFile(const std::string& name, bool salvage, std::ostream& out, std::ostream& err) {
  const DataFile* entry = lookUp(name, err);
  if (entry == nullptr) return kExitUsage;
  KeyedFile& file = *entry->file;
  file.open(isam::kReadWriteDenyAll);
  // Kept in a variable because the test for another program comes first, and that case has its own
  // message.
  int code = isam::errorCode();
  if (heldByAnotherProgram()) {
    err << "vexlor-data: " << entry->name << " is in use by another program; close it there and try again\n";
    return kExitProblem;
  }
  // Key files that must be rebuilt are the very state this command mends, so that error lets it go
  // on; a file that opened without error is rebuilt as well.
  if (code != isam::kNoError && code != isam::kKeyFileMustBeRebuilt) {
    sayCannotOpen(file, " to rebuild it", err);
    return kExitProblem;
  }
  // Stays as constructed after a plain build, which has nothing to set aside; only salvage() fills
  // it.
  isam::SalvageReport report;
  if (salvage) {
    report = file.salvage();
  } else {
    file.build();
  }
  if (isam::errorCode() != isam::kNoError) {
    err << "vexlor-data: the keys of " << entry->name << " could not be rebuilt: " << lastError() << "\n";
    if (isam::errorCode() == isam::kDataFileDamaged && !salvage) {
      err << "vexlor-data: `vexlor-data rebuild --salvage " << entry->name
          << "` moves what cannot be read into " << entry->name << ".BAD and rebuilds over the rest\n";
    }
    // Closed last, since closing clears the error code that the messages above depend on.
    if (file.isOpen()) file.close();
    return kExitProblem;
  }
  file.close();
  out << entry->name << ": " << file.decl().keys.size() << " keys rebuilt\n";
  if (report.clean()) return kExitOk;
  err << "vexlor-data: " << entry->name << ": " << report.unreadableRecords.size()
      << " records could not be read and " << report.lostMemos.size() << " memos could not be read; "
      << "they were moved to " << report.setAsideFile << "\n";
  for (int32_t pointer : report.unreadableRecords) err << "record " << pointer << ": moved out of the file\n";
  for (int32_t pointer : report.lostMemos) err << "record " << pointer << ": kept with an empty memo\n";
  // The rebuild itself succeeded, but data was lost from the file, so the exit code still calls
  // for attention.
  return kExitProblem;
}

int dumpFile(const std::string& name, const DumpOptions& options, std::ostream& out, std::ostream& err) {
  const DataFile* entry = lookUp(name, err);
  if (entry == nullptr) return kExitUsage;
  KeyedFile& file = *entry->file;
  const FileDecl& decl = file.decl();
  // 0 stands for record order. The key name is settled before the file is opened, so a wrong one
  // ends as a usage error with no output.
  int key = 0;
  if (!options.key.empty()) {
    key = findKey(decl, options.key);
    if (key == 0) {
      err << "vexlor-data: " << decl.name << " has no key named " << options.key << " (its keys are "
          << keyNames(decl) << ")\n";
      return kExitUsage;
    }
  }
  bool keysOutOfStep = false;
  if (!openForDump(*entry, options.salvage, &keysOutOfStep, err)) return kExitProblem;
  std::vector<Column> columns = dumpColumns(decl);
  std::vector<std::string> cells;
  for (const Column& column : columns) cells.push_back(column.name);
  out << csvRow(cells);
  // A salvage dump goes by record position, whatever key was named.
  if (options.salvage) {
    int result = dumpSalvaging(*entry, columns, options.raw, out, err);
    file.close();
    // Even when every record was written, key files out of step make the result a problem, because
    // the file still needs a rebuild.
    return keysOutOfStep ? kExitProblem : result;
  }
  if (key > 0) {
    isam::set(isam::Key{&file, key});
  } else {
    file.set();
  }
  int32_t rows = 0;
  while (true) {
    file.next();
    // This code is the normal end of the file; any other error stops the dump, with the rows
    // already written left in the output.
    if (isam::errorCode() == isam::kRecordNotAvailable) break;
    if (isam::errorCode() != isam::kNoError) {
      err << "vexlor-data: reading " << entry->name << " stopped after " << rows << " records: " << lastError()
          << "\n";
      err << "vexlor-data: `vexlor-data dump --salvage " << entry->name << "` writes every record that can be read\n";
      file.close();
      return kExitProblem;
    }
    out << csvRow(recordCells(*entry, columns, options.raw, false));
    ++rows;
  }
  const int32_t counted = file.records();
  file.close();
  // Reading in record order should meet as many records as the file counts, so a difference shows
  // that some were missed. A dump by key is not held to the count.
  if (key == 0 && counted != rows) {
    err << "vexlor-data: " << entry->name << " counts " << counted << " records but " << rows
        << " could be read; `vexlor-data verify " << entry->name << "` says more\n";
    return kExitProblem;
  }
  return out ? kExitOk : kExitProblem;
}

int loadFile(const std::string& name, bool raw, std::istream& in, std::ostream& out, std::ostream& err) {
  const DataFile* entry = lookUp(name, err);
  if (entry == nullptr) return kExitUsage;
  const std::string text = readWholeInput(in);
  CsvReader reader(text);
  CsvRow row;
  CsvReader::Result result = reader.next(row);
  if (result != CsvReader::Result::Row) {
    err << "vexlor-data: " << (result == CsvReader::Result::End ? "the input has no header row" : reader.error())
        << "\n";
    return kExitProblem;
  }
  std::optional<Header> header = readHeader(*entry, row, err);
  // A header naming unknown or overlapping columns is a usage error, while a CSV that cannot be
  // read at all is a problem with the input.
  if (!header) return kExitUsage;

  std::vector<LoadRow> rows;
  std::vector<std::string> errors;
  RowConverter converter(*entry, *header, raw);
  int emptyRows = 0;
  while ((result = reader.next(row)) == CsvReader::Result::Row) {
    // Skipped before conversion, since a blank line would otherwise be refused for having the
    // wrong number of fields.
    if (emptyRow(row)) {
      ++emptyRows;
      continue;
    }
    rows.push_back(converter.convert(row, errors));
  }
  if (result == CsvReader::Result::Error) errors.push_back(reader.error());
  // These checks look at the rows together, which makes sense only once every row has been
  // converted without error.
  if (errors.empty()) {
    checkNumbersOnce(*entry, rows, errors);
    checkLinks(*entry, rows, errors);
  }
  if (!errors.empty()) {
    for (const std::string& error : errors) err << error << "\n";
    err << "vexlor-data: nothing was loaded into " << entry->name << "\n";
    return kExitProblem;
  }

  // Opened only after the whole CSV has passed, so a faulty input never touches the file and other
  // programs are kept from writing for a short time only.
  if (!openForWriting(*entry, isam::kReadWriteDenyWrite, err)) return kExitProblem;
  // Numbers are assigned first and within the same open; if that fails, no transaction is started.
  bool loaded = assignNumbers(*entry, rows, err) && addRows(*entry, rows, err);
  entry->file->close();
  if (!loaded) {
    err << "vexlor-data: nothing was loaded into " << entry->name << "\n";
    return kExitProblem;
  }
  out << entry->name << ": " << rows.size() << (rows.size() == 1 ? " record" : " records") << " loaded";
  if (emptyRows > 0) out << " (" << emptyRows << (emptyRows == 1 ? " empty row" : " empty rows") << " skipped)";
  out << "\n";
  return kExitOk;
}

}  // namespace vx::data_tool
