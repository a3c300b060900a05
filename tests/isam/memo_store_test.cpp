// The memo store on its own: texts round trip, memos cost what they hold,
// freed chunks are reused, damage gives 92 and never spreads, and verify
// finds what is wrong with the space.
#include "platform/isam/memo_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "platform/isam/errors.h"
#include "platform/isam/keyed_file.h"
#include "tests/isam/fault_env.h"

namespace vx::isam::testing {
namespace {

constexpr char kPath[] = "/mem/NOTES.MEM";
// The length the tests open the store with. A longer text is refused, and read fills a buffer of
// exactly this many characters.
constexpr uint32_t kLength = 400;
constexpr uint64_t kFileId = 0x1234'5678'9ABC'DEF1;

using Ref = MemoRef;

::testing::AssertionResult ok(const Status& s) {
  if (s.isOk()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "error " << s.code() << ": " << s.detail();
}

// Builds what read should deliver: the text with blanks up to kLength. For an empty memo, and for
// a damaged one, that is 400 blanks. resize would also cut a longer text, so callers pass at most
// kLength characters.
std::string padded(std::string_view text) {
  std::string s(text);
  s.resize(kLength, ' ');
  return s;
}

// Mirrors what the store does to a text before keeping it. Blanks and NULs come off the end in any
// mixture, while those further in stay: the 11 bytes "call back", blank, NUL become 9.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == 0)) text.pop_back();
  return text;
}

// Leaves out length and checksum, so that two refs can be compared by position although their
// texts differ.
MemoPlace placeOf(const Ref& ref) { return {ref.block, ref.unit}; }

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// Text of the given length with CP437 letters and blanks among ASCII.
std::string randomText(std::mt19937& rng, size_t length) {
  // The blank is part of the alphabet, so a random text can end in blanks. Tests that need the
  // stored text trim the result first, or append a letter to fix the length.
  static const std::string kAlphabet =
      "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ 0123456789.,-\x81\x84\x94\x87\xA4\xE1\xC4\xB3";
  std::string text(length, ' ');
  for (char& c : text) c = kAlphabet[rng() % kAlphabet.size()];
  return text;
}

using Used = std::vector<std::pair<uint32_t, Ref>>;

// Tests change memos through store_, which works on the cached blocks of file_, and the bytes in
// env_ follow when file_ is written out. Damage can therefore be done at two levels: change()
// alters a cached block at once, while disk() alters the stored bytes, which takes a write-out
// before and a reopen after.
class MemoStoreTest : public ::testing::Test {
 public:
  void SetUp() override { fresh(); }

  // An empty store, written out.
  void fresh() {
    file_ = openFile(kPath, OpenHow::CreateTruncate);
    // initialize has to come before openStore, which checks the header that it lays down. Table
    // tests call fresh() again for each case, so the file is truncated and nothing carries over.
    ASSERT_TRUE(ok(MemoStore::initialize(file_.get(), kLength, kFileId)));
    ASSERT_EQ(openStore(), "");
    ASSERT_TRUE(ok(file_->writeOut(false)));
  }

  // Helpers that return a value check with EXPECT, because ASSERT compiles only in functions
  // returning void.
  std::unique_ptr<BlockFile> openFile(const std::string& path, OpenHow how) {
    std::unique_ptr<EnvFile> f;
    EXPECT_TRUE(ok(env_.open(path, how, &f)));
    auto file = std::make_unique<BlockFile>(std::move(f), path, Trailers::kHeaderBlock);
    EXPECT_TRUE(ok(file->init()));
    return file;
  }

  // Why the store is out of step; "" when it is not.
  std::string openStore() {
    // The starting text keeps an open that never sets the reason from passing for a store in step,
    // which is reported as "".
    std::string why = "not opened";
    // A store out of step is no error of open itself: the status stays ok and the reason comes
    // back in why.
    EXPECT_TRUE(ok(store_.open(file_.get(), kLength, kFileId, &why)));
    return why;
  }

  // As a later process would find the file.
  std::string reopen() {
    // Written out first, since pending changes would go with the old BlockFile. Tests that damage
    // disk() have already written out by then, so nothing pending covers the damage.
    EXPECT_TRUE(ok(file_->writeOut(false)));
    // The old BlockFile is destroyed by this assignment, so store_ must be opened on the new one
    // before it is used again.
    file_ = openFile(kPath, OpenHow::ReadWrite);
    return openStore();
  }

