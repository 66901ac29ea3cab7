/*
 * Builds a dialog of report buttons from axRptMain and takes a touched report through checks,
 * prompts, run and display. init() reads the group from func_idx, which must be set before
 * construction; Run() later overwrites func_idx with the report number, so the group is kept in
 * group_. A touch goes from XZReportGroup_clicked through XzRptPreProc and Parameters, which fill
 * the shared job xOptXz, to Run(). A negative code on the way ends the attempt and leaves the
 * selection open.
 */
#include "gui/reports/report_select.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/core/authority.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/gui_openers.h"
#include "gui/main_window.h"
#include "gui/reports/ej_select.h"
#include "gui/reports/report_display.h"
#include "gui/reports/report_range.h"
#include "reports/report_key.h"
#include "reports/report_level.h"
#include "reports/report_pmix.h"
#include "reports/report_reset.h"
#include "reports/report_string.h"
#include "reports/report_table.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"

// An entry's index is also its button id, and kNoZ names reports by group and entry index, so
// moving a row or an entry here means changing kNoZ too. The count, not the array size, decides
// how many buttons show.
const rpt_menu_group axRptMain[kRptGroups] = {
    {"FINANCIAL REPORT", {{{"FINANCIAL", 1}, {"DELIVERY", 69}}}, 2},
    {"PLU REPORTS",
     {{{"ALL PLUS", 3}, {"FROM/TO PLUS", 4}, {"PLUs BY GROUP", 5}, {"PLUs BY\nSELECTED GROUP", 6},
       {"TOP 20 PLUS", 7}, {"PLU ZERO SALES", 8}, {"PLU ZERO SALES BY\nGROUP", 9}, {"PLU SALES BY\nPRICE LEVEL", 10},
       {"NOT FOUND PLU", 12}, {"BUY1 GET1 FREE", 68}}},
     10},
    {"EMPLOYEE REPORTS",
     {{{"EMPLOYEES", 13}, {"INDIVIDUAL\nEMPLOYEE", 14}, {"EMPLOYEE CURRENTLY\nSIGNED ON", 15},
       {"ACTIVE EMPLOYEES", 50}, {"CLOCKED IN\nEMPLOYEES", 70}, {"OUTSTANDING\nINTERRUPT BALANCE", 67}}},
     6},
    {"GROUP REPORTS",
     {{{"GROUPS BY EMPLOYEE", 16}, {"GROUPS", 17}, {"FROM/TO GROUPS", 18}, {"SELECTIVE GROUP", 19}}},
     4},
    {"PERIODIC REPORTS",
     {{{"SALES BY\nTIME PERIODS", 2}, {"GROUPS BY\nTIME PERIODS", 25}, {"DESTINATION BY\nTIME PERIOD", 26},
       {"TRACK1 BY\nTIME PERIOD", 36}, {"TRACK2 BY\nTIME PERIOD", 37}, {"TRACK3 BY\nTIME PERIOD", 38},
       {"TRACK4 BY\nTIME PERIOD", 39}}},
     7},
    {"CHECK TRACKING REPORTS",
     {{{"OPEN CHECK FOR\nTRACK1", 40}, {"OPEN CHECK FOR\nTRACK2", 41}, {"OPEN CHECK FOR\nTRACK3", 42},
       {"OPEN CHECK FOR\nTRACK4", 43}, {"OPEN CHECK FOR\nSELECTED EMPLOYEE", 44},
       {"OPEN CHECK FOR\nCURRENT EMPLOYEE", 45}, {"OPEN CHECK FOR\nTRACK 1,2,3&4", 46}}},
     7},
    {"PRODUCT REPORTS", {{{"PRODUCT MIX", 47}, {"PRODUCT PROJECTIONS", 48}}}, 2},
    {"STOCK REPORTS",
     {{{"PLU STOCK", 54}, {"STOCK BY\nPLU RANGE", 55}, {"STOCK BY GROUP", 56}, {"STOCK BY\nINDIVIDUAL GROUP", 57},
       {"INVENTORY", 53}, {"PLU\nMINIMUM STOCK", 59}}},
     6},
    {"STRING, LABOR & DRAWER REPORTS",
     {{{"STRING REPORT#1", 61}, {"STRING REPORT#2", 62}, {"STRING REPORT#3", 63}, {"STRING REPORT#4", 64},
       {"LABOR GROUPS", 22}, {"SALES AND\nLABOR%", 23}, {"DRAWER TOTALS", 20}, {"DRAWER 1/2", 21}}},
     8},
    {"OTHER REPORTS",
     {{{"DAILY SALES", 24}, {"STATION TOTALS", 49}, {"TIME KEEPING", 51}, {"DAY SHIFT", 52}, {"FOOD COST", 58},
       {"ELECTRONIC\nJOURNAL", 60}, {"CUSTOM", 65}, {"PREPOLL", 66}, {"MIX AND MATCH", 11}}},
     9},
    // Kept for its place in the table; no page button opens it.
    {"MANAGER FUNCTIONS", {}, 4},
};

