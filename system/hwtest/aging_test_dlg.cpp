/*
 * Runs hardware checks as a step machine driven by two single-shot timers. agingTest() advances
 * count_, derives the step from it, runs that step and starts its timer again only if the step
 * passed. agingTime() shows the elapsed and current time and also writes to the rear display,
 * except while rearBusy_ says the display test owns it. A failed check stops both timers but
 * leaves the dialog and its result on screen. Leaving by touch or by reject() goes through
 * Restore(), which relies on the contrast saved in init().
 */
#include "system/hwtest/aging_test_dlg.h"

#include <QLabel>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "devices/hw_test.h"
#include "devices/pole_display.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "platform/console.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "system/hwtest/lcd_test_dlg.h"

namespace hwtest {
date_time m_td{};
uint8_t ubConSave = 0;
uint16_t uw_cnt = 0;
}  // namespace hwtest

namespace {

using hwtest::m_td;
using hwtest::ubConSave;
using hwtest::uw_cnt;

constexpr int kRearCols = 16;
constexpr int kPatterns = 16;
constexpr int kPrintEvery = 150;  // cycles between the sample prints
constexpr int kReceiptPrinter = 4, kJournalPrinter = 5;
constexpr int kLedOn = 96, kLedOff = 97, kLedBlinks = 3, kLedPauseMs = 100;
// The sweep climbs from 0 to 11 and falls back to 0, which takes the step numbers 0 to 22.
constexpr int kContrastSteps = 22, kContrastTop = 11;
constexpr int kSramQuickBlock = 99;
constexpr uint8_t kPrinterValid = 0x80;
// Rear display writes: after a line feed, after clearing.
constexpr int kRearNextLine = 1, kRearClear = 2;

constexpr const char* kRcpFault[] = {"PRINTER : RP. COVER OPEN",         "PRINTER : RP. PAPER END",
                                     "PRINTER : RP. PAPER NEAR END",     "PRINTER : RP. TPH TEMPERATURE OVER",
                                     "PRINTER : RP. CUTTER JAM",         "PRINTER : RP. RECEIVE BUFFER FULL"};
constexpr const char* kJnlFault[] = {"PRINTER : JP. COVER OPEN",         "PRINTER : JP. PAPER END",
                                     "PRINTER : JP. PAPER NEAR END",     "PRINTER : JP. TPH TEMPERATURE OVER",
                                     "PRINTER : JP. CUTTER JAM",         "PRINTER : JP. RECEIVE BUFFER FULL"};
constexpr const char* kPrinterLine = "PRINTER TEST ";
constexpr const char* kExitQuestion = "DO YOU WANT EXIT AGING TEST?";

// The first of the six fault bits set in `status`, -1 none.
int FaultBit(int status) {
  // The bit number is also the index into kRcpFault and kJnlFault, so their texts must stay in bit
  // order. A status of 0x06 gives 1, the paper end text.
  for (int i = 0; i < 6; ++i)
    if (status & (1 << i)) return i;
  return -1;
}

// Without an allocation record no switch counts as set, so no check is left out.
uint8_t StepSwitches() {
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? a->ubFlags3 : 0;
}

// Seconds from the start of `dt`'s year, months counted by the lengths of `year`.
long SecondsOfYear(const date_time& dt, int year) {
  static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long days = 0;
  // Adds the full months before this one, with check_year() correcting February. For 1 March, when
  // that correction is 0, the sum is 59 days, or 5097600 seconds at midnight.
  for (int m = 1; m < dt.month && m <= 12; ++m) days += kMonthDays[m - 1] + (m == 2 ? check_year(year) : 0);
  return (days + dt.day - 1) * 86400L + dt.hour * 3600L + dt.minute * 60L + dt.second;
}

void Rear(int mode, const std::string& text) { rearDspStr(GetECRpxgp(), mode, text.c_str()); }

}  // namespace

