/*
 * Finds the highest record number by putting the largest value the number field can hold into the
 * record buffer and reading the number key backward from there. The entry's own buffer is
 * overwritten on the way, so a caller must not have an unsaved record in it.
 */
#include "data_tool/files/record_numbers.h"

#include <climits>
#include <ostream>
#include <string>

#include "data_tool/files/last_error.h"
#include "data_tool/text/record_text.h"

namespace vx::data_tool {

int64_t largestNumber(const isam::FieldDecl& field) {
  return field.type == isam::FieldType::Decimal ? isam::DecimalField::kMax : INT32_MAX;
}

void storeNumber(const isam::FieldDecl& field, int64_t number, char* record) {
  parseField(field, std::to_string(number), record);
}

std::optional<int64_t> highestNumberInFile(const DataFile& entry, std::ostream& err) {
  const isam::FieldDecl& field = entry.file->decl().fields[entry.numberField];
  char* record = static_cast<char*>(entry.record);
  storeNumber(field, largestNumber(field), record);
  isam::setFrom(isam::Key{entry.file, entry.numberKey});
  if (isam::errorCode() == isam::kNoError) entry.file->previous();
  // Nothing lies before the position, so the key is empty; with 0 here the next number, highest
  // plus one, is 1.
  if (isam::errorCode() == isam::kRecordNotAvailable) return 0;
  if (isam::errorCode() != isam::kNoError) {
    err << "vexlor-data: " << entry.name << ": cannot read the highest record number: " << lastError() << "\n";
    return std::nullopt;
  }
  return fieldNumber(field, record);
}

}  // namespace vx::data_tool
