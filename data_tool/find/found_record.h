// What vexlor-data find tells of a record found: its texts in UTF-8, and
// for a contact its first phone and its E-mail addresses, read from PHONES
// and OLS by the contact's number.
#pragma once

#include <string>
#include <vector>

#include "data/data_files.h"
#include "data/record_search.h"

namespace vx::data_tool {

struct FoundRecord {
  int number = 0;
  std::string lastName, firstName, company, city, phone;
};

// The record in the file's buffer. A contact's first phone is the one of
// phones, when given, else read from PHONES when it is open; a government
// record's is its own.
FoundRecord foundRecordInBuffer(const DataFile& file, const data::FirstPhones* phones = nullptr);

// The user IDs of the contact's on-line services named E-mail (at the first
// level: "e-mail", "Email" too), from OLS when it is open.
std::vector<std::string> mailAddressesOf(const DataFile& file, int number);

}  // namespace vx::data_tool
