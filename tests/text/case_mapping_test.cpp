/*
 * Pins simple case mapping for single code points, then for whole UTF-8 strings, then capitalizing
 * with its word-start flag. A character whose upper or title form would need two characters comes
 * back unchanged, and the string cases keep the same limit: ß stays ß inside upper-cased text.
 */
#include "platform/text/case_mapping.h"

#include <gtest/gtest.h>

namespace vx::text {
namespace {

TEST(CaseMapping, OneToOneMappingsOnly) {
  struct Case {
    char32_t in;
    char32_t upper;
    char32_t title;
  };
  const Case cases[] = {
      {U'a', U'A', U'A'}, {U'é', U'É', U'É'}, {U'ø', U'Ø', U'Ø'}, {U'ł', U'Ł', U'Ł'},
      {U'ı', U'I', U'I'}, {U'ν', U'Ν', U'Ν'}, {U'д', U'Д', U'Д'}, {U'ễ', U'Ễ', U'Ễ'},
      {U'ǆ', U'Ǆ', U'ǅ'}, {U'ǉ', U'Ǉ', U'ǈ'},
      {U'ß', U'ß', U'ß'},  // SS would change the length
      {U'ŉ', U'ŉ', U'ŉ'},  // ʼN likewise
      {U'王', U'王', U'王'}, {U'1', U'1', U'1'}, {U'A', U'A', U'A'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.in));
    EXPECT_EQ(upperSimple(c.in), c.upper);
    EXPECT_EQ(titleSimple(c.in), c.title);
  }
}

TEST(CaseMapping, TextsInUpperCase) {
  EXPECT_EQ(upperText("straße łódź"), "STRAßE ŁÓDŹ");
  EXPECT_EQ(upperText("e\u0301"), "E\u0301");
  EXPECT_EQ(upperText("дмитрий"), "ДМИТРИЙ");
}

TEST(CaseMapping, CapitalizeTitlesEachWordStartAndKeepsTheRestAsTyped) {
  struct Case {
    const char* in;
    const char* out;
  };
  // ǆ tells title case from upper case: it must become ǅ, so a capitalizer that used the upper
  // mapping would fail here.
  const Case cases[] = {
      {"élodie de la tour", "Élodie De La Tour"},
      {"ǆemal", "ǅemal"},
      {"mcDonald", "McDonald"},
      {"e\u0301lodie", "E\u0301lodie"},
      {"  øster", "  Øster"},
      {"ßtraße", "ßtraße"},
      {"王小明 kim", "王小明 Kim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(capitalizeText(c.in), c.out);
  }
  // With false the text does not begin a word, so its first letter stays as typed.
  EXPECT_EQ(capitalizeText("ødegård", false), "ødegård");
  EXPECT_EQ(capitalizeTyped(U'ǆ', true), U'ǅ');
  EXPECT_EQ(capitalizeTyped(U'ǆ', false), U'ǆ');
}

}  // namespace
}  // namespace vx::text
