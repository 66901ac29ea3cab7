/*
 * Puts a report run on the screen and lets the operator page, print, save and close it. Lines
 * reach GuiOpeners::AddReportLine, go to the dialog registered in pxRptDsp and become rows of its
 * list. NEXT and PREV empty the list and run the report on from the job state in xOptXz; PRINT,
 * the saves and CLOSE act on that job too. The constructor reads func_idx and registers the
 * dialog, so func_idx has to be set before it and the run has to come after it.
 */
#include "gui/reports/report_display.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <cstdio>

#include "devices/device_layer.h"
#include "devices/print.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/gui_openers.h"
#include "gui/main_window.h"
#include "reports/report_close.h"
#include "reports/report_print.h"
#include "reports/report_table.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "system/dialog_parts.h"

// Set by init() and cleared by the destructor. The hooks at the end test them first, so a line
// that arrives while no dialog stands is dropped.
XzRptDsp* pxRptDsp = nullptr;
QListWidget* pxRptDspBox = nullptr;
uint8_t ubStrRptPrinted = 0;

namespace {

// The first four captions stand at the index of their button id below; the fifth belongs to a
// label, not to a button.
constexpr const char* apubPrnClose[] = {"PRINT", "CLOSE", "SAVE (SD)", "SAVE (USB)", "EJ LEFT LINES"};
constexpr const char* apubListChkStr[] = {"PREV", "NEXT"};
constexpr int kPrintId = 0, kCloseId = 1, kSaveId = 2, kSaveUsbId = 3;
constexpr int kReportColumns = 40, kLargestFont = 14, kSmallestFont = 8;

// The largest font in which a whole report line fits the list beside its
// vertical scroll bar: a long report brings the bar, and the amounts stand
// in the last columns.
QFont LineFont(const QListWidget* box) {
  const QStyle* style = box->style();
  const int textMargins = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, box) + 1);
  // The scroll bar is deducted even while it is hidden, so the text still fits once it appears.
  // With a frame of 1, a bar of 16 and a focus margin of 2, textMargins is 6 and room is 340 - 2 -
  // 16 - 6 = 316: a font 7 pixels a column fits (280), one of 8 does not (320).
  const int room = box->width() - 2 * box->frameWidth() -
                   style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box) - textMargins;
  const QString line(kReportColumns, QChar('W'));
  // Sizes 14 down to 9 are measured; 8 is the floor and is returned without measuring.
  for (int px = kLargestFont; px > kSmallestFont; --px) {
    const QFont font = VeraMono(px);
    if (QFontMetrics(font).horizontalAdvance(line) <= room) return font;
  }
  return VeraMono(kSmallestFont);
}

QFrame* MakeGroup(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setGeometry(x, y, w, h);
  return f;
}

}  // namespace

