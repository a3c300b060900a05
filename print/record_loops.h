// The record loops of the reports: every record of a key order, or the one
// record a selection list chose.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/isam/fields.h"
#include "platform/isam/keyed_file.h"

namespace vx::print {

// A text field as the report reads it.
template <std::size_t Columns, std::size_t Bytes>
std::span<const char> textOf(const isam::StringField<Columns, Bytes>& field) {
  return {field.bytes, Columns};
}

// Reads every record in the key's order and hands each to printRecord, which
// returns false to stop.
void forEveryRecord(isam::Key key, const std::function<bool()>& printRecord);

// The record a selection list left in its file's buffer.
class ChosenRecord {
 public:
  // number: the record number of the record in the buffer. False when none
  // was chosen (the number is 0).
  bool take(isam::KeyedFile& file, std::function<int64_t()> number);
  // Reads the chosen record again and hands it to printRecord, once: also
  // when the report's key order has no entry for it (its key fields blank).
  // When another station has deleted it meanwhile, says so and prints
  // nothing.
  void print(const std::function<bool()>& printRecord) const;

 private:
  isam::KeyedFile* file_ = nullptr;
  std::function<int64_t()> number_;
  int64_t kept_ = 0;
  int32_t pointer_ = 0;
};

}  // namespace vx::print
