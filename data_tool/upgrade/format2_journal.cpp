/*
 * Undoes a unit of writes that was cut off, using the original blocks saved in the journal. The
 * header block is parsed into a Unit and the records behind it into Images, and nothing is written
 * unless all of them pass their checks. Then each file is cut back, gets its images and is synced,
 * and only after the last one is the journal header wiped. That order lets an interrupted rollback
 * start again from an intact journal.
 */
#include "data_tool/upgrade/format2_journal.h"

#include <cstring>
#include <vector>

#include "data_tool/upgrade/format2_layout.h"
#include "data_tool/upgrade/open_file.h"

namespace vx::data_tool {
namespace {

using namespace format2;

// A full table ends at 24 + 64 * 56 = 3608, well before the block's trailer at 4092.
constexpr size_t kMaxFiles = 64;
constexpr size_t kNameWidth = 48;
constexpr size_t kFileEntry = kNameWidth + 8;  // name, length in blocks before the unit, pad
constexpr size_t kFilesAt = 24;
constexpr size_t kRecordHeader = 16;  // file index, block, checksum, pad
constexpr size_t kRecordSize = kRecordHeader + kBlockSize;

struct JournalFile {
  std::string name;
  uint32_t blocksBefore;
};

struct Image {
  uint32_t file;
  uint32_t block;
  // Points into the journal string that parseImages was given, so that string must outlive the
  // images unchanged.
  const uint8_t* bytes;
};

struct Unit {
  // Goes into the checksum of every image, so records written under another nonce do not pass as
  // part of this unit.
  uint64_t nonce = 0;
  std::vector<JournalFile> files;
  uint32_t records = 0;
};

// False for a header that is not valid: no unit was cut off after it was written.
bool parseHeader(const uint8_t* block, Unit* unit) {
  if (!hasMagic(block, kJournalMagic) || !trailerValid(block)) return false;
  unit->nonce = loadLe64(block + 8);
  const uint32_t count = loadLe32(block + 16);
  unit->records = loadLe32(block + 20);
  // Checked before the loop, whose entry offsets would otherwise run past the header block.
  if (count > kMaxFiles) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const char* entry = reinterpret_cast<const char*>(block + kFilesAt + i * kFileEntry);
    // A name that fills all 48 bytes has no terminator, hence the bounded length.
    std::string name(entry, strnlen(entry, kNameWidth));
    // With a slash the name could lead out of the directory.
    if (name.empty() || name.find('/') != std::string::npos) return false;
    unit->files.push_back({name, loadLe32(block + kFilesAt + i * kFileEntry + kNameWidth)});
  }
  return true;
}

// The head's checksum is the starting value for the image's, so one value covers file index,
// block, nonce and contents; a right image under a wrong block number fails.
uint32_t imageChecksum(uint32_t file, uint32_t block, uint64_t nonce, const uint8_t* image) {
  uint8_t head[16];
  storeLe32(head, file);
  storeLe32(head + 4, block);
  storeLe64(head + 8, nonce);
  return isam::crc32c(image, kBlockSize, isam::crc32c(head, sizeof head));
}

// The images of a complete journal; false when one is missing or fails its checksum.
bool parseImages(const std::string& journal, const Unit& unit, std::vector<Image>* images) {
  // Two records need 4096 + 2 * 4112 = 12320 bytes. The sum is made in 64 bits so a large count
  // cannot wrap; bytes beyond it are ignored.
  if (journal.size() < kBlockSize + uint64_t(unit.records) * kRecordSize) return false;
  for (uint32_t i = 0; i < unit.records; ++i) {
    const uint8_t* record = reinterpret_cast<const uint8_t*>(journal.data()) + kBlockSize + size_t(i) * kRecordSize;
    Image image{loadLe32(record), loadLe32(record + 4), record + kRecordHeader};
    // An index beyond the table would match no file in restoreFile, and its image would be dropped
    // without a word.
    if (image.file >= unit.files.size() ||
        loadLe32(record + 8) != imageChecksum(image.file, image.block, unit.nonce, image.bytes)) {
      return false;
    }
    images->push_back(image);
  }
  return true;
}

// Puts one file back as it was before the unit; a file that is gone is passed over, as the old version did.
std::string restoreFile(const Directory& dir, const Unit& unit, uint32_t index, const std::vector<Image>& images,
                        int* blocks) {
  const JournalFile& entry = unit.files[index];
  if (!dir.exists(entry.name)) return "";
  OpenFile file;
  std::string problem = file.open(dir, entry.name);
  uint64_t size = 0;
  if (problem.empty()) problem = file.size(&size);
  const uint64_t before = uint64_t(entry.blocksBefore) * kBlockSize;
  // Drops the blocks the unit appended. With blocksBefore 3, a file of 5 blocks is cut to 12288
  // bytes; a shorter file is not lengthened here.
  if (problem.empty() && size > before) problem = file.truncate(before);
  for (const Image& image : images) {
    if (!problem.empty()) break;
    if (image.file != index) continue;
    problem = file.write(uint64_t(image.block) * kBlockSize, image.bytes, kBlockSize);
    ++*blocks;
  }
  // The restored blocks must be on disk before the header is wiped, as the journal is the only
  // other place that holds them.
  return problem.empty() ? file.sync() : problem;
}

std::string wipeHeader(const Directory& dir) {
  OpenFile journal;
  std::string problem = journal.open(dir, kFormat2Journal);
  // A zeroed block has no magic, so parseHeader refuses it next time. The records behind it stay
  // in the file.
  const std::vector<uint8_t> zeros(kBlockSize, 0);
  if (problem.empty()) problem = journal.write(0, zeros.data(), zeros.size());
  return problem.empty() ? journal.sync() : problem;
}

}  // namespace

std::string rollBackFormat2Journal(const Directory& dir, UpgradeSteps& steps, JournalRollback* done) {
  *done = {};
  if (!dir.exists(kFormat2Journal)) return "";
  std::string journal;
  std::string problem = dir.readFile(kFormat2Journal, &journal);
  if (!problem.empty()) return problem;
  Unit unit;
  std::vector<Image> images;
  // The size is tested first because parseHeader reads a whole block. A journal refused here is no
  // error: the result is "" with both counts at zero.
  if (journal.size() < kBlockSize || !parseHeader(reinterpret_cast<const uint8_t*>(journal.data()), &unit) ||
      !parseImages(journal, unit, &images)) {
    return "";
  }
  for (uint32_t i = 0; i < unit.files.size(); ++i) {
    problem = steps.run("rolling back " + unit.files[i].name + " from " + kFormat2Journal,
                        [&] { return restoreFile(dir, unit, i, images, &done->blocks); });
    // Returns with the header still valid, so the next run repeats every file; writing the same
    // images twice gives the same result.
    if (!problem.empty()) return problem;
  }
  // Counts the entries of the journal's table, including a file that was passed over because it is
  // gone.
  done->files = static_cast<int>(unit.files.size());
  return steps.run(std::string("wiping the header of ") + kFormat2Journal, [&] { return wipeHeader(dir); });
}

}  // namespace vx::data_tool
