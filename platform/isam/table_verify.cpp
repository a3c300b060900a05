// Table::verify: the slots, the deleted chain, the memo store and every key
// file checked against each other.
#include <cstring>

#include "platform/isam/key_entries.h"
#include "platform/isam/paths.h"
#include "platform/isam/slot_layout.h"
#include "platform/isam/table.h"

namespace vx::isam {

Status Table::verify(std::vector<std::string>* problems) {
  if (paged()) return verifyPaged(problems);
  auto problem = [&](const std::string& text) { problems->push_back(text); };
  const uint32_t length = header_.recordLength;
  std::vector<uint8_t> records;
  std::vector<uint32_t> pointers, unreadable;
  std::vector<std::pair<uint32_t, MemoRef>> memos;
  std::vector<uint8_t> state(size_t(header_.highest) + 1, 0);
  std::vector<uint32_t> links(size_t(header_.highest) + 1, 0);
  const std::string& path = data_->path();
  // A reader sees what the log could not give back of this set: the files as they are.
  const std::string logProblem = log_->problemOf(baseName(path));
  if (!logProblem.empty()) problem(logProblem);
  if (data_->blockCount() < dataBlocksNeeded()) {
    problem(path + ": cut short, " + std::to_string(data_->blockCount()) + " blocks where its header calls for " +
            std::to_string(dataBlocksNeeded()));
  }
  // Through the cache, so that a transaction's own changes are what is checked.
  for (uint32_t p = 1; p <= header_.highest; ++p) {
    const uint8_t* slot = nullptr;
    Status s = slotFor(p, &slot);
    if (!s.isOk()) return s;
    state[p] = slot[0];
    std::string why = slotProblem(p, slot, length);
    if (!why.empty()) {
      if (unreadable.size() < kListedPositions) problem(path + ": " + why);
      unreadable.push_back(p);
      continue;
    }
    if (slot[0] == kLive) {
      records.insert(records.end(), slot + kSlotHeader, slot + kSlotHeader + length);
      pointers.push_back(p);
      memos.emplace_back(p, memoRefOf(slot));
    } else {
      links[p] = loadLe32(slot + kSlotHeader);
    }
  }
  verifyCounts(unreadable, pointers.size(), problems);
  verifyDeletedChain(state, links, problems);
  if (memo_) {
    Status s = memos_.verify(memos, problems);
    if (!s.isOk()) problem(memo_->path() + ": " + s.detail());
  } else if (decl_->memoLength > 0) {
    problem(memoPath(directory_, *decl_) + ": missing");
  }
  verifyKeys(records, pointers, problems);
  return Status::ok();
}

// The records that could not be read in all, and the live ones against the header's count.
void Table::verifyCounts(const std::vector<uint32_t>& unreadable, size_t live,
                         std::vector<std::string>* problems) const {
  const std::string& path = data_->path();
  if (unreadable.size() > kListedPositions) {
    problems->push_back(path + ": " + countOf(unreadable.size(), "record", "records") + " cannot be read in all (" +
                        positionList(unreadable) + ")");
  }
  if (live != header_.live) {
    problems->push_back(path + ": header counts " + std::to_string(header_.live) + " records, the file holds " +
                        std::to_string(live));
  }
}

// state and links: each position's state byte and, for a deleted one, its link.
void Table::verifyDeletedChain(const std::vector<uint8_t>& state, const std::vector<uint32_t>& links,
                               std::vector<std::string>* problems) const {
  const std::string& path = data_->path();
  std::vector<bool> onChain(size_t(header_.highest) + 1, false);
  for (uint32_t p = header_.deletedHead; p != 0; p = links[p]) {
    // The range test must come first, as it guards the vector reads after it and the links[p] of
    // the next step. The onChain test ends a loop: with head 5, 5 linking to 3 and 3 back to 5,
    // the second visit to 5 is reported.
    if (p > header_.highest || state[p] != kDeleted || onChain[p]) {
      problems->push_back(path + ": deleted chain broken at " + std::to_string(p));
      break;
    }
    onChain[p] = true;
  }
  if (!decl_->reclaim) return;
  for (uint32_t p = 1; p <= header_.highest; ++p) {
    if (state[p] == kDeleted && !onChain[p]) {
      problems->push_back(path + ": deleted record " + std::to_string(p) + " is not on the chain");
    }
  }
}

// Every key file against the entries the live records call for.
void Table::verifyKeys(const std::vector<uint8_t>& records, const std::vector<uint32_t>& pointers,
                       std::vector<std::string>* problems) {
  std::vector<EntryTable> expected = collectEntries(*decl_, codecs_, records, pointers);
  for (size_t k = 0; k < codecs_.size(); ++k) {
    const std::string kp = keyPath(directory_, *decl_, k);
    if (!trees_[k]) {
      problems->push_back(kp + ": missing or out of step");
      continue;
    }
    // Looks for duplicates in the entries derived from the records, so they are found whatever the
    // key file itself holds.
    if (codecs_[k].unique() && firstDuplicateValue(expected[k], codecs_[k].keyWidth()) != std::string::npos) {
      problems->push_back(kp + ": a unique key value is held by two records");
    }
    std::vector<uint8_t> actual;
    Status s = trees_[k]->collect(&actual, problems);
    if (!s.isOk()) {
      problems->push_back(kp + ": " + s.detail());
      continue;
    }
    // Compares byte for byte, order included, so equal counts can still be reported, as when one
    // entry of three has another value.
    if (actual != expected[k].bytes) {
      size_t width = codecs_[k].entryWidth();
      problems->push_back(kp + ": holds " + std::to_string(actual.size() / width) + " entries, the records call for " +
                          std::to_string(expected[k].count()) + " (or they differ)");
    }
  }
}
}  // namespace vx::isam
