/*
 * Maps one parsed card onto a business or personal contact. CardMapper::map goes through the
 * properties once: phones and services are added at once, while of N, FN, ORG, NOTE and UID the
 * first is remembered. The names, company, address, notes and UID are filled in afterwards, so the
 * order of properties in the card does not matter to them. Properties and parts that a contact has
 * no place for are counted by name in leftOut_.
 */
#include "data_tool/vcard/vcard_to_contact.h"

#include <cctype>
#include <map>
#include <vector>

#include "data_tool/vcard/online_services.h"
#include "data_tool/vcard/tel_types.h"
#include "data_tool/vcard/vcard_value.h"

namespace vx::data_tool {
namespace {

// Properties that say something of the file, not of the contact.
bool aboutTheFile(const std::string& name) { return name == "PRODID"; }

// The properties of which a contact takes only the first.
bool takenOnce(const std::string& name) {
  return name == "N" || name == "FN" || name == "ORG" || name == "NOTE" || name == "UID";
}

bool isService(const std::string& name) {
  return name == "IMPP" || name == "X-VEXLOR-SERVICE" || !serviceOfProperty(name).empty();
}

// For values that are a single text. N, ORG and ADR go to the component functions still escaped,
// because once unescaped an escaped semicolon looks like a separator.
std::string text(const VcardProperty& property) { return std::string(trimmed(unescapeText(property.value))); }

std::vector<std::string> words(std::string_view text) {
  constexpr std::string_view kBetween = " \t\r\n";
  std::vector<std::string> words;
  std::size_t start = 0;
  // A run of blanks separates only once, and a blank text gives no words at all.
  while ((start = text.find_first_not_of(kBetween, start)) != std::string_view::npos) {
    const std::size_t end = std::min(text.find_first_of(kBetween, start), text.size());
    words.emplace_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

std::string joinedWords(const std::vector<std::string>& words, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < words.size(); ++i) text += (text.empty() ? "" : " ") + words[i];
  return text;
}

struct PersonName {
  std::string first;
  std::string middle;
  std::string last;
};

// "Last, First Middle", or "First Middle Last"; a single word is the last name.
PersonName nameOfFn(std::string_view fn) {
  // "Zed, Ann Mary Lou" and "Ann Mary Lou Zed" both give last "Zed", first "Ann", middle "Mary
  // Lou". "Zed" alone gives only a last name, and an empty text leaves all three empty.
  PersonName name;
  std::vector<std::string> given;
  const std::size_t comma = fn.find(',');
  if (comma != std::string_view::npos) {
    name.last = trimmed(fn.substr(0, comma));
    given = words(fn.substr(comma + 1));
  } else {
    given = words(fn);
    if (!given.empty()) {
      name.last = given.back();
      given.pop_back();
    }
  }
  if (given.empty()) return name;
  name.first = given.front();
  name.middle = joinedWords(given, 1);
  return name;
}

std::vector<std::string_view> linesOf(std::string_view text) {
  // The result is never empty: a text without a line break, even an empty one, is one line. The
  // views point into the text, which must outlive them.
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
std::string joinedLines(const std::vector<std::string>& lines, std::size_t first) {
  std::string text;
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (trimmed(lines[i]).empty()) continue;
    if (!text.empty()) text += ", ";
    text += trimmed(lines[i]);
  }
  return text;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefix must be given in lower case.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Line breaks as the memo keeps them: '\n'.
std::string memoText(std::string_view text) {
  std::string memo;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Of CR LF only the LF is kept, and a CR on its own becomes one: "a\r\nb\rc" turns into
    // "a\nb\nc".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    memo += text[i] == '\r' ? '\n' : text[i];
  }
  return memo;
}

// Serves one card. It keeps references to the card and the counts, and firsts_ points at the
// card's properties, so the card must stay unchanged while it is mapped.
class CardMapper {
 public:
  CardMapper(const Vcard& card, ContactKind kind, LeftOut& leftOut)
      : card_(card), business_(kind == ContactKind::kBusiness), leftOut_(leftOut) {}

  Contact map() {
    // Chosen before the loop, which then can count every other ADR as left out by comparing
    // pointers.
    const VcardProperty* address = chosenAddress();
    for (const VcardProperty& property : card_.properties) {
      // Comes before the tests by name: a binary value was never decoded to text, so even a binary
      // N or TEL is only counted.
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
    // Has to wait for the end of the loop, since it compares FN with ORG and either may come first
    // in the card.
    names();
    if (const VcardProperty* org = first("ORG")) organisation(*org);
    if (address != nullptr) this->address(*address);
    if (const VcardProperty* note = first("NOTE")) contact_.notes = memoText(text(*note));
    if (const VcardProperty* uid = first("UID")) contact_.uid = text(*uid);
    return contact_;
  }

 private:
  void takeOnce(const VcardProperty& property) {
    // try_emplace keeps the entry that is there, so the first property wins and three NOTEs count
    // as two left out.
    if (!firsts_.try_emplace(property.name, &property).second) ++leftOut_[property.name];
  }

  const VcardProperty* first(const std::string& name) const {
    auto found = firsts_.find(name);
    return found == firsts_.end() ? nullptr : found->second;
  }

  const VcardProperty* chosenAddress() const {
    const VcardProperty* first = nullptr;
    for (const VcardProperty& property : card_.properties) {
      if (property.name != "ADR" || property.binary) continue;
      // The first address of the fitting type wins at once; without one, the first address of any
      // type is taken. From a home and then a work address, a business contact takes the second.
      if (property.hasType(business_ ? "work" : "home")) return &property;
      if (first == nullptr) first = &property;
    }
    return first;
  }

  void names() {
    if (const VcardProperty* n = first("N")) namesFromN(*n);
    // FN is used only when N gave no name at all.
    if (!contact_.firstName.empty() || !contact_.middleName.empty() || !contact_.lastName.empty()) return;
    const VcardProperty* fn = first("FN");
    // An FN that repeats the company names no person; without this test "Zed Ltd" would become a
    // contact with first name "Zed" and last name "Ltd".
    if (fn == nullptr || text(*fn) == companyName()) return;
    const PersonName name = nameOfFn(text(*fn));
    contact_.lastName = name.last;
    contact_.firstName = name.first;
    if (!business_) {
      contact_.middleName = name.middle;
    } else if (!name.middle.empty()) {
      contact_.firstName += " " + name.middle;  // a business contact has no middle name
    }
  }

  void namesFromN(const VcardProperty& n) {
    std::vector<std::string> parts = listComponents(n.value, " ");
    // Fills missing components with empty ones, so that the five indexes below exist however short
    // the value is. For "Zed;Ann;Mary;Dr." a personal contact gets all three names; a business
    // contact leaves out "Mary", and "Dr." is counted for both.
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

  std::string companyName() const {
    const VcardProperty* org = first("ORG");
    // Relies on textComponents returning at least one component, as organisation does.
    return org == nullptr ? "" : std::string(trimmed(textComponents(org->value).front()));
  }

  void organisation(const VcardProperty& org) {
    if (!business_) {
      ++leftOut_["ORG"];
      return;
    }
    const std::vector<std::string> parts = textComponents(org.value);
    contact_.company = trimmed(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
      if (!trimmed(parts[i]).empty()) {
        // Counted once however many units there are: "Zed Ltd;Sales;North" keeps "Zed Ltd" and
        // adds one to the count.
        ++leftOut_["ORG (units)"];
        return;
      }
    }
  }

  void address(const VcardProperty& adr) {
    std::vector<std::string> parts = listComponents(adr.value, ", ");
    // Must come before resize, which drops the extra components and also fills up a short value.
    if (parts.size() > 7) ++leftOut_["ADR (components after the seventh)"];
    parts.resize(7);
    std::vector<std::string> lines;
    if (!trimmed(parts[2]).empty()) {
      for (std::string_view line : linesOf(parts[2])) lines.emplace_back(trimmed(line));
    }
    // These follow the street lines: "Box 9;Floor 2;1 Main St" gives "1 Main St", "Floor 2", "Box
    // 9". A business contact gets the first as address1 and "Floor 2, Box 9" as address2; a
    // personal one gets all three in address1. With a blank street, the next part moves up.
    for (const std::string& more : {parts[1], parts[0]}) {
      if (!more.empty()) lines.push_back(more);
    }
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

  void addPhone(const VcardProperty& tel) {
    std::string number = text(tel);
    // The number may be written as a URI: "TEL:555 0100" becomes "555 0100", and a bare "tel:"
    // counts as no number.
    if (startsWithNoCase(number, "tel:")) number.erase(0, 4);
    if (number.empty()) {
      ++leftOut_["TEL (no number)"];
      return;
    }
    contact_.phones.push_back({std::string(phoneTypeOf(tel.types())), std::string(trimmed(number))});
  }

  void addService(const VcardProperty& property) {
    ContactService service;
    if (property.name == "X-VEXLOR-SERVICE") {
      std::vector<std::string> parts = textComponents(property.value);
      // Guarantees a name and a user ID to index, and drops anything after them.
      parts.resize(2);
      service = {std::string(trimmed(parts[0])), std::string(trimmed(parts[1]))};
    } else if (property.name == "IMPP") {
      service = serviceOfUri(property);
    } else {
      service = {std::string(serviceOfProperty(property.name)), text(property)};
    }
    // One of the two is enough to keep a service; with neither, it is dropped without being
    // counted.
    if (service.name.empty() && service.userId.empty()) return;
    contact_.services.push_back(std::move(service));
  }

  static ContactService serviceOfUri(const VcardProperty& impp) {
    const std::string uri = text(impp);
    const std::vector<std::string> named = impp.paramValues("X-SERVICE-TYPE");
    const std::size_t colon = uri.find(':');
    const std::string scheme = colon == std::string::npos ? "" : uri.substr(0, colon);
    // A service named by the parameter outranks the scheme. "xmpp:ann%20z" without one takes its
    // name from "xmpp" and the user ID "ann z"; a value without a colon is wholly the user ID.
    const std::string name = !named.empty() ? std::string(trimmed(named.front())) : serviceOfScheme(scheme);
    return {name, percentDecoded(colon == std::string::npos ? uri : uri.substr(colon + 1))};
  }

  const Vcard& card_;
  const bool business_;
  LeftOut& leftOut_;
  Contact contact_;
  std::map<std::string, const VcardProperty*> firsts_;  // of the properties taken once
};

}  // namespace

Contact contactOfVcard(const Vcard& card, ContactKind kind, LeftOut& leftOut) {
  // Each card gets a new mapper, while leftOut belongs to the caller and adds up over all cards of
  // an import.
  return CardMapper(card, kind, leftOut).map();
}

}  // namespace vx::data_tool
