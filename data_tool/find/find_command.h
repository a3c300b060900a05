// vexlor-data find: the records holding a text anywhere in their fields, as a
// find in a list looks for it (data/record_search.h), read beside a running
// program. The business and personal contacts, or one file.
#pragma once

#include <iosfwd>
#include <string>

namespace vx::data_tool {

struct FindOptions {
  std::string text;  // UTF-8
  std::string file;  // "" the business and personal contacts
  bool mutt = false;
};

// One line per record found: file, number, name, company, city and first
// phone, tab-separated. With mutt, what a mail client's query command
// expects: a line with the count, then one line per E-mail address of the
// contacts found: address, name and company (or "personal"), tab-separated.
// Returns 0 when something was found (with mutt: an address), 1 when nothing
// was or a file could not be read (said on err), 2 for an unknown file.
int findRecords(const FindOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vx::data_tool