XzRptSel* pxRptSel = nullptr;

namespace {

constexpr const char* apubRptDisp[7] = {"X/Z", "X", "Z", "REPORT LEVEL", "IRC", "PLU CHANGE", "REPORTS"};
constexpr int kPluGroup = 1;
constexpr int kEjReport = 60, kDestinationReport = 26;

// Reports without a Z form, by group and entry index.
struct NoZ {
  int group;
  // Unused places hold -1, which DoSetXZRpt skips. In group 1 the indexes 4, 5, 6 and 9 are
  // reports 7, 8, 9 and 68.
  int entries[4];
};
constexpr NoZ kNoZ[] = {{1, {4, 5, 6, 9}}, {2, {3, 4, -1, -1}}, {6, {1, -1, -1, -1}}, {8, {5, 6, 7, -1}}};

// Z is refused while checks of a tracking file or clerk interrupts are open,
// unless the REPORT options allow them; the signed-on employee's own
// interrupt does not count.
int OpenOrders() {
  // The tracking files are numbered consecutively from F_CHK_TBL1, each with its own option. Any
  // result but 0 refuses Z, negative ones included.
  for (int t = 0; t < 4; ++t)
    if (!Opt(report::kAllowZWithOpenChecks[t]) && UseCheckNo(F_CHK_TBL1 + t) != 0) return kErrOpenOrders;
  if (Opt(report::kAllowZWithOpenClerks)) return 0;
  // With an employee signed on, one open interrupt passes and two refuse; with nobody signed on,
  // one is enough to refuse.
  const int tolerated = GetECRpxgp()->swEmpNo != 0 ? 1 : 0;
  return UseCheckNo(F_CLK_INT) > tolerated ? kErrOpenOrders : 0;
}

QGroupBox* MakeBox(QWidget* parent, const char* name) {
  auto* b = new QGroupBox(parent);
  b->setObjectName(name);
  return b;
}

template <class B>
B* MakeButton(QWidget* parent, const char* name, QButtonGroup* group, int id) {
  auto* b = new B(parent);
  b->setObjectName(name);
  // Without keyboard focus the buttons leave key presses to the dialog's keyPressEvent.
  b->setFocusPolicy(Qt::NoFocus);
  if (group) group->addButton(b, id);
  return b;
}

}  // namespace