XzRptDsp::XzRptDsp(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(name ? name : "XzRptDsp");
  setModal(modal);
  setMinimumSize(543, 480);
  resize(545, 480);

  frame4_ = MakeGroup(this, "frame4", 0, 0, 545, 480);
  frame4_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Fill(frame4_, QColor(116, 181, 255));

  box_ = new QListWidget(frame4_);
  box_->setObjectName("XzRptDspBox");
  box_->setGeometry(10, 7, 340, 470);
  box_->setFocusPolicy(Qt::NoFocus);
  // LineFont measures the box, so this has to follow setGeometry.
  box_->setFont(LineFont(box_));

  auto* actions = MakeGroup(frame4_, "buttonGroup", 360, 240, 175, 230);
  buttonGroup_ = new QButtonGroup(this);
  print_ = MakeButton(actions, "XzRptDspPrint", 5, 5, 165, 50);
  save_ = MakeButton(actions, "XzRptDspSave", 5, 60, 165, 50);
  saveUsb_ = MakeButton(actions, "XzRptDspSaveUSB", 5, 115, 165, 50);
  close_ = MakeButton(actions, "XzRptDspClose", 5, 170, 165, 50);
  // These four buttons signal twice: their own clicked slot does the work, and the group's
  // idClicked sounds the buzzer. The page and journal buttons are in no group, so their slots call
  // doTouchBuzzer themselves.
  buttonGroup_->addButton(print_, kPrintId);
  buttonGroup_->addButton(close_, kCloseId);
  buttonGroup_->addButton(save_, kSaveId);
  buttonGroup_->addButton(saveUsb_, kSaveUsbId);

  pageGroup_ = MakeGroup(frame4_, "buttonGroup2", 360, 120, 175, 110);
  prev_ = MakeButton(pageGroup_, "XzRptDspPrev", 5, 5, 165, 48);
  next_ = MakeButton(pageGroup_, "XzRptDspNext", 5, 57, 165, 48);

  ejLabel_ = new QLabel(frame4_);
  ejLabel_->setObjectName("XzRptEJLeftLabel");
  ejLabel_->setGeometry(360, 10, 175, 30);
  ejLeft_ = new QLineEdit(frame4_);
  ejLeft_->setObjectName("XzRptDspEJLeftlineEdit");
  ejLeft_->setGeometry(360, 45, 175, 30);
  ejLeft_->setReadOnly(true);
  ejLeft_->setFocusPolicy(Qt::NoFocus);

  pastGroup_ = MakeGroup(frame4_, "buttonGroup3", 360, 80, 175, 40);
  buttonGroup3_ = new QButtonGroup(this);
  past_ = new QRadioButton(pastGroup_);
  past_->setObjectName("XzRptDsp_Past");
  recent_ = new QRadioButton(pastGroup_);
  recent_->setObjectName("XzRptDsp_Recent");
  recent_->move(0, 20);
  buttonGroup3_->addButton(past_, 0);
  buttonGroup3_->addButton(recent_, 1);
  // Lies over the same spot as pastGroup_; init() hides both.
  sendEj_ = MakeButton(frame4_, "XzRptDsp_SendEJ_button", 360, 80, 175, 35);

  connect(print_, &QPushButton::clicked, this, &XzRptDsp::XzRptDspPrint_clicked);
  connect(close_, &QPushButton::clicked, this, &XzRptDsp::XzRptDspClose_clicked);
  connect(save_, &QPushButton::clicked, this, &XzRptDsp::XzRptDspSave_clicked);
  connect(saveUsb_, &QPushButton::clicked, this, &XzRptDsp::XzRptDspSaveUSB_clicked);
  connect(next_, &QPushButton::clicked, this, &XzRptDsp::XzRptDspNext_clicked);
  connect(prev_, &QPushButton::clicked, this, &XzRptDsp::XzRptDspPrev_clicked);
  connect(sendEj_, &QPushButton::clicked, this, &XzRptDsp::XzRptDsp_SendEJ_button_clicked);
  connect(buttonGroup_, &QButtonGroup::idClicked, this, &XzRptDsp::buttonGroup_clicked);
  connect(buttonGroup3_, &QButtonGroup::idClicked, this, &XzRptDsp::buttonGroup3_clicked);
  connect(box_, &QObject::destroyed, this, &XzRptDsp::XzRptDspBox_destroyed);
  // Comes last because it captions and hides the widgets made above. Although init() is virtual, a
  // call from this constructor runs this class's version, not an override.
  init();
}

// The child widgets are deleted later, by the QWidget destructor, when this class's part is
// already gone. Cutting the destroyed signal first keeps the slot from running on it.
XzRptDsp::~XzRptDsp() {
  // Neither registration outlives the dialog; the list goes with it.
  disconnect(box_, &QObject::destroyed, this, &XzRptDsp::XzRptDspBox_destroyed);
  // Compared first because a dialog constructed later has put itself in these globals, and its
  // registration must survive this one's end.
  if (pxRptDsp == this) pxRptDsp = nullptr;
  if (pxRptDspBox == box_) pxRptDspBox = nullptr;
}

void XzRptDsp::init() {
  // Kept as a copy because func_idx is shared: RunRangeCombo, for one, writes its list kind there.
  report_ = func_idx;
  pxRptDsp = this;
  pxRptDspBox = box_;
  setFont(VeraMono(14));
  languageChange();
  ejLabel_->hide();
  ejLeft_->hide();
  sendEj_->hide();
  pageGroup_->hide();
  pastGroup_->hide();
  printed_ = 0;
}

void XzRptDsp::languageChange() {
  setWindowTitle("REPORT");
  print_->setText(toUniString(apubPrnClose[0]));
  close_->setText(toUniString(apubPrnClose[1]));
  save_->setText(toUniString(apubPrnClose[2]));
  saveUsb_->setText(toUniString(apubPrnClose[3]));
  ejLabel_->setText(toUniString(apubPrnClose[4]));
  prev_->setText(toUniString(apubListChkStr[0]));
  next_->setText(toUniString(apubListChkStr[1]));
  past_->setText("FROM THE PAST");
  recent_->setText("FROM THE RECENT");
}

// Skips one leading mark at most. A null line adds nothing, while an empty one still adds a row.
void XzRptDsp::XzRptPrintLine(const char* line) {
  if (line == nullptr) return;
  if (line[0] == 0x0E || line[0] == 0x13) ++line;
  box_->addItem(toUniString2(line, 0));
}

