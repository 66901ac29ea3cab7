// The aging test, stepped by hand: the cycle number, the switches that leave
// steps out, a failed check that freezes the test, the printer watch of
// print mode with its buzzer, the rear display patterns, and the exit that
// asks first and puts the contrast back.
#include "system/hwtest/aging_test_dlg.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "devices/micom_ctl.h"
#include "entry/dialog_fixture.h"
#include "platform/data_root.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "support/entry/answers.h"

namespace {

class AgingDlgTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    MicomReset();
    MicomDevOpen(MicomDev::Spi);
    MicomDevOpen(MicomDev::Spi2);
    ubReceiptSts = 0x80;
    ubJournalSts = 0x80;
  }
  void TearDown() override {
    ubReceiptSts = 0;
    ubJournalSts = 0;
    MicomReset();
    DialogTest::TearDown();
  }
  static void Switches(uint8_t bits) {
    alloc_para a = *MemAllocRec();
    a.ubFlags3 = bits;
    StoreMemAllocRec(a);
  }
  // A dialog whose timers are stopped: the test runs each step itself.
  static void Hold(S_AgingTestDlg& dlg) {
    for (QTimer* t : dlg.findChildren<QTimer*>()) t->stop();
  }
  static bool Running(S_AgingTestDlg& dlg) {
    return dlg.findChild<QTimer*>("agingStepTimer")->isActive();
  }
  static std::string Text(S_AgingTestDlg& dlg, const char* label) {
    return dlg.findChild<QLabel*>(label)->text().toStdString();
  }
  static std::string RearWritten() {
    const std::vector<uint8_t> bytes = MicomWritten(MicomDev::Spi2);
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(AgingDlgTest, CyclesCountAndSwitchesLeaveStepsOut) {
  // Every check, the contrast, LEDs and LCD left out: the rear patterns run.
  Switches(S_AgingTestDlg::kSkipSram | S_AgingTestDlg::kSkipNand | S_AgingTestDlg::kSkipNor |
           S_AgingTestDlg::kSkipLoopback | S_AgingTestDlg::kSkipContrast | S_AgingTestDlg::kSkipLcd);
  Contrast_Change(7);
  GetECRpxgp()->ubOffMode = 0;  // the rear display shows nothing in OFF mode
  S_AgingTestDlg dlg(nullptr);
  dlg.show();
  Hold(dlg);
  std::map<int, std::string> rear;  // what steps 31 and 45 wrote to the rear display
  for (int step = 1; step <= 45; ++step) {
    MicomClearLog();
    dlg.agingTest();
    if (step == 31 || step == 45) rear[step] = RearWritten();
  }
  EXPECT_EQ(Text(dlg, "S_AgingCount_textLabel"), "# 1");
  EXPECT_EQ(Text(dlg, "S_AgingSram_textLabel"), "SRAM TEST : ");
  EXPECT_EQ(Text(dlg, "S_AgingNand_textLabel"), "NAND FLASH TEST : ");
  EXPECT_EQ(Text(dlg, "S_AgingReal_textLabel"), "REAR DISPLAY : TEST.");
  EXPECT_EQ(getContrastValue(), 7) << "the sweep was left out";
  EXPECT_EQ(rear[31], "\x1b\x40               0\nA               ");
  EXPECT_EQ(rear[45], "\x1b\x40 edcba0123456789\nABCDEFGHIJKLMNO ");
  MicomClearLog();
  dlg.agingTest();
  EXPECT_EQ(Text(dlg, "S_AgingCount_textLabel"), "# 2");
  EXPECT_NE(RearWritten().find("fedcba0123456789"), std::string::npos) << "pattern 15 closes the cycle";
  EXPECT_TRUE(Running(dlg));

  // The contrast sweep when it is not left out: 1 up to 11 and back down.
  Switches(S_AgingTestDlg::kSkipSram | S_AgingTestDlg::kSkipNand | S_AgingTestDlg::kSkipNor |
           S_AgingTestDlg::kSkipLoopback | S_AgingTestDlg::kSkipLcd | S_AgingTestDlg::kSkipRear);
  std::vector<int> contrast;
  for (int step = 47; step <= 46 + 28; ++step) {
    dlg.agingTest();
    if (step - 46 >= 7) contrast.push_back(getContrastValue());
  }
  EXPECT_EQ(contrast, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1}));
}

