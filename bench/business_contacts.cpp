/*
 * Fills BUSINESS and PHONES with contacts numbered from 1, in transactions that span both files.
 * Apart from the company, drawn from a generator with a fixed seed, the values are worked out from
 * the contact number, so equal counts give equal records.
 */
#include "bench/business_contacts.h"

#include <random>
#include <stdexcept>
#include <string>

#include "data/business.h"
#include "data/phones.h"
#include "shell/file_open.h"

namespace vx::bench {

void loadBusinessContacts(int contacts) {
  EnsureFileOpen(BUSINESS);
  EnsureFileOpen(PHONES);
  BUSINESS.setSync(false);
  PHONES.setSync(false);
  std::mt19937 random(7);
  const char* types[] = {"Work", "Cellular", "FAX", "Home"};
  constexpr int kUnit = 5000;
  // 12000 contacts make units starting at 1, 5001 and 10001, the last one holding 2000.
  for (int first = 1; first <= contacts; first += kUnit) {
    isam::beginTransaction(2, {&BUSINESS, &PHONES});
    for (int n = first; n < first + kUnit && n <= contacts; ++n) {
      BUSINESS.clearBuffer();
      BUS.BUSINESSNUMBER = n;
      BUS.FIRSTNAME = "First" + std::to_string(n % 977);
      BUS.LASTNAME = "Last" + std::to_string(n);
      BUS.COMPANY = "Company " + std::to_string(random() % 20000);
      BUS.ADDRESS1 = std::to_string(n % 900 + 1) + " Main Street";
      if (n % 3 == 0) BUS.ADDRESS2 = "Suite " + std::to_string(n % 40);
      BUS.CITY = "Springfield";
      BUS.STATE = "IL";
      BUS.ZIPCODE = "62701-" + std::to_string(1000 + n % 9000);
      BUS.COUNTRY = "USA";
      BUSINESS.add();
      for (int p = 0; p < 2; ++p) {
        PHONES.clearBuffer();
        PHO.BUSCONTROLNUMBER = n;
        // Contact 5 gets types[1] and types[2], Cellular and FAX, with the numbers ending in 1010
        // and 1011.
        PHO.PHONETYPE = types[(n + p) % 4];
        PHO.LOCATION = "D";
        PHO.INTLPHONE = "(217)555-" + std::to_string(1000 + (n * 2 + p) % 9000);
        PHONES.add();
      }
    }
    isam::commit();
    if (isam::errorCode() != 0) throw std::runtime_error("the records could not be loaded");
  }
}

}  // namespace vx::bench
