/*
 * Visits registers over the network line one at a time and keeps three counts for each position in
 * a grid of cells. The constructor builds the grid, then init writes the captions, zeroes the
 * counts and starts a single-shot timer that leads to IrcSel_StEd. Once that has a start and an
 * end register, it starts the repeating visit timer. Each tick of that timer runs IrcTest, which
 * picks the next register, makes one exchange, adds to one count and has ShowPosition redraw the
 * cell.
 */
#include "system/hwtest/irc_test_dlg.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "devices/device_layer.h"
#include "devices/net_test.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "system/hwtest/hwtest_form.h"

namespace hwtest {

// The dialog picks these texts by index, so their order must stay: 3 and 4 title the two entries,
// 5 to 8 head the columns, and 9 and 10 are the status line.
const char* const IRC_Desc[11] = {"REGISTER SETTING(1~32)",
                                  "IRC SYSTEM TEST",
                                  "IRC",
                                  "START DESTINATION # (1~32)",
                                  "END DESTINATION # (1~32)",
                                  "#",
                                  "TO",
                                  "SU",
                                  "FA",
                                  "IRC TESTING..",
                                  "IRC TEST END"};

}  // namespace hwtest

namespace {

using hwtest::IRC_Desc;

constexpr int kColumns = 3, kRows = 11;
// Eleven rows at a pitch of 29 end at 45 + 11 * 29 = 364, which is where the status label begins.
constexpr int kColumnW = 250, kHeaderY = 5, kHeaderH = 30, kCellTop = 45, kCellH = 27, kCellPitch = 29;
constexpr int kFirstRegister = 1, kLastRegister = 32, kRegisterDigits = 2;
// Results of one exchange: passed, no link; anything else failed.
constexpr int kPassed = 0, kNoLink = 1;

// The four labels of a header or a cell, side by side.
void FourLabels(QWidget* box, const QString& suffix, QLabel* out[4], bool title) {
  static const char* const kinds[4] = {"Regnum", "Timeout", "Success", "Fail"};
  // Whole-number division: a box 250 wide gives four labels of 62 and leaves 2 pixels free at the
  // right.
  const int w = box->width() / 4;
  for (int i = 0; i < 4; ++i) {
    // Gives names such as S_Irc_Regnum_Title_Label1. init finds the title labels by these names,
    // so both spellings must change together.
    const QString name = QString("S_Irc_%1_%2_Label%3").arg(kinds[i], title ? "Title" : "Result", suffix);
    auto* l = new QLabel(box);
    l->setObjectName(name);
    l->setGeometry(i * w, 0, w, box->height());
    l->setAlignment(Qt::AlignCenter);
    out[i] = l;
  }
}

}  // namespace

