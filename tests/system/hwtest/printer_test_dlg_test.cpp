// PRINTER TEST: the sample receipt reaches the printer's port on every pass
// until STOP, a printer that is not ready is named by its fault and the
// loop goes on, and the busy test reads the port's busy line.
#include "system/hwtest/printer_test_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

#include "devices/device_layer.h"
#include "devices/hw_test.h"
#include "devices/paper.h"
#include "devices/serial_port.h"
#include "entry/dialog_fixture.h"
#include "platform/pty_fixture.h"
#include "store/input_rings.h"
#include "store/sys_cfg.h"
#include "support/devices/paper.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"
#include "system/hwtest/hw_tests.h"

namespace {

// Stands in for the sleep of the hardware tests, so that their waits take no time here; TearDown
// takes it out again with nullptr.
void PrinterDlgNoSleep(long) {}

int PrinterDlgCount(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after the start of a match, so overlapping matches count too:
  // "aa" is found twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class PrinterTestDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetHwTestSleep(PrinterDlgNoSleep);
    // 0x80 is the status of a ready printer without a fault: the sample prints with it, while the
    // fault cases below add bits to it or clear it.
    ubReceiptSts = 0x80;
    ubJournalSts = 0x80;
  }
  void TearDown() override {
    CloseSerialPorts();
    SetHwTestSleep(nullptr);
    DialogTest::TearDown();
  }
  // Serial port `port` holds a printer at the pseudo-terminal.
  static void SerialPrinter(const Pty& pty, int port) {
    // The pseudo-terminal and the record must both be in place before InitSerialPorts. Type and
    // flags are set to 0, so the test does not depend on what the record held before; the other
    // fields are kept.
    pty.UseFor(port);
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kDevPrinter);
    rec[kPortType] = 0;
    rec[kPortPrtFlags] = 0;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    InitSerialPorts();
  }
  static void Click(QWidget* d, const char* name) { QTest::mouseClick(Child<QPushButton>(d, name), Qt::LeftButton); }
  static std::string Label(QWidget* d, const char* name) { return Child<QLabel>(d, name)->text().toStdString(); }
  static bool Enabled(QWidget* d, const char* name) { return Child<QPushButton>(d, name)->isEnabled(); }
  // The leading :: is needed: inside the class the plain name finds this member, which takes no
  // argument, and hides the helper. Port 13 is the receipt printer's.
  static std::string Paper() { return ::Paper(13); }
};

TEST_F(PrinterTestDlgTest, SampleReachesTheReceiptPaperEveryPassUntilStop) {
  PrinterTestDlg dlg;
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Label(&dlg, "S_PrinterTest_Title_Label"), "PRINTER TEST");
  EXPECT_EQ(Label(&dlg, "S_PrinterTest_Res_Label"), "PRINT STOP.");
  EXPECT_EQ(Label(&dlg, "S_PrinterBusyTest_Res_Label"), "BUSY TEST STOP");
  Click(&dlg, "S_PrinterTest_Button_Serial5");
  EXPECT_EQ(Label(&dlg, "S_PrinterTest_Res_Label"), "PRINTING...");
  // There is no wait between the click and this count, so the first pass has to run within the
  // click itself and not on the first timer tick.
  EXPECT_EQ(PrinterDlgCount(Paper(), "VELTA GOOD LUCK MART"), 1) << "the first pass prints at once";
  for (const char* off : {"S_PrinterTest_Button_Serial1", "S_PrinterBusyTest_Button_Serial1",
                          "S_PrinterBusyTest_Button_Stop"})
    EXPECT_FALSE(Enabled(&dlg, off)) << off;
  EXPECT_TRUE(Enabled(&dlg, "S_PrinterTest_Button_Stop"));
  ASSERT_TRUE(WaitFor([] { return PrinterDlgCount(Paper(), "VELTA GOOD LUCK MART") == 2; }))
      << "the next pass 1.5 s later";
  EXPECT_NE(Paper().find("                  Total         $1835.00"), std::string::npos);
  Click(&dlg, "S_PrinterTest_Button_Stop");
  EXPECT_EQ(Label(&dlg, "S_PrinterTest_Res_Label"), "PRINT STOP.");
  EXPECT_TRUE(Enabled(&dlg, "S_PrinterBusyTest_Button_Serial1")) << "STOP opens the busy test again";
  // 1700 ms is more than the 1.5 s between two passes, so a pass left scheduled by STOP would
  // raise the count to 3.
  AdvanceTimers(&dlg, 1700);
  EXPECT_EQ(PrinterDlgCount(Paper(), "VELTA GOOD LUCK MART"), 2) << "no pass after STOP";
  Click(&dlg, "S_PrinterTest_button_Close");
  EXPECT_EQ(ubMacroStop.load(), 0);
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(PrinterTestDlgTest, SampleReachesASerialPrinterPort) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  SerialPrinter(pty, 2);
  PrinterTestDlg dlg;
  dlg.show();
  Click(&dlg, "S_PrinterTest_Button_Serial2");
  // The port must receive each sample line with its line feed and then six more line feeds. For
  // lines "A" and "B" that would be "A\nB\n" and six times "\n".
  std::string want;
  for (const char* line : kSampleReceipt) want += std::string(line) + "\n";
  want += std::string(6, '\n');
  EXPECT_EQ(pty.Read(want.size()), want);
  Click(&dlg, "S_PrinterTest_button_Close");
}

