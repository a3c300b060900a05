/*
 * Walks the phones or services of a contact: contactLinksOf picks the link fields and keys by
 * contact file, and forEachAttached reads along such a key.
 */
#include "data/contact_links.h"

namespace vx::data {

const ContactLinks* contactLinksOf(std::string_view file) {
  // Made at the first call: the keys are members of buffers that other
  // files' globals construct.
  static const ContactLinks kContactLinks[] = {
      {"BUSINESS", &BUS.BUSINESSNUMBER, &PHO.BUSCONTROLNUMBER, PHO.BUSCONTROLNUMBERKEY, &OLS.BUSOLSNUMBER,
       OLS.BUSOLSNUMBERKEY},
      {"PERSONAL", &PER.PERSONALNUMBER, &PHO.PERCONTROLNUMBER, PHO.PERCONTROLNUMBERKEY, &OLS.PEROLSNUMBER,
       OLS.PEROLSNUMBERKEY},
  };
  for (const ContactLinks& links : kContactLinks) {
    if (links.file == file) return &links;
  }
  return nullptr;
}

void forEachAttached(isam::KeyedFile& file, isam::Key key, isam::LongField& link, int32_t number,
                     const std::function<bool()>& each) {
  // Clearing comes first, since it would wipe the number; setFrom then starts from what the buffer
  // holds.
  file.clearBuffer(isam::Clear::Lowest);
  link = number;
  isam::setFrom(key);
  for (;;) {
    file.next();
    // With links 5, 7, 7, 9 and number 7, each runs twice and the read of 9 ends the walk.
    if (isam::errorCode() != isam::kNoError || link.get() != number || !each()) return;
  }
}

}  // namespace vx::data
