/*
 * Runs two repeated checks from one screen, a print or cut test and a busy line test, one at a
 * time. A port button sets mode_ and port_, shuts off the other test buttons through Enable and
 * runs loop_Printing at once. That method makes one device call, shows the result and arms the
 * single-shot timer loop_ for the next pass, so the chain goes on until a STOP button or the close
 * button stops the timer. The constructor builds the widgets, and init then gives them their texts
 * and first states.
 */
#include "system/hwtest/printer_test_dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "devices/device_layer.h"
#include "devices/hw_test.h"
#include "entry/dialog_services.h"
#include "platform/console.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/sys_cfg.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/hwtest_form.h"

namespace {

// xStPrinter and paubBusyPrtDesc.
constexpr const char* kTitle = "PRINTER TEST";
constexpr const char* kSelectPort = "SELECT THE PORT";
constexpr const char* kPortNames[4] = {"SERIAL#1", "SERIAL#2", "SERIAL#3", "SERIAL#4"};
// The index is the button id and also the number handed to Printer_Test, so this order,
// kPrintNames and kJournalId must change together.
constexpr const char* kPrintCaptions[PrinterTestDlg::kPrintPorts] = {
    "SERIAL#1", "SERIAL#2", "SERIAL#3", "SERIAL#4", "SYSTEM \nPRINTER", "JOURNAL \nPRINTER", "AUTO CUT TEST"};
constexpr const char* kStop = "STOP";
constexpr const char* kPrintStop = "PRINT STOP.";
constexpr const char* kPrinting = "PRINTING...";
constexpr const char* kBusyStop = "BUSY TEST STOP";
constexpr const char* kBusyTesting = "BUSY TESTING";
constexpr const char* kBusyOff = "BUSY OFF";
constexpr const char* kBusyOn = "BUSY ON";
constexpr const char* kBusyTest = "BUSY TEST";
constexpr int kJournalId = 5;
constexpr int kBusyUsable = 4;  // busy buttons 4 and 5 have no port

// The printer's status bits, in the order the result line names them.
constexpr struct {
  uint8_t bit;
  const char* text;
} kFaults[] = {{0x01, "COVER OPEN"},         {0x02, "PAPER END"},  {0x04, "PAPER NEAR END"},
               {0x08, "TPH TEMPERATURE OVER"}, {0x10, "CUTTER JAM"}, {0x20, "RECEIVE BUFFER FULL"}};

// Same order as kPrintCaptions but other wording: entry 4, captioned SYSTEM PRINTER, is named
// Serial5 here, and entry 6, AUTO CUT TEST, is named Parallel.
const char* const kPrintNames[PrinterTestDlg::kPrintPorts] = {
    "S_PrinterTest_Button_Serial1", "S_PrinterTest_Button_Serial2", "S_PrinterTest_Button_Serial3",
    "S_PrinterTest_Button_Serial4", "S_PrinterTest_Button_Serial5", "S_PrinterTest_Button_Serial6",
    "S_PrinterTest_Button_Parallel"};
const char* const kBusyNames[PrinterTestDlg::kBusyPorts] = {
    "S_PrinterBusyTest_Button_Serial1", "S_PrinterBusyTest_Button_Serial2", "S_PrinterBusyTest_Button_Serial3",
    "S_PrinterBusyTest_Button_Serial4", "S_PrinterBusyTest_Button_Serial5", "S_PrinterBusyTest_Button_Serial6"};

// Gives for example "SERIAL#2 - BUSY ON". The longest line built from this file's texts has 19
// characters, well inside the buffer; snprintf would cut a longer one.
QString BusyLine(const char* port, const char* state) {
  char text[40];
  std::snprintf(text, sizeof text, "%s - %s", port, state);
  return hwtest::LabelText(text);
}

}  // namespace

