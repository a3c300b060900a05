/*
 * Packs a record into one flat string and reads it back. Reading starts in viewRecord, which
 * checks the lengths and hands out views into the value; decodeRecord copies those views into
 * strings of its own, and memoOffset measures from them.
 */
#include "bench/record_codec.h"

#include <stdexcept>

namespace vx::bench {
namespace {

constexpr std::size_t kNumberBytes = 4;

// The text fields in their stored order; Record is BenchRecord, const or not.
template <typename Record, typename Visit>
void forEachText(Record& r, Visit visit) {
  // Writing and decoding both follow this order, and StoredRecord counts on it: text[0], text[1]
  // and text[2] must stay first name, last name and company.
  for (auto* field : {&r.firstName, &r.lastName, &r.company, &r.address1, &r.address2, &r.city, &r.state,
                      &r.zipCode, &r.country}) {
    visit(*field);
  }
}

void malformed() { throw std::runtime_error("a stored record is malformed"); }

}  // namespace

std::string encodeRecord(const BenchRecord& record) {
  std::string value;
  uint32_t number = static_cast<uint32_t>(record.number);
  // The cast keeps the low byte, so 258 is stored as 2, 1, 0, 0.
  for (std::size_t i = 0; i < kNumberBytes; ++i) value += static_cast<char>(number >> (8 * i));
  forEachText(record, [&](const std::string& field) {
    if (field.size() > 255) throw std::runtime_error("a field is longer than 255 bytes");
    value += static_cast<char>(field.size());
    value += field;
  });
  value += record.notes;
  return value;
}

// The views stay valid no longer than the bytes behind value.
StoredRecord viewRecord(std::string_view value) {
  StoredRecord r;
  r.number = recordNumber(value);
  std::size_t at = kNumberBytes;
  for (std::string_view& field : r.text) {
    if (at >= value.size()) malformed();
    std::size_t length = static_cast<uint8_t>(value[at++]);
    if (at + length > value.size()) malformed();
    field = value.substr(at, length);
    at += length;
  }
  // With no memo, at equals the size and substr gives an empty view.
  r.notes = value.substr(at);
  return r;
}

BenchRecord decodeRecord(std::string_view value) {
  StoredRecord stored = viewRecord(value);
  BenchRecord r;
  r.number = stored.number;
  std::size_t i = 0;
  forEachText(r, [&](std::string& field) { field.assign(stored.text[i++]); });
  r.notes.assign(stored.notes);
  return r;
}

int32_t recordNumber(std::string_view value) {
  if (value.size() < kNumberBytes) malformed();
  uint32_t number = 0;
  for (std::size_t i = 0; i < kNumberBytes; ++i) number |= uint32_t(static_cast<uint8_t>(value[i])) << (8 * i);
  return static_cast<int32_t>(number);
}

std::size_t memoOffset(std::string_view value) {
  // Nine empty fields put the memo at 4 + 9 = 13.
  return static_cast<std::size_t>(viewRecord(value).notes.data() - value.data());
}

}  // namespace vx::bench