// Creates every widget before languageChange and init run, because both look widgets up by name.
// Their order matters too: languageChange blanks all labels, so it would wipe the captions if it
// ran after init.
IrcTestDlg::IrcTestDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "IrcTestDlg");
  const hwtest::HwForm form =
      hwtest::MakeHwForm(this, "S_IrcMainLabel", "S_IrcSubFrame", "S_Irc_groupBox", "S_Irc_button_Close");
  setModal(modal);
  auto* background = new QFrame(this);
  background->setObjectName("S_IrcMainFrame");
  background->setGeometry(0, 0, width(), height());
  // A later child is stacked above its earlier siblings, so without this the full-size frame would
  // cover the form made before it.
  background->lower();
  QWidget* panel = form.panel;
  for (int c = 1; c <= kColumns; ++c) {
    auto* header = new QGroupBox(panel);
    header->setObjectName(QString("S_IrcviewTitle_groupBox%1").arg(c));
    header->setGeometry(10 + (c - 1) * (kColumnW + 10), kHeaderY, kColumnW, kHeaderH);
    QLabel* titles[4];
    FourLabels(header, QString::number(c), titles, true);
  }
  auto* hline = new QFrame(panel);
  hline->setObjectName("S_Irc_hline");
  hline->setFrameShape(QFrame::HLine);
  hline->setGeometry(10, kHeaderY + kHeaderH + 2, kColumns * kColumnW + 20, 4);
  for (int v = 1; v < kColumns; ++v) {
    auto* vline = new QFrame(panel);
    vline->setObjectName(QString("S_Irc_vline%1").arg(v));
    vline->setFrameShape(QFrame::VLine);
    // The line lies in the 10 pixel gap between columns: the first starts at 262, after column 1
    // ends at 260 and before column 2 starts at 270.
    vline->setGeometry(v * (kColumnW + 10) + 2, kHeaderY, 6, kCellTop + kRows * kCellPitch);
  }
  for (int pos = 1; pos <= kCells; ++pos) {
    // Cells fill row by row: position 5 gives column 2, row 2, placed at x 270 and y 74. The 33rd
    // cell only completes the grid, as positions end at 32, and it stays blank.
    const int column = (pos - 1) % kColumns + 1, row = (pos - 1) / kColumns + 1;
    auto* cell = new QGroupBox(panel);
    cell->setObjectName(QString("S_GBox%1_%2").arg(column).arg(row));
    cell->setGeometry(10 + (column - 1) * (kColumnW + 10), kCellTop + (row - 1) * kCellPitch, kColumnW, kCellH);
    QLabel* labels[4];
    FourLabels(cell, QString::number(pos), labels, false);
    regLabels_[pos] = labels[0];
    toLabels_[pos] = labels[1];
    suLabels_[pos] = labels[2];
    faLabels_[pos] = labels[3];
  }
  status_ = hwtest::MakePanelLabel(panel, "S_Irc_Result_Label", 10, kCellTop + kRows * kCellPitch, kColumnW, 25);
  IrcSelTimer = new QTimer(this);
  IrcSelTimer->setObjectName("IrcSelTimer");
  IrcSelTimer->setSingleShot(true);
  IrcTestTimer = new QTimer(this);
  IrcTestTimer->setObjectName("IrcTestTimer");
  connect(IrcSelTimer, &QTimer::timeout, this, &IrcTestDlg::IrcSel_StEd);
  connect(IrcTestTimer, &QTimer::timeout, this, &IrcTestDlg::IrcTest);
  connect(form.close, &QPushButton::clicked, this, &IrcTestDlg::S_Irc_button_Close_clicked);
  languageChange();
  init();
}

void IrcTestDlg::languageChange() {
  setWindowTitle("IRC TEST");
  for (QLabel* l : findChildren<QLabel*>()) l->clear();
  findChild<QPushButton*>("S_Irc_button_Close")->setText(QString());
}

void IrcTestDlg::init() {
  findChild<QLabel*>("S_IrcMainLabel")->setText(toUniString(IRC_Desc[1]));
  for (int c = 1; c <= kColumns; ++c) {
    const QString n = QString::number(c);
    findChild<QLabel*>("S_Irc_Regnum_Title_Label" + n)->setText(toUniString2(IRC_Desc[5], 0));
    findChild<QLabel*>("S_Irc_Timeout_Title_Label" + n)->setText(toUniString2(IRC_Desc[6], 0));
    findChild<QLabel*>("S_Irc_Success_Title_Label" + n)->setText(toUniString2(IRC_Desc[7], 0));
    findChild<QLabel*>("S_Irc_Fail_Title_Label" + n)->setText(toUniString2(IRC_Desc[8], 0));
  }
  status_->setText(toUniString2(IRC_Desc[9], 0));
  findChild<QPushButton*>("S_Irc_button_Close")->setText(toUniString(apubYesNo[hwtest::kCloseCaption]));
  ubStartRegNum = ubEndRegNum = ubTestPos = 0;
  uwTestCycle = 0;
  for (int i = 0; i <= kPositions; ++i) aslTimeoutCnt[i] = aslSuccessCnt[i] = aslFailCnt[i] = 0;
  // Started while the dialog is still being constructed, but it can fire only when an event loop
  // runs, so the entries do not open inside the constructor.
  IrcSelTimer->start(kSelectMs);
}

