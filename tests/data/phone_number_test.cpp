#include "data_tool/text/phone_number.h"

#include <gtest/gtest.h>

#include <string>

namespace vx::data_tool {
namespace {

TEST(PhoneNumberTest, TenDigitNorthAmericanNumbersAreDomesticInAnyUsualWriting) {
  struct Case {
    const char* written;
    const char* domestic;  // "" when it stays international
  };
  const Case cases[] = {
      {"(614)555-0100", "(614)555-0100"},
      {"(614) 555-0100", "(614)555-0100"},
      {"614-555-0100", "(614)555-0100"},
      {"614.555.0100", "(614)555-0100"},
      {"6145550100", "(614)555-0100"},
      {"+1 614 555 0100", "(614)555-0100"},
      {"+1 (614) 555-0100", "(614)555-0100"},
      {"1-614-555-0100", "(614)555-0100"},
      {"555-0100", ""},                 // no area code
      {"(114)555-0100", ""},            // no area code begins with 1
      {"(614)155-0100", ""},            // nor an exchange
      {"+44 20 7946 0958", ""},         // another country
      {"+6145550100", ""},              // a country code that is not 1
      {"614-555-0100 x12", ""},         // an extension
      {"614-555-01000", ""},            // eleven digits not starting with 1
      {"614-CALL-NOW", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    std::optional<DomesticNumber> number = domesticNumber(c.written);
    EXPECT_EQ(number ? number->areaCode + number->number : "", c.domestic);
  }
}

}  // namespace
}  // namespace vx::data_tool