// init() comes last because it sets geometry and states on widgets that must already exist. Its
// setChecked calls raise no idClicked, so opening the dialog doesn't run the touch slots.
XzRptSel::XzRptSel(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  setObjectName(name ? name : "XzRptSel");
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("XzRptSelFrame");
  Fill(frame_, QColor(116, 181, 255));

  top_ = MakeBox(frame_, "XZRpt_Manu_GBtn");
  xzBox_ = MakeBox(top_, "XZRptXZGroup");
  xzLabel_ = new QLabel(xzBox_);
  xzLabel_->setObjectName("XZRptXZGroup_Lbl");
  xz_ = new QButtonGroup(this);
  xz_->setObjectName("XZRptXZGroupButtons");
  x_ = MakeButton<QRadioButton>(xzBox_, "XZRptX", xz_, 0);
  z_ = MakeButton<QRadioButton>(xzBox_, "XZRptZ", xz_, 1);

  levelBox_ = MakeBox(top_, "XZRptLevelGroup");
  level_ = new QButtonGroup(this);
  level_->setObjectName("XZRptLevelGroupButtons");
  levelSubBox_ = MakeBox(levelBox_, "XZRptLevelGroupSub");
  levelSub_ = new QButtonGroup(this);
  levelSub_->setObjectName("XZRptLevelGroupSubButtons");
  // Ids 0 to 4 stand for the captions 1 to 5. The radios are hidden below yet hold the level that
  // Level() reads; the operator touches the push buttons.
  for (int i = 0; i < 5; ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    auto* push = MakeButton<QPushButton>(levelBox_, ("XZRptLevelBtn" + n).constData(), level_, i);
    push->setCheckable(true);
    push->setGeometry(8 + i * 44, 20, 40, 30);
    auto* radio = MakeButton<QRadioButton>(levelSubBox_, ("XZRptLevel" + n).constData(), levelSub_, i);
    // Each push button and its radio follow each other both ways.
    connect(push, &QPushButton::toggled, radio, &QRadioButton::setChecked);
    // The echo ends by itself, since setChecked with an unchanged state emits no toggled signal.
    connect(radio, &QRadioButton::toggled, push, &QPushButton::setChecked);
  }
  levelSubBox_->hide();

  ircBox_ = MakeBox(top_, "XZRptIRCGroup");
  irc_ = MakeButton<QCheckBox>(ircBox_, "XZRptIRC", nullptr, 0);
  pluChgBox_ = MakeBox(top_, "XZRptPluChg");
  pluChg_ = MakeButton<QCheckBox>(pluChgBox_, "XZRptChg", nullptr, 0);

  reportBox_ = MakeBox(frame_, "XZReportGroup");
  reports_ = new QButtonGroup(this);
  reports_->setObjectName("XZReportGroupButtons");
  static constexpr int kX[3] = {10, 266, 522}, kY[4] = {24, 116, 209, 301};
  // The loop goes one past the report buttons: id 11 is kCloseId and takes the bottom right cell.
  // Id 4 falls in column 1, row 1, at x 266, y 116.
  for (int i = 0; i <= kButtons; ++i) {
    const QByteArray name = i < kButtons ? "XZRptGroup" + QByteArray::number(i + 1) : "XZRptGroupClose";
    auto* b = MakeButton<QPushButton>(reportBox_, name.constData(), reports_, i);
    b->setAutoDefault(false);
    b->setGeometry(kX[i % 3], kY[i / 3], 248, 84);
    if (i < kButtons) buttons_[size_t(i)] = b;
    else close_ = b;
  }

  connect(level_, &QButtonGroup::idClicked, this, &XzRptSel::XZRptLevelGroup_clicked);
  connect(levelSub_, &QButtonGroup::idClicked, this, &XzRptSel::XZRptLevelGroup_clicked);
  connect(xz_, &QButtonGroup::idClicked, this, &XzRptSel::XZRptXZGroup_clicked);
  connect(irc_, &QCheckBox::clicked, this, [this] { XZRptIRCGroup_clicked(0); });
  connect(reports_, &QButtonGroup::idClicked, this, &XzRptSel::XZReportGroup_clicked);
  languageChange();
  init();
}

XzRptSel::~XzRptSel() {
  XzRptSel_destroyed(this);
  if (pxRptSel == this) pxRptSel = nullptr;
}

void XzRptSel::languageChange() {
  setWindowTitle("Report Selection");
  xzBox_->setTitle(apubRptDisp[0]);
  x_->setText(apubRptDisp[1]);
  z_->setText(apubRptDisp[2]);
  levelBox_->setTitle(apubRptDisp[3]);
  for (int i = 0; i < 5; ++i) {
    level_->button(i)->setText(QString::number(i + 1));
    levelSub_->button(i)->setText(QString::number(i + 1));
  }
  ircBox_->setTitle(apubRptDisp[4]);
  irc_->setText(apubRptDisp[4]);
  pluChgBox_->setTitle(apubRptDisp[5]);
  pluChg_->setText(apubRptDisp[5]);
  reportBox_->setTitle(apubRptDisp[6]);
}

const rpt_menu_group& XzRptSel::Group() const { return axRptMain[group_]; }
// Zero-based, so the button captioned 3 gives 2; -1 when no level is checked, which XzRptPreProc
// and Run test for.
int XzRptSel::Level() const { return levelSub_->checkedId(); }
int XzRptSel::Network() const { return irc_->isChecked() ? 1 : 0; }
int XzRptSel::GetRptXz() const { return xz_->checkedId() == 1 ? 1 : 0; }

