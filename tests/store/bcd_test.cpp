#include "store/bcd.h"
#include "store/bcd_sum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// An operand as it lies in memory, with the length the caller passes.
struct Op {
  std::vector<uint8_t> bytes;
  uint16_t len;
  std::string desc;
};

Op Txt(const char* s, int len = -1) {
  Op op{{s, s + std::strlen(s) + 1}, uint16_t(len < 0 ? std::strlen(s) : size_t(len)), "\"" + std::string(s) + "\""};
  return op;
}

std::vector<uint8_t> FromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::string ToHex(const uint8_t* p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}

Op Bcd(const std::string& hex) {
  auto b = FromHex(hex);
  const auto len = uint16_t(b.size());
  return {std::move(b), len, "0x" + hex};
}

template <typename T>
Op Int(T v) {
  std::vector<uint8_t> b(sizeof v);
  std::memcpy(b.data(), &v, sizeof v);
  return {std::move(b), 0, std::to_string(v)};
}
Op I16(int16_t v) { return Int(v); }
Op I32(int32_t v) { return Int(v); }

size_t FieldSize(char format, uint16_t len) {
  switch (format) {
    case 'I': return 2;
    case 'L': return 4;
    case 'R': return 16;
    default: return len;
  }
}

constexpr uint8_t kUntouched = 0xEE;

// The result as text: A as its string, I and L as numbers, the packed formats
// as hex. A failed call must leave the field as it was: then the text is "".
std::string Render(char format, int rc, const std::vector<uint8_t>& out) {
  if (rc < 0) {
    for (uint8_t b : out)
      if (b != kUntouched) return "changed " + ToHex(out.data(), out.size());
    return "";
  }
  if (format == 'A') return {reinterpret_cast<const char*>(out.data()), strnlen(reinterpret_cast<const char*>(out.data()), out.size())};
  if (format == 'I') {
    int16_t v;
    std::memcpy(&v, out.data(), sizeof v);
    return std::to_string(v);
  }
  if (format == 'L') {
    int32_t v;
    std::memcpy(&v, out.data(), sizeof v);
    return std::to_string(v);
  }
  return ToHex(out.data(), out.size());
}

struct CalCase {
  const char* code;
  Op a;
  Op b;
  uint16_t resultLen;
  int rc;
  std::string want;
};

void RunCal(const std::vector<CalCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.a.desc + ", " + c.b.desc + " into " + std::to_string(c.resultLen));
    // Sized exactly, so that the sanitizer catches a write past the field.
    std::vector<uint8_t> out(FieldSize(c.code[3], c.resultLen), kUntouched);
    const int rc = BcdCal(c.code, c.a.bytes.data(), c.a.len, c.b.bytes.data(), c.b.len, out.data(), c.resultLen);
    EXPECT_EQ(c.rc, rc);
    EXPECT_EQ(c.want, Render(c.code[3], rc, out));
  }
}

struct ChgCase {
  const char* code;
  Op src;
  uint16_t dstLen;
  int rc;
  std::string want;
};

void RunChg(const std::vector<ChgCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.src.desc + " into " + std::to_string(c.dstLen));
    std::vector<uint8_t> out(FieldSize(c.code[1], c.dstLen), kUntouched);
    const int rc = BcdChg(c.code, c.src.bytes.data(), c.src.len, out.data(), c.dstLen);
    EXPECT_EQ(c.rc, rc);
    EXPECT_EQ(c.want, Render(c.code[1], rc, out));
  }
}