  // The returned ref is what later reads, rewrites and releases need, together with the same
  // record number. The store is asked for a memo by both.
  Ref put(uint32_t pointer, std::string_view text) {
    Ref ref;
    EXPECT_TRUE(ok(store_.store(pointer, text, &ref)));
    return ref;
  }

  // The old ref is spent after this call: the memo may have moved and its former chunk may be
  // handed to another record. Callers go on with the ref returned.
  Ref rewrite(uint32_t pointer, const Ref& old, std::string_view text) {
    Ref ref;
    EXPECT_TRUE(ok(store_.replace(pointer, old, text, &ref)));
    return ref;
  }

  std::string get(uint32_t pointer, const Ref& ref) {
    // Filled with question marks so that a read which leaves part of the buffer untouched cannot
    // match the blank-padded text.
    std::string out(kLength, '?');
    EXPECT_TRUE(ok(store_.read(pointer, ref, out.data())));
    return out;
  }

  // The list must name the memo of each record still in use, because units that are neither listed
  // nor on a free list are reported as lost. Finding problems is not a failure of verify, so the
  // status must be ok even for a damaged store.
  std::vector<std::string> problems(const Used& used) {
    std::vector<std::string> found;
    EXPECT_TRUE(ok(store_.verify(used, &found)));
    return found;
  }

  // A block to damage by hand, through the cache.
  uint8_t* change(uint32_t block) {
    uint8_t* data = nullptr;
    EXPECT_TRUE(ok(file_->write(block, &data)));
    return data;
  }

  // Releases a memo and moves its chunk, as it is, to the free list of another size.
  void releaseOntoList(uint32_t pointer, const Ref& ref, uint32_t units) {
    EXPECT_TRUE(ok(store_.release(pointer, ref)));
    uint8_t* header = change(0);
    // The release has just put the chunk on the list of its own size. Emptying that head keeps the
    // chunk from being on two lists, and it would also drop other chunks waiting there, so this
    // suits a list that was empty before.
    setFreeHead(header, unitsFor(ref.length), {});
    // The chunk still records its real size, so the list it now heads and its own header disagree.
    setFreeHead(header, units, placeOf(ref));
  }

  // Returns a copy, so that bytes taken before an operation can be compared with the cached block
  // after it.
  std::string headerBytes() {
    const uint8_t* data = nullptr;
    EXPECT_TRUE(ok(file_->read(0, &data)));
    return std::string(reinterpret_cast<const char*>(data), kBlockSize);
  }

  // Changes still in the cache do not show here. The name is looked up on each call, so after a
  // rename onto kPath this gives the new file's bytes.
  std::string& disk() { return env_.nodes()[kPath]->data; }

  // Declared before file_ and therefore destroyed after it, since the open file belongs to this
  // environment.
  FaultEnv env_;
  std::unique_ptr<BlockFile> file_;
  MemoStore store_;
};

TEST_F(MemoStoreTest, TextsRoundTripAsTheyWereStored) {
  std::mt19937 rng(7);
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"blanks only", "      "},
      {"one letter", "a"},
      {"trailing blanks and NULs dropped", std::string("call back \0 ", 11)},
      {"leading and inner blanks kept", "  two   words"},
      {"a NUL inside", std::string("a\0b", 3)},
      {"fills one unit", std::string(kMemoUnit - kChunkHeader, 'u')},
      {"one byte into a second unit", std::string(kMemoUnit - kChunkHeader + 1, 'v')},
      {"CP437", "\x81""ber \x84rger, Stra\xE1""e \xC4\xC4\xB3 \x9B\xFE"},
      {"400 characters", randomText(rng, 399) + "z"},
  };
  // Kept in the order of the cases, so that used[i] belongs to cases[i] after the reopen. Empty
  // refs are listed too, as verify and release must accept them.
  Used used;
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    const std::string expected = trimmed(cases[i].text);
    Ref ref = put(i + 1, cases[i].text);
    EXPECT_EQ(ref.length, expected.size()) << cases[i].name;
    if (expected.empty()) {
      EXPECT_EQ(ref, Ref{}) << cases[i].name;
    }
    used.emplace_back(i + 1, ref);
  }
  // Reading after a reopen shows that the texts come from the file and not from blocks still
  // cached.
  ASSERT_EQ(reopen(), "");
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(get(used[i].first, used[i].second), padded(trimmed(cases[i].text))) << cases[i].name;
    EXPECT_EQ(store_.problem(used[i].first, used[i].second), "") << cases[i].name;
  }
  EXPECT_EQ(problems(used), std::vector<std::string>{});
  for (const auto& [pointer, ref] : used) EXPECT_TRUE(ok(store_.release(pointer, ref)));
  // With no memo in use, each unit carved so far must be on a free list, or verify would report it
  // as lost.
  EXPECT_EQ(problems({}), std::vector<std::string>{});
}