// init() hid the whole group, so a report that never calls this shows no page buttons.
void XzRptDsp::XzRptBtnEnable(int onlyNext) {
  pageGroup_->show();
  if (onlyNext) prev_->hide();
}

void XzRptDsp::SetEjLeftLines(unsigned char on) {
  if (on != 1) return;
  ejLabel_->show();
  ejLeft_->show();
  const long capacity = long(EjCapacity());
  // After a lap the write index has started over and no longer tells the fill, so the capacity
  // stands in for it. With a capacity of 5000 and an index of 1200 the field reads "1200 / 5000"
  // before the lap and "5000 / 5000" after it.
  const long written = EjLapped() ? capacity : long(EjWriteIndex());
  char text[48];
  std::snprintf(text, sizeof text, "%ld / %ld", written, capacity);
  ejLeft_->setText(text);
}

void XzRptDsp::XzRptDspBox_destroyed(QObject*) { pxRptDspBox = nullptr; }

void XzRptDsp::buttonGroup_clicked(int id) {
  if (id >= kPrintId && id <= kSaveUsbId) doTouchBuzzer();
}

void XzRptDsp::buttonGroup3_clicked(int) {}

void XzRptDsp::XzRptDsp_SendEJ_button_clicked() { doTouchBuzzer(); }

void XzRptDsp::XzRptDspNext_clicked() {
  doTouchBuzzer();
  box_->clear();
  // The line count restarts together with the emptied list; the job keeps the rest of its state,
  // from which the run goes on.
  xOptXz.uwLines = 0;
  XZReportRunCont(xOptXz.uwRptNo);
}

void XzRptDsp::XzRptDspPrev_clicked() {
  doTouchBuzzer();
  const int report = xOptXz.uwRptNo;
  if (report == 5 || report == 9) return;
  // Both early returns come before the list is cleared, so the page on show stays when there is no
  // going back.
  if (XzRptPrevPage(&xOptXz) != 0) return;
  box_->clear();
  xOptXz.uwLines = 0;
  XZReportRunCont(report);
}

void XzRptDsp::XzRptDspPrint_clicked() {
  // A Z's paper and its pending reset are one: see XzRptPrintShown.
  if (XzRptPrintShown(GetECRpxgp(), report_) < 0) return;
  // Reached only when the print was not refused. CLOSE takes either flag as proof of printing, so
  // a refused print leaves what it will see unchanged.
  ubStrRptPrinted = 1;
  printed_ = 1;
}

void XzRptDsp::SaveDone(int rc) {
  // The save driver shows its own "REPORT SAVE" / "COMPLETED".
  if (rc < 0) DispErr(GetECRpxgp(), rc);
  else XzRptShownZOut(xOptXz, report_);
  // Set after success and failure alike: a later NEXT or PREV runs the report again, and its lines
  // are meant for the screen.
  xOptXz.ubJobMode |= kJobModeDisplay;
}

void XzRptDsp::XzRptDspSave_clicked() { SaveDone(SaveXzReport(GetECRpxgp(), 0)); }

void XzRptDsp::XzRptDspSaveUSB_clicked() { SaveDone(SaveXzReportUSB(GetECRpxgp())); }

void XzRptDsp::XzRptDspClose_clicked() {
  // The DONE key and the button both lead here. A second call while XzRptCloseJob is still running
  // returns at once, so the job is not closed twice.
  if (closing_) return;
  closing_ = true;
  const int rc = XzRptCloseJob(&xOptXz, report_, ubStrRptPrinted || printed_);
  ubStrRptPrinted = 0;
  closing_ = false;
  // The dialog ends even when the closing is refused; the caller learns of it through -1, into
  // which every negative code is folded.
  done(rc < 0 ? -1 : 0);
}

void XzRptDsp::keyPressEvent(QKeyEvent* event) {
  if (event->key() == kKeyDone) {
    XzRptDspClose_clicked();
    return;
  }
  // Not handed to the base class, so QDialog's own Escape handling does not run and cannot end the
  // dialog past the closing steps above.
  event->ignore();
}

// The screen's side of the report display hooks.
void GuiOpeners::AddReportLine(const char* text) {
  if (pxRptDsp != nullptr && pxRptDspBox != nullptr) pxRptDsp->XzRptPrintLine(text);
}

void GuiOpeners::XzRptSetEnable(int flag) {
  if (pxRptDsp != nullptr) pxRptDsp->XzRptBtnEnable(flag);
}

void GuiOpeners::ShowRpt() {
  // Blocks until the dialog is closed; the result of exec() is not passed on.
  if (pxRptDsp != nullptr) pxRptDsp->exec();
}
