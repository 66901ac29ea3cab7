// The barcode scanner: its frames, the receive dispatch that hands the first
// barcode to the engine under the key lock, and the scanned line rung as a
// PLU (from a pseudo-terminal playing the scanner, too).
#include "devices/scanner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "engine/core/dispatch.h"
#include "engine/core/key_input.h"
#include "engine/core/scan_line.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "engine/plu_sale_fixture.h"
#include "engine/pty_fixture.h"
#include "platform/kernel.h"
#include "store/semaphores.h"

namespace {

struct Parsed {
  int rc;
  std::string code;
  int next;
};

Parsed Parse(const std::string& frame) {
  char dst[kObrCodeRoom] = "junk";
  int next = -1;
  const int rc = stObrPrs(nullptr, dst, reinterpret_cast<const uint8_t*>(frame.data()), int(frame.size()), &next);
  return {rc, dst, next};
}

TEST(ScannerFrameTest, Frames) {
  const std::string d16(16, '1'), d17(17, '1');
  struct Case {
    const char* what;
    std::string frame;
    Parsed want;
  };
  const Case cases[] = {
      {"UPC-A after a LF", "\nA012345678905\r", {1, "012345678905", 15}},
      {"EAN-13", "F4901234567894\r", {1, "4901234567894", 15}},
      {"EAN-8", "FF49012349\r", {1, "49012349", 11}},
      {"UPC-E of 8 bytes drops its last", "E012345\r", {1, "01234", 8}},
      {"UPC-E of another length", "E0123456\r", {1, "0123456", 9}},
      {"other symbology: after the last non-digit", "]C1X12Y345\r", {1, "345", 11}},
      {"digits only", "12345\r", {1, "12345", 6}},
      {"bytes after the CR are another frame", "A12\rA34\r", {1, "12", 4}},
      {"18 bytes with the CR", "A" + d16 + "\r", {1, d16, 18}},
      {"the LF does not count", "\nA" + d16 + "\r", {1, d16, 19}},
      {"19 bytes", "A" + d17 + "\r", {-302, "", 19}},
      {"no CR", "A0123456", {-301, "", -1}},
      {"nothing", "", {-301, "", -1}},
      {"a letter in the code", "A12X4\r", {-89, "", 6}},
      {"no code", "A\r", {-89, "", 2}},
      {"a bare CR", "\r", {-89, "", 1}},
      {"a NUL in the code", std::string("F12\0" "4\r", 6), {-89, "", 6}},
  };
  for (const Case& c : cases) {
    const Parsed got = Parse(c.frame);
    EXPECT_EQ(got.rc, c.want.rc) << c.what;
    EXPECT_EQ(got.next, c.want.next) << c.what;
    if (c.want.rc == 1) EXPECT_EQ(got.code, c.want.code) << c.what;
    else EXPECT_EQ(got.code, "") << c.what << ": nothing reaches the sale";
  }
  EXPECT_EQ(NumberCheck(nullptr, "0123456789", 10), 1);
  EXPECT_EQ(NumberCheck(nullptr, "12 3", 4), -89);
}

TEST(ScannerFrameTest, NextStepsThroughTheFramesOfABurst) {
  const std::string burst = "A1\r\nFF12345678\rE9";
  std::vector<std::string> codes;
  int rc = 0;
  for (size_t at = 0; at < burst.size();) {
    const Parsed p = Parse(burst.substr(at));
    rc = p.rc;
    if (rc != 1) break;
    codes.push_back(p.code);
    at += size_t(p.next);
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"1", "12345678"}));
  EXPECT_EQ(rc, -301) << "the partial frame waits for its CR";
}

class ScannerTest : public PluSaleTest {
 protected:
  static constexpr int kPort = 2;