void XzRptSel::init() {
  setGeometry(0, 0, 800, 480);
  frame_->setGeometry(0, 0, 800, 480);
  setFont(VeraMono(14));
  top_->setGeometry(10, 5, 780, 56);
  reportBox_->setGeometry(10, 75, 780, 395);
  // An index past the table falls back to group 0, which keeps Group() in range.
  group_ = func_idx < kRptGroups ? func_idx : 0;
  close_->setText(toUniString(apubYesNo[2], 0));

  const rpt_menu_group& g = Group();
  const int count = int(g.count & 0xFF);
  for (int i = 0; i < kButtons; ++i) {
    QPushButton* b = buttons_[size_t(i)];
    const rpt_menu_entry& e = g.entries[size_t(i)];
    if (i >= count || e.text == nullptr) {
      b->hide();
      continue;
    }
    QString text = toUniString(e.text, 0);
    if (e.report >= kStringReportFirst && e.report <= kStringReportLast) {
      // A string report shows the name it was programmed with.
      char rec[kStrRptSize] = {};
      // The record index is the offset from the first string report. strnlen copes with a name
      // that fills its 25 bytes without a terminator, and a failed read leaves the table's caption
      // in place.
      if (GetFileRec(kStrRepFile, uint16_t(e.report - kStringReportFirst), 1, rec, sizeof rec) >= 0)
        text = toUniString(QByteArray(rec + kStrRptNameAt, int(strnlen(rec + kStrRptNameAt, 25))).constData(), 0);
    }
    b->setText(text);
    // Level 0 matches the first level button, which is checked right after this loop.
    b->setEnabled(CheckRptLevel(e.report, 0, Network()) == 1);
  }
  levelSub_->button(0)->setChecked(true);
  x_->setChecked(true);

  xOptXz.ubJobMode |= kJobModeDisplay;
  xOptXz.ubJobState &= uint8_t(~kJobStateDrawer);
  xOptXz.ubXZ = 0;
  xOptXz.uwRptNo = 0xFFFF;

  const bool plu = group_ == kPluGroup;
  int x = 5;
  // Each box starts 5 past the end of the one before. The left edges are 5, 135, 370 and 490 in
  // the PLU group and 5, 210, 445 and 620 elsewhere, where the last box is hidden.
  for (auto [box, width] : {std::pair{xzBox_, plu ? 125 : 200}, std::pair{levelBox_, 230},
                            std::pair{ircBox_, plu ? 115 : 170}, std::pair{pluChgBox_, 120}}) {
    box->setGeometry(x, 0, width, 54);
    x += width + 5;
  }
  xzLabel_->setGeometry(6, 20, 190, 28);
  irc_->setGeometry(6, 20, 100, 28);
  pluChg_->setGeometry(6, 20, 110, 28);
  pluChgBox_->setVisible(plu);

  // GetXZReportMode() decides between X and Z. Both radios are then hidden, so the operator can't
  // change the choice, but they still hold it for GetRptXz.
  const bool z = GetXZReportMode() == kModeZ;
  (z ? z_ : x_)->setChecked(true);
  xzLabel_->setText(toUniString(apubMainModeDesc[z ? 2 : 1], 0));
  x_->hide();
  z_->hide();
  // This must follow the enabling loop and the choice above, because it reads the choice and
  // overrides what the loop enabled.
  DoSetXZRpt(GetRptXz());
  ClearRepOpt();
}

// CheckRptLevel is asked again for the level and scope now checked. DoSetXZRpt comes second so
// that a report without a Z form stays disabled under Z even where the level permits it.
void XzRptSel::ApplyLevel() {
  const rpt_menu_group& g = Group();
  for (int i = 0; i < int(g.count & 0xFF) && i < kButtons; ++i)
    buttons_[size_t(i)]->setDisabled(!CheckRptLevel(g.entries[size_t(i)].report, Level(), Network()));
  DoSetXZRpt(GetRptXz());
}

void XzRptSel::DoSetXZRpt(int xz) {
  for (const NoZ& n : kNoZ) {
    if (n.group != group_) continue;
    for (int i : n.entries)
      if (i >= 0) buttons_[size_t(i)]->setEnabled(xz == 0);
  }
}