TEST(BcdCal, AddAndSubtractFollowTheSignRules) {
  RunCal({
      {"AAAA", Txt("5"), Txt("-7"), 40, 0, "-2"},
      {"AAAA", Txt("-5"), Txt("7"), 40, 0, "2"},
      {"AAAA", Txt("-5"), Txt("-7"), 40, 0, "-12"},
      {"AAAA", Txt("-5"), Txt("5"), 40, 0, "0"},
      {"SAAA", Txt("5"), Txt("7"), 40, 0, "-2"},
      {"SAAA", Txt("-5"), Txt("7"), 40, 0, "-12"},
      {"SAAA", Txt("5"), Txt("-7"), 40, 0, "12"},
      {"SAAA", Txt("-5"), Txt("-7"), 40, 0, "2"},
      {"SAAA", Txt("-7"), Txt("-5"), 40, 0, "-2"},
      {"SAAA", Txt("-5"), Txt("-5"), 40, 0, "0"},
      {"AAAA", Txt("99999999.99999999"), Txt("0.00000001"), 40, 0, "100000000"},
      {"AAAA", Txt("0.0000000000000001"), Txt("0.9999999999999999"), 40, 0, "1"},
      {"SAAA", Txt("12345678.9"), Txt("12345679"), 40, 0, "-0.1"},
      {"AAAA", Txt("9999999999999999"), Txt("1"), 40, 0, "0"},
      {"AFFF", Bcd("5C"), Bcd("7D"), 2, 0, "002D"},
      {"AFFF", Bcd("5C"), Bcd("7D"), 1, 0, "2D"},
      {"SFFF", Bcd("5C"), Bcd("7D"), 2, 0, "012C"},
      {"ALRR", I32(-3), Bcd("000000000000001C2500000000000000"), 16, 0, "000000000000001D7500000000000000"},
      {"AFAA", Bcd("0001234C"), Txt("-0.01"), 40, 0, "1233.99"},
  });
}

TEST(BcdCal, AdditionIntoAPackedFieldTurnsAround) {
  RunCal({
      // A sum wider than the field loses its top: 10 in one F digit is 0, a zero field.
      {"AFFF", Bcd("5C"), Bcd("5C"), 1, 0, "00"},
      {"AFFF", Bcd("5D"), Bcd("5D"), 1, 0, "00"},
      {"SFLF", Bcd("5C"), I32(-5), 1, 0, "00"},
      {"ALFF", I32(1), Bcd("999C"), 2, 0, "0000"},
      {"ALFF", I32(5), Bcd("998C"), 2, 0, "003C"},
      {"AUAU", Bcd("9999"), Txt("1"), 2, 0, "0000"},
      {"AUAU", Bcd("9990"), Txt("5"), 2, 0, "9995"},
      {"ALUU", I32(7), Bcd("95"), 1, 0, "02"},
      // A subtraction never turns around; a U result drops the sign.
      {"SUUU", Bcd("05"), Bcd("07"), 1, 0, "02"},
      {"AFFF", Bcd("999C"), Bcd("001D"), 2, 0, "998C"},
  });
}

TEST(BcdCal, UnsignedFastPathWrapsAtTheLongerOperand) {
  std::vector<uint8_t> wide(21, 0);
  RunCal({
      {"AUUU", Bcd("99"), Bcd("01"), 1, 0, "00"},
      {"AUUU", Bcd("0099"), Bcd("01"), 2, 0, "0100"},
      {"AUUU", Bcd("01"), Bcd("0099"), 2, 0, "0100"},
      {"AUUU", Bcd("9990"), Bcd("50"), 2, 0, "0040"},
      {"AUUU", Bcd("1234"), Bcd("0001"), 4, 0, "00001235"},
      {"AUUU", Bcd("0123"), Bcd("0001"), 1, 0, "24"},
      {"AUUU", Bcd("99999999999999999999"), Bcd("01"), 10, 0, "00000000000000000000"},
      {"AUUU", Bcd("1A"), Bcd("01"), 1, -4, ""},
      {"AUUU", Bcd("01"), Bcd("A1"), 1, -4, ""},
      {"AUUU", Op{wide, 21, "21 bytes"}, Bcd("01"), 2, -51, ""},
  });
}

