/*
 * Builds one contact from a parsed card in two steps. A pass over the properties adds phones and
 * services as they come, remembers which N, FN, ORG and NOTE to use, and counts what has no place
 * in the contact. Names, company, address and notes are filled in after it, because they depend on
 * what was found: FN, for one, is weighed against N and ORG, which may stand later in the card.
 */
#include "data_tool/vcard_to_contact.h"

#include <vector>

#include "data_tool/online_services.h"
#include "data_tool/tel_types.h"
#include "data_tool/vcard_value.h"

namespace vx::data_tool {
namespace {

// Properties that say something of the file, not of the contact.
bool aboutTheFile(const std::string& name) { return name == "PRODID"; }

// The properties of which a contact takes only the first.
bool takenOnce(const std::string& name) { return name == "N" || name == "FN" || name == "ORG" || name == "NOTE"; }

bool isService(const std::string& name) {
  return name == "IMPP" || name == "X-VEXLOR-SERVICE" || !serviceOfProperty(name).empty();
}

// Copied into a string because trimmed returns a view into the temporary that unescapeText makes.
std::string text(const VcardProperty& property) { return std::string(trimmed(unescapeText(property.value))); }

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while ((start = text.find_first_not_of(" \t", start)) != std::string_view::npos) {
    // The last word may have no blank after it: find_first_of then gives npos, which min turns
    // into the end of the text.
    const std::size_t end = std::min(text.find_first_of(" \t", start), text.size());
    words.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

// Takes the words from `from` up to but not including `to`; an empty range gives an empty string,
// as for the middle name of "Jane Doe".
std::string joinedWords(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
  std::string text;
  for (std::size_t i = from; i < to; ++i) text += (text.empty() ? "" : " ") + words[i];
  return text;
}

// Line breaks as the memo keeps them: '\n'.
std::string memoText(std::string_view text) {
  std::string memo;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    memo += text[i] == '\r' ? '\n' : text[i];
  }
  return memo;
}

class CardMapper {
 public:
  CardMapper(const Vcard& card, ContactKind kind, LeftOut& leftOut)
      : card_(card), business_(kind == ContactKind::kBusiness), leftOut_(leftOut) {}

  // To be called once per object: a second run would append the phones and services again.
  Contact map() {
    // Chosen before the loop, which counts the other ADRs and tells this one apart by its place in
    // card_.properties.
    const VcardProperty* address = chosenAddress();
    for (const VcardProperty& property : card_.properties) {
      // Tested first, so that a binary property is counted and not read as text. chosenAddress
      // passes over binary ones too, or such an ADR would be both used and counted.
      if (property.binary) {
        ++leftOut_[property.name];
      } else if (takenOnce(property.name)) {
        takeOnce(property);
      } else if (property.name == "ADR") {
        if (&property != address) ++leftOut_["ADR"];
      } else if (property.name == "TEL") {
        addPhone(property);
      } else if (isService(property.name)) {
        addService(property);
      } else if (!aboutTheFile(property.name)) {
        ++leftOut_[property.name];
      }
    }
    names();
    if (org_ != nullptr) organisation();
    if (address != nullptr) this->address(*address);
    if (note_ != nullptr) contact_.notes = memoText(text(*note_));
    return contact_;
  }

 private:
  void takeOnce(const VcardProperty& property) {
    // The last branch means NOTE only because takenOnce admits no other name; a name added there
    // needs a pointer here.
    const VcardProperty** taken = property.name == "N" ? &n_ : property.name == "FN" ? &fn_
                                  : property.name == "ORG" ? &org_ : &note_;
    if (*taken == nullptr) {
      *taken = &property;
    } else {
      ++leftOut_[property.name];
    }
  }

  // Of a home and two work addresses, in that order, a business contact gets the second and a
  // personal one the first. Null when the card has no ADR to use.
  const VcardProperty* chosenAddress() const {
    const VcardProperty* first = nullptr;
    for (const VcardProperty& property : card_.properties) {
      if (property.name != "ADR" || property.binary) continue;
      if (property.hasType(business_ ? "work" : "home")) return &property;
      if (first == nullptr) first = &property;
    }
    return first;
  }

  void names() {
    if (n_ != nullptr) namesFromN();
    // One name from N is enough to keep FN out, so the two are not mixed.
    if (!contact_.firstName.empty() || !contact_.middleName.empty() || !contact_.lastName.empty()) return;
    if (fn_ != nullptr && text(*fn_) != companyName()) namesFromFn(text(*fn_));
  }

  void namesFromN() {
    std::vector<std::string> parts = listComponents(n_->value, " ");
    // "Doe;Jane" is padded to five components, so the indexes below are valid however short N is.
    parts.resize(5);
    contact_.lastName = trimmed(parts[0]);
    contact_.firstName = trimmed(parts[1]);
    if (business_) {
      if (!parts[2].empty()) ++leftOut_["N (additional names)"];
    } else {
      contact_.middleName = trimmed(parts[2]);
    }
    if (!parts[3].empty()) ++leftOut_["N (honorific prefixes)"];
    if (!parts[4].empty()) ++leftOut_["N (honorific suffixes)"];
  }

