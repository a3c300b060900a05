#include "data/record_search.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "data/ascii_fold.h"
#include "data/contact_links.h"
#include "platform/isam/errors.h"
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

// The index in the file's declaration of a field of its buffer; -1 when it
// is no field as stored.
int storedIndexOf(const DataFile& file, const void* field, size_t width) {
  const auto offset = static_cast<size_t>(static_cast<const char*>(field) - static_cast<const char*>(file.record));
  return isam::storedFieldAt(file.file->decl(), offset, width);
}

size_t trailingBlanks(std::string_view text) {
  const size_t kept = text.find_last_not_of(' ');
  return kept == std::string_view::npos ? text.size() : text.size() - kept - 1;
}

}  // namespace

RecordSearch::RecordSearch(const DataFile& file, std::string_view text)
    : file_(file),
      links_(contactLinksOf(file.name)),
      text_(text),
      foldedText_(isam::firstLevelText(text)),
      blanksUsed_(trailingBlanks(foldedText_)),
      digits_(phoneDigits(text)),
      stored_(file.file->decl()) {
  const std::span<const isam::FieldDecl> fields = file.file->decl().fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type != isam::FieldType::String || fields[i].overlay) continue;
    fields_.push_back(&fields[i]);
    fieldIndexes_.push_back(static_cast<int>(i));
  }
  if (links_ != nullptr) numberField_ = storedIndexOf(file, links_->number, sizeof(isam::LongField));
}

bool RecordSearch::readAttached() {
  attachedHolders_.clear();
  if (links_ == nullptr) return true;
  if (readAttachedStored()) return true;
  attachedHolders_.clear();
  return readAttachedByRecord();
}

// One look at every phone, where one read by key for each record found
// would cost more; false when PHONES could not be read whole that way.
bool RecordSearch::readFirstPhones() {
  firstPhones_.clear();
  const DataFile& phones = *FindDataFile("PHONES");
  const int link = storedIndexOf(phones, links_->phone, sizeof(isam::LongField));
  const int text = storedIndexOf(phones, &PHO.INTLPHONE, PHO.INTLPHONE.capacity());
  if (link < 0 || text < 0) return false;
  isam::StoredFields stored(PHONES.decl());
  bool readable = true;
  const bool whole = PHONES.scanStored([&](int32_t pointer, std::string_view record) {
    readable = readable && stored.read(record);
    const int32_t contact = readable ? stored.number(static_cast<size_t>(link)) : 0;
    if (contact == 0) return;
    const std::string_view number = stored.text(static_cast<size_t>(text));
    const auto [at, added] = firstPhones_.try_emplace(contact, pointer, number);
    if (!added && pointer < at->second.first) at->second = {pointer, std::string(number)};
  });
  return whole && readable;
}

bool RecordSearch::readAttachedByRecord() {
  const ContactLinks* links = links_;
  if (PHONES.isOpen()) {
    PHONES.memoOff();
    const bool read = readAll(PHONES, damaged_, [&] {
      if (phoneHolds(PHO.INTLPHONE.clipped())) attachedHolders_.insert(links->phone->get());
    });
    PHONES.memoOn();
    if (!read) return false;
  }
  if (!OLS.isOpen()) return true;
  return readAll(OLS, damaged_, [&] {
    const std::string_view id = OLS.USERID.clipped();
    if (paddedHolds(id, OLS.USERID.capacity() - id.size())) attachedHolders_.insert(links->service->get());
  });
}

bool RecordSearch::readAttachedStored() {
  const DataFile& phones = *FindDataFile("PHONES");
  const DataFile& services = *FindDataFile("OLS");
  const AttachedFields phoneFields{storedIndexOf(phones, links_->phone, sizeof(isam::LongField)),
                                   storedIndexOf(phones, &PHO.INTLPHONE, PHO.INTLPHONE.capacity())};
  const AttachedFields serviceFields{storedIndexOf(services, links_->service, sizeof(isam::LongField)),
                                     storedIndexOf(services, &OLS.USERID, OLS.USERID.capacity())};
  return (!PHONES.isOpen() || scanAttachedStored(PHONES, phoneFields, true)) &&
         (!OLS.isOpen() || scanAttachedStored(OLS, serviceFields, false));
}

bool RecordSearch::scanAttachedStored(isam::KeyedFile& file, AttachedFields fields, bool phone) {
  if (fields.link < 0 || fields.text < 0) return false;
  const size_t width = file.decl().fields[static_cast<size_t>(fields.text)].width;
  isam::StoredFields stored(file.decl());
  bool readable = true;
  const bool whole = file.scanStored([&](int32_t, std::string_view record) {
    if (!stored.read(record)) {
      readable = false;
      return;
    }
    const std::string_view text = stored.text(static_cast<size_t>(fields.text));
    // A phone may still hold the text's digits between its separators.
    const bool textMay = mayHold(record, stored);
    const bool holds = (textMay && paddedHolds(text, width - text.size())) || (phone && digitsHeld(text));
    if (holds) attachedHolders_.insert(stored.number(static_cast<size_t>(fields.link)));
  });
  return whole && readable;
}