TEST_F(AgingDlgTest, AFailedCheckFreezesTheTest) {
  Switches(0);
  // The flash file test writes into the backup folder: a file in its place.
  std::filesystem::remove_all(BackupDir());
  std::ofstream(BackupDir()) << "not a folder";
  S_AgingTestDlg dlg(nullptr);
  dlg.show();
  Hold(dlg);
  dlg.agingTest();
  EXPECT_EQ(Text(dlg, "S_AgingSram_textLabel"), "SRAM TEST : OK");
  EXPECT_TRUE(Running(dlg));
  dlg.agingTest();
  EXPECT_EQ(Text(dlg, "S_AgingNand_textLabel"), "NAND FLASH TEST : FAIL");
  EXPECT_FALSE(Running(dlg));
  EXPECT_FALSE(dlg.findChild<QTimer*>("agingClockTimer")->isActive()) << "the time display stops too";
  std::filesystem::remove(BackupDir());
}

TEST_F(AgingDlgTest, PrinterWatchSoundsWhileAPrinterIsAtFault) {
  Switches(0xFD);  // every step left out
  S_AgingTestDlg dlg(nullptr);
  dlg.setMode(1);
  dlg.show();
  Hold(dlg);
  const struct {
    uint8_t receipt, journal;
    const char* line;
    bool buzzer;
  } cases[] = {
      {0x80, 0x80, "PRINTER TEST ", false},
      {0x01, 0x80, "PRINTER : RP. COVER OPEN", true},
      {0x00, 0x80, "PRINTER TEST ", false},
      {0x80 | 0x02, 0x80, "PRINTER : RP. PAPER END", true},
      {0x80, 0x80 | 0x10 | 0x20, "PRINTER : JP. CUTTER JAM", true},
      {0x80, 0x04, "PRINTER TEST ", false},  // a journal status without its valid bit
  };
  for (const auto& c : cases) {
    ubReceiptSts = c.receipt;
    ubJournalSts = c.journal;
    dlg.agingTest();
    EXPECT_EQ(Text(dlg, "S_AgingPrint_textLabel"), c.line) << int(c.receipt) << " " << int(c.journal);
    EXPECT_EQ(MicomState().buzzer, c.buzzer) << c.line;
    EXPECT_TRUE(Running(dlg));
  }
  EXPECT_EQ(dlg.stepCount(), 6u);
}

// The time display counts from the start; a start later than the clock
// (a clock set back, a new year) stops it.
TEST_F(AgingDlgTest, ClockShowsTheTimeSinceTheStartOrStops) {
  Switches(0xFD);
  S_AgingTestDlg dlg(nullptr);
  dlg.show();
  Hold(dlg);
  auto* clock = dlg.findChild<QTimer*>("agingClockTimer");
  auto progress = [](const date_time& t) {
    char text[64];
    std::snprintf(text, sizeof text, "PROGRESS TIME : %02d hour / %02d min / %02d sec", t.hour, t.minute, t.second);
    return std::string(text);
  };
  date_time before{}, after{};
  RTCRead(&before);
  hwtest::m_td = before;
  hwtest::m_td.hour = hwtest::m_td.minute = hwtest::m_td.second = 0;  // midnight today
  dlg.agingTime();
  RTCRead(&after);
  const std::string shown = Text(dlg, "S_AgingTime1_textLabel");
  EXPECT_TRUE(shown == progress(before) || shown == progress(after)) << shown;
  EXPECT_TRUE(clock->isActive());

  clock->stop();
  hwtest::m_td = after;
  hwtest::m_td.hour = 23;
  hwtest::m_td.minute = hwtest::m_td.second = 59;
  if (after.hour == 23 && after.minute == 59) GTEST_SKIP() << "too close to midnight";
  dlg.agingTime();
  EXPECT_FALSE(clock->isActive()) << "a start after the clock stops the display";
  EXPECT_EQ(Text(dlg, "S_AgingTime1_textLabel"), shown) << "the display stands";
}

TEST_F(AgingDlgTest, ExitAsksAndPutsTheContrastBack) {
  Contrast_Change(4);
  Switches(0xFD);
  uint8_t saverFlag = 0;
  bool stillOpen = false;
  Answers answers;
  answers.Then("S_AgingTestDlg", [&](QDialog& dlg) {
    saverFlag = g_ubScreenSaverFlag;
    Contrast_Change(9);
    bridge_.QueueAnswer("no");
    QTest::mouseClick(&dlg, Qt::LeftButton);
    stillOpen = dlg.isVisible();
    bridge_.QueueAnswer("yes");
    QTest::mouseClick(&dlg, Qt::LeftButton);
  });
  hwtest::RunAgingTest(nullptr, 0);
  EXPECT_EQ(saverFlag, 1);
  EXPECT_EQ(g_ubScreenSaverFlag.load(), 0);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(getContrastValue(), 4);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"ask DO YOU WANT EXIT AGING TEST? -> no",
                                               "ask DO YOU WANT EXIT AGING TEST? -> yes"}));
}

}  // namespace
