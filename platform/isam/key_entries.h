// The sorted entries of every key, as a rebuild and a check of the key files
// make them from the records, and a key file bulk loaded from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/isam/env.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/status.h"

namespace vx::isam {

struct EntryTable {
  size_t width = 0;
  std::vector<uint8_t> bytes;
  size_t count() const { return width == 0 ? 0 : bytes.size() / width; }
  // Sorts the entries, first by 32 bytes of each as numbers (of its stored
  // form when the shape's stored forms memcmp in order, as those of sort
  // keys do, so that a long blank run rarely decides), then whole.
  void sort(const EntryShape& shape);
};

// The sorted entries of every key, one thread per key.
std::vector<EntryTable> collectEntries(const FileDecl& decl, const std::vector<KeyCodec>& codecs,
                                       const std::vector<uint8_t>& records, const std::vector<uint32_t>& pointers);
// A key file holding the sorted entries, bulk loaded at path.
Status writeKeyFile(Env* env, const std::string& path, const KeyCodec& codec, uint64_t fileId, uint64_t counter,
                    const std::vector<uint8_t>& entries, bool sync);
// Index of the first entry whose value equals the one before it, or npos.
size_t firstDuplicateValue(const EntryTable& t, size_t keyWidth);

}  // namespace vx::isam
