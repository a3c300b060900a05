/*
 * Creates a new file set, fills it in batches and later reads it back to compare it with the
 * source records. write() and check() each open and close the file themselves, and check() expects
 * the set that write() left. Data passes through the record and memo buffers of the entry, which
 * the file manager reads on add() and fills on next(). Each method returns "" or the first
 * problem, and the larger steps run through steps_.
 */
#include "data_tool/upgrade/new_set_writer.h"

#include <algorithm>
#include <cstring>

#include "data_tool/files/last_error.h"
#include "platform/isam/keyed_file.h"

namespace vx::data_tool {
namespace {

// Records added in one unit of work: the file manager keeps a unit's changes in memory until its commit.
constexpr size_t kRecordsPerUnit = 500;

// The error code belongs to the latest file manager call, so this must be asked before another
// call is made.
bool failed() { return isam::errorCode() != isam::kNoError; }

// The memo as the record buffer holds it: the text, then blanks.
std::string paddedMemo(const std::string& text, size_t length) {
  std::string memo = text;
  memo.resize(length, ' ');
  return memo;
}

}  // namespace

std::string NewSetWriter::engineFailure(const std::string& doing) const {
  return doing + " " + shownAs_ + ": " + lastError();
}

std::string NewSetWriter::recordName(const OldRecord& record, size_t index) const {
  // The index counts from 0 and the message from 1, so index 0 is shown as record 1.
  return "record " + std::to_string(index + 1) + " (position " + std::to_string(record.position) + " of the old " +
         std::string(entry_.name) + ".DAT)";
}

std::string NewSetWriter::write(const std::vector<OldRecord>& records) {
  isam::KeyedFile& file = *entry_.file;
  std::string problem = steps_.run("creating " + shownAs_, [&] {
    file.create();
    return failed() ? engineFailure("creating") : "";
  });
  if (!problem.empty()) return problem;
  file.open(isam::kReadWriteDenyAll);
  if (failed()) {
    problem = engineFailure("opening");
    // An open that reports an error may still leave the file open, so it is closed before the
    // early return.
    if (file.isOpen()) file.close();
    return problem;
  }
  problem = addAll(records);
  file.close();
  // A problem from adding comes first; the result of close() is looked at when the adding went
  // well.
  if (problem.empty() && failed()) problem = engineFailure("closing");
  return problem;
}

std::string NewSetWriter::addAll(const std::vector<OldRecord>& records) {
  // 1,200 records make three units: indexes 0 to 499, 500 to 999 and 1,000 to 1,199. Units
  // committed before a failing one are not undone here; the caller discards the whole set.
  for (size_t first = 0; first < records.size(); first += kRecordsPerUnit) {
    std::string problem = addBatch(records, first, std::min(records.size(), first + kRecordsPerUnit));
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string NewSetWriter::addBatch(const std::vector<OldRecord>& records, size_t first, size_t end) {
  isam::KeyedFile& file = *entry_.file;
  const size_t memoLength = file.decl().memoLength;
  const std::string which = "records " + std::to_string(first + 1) + " to " + std::to_string(end);
  return steps_.run("adding " + which + " to " + shownAs_, [&]() -> std::string {
    isam::beginTransaction(2, {&file});
    if (failed()) return engineFailure("starting a unit of work on");
    for (size_t i = first; i < end; ++i) {
      // The length comes from the old record, so its bytes must already be in the current layout
      // and fit the record buffer.
      std::memcpy(entry_.record, records[i].bytes.data(), records[i].bytes.size());
      if (entry_.memo != nullptr) std::memcpy(entry_.memo, paddedMemo(records[i].memo, memoLength).data(), memoLength);
      file.add();
      if (!failed()) continue;
      // The message is built before the rollback, so that it carries the error of the add.
      const std::string problem = "adding " + recordName(records[i], i) + " to " + shownAs_ + ": " + lastError();
      isam::rollback();
      return problem;
    }
    isam::commit();
    return failed() ? engineFailure("committing " + which + " to") : "";
  });
}

std::string NewSetWriter::check(const std::vector<OldRecord>& records) {
  isam::KeyedFile& file = *entry_.file;
  return steps_.run("checking " + shownAs_, [&]() -> std::string {
    file.open(isam::kReadOnlyDenyNone);
    if (failed()) {
      const std::string problem = engineFailure("opening");
      if (file.isOpen()) file.close();
      return problem;
    }
    const std::string problem = compareAll(records);
    file.close();
    return problem;
  });
}

std::string NewSetWriter::compareAll(const std::vector<OldRecord>& records) {
  isam::KeyedFile& file = *entry_.file;
  // The file manager's own verification and the record count come first; the loop below then
  // compares contents.
  const isam::VerifyReport report = file.verify();
  if (failed()) return engineFailure("verifying");
  if (!report.ok()) return "verifying " + shownAs_ + ": " + report.problems.front();
  const int32_t counted = file.records();
  if (counted != static_cast<int32_t>(records.size())) {
    return shownAs_ + " counts " + std::to_string(counted) + " records where " + std::to_string(records.size()) +
           " were written";
  }
  const size_t memoLength = file.decl().memoLength;
  file.set();
  // The walk takes the records in the order they were added, so record i of the file is matched
  // with element i of the vector.
  for (size_t i = 0; i < records.size(); ++i) {
    file.next();
    if (failed()) return engineFailure("reading back " + recordName(records[i], i) + " from");
    const OldRecord& old = records[i];
    if (std::memcmp(entry_.record, old.bytes.data(), old.bytes.size()) != 0) {
      return shownAs_ + ": " + recordName(old, i) + " reads back different";
    }
    // The buffer holds blanks after the text, so the expected memo is padded in the same way
    // before the comparison.
    if (entry_.memo != nullptr && std::string(entry_.memo, memoLength) != paddedMemo(old.memo, memoLength)) {
      return shownAs_ + ": the memo of " + recordName(old, i) + " reads back different";
    }
  }
  return "";
}

}  // namespace vx::data_tool
