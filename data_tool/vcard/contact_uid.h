// The UID of a contact's card. The same for the contact from one export to
// the next; another for every other contact: one of another directory, and
// one that later gets the number of a deleted contact. It is made of the id
// of the contact file (random when the file was made), the contact's number
// and the position of its record, which BUSINESS and PERSONAL never give to
// another record (they add at their end), as a UUID of version 8 (RFC 9562):
//
//   urn:uuid:FFFFFFFF-FFFF-8FFF-8FNN-NNNNNNPPPPPP
//
// in hex digits: F the file id, N the number, P the low 24 bits of the
// position; the first 8 is the version, the second the variant.
//
// An upgrade from format version 2 may give records other positions, and
// with them other UIDs.
#pragma once

#include <cstdint>
#include <string>

namespace vx::data_tool {

std::string contactUid(uint64_t fileId, int32_t number, int32_t position);

}  // namespace vx::data_tool
