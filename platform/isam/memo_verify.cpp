// MemoStore::verify: every memo against its chunk, every free list walked,
// and every unit from block 1 up to the carving point held by exactly one
// chunk (a block's unusable tail is a free chunk too).
#include "platform/isam/memo_store.h"

#include <unordered_set>

namespace vx::isam {
namespace {

constexpr size_t kListedProblems = 20;
constexpr uint32_t kNobody = UINT32_MAX;
constexpr uint32_t kFreeHolder = 0;  // record positions count from 1

std::string holderName(uint32_t holder) {
  return holder == kFreeHolder ? "a free chunk" : "the memo of record " + std::to_string(holder);
}

}  // namespace

// The problems of one file, the first kListedProblems of them spelled out.
class MemoStore::ProblemList {
 public:
  ProblemList(std::vector<std::string>* out, const std::string& path) : out_(out), path_(path) {}
  void add(const std::string& what) {
    if (listed_ == kListedProblems) {
      ++more_;
      return;
    }
    out_->push_back(path_ + ": " + what);
    ++listed_;
  }
  void finish() {
    if (more_ > 0) out_->push_back(path_ + ": and " + std::to_string(more_) + " more problems");
  }

 private:
  std::vector<std::string>* out_;
  const std::string& path_;
  size_t listed_ = 0;
  size_t more_ = 0;
};

// Which chunk holds each unit from block 1 up to the carving point.
class MemoStore::SpaceMap {
 public:
  explicit SpaceMap(MemoPlace end)
      : end_(unitIndex(end)), holders_(end_ - kUnitsPerBlock, kNobody) {}

  // Gives the chunk's units to holder; one held already is an overlap.
  void claim(MemoPlace place, uint32_t units, uint32_t holder, ProblemList* list) {
    uint32_t clash = kNobody;
    for (uint64_t i = unitIndex(place); i < unitIndex(place) + units; ++i) {
      uint32_t& h = holders_[i - kUnitsPerBlock];
      if (h == kNobody) {
        h = holder;
      } else if (clash == kNobody) {
        clash = h;
      }
    }
    if (clash != kNobody) list->add(holderName(holder) + " at " + placeText(place) + " overlaps " + holderName(clash));
  }

  // fn(first place, units) for every run of units no chunk holds, block by block.
  template <typename Fn>
  void forEachUnheld(Fn&& fn) const {
    uint64_t i = kUnitsPerBlock;
    while (i < end_) {
      if (held(i)) {
        ++i;
        continue;
      }
      uint64_t j = i + 1;
      while (j < end_ && !held(j) && j % kUnitsPerBlock != 0) ++j;
      fn(placeAtIndex(i), static_cast<uint32_t>(j - i));
      i = j;
    }
  }

 private:
  bool held(uint64_t index) const { return holders_[index - kUnitsPerBlock] != kNobody; }

  uint64_t end_;
  std::vector<uint32_t> holders_;
};

Status MemoStore::verify(std::span<const std::pair<uint32_t, MemoRef>> used, std::vector<std::string>* problems) {
  ProblemList list(problems, file_->path());
  const uint8_t* head = nullptr;
  std::string why = headerProblem(&head);
  if (!why.empty()) {
    list.add(why);
    checkMemos(used, readableEnd(), nullptr, &list);
    list.finish();
    return Status::ok();
  }
  const MemoPlace end = carvingPoint(head);
  SpaceMap map(end);
  checkMemos(used, end, &map, &list);
  for (uint32_t units = 1; units <= unitsFor(memoLength_); ++units) {
    checkFreeList(units, freeHead(head, units), end, &map, &list);
  }
  map.forEachUnheld([&](MemoPlace at, uint32_t units) {
    list.add(placeText(at) + ": " + unitCount(units) + " in no chunk (space lost)");
  });
  list.finish();
  return Status::ok();
}

// A memo that does not read still holds the units its ref calls for, so that
// its damage is not reported again as space lost. No map: the memos only.
void MemoStore::checkMemos(std::span<const std::pair<uint32_t, MemoRef>> used, MemoPlace end, SpaceMap* map,
                           ProblemList* list) {
  for (const auto& [pointer, ref] : used) {
    if (ref == MemoRef{}) continue;
    std::string why = problem(pointer, ref);
    if (!why.empty()) list->add(why);
    const MemoPlace place{ref.block, ref.unit};
    const uint32_t units = unitsFor(ref.length);
    if (map && ref.length <= memoLength_ && chunkInStore(place, units, end)) map->claim(place, units, pointer, list);
  }
}

void MemoStore::checkFreeList(uint32_t units, MemoPlace head, MemoPlace end, SpaceMap* map, ProblemList* list) {
  const std::string name = "the free list of chunks of " + unitCount(units);
  std::unordered_set<uint64_t> seen;
  for (MemoPlace at = head; !at.none();) {
    if (!seen.insert(unitIndex(at)).second) return list->add(name + " runs in a cycle at " + placeText(at));
    if (!chunkInStore(at, units, end)) return list->add(name + " leaves the store at " + placeText(at));
    const uint8_t* block = nullptr;
    Status s = file_->read(at.block, &block);
    if (!s.isOk()) return list->add(name + " cannot be read: " + s.detail());
    MemoPlace next;
    if (!readFreeChunk(block, at, units, &next)) {
      return list->add(name + " holds " + placeText(at) + ", which is no free chunk of that size");
    }
    map->claim(at, units, kFreeHolder, list);
    at = next;
  }
}

}  // namespace vx::isam
