#include "platform/isam/key_entries.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/isam/block_file.h"
#include "platform/isam/btree.h"
#include "platform/isam/slot_layout.h"

namespace vx::isam {

void EntryTable::sort() {
  const size_t n = count();
  const uint8_t* base = bytes.data();
  const size_t w = width;
  const size_t head = std::min<size_t>(8, w);
  std::vector<std::pair<uint64_t, uint32_t>> order(n);
  for (size_t i = 0; i < n; ++i) {
    uint64_t prefix = 0;
    for (size_t b = 0; b < 8; ++b) prefix = prefix << 8 | (b < head ? base[i * w + b] : 0);
    order[i] = {prefix, static_cast<uint32_t>(i)};
  }
  std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return std::memcmp(base + a.second * w + head, base + b.second * w + head, w - head) < 0;
  });
  std::vector<uint8_t> sorted(bytes.size());
  for (size_t i = 0; i < n; ++i) std::memcpy(sorted.data() + i * w, base + size_t(order[i].second) * w, w);
  bytes.swap(sorted);
}

std::vector<EntryTable> collectEntries(const FileDecl& decl, const std::vector<KeyCodec>& codecs,
                                       const std::vector<uint8_t>& records, const std::vector<uint32_t>& pointers) {
  std::vector<EntryTable> tables(codecs.size());
  auto collectOne = [&](size_t k) {
    EntryTable& t = tables[k];
    t.width = codecs[k].entryWidth();
    t.bytes.reserve(pointers.size() * t.width);
    std::vector<uint8_t> entry(t.width);
    for (size_t i = 0; i < pointers.size(); ++i) {
      if (codecs[k].encodeEntry(records.data() + i * decl.recordLength, pointers[i], entry.data())) {
        t.bytes.insert(t.bytes.end(), entry.begin(), entry.end());
      }
    }
    t.sort();
  };
  if (pointers.size() < 10000) {
    for (size_t k = 0; k < codecs.size(); ++k) collectOne(k);
    return tables;
  }
  std::vector<std::thread> workers;
  for (size_t k = 0; k < codecs.size(); ++k) workers.emplace_back(collectOne, k);
  for (std::thread& w : workers) w.join();
  return tables;
}

Status writeKeyFile(Env* env, const std::string& path, const KeyCodec& codec, uint64_t fileId, uint64_t counter,
                    const std::vector<uint8_t>& entries, bool sync) {
  std::unique_ptr<EnvFile> file;
  Status s = env->open(path, OpenHow::CreateTruncate, &file);
  if (!s.isOk()) return s;
  BlockFile keyFile(std::move(file), path, Trailers::kEveryBlock);
  s = keyFile.init();
  const KeyFileHeader h = keyFileHeader(codec, fileId, counter);
  if (s.isOk()) s = BTree::bulkLoad(&keyFile, h, codec.shape(), entries, entries.size() / codec.entryWidth());
  if (s.isOk()) s = keyFile.writeOut(sync);
  return s;
}

size_t firstDuplicateValue(const EntryTable& t, size_t keyWidth) {
  for (size_t i = 1; i < t.count(); ++i) {
    if (std::memcmp(t.bytes.data() + (i - 1) * t.width, t.bytes.data() + i * t.width, keyWidth) == 0) return i;
  }
  return std::string::npos;
}

}  // namespace vx::isam
