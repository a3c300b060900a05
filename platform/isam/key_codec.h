// Key entries: an order-preserving byte string of the key's components followed
// by the record position, so memcmp orders entries and every entry is unique.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/isam/collation.h"
#include "platform/isam/key_page.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/status.h"

namespace vx::isam {

class KeyCodec {
 public:
  // A case-insensitive key's text components become sort keys of `collation`.
  KeyCodec(const FileDecl& file, const KeyDecl& key, const Collation& collation);

  size_t keyWidth() const { return keyWidth_; }
  size_t entryWidth() const { return keyWidth_ + 4; }
  bool unique() const { return key_->unique; }
  const KeyDecl& decl() const { return *key_; }
  const Collation& collation() const { return *collation_; }
  // Whether the first component is text ordered by the collation.
  bool collatesFirstComponent() const;

  // Writes the key value of `record` (keyWidth bytes). False when every
  // component is empty: an optional key stores no entry for such a record.
  bool encode(const uint8_t* record, uint8_t* out) const;
  // Whether two records hold the same bytes in every field of the key, and
  // so the same key value, told without encoding either.
  bool sameFields(const uint8_t* a, const uint8_t* b) const;
  // A whole entry: the value, then the position big-endian. False as above.
  bool encodeEntry(const uint8_t* record, uint32_t pointer, uint8_t* out) const;

  // How a key file stores the entries' values: text without its trailing
  // pad (blanks, or the 0x00 after a sort key), numbers whole.
  EntryShape shape() const;

  static void storePointer(uint8_t* p, uint32_t pointer);
  static uint32_t loadPointer(const uint8_t* p);

  // The layout of the key's entries and, for a key that collates, the
  // collation's name and version: a key file built otherwise is out of step.
  uint64_t signature() const;

 private:
  const FileDecl* file_;
  const KeyDecl* key_;
  const Collation* collation_;
  size_t keyWidth_ = 0;
};

// Bytes one field occupies in a key entry.
size_t encodedWidth(const FieldDecl& field);
// A 64-bit signature of the layout: record and memo lengths, fields, keys.
uint64_t declarationSignature(const FileDecl& decl);
// 0 when the declaration is usable, else kInvalidRecordDeclaration with a reason.
Status checkDeclaration(const FileDecl& decl);
// Fills a record with the lowest, blank or highest value of each field.
void clearRecord(const FileDecl& decl, uint8_t* record, Clear how);

// Little-endian helpers for the file headers.
inline uint32_t loadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void storeLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint64_t loadLe64(const uint8_t* p) { return uint64_t(loadLe32(p)) | uint64_t(loadLe32(p + 4)) << 32; }
inline void storeLe64(uint8_t* p, uint64_t v) {
  storeLe32(p, static_cast<uint32_t>(v));
  storeLe32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline uint16_t loadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline void storeLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace vx::isam
