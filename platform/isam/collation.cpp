/*
 * Turns text into ICU sort keys and matches typed prefixes by the same rules. Collation::named
 * opens a collator, sets its strength before handing it out and keeps it for the process; the
 * other methods only read it. Keys take one route: trailing blanks are cut, the rest becomes
 * UTF-16 in a per-thread buffer, and ICU writes the key. One mutex guards both the table of opened
 * collators and the name chosen for new files.
 */
#include "platform/isam/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/isam/keyed_file.h"
#include "platform/text/clusters.h"
#include "platform/text/utf8.h"

namespace vx::isam {
namespace {

std::mutex gMutex;
std::string gForNewFiles;  // empty: not chosen by the program

// UTF-16 of the text in `out` (grown when the text needs more), for ICU.
int32_t utf16Of(std::string_view text, std::vector<UChar>* out) {
  // UTF-8 never needs more UTF-16 units than it has bytes: a 2-byte letter gives one unit, a
  // 4-byte character two. So text.size() units are room enough.
  out->resize(std::max(out->size(), text.size()));
  if (text::isAscii(text)) {
    for (size_t i = 0; i < text.size(); ++i) (*out)[i] = static_cast<UChar>(text[i]);
    return static_cast<int32_t>(text.size());
  }
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out->data(), static_cast<int32_t>(out->size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &error);
  return U_SUCCESS(error) ? length : 0;
}

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// A name a header can hold and ICU knows: "und" or "root" for the root order,
// else a locale whose collation ICU has (not only its root fallback).
bool plausibleName(std::string_view name) {
  if (name.empty() || name.size() >= CollationStamp::kNameBytes) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '@' || c == '=';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string versionText(const std::array<uint8_t, 4>& version) {
  return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
         std::to_string(version[3]);
}

Status Collation::named(std::string_view name, const Collation** collation) {
  static std::map<std::string, std::unique_ptr<Collation>, std::less<>> opened;
  // Held through ucol_open, so two threads asking for the same new name open it once.
  std::lock_guard<std::mutex> lock(gMutex);
  if (auto it = opened.find(name); it != opened.end()) {
    *collation = it->second.get();
    return Status::ok();
  }
  const std::string key(name);
  const Status unknown(kInvalidRecordDeclaration, "collation \"" + key + "\" is not known");
  if (!plausibleName(name)) return unknown;
  UErrorCode error = U_ZERO_ERROR;
  UCollator* collator = ucol_open(key == "und" ? "" : key.c_str(), &error);
  const bool root = key == "und" || key == "root";
  // For a locale it lacks, ICU answers with the root order and this warning, not an error; only
  // "und" and "root" ask for that order.
  if (U_FAILURE(error) || (error == U_USING_DEFAULT_WARNING && !root)) {
    if (collator) ucol_close(collator);
    return unknown;
  }
  ucol_setStrength(collator, UCOL_SECONDARY);
  CollationStamp stamp;
  stamp.name = key;
  UVersionInfo version;
  ucol_getVersion(collator, version);
  std::memcpy(stamp.version.data(), version, 4);
  auto made = std::unique_ptr<Collation>(new Collation(collator, std::move(stamp)));
  *collation = made.get();
  // The map owns the object through a pointer and entries are never erased, so the pointer given
  // out stays valid as the table grows.
  opened.emplace(key, std::move(made));
  return Status::ok();
}

Collation::~Collation() { ucol_close(collator_); }

std::string Collation::sortKeyOf(std::string_view text) const {
  std::string key(text.size() * 3 + 16, '\0');
  const size_t needed = sortKeyInto(text, reinterpret_cast<uint8_t*>(key.data()), key.size());
  // ICU returns the full length even when the buffer was too small, so a second call with that
  // size completes the key. A text of 10 bytes starts with 46.
  const bool cut = needed > key.size();
  key.resize(needed);
  if (cut) sortKeyInto(text, reinterpret_cast<uint8_t*>(key.data()), key.size());
  return key;  // its terminating 0x00 included
}

size_t Collation::sortKeyInto(std::string_view text, uint8_t* out, size_t capacity) const {
  // Keys are made for every record a change or a rebuild touches: the
  // buffers stay with the thread.
  thread_local std::vector<UChar> wide;
  const int32_t length = utf16Of(withoutTrailingBlanks(text), &wide);
  return static_cast<size_t>(ucol_getSortKey(collator_, wide.data(), length, out, static_cast<int32_t>(capacity)));
}

void Collation::sortKey(std::string_view text, uint8_t* out, size_t width) const {
  thread_local std::vector<uint8_t> key(256);
  size_t needed = sortKeyInto(text, key.data(), key.size());
  if (needed > key.size()) {
    key.resize(needed);
    needed = sortKeyInto(text, key.data(), key.size());
  }
  // A 5-byte key in a width of 8 gets three zeros; in a width of 4 its last byte is dropped.
  const size_t n = std::min(needed, width);
  std::memcpy(out, key.data(), n);
  std::memset(out + n, 0, width - n);
}

std::string Collation::primaryWeights(std::string_view text) const {
  std::string key = sortKeyOf(text);
  key.resize(std::min(key.find('\x01'), key.size()));  // the first level ends at 0x01
  return key;
}

bool Collation::startsWith(std::string_view text, std::string_view typed) const {
  text = withoutTrailingBlanks(text);
  UErrorCode error = U_ZERO_ERROR;
  // Tries ever longer prefixes, since equal texts may differ in length: "Straß" equals a typed
  // "STRASS" at secondary strength. Stopping only at cluster boundaries keeps a letter from
  // matching without its combining accent.
  for (size_t end = 0; end < text.size();) {
    end = vx::text::nextClusterBoundary(text, end);
    const UCollationResult order = ucol_strcollUTF8(collator_, text.data(), static_cast<int32_t>(end), typed.data(),
                                                    static_cast<int32_t>(typed.size()), &error);
    if (U_FAILURE(error)) return false;
    if (order == UCOL_EQUAL) return true;
  }
  return false;
}

std::string collationForNewFiles() {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gForNewFiles.empty()) return gForNewFiles;
  }
  const char* chosen = std::getenv("VEXLOR_COLLATION");
  return chosen && *chosen ? chosen : "und";
}

void setCollationForNewFiles(std::string_view name) {
  std::lock_guard<std::mutex> lock(gMutex);
  // An empty name hands the choice back to the environment variable.
  gForNewFiles = name;
}

}  // namespace vx::isam
