// The scale conversations on a pseudo-terminal, one scale type at a time:
// what the terminal sends, and how each answer (a weight, motion, over- and
// under-weight, a zero weight, no answer) comes out. The reading with the
// operator's confirmation belongs to the SCALE key (scale_key_reading_test).
#include "devices/scale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/fake_scale.h"
#include "devices/screen_fixture.h"
#include "platform/settings.h"
#include "store/key_event.h"

namespace {

const std::string kEnq = "\x05", kAck = "\x06", kNak = "\x15", kCan = "\x18", kDc1 = "\x11";

// Type 0: LF, six weight characters, the unit, then the status after "S".
std::string Usa(const std::string& weight6, const std::string& unit, const std::string& status) {
  return "\n" + weight6 + unit + "\r\nS" + status + "\r\x03";
}
// Type 1 answer to DC1: SOH STX, 'S' when steady, the sign byte, the weight.
std::string Type1(char steady, char sign, const std::string& weight6 = " 1.250") {
  return std::string("\x01\x02") + steady + sign + weight6 + "kg\x03";
}
// Type 2 weight frame: STX, status, five digits, filler, ETX at 19, BCC at 20.
std::string Type2Frame(uint8_t status, const std::string& digits5) {
  std::string f = std::string("\x02") + char(status) + digits5 + std::string(12, '0') + "\x03";
  f += char(GetBcc(reinterpret_cast<const uint8_t*>(f.data()), 19));
  return f;
}

class ScaleTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SetSetting("scale.timeout_ms", "2000");
  }
  struct Reading {
    int rc;
    std::string text;
    key_event item;
  };
  static Reading Read(int32_t price = 0) {
    key_event item{};
    item.ulSource = 1;
    item.swCode = 208;
    int type = -1;
    const int rc = OpScl(&item, 1, &type, price);
    return {rc, item.acDigits, item};
  }
};

TEST_F(ScaleTest, NoScalePortOrAnUnreadType) {
  EXPECT_EQ(SclType(), -29);
  EXPECT_EQ(Read().rc, -29);
  for (int type : {3, 4}) {
    FakeScale scale(2, type, [](const std::string&) { return std::string(); });
    EXPECT_EQ(SclType(), 1);
    EXPECT_EQ(Read().rc, -29) << type;
    EXPECT_TRUE(scale.Commands().empty());
  }
  FakeScale scale(2, 0, [](const std::string&) { return std::string(); });
  EXPECT_EQ(SclType(), 0);
}

TEST_F(ScaleTest, Type0AnswersToW) {
  struct Case {
    std::string answer;
    int rc;
    std::string text;
  };
  const Case cases[] = {
      {Usa(" 1.250", "kg", "00"), 2, "1.250"},
      {Usa("  .500", "lb", "00"), 1, "0.500"},
      {Usa("012.50", "LB", "00"), 1, "12.50"},
      {Usa(" 3.000", "oz", "00"), 3, "3.000"},
      {Usa(" 1.250", "kg", "10"), -93, ""},  // motion
      {Usa(" 1.250", "kg", "02"), -94, ""},  // over weight
      {Usa(" 1.250", "kg", "01"), -95, ""},  // under weight
      {Usa(" 0.000", "kg", "00"), -157, ""},
      {Usa(" 1.250", "xx", "00"), -53, ""},  // unknown unit
      {"1.250kg\r\x03", -53, ""},            // no LF first
  };
  for (const Case& c : cases) {
    FakeScale scale(1, 0, [&](const std::string& cmd) { return cmd == "W\r" ? c.answer : std::string(); });
    const Reading r = Read();
    EXPECT_EQ(r.rc, c.rc) << c.answer;
    EXPECT_EQ(r.text, c.text) << c.answer;
    EXPECT_EQ(r.item.ulSource, 5u);
    ASSERT_EQ(scale.Commands().size(), 1u);
  }
}

TEST_F(ScaleTest, NoAnswerMarksTheItemAndTimesOut) {
  // A negative wait is no wait at all, never an endless one.
  SetSetting("scale.timeout_ms", "-1");
  {
    FakeScale scale(1, 0, [](const std::string&) { return std::string(); });
    EXPECT_EQ(Read().rc, -45);
  }
  SetSetting("scale.timeout_ms", "100");
  for (int type : {0, 1, 2, 5}) {
    FakeScale scale(1, type, [](const std::string&) { return std::string(); });
    const Reading r = Read();
    EXPECT_EQ(r.rc, -45) << type;
    EXPECT_EQ(r.item.ulSource, 32u);
    EXPECT_EQ(r.item.swCode, -1);
  }
}

TEST_F(ScaleTest, Type1AsksWithEnqThenReadsWithDc1) {
  struct Case {
    int naks;
    std::string answer;
    int rc;
  };
  const Case cases[] = {
      {0, Type1('S', ' '), 2},
      {3, Type1('S', ' '), 2},   // three refusals are asked again
      {4, Type1('S', ' '), -53}, // the fourth gives up
      {0, Type1('U', ' '), -93},
      {0, Type1('S', '-'), -95},
      {0, Type1('S', 'F'), -94},
      {0, Type1('S', ' ', " 0.000"), -157},
      {0, "\x02\x01S 1.250kg\x03", -53},
  };
  for (const Case& c : cases) {
    int naks = 0;
    FakeScale scale(1, 1, [&](const std::string& cmd) {
      if (cmd == kEnq) return naks++ < c.naks ? kNak : kAck;
      return cmd == kDc1 ? c.answer : std::string();
    });
    const Reading r = Read();
    EXPECT_EQ(r.rc, c.rc) << c.naks << " " << c.answer;
    if (c.rc == 2) {
      EXPECT_EQ(r.text, "1.250");
    }
    const std::vector<std::string> sent = scale.Commands();
    const size_t enqs = size_t(std::min(c.naks, 3) + 1);
    ASSERT_GE(sent.size(), enqs);
    for (size_t i = 0; i < enqs; ++i) EXPECT_EQ(sent[i], kEnq);
    EXPECT_EQ(sent.back(), c.naks > 3 ? kEnq : kDc1);
  }
}

