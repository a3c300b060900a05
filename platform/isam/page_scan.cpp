#include "platform/isam/page_scan.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/isam/crc32c.h"
#include "platform/isam/data_blocks.h"
#include "platform/isam/paths.h"
#include "platform/isam/slot_layout.h"
#include "platform/isam/table.h"
#include "platform/isam/varint.h"

namespace vx::isam {
namespace {

bool isText(const FieldDecl& field) { return field.type == FieldType::String || field.type == FieldType::Group; }

// A varint at *pos, moving past it; *high counts its bytes but the last,
// which have the high bit set. One byte, the common case, at once.
inline bool readCounted(std::string_view stored, size_t* pos, uint32_t* value, size_t* high) {
  if (*pos < stored.size() && static_cast<uint8_t>(stored[*pos]) < 0x80) {
    *value = static_cast<uint8_t>(stored[(*pos)++]);
    return true;
  }
  const size_t start = *pos;
  if (!readVarint(stored, pos, value)) return false;
  *high += *pos - start - 1;
  return true;
}

// A text of at most width bytes at *pos, moving past it.
inline bool readText(std::string_view stored, size_t* pos, size_t width, std::string_view* text, size_t* high) {
  uint32_t length = 0;
  if (!readCounted(stored, pos, &length, high) || length > width || stored.size() - *pos < length) return false;
  *text = std::string_view(stored.data() + *pos, length);
  *pos += length;
  return true;
}

// Blocks read at a time: a megabyte, read and looked through well inside the
// time a read burst may keep the lock from other stations' writes.
constexpr uint32_t kRunBlocks = 256;

// Blocks [first, first + n) as the newest commit has them: the file's, or
// the log's image where it has one (for a reader that reads through it).
Status readRun(EnvFile* file, BlockSource* log, uint64_t fileId, const std::string& name, uint32_t first, uint32_t n,
               uint8_t* out) {
  size_t got = 0;
  Status s = file->read(uint64_t(first) * kBlockSize, size_t(n) * kBlockSize, reinterpret_cast<char*>(out), &got);
  if (!s.isOk()) return s;
  std::memset(out + got, 0, size_t(n) * kBlockSize - got);
  // The log has no image past the highest block it has one of.
  const uint32_t imaged = log != nullptr ? log->blocksWithImages(fileId, name) : 0;
  const uint32_t end = std::min(first + n, std::max(first, imaged));
  for (uint32_t b = first; b < end && s.isOk(); ++b) {
    bool found = false;
    s = log->image(fileId, name, b, out + size_t(b - first) * kBlockSize, &found);
  }
  return s;
}

// The entries of the map block of the positions under way, copied out of
// the cache (which each read may trim), read as the position map reads
// them: the header names the index block, the index the map block.
class MapBlockCopy {
 public:
  // The map entry of a live or deleted position; state 0 when its map block
  // cannot be read.
  MapEntry entryOf(BlockFile* file, const DataHeader& header, uint32_t position) {
    const uint32_t ordinal = (position - 1) / kMapEntries;
    if (ordinal != ordinal_) load(file, header, ordinal);
    if (!loaded_) return {};
    return PositionMap::loadEntry(entries_ + kMapEntryBytes * ((position - 1) % kMapEntries));
  }

 private:
  void load(BlockFile* file, const DataHeader& header, uint32_t ordinal) {
    ordinal_ = ordinal;
    loaded_ = false;
    const uint32_t indexOrdinal = ordinal / kIndexSlots;
    const uint8_t* index = nullptr;
    if (indexOrdinal >= kMaxIndexBlocks || !read(file, header, header.indexBlocks[indexOrdinal], kIndexBlockType,
                                                  indexOrdinal, &index)) {
      return;
    }
    const uint8_t* map = nullptr;
    if (!read(file, header, loadLe32(index + kBlockBody + 4 * (ordinal % kIndexSlots)), kMapBlockType, ordinal, &map)) {
      return;
    }
    std::memcpy(entries_, map + kBlockBody, sizeof entries_);
    loaded_ = true;
  }
  static bool read(BlockFile* file, const DataHeader& header, uint32_t block, uint8_t kind, uint32_t ordinal,
                   const uint8_t** data) {
    return block != 0 && block < header.blocks && file->read(block, data).isOk() && (*data)[0] == kind &&
           blockOrdinal(*data) == ordinal;
  }

