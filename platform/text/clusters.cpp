/*
 * Finds the boundaries of grapheme clusters in UTF-8 text, as byte offsets. Pure ASCII takes a
 * short path without an iterator; other text goes through a Breaks object, which sets an ICU
 * character iterator to it, and if that fails, code points serve as clusters. The cluster walk,
 * the count and the join test rest on these same boundary rules.
 */
#include "platform/text/clusters.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>

#include "platform/text/utf8.h"

namespace vx::text {
namespace {

// ASCII breaks between any two bytes but CR LF.
std::size_t asciiNext(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  if (text[offset] == '\r' && offset + 1 < text.size() && text[offset + 1] == '\n') return offset + 2;
  return offset + 1;
}

std::size_t asciiPrevious(std::string_view text, std::size_t offset) {
  if (offset == 0) return 0;
  offset = std::min(offset, text.size());
  // Steps over CR LF as one: in "a\r\n", offset 3 goes back to 1, not 2.
  if (offset >= 2 && text[offset - 1] == '\n' && text[offset - 2] == '\r') return offset - 2;
  return offset - 1;
}

std::unique_ptr<icu::BreakIterator> newCharacterIterator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return nullptr;
  return it;
}

// A character break iterator set to one text. The thread's own iterator is
// lent out when free (creating one costs far more than setting its text).
class Breaks {
 public:
  explicit Breaks(std::string_view text) {
    thread_local std::unique_ptr<icu::BreakIterator> shared = newCharacterIterator();
    thread_local bool sharedInUse = false;
    // A visit callback of forEachCluster may call these functions again while the outer Breaks
    // still holds the shared iterator. The inner one then creates its own, as setting the shared
    // one to another text would derail the outer walk.
    if (!sharedInUse && shared) {
      it_ = shared.get();
      inUse_ = &sharedInUse;
      sharedInUse = true;
    } else {
      own_ = newCharacterIterator();
      it_ = own_.get();
    }
    UErrorCode status = U_ZERO_ERROR;
    // The UText refers to the caller's bytes without copying them, so text must outlive this
    // object.
    utext_openUTF8(&utext_, text.data(), static_cast<int64_t>(text.size()), &status);
    if (it_ != nullptr && U_SUCCESS(status)) it_->setText(&utext_, status);
    ok_ = it_ != nullptr && U_SUCCESS(status);
  }
  ~Breaks() {
    utext_close(&utext_);
    if (inUse_ != nullptr) *inUse_ = false;
  }
  Breaks(const Breaks&) = delete;
  Breaks& operator=(const Breaks&) = delete;

  bool ok() const { return ok_; }
  icu::BreakIterator& it() { return *it_; }

 private:
  UText utext_ = UTEXT_INITIALIZER;
  icu::BreakIterator* it_ = nullptr;
  std::unique_ptr<icu::BreakIterator> own_;
  bool* inUse_ = nullptr;
  bool ok_ = false;
};

// Without a break iterator (ICU data missing) a code point is a cluster.
std::size_t codePointNext(std::string_view text, std::size_t offset) {
  return offset >= text.size() ? text.size() : decodeAt(text, offset).next;
}

}  // namespace

std::size_t nextClusterBoundary(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  if (isAscii(text)) return asciiNext(text, offset);
  Breaks breaks(text);
  if (!breaks.ok()) return codePointNext(text, offset);
  int32_t next = breaks.it().following(static_cast<int32_t>(offset));
  return next == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(next);
}

std::size_t previousClusterBoundary(std::string_view text, std::size_t offset) {
  if (offset == 0) return 0;
  offset = std::min(offset, text.size());
  if (isAscii(text)) return asciiPrevious(text, offset);
  Breaks breaks(text);
  if (!breaks.ok()) {
    // Goes back over continuation bytes (10xxxxxx) to the lead byte: for "aé", bytes 61 C3 A9,
    // offset 3 starts at 2, passes A9 and returns 1.
    std::size_t i = offset - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    return i;
  }
  int32_t previous = breaks.it().preceding(static_cast<int32_t>(offset));
  return previous == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(previous);
}

void forEachCluster(std::string_view text, const std::function<bool(std::string_view)>& visit) {
  if (isAscii(text)) {
    for (std::size_t at = 0; at < text.size();) {
      std::size_t next = asciiNext(text, at);
      if (!visit(text.substr(at, next - at))) return;
      at = next;
    }
    return;
  }
  Breaks breaks(text);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = codePointNext(text, at);
    if (breaks.ok()) {
      int32_t boundary = breaks.it().following(static_cast<int32_t>(at));
      next = boundary == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(boundary);
    }
    if (!visit(text.substr(at, next - at))) return;
    at = next;
  }
}

// Appends next to the last cluster and asks whether the first boundary moved past the old end. For
// "e" and U+0301 the old end is 1 and the new boundary 3, so they join; for "e" and "x" the
// boundary stays at 1.
bool joinsLastCluster(std::string_view before, char32_t next) {
  if (before.empty()) return false;
  std::string joined(before.substr(previousClusterBoundary(before, before.size())));
  const std::size_t last = joined.size();
  appendUtf8(joined, next);
  return nextClusterBoundary(joined, 0) > last;
}

int clusterCount(std::string_view text) {
  int count = 0;
  forEachCluster(text, [&](std::string_view) {
    ++count;
    return true;
  });
  return count;
}

}  // namespace vx::text