TEST(BcdCal, MultiplyTruncatesAndRejectsAProductTooLarge) {
  RunCal({
      {"MAAA", Txt("1.5"), Txt("1.5"), 40, 0, "2.25"},
      {"MAAA", Txt("-1.5"), Txt("2"), 40, 0, "-3"},
      {"MAAA", Txt("-1.5"), Txt("-2"), 40, 0, "3"},
      {"MAAA", Txt("-5"), Txt("0"), 40, 0, "0"},
      {"MAAA", Txt("99999999.99999999"), Txt("99999999.99999999"), 40, 0, "9999999999999998.0000000000000001"},
      {"MAAA", Txt("0.9999999999999999"), Txt("0.9999999999999999"), 40, 0, "0.9999999999999998"},
      {"MAAA", Txt("0.0000000000000001"), Txt("0.5"), 40, 0, "0"},
      {"MAAA", Txt("1234567890123456"), Txt("0.0000000000000001"), 40, 0, "0.1234567890123456"},
      {"MAAA", Txt("9999999999999999"), Txt("1.0000000000000001"), 40, 0, "9999999999999999.9999999999999999"},
      {"MAAA", Txt("10000000"), Txt("100000000"), 40, 0, "1000000000000000"},
      {"MAAA", Txt("100000000"), Txt("100000000"), 40, -51, ""},
      {"MAAA", Txt("9999999999999999"), Txt("2"), 40, -51, ""},
      {"MAAA", Txt("9999999999999999"), Txt("9999999999999999"), 40, -51, ""},
      {"MAAA", Txt("9999999999999999"), Txt("1.0000000000000002"), 40, -51, ""},
      {"MLRR", I32(3), Bcd("000000000000000C5000000000000000"), 16, 0, "000000000000001C5000000000000000"},
      {"MRRR", Bcd("000000000000000D5000000000000000"), Bcd("000000000000000C5000000000000000"), 16, 0,
       "000000000000000D2500000000000000"},
      {"MLLL", I32(45825), I32(45825), 0, 0, "2099930625"},
      {"MLLL", I32(46341), I32(46341), 0, -51, ""},
      {"MLUF", I32(-12), Bcd("0025"), 2, 0, "300D"},
  });
}

TEST(BcdCal, DivideTruncatesAndDivisionByZeroGivesTheDividend) {
  RunCal({
      {"DLLR", I32(2), I32(3), 16, 0, "000000000000000C6666666666666666"},
      {"DLLR", I32(7), I32(0), 16, 0, "000000000000007C0000000000000000"},
      {"DLLR", I32(-7), I32(0), 16, 0, "000000000000007D0000000000000000"},
      {"DAAA", Txt("-0.5"), Txt("-0"), 40, 0, "-0.5"},
      {"DAAA", Txt("1"), Txt("3"), 40, 0, "0.3333333333333333"},
      {"DAAA", Txt("1"), Txt("7"), 40, 0, "0.1428571428571428"},
      {"DAAA", Txt("-10"), Txt("4"), 40, 0, "-2.5"},
      {"DAAA", Txt("-10"), Txt("-4"), 40, 0, "2.5"},
      {"DAAA", Txt("0"), Txt("5"), 40, 0, "0"},
      {"DAAA", Txt("0.0000000000000001"), Txt("3"), 40, 0, "0"},
      {"DAAA", Txt("1"), Txt("0.0000000000000003"), 40, 0, "3333333333333333.3333333333333333"},
      {"DAAA", Txt("9999999999999999.9999999999999999"), Txt("9999999999999999.9999999999999999"), 40, 0, "1"},
      {"DAAA", Txt("1234567890123456"), Txt("1234567890123456.7"), 40, 0, "0.9999999999999994"},
      {"DAAA", Txt("9999999999999999"), Txt("0.9"), 40, -51, ""},
      {"DAAA", Txt("1000000000000000"), Txt("0.1"), 40, -51, ""},
      {"DFLF", Bcd("7C"), I32(2), 1, 0, "3C"},
      {"DLRR", I32(1), Bcd("000000000000000C0000000000000100"), 16, 0, "100000000000000C0000000000000000"},
      {"DLRR", I32(1), Bcd("000000000000000C0000000000000001"), 16, -51, ""},
  });
}

TEST(BcdCal, BadCodesAndOperandsGiveTheFirstError) {
  RunCal({
      {"XAAA", Txt("1"), Txt("1"), 8, -8, ""},
      {"AXAA", Txt("1"), Txt("1"), 8, -8, ""},
      {"AAAX", Txt("1"), Txt("1"), 8, -8, ""},
      {"AAA", Txt("1"), Txt("1"), 8, -8, ""},
      {"AAAAA", Txt("1"), Txt("1"), 8, -8, ""},
      {"AAAA", Txt("1a"), Txt("12345678901234567"), 8, -4, ""},
      {"AAAA", Txt("1"), Txt("12345678901234567"), 8, -51, ""},
      {"AFUL", Bcd("5A"), Bcd("1A"), 0, -4, ""},
      {"AUUL", Bcd("05"), Bcd("1A"), 0, -4, ""},
      // The text and its terminator must fit the result field.
      {"AAAA", Txt("99"), Txt("1"), 3, -51, ""},
      {"AAAA", Txt("98"), Txt("1"), 3, 0, "99"},
      {"SAAA", Txt("0"), Txt("0.5"), 4, -51, ""},
  });
}

