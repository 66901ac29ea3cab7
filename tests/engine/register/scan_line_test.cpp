// A scanned line in the register: a barcode from the scanner (a
// pseudo-terminal playing it, or bytes handed to the receive dispatch) sold
// as a PLU under the key lock, keyed digits as its quantity; and a liquor
// dispenser's request rung as the poured drink, the dispenser answered with
// ACK once it is sold and NAK when it is not.
#include "devices/liquor_fixture.h"
#include "engine/register/scan_line.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "devices/liquor.h"
#include "devices/scale.h"
#include "devices/scanner.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "engine/register/dispatch.h"
#include "engine/register/key_input.h"
#include "engine/plu_sale_fixture.h"
#include "platform/kernel.h"
#include "platform/pty_fixture.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/semaphores.h"
#include "store/shell_state.h"
#include "support/platform/wait.h"

namespace {

// ---- The scanner ----

class ScannerTest : public PluSaleTest {
 protected:
  static constexpr int kPort = 2;

  // The port record must say scanner before InitSerialPort sets the port up from it. The display
  // flag belongs to the shared shell state, so it is cleared here and again in TearDown.
  void SetUp() override {
    PluSaleTest::SetUp();
    SetPort(kPort, kDevScanner);
    InitSerialPort(kPort);
    Shell().SetDisplayBusy(0);
  }
  void TearDown() override {
    CloseSerialPorts();
    Shell().SetDisplayBusy(0);
    PluSaleTest::TearDown();
  }
  // Ports count from 1 and their records from 0, so port 2 is record 1. The record is read first
  // so that only kind and type change. GetFileRec returns the number of records read, PutFileRec 0
  // on success.
  static void SetPort(int port, int kind) {
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kind);
    rec[kPortType] = 0;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  // Feeds the port's receive buffer and runs the dispatch on the test's own thread, so no
  // pseudo-terminal or waiting is needed and the result can be checked at once.
  static int Receive(const std::string& bytes) {
    PutBytes232(kPort, reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
    return Process232InData(kPort);
  }
  // The count is 1 while the key lock is free and 0 while a scan or key holds it.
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
  // The pseudo-terminal has to be put in the port's place before InitSerialPorts opens the ports.
  pty.UseFor(kPort);
  InitSerialPorts();
  ASSERT_TRUE(pty.Write("F4901234567894\r"));
  ASSERT_TRUE(WaitUntil(LineWaits, "the line waits for the main window"));
  // A waiting line keeps the lock, with ubObrSm at 1, so no key can run between the scan and its
  // sale. RunScanLine gives it back.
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
  // Both frames arrive in one read. The first becomes the waiting line and the second is thrown
  // away, so a single run leaves the ring empty.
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
  // The two flags stand for a busy register, and the other rows are frames that cannot be a code.
  // Each drop has to empty the receive buffer, queue no line and leave the lock count at 1, or the
  // next scan would be spoiled or blocked.
  const Case cases[] = {
      {"a message box is open", "A11\r", 1, 0},
      {"a cash tender is on the display", "A11\r", 2, 0},
      {"a key is running", "A11\r", 0, 2},
      {"a letter in the code", "A1X\r", 0, 0},
      {"an over-long frame", "A" + std::string(30, '1') + "\r", 0, 0},
      {"a frame longer than one read", std::string(900, '1') + "\r", 0, 0},
  };
  for (const Case& c : cases) {
    Shell().SetDisplayBusy(c.disp_flag);
    // A value of 2 marks the lock as a running key's, unlike the 1 of a waiting scan, which a
    // further scan may take over.
    ubObrSm = c.obr_sm;
    EXPECT_EQ(Receive(c.bytes), 0) << c.what;
    EXPECT_EQ(GetReadCnt232(kPort), 0) << c.what;
    EXPECT_FALSE(LineWaits()) << c.what;
    EXPECT_EQ(LockCount(), 1u) << c.what;
    Shell().SetDisplayBusy(0);
    ubObrSm = 0;
  }
  EXPECT_EQ(Count(), 0);
}

TEST_F(ScannerTest, AnUntakenScanGivesWayToTheNext) {
  Plu(11, 100);
  Plu(22, 200);
  ASSERT_EQ(Receive("A11\r"), 0);
  ASSERT_EQ(ubObrSm, 1);
  // The second scan finds the hold of the first and carries on under it. Both lines stay in the
  // ring and are sold in order, and the lock must end at 1, not 2, although two lines have run.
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
  // The entry text and its length are set together, as keying a 3 would leave them.
  std::strcpy(ctx_->acEntry, "3");
  ctx_->ubEntryCnt = 1;
  ASSERT_EQ(Receive("A1X\r"), 0);
  EXPECT_STREQ(ctx_->acEntry, "3") << "a scan that does not parse leaves the digits keyed";
  EXPECT_EQ(ctx_->ubEntryCnt, 1);
  ASSERT_EQ(Receive("A11\r"), 0);
  RunWaitingLine();
  ASSERT_EQ(Count(), 1);
  // Quantities carry two decimals, so 3 is stored as 300. The amount is 3 times 100.
  EXPECT_EQ(Qty(0), 300);
  EXPECT_EQ(Aux(0)->slAmount, 300);
}

TEST_F(ScannerTest, DigitsKeyedBeforeAWedgeScanAreItsQuantity) {
  Plu(11, 100);
  Option(gen::kDirectMultEnable, 1);
  ASSERT_EQ(SetOptBcd(gen::kDirectMultMaxDigit, 5), 0);
  key_event ev{};
  ASSERT_EQ(InputManager(ctx_, &ev, IK_NUMPAD, 0, 3), 1);  // the cashier keys 3
  // The cashier's 3 and the code's 11 come through the same number pad events. This flag is what
  // separates them; without it they would run together as one entry.
  uwNoBeep = 1;  // the wedge types the code
  ASSERT_EQ(InputManager(ctx_, &ev, IK_NUMPAD, 0, 1), 1);
  ASSERT_EQ(InputManager(ctx_, &ev, IK_NUMPAD, 0, 1), 1);
  uwNoBeep = 0;
  ubScannerFlag = 1;  // and ends its line
  // The result 0, unlike the 1 for the digits, means the event is complete and has to go on to
  // ProcessKeys.
  ASSERT_EQ(InputManager(ctx_, &ev, IK_CODE, 0, 167), 0);
  EXPECT_EQ(ProcessKeys(ctx_, &ev, 1), 0);
  ubScannerFlag = 0;
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Qty(0), 300);
  EXPECT_EQ(ctx_->acMultText[0], '\0') << "the stored digits are spent";
}

// ---- The liquor dispenser ----

const std::string kAck = "\x06", kNak = "\x15";
constexpr char kStx = 0x02, kEtx = 0x03, kDel = 0x7F;

// Runs the dispenser's dialogue on top of a PLU sale. A request goes from the receive dispatch
// into the same ring as a scan, and the port stays noted in ubCurLiqPort until ACK or NAK has been
// sent.
class LiquorTest : public LiquorPortTest<PluSaleTest> {
 protected:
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
};

TEST_F(LiquorTest, ARequestedDrinkIsSoldAndAnsweredWithAck) {
  Plu(123, 450);
  ASSERT_TRUE(pty_.Write(Frame("123")));
  ASSERT_TRUE(WaitUntil(LineWaits, "the line waits for the main window"));
  EXPECT_EQ(ubCurLiqPort.load(), uint8_t(kPort));
  EXPECT_STREQ(ctx_->acLiqReq, "123");
  EXPECT_EQ(pty_.Drain(), "") << "no answer before the drink is rung";

  RunWaitingLine();
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Aux(0)->slAmount, 450);
  EXPECT_EQ(pty_.Read(1), kAck);
  EXPECT_EQ(ubCurLiqPort.load(), 0u);
  // With the port back at 0 there is no request left to answer, so this call sends nothing and
  // returns 9.
  EXPECT_EQ(AnsLiquor(6), 9) << "the request is answered once";
  EXPECT_EQ(pty_.Drain(), "");
}

