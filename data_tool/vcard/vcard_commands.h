// The vCard sub-commands of `vexlor-data`: business or personal contacts with
// their phones and on-line services, out of and into the data files of the
// current directory. The exit codes are those of data_tool/records/commands.h.
#pragma once

#include <iosfwd>

#include "data_tool/vcard/contact.h"

namespace vx::data_tool {

// Every contact as a vCard 4.0 card in UTF-8, in record number order
// (data_tool/vcard/contact_to_vcard.h), read beside a running program.
int exportVcard(ContactKind kind, std::ostream& out, std::ostream& err);

// Adds the cards of a vCard file (data_tool/vcard/vcard_reader.h,
// data_tool/vcard/vcard_to_contact.h) as contacts numbered above the highest, with
// their phones and services, in one unit of work beside a running program:
// all or nothing. What could not be kept as it was is reported on err after
// the import; strict refuses a character that would be stored as '?'.
int importVcard(ContactKind kind, bool strict, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace vx::data_tool
