// A business or personal contact with its phones and on-line services, as
// texts in UTF-8.
#pragma once

#include <string>
#include <vector>

namespace vx::data_tool {

struct ContactPhone {
  std::string type;    // "Work", "Cellular", "FAX", "Other" or "Home"
  std::string number;  // as written: "(614)555-0100", "+44 20 7946 0958"
};

struct ContactService {
  std::string name;  // "XMPP", "BBS"
  std::string userId;
};

struct Contact {
  std::string firstName;
  std::string middleName;  // personal contacts only
  std::string lastName;
  std::string company;  // business contacts only
  std::string address1;
  std::string address2;  // business contacts only
  std::string city;
  std::string state;
  std::string zipCode;
  std::string country;
  std::string notes;  // lines broken by '\n'
  std::string uid;    // of its card (contact_uid.h for the cards written)
  std::vector<ContactPhone> phones;
  std::vector<ContactService> services;
};

enum class ContactKind { kBusiness, kPersonal };

}  // namespace vx::data_tool
