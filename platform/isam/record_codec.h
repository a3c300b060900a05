// The stored form of a record buffer and its memo: each field that is not an
// overlay, in declaration order, then the memo, without their padding
// (docs/file-formats.md, version 5). Any bytes of the fields and the memo
// come back as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/isam/keyed_file.h"
#include "platform/isam/status.h"

namespace vx::isam {

// The length of bytes[0, n) without its trailing blanks, eight bytes at a
// step: a field of 4n bytes is mostly blanks.
size_t withoutTrailingBlanks(const uint8_t* bytes, size_t n);

class RecordCodec {
 public:
  explicit RecordCodec(const FileDecl& decl);

  // The longest encoding of any record of the declaration, its memo full.
  size_t maxEncodedLength() const { return maxEncoded_; }
  // Appends the stored form of a buffer of the declaration's record length and
  // a memo buffer of its memo length (nullptr in a file without a memo).
  void encode(const uint8_t* record, const uint8_t* memo, std::string* out) const;
  // Fills the record and memo buffers from a stored form; damage (92) when the
  // bytes are not the encoding of one record. With memo nullptr the memo is
  // checked but not copied, and *memoAt (when given) says where it starts,
  // for decodeMemo.
  Status decode(std::string_view stored, uint8_t* record, uint8_t* memo, size_t* memoAt = nullptr) const;
  // The memo of a stored form decode checked, from where it said the memo starts.
  void decodeMemo(std::string_view stored, size_t memoAt, uint8_t* memo) const;

 private:
  std::vector<FieldDecl> stored_;
  size_t recordLength_;
  size_t memoLength_;
  size_t maxEncoded_ = 0;
};

}  // namespace vx::isam
