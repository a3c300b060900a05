// One open data file with its memo store and key files: records by position,
// key maintenance, share modes and the units of work that change them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/btree.h"
#include "platform/isam/collation.h"
#include "platform/isam/env.h"
#include "platform/isam/key_codec.h"
#include "platform/isam/keyed_file.h"
#include "platform/isam/memo_ref.h"
#include "platform/isam/memo_store.h"
#include "platform/isam/position_map.h"
#include "platform/isam/record_codec.h"
#include "platform/isam/share_lock.h"
#include "platform/isam/space_map.h"
#include "platform/isam/status.h"
#include "platform/isam/write_ahead_log.h"

namespace vx::isam {

struct DataHeader {
  uint32_t recordLength = 0;
  uint32_t slotSize = 0;       // format 3: slots
  uint32_t slotsPerBlock = 0;
  uint32_t pageReserve = 0;    // format 4: records in pages
  uint32_t blocks = 0;         // the next block to be taken
  uint64_t signature = 0;
  uint64_t fileId = 0;
  uint64_t counter = 0;
  uint32_t live = 0;
  uint32_t highest = 0;
  uint32_t deletedHead = 0;
  uint32_t keyCount = 0;
  uint32_t memoLength = 0;
  uint64_t keyCounters[64] = {};
  // The collation the keys were built by, as the header records it.
  CollationStamp collation;
  uint32_t indexBlocks[512] = {};  // format 4: the position index blocks (0: not taken)
  uint32_t spaceBlocks[128] = {};  // and the space map blocks
};

// A record as a caller last saw it: the bytes and the memo's reference (in
// pages, where the memo is in the record, the stored record's checksum).
struct SlotImage {
  const uint8_t* record;
  MemoRef memo;
};

class Table {
 public:
  static Status create(Env* env, const std::string& directory, const FileDecl& decl);
  // A table whose keys are out of step comes back with kKeyFileMustBeRebuilt
  // when opened exclusively for writing (so build() can repair it) or for
  // reading only (its records can still be read in record order); otherwise
  // that code comes back with no table.
  static Status open(Env* env, const std::string& directory, const FileDecl& decl, int mode,
                     std::unique_ptr<Table>* table);
  // The version in the header of NAME.DAT; 0 when none reads.
  static uint32_t storedFormatVersion(Env* env, const std::string& directory, const FileDecl& decl);
  ~Table();

  const FileDecl& decl() const { return *decl_; }
  const DataHeader& header() const { return header_; }
  size_t keyCount() const { return codecs_.size(); }
  const KeyCodec& codec(size_t k) const { return codecs_[k]; }
  BTree& tree(size_t k) { return *trees_[k]; }
  bool needsRebuild() const { return needsRebuild_; }
  bool writable() const { return mode_.write; }
  void setSync(bool sync) { sync_ = sync; }
  bool sync() const { return sync_; }
  Env* env() const { return env_; }
  const std::string& directory() const { return directory_; }

  // Operation brackets: locks, freshness against other processes, and for a
  // write outside a transaction the unit of work committed (or undone) at the end.
  Status startRead();
  void finishRead();
  // Inside a read burst (keyed_file.h) the read lock outlives finishRead for
  // a few milliseconds; this lets it go.
  void releaseHeldRead();
  Status startWrite();
  Status finishWrite(Status result);

  // Transactions: the transaction byte held from begin to commit or rollback.
  Status lockForTransaction();
  void unlockTransaction();
  bool inTransaction() const { return inTransaction_; }
  void setInTransaction(bool on) { inTransaction_ = on; }

  // A slot at or below the highest position that is neither live nor deleted
  // (zeroed, unknown state) or fails its checksum is damage (kDataFileDamaged).
  Status readRecord(uint32_t pointer, uint8_t* record, bool* live, MemoRef* memo = nullptr);
  // Blank padded to memoLength. ref is what readRecord found in the record's
  // slot; a memo that does not match it is damage.
  Status readMemo(uint32_t pointer, MemoRef ref, char* memo);
  // The next live position after `from` (forward) or before it (backward).
  Status nextLive(uint32_t from, bool forward, uint32_t* pointer, bool* found);
  // Every live record as stored (its fields and memo, after the checksum and
  // position), in the order of its pages, read in large runs (page_scan.cpp).
  // False when the file could not be read whole that way: what each was given
  // is then not the file, and a read by position tells what is wrong.
  bool scanInPageOrder(const std::function<void(int32_t pointer, std::string_view stored)>& each);
  // *stored: the memo reference the record's slot holds afterwards.
  Status add(const uint8_t* record, const char* memo, uint32_t* pointer, MemoRef* stored);
  // A put or erase writes only when the slot still holds `seen`: 35 when the
  // record is gone, kRecordChanged when the slot holds anything else.
  Status put(uint32_t pointer, const uint8_t* record, const char* memo, const SlotImage& seen,
             MemoRef* stored);  // memo nullptr: keep it
  Status erase(uint32_t pointer, const SlotImage& seen);
  Status duplicate(size_t key, const uint8_t* record, uint32_t self, bool* found);