  uint32_t ordinal_ = UINT32_MAX;
  bool loaded_ = false;
  uint8_t entries_[kMapEntries * kMapEntryBytes];
};

}  // namespace

StoredFields::StoredFields(const FileDecl& decl)
    : decl_(decl), texts_(decl.fields.size()), numbers_(decl.fields.size(), 0) {
  for (size_t i = 0; i < decl.fields.size(); ++i) {
    const FieldDecl& field = decl.fields[i];
    if (field.overlay) continue;
    const Step::Kind kind = isText(field)                     ? Step::kText
                            : field.type == FieldType::Long ? Step::kNumber
                                                            : Step::kBytes;
    steps_.push_back({kind, field.width, static_cast<uint16_t>(i)});
  }
}

bool StoredFields::read(std::string_view stored) {
  size_t pos = 0;
  highBeside_ = 0;
  for (const Step& step : steps_) {
    if (step.kind == Step::kText) {
      if (!readText(stored, &pos, step.width, &texts_[step.field], &highBeside_)) return false;
    } else if (step.kind == Step::kNumber) {
      uint32_t value = 0;
      if (!readCounted(stored, &pos, &value, &highBeside_)) return false;
      numbers_[step.field] = unzigzag(value);
    } else {
      if (stored.size() - pos < step.width) return false;
      for (size_t b = 0; b < step.width; ++b) highBeside_ += static_cast<uint8_t>(stored[pos + b]) >> 7;
      pos += step.width;
    }
  }
  memo_ = {};
  if (decl_.memoLength != 0 && !readText(stored, &pos, decl_.memoLength, &memo_, &highBeside_)) return false;
  return pos == stored.size();
}

int storedFieldAt(const FileDecl& decl, size_t offset, size_t width) {
  for (size_t i = 0; i < decl.fields.size(); ++i) {
    const FieldDecl& field = decl.fields[i];
    if (!field.overlay && field.offset == offset && field.width == width) return static_cast<int>(i);
  }
  return -1;
}

// Each run is read under a read of its own, so another station's commit
// waits no longer than for any read burst; a commit between two runs (the
// header's counter moves) could have moved a record past the scan, so the
// scan gives up. So it does at anything it cannot account for: a record in
// a page that its map entry does not name is passed over, and the count of
// records named must come out as the header's live count. The copy of a
// map block holds from run to run as long as the counter does.
bool Table::scanInPageOrder(const std::function<void(int32_t pointer, std::string_view stored)>& each) {
  if (!paged() || data_->hasChanges()) return false;
  const std::string name = baseName(data_->path());
  const std::unique_ptr<uint8_t[]> run(new uint8_t[size_t(kRunBlocks) * kBlockSize]);
  uint64_t counter = 0;
  uint32_t named = 0;
  MapBlockCopy map;
  for (uint32_t first = 1;; first += kRunBlocks) {
    if (!startRead().isOk()) {
      finishRead();
      return false;
    }
    if (first == 1) counter = header_.counter;
    const uint32_t end = header_.blocks;
    if (header_.counter != counter || first >= end) {
      const bool whole = header_.counter == counter && named == header_.live;
      finishRead();
      return whole;
    }
    const uint32_t n = std::min(kRunBlocks, end - first);
    bool read = readRun(data_->file(), logSource_, logFileId_, name, first, n, run.get()).isOk();
    for (uint32_t b = 0; read && b < n; ++b) {
      const uint8_t* data = run.get() + size_t(b) * kBlockSize;
      if (data[0] != kRecordPageType) continue;
      RecordPage page(const_cast<uint8_t*>(data));
      for (size_t e = 0; e < page.entries(); ++e) {
        const std::string_view stored = page.read(e);
        if (stored.size() < kStoredRecordHead) continue;
        const auto* head = reinterpret_cast<const uint8_t*>(stored.data());
        if (loadLe32(head) != crc32c(stored.data() + 4, stored.size() - 4)) continue;
        const uint32_t pointer = loadLe32(head + 4);
        if (pointer == 0 || pointer > header_.highest) continue;
        if (!(map.entryOf(data_.get(), header_, pointer) == MapEntry{kLive, static_cast<uint8_t>(e), first + b})) {
          continue;
        }
        ++named;
        each(static_cast<int32_t>(pointer), stored.substr(kStoredRecordHead));
      }
    }
    finishRead();
    if (!read) return false;
  }
}

}  // namespace vx::isam
