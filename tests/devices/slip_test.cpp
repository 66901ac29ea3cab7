// Slip printing on a serial slip printer that is a pseudo-terminal: the
// paper question and its answers, the bytes of a slip from its opening to
// the eject, the port's lock shared with this register's receipt job, the
// slip of a system printer, and the drawer kicked by the printer.
#include "devices/slip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/drawer.h"
#include "devices/print.h"
#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "store/errors.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/store_fixture.h"

namespace {

constexpr int kPort = 2;
const std::string kAskPaper = "\x1b" "v", kEject = "\x1b" "q";

class SlipTest : public StoreTest {
 protected:
  SlipTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    ubNowPrtReg = 255;
    ubStopPrinter = 0;
    for (int i = 0; i < 14; ++i) PrintRelease(i);
    // Printer type 5 prints with INITIALIZE = ESC @ and no other command;
    // it is not asked for its status before each write.
    uint8_t drv[110] = {0x1B, '@'};
    drv[8] = 2;
    ASSERT_EQ(PutFileRec(F_PRT_DRIVER, 5, 1, drv), 0);
    SetPort(kPort, kDevPrinter, 5);
    pty_.UseFor(kPort);
    InitSerialPorts();
  }
  void TearDown() override {
    for (int i = 0; i < 14; ++i) PrintRelease(i);
    CloseSerialPorts();
    StoreTest::TearDown();
  }
  static void SetPort(int port, int kind, int type) {
    uint8_t rec[kPortRecSize] = {};
    ASSERT_GE(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    rec[kPortKind] = uint8_t(kind);
    rec[kPortType] = uint8_t(type);
    rec[kPortRetry] = 0;
    rec[20] = 0x12;  // "LINES ON "HARD" SLIP" 12
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  // The printer's status answer, waiting on the line before the question.
  void Answer(uint8_t status) const { ASSERT_TRUE(pty_.Write(std::string(1, char(status)))); }

  Pty pty_;
};

TEST_F(SlipTest, PaperQuestionAndItsAnswers) {
  const struct {
    int answer;  // -1: none
    int rc;
  } cases[] = {{0x00, 0}, {0x04, 0}, {0x01, kErrSlipPaper}, {0x02, kErrSlipPaper}, {-1, kErrSlipPaper}};
  for (const auto& c : cases) {
    if (c.answer >= 0) Answer(uint8_t(c.answer));
    EXPECT_EQ(SlipPaper(kPort, 5), c.rc) << c.answer;
    EXPECT_EQ(pty_.Drain(), kAskPaper) << c.answer;
  }
}

TEST_F(SlipTest, ASilentPrinterIsAskedOnceWhateverItsRetries) {
  uint8_t rec[kPortRecSize] = {};
  ASSERT_GE(GetFileRec(F_PORT_TBL, kPort - 1, 1, rec), 0);
  rec[kPortRetry] = 0x99;
  ASSERT_EQ(PutFileRec(F_PORT_TBL, kPort - 1, 1, rec), 0);
  EXPECT_EQ(SlipPaper(kPort, 5), kErrSlipPaper);
  EXPECT_EQ(pty_.Drain(), kAskPaper);
}

TEST_F(SlipTest, OnlySlipPrintersAreAsked) {
  EXPECT_EQ(SlipPaper(13, 5), 0);
  EXPECT_EQ(SlipPaper(0, 5), 0);
  SetPort(kPort, kDevPrinter, 1);
  int lines = -1;
  EXPECT_EQ(OwnIsSlipPrt(kPort, &lines), 0);
  EXPECT_EQ(SlipPaper(kPort, 5), 0);
  EXPECT_EQ(OwnSlipEject(kPort), 0);
  EXPECT_EQ(pty_.Drain(), "");
  // Type 19 holds a slip only while its port is in slip mode.
  SetPort(kPort, kDevPrinter, 19);
  EXPECT_EQ(IsSlip(kPort - 1), 0);
  aubNowSlip[kPort - 1] = 1;
  EXPECT_EQ(OwnIsSlipPrt(kPort, &lines), 1);
  EXPECT_EQ(lines, 12);
  aubNowSlip[kPort - 1] = 0;
}

TEST_F(SlipTest, ASlipFromOpeningToEject) {
  // Paper is asked for before the station select and before the line.
  Answer(0x00);
  ASSERT_EQ(PrtSlip(kPort, "", kSlipOpen), 0);
  EXPECT_EQ(aubNowSlip[kPort - 1], 1);
  Answer(0x00);
  ASSERT_EQ(PrtSlip(kPort, "PAID\n", kSlipNext), 0);
  ASSERT_EQ(PrtSlip(kPort, "", kSlipClose), 0);
  EXPECT_EQ(pty_.Drain(), kAskPaper + kAskPaper + "\x1b@PAID\n" + kEject);
  EXPECT_EQ(ubNowPrtReg, 255);
  // The port is free again.
  ASSERT_EQ(PrintTryTake(kPort - 1), 0);
  PrintRelease(kPort - 1);
}

TEST_F(SlipTest, BadPortsAndABusyPort) {
  EXPECT_EQ(PrtSlip(13, "X", kSlipOpen), 0);
  EXPECT_EQ(PrtSlip(15, "X", kSlipOpen), kErrSystem);
  EXPECT_EQ(PrtSlip(3, "X", kSlipOpen), kErrNotReady);  // no printer there

  // Another register's job holds the port.
  ASSERT_EQ(PrintTryTake(kPort - 1), 0);
  ubNowPrtReg = uint8_t(GetRegNum() + 1);
  EXPECT_EQ(PrtSlip(kPort, "", kSlipOpen), kErrBusy);
  // This register's receipt job holds it: the slip prints under its lock
  // and leaves the lock to the job.
  ubNowPrtReg = uint8_t(GetRegNum());
  Answer(0x00);
  ASSERT_EQ(PrtSlip(kPort, "X\n", kSlipFirst), 0);
  ASSERT_EQ(PrtSlip(kPort, "", kSlipClose), 0);
  EXPECT_EQ(pty_.Drain(), kAskPaper + "\x1b@X\n" + kEject);
  EXPECT_EQ(PrintTryTake(kPort - 1), kErrBusy);
  PrintRelease(kPort - 1);
}

TEST_F(SlipTest, TheSlipOfASystemPrinterOnThisOrAnotherTerminal) {
  const auto set_printer = [](int reg) {
    uint8_t rec[16] = {};
    rec[10] = uint8_t(reg / 10 << 4 | reg % 10);
    rec[12] = kPort;
    ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, 2, 1, rec), 0);
  };
  int lines = -1;
  set_printer(GetRegNum());
  EXPECT_EQ(IsSlipPrt(3, &lines), 1);
  EXPECT_EQ(lines, 12);
  EXPECT_EQ(SlipEject(3), 0);
  EXPECT_EQ(pty_.Drain(), kEject);

