// The liquor dispenser on a pseudo-terminal: its request frames, the drink
// rung as a PLU and answered with ACK, the refusals answered with NAK, and
// AnsLiquor with no request waiting.
#include "devices/liquor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "devices/scale.h"
#include "devices/scanner.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "engine/core/scan_line.h"
#include "store/bridge.h"
#include "engine/core/dispatch.h"
#include "engine/core/key_input.h"
#include "engine/plu_sale_fixture.h"
#include "engine/pty_fixture.h"
#include "store/input_rings.h"

namespace {

const std::string kAck = "\x06", kNak = "\x15";
constexpr char kStx = 0x02, kEtx = 0x03, kDel = 0x7F;

// STX, the digits, DEL when asked, the BCC (STX to the last digit, with
// `bcc_or` or-ed in), ETX.
std::string Frame(const std::string& digits, bool del = false, uint8_t bcc_or = 0) {
  const std::string head = kStx + digits;
  const uint8_t bcc = GetBcc0(reinterpret_cast<const uint8_t*>(head.data()), int(head.size()));
  return head + (del ? std::string(1, kDel) : "") + char(bcc | bcc_or) + kEtx;
}

class LiquorTest : public PluSaleTest {
 protected:
  static constexpr int kPort = 1;

  void SetUp() override {
    PluSaleTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    pty_.UseFor(kPort);
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(kPort - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kDevLiquor);
    rec[kPortType] = 0;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(kPort - 1), 1, rec), 0);
    InitSerialPorts();
    ubCurLiqPort = 0;
  }
  void TearDown() override {
    CloseSerialPorts();
    ubCurLiqPort = 0;
    PluSaleTest::TearDown();
  }
  static int Parse(const std::string& frame, std::string* code = nullptr) {
    char dst[kLiqCodeRoom];
    const int rc = stLiqPrs(nullptr, dst, reinterpret_cast<const uint8_t*>(frame.data()), int(frame.size()));
    if (code) *code = dst;
    return rc;
  }
  static int Receive(const std::string& bytes) {
    PutBytes232(kPort, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    return Process232InData(kPort);
  }
  static bool LineWaits() { return xTempSeialBuff.uwWrite != xTempSeialBuff.uwRead; }
  // The main window takes the waiting code and rings it (hand-off code 5).
  void RunWaitingLine() {
    GetTempSerialBuff(ctx_);
    RunScanLine(ctx_);
  }

  Pty pty_;
};

TEST_F(LiquorTest, RequestFrames) {
  struct Case {
    const char* what;
    std::string frame;
    int rc;
    const char* code;
  };
  std::string letter = Frame("193");
  letter[2] = 'A';
  letter[4] = char(GetBcc0(reinterpret_cast<const uint8_t*>(letter.data()), 4));
  const Case cases[] = {
      {"three digits", Frame("123"), 1, "123"},
      {"DEL before the BCC", Frame("123", true), 1, "123"},
      {"only the low 7 bits of the BCC count", Frame("123", false, 0x80), 1, "123"},
      {"one digit: 4 bytes", Frame("5"), 1, "5"},
      {"six digits: 9 bytes", Frame("123456"), 1, "123456"},
      {"five digits and DEL: 9 bytes", Frame("12345", true), 1, "12345"},
      {"seven digits: 10 bytes", Frame("1234567"), -4, ""},
      {"3 bytes", std::string{kStx, kStx, kEtx}, -4, ""},
      {"no STX", "1" + Frame("123").substr(1), -4, ""},
      {"no ETX", Frame("123").substr(0, 5) + "\r", -4, ""},
      {"a wrong BCC", Frame("123", false, 0x01), -14, ""},
      {"a letter in the code", letter, -89, ""},
      {"DEL and no digit", Frame("", true), -89, ""},
  };
  for (const Case& c : cases) {
    std::string code;
    EXPECT_EQ(Parse(c.frame, &code), c.rc) << c.what;
    EXPECT_EQ(code, c.code) << c.what;
  }
  bridge_.ChangeMode(8203);  // X mode: no registration
  ASSERT_EQ(IsRegMode(), 0);
  EXPECT_EQ(Parse(Frame("123")), -67);
}