  void SetUp() override {
    PluSaleTest::SetUp();
    SetPort(kPort, kDevScanner);
    InitSerialPort(kPort);
    ubDispFlag = 0;
  }
  void TearDown() override {
    CloseSerialPorts();
    ubDispFlag = 0;
    PluSaleTest::TearDown();
  }
  static void SetPort(int port, int kind) {
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kind);
    rec[kPortType] = 0;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  static int Receive(const std::string& bytes) {
    PutBytes232(kPort, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    return Process232InData(kPort);
  }
  static ULONG LockCount() {
    ULONG n = 0;
    EXPECT_EQ(sm_count(ObrSem(), &n), ERR_OK);
    return n;
  }
  static bool LineWaits() { return xTempSeialBuff.uwWrite != xTempSeialBuff.uwRead; }
  // What the main window does with a waiting line: takes it to the screen,
  // then runs it (hand-off code 5).
  void RunWaitingLine() {
    GetTempSerialBuff(ctx_);
    RunScanLine(ctx_);
  }
};

TEST_F(ScannerTest, AScannedBarcodeIsSoldAndTheLockGivenBack) {
  Plu(4901234567894, 199);
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(kPort);
  InitSerialPorts();
  ASSERT_TRUE(pty.Write("F4901234567894\r"));
  for (int i = 0; i < 200 && !LineWaits(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(LineWaits());
  EXPECT_EQ(ubObrSm, 1);
  EXPECT_EQ(LockCount(), 0u) << "held until the line has run";
  EXPECT_EQ(GetReadCnt232(kPort), 0);

  RunWaitingLine();
  EXPECT_TRUE(Has(Lines(), "scan 4901234567894"));
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Aux(0)->slAmount, 199);
  EXPECT_EQ(ubObrSm, 0);
  EXPECT_EQ(LockCount(), 1u);
}

TEST_F(ScannerTest, OnlyTheFirstBarcodeOfABurstIsSold) {
  Plu(11, 100);
  Plu(22, 200);
  ASSERT_EQ(Receive("A11\rA22\r"), 0);
  RunWaitingLine();
  EXPECT_FALSE(LineWaits());
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Aux(0)->slAmount, 100);
}

TEST_F(ScannerTest, DroppedScansLeaveNothingBehind) {
  struct Case {
    const char* what;
    std::string bytes;
    uint8_t disp_flag;
    uint8_t obr_sm;
  };
  const Case cases[] = {
      {"a message box is open", "A11\r", 1, 0},
      {"a cash tender is on the display", "A11\r", 2, 0},
      {"a key is running", "A11\r", 0, 2},
      {"a letter in the code", "A1X\r", 0, 0},
      {"an over-long frame", "A" + std::string(30, '1') + "\r", 0, 0},
      {"a frame longer than one read", std::string(900, '1') + "\r", 0, 0},
  };
  for (const Case& c : cases) {
    ubDispFlag = c.disp_flag;
    ubObrSm = c.obr_sm;
    EXPECT_EQ(Receive(c.bytes), 0) << c.what;
    EXPECT_EQ(GetReadCnt232(kPort), 0) << c.what;
    EXPECT_FALSE(LineWaits()) << c.what;
    EXPECT_EQ(LockCount(), 1u) << c.what;
    ubDispFlag = 0;
    ubObrSm = 0;
  }
  EXPECT_EQ(Count(), 0);
}

TEST_F(ScannerTest, AnUntakenScanGivesWayToTheNext) {
  Plu(11, 100);
  Plu(22, 200);
  ASSERT_EQ(Receive("A11\r"), 0);
  ASSERT_EQ(ubObrSm, 1);
  ASSERT_EQ(Receive("A22\r"), 0) << "does not wait 20 s for its own hold";
  RunWaitingLine();
  RunWaitingLine();
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Aux(1)->slAmount, 200);
  EXPECT_EQ(LockCount(), 1u);
}

TEST_F(ScannerTest, KeyedDigitsBecomeTheQuantityOfTheScannedItem) {
  Plu(11, 100);
  Option(gen::kDirectMultEnable, 1);
  std::strcpy(ctx_->acEntry, "3");
  ctx_->ubEntryCnt = 1;
  ASSERT_EQ(Receive("A1X\r"), 0);
  EXPECT_STREQ(ctx_->acEntry, "3") << "a scan that does not parse leaves the digits keyed";
  EXPECT_EQ(ctx_->ubEntryCnt, 1);
  ASSERT_EQ(Receive("A11\r"), 0);
  RunWaitingLine();
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Qty(0), 300);
  EXPECT_EQ(Aux(0)->slAmount, 300);
}

TEST_F(ScannerTest, DigitsKeyedBeforeAWedgeScanAreItsQuantity) {
  Plu(11, 100);
  Option(gen::kDirectMultEnable, 1);
  ASSERT_EQ(SetOptBcd(gen::kDirectMultMaxDigit, 5), 0);
  key_event ev{};
  ASSERT_EQ(InputManager(ctx_, &ev, IK_NUMPAD, 0, 3), 1);  // the cashier keys 3
  uwNoBeep = 1;  // the wedge types the code
  ASSERT_EQ(InputManager(ctx_, &ev, IK_NUMPAD, 0, 1), 1);
  ASSERT_EQ(InputManager(ctx_, &ev, IK_NUMPAD, 0, 1), 1);
  uwNoBeep = 0;
  ubScannerFlag = 1;  // and ends its line
  ASSERT_EQ(InputManager(ctx_, &ev, IK_CODE, 0, 167), 0);
  EXPECT_EQ(ProcessKeys(ctx_, &ev, 1), 0);
  ubScannerFlag = 0;
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Qty(0), 300);
  EXPECT_EQ(ctx_->acMultText[0], '\0') << "the stored digits are spent";
}

}  // namespace
