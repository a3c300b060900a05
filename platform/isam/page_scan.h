// A look at every record of a data file of records in pages, in the order of
// its pages, read in large runs past the cache (Table::scanInPageOrder), and
// the fields of a record as stored, seen where they lie without filling a
// record buffer. For searches through a whole file; a read of a few records
// goes by position as ever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/isam/keyed_file.h"

namespace vx::isam {

// The fields of one stored record (record_codec.h's form): texts without
// their padding, numbers, and the memo.
class StoredFields {
 public:
  explicit StoredFields(const FileDecl& decl);

  // False when the bytes are not the stored form of a record of the declaration.
  bool read(std::string_view stored);
  // Of decl.fields[field], which is no overlay: a text (STRING or GROUP)
  // without its trailing blanks, a LONG's value.
  std::string_view text(size_t field) const { return texts_[field]; }
  int32_t number(size_t field) const { return numbers_[field]; }
  // Without its trailing blanks; empty in a file without a memo.
  std::string_view memo() const { return memo_; }
  // The bytes of the stored form with the high bit set that lie outside its
  // texts and memo (in lengths and numbers): when the whole form has no more
  // than these, every text of it is ASCII.
  size_t highBytesBesideTexts() const { return highBeside_; }

 private:
  // The stored fields in their order: what each is, and where it goes.
  struct Step {
    enum Kind : uint8_t { kText, kNumber, kBytes } kind;
    uint16_t width;
    uint16_t field;  // index in the declaration
  };
  const FileDecl& decl_;
  std::vector<Step> steps_;
  std::vector<std::string_view> texts_;  // per field of the declaration
  std::vector<int32_t> numbers_;
  std::string_view memo_;
  size_t highBeside_ = 0;
};

// The index in decl.fields of the field, no overlay, that lies at offset with
// that width; -1 when none does.
int storedFieldAt(const FileDecl& decl, size_t offset, size_t width);

}  // namespace vx::isam
