// A find through the records of one data file: the text is looked for
// anywhere in a record's text fields and its memo and, for a business or
// personal contact, in its phone numbers and the user IDs of its on-line
// services, compared at the first level (platform/isam/first_level.h), so
// letter case and accents do not count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "data/data_files.h"
#include "platform/isam/first_level.h"

namespace vx::data {

struct ContactLinks;

class RecordSearch {
 public:
  // The text as stored (UTF-8).
  RecordSearch(const DataFile& file, std::string_view text);

  // Reads PHONES and OLS, those of them that are open, for the contacts of
  // this file whose phone or user ID holds the text; nothing for the other
  // files. False when a read failed (the file manager's error says why).
  bool readAttached();
  // The record (and memo) in the file's buffer holds the text.
  bool holds();
  // Reads every record of the file in record order, memos included, and calls
  // found for each one that holds the text, with it current in the buffer.
  // Damaged records are passed. False when a read failed otherwise.
  bool scan(const std::function<void()>& found);
  // The damaged records the reads passed over, attached ones included.
  int damagedPassed() const { return damaged_; }

 private:
  std::string_view matchable(std::string_view field) const;
  bool phoneHolds() const;
  bool textHolds();

  const DataFile& file_;
  const ContactLinks* links_;  // nullptr: no contacts
  isam::FirstLevelText text_;
  std::string foldedText_;  // the text at the first level
  std::string digits_;  // the text's digits when it reads as a phone number
  std::vector<const isam::FieldDecl*> fields_;
  std::unordered_set<int32_t> attachedHolders_;  // contact numbers
  std::string folded_;                           // the record's text, folded, reused for every record
  int damaged_ = 0;
};

}  // namespace vx::data
