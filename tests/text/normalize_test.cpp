/*
 * Checks that nfc composes text and that isNfc accepts each result but rejects decomposed or
 * malformed input.
 */
#include "platform/text/normalize.h"

#include <gtest/gtest.h>

namespace vx::text {
namespace {

TEST(Nfc, ComposesWhatHasAComposedForm) {
  struct Case {
    const char* name;
    const char* in;
    const char* out;
  };
  // The order of marks counts: circumflex then tilde compose into ễ, while tilde then circumflex
  // give ẽ and a loose mark.
  const Case cases[] = {
      {"ascii", "Smith", "Smith"},
      {"decomposed e acute", "Ce\u0301line", "Céline"},
      {"two marks on one letter", "Nguye\u0302\u0303n", "Nguyễn"},
      {"marks in the other order", "Nguye\u0303\u0302n", "Nguyẽ\u0302n"},
      {"already composed", "Søren Ødegård", "Søren Ødegård"},
      {"no composed form: the mark stays", "q\u0301", "q\u0301"},
      {"Hangul jamo", "\u1100\u1161\u11A8", "각"},
      {"malformed byte", "M\x81ller", "M\uFFFDller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = nfc(c.in);
    EXPECT_EQ(out, c.out);
    EXPECT_TRUE(isNfc(out));
  }
  EXPECT_FALSE(isNfc("Ce\u0301line"));
  // The nfc form replaces the bad byte with U+FFFD, so this text is not its own NFC form.
  EXPECT_FALSE(isNfc("M\x81ller"));
}

}  // namespace
}  // namespace vx::text
