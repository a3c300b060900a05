// What a load checks across its rows, and against the other files, once
// every row has been read: what a row alone cannot tell.
#pragma once

#include <string>
#include <vector>

#include "data/data_files.h"

namespace vx::data_tool {

// A CSV row as it is to be added.
struct LoadRow {
  int line;
  std::string record;
  std::string memo;  // its text, without the blanks that pad it in the file
  bool numbered;  // the CSV gave the record number
};

// A record number given to two rows: "line 4: BUS:BUSINESSNUMBER: 2 is the
// number of line 2 too".
void checkNumbersOnce(const DataFile& entry, const std::vector<LoadRow>& rows, std::vector<std::string>& errors);

// A phone or service whose contact is in neither BUSINESS nor PERSONAL:
// "line 3: PHO:BUSCONTROLNUMBER: no business contact has number 7". Nothing
// for the other files. False, said on errors, when the contacts cannot be read.
bool checkLinks(const DataFile& entry, const std::vector<LoadRow>& rows, std::vector<std::string>& errors);

// A row the file refused as a duplicate in the record number's key: "line
// 3: BUS:BUSINESSNUMBER: BUSINESS has a record numbered 2 already".
std::string duplicateNumber(const DataFile& entry, const LoadRow& row);

}  // namespace vx::data_tool