TEST_F(ScaleTest, Type2SendsThePriceThenEchoesTheWeightFrame) {
  const std::string frame = Type2Frame(0x01, "01250");
  FakeScale scale(1, 2, [&](const std::string& cmd) {
    if (cmd[0] == '\x02' && cmd.size() == 9) return kAck;
    if (cmd == kEnq) return frame;
    if (cmd.size() == 21) return std::string("\r");
    return std::string();
  });
  const Reading r = Read(12345678);
  EXPECT_EQ(r.rc, 2);
  EXPECT_EQ(r.text, "01.250");
  const std::vector<std::string> sent = scale.Commands();
  ASSERT_EQ(sent.size(), 3u);
  // STX, 0xC0, the price modulo 100000, ETX and the BCC of bytes 1..6.
  std::string price = "\x02\xC0" "45678\x03";
  price += char(GetBcc(reinterpret_cast<const uint8_t*>(price.data()), 7));
  EXPECT_EQ(sent[0], price);
  EXPECT_EQ(sent[1], kEnq);
  EXPECT_EQ(sent[2], frame);

  // A frame whose BCC is wrong is asked for again; an ACK to the echo fails.
  std::string bad = Type2Frame(0x00, "00500");
  bad[20] = char(bad[20] ^ 0x01);
  int enqs = 0;
  FakeScale again(1, 2, [&](const std::string& cmd) {
    if (cmd.size() == 9) return kAck;
    if (cmd == kEnq) return ++enqs == 1 ? bad : Type2Frame(0x00, "00500");
    return kAck;
  });
  const Reading r2 = Read();
  EXPECT_EQ(r2.rc, -53);
  EXPECT_EQ(enqs, 2);
}

TEST_F(ScaleTest, Type2GivesCanAfterTenRefusalsAndStartsOver) {
  int naks = 0;
  const std::string frame = Type2Frame(0x00, "00750");
  FakeScale scale(1, 2, [&](const std::string& cmd) {
    if (cmd.find("\x02\xC0") != std::string::npos) return kAck;
    if (cmd == kEnq) return naks++ < 11 ? kNak : frame;
    if (cmd.size() == 21) return std::string("\r");
    return std::string();
  });
  const Reading r = Read();
  EXPECT_EQ(r.rc, 1);
  EXPECT_EQ(r.text, "00.750");
  const std::vector<std::string> sent = scale.Commands();
  // Price, 11 ENQs refused, CAN with the price again, ENQ, the echo.
  ASSERT_EQ(sent.size(), 15u);
  for (size_t i = 1; i <= 11; ++i) EXPECT_EQ(sent[i], kEnq) << i;
  EXPECT_EQ(sent[12].substr(0, 3), kCan + "\x02\xC0");
  EXPECT_EQ(sent[13], kEnq);

  // A scale that refuses for ever is given up.
  FakeScale stubborn(1, 2, [&](const std::string& cmd) { return cmd == kEnq ? kNak : kAck; });
  EXPECT_EQ(Read().rc, -53);
}

TEST_F(ScaleTest, Type5ReadsTheAnswerToThePriceFrame) {
  auto answer = [](uint8_t status, const std::string& digits5) {
    std::string f = std::string("\x02") + char(status) + digits5;
    f += char(GetBcc(reinterpret_cast<const uint8_t*>(f.data()), 7));
    return f + "\x03";
  };
  struct Case {
    std::string answer;
    int rc;
  };
  const Case cases[] = {{answer(0x01, "02500"), 2}, {answer(0x00, "00125"), 1}, {answer(0x10, "02500"), -53}};
  for (const Case& c : cases) {
    FakeScale scale(1, 5, [&](const std::string&) { return c.answer; });
    EXPECT_EQ(Read().rc, c.rc);
  }
}

TEST_F(ScaleTest, BlockCheckCharacters) {
  const uint8_t data[4] = {0x02, 0x31, 0x32, 0x33};
  EXPECT_EQ(GetBcc0(data, 4), 0x02 ^ 0x31 ^ 0x32 ^ 0x33);
  EXPECT_EQ(GetBcc(data, 4), 0x31 ^ 0x32 ^ 0x33);
  EXPECT_EQ(GetBcc(data, 1), 0);
}

// The weight-only type ends its text with CR; an answer without one, or one
// longer than the weight text holds, never runs past the buffers.
TEST(ScaleAnswerTest, Type4TakesTheTextBeforeTheCr) {
  struct Case {
    std::string answer;
    int rc;
    std::string text;
  };
  const std::string over(60, '9');
  const Case cases[] = {{"1.250\r", 2, "1.250"}, {"1.250", 21, ""}, {over + "\r", 2, over.substr(0, 52)}};
  for (const Case& c : cases) {
    char dst[sizeof(key_event::acDigits)] = {};
    EXPECT_EQ(ChkScl(dst, reinterpret_cast<const uint8_t*>(c.answer.data()), int(c.answer.size()), 4, 1, 0), c.rc)
        << c.answer;
    EXPECT_EQ(std::string(dst), c.text) << c.answer;
  }
}

}  // namespace