  // "Mary Ann Lee" gives a personal contact Mary, Ann and Lee, and a business one "Mary Ann" and
  // Lee. A single word becomes the last name alone.
  void namesFromFn(std::string_view fn) {
    std::vector<std::string> given;
    const std::size_t comma = fn.find(',');
    if (comma != std::string_view::npos) {
      contact_.lastName = trimmed(fn.substr(0, comma));
      given = words(fn.substr(comma + 1));
    } else {
      given = words(fn);
      if (!given.empty()) {
        contact_.lastName = given.back();
        given.pop_back();
      }
    }
    if (given.empty()) return;
    if (business_) {
      contact_.firstName = joinedWords(given, 0, given.size());
      return;
    }
    contact_.firstName = given.front();
    contact_.middleName = joinedWords(given, 1, given.size());
  }

  std::string companyName() const {
    if (org_ == nullptr) return "";
    return std::string(trimmed(textComponents(org_->value).front()));
  }

  void organisation() {
    if (!business_) {
      ++leftOut_["ORG"];
      return;
    }
    const std::vector<std::string> parts = textComponents(org_->value);
    contact_.company = trimmed(parts.front());
    // Units are counted once however many there are: "Acme;Sales;West" adds one.
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (!trimmed(parts[i]).empty()) {
        ++leftOut_["ORG (units)"];
        return;
      }
    }
  }

  void address(const VcardProperty& adr) {
    std::vector<std::string> parts = listComponents(adr.value, ", ");
    if (parts.size() > 7) ++leftOut_["ADR (components after the seventh)"];
    parts.resize(7);
    std::vector<std::string> lines;
    // An empty street would still split into one blank line, which would take address1 from the
    // extended address.
    if (!trimmed(parts[2]).empty()) {
      for (std::string_view line : splitLines(parts[2])) lines.emplace_back(trimmed(line));
    }
    for (const std::string& more : {parts[1], parts[0]}) {
      if (!more.empty()) lines.push_back(more);
    }
    // Street lines "Main St 1" and "Rear" with extended address "Suite 5" give "Main St 1" and
    // "Rear, Suite 5"; a personal contact has all three in address1.
    if (business_) {
      if (!lines.empty()) contact_.address1 = lines.front();
      contact_.address2 = joinedLines(lines, 1);
    } else {
      contact_.address1 = joinedLines(lines, 0);
    }
    contact_.city = trimmed(parts[3]);
    contact_.state = trimmed(parts[4]);
    contact_.zipCode = trimmed(parts[5]);
    contact_.country = trimmed(parts[6]);
  }

  static std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0, end;
    while ((end = text.find('\n', start)) != std::string_view::npos) {
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
  }

  // The lines from the first on that are not blank, joined by ", ".
  static std::string joinedLines(const std::vector<std::string>& lines, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < lines.size(); ++i) {
      if (trimmed(lines[i]).empty()) continue;
      if (!text.empty()) text += ", ";
      text += trimmed(lines[i]);
    }
    return text;
  }

  void addPhone(const VcardProperty& tel) {
    std::string number = text(tel);
    if (number.size() >= 4 && (number.starts_with("tel:") || number.starts_with("TEL:"))) number.erase(0, 4);
    if (number.empty()) {
      ++leftOut_["TEL (no number)"];
      return;
    }
    // Trimmed again, since "tel: 555" leaves a blank once the prefix is off.
    contact_.phones.push_back({std::string(phoneTypeOf(tel.types())), std::string(trimmed(number))});
  }

  void addService(const VcardProperty& property) {
    ContactService service;
    if (property.name == "X-VEXLOR-SERVICE") {
      std::vector<std::string> parts = textComponents(property.value);
      parts.resize(2);
      service = {std::string(trimmed(parts[0])), std::string(trimmed(parts[1]))};
    } else if (property.name == "IMPP") {
      service = serviceOfUri(property);
    } else {
      service = {std::string(serviceOfProperty(property.name)), text(property)};
    }
    if (service.name.empty() && service.userId.empty()) return;
    contact_.services.push_back(std::move(service));
  }

  static ContactService serviceOfUri(const VcardProperty& impp) {
    const std::string uri = text(impp);
    const std::vector<std::string> named = impp.paramValues("X-SERVICE-TYPE");
    const std::size_t colon = uri.find(':');
    const std::string scheme = colon == std::string::npos ? "" : uri.substr(0, colon);
    const std::string name = !named.empty() ? std::string(trimmed(named.front())) : serviceOfScheme(scheme);
    // Split at the first colon before decoding, so an encoded colon in the user id does not cut
    // it. Without a colon the whole value is the id.
    return {name, percentDecoded(colon == std::string::npos ? uri : uri.substr(colon + 1))};
  }

  const Vcard& card_;
  const bool business_;
  LeftOut& leftOut_;
  Contact contact_;
  // These point into card_'s properties, so the card must outlive the mapper; null means that the
  // card had no such property.
  const VcardProperty* n_ = nullptr;
  const VcardProperty* fn_ = nullptr;
  const VcardProperty* org_ = nullptr;
  const VcardProperty* note_ = nullptr;
};

}  // namespace

// Adds to the counts in leftOut without clearing them, so one map can sum up several cards.
Contact contactOfVcard(const Vcard& card, ContactKind kind, LeftOut& leftOut) {
  return CardMapper(card, kind, leftOut).map();
}

}  // namespace vx::data_tool