TEST(BcdCal, ResultMayBeAnOperand) {
  auto total = FromHex("000000000001000C");
  const int32_t amount = 234;
  ASSERT_EQ(0, BcdCal(ALFF, &amount, 0, total.data(), 8, total.data(), 8));
  EXPECT_EQ("000000000001234C", ToHex(total.data(), 8));

  auto count = FromHex("0999");
  const auto one = FromHex("01");
  ASSERT_EQ(0, BcdCal(AUUU, count.data(), 2, one.data(), 1, count.data(), 2));
  EXPECT_EQ("1000", ToHex(count.data(), 2));
}

TEST(BcdCal, ClearsTheWholeResultField) {
  std::vector<uint8_t> text(8, 'x');
  ASSERT_EQ(0, BcdCal(AAAA, "12", 2, "1", 1, text.data(), 8));
  EXPECT_EQ("3133000000000000", ToHex(text.data(), text.size()));

  std::vector<uint8_t> wide(10, 0xFF);
  ASSERT_EQ(0, BcdCal(ALFF, "\x01\0\0\0", 0, "\x12\x3C", 2, wide.data(), 10));
  EXPECT_EQ("0000000000000000124C", ToHex(wide.data(), wide.size()));
}

TEST(BcdChg, TextOperands) {
  RunChg({
      {"AL", Txt(""), 0, 0, "0"},
      {"AL", Txt("-0"), 0, 0, "0"},
      {"AL", Txt("2099999999"), 0, 0, "2099999999"},
      {"AL", Txt("-2099999999"), 0, 0, "-2099999999"},
      {"AL", Txt("2100000000"), 0, -51, ""},
      {"AL", Txt("1.9"), 0, 0, "1"},
      {"AL", Txt("-1.9"), 0, 0, "-1"},
      {"AL", Txt("1.5", 3), 0, 0, "1"},
      {"AL", Txt("-1.5", 3), 0, 0, "-1"},
      {"AL", Txt("1.5", 2), 0, -4, ""},
      {"AL", Txt("12."), 0, -51, ""},
      {"AL", Txt(".5"), 0, -51, ""},
      {"AL", Txt("-"), 0, -51, ""},
      {"AL", Txt("1.2.3"), 0, -4, ""},
      {"AL", Txt("+1"), 0, -4, ""},
      {"AL", Txt("1 2"), 0, -4, ""},
      {"AL", Txt("12a"), 0, -4, ""},
      {"AU", Txt("0000000000000001"), 1, 0, "01"},
      {"AR", Txt("9999999999999999"), 16, 0, "999999999999999C0000000000000000"},
      {"AR", Txt("12345678901234567"), 16, -51, ""},
      {"AR", Txt("0.1234567890123456"), 16, 0, "000000000000000C1234567890123456"},
      {"AR", Txt("0.12345678901234567"), 16, -51, ""},
      {"AR", Txt("-0.25"), 16, 0, "000000000000000D2500000000000000"},
      {"AR", Txt("0.000"), 16, 0, "00000000000000000000000000000000"},
      {"AF", Txt("-123.9"), 3, 0, "00123D"},
      {"AF", Txt("0.9"), 2, 0, "0000"},
  });
}

