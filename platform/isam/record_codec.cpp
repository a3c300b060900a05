#include "platform/isam/record_codec.h"

#include <cstring>

#include "platform/isam/errors.h"
#include "platform/isam/varint.h"

namespace vx::isam {
namespace {

constexpr uint8_t kBlank = ' ';
constexpr size_t kLongBytes = 4;

bool isText(const FieldDecl& field) { return field.type == FieldType::String || field.type == FieldType::Group; }

size_t maxEncodedLengthOf(const FieldDecl& field) {
  if (isText(field)) return varintLength(field.width) + field.width;
  if (field.type == FieldType::Long) return kMaxVarintBytes;
  return field.width;
}

int32_t readLong(const uint8_t* p) {
  uint32_t v = 0;
  for (size_t i = 0; i < kLongBytes; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

void writeLong(int32_t value, uint8_t* p) {
  const auto v = static_cast<uint32_t>(value);
  for (size_t i = 0; i < kLongBytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

size_t withoutTrailingBlanks(const uint8_t* p, size_t width) {
  while (width > 0 && p[width - 1] == kBlank) --width;
  return width;
}

Status damagedEncoding(const FieldDecl& field, const char* what) {
  return Status(kDataFileDamaged, "stored record: " + std::string(field.name) + " " + what);
}

}  // namespace

RecordCodec::RecordCodec(const FileDecl& decl) : recordLength_(decl.recordLength) {
  for (const FieldDecl& field : decl.fields) {
    if (field.overlay) continue;
    stored_.push_back(field);
    maxEncoded_ += maxEncodedLengthOf(field);
  }
}

void RecordCodec::encode(const uint8_t* record, std::string* out) const {
  for (const FieldDecl& field : stored_) {
    const uint8_t* bytes = record + field.offset;
    if (isText(field)) {
      const size_t length = withoutTrailingBlanks(bytes, field.width);
      appendVarint(static_cast<uint32_t>(length), out);
      out->append(reinterpret_cast<const char*>(bytes), length);
    } else if (field.type == FieldType::Long) {
      appendVarint(zigzag(readLong(bytes)), out);
    } else {
      out->append(reinterpret_cast<const char*>(bytes), field.width);
    }
  }
}

Status RecordCodec::decode(std::string_view stored, uint8_t* record) const {
  std::memset(record, kBlank, recordLength_);
  size_t pos = 0;
  for (const FieldDecl& field : stored_) {
    Status s = decodeField(field, stored, &pos, record);
    if (!s.isOk()) return s;
  }
  if (pos != stored.size()) return Status(kDataFileDamaged, "stored record: bytes after the last field");
  return Status::ok();
}

Status RecordCodec::decodeField(const FieldDecl& field, std::string_view stored, size_t* pos, uint8_t* record) const {
  uint8_t* bytes = record + field.offset;
  if (field.type == FieldType::Decimal) {
    if (stored.size() - *pos < field.width) return damagedEncoding(field, "ends early");
    std::memcpy(bytes, stored.data() + *pos, field.width);
    *pos += field.width;
    return Status::ok();
  }
  uint32_t value = 0;
  if (!readVarint(stored, pos, &value)) return damagedEncoding(field, "has a bad number");
  if (field.type == FieldType::Long) {
    writeLong(unzigzag(value), bytes);
    return Status::ok();
  }
  if (value > field.width) return damagedEncoding(field, "is longer than its field");
  if (stored.size() - *pos < value) return damagedEncoding(field, "ends early");
  std::memcpy(bytes, stored.data() + *pos, value);
  *pos += value;
  return Status::ok();
}

}  // namespace vx::isam