PrinterTestDlg::PrinterTestDlg(QWidget* parent, const char* name) : EntryDialog(parent) {
  hwtest::SetUpTestDialog(this, name, "PrinterTestDlg", kTitle);
  QFrame* frame = hwtest::MakeTestFrame(this, "S_PrinterTest_mainframe", QRect(0, 0, 800, 480));
  title_ = hwtest::MakeTestTitle(frame, "S_PrinterTest_Title_Label");
  QGroupBox* group = hwtest::MakeTestGroup(frame, "S_PrinterTest_groupBox", QRect(5, 40, 790, 395));
  printHead_ = hwtest::MakeTestLabel(group, "S_PrinterTest_Label", QRect(10, 10, 770, 30));
  printGroup_ = new QButtonGroup(this);
  printGroup_->setObjectName("S_PrinterTest_buttonGroup");
  for (int i = 0; i < kPrintPorts; ++i) {
    // Buttons are 105 wide at a step of 110, so the seventh starts at 670 and ends at 775, inside
    // the 790 wide group. An eighth would not fit.
    print_[i] = hwtest::MakeTestButton(group, kPrintNames[i], QRect(10 + i * 110, 45, 105, 60));
    printGroup_->addButton(print_[i], i);
  }
  printRes_ = hwtest::MakeTestLabel(group, "S_PrinterTest_Res_Label", QRect(10, 115, 600, 40));
  printStop_ = hwtest::MakeTestButton(group, "S_PrinterTest_Button_Stop", QRect(630, 115, 150, 40));
  busyHead_ = hwtest::MakeTestLabel(group, "S_PrinterBusyTest_Label", QRect(10, 180, 770, 30));
  busyGroup_ = new QButtonGroup(this);
  busyGroup_->setObjectName("S_PrinterBusyTest_buttonGroup");
  for (int i = 0; i < kBusyPorts; ++i) {
    busy_[i] = hwtest::MakeTestButton(group, kBusyNames[i], QRect(10 + i * 128, 215, 123, 60));
    busyGroup_->addButton(busy_[i], i);
  }
  busyRes_ = hwtest::MakeTestLabel(group, "S_PrinterBusyTest_Res_Label", QRect(10, 285, 600, 40));
  busyStop_ = hwtest::MakeTestButton(group, "S_PrinterBusyTest_Button_Stop", QRect(630, 285, 150, 40));
  close_ = hwtest::MakeTestButton(frame, "S_PrinterTest_button_Close", QRect(5, 440, 790, 35));
  loop_ = new QTimer(this);
  // Single shot, because loop_Printing arms the timer again itself after each pass. The pause is
  // thus counted from the end of a pass, and a slow device call cannot make ticks pile up.
  loop_->setSingleShot(true);
  // languageChange blanks every text and init fills them in, so init has to come later; the other
  // way round the dialog would open without captions.
  languageChange();
  connect(printGroup_, &QButtonGroup::idClicked, this, &PrinterTestDlg::S_PrinterTest_buttonGroup_clicked);
  connect(printStop_, &QPushButton::clicked, this, &PrinterTestDlg::S_PrinterTest_Button_Stop_clicked);
  connect(close_, &QPushButton::clicked, this, &PrinterTestDlg::S_PrinterTest_button_Close_clicked);
  connect(busyGroup_, &QButtonGroup::idClicked, this, &PrinterTestDlg::S_PrinterBusyTest_buttonGroup_clicked);
  connect(busyStop_, &QPushButton::clicked, this, &PrinterTestDlg::S_PrinterBusyTest_Button_Stop_clicked);
  connect(loop_, &QTimer::timeout, this, &PrinterTestDlg::loop_Printing);
  init();
}

void PrinterTestDlg::languageChange() {
  setWindowTitle(kTitle);
  for (QLabel* l : {title_, printHead_, printRes_, busyHead_, busyRes_}) l->clear();
  for (QPushButton* b : print_) b->setText(QString());
  for (QPushButton* b : busy_) b->setText(QString());
  for (QPushButton* b : {printStop_, busyStop_, close_}) b->setText(QString());
}

void PrinterTestDlg::init() {
  mode_ = 0;
  title_->setText(hwtest::LabelText(kTitle));
  printHead_->setText(hwtest::LabelText(kSelectPort));
  printRes_->setText(hwtest::LabelText(kPrintStop));
  busyHead_->setText(hwtest::LabelText(kBusyTest));
  busyRes_->setText(hwtest::LabelText(kBusyStop));
  const bool journal = getSysRp() == 1;
  for (int i = 0; i < kPrintPorts; ++i) {
    // Without a journal printer the button keeps the blank caption from languageChange, and Enable
    // keeps it disabled.
    if (i == kJournalId && !journal) continue;
    print_[i]->setText(hwtest::ButtonText(kPrintCaptions[i]));
  }
  for (int i = 0; i < kBusyUsable; ++i) busy_[i]->setText(hwtest::ButtonText(kPortNames[i]));
  printStop_->setText(hwtest::ButtonText(kStop));
  busyStop_->setText(hwtest::ButtonText(kStop));
  close_->setText(hwtest::ButtonText(apubYesNo[2]));
  Enable(true, true, true, true);
}

