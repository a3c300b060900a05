/*
 * Translates between service names and their vCard forms by searching two constant tables, where
 * the first match wins and letter case is ignored. Writing goes from a name to a scheme, reading
 * from a scheme or property back to a name. The percent functions convert the user id byte by byte
 * and keep no state.
 */
#include "data_tool/vcard/online_services.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace vx::data_tool {
namespace {

struct ServiceScheme {
  std::string_view service;
  std::string_view scheme;
};

// The first service of a scheme is the one it reads back as.
constexpr ServiceScheme kSchemes[] = {
    {"XMPP", "xmpp"},
    {"Jabber", "xmpp"},
    {"SIP", "sip"},
};

struct ServiceProperty {
  std::string_view property;
  std::string_view service;
};

// Shared by the property table and isEmailService, so that both directions use the same name.
constexpr std::string_view kEmail = "E-mail";

constexpr ServiceProperty kProperties[] = {
    {"EMAIL", kEmail},
    {"X-JABBER", "Jabber"}, {"X-AIM", "AIM"},     {"X-ICQ", "ICQ"},
    {"X-MSN", "MSN"},       {"X-YAHOO", "Yahoo"}, {"X-SKYPE", "Skype"},
};

bool equalNoCase(std::string_view a, std::string_view b) {
  // Texts of different lengths are never equal, so a mere prefix does not match.
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

// RFC 3986's unreserved and sub-delims characters, and ':' and '@'.
bool staysInUri(char c) {
  // '%' is not among these, so a literal one goes out as "%25" and decodes back to itself.
  return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-._~!$&'()*+,;=:@").find(c) != std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool isEmailService(std::string_view serviceName) { return equalNoCase(serviceName, kEmail); }

std::optional<std::string_view> schemeOfService(std::string_view serviceName) {
  for (const ServiceScheme& known : kSchemes) {
    if (equalNoCase(known.service, serviceName)) return known.scheme;
  }
  return std::nullopt;
}

std::string serviceOfScheme(std::string_view scheme) {
  for (const ServiceScheme& known : kSchemes) {
    if (equalNoCase(known.scheme, scheme)) return std::string(known.service);
  }
  return std::string(scheme);
}

std::string_view serviceOfProperty(std::string_view propertyName) {
  for (const ServiceProperty& known : kProperties) {
    if (equalNoCase(known.property, propertyName)) return known.service;
  }
  return "";
}

std::string percentEncoded(std::string_view text) {
  std::string encoded;
  for (char c : text) {
    if (staysInUri(c)) {
      encoded += c;
      continue;
    }
    // Room for '%', two digits and the terminating null. The cast through unsigned char keeps the
    // byte C3 from widening to FFFFFFC3, which would not fit.
    char escape[4];
    std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    encoded += escape;
  }
  return encoded;
}

std::string percentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie within the text. "%41" gives 4 and 1, so 4 << 4 | 1 = 65, an 'A'; in
    // "%4G" or a final "%4" the '%' is copied as it is.
    const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char>(high << 4 | low);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace vx::data_tool
