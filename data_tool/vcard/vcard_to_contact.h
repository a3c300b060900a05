// The contact of a card read from a vCard file.
//
// Names: N gives the last, first and middle names (a business contact has no
// middle name: N's additional names are left out, as are honorific prefixes
// and suffixes). When N is missing or empty they come from FN, unless FN is
// the company's name: "Last, First Middle" when it holds a comma, else the
// last word is the last name, the first word the first name and the words
// between the middle names (in a business contact, part of the first name).
// Company: ORG's name (its units left out); a personal contact has none.
// Address: the first ADR of TYPE work (business) or home (personal), else the
// first ADR. Its street's lines, then the extended address and the post
// office box, make the address lines: a business contact's first line is
// ADDRESS1 and the rest, joined by ", ", ADDRESS2; a personal contact's
// lines are joined into ADDRESS. Phones: every TEL, its TYPE as
// data_tool/vcard/tel_types.h says, "tel:" taken off. Services: IMPP,
// X-VEXLOR-SERVICE and the properties of data_tool/vcard/online_services.h. Notes:
// the first NOTE. The card's UID: the first UID (the import leaves a card
// alone whose UID is a contact's of the file). Everything else is left out
// and counted.
#pragma once

#include <map>
#include <string>

#include "data_tool/vcard/contact.h"
#include "data_tool/vcard/vcard.h"

namespace vx::data_tool {

// How often each property, or part of one, found no place: "EMAIL",
// "N (honorific prefixes)".
using LeftOut = std::map<std::string, int>;

Contact contactOfVcard(const Vcard& card, ContactKind kind, LeftOut& leftOut);

}  // namespace vx::data_tool