TEST(BcdChg, PackedAndIntegerOperands) {
  RunChg({
      {"FI", Bcd("32768C"), 0, -51, ""},
      {"FI", Bcd("32767C"), 0, 0, "32767"},
      {"FI", Bcd("32767D"), 0, 0, "-32767"},
      {"LI", I32(-32768), 0, -51, ""},
      {"FL", Bcd("123A"), 0, -4, ""},
      {"FL", Bcd("0000"), 0, 0, "0"},
      {"FL", Bcd("000D"), 0, 0, "0"},
      {"FL", Bcd("0A5C"), 0, -4, ""},
      {"FL", Bcd("12345678901234567C"), 0, -51, ""},
      {"FL", Bcd("0000000000000000000000000000000000000000"), 0, 0, "0"},
      {"FL", Bcd("000000000000000000000000000000000000000000"), 0, -51, ""},
      {"FR", Bcd("0000123456789012345C"), 16, 0, "123456789012345C0000000000000000"},
      {"FR", Bcd("1234567890123456789C"), 16, -51, ""},
      {"LF", I32(12345), 10, 0, "0000000000000012345C"},
      {"LF", I32(-1), 1, 0, "1D"},
      {"LF", I32(0), 2, 0, "0000"},
      {"LF", I32(123), 1, 0, "3C"},
      {"FF", Bcd("12345C"), 2, 0, "345C"},
      {"UL", Bcd("0000000000000123"), 0, 0, "123"},
      {"UL", Bcd("000000000000000123"), 0, 0, "123"},
      {"UL", Bcd("010000000000000000"), 0, -51, ""},
      {"UL", Bcd("1F"), 0, -4, ""},
      {"UI", Bcd("9999999999999999"), 0, -51, ""},
      {"LU", I32(-5), 2, 0, "0005"},
      {"LU", I32(123456), 2, 0, "3456"},
      {"LA", I32(-2147483647 - 1), 12, 0, "-2147483648"},
      {"IA", I16(-32768), 7, 0, "-32768"},
      {"IA", I16(-32768), 6, -51, ""},
      {"IU", I16(-42), 1, 0, "42"},
      {"LR", I32(-100000001), 16, 0, "000000100000001D0000000000000000"},
      {"RA", Bcd("000000000000123D0000000000000001"), 40, 0, "-123.0000000000000001"},
      {"RA", Bcd("000000000000000D0000000000000000"), 40, 0, "0"},
      {"RA", Bcd("000000000000000C000000000000000A"), 40, -4, ""},
      {"RA", Bcd("000000000000001B0000000000000000"), 40, -4, ""},
      {"FA", Bcd("100000000000000D"), 40, 0, "-100000000000000"},
      {"XA", Bcd("00"), 4, -8, ""},
      {"FX", Bcd("00"), 4, -8, ""},
      {"UAX", Bcd("00"), 4, -8, ""},
      {"F", Bcd("00"), 4, -8, ""},
  });
}

