#include "data/record_search.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "data/contact_links.h"
#include "platform/isam/record_codec.h"

namespace vx::data {
namespace {

// A text typed as a phone number: digits with the usual separators, at least three digits.
std::string phoneDigits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else if (std::string_view(" ()-./+").find(c) == std::string_view::npos) {
      return "";
    }
  }
  return digits.size() >= 3 ? digits : "";
}

// Upper case in place when every byte is ASCII; false (and the text left
// half done) when one is not. Eight bytes at a time: with no high bit set,
// adding to a byte carries into no other.
bool foldAscii(std::string& text) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x80 * kOnes;
  char* bytes = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if ((word & kHigh) != 0) return false;
    const uint64_t fromA = word + (0x80 - 'a') * kOnes;      // high bit: at least 'a'
    const uint64_t pastZ = word + (0x80 - 'z' - 1) * kOnes;  // high bit: past 'z'
    word ^= ((fromA & ~pastZ) & kHigh) >> 2;                 // 0x20 off the small letters
    std::memcpy(bytes + i, &word, sizeof word);
  }
  for (; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte >= 0x80) return false;
    if (byte >= 'a' && byte <= 'z') bytes[i] = static_cast<char>(byte - ('a' - 'A'));
  }
  return true;
}

std::string digitsOf(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  return digits;
}

// Every record of the file in record order; found is called with each one
// current, and damaged counts those passed over. False when a read failed
// for another reason than damage.
bool readAll(isam::KeyedFile& file, int& damaged, const std::function<void()>& found) {
  isam::ReadBurst burst;
  file.set();
  for (;;) {
    file.next();
    const int code = isam::errorCode();
    if (code == isam::kRecordNotAvailable) return true;
    if (code != isam::kNoError) {
      if (file.readPastDamage()) {
        ++damaged;
        continue;
      }
      return false;
    }
    found();
  }
}

}  // namespace

RecordSearch::RecordSearch(const DataFile& file, std::string_view text)
    : file_(file),
      links_(contactLinksOf(file.name)),
      text_(text),
      foldedText_(isam::firstLevelText(text)),
      digits_(phoneDigits(text)) {
  for (const isam::FieldDecl& field : file.file->decl().fields) {
    if (field.type == isam::FieldType::String && !field.overlay) fields_.push_back(&field);
  }
}

bool RecordSearch::readAttached() {
  attachedHolders_.clear();
  const ContactLinks* links = links_;
  if (links == nullptr) return true;
  if (PHONES.isOpen()) {
    PHONES.memoOff();
    const bool read = readAll(PHONES, damaged_, [&] {
      if (phoneHolds()) attachedHolders_.insert(links->phone->get());
    });
    PHONES.memoOn();
    if (!read) return false;
  }
  if (!OLS.isOpen()) return true;
  return readAll(OLS, damaged_, [&] {
    if (text_.foundIn(matchable(OLS.USERID.view()))) attachedHolders_.insert(links->service->get());
  });
}

// Of the blanks that pad a field, only as many as the text is long can take
// part in a match.
std::string_view RecordSearch::matchable(std::string_view field) const {
  const size_t end = isam::withoutTrailingBlanks(reinterpret_cast<const uint8_t*>(field.data()), field.size());
  return field.substr(0, std::min(field.size(), end + foldedText_.size()));
}

bool RecordSearch::phoneHolds() const {
  const std::string_view number = PHO.INTLPHONE.view();
  if (text_.foundIn(matchable(number))) return true;
  return !digits_.empty() && digitsOf(number).find(digits_) != std::string::npos;
}

bool RecordSearch::holds() {
  if (textHolds()) return true;
  return links_ != nullptr && links_->number->get() != 0 && attachedHolders_.contains(links_->number->get());
}

// The fields of a record and its memo in ASCII, the common case, are folded
// once into one text and searched in one go; a NUL between them keeps a
// match from running from one into the next (the text looked for holds no
// NUL). Other text is compared field by field at the first level.
bool RecordSearch::textHolds() {
  const auto* record = static_cast<const char*>(file_.record);
  const std::string_view memo =
      file_.memo != nullptr ? std::string_view(file_.memo, file_.file->decl().memoLength) : std::string_view();
  folded_.clear();
  const auto gather = [&](std::string_view field) {
    folded_.append(matchable(field));
    folded_ += '\0';
  };
  for (const isam::FieldDecl* field : fields_) gather(std::string_view(record + field->offset, field->width));
  gather(memo);
  if (foldAscii(folded_)) {
    return ::memmem(folded_.data(), folded_.size(), foldedText_.data(), foldedText_.size()) != nullptr;
  }
  for (const isam::FieldDecl* field : fields_) {
    if (text_.foundIn(std::string_view(record + field->offset, field->width))) return true;
  }
  return !memo.empty() && text_.foundIn(memo);
}

bool RecordSearch::scan(const std::function<void()>& found) {
  file_.file->memoOn();
  return readAll(*file_.file, damaged_, [&] {
    if (holds()) found();
  });
}

}  // namespace vx::data
