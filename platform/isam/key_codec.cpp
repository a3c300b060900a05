/*
 * Turns record fields into byte strings that memcmp puts in key order, and hashes declarations so
 * that a changed layout shows. KeyCodec walks the key's components in their declared order, reads
 * each at its field's offset and writes it right after the one before; encodeEntry adds the record
 * position. It keeps pointers to the declarations and the collation, which must outlive it. It
 * uses component numbers as indexes untested; checkDeclaration is where their range is checked.
 */
#include "platform/isam/key_codec.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/isam/fields.h"
#include "platform/text/utf8.h"

namespace vx::isam {
namespace {

int32_t loadLong(const uint8_t* p) { return static_cast<int32_t>(loadLe32(p)); }

int loadDecimal(const uint8_t* p) {
  DecimalField d;
  std::memcpy(d.bytes, p, 2);
  return d.get();
}

bool textEmpty(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    // Blanks and 0x00 both count as empty, so a text cleared to blanks and one cleared to the
    // lowest value are treated alike.
    if (p[i] != ' ' && p[i] != 0) return false;
  }
  return true;
}

bool isText(const FieldDecl& f) { return f.type == FieldType::String || f.type == FieldType::Group; }

// A text component in collation order: its sort key. Bytes that are not
// UTF-8 (the highest value a cleared buffer holds) stay as they are.
void collateText(const Collation& collation, const uint8_t* p, size_t width, uint8_t* out) {
  std::string_view text(reinterpret_cast<const char*>(p), width);
  if (text::isAscii(text) || text::validUtf8(text)) {  // the first test, word by word, settles most
    collation.sortKey(text, out, width);
  } else {
    std::memcpy(out, p, width);
  }
}

// Encodes one component; returns whether it is empty. collation: null for a
// key that orders text by its bytes.
bool encodeField(const FieldDecl& f, const uint8_t* record, const Collation* collation, uint8_t* out) {
  const uint8_t* p = record + f.offset;
  switch (f.type) {
    case FieldType::Long: {
      int32_t v = loadLong(p);
      // Flipping the sign bit makes unsigned order follow signed order: -1 becomes 7FFFFFFF, 0
      // becomes 80000000 and 1 becomes 80000001. Written highest byte first, they compare rightly
      // under memcmp.
      uint32_t u = static_cast<uint32_t>(v) ^ 0x80000000u;
      for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(u >> (24 - 8 * i));
      return v == 0;
    }
    case FieldType::Decimal: {
      int v = loadDecimal(p);
      // The shift takes -999 to 999 into 1 to 1999, so no sign is left to order: -999 is stored as
      // 00 01 and 999 as 07 CF.
      unsigned u = static_cast<unsigned>(v + 1000);
      out[0] = static_cast<uint8_t>(u >> 8);
      out[1] = static_cast<uint8_t>(u);
      return v == 0;
    }
    case FieldType::String:
    case FieldType::Group:
      if (collation) {
        collateText(*collation, p, f.width, out);
      } else {
        std::memcpy(out, p, f.width);
      }
      return textEmpty(p, f.width);
  }
  return true;
}

struct Hasher {
  // The start value, the multiplier and the order of the add calls all shape the result; changing
  // one of them changes the signatures, and files stamped with the old ones no longer match.
  uint64_t h = 1469598103934665603ull;
  void add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
};

void hashKey(Hasher& hasher, const FileDecl& file, const KeyDecl& key) {
  hasher.add(key.unique);
  hasher.add(key.caseInsensitive);
  hasher.add(key.optional);
  hasher.add(key.components.size());
  for (uint16_t c : key.components) {
    const FieldDecl& f = file.fields[c];
    // Type, offset and width identify a component, its name does not: renaming a field keeps the
    // signature, while moving or widening it changes it.
    hasher.add(static_cast<uint64_t>(f.type) << 32 | uint64_t(f.offset) << 16 | f.width);
  }
}

}  // namespace

size_t encodedWidth(const FieldDecl& field) {
  switch (field.type) {
    case FieldType::Long: return 4;
    case FieldType::Decimal: return 2;
    default: return field.width;
  }
}

KeyCodec::KeyCodec(const FileDecl& file, const KeyDecl& key, const Collation& collation)
    : file_(&file), key_(&key), collation_(&collation) {
  for (uint16_t c : key.components) keyWidth_ += encodedWidth(file.fields[c]);
}

bool KeyCodec::encode(const uint8_t* record, uint8_t* out) const {
  bool empty = true;
  for (uint16_t c : key_->components) {
    const FieldDecl& f = file_->fields[c];
    if (!encodeField(f, record, key_->caseInsensitive ? collation_ : nullptr, out)) empty = false;
    out += encodedWidth(f);
  }
  // One component that is not empty is enough for an entry, even in an optional key. The value is
  // written to out in full either way.
  return !(empty && key_->optional);
}

