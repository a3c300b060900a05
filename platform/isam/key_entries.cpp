/*
 * Builds the sorted entries of every key from records in memory, and loads a key file from such
 * entries. collectEntries encodes the records through each codec into one flat byte array, leaves
 * out those the codec stores no entry for, and sorts it; writeKeyFile and firstDuplicateValue rely
 * on that order. Records and pointers run side by side: pointer i belongs to the record at i *
 * recordLength.
 */
#include "platform/isam/key_entries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

#include "platform/isam/block_file.h"
#include "platform/isam/btree.h"
#include "platform/isam/slot_layout.h"

namespace vx::isam {

namespace {

// Bytes of each entry the sort compares as numbers: a sort key of a name
// and the position mostly fit.
constexpr size_t kSortLead = 32;

// An entry's lead bytes as numbers, and where the entry stands.
struct SortItem {
  std::array<uint64_t, kSortLead / 8> lead;
  uint32_t index;
};

// Bytes [from, from + 8) of p's `size` as a number, zeros past the end.
uint64_t bigEndian(const uint8_t* p, size_t size, size_t from) {
  uint64_t v = 0;
  // An entry that ends early ties with one that has zeros there; the compare of whole entries
  // settles it.
  for (size_t b = from; b < from + 8; ++b) v = v << 8 | (b < size ? p[b] : 0);
  return v;
}

}  // namespace

void EntryTable::sort(const EntryShape& shape) {
  const size_t n = count();
  const uint8_t* base = bytes.data();
  const size_t w = width;
  std::vector<SortItem> order(n);
  std::string stored;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* e = base + i * w;
    const uint8_t* lead = e;
    size_t leadBytes = w;
    if (shape.ordered()) {
      stored.clear();
      // The stored form drops the trailing pad, so more of the lead bytes hold what tells entries
      // apart. The 4 bytes appended are the position.
      shape.compact(e, &stored);
      stored.append(reinterpret_cast<const char*>(e) + shape.keyWidth(), 4);
      lead = reinterpret_cast<const uint8_t*>(stored.data());
      leadBytes = stored.size();
    }
    SortItem& item = order[i];
    for (size_t k = 0; k < item.lead.size(); ++k) {
      item.lead[k] = bigEndian(lead, leadBytes, 8 * k);
    }
    item.index = static_cast<uint32_t>(i);
  }
  std::sort(order.begin(), order.end(), [&](const SortItem& a, const SortItem& b) {
    if (a.lead != b.lead) return a.lead < b.lead;
    // Entries end in their position, so two records with the same value still have a fixed order.
    return std::memcmp(base + size_t(a.index) * w, base + size_t(b.index) * w, w) < 0;
  });
  std::vector<uint8_t> sorted(bytes.size());
  // Only the small items were moved by the sort; the entries are copied once, into their final
  // place.
  for (size_t i = 0; i < n; ++i) std::memcpy(sorted.data() + i * w, base + size_t(order[i].index) * w, w);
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
    t.sort(codecs[k].shape());
  };
  if (pointers.size() < 10000) {
    for (size_t k = 0; k < codecs.size(); ++k) collectOne(k);
    return tables;
  }
  std::vector<std::thread> workers;
  // Each thread writes tables[k] of its own and only reads the rest, so no lock is needed. tables
  // has its full size beforehand and must not grow while the threads run.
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
    // Sorting has put equal values side by side, and comparing keyWidth bytes leaves out the
    // position, which would make them differ. With fewer than two entries the loop does not run.
    if (std::memcmp(t.bytes.data() + (i - 1) * t.width, t.bytes.data() + i * t.width, keyWidth) == 0) return i;
  }
  return std::string::npos;
}

}  // namespace vx::isam