bool RecordSearch::paddedHolds(std::string_view text, size_t padding) {
  padding = std::min(padding, blanksUsed_);
  if (padding == 0) return text_.foundIn(text);
  padded_.assign(text);
  padded_.append(padding, ' ');
  return text_.foundIn(padded_);
}

// The number as its field holds it, without its trailing blanks.
bool RecordSearch::phoneHolds(std::string_view number) {
  return paddedHolds(number, PHO.INTLPHONE.capacity() - number.size()) || digitsHeld(number);
}

bool RecordSearch::digitsHeld(std::string_view number) const {
  return !digits_.empty() && digitsOf(number).find(digits_) != std::string::npos;
}

bool RecordSearch::holds() {
  const auto* record = static_cast<const char*>(file_.record);
  const auto padded = [](std::string_view text) {
    const size_t kept = isam::withoutTrailingBlanks(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return Padded{text.substr(0, kept), text.size() - kept};
  };
  texts_.clear();
  for (const isam::FieldDecl* field : fields_) texts_.push_back(padded({record + field->offset, field->width}));
  if (file_.memo != nullptr) texts_.push_back(padded({file_.memo, file_.file->decl().memoLength}));
  if (textsHold()) return true;
  return links_ != nullptr && links_->number->get() != 0 && attachedHolders_.contains(links_->number->get());
}

// A record that does not read as stored is taken: its read by position
// tells of the damage.
bool RecordSearch::storedHolds(std::string_view stored) {
  if (!stored_.read(stored)) return true;
  if (!mayHold(stored, stored_)) return attachedHolds(stored_);
  texts_.clear();
  for (size_t f = 0; f < fields_.size(); ++f) {
    const std::string_view text = stored_.text(static_cast<size_t>(fieldIndexes_[f]));
    texts_.push_back({text, fields_[f]->width - text.size()});
  }
  if (file_.memo != nullptr) {
    texts_.push_back({stored_.memo(), file_.file->decl().memoLength - stored_.memo().size()});
  }
  return textsHold() || attachedHolds(stored_);
}

bool RecordSearch::attachedHolds(const isam::StoredFields& fields) const {
  if (numberField_ < 0) return false;
  const int32_t number = fields.number(static_cast<size_t>(numberField_));
  return number != 0 && attachedHolders_.contains(number);
}

// The whole stored form folded and searched at once: the lengths and numbers
// between its texts may make a match that is none, never miss one. Only
// where a text is not ASCII, or blanks of the padding could take part, is
// the answer left to the comparison of each text.
bool RecordSearch::mayHold(std::string_view stored, const isam::StoredFields& fields) {
  if (blanksUsed_ > 0 || foldedText_.empty()) return true;
  return containsFolding(stored, foldedText_) || highBitBytes(stored) != fields.highBytesBesideTexts();
}

// The texts in ASCII, the common case, are folded once into one text and
// searched in one go; a NUL between them keeps a match from running from one
// into the next (the text looked for holds no NUL). Other text is compared
// text by text at the first level.
bool RecordSearch::textsHold() {
  folded_.clear();
  for (const Padded& t : texts_) {
    folded_.append(t.text);
    folded_.append(std::min(t.padding, blanksUsed_), ' ');
    folded_ += '\0';
  }
  if (foldAsciiLetters(folded_) == 0) {
    return ::memmem(folded_.data(), folded_.size(), foldedText_.data(), foldedText_.size()) != nullptr;
  }
  for (const Padded& t : texts_) {
    if (paddedHolds(t.text, t.padding)) return true;
  }
  return false;
}

bool RecordSearch::candidates(std::vector<int32_t>* pointers) {
  if (links_ != nullptr && numberField_ < 0) return false;
  return file_.file->scanStored([&](int32_t pointer, std::string_view stored) {
    if (storedHolds(stored)) pointers->push_back(pointer);
  });
}

// Each record that may hold the text is read by position, in record order,
// and looked at again as read: a station may have changed it since.
bool RecordSearch::scan(const std::function<void()>& found) {
  file_.file->memoOn();
  phonesRead_ = false;
  std::vector<int32_t> pointers;
  if (!candidates(&pointers)) return scanByRecord(found);
  std::sort(pointers.begin(), pointers.end());
  const bool many = pointers.size() > kManyFound;
  phonesRead_ = keepPhones_ && many && links_ != nullptr && PHONES.isOpen() && readFirstPhones();
  isam::ReadBurst burst;
  for (const int32_t pointer : pointers) {
    file_.file->get(pointer);
    const int code = isam::errorCode();
    if (code == isam::kRecordNotFound) continue;  // deleted since
    if (code == isam::kDataFileDamaged) {
      ++damaged_;
      continue;
    }
    if (code != isam::kNoError) return false;
    if (holds()) found();
  }
  return true;
}

bool RecordSearch::scanByRecord(const std::function<void()>& found) {
  return readAll(*file_.file, damaged_, [&] {
    if (holds()) found();
  });
}

}  // namespace vx::data