  // Rebuilds every key. Unreadable records or memos make it refuse with
  // kDataFileDamaged, unless salvage: then they are appended to NAME.BAD,
  // the records leave the file (their slots join the deleted chain), the
  // memos become empty, and the keys are built over the rest.
  Status build(bool salvage = false, SalvageReport* report = nullptr);
  Status verify(std::vector<std::string>* problems);

  // Units of work (several tables may share one).
  Status prepareCommit();
  std::vector<BlockFile*> blockFiles();
  // The block files with the id their frames in the log carry.
  std::vector<CommitFile> commitFiles();
  void committed();
  // fromDisk: a write-out failed part way, so the cache no longer matches the
  // files; drop it and read them again (finishing the commit from the log if still needed).
  void rollbackUnit(bool fromDisk = false);
  static Status commitUnit(const std::vector<Table*>& tables);

 private:
  Table() = default;
  Status loadHeader();
  // Opens the collation the header names (for a file that names none, the
  // one for new files); when the keys were built by another version of it,
  // *outOfStep says so.
  Status openCollation(std::string* outOfStep);
  void storeHeader(uint8_t* block) const;
  Status writeHeader();
  // A file missing or out of step is no error: *outOfStep says why (the first
  // reason found is kept).
  Status openMemo(std::string* outOfStep);
  Status openKeys(std::string* outOfStep);
  Status refreshIfChanged();
  // The data file is still the one opened, and (for a shared writer) as long
  // as its header says: no write may land in a file replaced or cut short
  // under this table.
  Status checkStillOurs();
  // A reader without write access reads its blocks through the log.
  void readThroughLog(BlockFile* file);
  Status checkSeen(uint32_t pointer, const SlotImage& seen, uint8_t* old, MemoRef* ref);
  Status slotFor(uint32_t pointer, const uint8_t** slot);
  Status writeSlot(uint32_t pointer, uint8_t state, const uint8_t* record, MemoRef memo = {});
  // Empty when the record's memo reads as ref says, else what is wrong with it.
  std::string memoProblem(uint32_t pointer, MemoRef ref);
  struct Unreadable {
    uint32_t pointer;
    bool memoOnly;
  };
  Status setAside(const std::vector<Unreadable>& items, std::string* file);
  std::vector<uint8_t> setAsideHeader() const;
  Status appendSetAsideEntry(const Unreadable& item, std::vector<uint8_t>* bytes);
  Status setAsideEnd(EnvFile* file, const std::string& path, uint64_t* at);
  Status buildKeys(bool salvage, SalvageReport* report);
  struct RebuildScan;
  Status scanForRebuild(RebuildScan* scan);
  bool memoStoreNeedsRebuild(const RebuildScan& scan);
  Status rebuildMemoStore(RebuildScan* scan);
  Status setAsideUnreadable(RebuildScan* scan, SalvageReport* report);
  Status relinkDeletedChain(const std::vector<uint32_t>& deleted);
  void verifyCounts(const std::vector<uint32_t>& unreadable, size_t live, std::vector<std::string>* problems) const;
  void verifyDeletedChain(const std::vector<uint8_t>& state, const std::vector<uint32_t>& links,
                          std::vector<std::string>* problems) const;
  void verifyKeys(const std::vector<uint8_t>& records, const std::vector<uint32_t>& pointers,
                  std::vector<std::string>* problems);
  uint32_t dataBlocksNeeded() const;
  Status growCutShortData();
  Status readCutOff(uint32_t block, const uint8_t** data);
  Status checkUnique(const uint8_t* record, uint32_t self, const uint8_t* oldRecord);
  void trim();