// The arguments are what the caller wants; the hardware limits are applied on top, so no caller
// can switch on a journal button or busy port that is not there. The close button is not touched
// and stays usable while a test runs.
void PrinterTestDlg::Enable(bool printRow, bool printStop, bool busyRow, bool busyStop) {
  const bool journal = getSysRp() == 1;
  for (int i = 0; i < kPrintPorts; ++i) print_[i]->setEnabled(printRow && (i != kJournalId || journal));
  for (int i = 0; i < kBusyPorts; ++i) busy_[i]->setEnabled(busyRow && i < kBusyUsable);
  printStop_->setEnabled(printStop);
  busyStop_->setEnabled(busyStop);
}

void PrinterTestDlg::S_PrinterTest_buttonGroup_clicked(int id) {
  doTouchBuzzer();
  mode_ = 1;
  // Only the print STOP stays enabled, which keeps a second test from starting and overwriting
  // mode_ and port_ while this one is looping.
  Enable(false, true, false, false);
  printRes_->setText(hwtest::LabelText(kPrinting));
  port_ = id;
  // The first pass runs directly from the click; the timer only brings the later ones. mode_ and
  // port_ must be set by now, since the pass reads both.
  loop_Printing();
}

void PrinterTestDlg::S_PrinterBusyTest_buttonGroup_clicked(int id) {
  doTouchBuzzer();
  mode_ = 2;
  Enable(false, false, false, true);
  busyRes_->setText(hwtest::LabelText(kBusyTesting));
  port_ = id;
  loop_Printing();
}

void PrinterTestDlg::loop_Printing() {
  // Drops a pass that is still pending, so that two chains never run side by side.
  loop_->stop();
  // Any mode other than 1 is taken as the busy test. Both click handlers set the mode first, so
  // the starting value 0 does not get here through the buttons.
  const int result = mode_ == 1 ? Printer_Test(port_) : PrtBusy_Test(port_);
  const unsigned status = unsigned(result) & 0xFF;
  ConsoleTrace("####printer test result %x\n", status);
  // Print ids go up to 6 but only 0 to 3 have a port name, so the check keeps the lookup inside
  // the array. The name is used for busy lines only.
  const char* portName = port_ >= 0 && port_ < 4 ? kPortNames[port_] : "";
  if (result == 0) {
    if (mode_ != 1) busyRes_->setText(BusyLine(portName, kBusyOff));
    printRes_->setText(hwtest::LabelText(kPrinting));
  } else if (mode_ == 1 && result < 0) {
    // Not a status byte: no printer answered at all. Its low bits would read
    // as a fault the printer never reported.
    char text[kErrTextLen + 1] = {};
    ErrorText(GetECRpxgp(), result, text, sizeof text);
    printRes_->setText(hwtest::LabelText(text));
  } else if (mode_ == 1) {
    // The first match in kFaults wins, so one fault is shown per pass. With status 0x12 the bit
    // 0x01 is clear and 0x02 is set: the label reads PAPER END, and CUTTER JAM (0x10) is not
    // reached. When no listed bit is set the label keeps its last text.
    for (const auto& f : kFaults) {
      if (status & f.bit) {
        printRes_->setText(hwtest::LabelText(f.text));
        break;
      }
    }
  } else {
    busyRes_->setText(BusyLine(portName, kBusyOn));
  }
  // Armed after every outcome, errors included, so a printer that recovers is picked up on a later
  // pass without a new press.
  loop_->start(kPassMs);
}

// Stopping ends the chain, because the timer is the only thing that would start the next pass.
// mode_ and port_ keep their values until the next port button sets them.
void PrinterTestDlg::S_PrinterTest_Button_Stop_clicked() {
  doTouchBuzzer();
  printRes_->setText(hwtest::LabelText(kPrintStop));
  Enable(true, true, true, true);
  loop_->stop();
}

void PrinterTestDlg::S_PrinterBusyTest_Button_Stop_clicked() {
  doTouchBuzzer();
  busyRes_->setText(hwtest::LabelText(kBusyStop));
  Enable(true, true, true, true);
  loop_->stop();
}

void PrinterTestDlg::S_PrinterTest_button_Close_clicked() {
  doTouchBuzzer();
  // Stopped before the dialog closes, so that no further print or port read is started behind a
  // closed screen.
  loop_->stop();
  accept();
}

void PrinterTestDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_PrinterTest_button_Close_clicked();
  else QDialog::keyPressEvent(event);
}

namespace hwtest {

void RunPrinterTest(QWidget* parent) {
  PrinterTestDlg dlg(parent);
  dlg.exec();
}

}  // namespace hwtest