bool KeyCodec::sameFields(const uint8_t* a, const uint8_t* b) const {
  for (uint16_t c : key_->components) {
    const FieldDecl& f = file_->fields[c];
    // Equal bytes mean an equal key value, but not the reverse: a decimal zero with a sign nibble
    // differs in bytes and still encodes as 0.
    if (std::memcmp(a + f.offset, b + f.offset, f.width) != 0) return false;
  }
  return true;
}

bool KeyCodec::encodeEntry(const uint8_t* record, uint32_t pointer, uint8_t* out) const {
  bool stored = encode(record, out);
  storePointer(out + keyWidth_, pointer);
  return stored;
}

void KeyCodec::storePointer(uint8_t* p, uint32_t pointer) {
  // Highest byte first, so that entries with equal values are ordered by position as numbers under
  // memcmp.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(pointer >> (24 - 8 * i));
}

uint32_t KeyCodec::loadPointer(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

EntryShape KeyCodec::shape() const {
  std::vector<EntryShape::Component> components;
  for (uint16_t c : key_->components) {
    const FieldDecl& f = file_->fields[c];
    const auto width = static_cast<uint16_t>(encodedWidth(f));
    if (isText(f)) {
      // The pad must be what encode leaves behind the text: 0x00 after a sort key, blanks where
      // the record's bytes are copied.
      components.push_back({width, true, static_cast<uint8_t>(key_->caseInsensitive ? 0x00 : ' ')});
    } else {
      components.push_back({width, false, 0});
    }
  }
  return EntryShape(std::move(components));
}

bool KeyCodec::collatesFirstComponent() const {
  return key_->caseInsensitive && isText(file_->fields[key_->components.front()]);
}

uint64_t KeyCodec::signature() const {
  Hasher hasher;
  hashKey(hasher, *file_, *key_);
  bool collates = false;
  for (uint16_t c : key_->components) collates = collates || (key_->caseInsensitive && isText(file_->fields[c]));
  // The collation's stamp counts only for keys that use it, so a new collation version leaves keys
  // of numbers or of byte-ordered text in step.
  if (collates) {
    const CollationStamp& stamp = collation_->stamp();
    for (char c : stamp.name) hasher.add(static_cast<uint8_t>(c));
    for (uint8_t b : stamp.version) hasher.add(b);
  }
  return hasher.h;
}

uint64_t declarationSignature(const FileDecl& decl) {
  Hasher hasher;
  hasher.add(decl.recordLength);
  hasher.add(decl.memoLength);
  hasher.add(decl.fields.size());
  for (const FieldDecl& f : decl.fields) {
    hasher.add(static_cast<uint64_t>(f.type) << 40 | uint64_t(f.overlay) << 32 | uint64_t(f.offset) << 16 |
               f.width);
  }
  hasher.add(decl.keys.size());
  for (const KeyDecl& k : decl.keys) hashKey(hasher, decl, k);
  return hasher.h;
}

Status checkDeclaration(const FileDecl& decl) {
  auto bad = [&](const std::string& why) { return Status(kInvalidRecordDeclaration, std::string(decl.name) + ": " + why); };
  if (decl.name.empty() || decl.name.size() > 40) return bad("name");
  if (decl.recordLength == 0 || decl.recordLength > 4000) return bad("record length");
  if (decl.keys.size() > 64) return bad("too many keys");
  for (const FieldDecl& f : decl.fields) {
    if (size_t(f.offset) + f.width > decl.recordLength) return bad(std::string(f.name) + " outside the record");
    if (f.type == FieldType::Long && f.width != 4) return bad(std::string(f.name) + " width");
    if (f.type == FieldType::Decimal && f.width != 2) return bad(std::string(f.name) + " width");
  }
  for (const KeyDecl& k : decl.keys) {
    if (k.components.empty()) return bad(std::string(k.name) + " has no components");
    // Starts at the 4 bytes of the record position, so the components together may take 396.
    size_t width = 4;
    for (uint16_t c : k.components) {
      if (c >= decl.fields.size()) return bad(std::string(k.name) + " component");
      width += encodedWidth(decl.fields[c]);
    }
    if (width > 400) return bad(std::string(k.name) + " too wide");
  }
  return Status::ok();
}

void clearRecord(const FileDecl& decl, uint8_t* record, Clear how) {
  uint8_t fill = how == Clear::Lowest ? 0x00 : how == Clear::Blank ? ' ' : 0xFF;
  // The fill gives texts, and bytes outside any field, their value. Numbers are then written one
  // by one, because 0xFF in every byte of a LONG would read as -1 and not as the highest.
  std::memset(record, fill, decl.recordLength);
  for (const FieldDecl& f : decl.fields) {
    uint8_t* p = record + f.offset;
    if (f.type == FieldType::Long) {
      int32_t v = how == Clear::Lowest ? INT32_MIN : how == Clear::Blank ? 0 : INT32_MAX;
      storeLe32(p, static_cast<uint32_t>(v));
    } else if (f.type == FieldType::Decimal) {
      DecimalField d;
      d.set(how == Clear::Lowest ? DecimalField::kMin : how == Clear::Blank ? 0 : DecimalField::kMax);
      std::memcpy(p, d.bytes, 2);
    }
  }
}

}  // namespace vx::isam