  // Printing stopped, no printer, or a terminal that does not answer: no
  // slip printer and nothing ejected.
  ubStopPrinter = 1;
  EXPECT_EQ(IsSlipPrt(3, &lines), 0);
  EXPECT_EQ(SlipEject(3), 0);
  ubStopPrinter = 0;
  lines = -1;
  EXPECT_EQ(IsSlipPrt(0, &lines), 0);
  EXPECT_EQ(lines, 0);
  set_printer(GetRegNum() + 1);
  lines = -1;
  EXPECT_EQ(IsSlipPrt(3, &lines), 0);
  EXPECT_EQ(lines, 0);
  EXPECT_EQ(SlipEject(3), 0);
  EXPECT_EQ(pty_.Drain(), "");
}

TEST_F(SlipTest, TheDrawerOnAPrinterIsKickedUnderThePortsLock) {
  SetPort(kPort, kDevPrinter, 1);
  ASSERT_EQ(KickDrawer(kPort - 1), 0);
  EXPECT_NE(pty_.Drain().find("\x1bp000"), std::string::npos);
  ASSERT_EQ(PrintTryTake(kPort - 1), 0);  // the lock was released

  // A job holds the port: busy, nothing sent, the job keeps its lock.
  EXPECT_EQ(KickDrawer(kPort - 1), kErrBusy);
  EXPECT_EQ(pty_.Drain(), "");
  EXPECT_EQ(PrintTryTake(kPort - 1), kErrBusy);
  PrintRelease(kPort - 1);
  EXPECT_EQ(KickDrawer(14), kErrSystem);
}

TEST_F(SlipTest, TheDrawerOfASlipPrinterOpensWithoutSlipPaper) {
  // No answer is queued: a paper question would fail the kick.
  ASSERT_EQ(KickDrawer(kPort - 1), 0);
  EXPECT_EQ(pty_.Drain(), "\x1bp000");
}

}  // namespace
