// The stored form of a record buffer: each field that is not an overlay, in
// declaration order, without its padding (docs/file-formats.md, version 5).
// Any bytes of the buffer's fields come back as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/isam/keyed_file.h"
#include "platform/isam/status.h"

namespace vx::isam {

class RecordCodec {
 public:
  explicit RecordCodec(const FileDecl& decl);

  // The longest encoding of any record of the declaration.
  size_t maxEncodedLength() const { return maxEncoded_; }
  // Appends the stored form of a buffer of the declaration's record length.
  void encode(const uint8_t* record, std::string* out) const;
  // Fills a buffer of the record length from a stored form; damage (92) when
  // the bytes are not the encoding of one record.
  Status decode(std::string_view stored, uint8_t* record) const;

 private:
  Status decodeField(const FieldDecl& field, std::string_view stored, size_t* pos, uint8_t* record) const;

  std::vector<FieldDecl> stored_;
  size_t recordLength_;
  size_t maxEncoded_ = 0;
};

}  // namespace vx::isam
