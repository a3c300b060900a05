/*
 * Turns a record buffer and its memo into a compact byte string and back. The constructor picks
 * the fields to store, and encode and decode both walk that one list, so the bytes carry no field
 * names or types and read back only with the same declaration. Texts are a length and their bytes,
 * longs are zigzag varints, and other fields are copied at full width. On the way back FieldReader
 * moves through the bytes and checks each length against the field and against what is left, and
 * the first failure ends the decode.
 */
#include "platform/isam/record_codec.h"

#include <cstring>

#include "platform/isam/errors.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/varint.h"

namespace vx::isam {
namespace {

constexpr uint8_t kBlank = ' ';

bool isText(const FieldDecl& field) { return field.type == FieldType::String || field.type == FieldType::Group; }

// The worst case is a text with no trailing blank: the length prefix for the full width, then all
// its bytes.
size_t maxTextLength(size_t width) { return varintLength(static_cast<uint32_t>(width)) + width; }

size_t maxEncodedLengthOf(const FieldDecl& field) {
  if (isText(field)) return maxTextLength(field.width);
  if (field.type == FieldType::Long) return kMaxVarintBytes;
  return field.width;
}

// "AB" in a field of 5 becomes the length 2 and two bytes; an all-blank field becomes the length 0
// alone.
void appendText(const uint8_t* bytes, size_t width, std::string* out) {
  width = withoutTrailingBlanks(bytes, width);
  appendVarint(static_cast<uint32_t>(width), out);
  out->append(reinterpret_cast<const char*>(bytes), width);
}

void encodeField(const FieldDecl& field, const uint8_t* record, std::string* out) {
  const uint8_t* bytes = record + field.offset;
  if (isText(field)) {
    appendText(bytes, field.width, out);
  } else if (field.type == FieldType::Long) {
    // Zigzag keeps small negative numbers short too: 0, -1, 1, -2 become 0, 1, 2, 3 before the
    // varint is written.
    appendVarint(zigzag(static_cast<int32_t>(loadLe32(bytes))), out);
  } else {
    out->append(reinterpret_cast<const char*>(bytes), field.width);
  }
}

// Reads the stored bytes of one field or the memo, moving *pos past them.
class FieldReader {
 public:
  explicit FieldReader(std::string_view stored) : stored_(stored) {}

  bool atEnd() const { return pos_ == stored_.size(); }
  size_t at() const { return pos_; }

  // A text checked for its length and bounds, not copied.
  Status skipText(std::string_view name, size_t width) {
    uint32_t length = 0;
    if (!readVarint(stored_, &pos_, &length)) return damaged(name, "has a bad length");
    if (length > width) return damaged(name, "is longer than its field");
    if (stored_.size() - pos_ < length) return damaged(name, "ends early");
    pos_ += length;
    return Status::ok();
  }

  // Writes only the stored bytes and leaves the rest of the field alone, so the caller has to
  // blank the buffer first.
  Status text(std::string_view name, size_t width, uint8_t* out) {
    uint32_t length = 0;
    if (!readVarint(stored_, &pos_, &length)) return damaged(name, "has a bad length");
    if (length > width) return damaged(name, "is longer than its field");
    return bytes(name, length, out);
  }

  Status field(const FieldDecl& field, uint8_t* record) {
    uint8_t* out = record + field.offset;
    if (isText(field)) return text(field.name, field.width, out);
    if (field.type == FieldType::Decimal) return bytes(field.name, field.width, out);
    uint32_t value = 0;
    if (!readVarint(stored_, &pos_, &value)) return damaged(field.name, "has a bad number");
    storeLe32(out, static_cast<uint32_t>(unzigzag(value)));
    return Status::ok();
  }

 private:
  Status bytes(std::string_view name, size_t length, uint8_t* out) {
    // Compares with the bytes left before copying, so a length that runs past the stored form is
    // damage and not a read beyond it.
    if (stored_.size() - pos_ < length) return damaged(name, "ends early");
    std::memcpy(out, stored_.data() + pos_, length);
    pos_ += length;
    return Status::ok();
  }

  static Status damaged(std::string_view name, const char* what) {
    return Status(kDataFileDamaged, "stored record: " + std::string(name) + " " + what);
  }

  std::string_view stored_;
  size_t pos_ = 0;
};

}  // namespace

size_t withoutTrailingBlanks(const uint8_t* bytes, size_t n) {
  constexpr uint64_t kBlanks = 0x2020202020202020ull;
  // Takes whole blank words off the end, then the loop below takes at most seven single blanks.
  // For "ABC" in 20 bytes, n goes 20, 12, 4 and then 3. The memcpy allows any alignment.
  while (n >= 8) {
    uint64_t word;
    std::memcpy(&word, bytes + n - 8, 8);
    if (word != kBlanks) break;
    n -= 8;
  }
  while (n > 0 && bytes[n - 1] == kBlank) --n;
  return n;
}

RecordCodec::RecordCodec(const FileDecl& decl) : recordLength_(decl.recordLength), memoLength_(decl.memoLength) {
  for (const FieldDecl& field : decl.fields) {
    // An overlay is not stored, and it adds nothing to the longest encoding either.
    if (field.overlay) continue;
    stored_.push_back(field);
    maxEncoded_ += maxEncodedLengthOf(field);
  }
  if (memoLength_ != 0) maxEncoded_ += maxTextLength(memoLength_);
}

void RecordCodec::encode(const uint8_t* record, const uint8_t* memo, std::string* out) const {
  for (const FieldDecl& field : stored_) encodeField(field, record, out);
  if (memoLength_ != 0) appendText(memo, memoLength_, out);
}

Status RecordCodec::decode(std::string_view stored, uint8_t* record, uint8_t* memo, size_t* memoAt) const {
  // The blanks supply the padding that encode cut off; without them a short text would keep the
  // tail of the buffer's last record.
  std::memset(record, kBlank, recordLength_);
  FieldReader reader(stored);
  for (const FieldDecl& field : stored_) {
    Status s = reader.field(field, record);
    if (!s.isOk()) return s;
  }
  // Taken after the last field and before the memo, so it points at the memo's length and not at
  // its first character.
  if (memoAt) *memoAt = reader.at();
  if (memoLength_ != 0 && memo == nullptr) {
    Status s = reader.skipText("memo", memoLength_);
    if (!s.isOk()) return s;
  } else if (memoLength_ != 0) {
    std::memset(memo, kBlank, memoLength_);
    Status s = reader.text("memo", memoLength_, memo);
    if (!s.isOk()) return s;
  }
  // Bytes left over mean that the form does not belong to this declaration, even though every
  // field could be read.
  if (!reader.atEnd()) return Status(kDataFileDamaged, "stored record: bytes after its end");
  return Status::ok();
}

void RecordCodec::decodeMemo(std::string_view stored, size_t memoAt, uint8_t* memo) const {
  std::memset(memo, kBlank, memoLength_);
  // Starts a reader at the memo's length, so the fields are not decoded again. memoAt has to come
  // from a decode of these same bytes; the status is dropped because that decode already made the
  // same checks.
  FieldReader reader(stored.substr(memoAt));
  reader.text("memo", memoLength_, memo);
}

}  // namespace vx::isam
