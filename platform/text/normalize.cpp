/*
 * Brings UTF-8 text to NFC with ICU and tests for it. ASCII text returns before ICU is asked,
 * since it is NFC as it stands. Without ICU's normalizer, nfc only repairs malformed sequences and
 * isNfc takes well-formed text as normalized.
 */
#include "platform/text/normalize.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>

#include "platform/text/utf8.h"

namespace vx::text {
namespace {

// ICU owns the instance: callers must not delete it.
const icu::Normalizer2* nfcInstance() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* instance = icu::Normalizer2::getNFCInstance(status);
  return U_SUCCESS(status) ? instance : nullptr;
}

}  // namespace

bool isNfc(std::string_view text) {
  if (isAscii(text)) return true;
  if (!validUtf8(text)) return false;
  const icu::Normalizer2* normalizer = nfcInstance();
  if (normalizer == nullptr) return true;
  UErrorCode status = U_ZERO_ERROR;
  bool normalized = normalizer->isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
  return U_SUCCESS(status) && normalized;
}

std::string nfc(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  std::string valid = scrubUtf8(text);
  const icu::Normalizer2* normalizer = nfcInstance();
  if (normalizer == nullptr) return valid;
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(valid.size()));
  UErrorCode status = U_ZERO_ERROR;
  normalizer->normalizeUTF8(0, icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())), sink, nullptr, status);
  // After a failure out may hold only part of the text, so the repaired input is returned instead.
  return U_SUCCESS(status) ? out : valid;
}

}  // namespace vx::text