S_AgingTestDlg::S_AgingTestDlg(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setObjectName("S_AgingTestDlg");
  setModal(true);
  auto* frame = new QWidget(this);
  frame->setObjectName("Aging_Mainframe");
  frame->setGeometry(0, 0, 800, 480);
  auto label = [frame](const char* name, int x, int y, int w) {
    auto* l = new QLabel(frame);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 30);
    return l;
  };
  time1_ = label("S_AgingTime1_textLabel", 20, 20, 560);
  time2_ = label("S_AgingTime2_textLabel", 20, 55, 560);
  cycle_ = label("S_AgingCount_textLabel", 600, 20, 180);
  sram_ = label("S_AgingSram_textLabel", 60, 120, 680);
  nand_ = label("S_AgingNand_textLabel", 60, 160, 680);
  nor_ = label("S_AgingNor_textLabel", 60, 200, 680);
  irc_ = label("S_AgingIrc_textLabel", 60, 240, 680);
  rear_ = label("S_AgingReal_textLabel", 60, 280, 680);
  print_ = label("S_AgingPrint_textLabel", 60, 360, 680);
  stepTimer_ = new QTimer(this);
  stepTimer_->setObjectName("agingStepTimer");
  // Single shot, so a slow check cannot pile up ticks: the next one is counted from the end of the
  // handler that starts the timer again.
  stepTimer_->setSingleShot(true);
  clockTimer_ = new QTimer(this);
  clockTimer_->setObjectName("agingClockTimer");
  clockTimer_->setSingleShot(true);
  connect(stepTimer_, &QTimer::timeout, this, &S_AgingTestDlg::agingTest);
  connect(clockTimer_, &QTimer::timeout, this, &S_AgingTestDlg::agingTime);
  // Clears the labels first; it finds them as children, so it has to come after they are made.
  languageChange();
  init();
}

void S_AgingTestDlg::languageChange() {
  setWindowTitle("Aging test");
  for (QLabel* l : findChildren<QLabel*>()) l->clear();
}

void S_AgingTestDlg::init() {
  setFixedSize(800, 480);
  setFont(VeraMono(14));
  // Print mode starts off; setMode() must therefore be called after construction, and it is in
  // time because the timers fire only once the event loop runs.
  mode_ = rearBusy_ = 0;
  count_ = 0;
  pattern_ = 0;
  // The start time and contrast are taken before the timers start, since agingTime() measures from
  // the one and Restore() puts back the other.
  RTCRead(&m_td);
  ubConSave = uint8_t(getContrastValue());
  ConsoleTrace("conwrt1, %d\n\r", ubConSave);
  stepTimer_->start(kTickMs);
  clockTimer_->start(kTickMs);
}

void S_AgingTestDlg::setMode(unsigned char mode) { mode_ = mode; }

void S_AgingTestDlg::Show(QLabel* l, const char* text) { l->setText(toUniString2(text, 0)); }

int S_AgingTestDlg::sramTest() { return Sram_Test(kSramQuickBlock); }

int S_AgingTestDlg::nandTest() {
  const int ret = Nand_Test();
  ConsoleTrace("### NAND TEST - Returned Nand_Test ret=%d\n", ret);
  return ret;
}

int S_AgingTestDlg::norTest() { return Nor_Test(); }

int S_AgingTestDlg::loopbackTest() { return loopback_IrcTest(); }

int S_AgingTestDlg::lcdContrastTest(int n) {
  // A step outside 0 to 22 changes nothing and still counts as passed.
  if (n < 0 || n > kContrastSteps) return 0;
  // Folds the step number into a rise and a fall: 0 gives 0, 11 gives 11, 12 gives 10 and 22 gives
  // 0.
  Contrast_Change(n <= kContrastTop ? n : kContrastSteps - n);
  return 0;
}

// Sleeps in the calling thread, so the dialog does not react for about 600 ms: three blinks of 100
// ms on and 100 ms off.
int S_AgingTestDlg::lcdBDTest() {
  for (int i = 0; i < kLedBlinks; ++i) {
    LED_Process(kLedOn);
    QThread::msleep(kLedPauseMs);
    LED_Process(kLedOff);
    QThread::msleep(kLedPauseMs);
  }
  return 0;
}

// Writes one of 16 patterns, both lines p + 1 characters long. Pattern 3 shows "0123" at the right
// edge and "ABCD" at the left; pattern 12 shows "cba0123456789" above thirteen capitals.
int S_AgingTestDlg::rearDispTest() {
  const int p = int(pattern_ % kPatterns);
  std::string first;
  if (p <= 9) {
    for (int d = 0; d <= p; ++d) first += char('0' + d);
  } else {
    for (int c = p - 10; c >= 0; --c) first += char('a' + c);
    first += "0123456789";
  }
  const std::string second(std::string("ABCDEFGHIJKLMNOP").substr(0, size_t(p + 1)));
  char line[kRearCols + 1];
  std::snprintf(line, sizeof line, "%*s", kRearCols, first.c_str());
  Rear(kRearClear, line);
  std::snprintf(line, sizeof line, "%-*s", kRearCols, second.c_str());
  Rear(kRearNextLine, line);
  ++pattern_;
  return 0;
}