TEST_F(LiquorTest, AnswerWithoutAWaitingRequestSendsNothing) {
  EXPECT_EQ(AnsLiquor(6), 9);
  // A request noted for a port that is no longer the LIQUOR port.
  ubCurLiqPort = 2;
  EXPECT_EQ(AnsLiquor(6), 9);
  EXPECT_EQ(pty_.Drain(), "");
}

TEST_F(LiquorTest, ARequestedDrinkIsSoldAndAnsweredWithAck) {
  Plu(123, 450);
  ASSERT_TRUE(pty_.Write(Frame("123")));
  for (int i = 0; i < 200 && !LineWaits(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(LineWaits());
  EXPECT_EQ(ubCurLiqPort.load(), uint8_t(kPort));
  EXPECT_STREQ(ctx_->acLiqReq, "123");
  EXPECT_EQ(pty_.Drain(), "") << "no answer before the drink is rung";

  RunWaitingLine();
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Aux(0)->slAmount, 450);
  EXPECT_EQ(pty_.Read(1), kAck);
  EXPECT_EQ(ubCurLiqPort.load(), 0u);
  EXPECT_EQ(AnsLiquor(6), 9) << "the request is answered once";
  EXPECT_EQ(pty_.Drain(), "");
}

TEST_F(LiquorTest, OnlyTheRequestedDrinkAnswersTheDispenser) {
  Plu(123, 450);
  Plu(7, 100);
  ASSERT_EQ(Receive(Frame("123")), 0);
  // The cashier rings another item before the request's line runs.
  key_event ev = Event(167, "7");
  ASSERT_EQ(ProcessKeys(ctx_, &ev, 1), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(pty_.Drain(), "") << "another item is not the poured drink";
  EXPECT_EQ(ubCurLiqPort.load(), uint8_t(kPort));
  RunWaitingLine();
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(pty_.Read(1), kAck);

  // A line that ends without registering the drink (OFF mode) refuses it.
  ASSERT_EQ(Receive(Frame("123")), 0);
  ctx_->ubOffMode = 1;
  RunWaitingLine();
  ctx_->ubOffMode = 0;
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(pty_.Read(1), kNak);
  EXPECT_EQ(ubCurLiqPort.load(), 0u);
}

TEST_F(LiquorTest, AnUnknownDrinkIsAnsweredWithNak) {
  ASSERT_EQ(Receive(Frame("999")), 0);
  RunWaitingLine();
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(pty_.Read(1), kNak);
  EXPECT_EQ(ubCurLiqPort.load(), 0u);
}

TEST_F(LiquorTest, ARequestThatDoesNotParseIsRefusedWithNak) {
  Plu(123, 450);
  struct Case {
    const char* what;
    std::string bytes;
    const char* note;
  };
  const Case cases[] = {
      {"a wrong BCC", Frame("123", false, 0x01), "note CRC ERROR"},
      {"too short", std::string{kStx, kEtx}, "note BAD VALUE"},
      {"a frame of 60 bytes", kStx + std::string(58, '1') + kEtx, "note BAD VALUE"},
      {"DEL and no digit", Frame("", true), "note ERROR VALUE"},
  };
  for (const Case& c : cases) {
    Lines();
    EXPECT_EQ(Receive(c.bytes), 0) << c.what;
    EXPECT_EQ(pty_.Read(1), kNak) << c.what;
    EXPECT_TRUE(Has(Lines(), c.note)) << c.what;
    EXPECT_EQ(GetReadCnt232(kPort), 0) << c.what << ": nothing left to spoil the next request";
    EXPECT_FALSE(LineWaits()) << c.what;
    EXPECT_EQ(ubCurLiqPort.load(), 0u) << c.what;
  }
  // The next good request goes through.
  ASSERT_EQ(Receive(Frame("123")), 0);
  RunWaitingLine();
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(pty_.Read(1), kAck);
}

}  // namespace