TEST_F(MemoStoreTest, EmptyMemosTakeNoSpaceAndLongOnesAreRefused) {
  for (uint32_t p = 1; p <= 1000; ++p) EXPECT_EQ(put(p, p % 2 ? "" : "   "), Ref{});
  // The one block is the header; a thousand empty memos have not caused a single data block.
  EXPECT_EQ(file_->blockCount(), 1u);
  Ref ref;
  EXPECT_EQ(store_.store(1, std::string(kLength + 1, 'x'), &ref).code(), kInvalidRecordDeclaration);
  EXPECT_EQ(store_.replace(1, {}, std::string(kLength + 1, 'x'), &ref).code(), kInvalidRecordDeclaration);
  EXPECT_EQ(ref, Ref{});
  // The limit applies after trailing blanks are dropped: 404 characters are given and 400 are
  // kept.
  EXPECT_EQ(put(1, std::string(kLength, 'x') + "    ").length, kLength);
}

TEST_F(MemoStoreTest, MemoLengthsOutsideOneBlockAreRefused) {
  // The two values just outside the allowed range, one at each end.
  for (uint32_t length : {0u, kMaxMemoLength + 1}) {
    std::string why;
    EXPECT_EQ(store_.open(file_.get(), length, kFileId, &why).code(), kInvalidRecordDeclaration) << length;
    EXPECT_EQ(MemoStore::initialize(file_.get(), length, kFileId).code(), kInvalidRecordDeclaration) << length;
  }
}

// Nine chunks of 13 units fill 117 units of a block; the tenth starts the
// next block and the tail of 11 units waits on its free list.
TEST_F(MemoStoreTest, ChunksNeverStraddleABlockAndTailsAreReused) {
  const uint32_t largest = unitsFor(kLength);
  const uint32_t perBlock = kUnitsPerBlock / largest;
  // With 13 units to the largest chunk, a block of 128 units holds 9 of them, and 128 - 117 leaves
  // 11.
  const uint32_t tail = kUnitsPerBlock - perBlock * largest;
  for (uint32_t p = 1; p <= perBlock; ++p) EXPECT_EQ(put(p, std::string(kLength, 'a')).block, 1u);
  const Ref next = put(perBlock + 1, std::string(kLength, 'b'));
  EXPECT_EQ(placeOf(next), (MemoPlace{2, 0}));
  // The text and the chunk header together fill the tail exactly. 100 is merely a record number
  // not used so far.
  const Ref inTail = put(100, std::string(tail * kMemoUnit - kChunkHeader, 't'));
  EXPECT_EQ(placeOf(inTail), (MemoPlace{1, static_cast<uint8_t>(perBlock * largest)}));
  EXPECT_EQ(get(100, inTail), padded(std::string(tail * kMemoUnit - kChunkHeader, 't')));
}

TEST_F(MemoStoreTest, FreedChunksAreReusedBeforeTheFileGrows) {
  const Ref first = put(1, std::string(50, 'a'));
  const Ref keep = put(2, "keep");
  ASSERT_TRUE(ok(store_.release(1, first)));
  const Ref again = put(3, std::string(45, 'b'));  // another text of the same size
  EXPECT_EQ(placeOf(again), placeOf(first));
  EXPECT_EQ(get(3, again), padded(std::string(45, 'b')));

  // A shrinking memo frees its old chunk, and one of its old size takes it.
  const Ref wide = put(4, std::string(200, 'w'));
  const Ref narrow = rewrite(4, wide, "short now");
  EXPECT_NE(placeOf(narrow), placeOf(wide));
  // 199 characters round up to as many units as 200, so this text fits the chunk that the
  // shrinking memo gave up.
  const Ref taken = put(5, std::string(199, 'x'));
  EXPECT_EQ(placeOf(taken), placeOf(wide));

  // A rewrite of the same size stays in place; a growing one moves.
  const Ref sameSize = rewrite(3, again, std::string(45, 'c'));
  EXPECT_EQ(placeOf(sameSize), placeOf(again));
  const Ref grown = rewrite(3, sameSize, std::string(300, 'g'));
  EXPECT_NE(placeOf(grown), placeOf(sameSize));
  EXPECT_EQ(get(2, keep), padded("keep"));
  // Moves leave old chunks behind. This checks that the chunks given up reached a free list and
  // that no two memos share a unit.
  EXPECT_EQ(problems({{2, keep}, {3, grown}, {4, narrow}, {5, taken}}), std::vector<std::string>{});
}

