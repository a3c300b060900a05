// How phones and on-line services belong to a business or personal contact:
// the contact's number, and the link field and key of each attached file
// that holds it.
#pragma once

#include <functional>
#include <string_view>

#include "data/data_files.h"

namespace vx::data {

struct ContactLinks {
  std::string_view file;           // "BUSINESS"
  const isam::LongField* number;   // of the contact, in its buffer
  isam::LongField* phone;          // in the PHONES buffer
  isam::Key phoneKey;
  isam::LongField* service;        // in the OLS buffer
  isam::Key serviceKey;
};

// Those of BUSINESS and PERSONAL; nullptr for the other files.
const ContactLinks* contactLinksOf(std::string_view file);

// Reads the records of the attached file whose link holds the number, in the
// order of the link key (their record order), calling each with the record in
// the buffer until it returns false.
void forEachAttached(isam::KeyedFile& file, isam::Key key, isam::LongField& link, int32_t number,
                     const std::function<bool()>& each);

}  // namespace vx::data