int XzRptSel::ResetSlipLine(int) { return 0; }
void XzRptSel::XzRptSel_destroyed(QObject*) { pxRptDsp = nullptr; }

// The id isn't needed: a push button emits toggled before clicked, so the radio that Level() reads
// is already in step.
void XzRptSel::XZRptLevelGroup_clicked(int) {
  doTouchBuzzer();
  ApplyLevel();
}

void XzRptSel::XZRptIRCGroup_clicked(int) {
  doTouchBuzzer();
  ApplyLevel();
}

void XzRptSel::XZRptXZGroup_clicked(int id) {
  doTouchBuzzer();
  DoSetXZRpt(id);
}

// Stores the answers in xOptXz or uwProjDay. A negative result stops the run, and a report that
// needs no input gives 0.
int XzRptSel::Parameters(int report) {
  char from[19] = {}, to[19] = {};
  switch (report) {
    case 4: case 55:
      return GetRangeInput(1, 1, -1, 18, from, to);
    case 18:
      if (const int rc = GetRangeInput(0, 1, 99, 2, from, to); rc < 0) return rc;
      xOptXz.uwFromGroup = uint16_t(std::atoi(from));
      xOptXz.uwToGroup = uint16_t(std::atoi(to));
      return 0;
    case 52: {
      char text[8], shift[4] = {};
      std::snprintf(text, sizeof text, "%d", xOptXz.uwShiftNo);
      if (const int rc = GetNumInput("SELECT SHIFT(1~4)", shift, sizeof shift, text, 1, 4, 1, 0, 0, 0, 0); rc < 0)
        return rc;
      // The shift number changes only after a successful prompt; a cancelled one leaves the
      // earlier shift standing.
      xOptXz.uwShiftNo = uint16_t(std::atoi(shift));
      return 0;
    }
    case 48: {
      const int day = RunRangeCombo(this, XzRptRangeCombo::kDays);
      if (day < 0) return day;
      uwProjDay = uint16_t(day);
      return 0;
    }
    case 6: case 19: case 57: {
      const int g = RunRangeCombo(this, XzRptRangeCombo::kGroups);
      if (g < 0) return g;
      // Rows count from 0 and groups from 1, so row 4 becomes group 5.
      xOptXz.uwGroup = uint16_t(g + 1);
      return 0;
    }
    case 14: case 44: case 51: case kDestinationReport: {
      const int kind = report == 51 ? XzRptRangeCombo::kAllEmployees
                       : report == kDestinationReport ? XzRptRangeCombo::kDestinations
                                                      : XzRptRangeCombo::kEmployees;
      const int row = RunRangeCombo(this, kind);
      if (row < 0) return kErrRangeOver;
      // uwEmpNo serves three lists. Row 0 of the employee list is stored as 1, report 51 keeps its
      // row unshifted, and for destinations the row is an offset that Run() adds to the report
      // number.
      xOptXz.uwEmpNo = uint16_t(kind == XzRptRangeCombo::kEmployees ? row + 1 : row);
      return 0;
    }
    case kEjReport:
      return RunEJSelect(this);
    default:
      return 0;
  }
}