// The first fault bit set names the fault; a status with none of them
// keeps the line; a printer that answers nothing is no pass.
TEST_F(PrinterTestDlgTest, ReceiptPrinterFaultsAreNamedAndTheLoopGoesOn) {
  // The lowest fault bit wins: 0x83 has bits 0 and 1 set and shows COVER OPEN, the text of bit 0,
  // not PAPER END. 0xC0 adds only bit 6, which has no text, so the label stays at PRINTING...
  // although nothing is printed. 0x00 lacks even the 0x80 of a ready printer and shows PRINTER
  // OFFLINE.
  const struct {
    uint8_t status;
    const char* shown;
  } cases[] = {{0x81, "COVER OPEN"},     {0x83, "COVER OPEN"},           {0x82, "PAPER END"},
               {0x84, "PAPER NEAR END"}, {0x88, "TPH TEMPERATURE OVER"}, {0x90, "CUTTER JAM"},
               {0xA0, "RECEIVE BUFFER FULL"}, {0xC0, "PRINTING..."},     {0x00, "PRINTER OFFLINE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // The status is set before the click because the first pass reads it at once.
    ubReceiptSts = c.status;
    PrinterTestDlg dlg;
    dlg.show();
    Click(&dlg, "S_PrinterTest_Button_Serial5");
    EXPECT_EQ(Label(&dlg, "S_PrinterTest_Res_Label"), c.shown);
    EXPECT_EQ(Paper().find("VELTA"), std::string::npos) << "nothing printed";
    if (c.status == 0x81) {
      ubReceiptSts = 0x80;  // the cover closed: the next pass prints by itself
      ASSERT_TRUE(WaitFor([] { return Paper().find("VELTA") != std::string::npos; }));
      // The paper outlasts the dialog. Without removing it, the sample printed here would break
      // the "nothing printed" check of the next case.
      std::remove(PaperPath(13).c_str());
    }
    Click(&dlg, "S_PrinterTest_button_Close");
  }
}

// The tap is a plain function without a context argument, so it gathers its bytes in this global,
// which the test clears before use.
std::string g_printerDlgTapped;
void PrinterDlgTap(int port, const uint8_t* data, int length) {
  // Only the receipt printer's port is recorded. The length is passed on because the data is raw
  // bytes and need not end in a zero.
  if (port == 13) g_printerDlgTapped.append(reinterpret_cast<const char*>(data), size_t(length));
}

TEST_F(PrinterTestDlgTest, AutoCutTestFeedsAndCutsOnlyEveryPass) {
  g_printerDlgTapped.clear();
  SetPaperTap(PrinterDlgTap);
  PrinterTestDlg dlg;
  dlg.show();
  Click(&dlg, "S_PrinterTest_Button_Parallel");
  // Three line feeds and then GS V 1, the ESC/POS cut command. Counting the whole sequence makes a
  // pass count only when feed and cut arrive together and in this order.
  const std::string cut = "\n\n\n\x1d\x56\x31";
  EXPECT_EQ(PrinterDlgCount(g_printerDlgTapped, cut), 1);
  EXPECT_EQ(g_printerDlgTapped.find("VELTA"), std::string::npos) << "no sample, only the feed and cut";
  ASSERT_TRUE(WaitFor([&] { return PrinterDlgCount(g_printerDlgTapped, cut) == 2; }));
  Click(&dlg, "S_PrinterTest_Button_Stop");
  // The tap is set globally and not undone by TearDown, so it is removed here, or later tests
  // would go on writing into the string.
  SetPaperTap(nullptr);
  Click(&dlg, "S_PrinterTest_button_Close");
}

TEST_F(PrinterTestDlgTest, JournalButtonOnlyWithAJournalPrinterAndBusyFiveAndSixNever) {
  for (uint8_t rp : {uint8_t(1), uint8_t(2)}) {
    SCOPED_TRACE(int(rp));
    // The setting is changed before the dialog is built, with a new dialog for each value. With 1
    // the journal button has a caption and can be pressed; with 2 it is blank and disabled.
    xSysCfg.ubSysRp = rp;
    PrinterTestDlg dlg;
    dlg.show();
    auto* journal = Child<QPushButton>(&dlg, "S_PrinterTest_Button_Serial6");
    EXPECT_EQ(journal->isEnabled(), rp == 1);
    EXPECT_EQ(journal->text().isEmpty(), rp != 1);
    EXPECT_FALSE(Enabled(&dlg, "S_PrinterBusyTest_Button_Serial5"));
    EXPECT_FALSE(Enabled(&dlg, "S_PrinterBusyTest_Button_Serial6"));
    Click(&dlg, "S_PrinterTest_Button_Stop");  // back to idle: still the same
    EXPECT_EQ(journal->isEnabled(), rp == 1);
    EXPECT_FALSE(Enabled(&dlg, "S_PrinterBusyTest_Button_Serial6"));
    Click(&dlg, "S_PrinterTest_button_Close");
  }
}

// A port whose line never holds data back is not busy; a port with no
// device never shows clear-to-send.
TEST_F(PrinterTestDlgTest, BusyTestShowsThePortAndItsLine) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  SerialPrinter(pty, 1);
  PrinterTestDlg dlg;
  dlg.show();
  Click(&dlg, "S_PrinterBusyTest_Button_Serial1");
  EXPECT_EQ(Label(&dlg, "S_PrinterBusyTest_Res_Label"), "SERIAL#1 - BUSY OFF");
  // The busy test also switches the print label to PRINTING..., though no sample is sent for it.
  // Each of the two tests has its own STOP, and only the one of the running test is enabled.
  EXPECT_EQ(Label(&dlg, "S_PrinterTest_Res_Label"), "PRINTING...");
  EXPECT_FALSE(Enabled(&dlg, "S_PrinterTest_Button_Stop"));
  EXPECT_TRUE(Enabled(&dlg, "S_PrinterBusyTest_Button_Stop"));
  Click(&dlg, "S_PrinterBusyTest_Button_Stop");
  EXPECT_EQ(Label(&dlg, "S_PrinterBusyTest_Res_Label"), "BUSY TEST STOP");
  // The first busy test is stopped before the next port is chosen. Port 3 was given no device, so
  // its missing clear-to-send reads as BUSY ON.
  Click(&dlg, "S_PrinterBusyTest_Button_Serial3");
  EXPECT_EQ(Label(&dlg, "S_PrinterBusyTest_Res_Label"), "SERIAL#3 - BUSY ON");
  Click(&dlg, "S_PrinterTest_button_Close");
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(PrinterTestDlgTest, OpenerRunsTheDialogUntilClose) {
  Answers answers;
  // The click is queued first because the opener returns only after the dialog has closed; nothing
  // after that call could press Close.
  answers.Click("PrinterTestDlg", {"S_PrinterTest_button_Close"});
  hwtest::RunPrinterTest(nullptr);
  EXPECT_EQ(answers.shown().size(), 1u);
  EXPECT_FALSE(answers.hung());
}

}  // namespace
