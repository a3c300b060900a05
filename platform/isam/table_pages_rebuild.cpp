// Rebuild, verify and salvage of a data file of records in pages: the pages
// are read in large runs past the cache, the map and the space map checked
// against them, and what a rebuild finds wrong with either written anew from
// the pages (each record names its own position).
#include <cstring>
#include <map>

#include "platform/isam/crc32c.h"
#include "platform/isam/data_blocks.h"
#include "platform/isam/errors.h"
#include "platform/isam/paths.h"
#include "platform/isam/rebuild_scan.h"
#include "platform/isam/slot_layout.h"
#include "platform/isam/table.h"

namespace vx::isam {
namespace {

// The checksum in the first four bytes covers everything after them, the position included. The
// size is tested first, so an entry shorter than its head is refused before anything is loaded
// from it.
bool intactStored(std::string_view stored) {
  return stored.size() >= kStoredRecordHead &&
         loadLe32(reinterpret_cast<const uint8_t*>(stored.data())) == crc32c(stored.data() + 4, stored.size() - 4);
}

// Callers check the entry with intactStored first, since the position is read here without any
// test of length.
uint32_t storedPosition(std::string_view stored) {
  return loadLe32(reinterpret_cast<const uint8_t*>(stored.data()) + 4);
}

// Divides rounding up: kMapEntries positions need 1 map block, one more needs 2. Zero is taken
// apart because highest - 1 would wrap.
uint32_t mapOrdinals(uint32_t highest) { return highest == 0 ? 0 : (highest - 1) / kMapEntries + 1; }

// What one pass over the blocks gathers before the positions are judged.
struct BlockFindings {
  std::vector<std::string> found;    // per position: an intact record of it, as stored
  std::vector<MapEntry> foundAt;     // and where
  std::vector<uint32_t> indexNamed;  // per map ordinal: the block an intact index names
  // Tells an intact index that names no block from an index that could not be read, as indexNamed
  // is 0 for both.
  std::vector<bool> indexSaysNone;   // an intact index names no block for it
  std::vector<uint32_t> newestMap;   // the highest intact block of that ordinal
  std::map<uint32_t, std::vector<MapEntry>> mapContents;  // intact map blocks by number
};

}  // namespace

uint32_t Table::setAsideSlotSize() const {
  return paged() ? static_cast<uint32_t>(kMapEntryBytes + kBlockSize) : header_.slotSize;
}

// One entry: the map entry of the position and the page it names, as found.
Status Table::appendPagedSetAsideEntry(const Unreadable& item, std::vector<uint8_t>* bytes) {
  const size_t start = bytes->size();
  // The zero fill matters: a page that is not copied stays zeroed, and the last byte stays 0, the
  // mark appendSetAsideEntry writes for an entry without a memo chunk.
  bytes->resize(start + 5 + kMapEntryBytes + kBlockSize + 1, 0);
  uint8_t* at = bytes->data() + start;
  at[0] = item.memoOnly ? 2 : 1;
  storeLe32(at + 1, item.pointer);
  MapEntry entry;
  // A map entry that cannot be read does not stop the salvage; the position is set aside with a
  // blank one.
  if (!map_->get(item.pointer, &entry).isOk()) entry = {};
  PositionMap::storeEntry(entry, at + 5);
  if (entry.state != kLive || entry.link == 0 || entry.link >= header_.blocks) return Status::ok();
  size_t got = 0;
  return data_->file()->read(uint64_t(entry.link) * kBlockSize, kBlockSize,
                             reinterpret_cast<char*>(at + 5 + kMapEntryBytes), &got);
}

// Puts each position from 1 to highest in one of three groups: deleted, unreadable, or readable,
// the last with its record, pointer and place at matching indexes. Only the scan is filled; header
// and blocks are changed later by repairPages. The positions are walked upwards, so the lists come
// out ascending.
Status Table::scanPages(RebuildScan* scan) {
  const uint32_t highest = header_.highest;
  const uint32_t blocks = header_.blocks;
  const uint32_t ordinals = mapOrdinals(highest);
  BlockFindings f;
  f.found.resize(size_t(highest) + 1);
  f.foundAt.resize(size_t(highest) + 1);
  f.indexNamed.assign(ordinals, 0);
  f.indexSaysNone.assign(ordinals, false);
  f.newestMap.assign(ordinals, 0);
  scan->indexIntact.assign(kMaxIndexBlocks, false);
  scan->spaceIntact.assign(kMaxSpaceBlocks, false);
  scan->pageFree.assign(blocks, 0);
  scan->brokenPage.assign(blocks, false);
  scan->usable.assign(blocks, false);
  scan->holders.assign(blocks, {});
  scan->usedEntries.assign(blocks, 0);
  Status s = scanBlocks(data_->file(), 1, blocks, [&](uint32_t b, const uint8_t* data) {
    const uint32_t ordinal = blockOrdinal(data);
    const bool sealed = BlockFile::trailerValid(data);
    // An index block counts only where the header names this very block for its ordinal, so a
    // stale copy elsewhere in the file is passed over.
    if (data[0] == kIndexBlockType && sealed && ordinal < kMaxIndexBlocks && header_.indexBlocks[ordinal] == b) {
      scan->indexIntact[ordinal] = scan->usable[b] = true;
      for (uint32_t j = 0; j < kIndexSlots && ordinal * kIndexSlots + j < ordinals; ++j) {
        const uint32_t named = loadLe32(data + kBlockBody + 4 * j);
        f.indexNamed[ordinal * kIndexSlots + j] = named;
        f.indexSaysNone[ordinal * kIndexSlots + j] = named == 0;
      }
    } else if (data[0] == kMapBlockType && sealed && ordinal < ordinals) {
      // Every intact map block is kept for now, because the index block that decides between them
      // may come later in the file.
      std::vector<MapEntry>& entries = f.mapContents[b];
      for (size_t i = 0; i < kMapEntries; ++i) {
        entries.push_back(PositionMap::loadEntry(data + kBlockBody + kMapEntryBytes * i));
      }
      f.newestMap[ordinal] = std::max(f.newestMap[ordinal], b);
    } else if (data[0] == kSpaceBlockType && sealed && ordinal < kMaxSpaceBlocks && header_.spaceBlocks[ordinal] == b) {
      scan->spaceIntact[ordinal] = scan->usable[b] = true;
    } else if (data[0] == kRecordPageType) {
      // The trailer is not asked for here: each record carries its own checksum, so a page whose
      // trailer fails can still give up its intact records.
      RecordPage page(const_cast<uint8_t*>(data));
      scan->usable[b] = true;
      scan->brokenPage[b] = !page.problem().empty();
      scan->pageFree[b] = scan->brokenPage[b] ? 0 : static_cast<uint16_t>(page.freeBytes());
      scan->holders[b].assign(page.entries(), 0);
      for (size_t e = 0; e < page.entries(); ++e) {
        std::string_view stored = page.read(e);
        if (stored.empty()) continue;
        // Damaged and surplus entries are counted too. repairPages compares this count with the
        // entries held by readable positions to find pages with something to erase.
        ++scan->usedEntries[b];
        const uint32_t p = intactStored(stored) ? storedPosition(stored) : 0;
        // A damaged record has become position 0 and is dropped here. Of several intact copies the
        // first one met is kept.
        if (p == 0 || p > highest || !f.found[p].empty()) continue;
        f.found[p].assign(stored);
        f.foundAt[p] = {kLive, static_cast<uint8_t>(e), b};
      }
    }
    return Status::ok();
  });
  if (!s.isOk()) return s;
  // The map block of each ordinal: the one its intact index names, else the newest intact one.
  scan->mapBlocks.assign(ordinals, 0);
  scan->mapped.assign(size_t(highest) + 1, {});
  for (uint32_t m = 0; m < ordinals; ++m) {
    uint32_t chosen = f.mapContents.count(f.indexNamed[m]) ? f.indexNamed[m] : 0;
    // The newest block is only a fallback for an index block that was not intact. Where an intact
    // index names a damaged map block, the ordinal stays 0 and its positions are looked up in the
    // pages instead.
    if (chosen == 0 && !f.indexSaysNone[m] && !scan->indexIntact[m / kIndexSlots]) chosen = f.newestMap[m];
    scan->mapBlocks[m] = chosen;
    if (chosen == 0) continue;
    // Map blocks not chosen stay unusable, and repairPages turns them into empty pages.
    scan->usable[chosen] = true;
    const std::vector<MapEntry>& entries = f.mapContents[chosen];
    // Entry i of ordinal m belongs to position m * kMapEntries + i + 1, so the first entry of
    // ordinal 0 is position 1. The last block may reach past highest, and its surplus entries are
    // ignored.
    for (uint32_t i = 0; i < kMapEntries && m * kMapEntries + i < highest; ++i) scan->mapped[m * kMapEntries + i + 1] = entries[i];
  }
  std::vector<uint8_t> record(header_.recordLength);
  for (uint32_t p = 1; p <= highest; ++p) {
    const bool known = scan->mapBlocks[(p - 1) / kMapEntries] != 0;
    const MapEntry& e = scan->mapped[p];
    if (known && e.state == kDeleted) {
      scan->deleted.push_back(p);
      continue;
    }
    // A lost map block is found again in the pages, each record naming its position.
    const bool placed = known ? e.state == kLive && f.foundAt[p] == e : f.foundAt[p].state == kLive;
    // With a known map block, its entry and the place where the record was found must agree in
    // full. A placed position has an intact record in found, so substr cannot start past its end.
    if (!placed || !records_->decode(std::string_view(f.found[p]).substr(kStoredRecordHead), record.data(),
                                     nullptr).isOk()) {
      scan->unreadable.push_back(p);
      continue;
    }
    const MapEntry& at = f.foundAt[p];
    scan->holders[at.link][at.entry] = p;
    // The size of pointers before the push below is the index this record is about to get, which
    // lets repairPages correct its place after the move.
    if (scan->brokenPage[at.link]) scan->toMove.emplace_back(scan->pointers.size(), std::move(f.found[p]));
    scan->records.insert(scan->records.end(), record.begin(), record.end());
    scan->pointers.push_back(p);
    scan->places.push_back(at);
  }
  return Status::ok();
}

// Writes the map, the space map and the pages as the scan and the salvage
// left them: every record that reads at its place, every other position on
// the deleted chain (lowest first), every page's room counted.
Status Table::repairPages(RebuildScan* scan) {
  // An index block that was not intact is dropped from the header here and, never having been
  // marked usable, becomes an empty page below.
  for (size_t i = 0; i < kMaxIndexBlocks; ++i) {
    if (header_.indexBlocks[i] != 0 && !scan->indexIntact[i]) header_.indexBlocks[i] = 0;
  }
  for (size_t i = 0; i < kMaxSpaceBlocks; ++i) {
    if (header_.spaceBlocks[i] != 0 && !scan->spaceIntact[i]) header_.spaceBlocks[i] = 0;
  }
  forgetPlaces();
  Status s;
  for (uint32_t m = 0; s.isOk() && m < scan->mapBlocks.size(); ++m) s = map_->adopt(m, scan->mapBlocks[m]);
  const uint32_t blocks = static_cast<uint32_t>(scan->pageFree.size());
  for (uint32_t b = 1; s.isOk() && b < blocks; ++b) {
    size_t held = 0;
    for (uint32_t p : scan->holders[b]) held += p != 0;
    // A page with 5 stored entries of which 4 are held goes on to have the fifth erased. Usable
    // index, map and space blocks have 0 of both and are left alone.
    if (scan->usable[b] && !scan->brokenPage[b] && held == scan->usedEntries[b]) continue;
    // A block that is no part of the file any more (damaged, zeroed, a map
    // block replaced) becomes an empty page.
    uint8_t* data = nullptr;
    s = scan->usable[b] ? data_->write(b, &data) : data_->overwrite(b, &data);
    if (!s.isOk()) break;
    RecordPage page(data);
    if (!scan->usable[b] || scan->brokenPage[b]) {
      page.format();  // its records that read are placed again below
    } else {
      // The order is downwards, so the indexes still to come stay in range even if an erase
      // shortens the directory.
      for (size_t e = page.entries(); e-- > 0;) {
        if (scan->holders[b][e] == 0) page.erase(e);
      }
    }
    scan->pageFree[b] = static_cast<uint16_t>(page.freeBytes());
  }
  for (uint32_t b = 1; s.isOk() && b < blocks; ++b) s = space_->set(b, scan->pageFree[b]);
  // Runs after the pages are formatted and their room is recorded, and before the map is written,
  // since it changes the places that the map must name.
  for (auto& [i, stored] : scan->toMove) {
    if (s.isOk()) s = placeStored(stored, &scan->places[i]);
  }
  for (size_t i = 0; s.isOk() && i < scan->pointers.size(); ++i) {
    const uint32_t p = scan->pointers[i];
    // Only entries that differ are written, except where the ordinal had no map block: there
    // mapped holds blanks, so each position is set.
    if (!(scan->mapped[p] == scan->places[i]) || scan->mapBlocks[(p - 1) / kMapEntries] == 0) {
      s = map_->set(p, scan->places[i]);
    }
  }
  const std::vector<uint32_t>& deleted = scan->deleted;
  for (size_t i = 0; s.isOk() && i < deleted.size(); ++i) {
    // Deleted positions 3, 7 and 9 are linked 3 to 7, 7 to 9 and 9 to 0, with 3 as the head. After
    // a salvage the list also holds the unreadable positions, merged in and sorted by
    // setAsideUnreadable.
    const MapEntry entry{kDeleted, 0, i + 1 < deleted.size() ? deleted[i + 1] : 0};
    const uint32_t p = deleted[i];
    if (!(scan->mapped[p] == entry) || scan->mapBlocks[(p - 1) / kMapEntries] == 0) s = map_->set(p, entry);
  }
  header_.deletedHead = deleted.empty() ? 0 : deleted.front();
  return s;
}

// Damage is added to problems and the check goes on; a status that is not ok is returned only for
// other failures. The positions are followed into the pages first, filling named, and then the
// pages are searched for records that no position claimed.
Status Table::verifyPaged(std::vector<std::string>* problems) {
  auto problem = [&](const std::string& text) { problems->push_back(text); };
  const std::string& path = data_->path();
  const std::string logProblem = log_->problemOf(baseName(path));
  if (!logProblem.empty()) problem(logProblem);
  if (data_->blockCount() < header_.blocks) {
    problem(path + ": cut short, " + std::to_string(data_->blockCount()) + " blocks where its header calls for " +
            std::to_string(header_.blocks));
  }
  const uint32_t highest = header_.highest;
  std::vector<uint8_t> state(size_t(highest) + 1, 0);
  std::vector<uint32_t> links(size_t(highest) + 1, 0);
  std::vector<std::vector<uint32_t>> named(header_.blocks);
  std::vector<uint8_t> records, record(header_.recordLength);
  std::vector<uint32_t> pointers, unreadable;
  // Through the cache, so that a transaction's own changes are what is checked.
  for (uint32_t p = 1; p <= highest; ++p) {
    MapEntry e;
    Status s = map_->get(p, &e);
    std::string why;
    std::string_view stored;
    if (s.code() == kDataFileDamaged) {
      why = s.detail();
    } else if (!s.isOk()) {
      return s;
    } else if ((state[p] = e.state) == kDeleted) {
      links[p] = e.link;
      continue;
    } else {
      s = locate(p, e, &stored, &why);
      if (!s.isOk()) return s;
      // The entry is noted even when locate found fault with it, so that the page pass does not
      // report the same record again as unnamed.
      if (e.state == kLive && e.link < named.size()) {
        std::vector<uint32_t>& entries = named[e.link];
        if (entries.size() <= e.entry) entries.resize(size_t(e.entry) + 1, 0);
        // If positions 4 and 9 both name one entry, the problem is reported for 9, as 4 was
        // accepted before the clash could be seen.
        if (entries[e.entry] != 0) why = "records " + std::to_string(entries[e.entry]) + " and " + std::to_string(p) +
                                         " are placed in one directory entry";
        entries[e.entry] = p;
      }
      if (why.empty()) {
        s = records_->decode(stored.substr(kStoredRecordHead), record.data(), nullptr);
        if (!s.isOk()) why = "record " + std::to_string(p) + ": " + s.detail();
      }
    }
    if (!why.empty()) {
      // Only the first kListedPositions are described one by one, but all are collected for
      // verifyCounts.
      if (unreadable.size() < kListedPositions) problem(path + ": " + why);
      unreadable.push_back(p);
      continue;
    }
    records.insert(records.end(), record.begin(), record.end());
    pointers.push_back(p);
  }
  verifyCounts(unreadable, pointers.size(), problems);
  // Stops at the real end of the file as well, since missing blocks were already reported as one
  // problem above.
  for (uint32_t b = 1; b < header_.blocks && b < data_->blockCount(); ++b) {
    const uint8_t* data = nullptr;
    Status s = data_->read(b, &data);
    if (s.code() == kDataFileDamaged) {
      problem(s.detail());
      continue;
    }
    if (!s.isOk()) return s;
    uint8_t room = 0;
    s = space_->get(b, &room);
    if (!s.isOk()) {
      problem(s.detail());
      break;
    }
    if (data[0] != kRecordPageType) {
      // Room given to such a block could lead to a record being placed over it.
      if (room != 0) problem(path + ": the space map gives room to block " + std::to_string(b) + ", not a record page");
      continue;
    }
    RecordPage page(const_cast<uint8_t*>(data));
    const std::string flaw = page.problem();
    if (!flaw.empty()) problem(path + ": page " + std::to_string(b) + ": " + flaw);
    // The space map keeps one byte for a block, so the free bytes are converted with byteFor
    // before they are compared.
    if (room != SpaceMap::byteFor(page.freeBytes())) {
      problem(path + ": the space map miscounts the room of page " + std::to_string(b));
    }
    size_t unnamed = 0;
    for (size_t e = 0; e < page.entries(); ++e) {
      // The named list grows only as far as the highest entry a position used, so a directory
      // entry beyond its end is unclaimed.
      const bool held = e < named[b].size() && named[b][e] != 0;
      unnamed += !held && !page.read(e).empty();
    }
    if (unnamed > 0) {
      problem(path + ": page " + std::to_string(b) + " holds " + countOf(unnamed, "record", "records") +
              " that no position names");
    }
  }
  // Needs the state and link of every position, so it can run only after the first loop has
  // finished.
  verifyDeletedChain(state, links, problems);
  verifyKeys(records, pointers, problems);
  return Status::ok();
}

}  // namespace vx::isam
