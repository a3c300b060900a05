// A contact as one vCard 4.0 card.
//
// FN is the first, middle and last names joined by blanks (a business
// contact without them: its company); N is last;first;middle;;. ORG is the
// company. ADR (TYPE work or home) holds the address in its street component,
// a business contact's two lines joined by a line break, and city, state,
// ZIP code and country in theirs. Each phone is a TEL of VALUE text and the
// TYPE of data_tool/vcard/tel_types.h; each service an IMPP or X-VEXLOR-SERVICE as
// data_tool/vcard/online_services.h says. NOTE is the memo. A text left blank writes
// no property, but N and FN are always there. The contact's number is not
// written.
#pragma once

#include <string>

#include "data_tool/vcard/contact.h"

namespace vx::data_tool {

// The card in UTF-8, its lines ending in CR LF and folded at 75 octets.
std::string vcardOfContact(const Contact& contact, ContactKind kind);

}  // namespace vx::data_tool