// Open orders are tested first, so a Z that would be refused anyway asks for no password or
// parameters. The paging fields are reset only once every prompt has succeeded.
int XzRptSel::XzRptPreProc(int id) {
  remote_global* ctx = GetECRpxgp();
  const int report = Group().entries[size_t(id)].report;
  int xz = xz_->checkedId();
  int level = Level();
  // The flag lives in the shared job, so it has to be cleared for the other groups too, or an
  // earlier PLU choice would carry over.
  if (group_ == kPluGroup && pluChg_->isChecked()) xOptXz.ubJobFlagA |= kJobAChangedPlus;
  else xOptXz.ubJobFlagA &= uint8_t(~kJobAChangedPlus);
  if (xz == 1) {
    if (const int rc = OpenOrders(); rc < 0) {
      DispErr(ctx, rc);
      return rc;
    }
  }
  // An id of -1 means nothing is checked. X and the first level then apply, and the radios are set
  // to match because Run() reads the level from them again.
  if (xz < 0) {
    x_->setChecked(true);
    xz = 0;
  }
  if (level < 0) {
    levelSub_->button(0)->setChecked(true);
    level = 0;
  }
  // A result of 0 from GetXzPass skips the prompt. An entry of 0, which atol also makes of empty
  // text, is refused; others pass if they equal pw or IsXzPassOk accepts them. A cancelled prompt
  // returns without a message.
  if (const int pw = GetXzPass(xz, level); pw != 0) {
    char entered[8] = {}, text[2] = {};
    if (GetNumInput("PASSWORD", entered, sizeof entered, text, 0, 9999, 4, 1, 0, 0, 0) < 0) return kErrPassword;
    const long value = std::atol(entered);
    if (value == 0 || (value != pw && IsXzPassOk(xz, level, value) <= 0)) {
      DispErr(ctx, kErrPassword);
      return kErrPassword;
    }
  }
  if (const int rc = Parameters(report); rc < 0) return rc;
  xOptXz.ubXZ = uint8_t(xz != 0 ? 1 : 0);
  // Clears the page position and last-page flag left by the run before.
  xOptXz.ubJobState &= uint8_t(~(0x10 | kJobStateLastPage));
  xOptXz.slPageNext = xOptXz.slPageStart = 0;
  xOptXz.uwPageKey = 0;
  return report;
}

// The display is created before the run so that pxRptDsp is valid while XZReportRun works. It is
// shown only after the run succeeds, so a failed or cancelled run never opens it.
void XzRptSel::Run(int report) {
  remote_global* ctx = GetECRpxgp();
  func_idx = uint16_t(report);
  {
    XzRptDsp display(this, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
    if (report == kEjReport) display.SetEjLeftLines(1);
    pxRptDsp = &display;
    const int level = Level();
    if (level < 0) {
      DispErr(ctx, kErrRangeOver);
    } else {
      xOptXz.ubJobMode = WithNetwork(WithLevel(xOptXz.ubJobMode, level), Network());
      // Destination runs are numbered upward from 26, so row 2 runs as 28.
      const int run = report == kDestinationReport ? report + xOptXz.uwEmpNo : report;
      const int rc = XZReportRun(run, level, Network(), xOptXz.ubXZ);
      if (rc < 0) {
        if (rc != kRptCancelled) DispErr(ctx, rc);
      } else {
        display.exec();
      }
    }
    ClearRepOpt();
  }
  pxRptDsp = nullptr;
}

void XzRptSel::XZReportGroup_clicked(int id) {
  doTouchBuzzer();
  if (id == kCloseId) {
    pxRptDsp = nullptr;
    done(0);
    return;
  }
  if (id < 0 || id >= kButtons) return;
  const int report = XzRptPreProc(id);
  if (report < 0) return;
  xOptXz.uwRptNo = uint16_t(report);
  const bool irc = Network() != 0;
  // Five reports need the network scope and report 15 refuses it. STATION TOTALS, report 49, gives
  // kErrChooseIrc with IRC off and runs with it on. The prompts have been answered by now, hence
  // the ClearRepOpt before leaving.
  const int refusal = !irc && (report == 23 || report == 49 || report == 50 || report == 51 || report == 53)
                          ? kErrChooseIrc
                      : irc && report == 15 ? kErrNotAllowed
                                            : 0;
  if (refusal != 0) {
    DispErr(GetECRpxgp(), refusal);
    ClearRepOpt();
    return;
  }
  Run(report);
}

// kKeyDone acts like a touch on the close button. Other keys are accepted and dropped, and since
// the base handler isn't called, QDialog's own handling of Escape and Enter doesn't apply.
void XzRptSel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == kKeyDone) XZReportGroup_clicked(kCloseId);
  event->accept();
}

// func_idx must be set before the constructor, which reads it through init(). exec() blocks until
// the dialog closes, so pxRptSel is valid for just that time.
void RunReportSelection(int group) {
  func_idx = uint16_t(group);
  XzRptSel dlg(MainWidget(), nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
  pxRptSel = &dlg;
  dlg.exec();
  pxRptSel = nullptr;
}

// With no selection open the answer is 0, which means X.
int GuiOpeners::GetRptXz() { return pxRptSel != nullptr ? pxRptSel->GetRptXz() : 0; }
