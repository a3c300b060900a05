#include "platform/isam/record_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/isam/errors.h"
#include "platform/isam/varint.h"

namespace vx::isam {
namespace {

// A record of two names of 20 columns, an address of 35, a phone number of
// 7 bytes viewed as area and number, a LONG and a DECIMAL.
constexpr uint16_t kName = 0, kCity = 80, kAddress = 160, kPhone = 300, kNumber = 307, kDistrict = 311;
constexpr uint16_t kRecordLength = 313;
constexpr FieldDecl kFields[] = {
    {"TST:NAME", FieldType::String, kName, 80, false, 20},
    {"TST:CITY", FieldType::String, kCity, 80, false, 20},
    {"TST:ADDRESS", FieldType::String, kAddress, 140, false, 35},
    {"TST:PHONE", FieldType::Group, kPhone, 7},
    {"TST:AREA", FieldType::String, kPhone, 3, true},
    {"TST:LOCAL", FieldType::String, kPhone + 3, 4, true},
    {"TST:NUMBER", FieldType::Long, kNumber, 4},
    {"TST:DISTRICT", FieldType::Decimal, kDistrict, 2},
};
const FileDecl kDecl{"TEST", "TST", kRecordLength, kFields, {}, 0, {}, false, 0, false};

struct Record {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kRecordLength, ' ');

  void text(uint16_t offset, const std::string& s) { std::memcpy(bytes.data() + offset, s.data(), s.size()); }
  void number(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes[kNumber + i] = static_cast<uint8_t>(u >> (8 * i));
  }
};

std::string encoded(const Record& r) {
  std::string out;
  RecordCodec(kDecl).encode(r.bytes.data(), nullptr, &out);
  return out;
}

// Each text costs a length and its bytes without the blanks that pad it, so
// the stored size follows the text; whatever the buffer held comes back.
TEST(RecordCodecTest, RecordsTakeTheirTextsBytesAndComeBackWhole) {
  struct Case {
    const char* what;
    std::string name;
    std::string city;
    std::string address;
    std::string phone;
    int32_t number;
    size_t storedLength;
  };
  const std::string full80(80, 'x');
  // 16 columns of a letter with two marks, 5 bytes each: every byte of the field.
  std::string marks;
  for (int i = 0; i < 16; ++i) marks += "e\u0301\u0302";
  const std::string long140 = std::string(139, 'a') + "z";
  // Blank texts are one byte each, the phone group one, the LONG 1 to 5, the DECIMAL 2.
  const size_t blanks = 1 + 1 + 1 + 1;
  const Case cases[] = {
      {"all blank", "", "", "", "", 0, blanks + 1 + 2},
      {"ASCII", "Smith", "Boston", "1 Main St", "6175551", 7, 6 + 7 + 10 + 8 + 1 + 2},
      {"code page 437 accents", "Müller", "Zürich", "", "", 1, 8 + 8 + 1 + 1 + 1 + 2},
      {"Søren", "Søren", "", "", "", 1, 7 + 3 + 1 + 2},
      {"Ødegård", "Ødegård", "", "", "", 1, 10 + 3 + 1 + 2},
      {"Łukasz Żółć", "Łukasz Żółć", "Kraków", "", "", 1, 17 + 8 + 2 + 1 + 2},
      {"Çağrı", "Çağrı", "İzmir", "", "", 1, 9 + 7 + 2 + 1 + 2},
      {"Νίκος", "Νίκος", "Αθήνα", "", "", 1, 11 + 11 + 2 + 1 + 2},
      {"Дмитрий", "Дмитрий", "Москва", "", "", 1, 15 + 13 + 2 + 1 + 2},
      {"Nguyễn", "Nguyễn", "Hà Nội", "", "", 1, 9 + 10 + 2 + 1 + 2},
      {"王小明", "王小明", "北京", "", "", 1, 10 + 7 + 2 + 1 + 2},
      {"김민준", "김민준", "서울", "", "", 1, 10 + 7 + 2 + 1 + 2},
      {"decomposed é", "Rene\u0301e", "", "", "", 1, 8 + 3 + 1 + 2},
      {"emoji", "Ann 😀", "", "", "", 1, 9 + 3 + 1 + 2},
      {"leading and inner blanks kept", "  a  b", "", "", "12 34", 1, 7 + 2 + 6 + 1 + 2},
      {"full fields", full80, marks, long140, "1234567", -1, 81 + 81 + 142 + 8 + 1 + 2},
      {"longest LONG", "", "", "", "", INT32_MIN, blanks + 5 + 2},
      {"largest LONG", "", "", "", "", INT32_MAX, blanks + 5 + 2},
      {"LONG of two bytes", "", "", "", "", -65, blanks + 2 + 2},
  };
  const RecordCodec codec(kDecl);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record r;
    r.text(kName, c.name);
    r.text(kCity, c.city);
    r.text(kAddress, c.address);
    r.text(kPhone, c.phone);
    r.number(c.number);
    r.bytes[kDistrict] = 0x12;
    r.bytes[kDistrict + 1] = 0x3C;
    const std::string stored = encoded(r);
    EXPECT_EQ(stored.size(), c.storedLength);
    EXPECT_LE(stored.size(), codec.maxEncodedLength());
    std::vector<uint8_t> back(kRecordLength, 0);
    ASSERT_TRUE(codec.decode(stored, back.data(), nullptr).isOk());
    EXPECT_EQ(back, r.bytes);
  }
}