TEST_F(MemoStoreTest, AnUnchangedMemoTouchesNoBlock) {
  const Ref ref = put(1, "the same text");
  // After a reopen nothing is pending, so hasChanges at the end speaks for the two rewrites alone.
  ASSERT_EQ(reopen(), "");
  // The trailing blanks are dropped before the comparison with the stored text, so this counts as
  // unchanged and gives back the same ref.
  EXPECT_EQ(rewrite(1, ref, "the same text   "), ref);
  EXPECT_EQ(rewrite(2, {}, ""), Ref{});
  EXPECT_FALSE(file_->hasChanges());
}

// A store of 100,000 memos of 0 to 200 characters costs about what they hold.
TEST_F(MemoStoreTest, MemosCostWhatTheyHold) {
  constexpr uint32_t kMemos = 100000;
  std::mt19937 rng(2024);
  uint64_t rounded = 0;
  Used used;
  for (uint32_t p = 1; p <= kMemos; ++p) {
    const std::string text = trimmed(randomText(rng, rng() % 201));
    // Sums the least space the texts can take: header and text of each memo in whole units, and
    // nothing for an empty one.
    if (!text.empty()) rounded += unitsFor(text.size()) * kMemoUnit;
    used.emplace_back(p, put(p, text));
  }
  ASSERT_EQ(reopen(), "");
  const uint64_t bytes = disk().size();
  // Allows 30 percent above that sum for space the blocks cannot use, and one more block for the
  // header.
  EXPECT_LE(bytes, rounded * 13 / 10 + kBlockSize);
  // Less than a third of what 406 bytes for each memo would come to: 40,600,000 / 3, or about 13.5
  // million bytes.
  EXPECT_LT(bytes, uint64_t(kMemos) * (6 + kLength) / 3);
  EXPECT_EQ(problems(used), std::vector<std::string>{});
}

// Random stores, rewrites, releases, reopenings and discarded units of work
// against a map of what each record's memo should be.
TEST_F(MemoStoreTest, RandomWorkAgreesWithAModel) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    fresh();
    std::mt19937 rng(seed);
    // Maps a record number to its trimmed text and its current ref. Records with an empty memo
    // stay in the map with an empty ref.
    std::map<uint32_t, std::pair<std::string, Ref>> model;
    auto usedOf = [&] {
      Used used;
      for (const auto& [pointer, memo] : model) used.emplace_back(pointer, memo.second);
      return used;
    };
    auto randomLength = [&]() -> size_t {
      // A quarter of the texts are empty, and the others favour short lengths while still reaching
      // kLength, so chunks of many sizes are freed and reused.
      switch (rng() % 4) {
        case 0: return 0;
        case 1: return rng() % 30;
        case 2: return rng() % 200;
        default: return rng() % (kLength + 1);
      }
    };
    auto step = [&] {
      // Only 300 record numbers for 3000 steps, so most steps soon meet a memo that exists and
      // rewrite or release it.
      const uint32_t pointer = 1 + rng() % 300;
      auto found = model.find(pointer);
      const std::string text = randomText(rng, randomLength());
      if (rng() % 4 == 0 && found != model.end()) {
        ASSERT_TRUE(ok(store_.release(pointer, found->second.second)));
        model.erase(found);
      } else if (found != model.end()) {
        // The rewrite runs with the old ref before the pair is assigned, so the ref is not
        // overwritten while still needed.
        found->second = {trimmed(text), rewrite(pointer, found->second.second, text)};
      } else {
        model[pointer] = {trimmed(text), put(pointer, text)};
      }
    };
    for (int n = 1; n <= 3000; ++n) {
      const unsigned what = rng() % 100;
      if (what == 0) {
        ASSERT_EQ(reopen(), "");
      } else if (what == 1) {
        // A unit of work given up: the store must not remember any of it.
        ASSERT_TRUE(ok(file_->writeOut(false)));
        // The write-out just before this sets the state that discard returns to. Without it,
        // discard would also drop earlier steps that the model keeps.
        const auto before = model;
        for (int k = 0; k < 20; ++k) step();
        // store_ is not opened again after this, so anything it holds in memory must still agree
        // with the restored blocks.
        file_->discard();
        model = before;
      } else {
        step();
      }
      if (n % 300 == 0) {
        ASSERT_EQ(problems(usedOf()), std::vector<std::string>{}) << "after step " << n;
        for (const auto& [pointer, memo] : model) ASSERT_EQ(get(pointer, memo.second), padded(memo.first));
      }
    }
  }
}

