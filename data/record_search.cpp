#include "data/record_search.h"

#include <string>

#include "data/contact_links.h"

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

}  // namespace

RecordSearch::RecordSearch(const DataFile& file, std::string_view text)
    : file_(file), links_(contactLinksOf(file.name)), text_(text), digits_(phoneDigits(text)) {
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
    if (text_.foundIn(OLS.USERID.view())) attachedHolders_.insert(links->service->get());
  });
}

bool RecordSearch::phoneHolds() const {
  const std::string_view number = PHO.INTLPHONE.view();
  if (text_.foundIn(number)) return true;
  return !digits_.empty() && digitsOf(number).find(digits_) != std::string::npos;
}

bool RecordSearch::holds() const {
  const auto* record = static_cast<const char*>(file_.record);
  for (const isam::FieldDecl* field : fields_) {
    if (text_.foundIn(std::string_view(record + field->offset, field->width))) return true;
  }
  const uint16_t memoLength = file_.file->decl().memoLength;
  if (file_.memo != nullptr && text_.foundIn(std::string_view(file_.memo, memoLength))) return true;
  return links_ != nullptr && links_->number->get() != 0 && attachedHolders_.contains(links_->number->get());
}

bool RecordSearch::scan(const std::function<void()>& found) {
  file_.file->memoOn();
  return readAll(*file_.file, damaged_, [&] {
    if (holds()) found();
  });
}

}  // namespace vx::data