bool S_AgingTestDlg::PrinterFault() {
  const int rcp = GetRcpSts();
  // For the receipt printer any bit besides kPrinterValid is a fault, even one without a text; the
  // line then keeps its old text.
  if (rcp != 0 && rcp != kPrinterValid) {
    if (const int bit = FaultBit(rcp); bit >= 0) Show(print_, kRcpFault[bit]);
    DoBuzzerOn();
    return true;
  }
  // Looked at only when the receipt printer is in order. Here the valid bit must be set together
  // with one of the six fault bits, so 0x81 is a fault and 0x01 is not.
  const int jnl = GetJnlSts();
  if ((jnl & kPrinterValid) != 0) {
    if (const int bit = FaultBit(jnl); bit >= 0) {
      Show(print_, kJnlFault[bit]);
      DoBuzzerOn();
      return true;
    }
  }
  // Reached when no fault was found, so a buzzer started by an earlier tick goes quiet once the
  // printer is put right.
  DoBuzzerOff();
  Show(print_, kPrinterLine);
  return false;
}

bool S_AgingTestDlg::Check(QLabel* line, const char* name, int (S_AgingTestDlg::*check)(), bool announce) {
  const std::string head = std::string(name) + " : ";
  if (announce) Show(line, (head + "+").c_str());
  // A check passes by returning 0. The call through the member pointer still picks a derived
  // class's override, as the checks are virtual.
  const bool ok = (this->*check)() == 0;
  Show(line, (head + (ok ? "OK" : "FAIL")).c_str());
  // Stops both timers; the caller must then leave the step timer alone, which is why the result is
  // returned.
  if (!ok) TestFail();
  return ok;
}

void S_AgingTestDlg::agingTest() {
  stepTimer_->stop();
  // Counted before use, so the first tick is step 1 and step 0 comes only at the end of 46 ticks.
  ++count_;
  // Step 0 already carries the next number: count_ 45 gives r 1 and s 45, count_ 46 gives r 2 and
  // s 0.
  const int r = int(count_ / kStepsPerCycle + 1);
  char text[32];
  std::snprintf(text, sizeof text, "# %d", r);
  Show(cycle_, text);
  ConsoleTrace("### agingTest - cnt (%d) \n", r);
  // A printer at fault holds up the checks but not the watch. count_ has already moved on, so the
  // step of this tick is passed over.
  if (mode_ == 1 && PrinterFault()) {
    stepTimer_->start(kTickMs);
    return;
  }
  const uint8_t skip = StepSwitches();
  // True in cycles 1, 150, 300 and so on. The receipt sample is printed at step 5 and the journal
  // sample at step 6.
  const bool printCycle = mode_ == 1 && (r == 1 || r % kPrintEvery == 0);
  const int s = int(count_ % kStepsPerCycle);
  bool passed = true;
  // The first step also resets the lines to their headings, so results of the last cycle do not
  // stand beside new ones.
  if (s == 1) {
    ConsoleTrace("### agingTest - sramtest (%d) \n", r);
    Show(sram_, "SRAM TEST : ");
    Show(nand_, "NAND FLASH TEST : ");
    Show(nor_, "NOR FLASH TEST : ");
    Show(irc_, "IRC LOOPBACK TEST : ");
    Show(rear_, "REAR DISPLAY :");
    if (mode_ == 1) Show(print_, kPrinterLine);
    if (!(skip & kSkipSram)) passed = Check(sram_, "SRAM TEST", &S_AgingTestDlg::sramTest, false);
  } else if (s == 2) {
    ConsoleTrace("### agingTest - nandtest (%d) \n", r);
    if (!(skip & kSkipNand)) passed = Check(nand_, "NAND FLASH TEST", &S_AgingTestDlg::nandTest, true);
  } else if (s == 3) {
    ConsoleTrace("### agingTest - nortest (%d) \n", r);
    if (!(skip & kSkipNor)) passed = Check(nor_, "NOR FLASH TEST", &S_AgingTestDlg::norTest, true);
  } else if (s == 4) {
    ConsoleTrace("### agingTest - loopbacktest (%d) \n", r);
    if (!(skip & kSkipLoopback)) passed = Check(irc_, "IRC LOOPBACK TEST", &S_AgingTestDlg::loopbackTest, true);
  } else if (s == 5) {
    if (mode_ == 1) ConsoleTrace("### agingTest - printertest (%d) \n", r);
    if (printCycle) Printer_Test(kReceiptPrinter);
  } else if (s >= 6 && s <= 28) {
    ConsoleTrace("### agingTest - contrast test (%d) \n", r);
    if (s == 6 && printCycle) Printer_Test(kJournalPrinter);
    // Steps 6 to 28 become sweep positions 0 to 22, one contrast value a tick.
    if (!(skip & kSkipContrast)) lcdContrastTest(s - 6);
  } else if (s == 29) {
    ConsoleTrace("### agingTest - LED test (%d) \n", r);
    if (!(skip & kSkipContrast)) lcdBDTest();
  } else if (s == 30) {
    ConsoleTrace("### agingTest - LCD test (%d) \n", r);
    if (!(skip & kSkipLcd)) hwtest::RunLcdTest(this, 1);
    // The sixteen rear steps that follow, 31 to 45 and then 0, so run through patterns 0 to 15 in
    // order. This happens even when the LCD check is switched off.
    pattern_ = 0;
  } else {
    ConsoleTrace("### agingTest - rear test (%d) \n", r);
    if (!(skip & kSkipRear)) {
      // Keeps agingTime() from writing over the pattern. With the rear test switched off it stays
      // 0 and the clock keeps the display.
      rearBusy_ = 1;
      Show(rear_, "REAR DISPLAY : TEST.");
      rearDispTest();
    }
    // The last pattern has been written, so the next clock tick may take the rear display again.
    if (s == 0) rearBusy_ = 0;
  }
  // After a failure TestFail() has stopped the timers; starting this one again would carry on the
  // run.
  if (passed) stepTimer_->start(kTickMs);
}

