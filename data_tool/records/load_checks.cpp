/*
 * Finds errors in a load that only show once its rows are seen together or beside other files, and
 * words each with its line number. Messages are appended to the caller's errors and no row is
 * dropped, so one pass can report several. checkNumbersOnce compares the rows with each other,
 * while checkLinks goes through the entry's shared record buffer.
 */
#include "data_tool/records/load_checks.h"

#include <cstring>
#include <unordered_map>

#include "data_tool/orphans/orphans.h"
#include "data_tool/text/record_text.h"

namespace vx::data_tool {
namespace {

std::string lineOf(const LoadRow& row) { return "line " + std::to_string(row.line) + ": "; }

// Needs numberField to be 0 or more, since it indexes the declaration unchecked.
const isam::FieldDecl& numberField(const DataFile& entry) { return entry.file->decl().fields[entry.numberField]; }

int64_t numberOf(const DataFile& entry, const LoadRow& row) { return fieldNumber(numberField(entry), row.record.data()); }

}  // namespace

void checkNumbersOnce(const DataFile& entry, const std::vector<LoadRow>& rows, std::vector<std::string>& errors) {
  if (entry.numberField < 0) return;
  std::unordered_map<int64_t, int> lineOfNumber;
  lineOfNumber.reserve(rows.size());
  for (const LoadRow& row : rows) {
    if (!row.numbered) continue;
    auto [first, added] = lineOfNumber.try_emplace(numberOf(entry, row), row.line);
    if (added) continue;
    errors.push_back(lineOf(row) + std::string(numberField(entry).name) + ": " + std::to_string(first->first) +
                     " is the number of line " + std::to_string(first->second) + " too");
  }
}

bool checkLinks(const DataFile& entry, const std::vector<LoadRow>& rows, std::vector<std::string>& errors) {
  const AttachedFile* attached = findAttachedFile(entry.file);
  if (attached == nullptr || rows.empty()) return true;
  Contacts contacts;
  if (std::string problem = contacts.read(false); !problem.empty()) {
    errors.push_back("vexlor-data: the contacts of the " + entry.file->name() + " rows cannot be checked: " + problem);
    return false;
  }
  for (const LoadRow& row : rows) {
    // The link fields are read from the file's record buffer, so each row is copied there first,
    // overwriting what it held.
    std::memcpy(entry.record, row.record.data(), row.record.size());
    const std::string why = orphanReason(*attached, contacts);
    if (why.empty()) continue;
    const bool business = attached->businessLink->get() != 0;
    const bool personal = attached->personalLink->get() != 0;
    std::string fields;
    // Links 7 and 0 name the business field alone; both set or both zero name the two fields.
    if (business || !personal) fields = attached->businessField;
    if (personal || !business) fields += (fields.empty() ? "" : ", ") + std::string(attached->personalField);
    errors.push_back(lineOf(row) + fields + ": " + why);
  }
  // True means the check ran, even when it added orphans to errors.
  return true;
}

std::string duplicateNumber(const DataFile& entry, const LoadRow& row) {
  return lineOf(row) + std::string(numberField(entry).name) + ": " + std::string(entry.name) +
         " has a record numbered " + std::to_string(numberOf(entry, row)) + " already";
}

}  // namespace vx::data_tool