// The buffer is shown whole, NUL as '~', with two guard bytes after dst_len.
TEST(BcdChg, UnsignedToTextTerminatesOnlyWhenThereIsRoom) {
  struct Case {
    std::string hex;
    uint16_t dstLen;
    int rc;
    std::string want;
  } cases[] = {
      {"000120", 4, 0, "120~xx"},
      {"000120", 3, 0, "120xx"},
      {"000120", 2, -51, "xxxx"},
      {"000000", 2, 0, "0~xx"},
      {"", 1, 0, "0xx"},
      {"12345678901234567890", 21, 0, "12345678901234567890~xx"},
      {"001A", 4, -4, "xxxxxx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("0x" + c.hex + " into " + std::to_string(c.dstLen));
    const auto src = FromHex(c.hex);
    std::string buf(c.dstLen + 2u, 'x');
    EXPECT_EQ(c.rc, BcdChg(UA, src.data(), uint16_t(src.size()), buf.data(), c.dstLen));
    std::replace(buf.begin(), buf.end(), '\0', '~');
    EXPECT_EQ(c.want, buf);
  }
}

TEST(BcdChg, TextToUnsignedKeepsTheLastDigits) {
  const std::string forty(40, '7');
  RunChg({
      {"AU", Txt("123", 0), 2, 0, "0123"},
      {"AU", Txt("12345", 0), 2, 0, "2345"},
      {"AU", Txt("", 0), 2, 0, "0000"},
      {"AU", Txt("12a", 0), 2, -4, ""},
      {"AU", Txt("-1", 0), 2, -4, ""},
      {"AU", Txt("1.5", 0), 2, -4, ""},
      {"AU", Txt(forty.c_str(), 0), 20, 0, forty},
      {"AU", Txt((forty + "7").c_str(), 0), 20, -51, ""},
      {"AU", Txt("5", 0), 22, 0, std::string(43, '0') + "5"},
  });
}

TEST(BcdComp, SignThenLengthThenDigits) {
  struct Case {
    std::string a, b;
    int want;
  } cases[] = {
      {"5C", "7D", 1},      {"7D", "5C", -1},   {"5C", "012C", -1},   {"012C", "5C", 1},
      {"5D", "012D", 1},    {"012D", "5D", -1}, {"00", "5C", -1},     {"00", "5D", 1},
      {"0000", "00", 0},    {"012C", "00012C", 0}, {"123C", "124C", -1}, {"124D", "123D", -1},
      {"0099", "0100", -1}, {"0100", "99", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    const auto a = FromHex(c.a), b = FromHex(c.b);
    EXPECT_EQ(c.want, BcdComp(a.data(), uint16_t(a.size()), b.data(), uint16_t(b.size())));
  }
}

TEST(BcdHelpers, CheckAndPluCompare) {
  for (const auto& [hex, want] : std::vector<std::pair<std::string, int>>{{"0099", 0}, {"9A", -4}, {"A0", -4}, {"", 0}}) {
    const auto b = FromHex(hex);
    EXPECT_EQ(want, BcdCheck(b.data(), uint16_t(b.size()))) << hex;
  }
  const auto plu = FromHex("000000001234567890");
  const auto high = FromHex("000000001234567880");
  const auto low = FromHex("00000000123456787F");
  const auto first = FromHex("100000000000000000");
  EXPECT_EQ(0, PluComp(plu.data(), plu.data()));
  EXPECT_EQ(1, PluComp(high.data(), low.data()));
  EXPECT_EQ(-1, PluComp(low.data(), high.data()));
  EXPECT_EQ(1, PluComp(first.data(), plu.data()));
}

TEST(BcdHelpers, Bcd2StrWritesExactlyNDigits) {
  struct Case {
    std::string hex;
    int n;
    std::string want;
  } cases[] = {
      {"", 0, "0"},       {"001234", 6, "001234"}, {"0123", 3, "123"},   {"0012", 3, "012"},
      {"05", 1, "5"},     {"1234", 3, "234"},      {"123456", 4, "1234"},
  };
  for (const auto& c : cases) {
    const auto b = FromHex(c.hex);
    char text[16];
    std::memset(text, 'x', sizeof text);
    Bcd2Str(text, b.data(), c.n);
    EXPECT_EQ(c.want, std::string(text)) << "0x" << c.hex << " n=" << c.n;
  }
}

TEST(BcdHelpers, NibbleLengthBackCountsUpToTheLastNonZeroDigit) {
  for (const auto& [hex, want] : std::vector<std::pair<std::string, int>>{
           {"123000", 3}, {"1200", 2}, {"10", 1}, {"0000", 0}, {"0005", 4}, {"", 0}, {"120500", 4}}) {
    const auto b = FromHex(hex);
    EXPECT_EQ(want, StNibbleLengthBack(b.data(), uint16_t(b.size()))) << "0x" << hex;
  }
}

}  // namespace

namespace {

// A signed packed operand for the sum below: leading zero bytes, digits that
// are mostly nines or zeros near the field's capacity, a sign C, D or other,
// and now and then a nibble that is no digit.
std::vector<uint8_t> RandomFbcd(std::mt19937& rng, size_t len) {
  std::vector<uint8_t> b(len);
  const size_t zeros = rng() % (len + 1);
  const unsigned style = rng() % 4;
  for (size_t i = zeros; i < len; ++i) {
    auto digit = [&] { return uint8_t(style == 0 ? 9 : style == 1 ? (rng() % 3 ? 0 : 1) : rng() % 10); };
    b[i] = uint8_t(digit() << 4 | digit());
  }
  if (zeros < len) {
    const unsigned s = rng() % 8;
    b[len - 1] = uint8_t((b[len - 1] & 0xF0) | (s < 3 ? 0xC : s < 6 ? 0xD : rng() % 16));
  }
  if (rng() % 16 == 0) {
    const size_t nibble = rng() % (2 * len);
    uint8_t& byte = b[nibble / 2];
    const auto bad = uint8_t(10 + rng() % 6);
    byte = nibble % 2 ? uint8_t((byte & 0xF0) | bad) : uint8_t((byte & 0x0F) | bad << 4);
  }
  return b;
}

}  // namespace

// The shortcut BcdCal takes for a sum of signed packed fields gives every
// byte, result and noted bad field that the general calculation gives,
// written apart from the operands or over the second one; and a field read as
// an integer reads as its text does.
TEST(BcdCal, SignedPackedSumMatchesTheGeneralPath) {
  std::mt19937 rng(20261216);
  int sums = 0, errors = 0;
  for (int n = 0; n < 200000; ++n) {
    const auto a = RandomFbcd(rng, 1 + rng() % 10);
    const auto b = RandomFbcd(rng, 1 + rng() % 10);
    const auto outLen = uint16_t(rng() % 11);
    // One byte past the result field, which neither path may touch.
    std::vector<uint8_t> garbage(outLen + 1u);
    for (auto& g : garbage) g = uint8_t(rng());
    const bool overB = rng() % 4 == 0 && outLen > 0;
    const std::string what = ToHex(a.data(), a.size()) + " + " + ToHex(b.data(), b.size()) + " into " +
                             std::to_string(outLen) + (overB ? " over the second" : "");

    int rc[2];
    std::vector<uint8_t> out[2];
    const void* bad[2];
    uint16_t badLen[2];
    for (int path = 0; path < 2; ++path) {
      std::vector<uint8_t> x = a, y = b, res = garbage;
      uint8_t* dst = res.data();
      if (overB) {
        y.resize(std::max<size_t>(y.size(), outLen) + 1, garbage.back());
        dst = y.data();
      }
      BcdForgetBadField();
      auto* cal = path == 0 ? &BcdCal : &BcdCalGeneral;
      rc[path] = cal(AFFF, x.data(), uint16_t(a.size()), y.data(), uint16_t(b.size()), dst, outLen);
      out[path].assign(dst, dst + outLen + 1);
      const void* p = BcdBadField(&badLen[path]);
      bad[path] = p == nullptr ? nullptr : p == x.data() ? &a : p == y.data() ? &b : p;
    }
    ASSERT_EQ(rc[1], rc[0]) << what;
    ASSERT_EQ(ToHex(out[1].data(), outLen + 1u), ToHex(out[0].data(), outLen + 1u)) << what;
    ASSERT_EQ(bad[1], bad[0]) << what;
    ASSERT_EQ(badLen[1], badLen[0]) << what;
    (rc[0] == 0 ? sums : errors)++;

    // The sum on its own: the same bytes whenever both fields read as
    // numbers; otherwise nothing written, and never a field noted.
    {
      std::vector<uint8_t> x = a, y = b, res = garbage;
      uint8_t* dst = res.data();
      if (overB) {
        y.resize(std::max<size_t>(y.size(), outLen) + 1, garbage.back());
        dst = y.data();
      }
      const std::vector<uint8_t> before(dst, dst + outLen + 1);
      int64_t va = 0, vb = 0;
      const bool numbers = BcdSignedValue(a.data(), uint16_t(a.size()), &va) &&
                           BcdSignedValue(b.data(), uint16_t(b.size()), &vb);
      BcdForgetBadField();
      ASSERT_EQ(numbers, BcdSignedSum(x.data(), uint16_t(a.size()), y.data(), uint16_t(b.size()), dst, outLen))
          << what;
      ASSERT_EQ(nullptr, BcdBadField()) << what;
      const std::vector<uint8_t>& want = numbers ? out[1] : before;
      ASSERT_EQ(ToHex(want.data(), outLen + 1u), ToHex(dst, outLen + 1u)) << what;
      // Kept as integers, the sum stores the same bytes and reads back as
      // the value it was kept as; refused only for a zero with a sign.
      int64_t kept = 0;
      if (numbers && BcdSignedFieldSum(va, vb, outLen, &kept)) {
        std::vector<uint8_t> stored = garbage;
        BcdSignedPut(kept, stored.data(), outLen);
        ASSERT_EQ(ToHex(out[1].data(), outLen), ToHex(stored.data(), outLen)) << what;
        ASSERT_EQ(garbage.back(), stored.back()) << what;
        int64_t back = 0;
        ASSERT_TRUE(BcdSignedValue(stored.data(), outLen, &back)) << what;
        ASSERT_EQ(kept, back) << what;
      } else if (numbers) {
        ASSERT_TRUE(std::all_of(out[1].begin(), out[1].begin() + outLen - 1, [](uint8_t b) { return b == 0; })) << what;
        ASSERT_EQ(out[1][outLen - 1] & 0xF0, 0) << what;
        ASSERT_NE(out[1][outLen - 1], 0) << what;
      }
    }

    // The same field read as an integer: exactly when the text conversion
    // reads it, to the same value, and without noting it.
    char text[48] = {};
    const int textRc = BcdChg(FA, a.data(), uint16_t(a.size()), text, sizeof text - 1);
    BcdForgetBadField();
    int64_t value = -1;
    ASSERT_EQ(textRc == 0, BcdSignedValue(a.data(), uint16_t(a.size()), &value)) << what;
    ASSERT_EQ(nullptr, BcdBadField()) << what;
    if (textRc == 0) {
      ASSERT_EQ(std::to_string(value), text) << what;
    }
  }
  // Both kinds of case were met in numbers.
  EXPECT_GT(sums, 100000);
  EXPECT_GT(errors, 10000);
}
