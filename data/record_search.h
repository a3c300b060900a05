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
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/data_files.h"
#include "platform/isam/first_level.h"
#include "platform/isam/page_scan.h"

namespace vx::data {

struct ContactLinks;

// Each contact's first phone, the first in the order of its link key (the
// lowest record position): position and number, without its padding.
using FirstPhones = std::unordered_map<int32_t, std::pair<int32_t, std::string>>;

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
  // Reads every record of the file, memos included, and calls found for each
  // one that holds the text, in record order, with it current in the buffer.
  // Damaged records are passed. False when a read failed otherwise.
  bool scan(const std::function<void()>& found);
  // The damaged records the reads passed over, attached ones included.
  int damagedPassed() const { return damaged_; }
  // From now on a scan that finds many contacts reads each contact's first
  // phone in one look at PHONES, so that the phone of every record found
  // needs no read of its own.
  void keepFirstPhones() { keepPhones_ = true; }
  // nullptr unless the last scan read them.
  const FirstPhones* firstPhones() const { return phonesRead_ ? &firstPhones_ : nullptr; }

 private:
  // A text field or the memo without its trailing blanks, and how many
  // blanks padded it.
  struct Padded {
    std::string_view text;
    size_t padding;
  };
  // Where an attached file keeps the contact's number and the text looked
  // through; indexes into its declaration's fields.
  struct AttachedFields {
    int link = -1;
    int text = -1;
  };

  bool readAttachedByRecord();
  bool readAttachedStored();
  bool scanAttachedStored(isam::KeyedFile& file, AttachedFields fields, bool phone);
  bool scanByRecord(const std::function<void()>& found);
  // The records that may hold the text, by a look at every stored record;
  // false when the file could not be read whole that way.
  bool candidates(std::vector<int32_t>* pointers);
  bool storedHolds(std::string_view stored);
  // False when no text of the stored record can hold the text.
  bool mayHold(std::string_view stored, const isam::StoredFields& fields);
  bool attachedHolds(const isam::StoredFields& fields) const;
  bool paddedHolds(std::string_view text, size_t padding);
  bool phoneHolds(std::string_view number);
  // The text read as a phone number: its digits among the number's.
  bool digitsHeld(std::string_view number) const;
  bool readFirstPhones();
  // Over texts_.
  bool textsHold();

  const DataFile& file_;
  const ContactLinks* links_;  // nullptr: no contacts
  isam::FirstLevelText text_;
  std::string foldedText_;  // the text at the first level
  // Of a field's padding, only as many blanks as the text ends in can take
  // part in a match.
  size_t blanksUsed_ = 0;
  std::string digits_;  // the text's digits when it reads as a phone number
  std::vector<const isam::FieldDecl*> fields_;
  std::vector<int> fieldIndexes_;  // of fields_, in the declaration
  int numberField_ = -1;           // a contact's number, in the declaration
  isam::StoredFields stored_;
  std::vector<Padded> texts_;                    // the record's, reused for every record
  std::unordered_set<int32_t> attachedHolders_;  // contact numbers
  std::string folded_;                           // the record's text, folded, reused for every record
  std::string padded_;                           // a text with its padding, for a match outside ASCII
  // Records found past which one look at every phone costs less than a read
  // of each one's.
  static constexpr size_t kManyFound = 2000;
  bool keepPhones_ = false;
  bool phonesRead_ = false;
  FirstPhones firstPhones_;
  int damaged_ = 0;
};

}  // namespace vx::data
