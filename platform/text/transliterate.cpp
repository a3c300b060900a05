#include "platform/text/transliterate.h"

#include <locale.h>
#include <unicode/normalizer2.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/text/clusters.h"
#include "platform/text/columns.h"
#include "platform/text/normalize.h"
#include "platform/text/utf8.h"

namespace vx::text {
namespace {

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

iconv_t openConversion(const char* charset, const char* suffix) {
  std::string to = std::string(charset) + suffix;
  iconv_t cd = iconv_open(to.c_str(), "UTF-8");
  // The ASCII fallback keeps the suffix. If this fails too the result is kNoConversion, which
  // convertWith refuses and the destructor skips.
  if (cd == kNoConversion) cd = iconv_open((std::string("ASCII") + suffix).c_str(), "UTF-8");
  return cd;
}

// iconv takes its stand-ins from the locale's character type, and the C
// locale (a program that never calls setlocale) knows hardly any: the
// stand-ins come from C.UTF-8 when the system has it.
class TransliterationLocale {
 public:
  // The locale is made once and kept for the life of the program. uselocale switches the calling
  // thread alone, and previous_ stays null when there is nothing to restore.
  TransliterationLocale() {
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (utf8 != static_cast<locale_t>(0)) previous_ = uselocale(utf8);
  }
  ~TransliterationLocale() {
    if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
  }
  TransliterationLocale(const TransliterationLocale&) = delete;
  TransliterationLocale& operator=(const TransliterationLocale&) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(0);
};

// The cluster's letters without their accents: "é" decomposed, marks dropped.
std::string withoutMarks(std::string_view cluster) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) return {};
  icu::UnicodeString decomposed = nfd->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(cluster.data(), static_cast<int32_t>(cluster.size()))), status);
  if (U_FAILURE(status)) return {};
  std::string out;
  for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
    const auto c = static_cast<char32_t>(decomposed.char32At(i));
    // A letter with no decomposition, such as "ø", comes through unchanged.
    if (!isCombiningMark(c)) appendUtf8(out, c);
  }
  return out;
}

}  // namespace

Transliterator::Transliterator(const char* charset)
    : exact_(openConversion(charset, "")), nearest_(openConversion(charset, "//TRANSLIT")) {}

Transliterator::~Transliterator() {
  if (exact_ != kNoConversion) iconv_close(exact_);
  if (nearest_ != kNoConversion) iconv_close(nearest_);
}

bool Transliterator::convertWith(iconv_t cd, std::string_view utf8, std::string& out) {
  out.clear();
  if (cd == kNoConversion || utf8.empty()) return false;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string input(utf8);
  char* in = input.data();
  std::size_t inLeft = input.size();
  char buffer[64];
  while (inLeft > 0) {
    char* next = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t done = iconv(cd, &in, &inLeft, &next, &outLeft);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    // E2BIG only means the 64-byte buffer is full: its bytes are already in out and the loop goes
    // on. Another error fails the whole text, and out may then hold part of it.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  char* next = buffer;
  std::size_t outLeft = sizeof buffer;
  // A charset with shift states may need closing bytes to return to its initial state; with them,
  // the results of separate clusters can be strung together.
  iconv(cd, nullptr, nullptr, &next, &outLeft);
  out.append(buffer, static_cast<std::size_t>(next - buffer));
  return !out.empty();
}

std::string Transliterator::convertCluster(std::string_view decomposed) {
  // Composed first: Latin-1 has "é" as one character but not an "e" followed by a combining
  // accent.
  std::string cluster = nfc(decomposed);
  std::string out;
  if (convertWith(exact_, cluster, out)) return out;
  TransliterationLocale locale;
  // //TRANSLIT writes '?' itself for what it has no stand-in for.
  if (convertWith(nearest_, cluster, out) && out.find('?') == std::string::npos) return out;
  if (convertWith(exact_, withoutMarks(cluster), out)) return out;
  return "?";
}

std::optional<std::string> Transliterator::exactly(std::string_view utf8) {
  std::string out;
  // Takes the text as it is, without nfc; empty text gives none too.
  if (!convertWith(exact_, utf8, out)) return std::nullopt;
  return out;
}

std::string Transliterator::convert(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  if (isAscii(utf8) && convertWith(exact_, utf8, out)) return out;
  out.clear();
  forEachCluster(utf8, [&](std::string_view cluster) {
    out += convertCluster(cluster);
    return true;
  });
  return out;
}

std::optional<std::array<char32_t, 128>> singleByteCharacters(const char* charset) {
  iconv_t cd = iconv_open("UTF-8", charset);
  if (cd == kNoConversion) return std::nullopt;
  std::array<char32_t, 128> characters{};
  bool singleByte = true;
  for (int byte = 0x80; byte <= 0xFF && singleByte; ++byte) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(byte);
    char* inAt = &in;
    std::size_t inLeft = 1;
    char out[8];
    char* outAt = out;
    std::size_t outLeft = sizeof out;
    // A byte refused outright leaves its slot 0. A UTF-8 lead byte such as 0xC2 gives EINVAL and
    // ends the loop.
    if (iconv(cd, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) {
      singleByte = errno != EINVAL;  // a byte that starts a longer character
      continue;
    }
    std::string_view utf8(out, static_cast<std::size_t>(outAt - out));
    // In windows-1252, 0x80 is the euro sign, so characters[0] becomes 0x20AC.
    if (!utf8.empty()) characters[static_cast<std::size_t>(byte - 0x80)] = decodeAt(utf8, 0).codePoint;
  }
  iconv_close(cd);
  // ASCII has no characters there: what comes may as well be UTF-8.
  const bool any = std::any_of(characters.begin(), characters.end(), [](char32_t c) { return c != 0; });
  if (!singleByte || !any) return std::nullopt;
  return characters;
}

std::string transliterate(std::string_view utf8, const char* charset) {
  Transliterator transliterator(charset);
  return transliterator.convert(utf8);
}

}  // namespace vx::text