// The chunks of the damage cases: the memo read, another record's, a free one.
struct Chunks {
  // Filled from three calls of put in a braced list, which runs them from left to right. The order
  // of the fields thus decides which record each belongs to.
  Ref ref, other, freed;
};

// Blocks count from the start of the file, header included, so a memo in block 1 begins at least
// kBlockSize bytes in.
size_t chunkOffset(const Ref& ref) { return ref.block * kBlockSize + ref.unit * kMemoUnit; }

// Damage of every kind gives 92 on reading and on release, and a release of
// a chunk that does not match its ref leaves the free lists alone.
TEST_F(MemoStoreTest, DamageGives92AndNeverSpreads) {
  // Each case sets one of the two functions: damage alters the file, refToRead alters the ref. A
  // ref at unit 127 for a memo of two units would end at 129, past the 128 units of a block.
  const struct {
    const char* name;
    std::function<void(std::string* disk, size_t chunk)> damage = nullptr;  // at the memo's chunk
    std::function<Ref(Chunks)> refToRead = nullptr;                         // nullptr: the memo's own
  } cases[] = {
      {"a zeroed block", [](std::string* d, size_t at) { std::fill_n(&(*d)[at - at % kBlockSize], kBlockSize, 0); }},
      {"a flipped text byte", [](std::string* d, size_t at) { (*d)[at + kChunkHeader + 2] ^= 1; }},
      {"a flipped length", [](std::string* d, size_t at) { (*d)[at + 4] ^= 1; }},
      {"a state turned free", [](std::string* d, size_t at) { (*d)[at + 7] = kFreeChunk; }},
      {"the file cut short", [](std::string* d, size_t) { d->resize(kBlockSize); }},
      {"a ref at a free chunk", nullptr, [](Chunks c) { return c.freed; }},
      {"a ref at another record's chunk", nullptr, [](Chunks c) { return c.other; }},
      {"a ref with another checksum", nullptr, [](Chunks c) { c.ref.checksum ^= 1; return c.ref; }},
      {"a ref past the carving point", nullptr, [](Chunks c) { c.ref.block += 3; return c.ref; }},
      {"a ref at the header block", nullptr, [](Chunks c) { c.ref.block = 0; return c.ref; }},
      {"a ref across the end of a block", nullptr, [](Chunks c) { c.ref.unit = 127; return c.ref; }},
      {"a ref longer than a memo", nullptr, [](Chunks c) { c.ref.length = kLength + 1; return c.ref; }},
      {"an empty ref with a place", nullptr, [](Chunks c) { return Ref{0, 0, c.ref.block, 0}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const Chunks chunks{put(7, "the memo of seven, long enough for two units"),
                        put(8, "the memo of eight, long enough for two units"),
                        put(9, "the memo of nine, long enough for two units")};
    ASSERT_TRUE(ok(store_.release(9, chunks.freed)));
    // The chunks must be in the stored bytes before damage can alter them there.
    ASSERT_TRUE(ok(file_->writeOut(false)));
    if (c.damage) {
      c.damage(&disk(), chunkOffset(chunks.ref));
      const bool cutShort = c.name == std::string("the file cut short");
      // Damage to a data block goes unnoticed on opening, because the header is still right. Only
      // the shortened file contradicts its header at once.
      EXPECT_EQ(reopen().empty(), !cutShort);
    }
    const Ref bad = c.refToRead ? c.refToRead(chunks) : chunks.ref;
    std::string out(kLength, '?');
    Status s = store_.read(7, bad, out.data());
    EXPECT_EQ(s.code(), kDataFileDamaged) << s.detail();
    EXPECT_NE(s.detail().find("the memo of record 7"), std::string::npos) << s.detail();
    // A failed read still fills the whole buffer, with blanks, so a caller never sees leftovers.
    EXPECT_EQ(out, padded(""));
    EXPECT_NE(store_.problem(7, bad), "");
    const std::string header = headerBytes();
    EXPECT_EQ(store_.release(7, bad).code(), kDataFileDamaged);
    EXPECT_EQ(headerBytes(), header) << "a failed release changed the free lists";
    EXPECT_FALSE(problems({{7, bad}, {8, chunks.other}}).empty());
  }
}

// A free list damaged (a chunk flipped, a head at a chunk in use, a cycle)
// gives 92 when it is reached and never hands out a chunk in use.
TEST_F(MemoStoreTest, ADamagedFreeListNeverHandsOutAChunkInUse) {
  const std::string text = "twenty-four characters!!";  // one unit
  const struct {
    const char* name;
    // Called with the places of the two freed chunks and of the memo still in use, after both
    // releases.
    std::function<void(MemoStoreTest* t, MemoPlace first, MemoPlace second, MemoPlace used)> damage;
  } cases[] = {
      {"a flipped byte in a free chunk", [](MemoStoreTest* t, MemoPlace first, MemoPlace, MemoPlace) {
         // The byte lies behind the chunk header, in a part that holds no text, so a free chunk
         // must be checked over its contents as well.
         t->change(first.block)[first.unit * kMemoUnit + kChunkHeader] ^= 1;
       }},
      {"a head at a chunk in use", [](MemoStoreTest* t, MemoPlace, MemoPlace, MemoPlace used) {
         setFreeHead(t->change(0), 1, used);
       }},
      {"a cycle", [](MemoStoreTest* t, MemoPlace first, MemoPlace second, MemoPlace) {
         // first was the end of the list. With second as its successor the list runs second,
         // first, second and so on.
         putFreeChunk(t->change(first.block), first, 1, second);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const Ref first = put(1, text);
    const Ref second = put(2, text);
    const Ref kept = put(3, text);
    ASSERT_TRUE(ok(store_.release(1, first)));
    ASSERT_TRUE(ok(store_.release(2, second)));  // the list: second, first
    c.damage(this, placeOf(first), placeOf(second), placeOf(kept));
    EXPECT_FALSE(problems({{3, kept}}).empty());
    Status s;
    std::vector<Ref> taken;
    // Two chunks are on the list, so the fault is met within four stores. In the cycle, the third
    // store is led back to second, which is in use by then.
    for (int n = 0; n < 4 && s.isOk(); ++n) {
      // The entry is added before the call, so a store that fails leaves an empty ref at the end,
      // which must not point at the kept chunk either.
      taken.emplace_back();
      s = store_.store(10 + n, "something new, one unit.", &taken.back());
    }
    EXPECT_EQ(s.code(), kDataFileDamaged) << s.detail();
    EXPECT_EQ(get(3, kept), padded(text));
    for (const Ref& t : taken) EXPECT_NE(placeOf(t), placeOf(kept));
  }
}

// Faults that only verify sees, made by hand.
TEST_F(MemoStoreTest, VerifyFindsLostSpaceOverlapsAndCycles) {
  const std::string text = "one unit of text";
  const struct {
    const char* name;
    // a and b take one unit each, at units 0 and 1 of block 1, and the expected messages depend on
    // that layout.
    std::function<Used(MemoStoreTest* t, const Ref& a, const Ref& b)> make;  // the faults, and the memos in use
    const char* expected;
  } cases[] = {
      {"nothing wrong", [](MemoStoreTest*, const Ref& a, const Ref& b) { return Used{{1, a}, {2, b}}; },
       ""},
      {"a chunk no record holds", [](MemoStoreTest*, const Ref& a, const Ref&) { return Used{{1, a}}; },
       "block 1 unit 1: 1 unit in no chunk (space lost)"},
      {"two records at one chunk",
       [](MemoStoreTest*, const Ref& a, const Ref& b) { return Used{{1, a}, {2, a}, {3, b}}; },
       "the memo of record 2 at block 1 unit 0 overlaps the memo of record 1"},
      {"a free chunk over a used one",
       [](MemoStoreTest* t, const Ref& a, const Ref& b) {
         // Puts a's one-unit chunk on the list for two units. The chunk is then rewritten to claim
         // two, so that it reaches over unit 1, where b lies.
         t->releaseOntoList(1, a, 2);
         // Only the free chunk's first unit is written, so b stays as it is.
         uint8_t scratch[kBlockSize];
         putFreeChunk(scratch, placeOf(a), 2, {});
         std::memcpy(t->change(a.block) + a.unit * kMemoUnit, scratch + a.unit * kMemoUnit, kMemoUnit);
         return Used{{2, b}};
       },
       "a free chunk at block 1 unit 0 overlaps the memo of record 2"},
      {"a cycle in a free list",
       [](MemoStoreTest* t, const Ref& a, const Ref& b) {
         EXPECT_TRUE(ok(t->store_.release(1, a)));
         EXPECT_TRUE(ok(t->store_.release(2, b)));
         // The releases left the list as b, then a. Giving a the successor b closes the ring, and
         // b at unit 1 is the first chunk met twice.
         putFreeChunk(t->change(a.block), placeOf(a), 1, placeOf(b));
         return Used{};
       },
       "the free list of chunks of 1 unit runs in a cycle at block 1 unit 1"},
      {"a free list through a used chunk",
       [](MemoStoreTest* t, const Ref& a, const Ref& b) {
         setFreeHead(t->change(0), 1, placeOf(b));
         return Used{{1, a}, {2, b}};
       },
       "the free list of chunks of 1 unit holds block 1 unit 1, which is no free chunk of that size"},
      {"a free chunk of another size",
       [](MemoStoreTest* t, const Ref& a, const Ref& b) {
         t->releaseOntoList(1, a, 2);
         return Used{{2, b}};
       },
       "the free list of chunks of 2 units holds block 1 unit 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const Ref a = put(1, text);
    const Ref b = put(2, text);
    const std::string found = joined(problems(c.make(this, a, b)));
    // An empty text is found in any string, so the case without faults has to compare for
    // equality.
    if (*c.expected == 0) {
      EXPECT_EQ(found, "");
    } else {
      EXPECT_NE(found.find(c.expected), std::string::npos) << found;
    }
  }
}

TEST_F(MemoStoreTest, VerifyListsTheFirstProblemsAndCountsTheRest) {
  Used used;
  for (uint32_t p = 1; p <= 100; ++p) used.emplace_back(p, put(p, "memo " + std::to_string(p)));
  // One hundred memos of one unit each fit in block 1, so clearing it damages them all.
  std::memset(change(1), 0, kBlockSize);
  const std::vector<std::string> found = problems(used);
  // Twenty problems are written out and one line counts the rest: 100 - 20 = 80.
  ASSERT_EQ(found.size(), 21u);
  EXPECT_EQ(found.front(), std::string(kPath) + ": the memo of record 1 is damaged");
  EXPECT_EQ(found.back(), std::string(kPath) + ": and 80 more problems");
}

TEST_F(MemoStoreTest, AHeaderOutOfStepIsReportedAndStopsEveryChange) {
  // Changes one 32-bit field of the header and seals the block again, so that its checksum holds
  // and the check of the field itself is reached.
  auto sealed = [](std::string* d, size_t at, uint32_t value) {
    auto* block = reinterpret_cast<uint8_t*>(d->data());
    storeLe32(block + at, value);
    BlockFile::sealTrailer(block);
  };
  // A memo whose chunk is still there reads, for a salvage to keep it.
  const struct {
    const char* name;
    std::function<void(std::string* disk)> damage;
    const char* expected;
    // False where the damage also takes away block 1, which holds the memo.
    bool memoReads = true;
  } cases[] = {
      {"no header", [](std::string* d) { d->clear(); }, "has no header", false},
      {"a zeroed header", [](std::string* d) { std::fill_n(d->begin(), kBlockSize, 0); }, "fails its checks"},
      {"a flipped header byte", [](std::string* d) { (*d)[40] ^= 1; }, "fails its checks"},
      {"version 1", [&](std::string* d) { sealed(d, 8, 1); }, "is of version 1"},
      {"another memo length", [&](std::string* d) { sealed(d, 12, 200); }, "has another memo length"},
      {"another data file", [&](std::string* d) { sealed(d, 16, 99); }, "belongs to another data file"},
      {"a carving point past the end", [&](std::string* d) { sealed(d, 24, 9); }, "is cut short"},
      {"a free-list head outside", [&](std::string* d) { sealed(d, 32, 77); },
       "fails its checks (a place outside the store)"},
      {"the file cut short", [](std::string* d) { d->resize(kBlockSize); }, "is cut short", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    const Ref ref = put(1, "a memo");
    ASSERT_EQ(reopen(), "");
    c.damage(&disk());
    const std::string why = reopen();
    EXPECT_NE(why.find(std::string(kPath) + " " + c.expected), std::string::npos) << why;
    Ref added;
    EXPECT_EQ(store_.store(2, std::string(kLength, 'x'), &added).code(), kDataFileDamaged);
    std::string out(kLength, '?');
    // Reading needs only the chunk and its ref, so it goes on working under a bad header, while
    // store and release have to refuse.
    EXPECT_EQ(store_.read(1, ref, out.data()).code(), c.memoReads ? 0 : int(kDataFileDamaged));
    EXPECT_EQ(store_.release(1, ref).code(), kDataFileDamaged);
    // The header gives one problem, and a memo that can no longer be read gives a second.
    EXPECT_EQ(problems({{1, ref}}).size(), c.memoReads ? 1u : 2u);
  }
}

// A rebuild lays out exactly the memos given, packed, in a new file.
TEST_F(MemoStoreTest, ARebuildPacksTheMemosItIsGiven) {
  std::mt19937 rng(99);
  std::map<uint32_t, std::pair<std::string, Ref>> memos;
  for (uint32_t p = 1; p <= 3000; ++p) {
    std::string text = trimmed(randomText(rng, rng() % (kLength + 1)));
    memos[p] = {text, put(p, text)};
  }
  // Releases the memos of odd record numbers, which leaves 1500 memos with holes between them.
  for (uint32_t p = 1; p <= 3000; p += 2) {
    ASSERT_TRUE(ok(store_.release(p, memos[p].second)));
    memos.erase(p);
  }
  ASSERT_EQ(reopen(), "");
  std::vector<std::pair<uint32_t, std::string>> kept;
  uint64_t rounded = 0;
  for (const auto& [pointer, memo] : memos) {
    kept.emplace_back(pointer, memo.first);
    if (!memo.first.empty()) rounded += unitsFor(memo.first.size()) * kMemoUnit;
  }
  const uint64_t before = disk().size();
  std::unique_ptr<BlockFile> rebuilt = openFile("/mem/NOTES.MEM.$$$", OpenHow::CreateTruncate);
  std::vector<Ref> refs;
  ASSERT_TRUE(ok(MemoStore::rebuild(rebuilt.get(), kLength, kFileId, kept, &refs)));
  // The refs come back in the order of kept, one for each entry, so the caller can match them by
  // index.
  ASSERT_EQ(refs.size(), kept.size());
  ASSERT_TRUE(ok(rebuilt->writeOut(true)));
  // The new file is written out before it takes the name. file_ still belongs to the old one but
  // has had nothing pending since the last reopen, so the next reopen simply lets it go.
  ASSERT_TRUE(ok(env_.rename("/mem/NOTES.MEM.$$$", kPath)));
  ASSERT_EQ(reopen(), "");
  Used used;
  for (size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(get(kept[i].first, refs[i]), padded(kept[i].second));
    used.emplace_back(kept[i].first, refs[i]);
  }
  EXPECT_EQ(problems(used), std::vector<std::string>{});
  // Tighter than the bound for a grown store: 10 percent for unused tails, and two blocks for the
  // header and a last block partly filled.
  EXPECT_LE(disk().size(), rounded * 11 / 10 + 2 * kBlockSize);
  EXPECT_LT(disk().size(), before);
}

TEST(MemoRefTest, ElevenBytesInASlotRoundTrip) {
  const Ref refs[] = {{}, {1, 0x01020304, 0x0A0B0C0D, 5}, {kLength, UINT32_MAX, UINT32_MAX, 127}};
  for (const Ref& ref : refs) {
    // One spare byte on each side shows whether encoding writes outside its eleven bytes.
    uint8_t bytes[kMemoRefBytes + 2];
    std::memset(bytes, 0xEE, sizeof bytes);
    encodeMemoRef(ref, bytes + 1);
    EXPECT_EQ(decodeMemoRef(bytes + 1), ref);
    EXPECT_EQ(bytes[0], 0xEE);
    EXPECT_EQ(bytes[kMemoRefBytes + 1], 0xEE);
  }
  uint8_t bytes[kMemoRefBytes];
  encodeMemoRef(refs[1], bytes);
  // Low byte first throughout: two bytes of length, four of checksum, four of block and one of
  // unit, 2 + 4 + 4 + 1 = 11.
  const uint8_t expected[kMemoRefBytes] = {1, 0, 4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 5};
  EXPECT_EQ(std::memcmp(bytes, expected, kMemoRefBytes), 0);
}

}  // namespace
}  // namespace vx::isam::testing