// Writes `out` only when it returns true, so a cancelled entry leaves the old value. An empty
// result turns into 0 through atoi and is refused by the range check.
bool IrcTestDlg::AskRegister(const char* title, uint8_t* out) {
  char text[] = "0";
  char result[8] = {};
  if (GetNumInput(title, result, sizeof result, text, kFirstRegister, kLastRegister, kRegisterDigits, 0, 0, 0, 0) <
      0)
    return false;
  const int n = std::atoi(result);
  // The entry keeps to its bounds; anything else is no register.
  if (n < kFirstRegister || n > kLastRegister) return false;
  *out = uint8_t(n);
  return true;
}

// The end register is asked only after the start was accepted, and giving up either entry closes
// the whole dialog. The first visit comes one full interval after the second entry.
void IrcTestDlg::IrcSel_StEd() {
  if (!AskRegister(IRC_Desc[3], &ubStartRegNum) || !AskRegister(IRC_Desc[4], &ubEndRegNum)) {
    reject();
    return;
  }
  IrcTestTimer->start(kVisitMs);
}

// One tick, one visit. With registers 5 to 7 the ticks visit 5, 6 and 7 at positions 1, 2 and 3;
// the fourth computes 8, counts a finished cycle and visits 5 at position 1 again in the same
// tick. The tick that completes cycle 100 makes no visit, so each of the three registers has been
// visited 100 times by then.
void IrcTestDlg::IrcTest() {
  // Returning before the position moves on means the tick is skipped but no register is: the next
  // free tick takes the same one.
  if (getIrcTestFlag() == 1) return;
  const uint8_t p = ubTestPos;
  // Both numbers are at most 32, so the sum stays within 64 and cannot wrap in eight bits.
  uint8_t reg = uint8_t(ubStartRegNum + p);
  ubTestPos = uint8_t(p + 1);
  if (reg > ubEndRegNum) {
    if (++uwTestCycle == kCycles) {
      // The run is over: the counts stay on the screen until CLOSE.
      uwTestCycle = 0;
      IrcTestTimer->stop();
      status_->setText(toUniString2(IRC_Desc[10], 0));
      return;
    }
    ubTestPos = 1;
    reg = ubStartRegNum;
  }
  const int pos = ubTestPos;
  // Keeps the index inside the count arrays, whose usable entries are 1 to 32.
  if (pos < 1 || pos > kPositions) return;
  const int result = IRC_SystemTest(reg);
  if (result == kPassed) ++aslSuccessCnt[pos];
  else if (result == kNoLink) ++aslTimeoutCnt[pos];
  else ++aslFailCnt[pos];
  ShowPosition(pos, reg);
}

// Rewrites all four labels of the cell from the stored counts. The 16 byte buffer holds any 32-bit
// count with its sign and terminator.
void IrcTestDlg::ShowPosition(int pos, int reg) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", reg);
  regLabels_[pos]->setText(toUniString2(text, 0));
  std::snprintf(text, sizeof text, "%03ld", long(aslTimeoutCnt[pos]));
  toLabels_[pos]->setText(toUniString2(text, 0));
  std::snprintf(text, sizeof text, "%03ld", long(aslSuccessCnt[pos]));
  suLabels_[pos]->setText(toUniString2(text, 0));
  std::snprintf(text, sizeof text, "%03ld", long(aslFailCnt[pos]));
  faLabels_[pos]->setText(toUniString2(text, 0));
}

void IrcTestDlg::S_Irc_button_Close_clicked() {
  doTouchBuzzer();
  IrcSelTimer->stop();
  IrcTestTimer->stop();
  accept();
}

// Other keys are dropped here and do not reach the base class.
void IrcTestDlg::keyPressEvent(QKeyEvent* event) {
  if (hwtest::IsCloseKey(event->key())) S_Irc_button_Close_clicked();
}

namespace hwtest {

void RunIrcSysTest() {
  IrcTestDlg dlg(nullptr, "IrcTestDlg", true, Qt::FramelessWindowHint);
  dlg.exec();
}

}  // namespace hwtest