// A cleared buffer's highest value, and bytes of no text at all, survive
// too: only blanks at the end of a field are left out.
TEST(RecordCodecTest, AnyBytesOfTheFieldsRoundTrip) {
  const RecordCodec codec(kDecl);
  Record highest;
  std::memset(highest.bytes.data(), 0xFF, kRecordLength);
  Record mixed;
  for (size_t i = 0; i < kRecordLength; ++i) mixed.bytes[i] = static_cast<uint8_t>(i * 37 % 256);
  mixed.bytes[kName + 79] = ' ';
  for (const Record* r : {&highest, &mixed}) {
    std::string stored;
    codec.encode(r->bytes.data(), nullptr, &stored);
    std::vector<uint8_t> back(kRecordLength, 0);
    ASSERT_TRUE(codec.decode(stored, back.data(), nullptr).isOk());
    EXPECT_EQ(back, r->bytes);
  }
  EXPECT_EQ(codec.maxEncodedLength(), 81u + 81 + 142 + 8 + 5 + 2);
}

// Bytes that are not the encoding of one record are damage, never a record
// read past its end or a text written past its field.
TEST(RecordCodecTest, DamagedEncodingsAreRefused) {
  Record r;
  r.text(kName, "Søren");
  r.number(300);
  const std::string good = encoded(r);
  std::string tooLong = good;
  tooLong[0] = 81;  // the name's length, past its 80 bytes
  std::string badLong = good.substr(0, good.size() - 2 - 2) + "\xFF\xFF\xFF\xFF\x7F" + good.substr(good.size() - 2);
  const std::string endless = std::string("\x80\x80\x80\x80\x80\x80", 6);
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),
      good.substr(0, 3),
      good + "x",
      tooLong,
      badLong,  // a LONG beyond 32 bits
      endless,
  };
  const RecordCodec codec(kDecl);
  std::vector<uint8_t> back(kRecordLength);
  ASSERT_TRUE(codec.decode(good, back.data(), nullptr).isOk());
  for (const std::string& stored : cases) {
    SCOPED_TRACE(testing::PrintToString(stored));
    EXPECT_EQ(codec.decode(stored, back.data(), nullptr).code(), kDataFileDamaged);
  }
}

// The memo follows the fields as one more text of the memo length, line
// breaks and all; a file with a memo always stores its length.
TEST(RecordCodecTest, TheMemoIsStoredAfterTheFields) {
  constexpr uint16_t kMemoLength = 200;
  const FileDecl withMemo{"TEST", "TST", kRecordLength, kFields, {}, kMemoLength, "TST:NOTES", false, 50, false};
  const RecordCodec codec(withMemo);
  EXPECT_EQ(codec.maxEncodedLength(), 81u + 81 + 142 + 8 + 5 + 2 + 2 + kMemoLength);
  Record r;
  r.text(kName, "Søren Ødegård");
  const std::string memos[] = {"", "Call after 5.\r\nAsk for Åsa  ", "王小明 😀", std::string(kMemoLength, 'm')};
  for (const std::string& text : memos) {
    SCOPED_TRACE(text);
    std::vector<uint8_t> memo(kMemoLength, ' ');
    std::memcpy(memo.data(), text.data(), text.size());
    std::string stored;
    codec.encode(r.bytes.data(), memo.data(), &stored);
    std::string withoutMemo;
    RecordCodec(kDecl).encode(r.bytes.data(), nullptr, &withoutMemo);
    size_t kept = text.size();
    while (kept > 0 && text[kept - 1] == ' ') --kept;
    EXPECT_EQ(stored.size(), withoutMemo.size() + (kept < 128 ? 1 : 2) + kept);
    std::vector<uint8_t> back(kRecordLength, 0), backMemo(kMemoLength, 0);
    ASSERT_TRUE(codec.decode(stored, back.data(), backMemo.data()).isOk());
    EXPECT_EQ(back, r.bytes);
    EXPECT_EQ(backMemo, memo);
    // Read without its memo, which is checked all the same and copied out later.
    std::vector<uint8_t> fieldsOnly(kRecordLength, 0), later(kMemoLength, 0);
    size_t memoAt = 0;
    ASSERT_TRUE(codec.decode(stored, fieldsOnly.data(), nullptr, &memoAt).isOk());
    EXPECT_EQ(fieldsOnly, r.bytes);
    EXPECT_EQ(memoAt, withoutMemo.size());
    codec.decodeMemo(stored, memoAt, later.data());
    EXPECT_EQ(later, memo);
    // Without its memo, or with one longer than the memo length, it is damaged.
    EXPECT_EQ(codec.decode(withoutMemo, back.data(), backMemo.data()).code(), kDataFileDamaged);
    EXPECT_EQ(codec.decode(withoutMemo, back.data(), nullptr).code(), kDataFileDamaged);
  }
  std::string tooLong;
  RecordCodec(kDecl).encode(r.bytes.data(), nullptr, &tooLong);
  appendVarint(kMemoLength + 1, &tooLong);
  tooLong.append(kMemoLength + 1, 'm');
  std::vector<uint8_t> back(kRecordLength), backMemo(kMemoLength);
  EXPECT_EQ(codec.decode(tooLong, back.data(), backMemo.data()).code(), kDataFileDamaged);
  EXPECT_EQ(codec.decode(tooLong, back.data(), nullptr).code(), kDataFileDamaged);
}

}  // namespace
}  // namespace vx::isam
