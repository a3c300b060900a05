// Memos that cost what they hold: a memo is one chunk of its length plus a
// small header in units of 32 bytes, never straddling a block; an empty memo
// takes nothing. Freed chunks wait on a free list of their size and are
// reused before the file grows. docs/file-formats.md has the layout.
//
// The store works on a BlockFile it is given: it changes blocks in the cache
// and never writes them out, syncs or commits; the unit of work that makes its
// changes durable or discards them is the caller's. It keeps nothing of the
// file between calls (the header block is read each time, its check kept
// only while the file's cache generation stays), so a discarded unit or a
// cache dropped for another process's change leaves it in step.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/isam/block_file.h"
#include "platform/isam/memo_format.h"
#include "platform/isam/memo_ref.h"
#include "platform/isam/status.h"

namespace vx::isam {

class MemoStore {
 public:
  // An empty store (the header block only) in file, a new empty file.
  static Status initialize(BlockFile* file, uint32_t memoLength, uint64_t fileId);
  // A store in a new empty file holding exactly `memos` (position, text),
  // packed in their order: (*refs)[i] is where memos[i] went. A rebuild writes
  // it to a temporary file and renames that over NAME.MEM once written out;
  // one that reads the memos as it goes does the same with initialize, open
  // and store, since a fresh store carves every chunk after the last.
  static Status rebuild(BlockFile* file, uint32_t memoLength, uint64_t fileId,
                        std::span<const std::pair<uint32_t, std::string>> memos, std::vector<MemoRef>* refs);

  // A header that is missing or fails its checks, of another memo length or
  // data file, or a file shorter than its header says, is no error:
  // *outOfStep says why ("" when in step). Then store, replace and release
  // give 92, while a memo whose chunk is still there and intact reads.
  // A memo length of 0 or above kMaxMemoLength gives 47.
  Status open(BlockFile* file, uint32_t memoLength, uint64_t fileId, std::string* outOfStep);
  uint32_t memoLength() const { return memoLength_; }

  // A new chunk for text, without its trailing blanks (and NULs); an empty
  // text takes no space and gives the empty ref. Longer than the memo
  // length: 47.
  Status store(uint32_t pointer, std::string_view text, MemoRef* ref);
  // The record's memo becomes text: an unchanged memo keeps its chunk and no
  // block is touched; otherwise the old chunk is released first, so a memo of
  // the same size goes back into its place. An old chunk that does not read
  // is left as it is (verify reports its space lost until a rebuild), never
  // put on a free list.
  Status replace(uint32_t pointer, const MemoRef& old, std::string_view text, MemoRef* ref);
  // The chunk joins its free list. A ref that is not this record's used
  // chunk is damage (92) and changes nothing.
  Status release(uint32_t pointer, const MemoRef& ref);
  // out: memoLength characters, blank padded. A chunk that does not hold
  // exactly what ref says (length, checksum, state, this record) is damage.
  Status read(uint32_t pointer, const MemoRef& ref, char* out);
  // "" when read would succeed, else why not ("the memo of record 85 is damaged").
  std::string problem(uint32_t pointer, const MemoRef& ref);
  // used: the position and ref of every record. Lists (at most some tens)
  // memos that do not read, chunks that overlap, free lists that are broken
  // or run in a cycle, and units of the store that are in no chunk; a check
  // that could not run is listed too.
  Status verify(std::span<const std::pair<uint32_t, MemoRef>> used, std::vector<std::string>* problems);

 private:
  class ProblemList;
  class SpaceMap;
  void checkMemos(std::span<const std::pair<uint32_t, MemoRef>> used, MemoPlace end, SpaceMap* map,
                  ProblemList* list);
  void checkFreeList(uint32_t units, MemoPlace head, MemoPlace end, SpaceMap* map, ProblemList* list);
  Status damaged(const std::string& what) const;
  std::string headerProblem(const uint8_t** header);
  Status checkedHeader(const uint8_t** header);
  Status writableHeader(uint8_t** header);
  Status checkLength(std::string_view text) const;
  MemoPlace readableEnd();
  std::string chunkProblem(uint32_t pointer, const MemoRef& ref, const char** text);
  Status allocate(uint8_t* header, uint32_t units, MemoPlace* place, uint8_t** block);
  Status takeFree(uint8_t* header, uint32_t units, MemoPlace* place, uint8_t** block);
  Status carve(uint8_t* header, uint32_t units, MemoPlace* place, uint8_t** block);
  Status pushFree(uint8_t* header, MemoPlace place, uint32_t units);

  BlockFile* file_ = nullptr;
  uint32_t memoLength_ = 0;
  uint64_t fileId_ = 0;
  uint64_t headerCheckedAt_ = 0;  // the file's generation when the header was checked
  std::string headerProblem_;
};

}  // namespace vx::isam
