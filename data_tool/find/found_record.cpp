/*
 * Builds the UTF-8 view of the record that the caller has already read into a file's global
 * buffer. Government records carry their own phone, while contacts are joined by number to PHONES
 * and OLS through the links that contactLinksOf gives for the file name. Those lookups read into
 * the shared buffers of PHONES and OLS, so what these held before is lost.
 */
#include "data_tool/find/found_record.h"

#include "data/contact_links.h"
#include "data_tool/text/stored_text.h"
#include "platform/isam/first_level.h"

namespace vx::data_tool {
namespace {

template <std::size_t Columns, std::size_t Bytes>
std::string utf8Of(const isam::StringField<Columns, Bytes>& field) {
  return storedToUtf8(field.clipped());
}

// The names and the city of a government record, and its own phone.
template <typename Buffer>
FoundRecord governmentRecord(const Buffer& buffer, int number) {
  return {number, utf8Of(buffer.LASTNAME), utf8Of(buffer.FIRSTNAME), "", "", utf8Of(buffer.PHONE)};
}

std::string phoneOf(const data::ContactLinks& links, int number, const data::FirstPhones* phones) {
  std::string phone;
  // When phones is given it alone answers: a contact that is not in it gets an empty phone, and
  // PHONES is not read.
  if (phones != nullptr) {
    const auto first = phones->find(number);
    return first != phones->end() ? storedToUtf8(first->second.second) : phone;
  }
  if (!PHONES.isOpen()) return phone;
  PHONES.memoOff();
  data::forEachAttached(PHONES, links.phoneKey, *links.phone, number, [&] {
    phone = storedToUtf8(PHO.INTLPHONE.clipped());
    // Returning false ends the walk at the first phone; mailAddressesOf returns true to go through
    // every service.
    return false;
  });
  return phone;
}

}  // namespace

FoundRecord foundRecordInBuffer(const DataFile& file, const data::FirstPhones* phones) {
  if (file.name == "HOUSE") return governmentRecord(HOU, HOU.HOUSENUMBER);
  if (file.name == "SENATE") return governmentRecord(SEN, SEN.SENATENUMBER);
  if (file.name == "EXECUTIVE") {
    FoundRecord found = governmentRecord(EXE, EXE.EXECNUMBER);
    found.company = utf8Of(EXE.DEPARTMENT);
    return found;
  }
  const data::ContactLinks* links = data::contactLinksOf(file.name);
  // A file without contact links gives an empty record with number 0.
  if (links == nullptr) return {};
  const int number = links->number->get();
  if (file.name == "BUSINESS") {
    return {number, utf8Of(BUS.LASTNAME), utf8Of(BUS.FIRSTNAME), utf8Of(BUS.COMPANY), utf8Of(BUS.CITY),
            phoneOf(*links, number, phones)};
  }
  return {number, utf8Of(PER.LASTNAME), utf8Of(PER.FIRSTNAME), "", utf8Of(PER.CITY), phoneOf(*links, number, phones)};
}

std::vector<std::string> mailAddressesOf(const DataFile& file, int number) {
  std::vector<std::string> addresses;
  const data::ContactLinks* links = data::contactLinksOf(file.name);
  if (links == nullptr || !OLS.isOpen()) return addresses;
  // Both spellings are needed because the hyphen still counts in the comparison; they are built at
  // the first call and kept for the later ones.
  static const isam::FirstLevelText kMail("E-mail");
  static const isam::FirstLevelText kMailWithoutHyphen("Email");
  data::forEachAttached(OLS, links->serviceKey, *links->service, number, [&] {
    const std::string_view service = OLS.SERVICENAME.view();
    if ((kMail.sameAs(service) || kMailWithoutHyphen.sameAs(service)) && !OLS.USERID.blank()) {
      addresses.push_back(utf8Of(OLS.USERID));
    }
    return true;
  });
  return addresses;
}

}  // namespace vx::data_tool
