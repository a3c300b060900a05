/*
 * Builds the byte-string keys of the key-value stores and reads positions back out of them. Fixed
 * widths let the parts follow each other without separators, so entryPosition can simply cut the
 * last four bytes, and nameValue, being the start of nameEntry, serves as a place to seek to.
 */
#include "bench/index_keys.h"

#include <algorithm>
#include <stdexcept>

#include "data/business.h"

namespace vx::bench {
namespace {

constexpr std::size_t kPositionBytes = 4;

void appendBigEndian(std::string& key, uint32_t value) {
  // Highest byte first: 258 becomes 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>(value >> shift);
}

uint32_t loadBigEndian(std::string_view bytes) {
  if (bytes.size() < kPositionBytes) throw std::runtime_error("a stored key is too short");
  uint32_t value = 0;
  // Without the cast a byte above 127 could be negative, and its sign bits would overwrite the
  // bytes already read.
  for (std::size_t i = 0; i < kPositionBytes; ++i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

// ASCII letters only: the generated records hold no other letters, so a
// column is a byte, and the peers keep the key bytes they always had.
void appendFolded(std::string& key, std::string_view text, std::size_t width) {
  // Longer text is cut and shorter text padded: at width 5, "Lee" becomes "LEE" and two blanks.
  std::size_t length = std::min(text.size(), width);
  for (std::size_t i = 0; i < length; ++i) {
    char c = text[i];
    key += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  key.append(width - length, ' ');
}

}  // namespace

std::string positionKey(int32_t position) {
  std::string key;
  appendBigEndian(key, static_cast<uint32_t>(position));
  return key;
}

int32_t positionOf(std::string_view positionKey) { return static_cast<int32_t>(loadBigEndian(positionKey)); }

std::string numberKey(int32_t number) {
  std::string key;
  // Puts negative numbers first: -1 becomes 7FFFFFFF, 0 becomes 80000000 and 1 becomes 80000001.
  appendBigEndian(key, static_cast<uint32_t>(number) ^ 0x80000000u);
  return key;
}

std::string nameValue(std::string_view lastName, std::string_view firstName) {
  std::string key;
  appendFolded(key, lastName, decltype(BusRecord::LASTNAME)::columns());
  appendFolded(key, firstName, decltype(BusRecord::FIRSTNAME)::columns());
  return key;
}

std::string nameEntry(std::string_view lastName, std::string_view firstName, int32_t position) {
  std::string key = nameValue(lastName, firstName);
  appendBigEndian(key, static_cast<uint32_t>(position));
  return key;
}

std::string companyEntry(std::string_view company, int32_t position) {
  std::string key;
  appendFolded(key, company, decltype(BusRecord::COMPANY)::columns());
  appendBigEndian(key, static_cast<uint32_t>(position));
  return key;
}

int32_t entryPosition(std::string_view entry) {
  if (entry.size() < kPositionBytes) throw std::runtime_error("a stored key is too short");
  return static_cast<int32_t>(loadBigEndian(entry.substr(entry.size() - kPositionBytes)));
}

}  // namespace vx::bench
