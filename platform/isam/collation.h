// The order of a directory's text keys: an ICU collator at secondary
// strength, so letter case does not count and accents do. Each text becomes
// a sort key, and sort keys compare byte by byte.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/isam/status.h"

struct UCollator;

namespace vx::isam {

// What a data file's header records of the collation its keys were built by.
struct CollationStamp {
  static constexpr size_t kNameBytes = 32;
  std::string name;                  // "und", "sv"; empty when none is recorded
  std::array<uint8_t, 4> version{};  // the collator's version

  bool recorded() const { return !name.empty(); }
  friend bool operator==(const CollationStamp&, const CollationStamp&) = default;
};

std::string versionText(const std::array<uint8_t, 4>& version);

class Collation {
 public:
  // The collator of that name, opened once for the process and kept. An
  // unknown name (one ICU would only answer with its root order) is refused.
  static Status named(std::string_view name, const Collation** collation);

  ~Collation();
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  const CollationStamp& stamp() const { return stamp_; }

  // The sort key of `text` without its trailing blanks, cut or padded with
  // 0x00 to `width` bytes. A sort key holds 0x00 only as its last byte, so a
  // shorter text sorts first and what follows in an entry never counts
  // against it.
  void sortKey(std::string_view text, uint8_t* out, size_t width) const;
  // The primary weights of `text`: the start of the sort key of any text that
  // begins with letters equal to it at the first level.
  std::string primaryWeights(std::string_view text) const;
  // Some prefix of `text` of whole characters equals `typed` at secondary strength.
  bool startsWith(std::string_view text, std::string_view typed) const;

 private:
  Collation(UCollator* collator, CollationStamp stamp) : collator_(collator), stamp_(std::move(stamp)) {}
  std::string sortKeyOf(std::string_view text) const;
  // The sort key into out; its length, which may exceed capacity (then out is not all of it).
  size_t sortKeyInto(std::string_view text, uint8_t* out, size_t capacity) const;

  UCollator* collator_;
  CollationStamp stamp_;
};

// The collation a directory gets when its first data file is made: what
// setCollationForNewFiles chose, else $VEXLOR_COLLATION, else "und" (the root order).
std::string collationForNewFiles();
void setCollationForNewFiles(std::string_view name);

}  // namespace vx::isam
