/*
 * Builds the card property by property in a fixed order, handing one VcardWriter each property
 * name with its parameters and its finished value. Free text is escaped before it gets there, and
 * a user id within a URI is percent-encoded instead. The address, phone and service helpers test
 * for empty texts themselves, so vcardOfContact calls them unconditionally.
 */
#include "data_tool/vcard/contact_to_vcard.h"

#include <initializer_list>
#include <optional>
#include <string_view>

#include "data_tool/vcard/online_services.h"
#include "data_tool/vcard/tel_types.h"
#include "data_tool/vcard/vcard_value.h"
#include "data_tool/vcard/vcard_writer.h"

namespace vx::data_tool {
namespace {

std::string joined(std::initializer_list<std::string_view> parts, std::string_view separator) {
  std::string text;
  for (std::string_view part : parts) {
    // Empty parts are dropped before a separator is added, so "Ann", "" and "Zed" give "Ann Zed"
    // with one blank.
    if (part.empty()) continue;
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

// Components joined by ';', each escaped; empty ones are kept.
std::string structured(std::initializer_list<std::string_view> components) {
  std::string value;
  // Empty before the first component only. A component's place gives its meaning, so "Zed", "Ann"
  // and three empty ones must give "Zed;Ann;;;".
  const char* separator = "";
  for (std::string_view component : components) {
    value += separator;
    value += escapeText(component);
    separator = ";";
  }
  return value;
}

std::string formattedName(const Contact& contact, ContactKind kind) {
  const std::string name = joined({contact.firstName, contact.middleName, contact.lastName}, " ");
  return name.empty() && kind == ContactKind::kBusiness ? contact.company : name;
}

void addAddress(VcardWriter& card, const Contact& contact, ContactKind kind) {
  const bool business = kind == ContactKind::kBusiness;
  std::string street = contact.address1;
  if (business && !contact.address2.empty()) street += "\n" + contact.address2;
  // Joined only to test whether all five are empty.
  if (joined({street, contact.city, contact.state, contact.zipCode, contact.country}, "").empty()) return;
  card.add(business ? "ADR;TYPE=work" : "ADR;TYPE=home",
           structured({"", "", street, contact.city, contact.state, contact.zipCode, contact.country}));
}

void addPhone(VcardWriter& card, const ContactPhone& phone) {
  if (phone.number.empty()) return;
  card.add("TEL;VALUE=text;TYPE=" + std::string(telTypeOf(phone.type)), escapeText(phone.number));
}

void addService(VcardWriter& card, const ContactService& service) {
  if (service.name.empty() && service.userId.empty()) return;
  // An e-mail service without a user id falls through to X-VEXLOR-SERVICE, as E-mail has no
  // scheme.
  if (isEmailService(service.name) && !service.userId.empty()) {
    card.add("EMAIL", escapeText(service.userId));
    return;
  }
  const std::optional<std::string_view> scheme = schemeOfService(service.name);
  // Jabber with the id "ann b" gives "xmpp:ann%20b"; without an id there is no URI to write.
  if (scheme && !service.userId.empty()) {  // the name is one of a few words, which need no quotes
    card.add("IMPP;X-SERVICE-TYPE=" + service.name,
             std::string(*scheme) + ":" + percentEncoded(service.userId));
  } else {
    card.add("X-VEXLOR-SERVICE", structured({service.name, service.userId}));
  }
}

}  // namespace

std::string vcardOfContact(const Contact& contact, ContactKind kind) {
  VcardWriter card;
  card.add("BEGIN", "VCARD");
  // vCard 4.0 wants VERSION directly after BEGIN.
  card.add("VERSION", "4.0");
  card.add("PRODID", "-//Vexlor//vexlor-data//EN");
  card.add("FN", escapeText(formattedName(contact, kind)));
  card.add("N", structured({contact.lastName, contact.firstName, contact.middleName, "", ""}));
  if (kind == ContactKind::kBusiness && !contact.company.empty()) card.add("ORG", escapeText(contact.company));
  addAddress(card, contact, kind);
  for (const ContactPhone& phone : contact.phones) addPhone(card, phone);
  for (const ContactService& service : contact.services) addService(card, service);
  if (!contact.notes.empty()) card.add("NOTE", escapeText(contact.notes));
  // Not escaped, because a UID in vCard 4.0 is a URI by default, not text.
  if (!contact.uid.empty()) card.add("UID", contact.uid);
  card.add("END", "VCARD");
  return card.text();
}

}  // namespace vx::data_tool