void S_AgingTestDlg::agingTime() {
  clockTimer_->stop();
  date_time now{};
  RTCRead(&now);
  // Across the end of a year, or after the clock was set back, the elapsed
  // time is not known: the display stops.
  if (m_td.month > now.month) return;
  // Both times use the month lengths of the same year, so February counts alike in both and the
  // difference is not off by a day.
  const long start = SecondsOfYear(m_td, now.year), present = SecondsOfYear(now, now.year);
  if (start > present) return;
  const long elapsed = present - start;
  // For example, 3725 seconds become 1 hour, 2 minutes and 5 seconds.
  const int h = int(elapsed / 3600), m = int(elapsed / 60 % 60), sec = int(elapsed % 60);
  char text[80];
  std::snprintf(text, sizeof text, "PROGRESS TIME : %02d hour / %02d min / %02d sec", h, m, sec);
  Show(time1_, text);
  std::snprintf(text, sizeof text, "CURRENT TIME :  %04d / %02d / %02d   %02d:%02d:%02d", now.year, now.month, now.day,
                now.hour, now.minute, now.second);
  Show(time2_, text);
  if (rearBusy_ == 0) {
    std::snprintf(text, sizeof text, "%02d - %02d - %02d", h, m, sec);
    Rear(kRearClear, text);
    // Draws 1 to 16 dashes and starts over: a count of 15 gives 16 dashes, 16 gives one. The
    // 16-bit counter wraps at a multiple of 16, so the bar keeps its rhythm.
    Rear(kRearNextLine, std::string(size_t(uw_cnt % kRearCols + 1), '-'));
    ++uw_cnt;
  }
  clockTimer_->start(kTickMs);
}

void S_AgingTestDlg::TestFail() {
  stepTimer_->stop();
  clockTimer_->stop();
}

void S_AgingTestDlg::mousePressEvent(QMouseEvent*) {
  doTouchBuzzer();
  uint8_t yes = 0;
  AreUSureWithMsg(kExitQuestion, 0, &yes, 0);
  if (yes != 1) return;
  // accept() does not pass through reject(), so the restore has to be called here as well.
  Restore();
  accept();
}

void S_AgingTestDlg::Restore() {
  DoBuzzerOff();
  // Stopped before the contrast and the rear display are put back, so no later tick changes them
  // again.
  stepTimer_->stop();
  clockTimer_->stop();
  Contrast_Change(ubConSave);
  ConsoleTrace("conwrt2, %d\n\r", ubConSave);
  LCD_off(GetECRpxgp(), 1);
  Rear(kRearClear, std::string(kRearCols, ' '));
  Rear(kRearNextLine, "               0");
}

// QDialog calls this for the Escape key, so that way out restores the hardware too.
void S_AgingTestDlg::reject() {
  Restore();
  QDialog::reject();
}

namespace hwtest {

void RunAgingTest(QWidget* parent, uint8_t mode) {
  S_AgingTestDlg dlg(parent);
  dlg.setMode(mode);
  // Set around exec(), which blocks for the whole run, so the flag drops back to 0 only when the
  // dialog has ended.
  g_ubScreenSaverFlag = 1;
  dlg.exec();
  g_ubScreenSaverFlag = 0;
}

}  // namespace hwtest