  // Records in pages (table_pages.cpp).
  bool paged() const { return !decl_->formatThree; }
  Status checkPagedHeader(const DataHeader& h) const;
  // The record of a live map entry; why it cannot be read in *problem.
  Status locate(uint32_t pointer, const MapEntry& entry, std::string_view* stored, std::string* problem);
  Status readPaged(uint32_t pointer, uint8_t* record, bool* live, MemoRef* memo);
  Status readPagedMemo(uint32_t pointer, MemoRef ref, char* memo);
  // The stored fields and memo of a record as read last (read again when it was not).
  Status storedReadOf(uint32_t pointer, std::string_view* stored);
  Status readPage(uint32_t block, const uint8_t** data);
  Status nextLivePaged(uint32_t from, bool forward, uint32_t* pointer, bool* found);
  Status addPaged(const uint8_t* record, const char* memo, uint32_t* pointer, MemoRef* stored);
  // After the checks of put and erase: old is the record as it was seen.
  Status putPaged(uint32_t pointer, const uint8_t* record, const char* memo, const uint8_t* old, MemoRef* stored);
  Status erasePaged(uint32_t pointer, const uint8_t* old);
  Status takePosition(uint32_t* pointer);
  // The stored form of a record at a position: checksum, position, fields and memo.
  void encodeStored(uint32_t pointer, const uint8_t* record, const uint8_t* memo, std::string* out) const;
  // Places a stored record in the lowest page with room (a new page when none has it).
  Status placeStored(const std::string& stored, MapEntry* entry);
  Status writeMapEntry(uint32_t pointer, const MapEntry& entry) { return map_->set(pointer, entry); }
  void forgetPlaces();
  Status writablePage(uint32_t block, uint8_t** data);
  Status keysAfterPut(uint32_t pointer, const uint8_t* old, const uint8_t* record);
  Status eraseKeys(uint32_t pointer, const uint8_t* old);
  Status insertKeys(uint32_t pointer, const uint8_t* record);
  // Rebuild, verify and salvage of records in pages (table_pages_rebuild.cpp).
  Status scanPages(RebuildScan* scan);
  Status repairPages(RebuildScan* scan);
  Status verifyPaged(std::vector<std::string>* problems);
  Status appendPagedSetAsideEntry(const Unreadable& item, std::vector<uint8_t>* bytes);
  uint32_t setAsideSlotSize() const;

  Env* env_ = nullptr;
  std::string directory_;
  const FileDecl* decl_ = nullptr;
  AccessMode mode_;
  FileIdentity identity_;
  bool sync_ = true;
  bool needsRebuild_ = false;
  bool broken_ = false;  // the files could not be put back after a failed write-out
  bool inTransaction_ = false;
  bool holdsTransactionByte_ = false;
  bool readLocked_ = false;
  bool readFresh_ = false;  // the lock is held and the files were found up to date under it
  std::chrono::steady_clock::time_point readLockedAt_;
  DataHeader header_;
  const Collation* collation_ = nullptr;  // the keys' order; every header written records it
  std::shared_ptr<WriteAheadLog> log_;
  BlockSource* logSource_ = nullptr;
  uint64_t logFileId_ = 0;  // the data file's id as its header on disk has it
  std::unique_ptr<BlockFile> data_;
  std::unique_ptr<BlockFile> memo_;
  MemoStore memos_;
  bool memosInStep_ = false;
  std::vector<std::unique_ptr<BlockFile>> keyFiles_;
  std::vector<std::unique_ptr<BTree>> trees_;
  std::vector<KeyCodec> codecs_;
  std::vector<bool> keyChanged_;
  std::vector<bool> keyStamped_;  // its key file carries a counter of this open
  std::vector<uint8_t> scratch_;
  std::vector<uint8_t> entryA_, entryB_;  // key entries made while adding, kept to spare allocations
  std::vector<uint8_t> cutOff_;  // the last block read past the end of a file cut short
  uint32_t cutOffBlock_ = UINT32_MAX;
  std::unique_ptr<RecordCodec> records_;
  std::unique_ptr<PositionMap> map_;
  std::unique_ptr<SpaceMap> space_;
  std::string stored_;  // a record's stored form, kept to spare allocations
  // Where the record read last is stored (its memo from memoReadFrom_ of its
  // stored fields), while the cache holds the same blocks.
  uint32_t memoReadPage_ = 0;
  uint8_t memoReadEntry_ = 0;
  size_t memoReadFrom_ = 0;
  uint32_t memoReadOf_ = 0;
  uint64_t memoReadAt_ = 0;
  MemoRef memoReadAs_;
};

inline constexpr const char* kNoPermissionToWrite = "no permission to write it";

std::string dataPath(const std::string& directory, const FileDecl& decl);
std::string memoPath(const std::string& directory, const FileDecl& decl);
std::string keyPath(const std::string& directory, const FileDecl& decl, size_t key);
std::string setAsidePath(const std::string& directory, const FileDecl& decl);

}  // namespace vx::isam
