// On-line services of OLS and the vCard properties that carry them.
//
// A service whose address is a URI of a registered scheme that takes the user
// id as it is goes out as IMPP with that URI (XMPP and Jabber xmpp:, SIP sip:)
// and its stored name in X-SERVICE-TYPE; any other as
// X-VEXLOR-SERVICE:name;user id. An IMPP comes back under its X-SERVICE-TYPE,
// else under the name of its scheme (xmpp: XMPP, sip: SIP, any other the
// scheme as written), the user id percent-decoded. The instant-messaging
// properties other address books write (X-JABBER, X-AIM, ...) come back too.
// EMAIL is the service E-mail, the address its user id, both ways.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vx::data_tool {

// The service E-mail (in any letter case), which goes out as EMAIL.
bool isEmailService(std::string_view serviceName);

// "xmpp" for "XMPP" (in any letter case); nullopt when the service has none.
std::optional<std::string_view> schemeOfService(std::string_view serviceName);

// The service name for an IMPP URI's scheme.
std::string serviceOfScheme(std::string_view scheme);

// The service of another address book's property ("X-JABBER": "Jabber"); ""
// when the property names none.
std::string_view serviceOfProperty(std::string_view propertyName);

// A user id within a URI: percent-encoded but for the characters a URI path
// may hold as they are; and back.
std::string percentEncoded(std::string_view text);
std::string percentDecoded(std::string_view text);

}  // namespace vx::data_tool