TEST_F(LiquorTest, OnlyTheRequestedDrinkAnswersTheDispenser) {
  Plu(123, 450);
  Plu(7, 100);
  ASSERT_EQ(Receive(Frame("123")), 0);
  // The cashier rings another item before the request's line runs.
  key_event ev = Event(167, "7");
  // This sale happens while the request is still open. Only the PLU that was requested may answer
  // it, so the port has to stay noted.
  ASSERT_EQ(ProcessKeys(ctx_, &ev, 1), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(pty_.Drain(), "") << "another item is not the poured drink";
  EXPECT_EQ(ubCurLiqPort.load(), uint8_t(kPort));
  RunWaitingLine();
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(pty_.Read(1), kAck);

  // A line that ends without registering the drink (OFF mode) refuses it.
  ASSERT_EQ(Receive(Frame("123")), 0);
  // The mode is switched after the request was accepted, so the refusal comes from running the
  // line and not from receiving it.
  ctx_->ubOffMode = 1;
  RunWaitingLine();
  ctx_->ubOffMode = 0;
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(pty_.Read(1), kNak);
  EXPECT_EQ(ubCurLiqPort.load(), 0u);
}

TEST_F(LiquorTest, AnUnknownDrinkIsAnsweredWithNak) {
  // The frame itself is sound and is accepted. The NAK follows only when the line runs and finds
  // no such PLU.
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
  // These frames fail while being received, so the NAK comes without a line being run. The third
  // row is 1 + 58 + 1 = 60 bytes long.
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
  // One sale in total: none of the refused frames registered anything.
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(pty_.Read(1), kAck);
}

}  // namespace
