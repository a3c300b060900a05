#include "platform/text/transliterate.h"

#include <gtest/gtest.h>

namespace vx::text {
namespace {

TEST(Transliterate, TextOutsideTheCharsetGetsItsNearestStandIn) {
  struct Case {
    const char* charset;
    const char* in;
    std::string out;
  };
  // One '?' stands for a whole character: the nine bytes of 王小明 give three. Latin-1 keeps ø as
  // byte F8 but has no Ł, which falls back to L. For the unknown name the result is plain ASCII.
  const Case cases[] = {
      {"ASCII", "Smith", "Smith"},
      {"ASCII", "Søren Ødegård", "Soren Odegard"},
      {"ASCII", "Łukasz Żółć", "Lukasz Zolc"},
      {"ASCII", "Çağrı", "Cagri"},
      {"ASCII", "Nguyễn", "Nguyen"},
      {"ASCII", "Ce\u0301line", "Celine"},
      {"ASCII", "Œuvre", "OEuvre"},
      {"ASCII", "王小明", "???"},
      {"ASCII", "😀!", "?!"},
      {"ISO-8859-1", "Søren Łukasz", "S\xF8ren Lukasz"},
      {"ISO-8859-1", "Ce\u0301line", "C\xE9line"},
      {"ISO-8859-1", "Дмитрий", "???????"},
      {"UTF-8", "王小明", "王小明"},
      {"NO-SUCH-CHARSET", "Søren", "Soren"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.charset << ": " << c.in);
    EXPECT_EQ(transliterate(c.in, c.charset), c.out);
  }
}

TEST(Transliterate, ExactlyOnlyWhenTheCharsetHasEveryCharacter) {
  Transliterator latin1("ISO-8859-1");
  EXPECT_EQ(latin1.exactly("Søren"), std::optional<std::string>("S\xF8ren"));
  EXPECT_EQ(latin1.exactly("Łukasz"), std::nullopt);
  // Empty input gives no value either, so nullopt alone does not prove that a character was
  // missing.
  EXPECT_EQ(latin1.exactly(""), std::nullopt);
}

TEST(Transliterate, TheBytesAOneByteCharsetSends) {
  std::optional<std::array<char32_t, 128>> latin1 = singleByteCharacters("ISO-8859-1");
  ASSERT_TRUE(latin1);
  // The table starts at byte 0x80, so 0xF8 is entry 120.
  EXPECT_EQ((*latin1)[0xF8 - 0x80], U'ø');
  EXPECT_EQ((*latin1)[0xE9 - 0x80], U'é');
  std::optional<std::array<char32_t, 128>> koi8 = singleByteCharacters("KOI8-R");
  ASSERT_TRUE(koi8);
  EXPECT_EQ((*koi8)[0xE4 - 0x80], U'Д');
  // No table comes back for multi-byte charsets, for ASCII with nothing above 0x7F, or for an
  // unknown name.
  EXPECT_FALSE(singleByteCharacters("UTF-8"));
  EXPECT_FALSE(singleByteCharacters("ASCII"));
  EXPECT_FALSE(singleByteCharacters("EUC-JP"));
  EXPECT_FALSE(singleByteCharacters("NO-SUCH-CHARSET"));
}

TEST(Transliterate, EachClusterBecomesSomething) {
  Transliterator ascii("ASCII");
  for (const char* cluster : {"ø", "王", "e\u0301", "q\u0301", "👍🏽", "€"}) {
    SCOPED_TRACE(cluster);
    std::string out = ascii.convertCluster(cluster);
    EXPECT_FALSE(out.empty());
    // Where char is signed, a byte from 0x80 up would be negative and pass without the cast.
    for (char c : out) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
  }
}

}  // namespace
}  // namespace vx::text
