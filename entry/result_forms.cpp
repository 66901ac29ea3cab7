/*
 * Lists restore results page by page, and runs the download of images to a printer. In DspInfo the
 * caller hands over the results with CopyResults, the start timer then draws the first page, and
 * the page buttons move start_ and pages_ before RedrawList fills both columns again. Pages differ
 * in how many areas they cover, as areas without a result are left out, so the start of each page
 * is remembered in pageStart_ for going back. ProgressForm needs SetParameter before its button is
 * pressed; the press sends the images, moves the bar through a callback and closes the form.
 */
#include "entry/result_forms.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/sale/item_names.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "store/text_fmt.h"

// The position is the area number and the index into the results, so a name put in or taken out
// shifts the ones after it. An empty name still gets a line with its status; a null one is passed
// over by RedrawList.
const char* const apubPgmRestore[kRestoreAreas] = {
    "NULL",
    "GROUP",
    "FUNCTION KEY",
    "GENERAL FUNCTION OPTION",
    "TAX OPTION",
    "CASH DRAWER OPTION",
    "TRAINING MODE OPTION",
    "LEVEL/MODIFIER OPTION",
    "TRACKING FILE OPTION",
    "KITCHEN PRINTING/VIDEO OPTION",
    "VALIDATION/SUBTOTAL PRINT OPTION",  // 10
    "GENERAL PRINTING OPTION",
    "REPORT PRINTING OPTION",
    "REPORT OPTION",
    "TIME KEEPING OPTION",
    "S-MODE SYSTEM OPTION",
    "FUNCTION LIST TABLES",
    "REAL KEYBOARD LINK",
    "SCREEN NLU",
    "REAL KEYBOARD NLU",
    "KP TIME PERIOD",  // 20
    "SYSTEM DESCRIPTOR",
    "ERROR MESSAGE",
    "FINANCIAL REPORT DESCRIPTOR",
    "EMPLOYEE REPORT DESCRIPTOR",
    "LOGO MESSAGE",
    "VALIDATION MESSAGE",
    "CHEQUE ENDORSEMENT MESSAGE",
    "GUEST CHECK LOGO MESSAGE",
    "MACRO",
    "STRING REPORT",  // 30
    "TAX",
    "NON-PLU CODE",
    "ORDERMAN DATA",
    "AUTHORITY LEVEL",
    "JOBCODE",
    "PAYRATE",
    "TARE WEIGHT",
    "E.J. & DETAIL PRINTING OPTION",
    "TIME ACTIVATED SCREEN",
    "TIME ACTIVATED KEYBOARD",  // 40
    "TIME ACTIVATED PRICE LEVEL",
    "TIME ACTIVATED MACRO",
    "TIME ACTIVATED STRING REPORT",
    "CUSTOM REPORT",
    "SHIFT TIME",
    "PRINTER DRIVER",
    "PORT_TABLE",
    "SYSTEM PRINTER CONFIGURATION",
    "KITCHEN PRINTER ROUTING",
    "KITCHEN VIDEO ROUTING",  // 50
    "RECEIPT PRINTER ROUTING",
    "DETAIL PRINTER ROUTING",
    "EDIT FINANCIAL REPORT",
    "EDIT EMPLOYEE REPORT",
    "MEMORY ALLOCATION",
    "NFOUND_PLU",
    "EMPLOYEE CARD READ FORMAT",
    "TABLE LAYOUT",
    "BARCODE FORMAT",
    "AGE VERIFICATION",  // 60
    "DATATRAN MESSAGE",
    "VOID REASON",
    "PRICE LEVEL TABLE",
    "CUSTOMER",
    "QUVELOX DATA",
    "", "", "", "", "", "", "", "", "",  // 66..74
    "PRODUCT MIX ITEMS",
    "PRODUCT MIX GROUP TIME PERIOD",
    "RECIPE TABLE",
    "INGREDIENT",
    "EMPLOYEE",
    "TIME PERIOD",  // 80
    "PLU STATUS GROUP",
    "PLU INDEX",
    "PLU",
    "PLU MINIMUM STOCK",
    "GROUPS BY EMPLOYEE",
    "MIX & MATCH TABLE",
    "DELIVERY",
    "CHECK TRACK#1",
    "CHECK TRACK#2",
    "CHECK TRACK#3",  // 90
    "CHECK TRACK#4",
    "PAID RECALL#1",
    "PAID RECALL#2",
    "PAID RECALL#3",
    "PAID RECALL#4",
    "PAID RECALL",
    "STOCK",
    "CLERK INTERRUPT",
    "BITMAP IMAGE",
    "E.J",  // 100
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

namespace {

constexpr const char* kListChk[] = {"PREV", "NEXT", "OPEN", "CLOSE"};
constexpr const char* kSDResult[] = {"ALL FILE RESTORE SUCCESSFUL", "FILE RESTORE FAIL"};
constexpr int kDescStart = 107, kDescDownload = 117;

QPushButton* MakeButton(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  // Keeps Enter in the dialog from clicking this button.
  b->setAutoDefault(false);
  return b;
}

QString Descriptor(int n) {
  // Zeroed first, so the text is empty if nothing is written to it.
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDesc, n, text);
  return QString::fromLatin1(text);
}

}  // namespace

// ---- restore results ----

DspInfo::DspInfo(QWidget* parent, const char* name) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(name ? name : "DspInfo");
  setModal(true);
  setWindowTitle("DspInfo");
  resize(620, 460);

  frame_ = new QFrame(this);
  frame_->setObjectName("DspInfoFrame");
  frame_->setGeometry(0, 0, 620, 460);
  frame_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);

  title_ = new QLabel(frame_);
  title_->setObjectName("DspInfoLabel");
  title_->setGeometry(15, 5, 571, 26);
  left_ = new QListWidget(frame_);
  left_->setObjectName("DspInfoList1");
  left_->setGeometry(4, 40, 300, 360);
  right_ = new QListWidget(frame_);
  right_->setObjectName("DspInfoList2");
  right_->setGeometry(315, 40, 300, 360);
  prev_ = MakeButton(frame_, "DspInfoPrev", 5, 405, 126, 45);
  next_ = MakeButton(frame_, "DspInfoNext", 180, 405, 126, 45);
  close_ = MakeButton(frame_, "DspInfoClose", 330, 405, 275, 45);

  connect(close_, &QPushButton::clicked, this, &DspInfo::DspInfoClose_clicked);
  connect(next_, &QPushButton::clicked, this, &DspInfo::DspInfoNext_clicked);
  connect(prev_, &QPushButton::clicked, this, &DspInfo::DspInfoPrev_clicked);
  // The delay lets the caller run CopyResults after construction: the timer fires from the event
  // loop, and results copied later would not be on the first page.
  startTimer_ = new QTimer(this);
  startTimer_->setObjectName("DspInfoStartTimer");
  startTimer_->setSingleShot(true);
  connect(startTimer_, &QTimer::timeout, this, &DspInfo::DspInit);
  init();
}

void DspInfo::init() {
  frame_->setFont(VeraMono(12));
  prev_->setText(toUniString2(kListChk[0], 0));
  next_->setText(toUniString2(kListChk[1], 0));
  close_->setText(toUniString2(kListChk[3], 0));
  std::fill(std::begin(pageStart_), std::end(pageStart_), 0);
  start_ = 0;
  pages_ = 0;
  startTimer_->start(50);
}

void DspInfo::DspInit() {
  startTimer_->stop();
  RedrawList();
}

void DspInfo::CopyResults(const int* results, int length) {
  // Length is in bytes: 436 bytes are 109 entries, 10 bytes are 2, and a negative length copies
  // nothing.
  const int n = std::clamp(length, 0, int(sizeof results_)) / int(sizeof results_[0]);
  if (results != nullptr) std::copy_n(results, n, results_);
  // One -1 among the areas is enough for the failure title; with no -1 the title reports success,
  // even if no area has a result.
  const bool failed = std::any_of(results_, results_ + kRestoreAreas, [](int32_t r) { return r == -1; });
  title_->setText(toUniString2(kSDResult[failed ? 1 : 0], 0));
}

void DspInfo::RedrawList() {
  // Nothing is left to list from area 108 on, as its name is null. Returning before the lists are
  // cleared keeps the last page on screen when NEXT is pressed again.
  if (start_ > kRestoreAreas - 2) return;
  left_->clear();
  right_->clear();
  int area = start_;
  for (; area < kRestoreAreas; ++area) {
    const int32_t r = results_[area];
    if (apubPgmRestore[area] == nullptr || (r != 1 && r != -1)) continue;
    // The left column fills first, then the right one, 21 lines each.
    QListWidget* list = left_->count() < kListLines ? left_ : right_->count() < kListLines ? right_ : nullptr;
    // Both columns are full and this area still has a line to show, so it becomes the first area
    // of the next page.
    if (list == nullptr) break;
    char line[kLineWidth + 1] = {};
    MkRLMsg(apubPgmRestore[area], r == 1 ? "OK" : "NOT OK", line, kLineWidth);
    list->addItem(toUniString2(line, 0));
  }
  // Either the area that no longer fitted, or 109 when the loop reached the end. If all 101 named
  // areas have a result, the three pages start at 0, 42 and 84.
  start_ = area;
  ++pages_;
  // Entry pages_ is the start of the page after the one just drawn; entry 0 stays 0 for the first
  // page.
  if (pages_ < int(std::size(pageStart_))) pageStart_[pages_] = start_;
}

void DspInfo::DspInfoNext_clicked() {
  doTouchBuzzer();
  RedrawList();
}

void DspInfo::DspInfoPrev_clicked() {
  doTouchBuzzer();
  if (pages_ < 2) return;
  // Two steps back, because RedrawList counts one forward again. On page 3 pages_ goes from 3 to
  // 1, the start is pageStart_[1], and the redraw leaves pages_ at 2.
  pages_ -= 2;
  start_ = pageStart_[pages_];
  RedrawList();
}

void DspInfo::DspInfoClose_clicked() {
  doTouchBuzzer();
  done(0);
}

// ---- image download ----

ProgressForm::ProgressForm(QWidget* parent, const char* name)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(name ? name : "ProgressForm");
  setModal(true);
  setWindowTitle("ProgressForm");
  resize(250, 185);

  frame_ = new QFrame(this);
  frame_->setObjectName("ProgressFrame");
  frame_->setGeometry(2, 3, 245, 180);
  frame_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  frame_->setLineWidth(2);

  label_ = new QLabel(frame_);
  label_->setObjectName("ProgressLabel");
  label_->setGeometry(35, 10, 170, 46);
  bar_ = new QProgressBar(frame_);
  bar_->setObjectName("BitProgressBar");
  bar_->setGeometry(35, 75, 190, 40);
  QPalette pal = bar_->palette();
  pal.setColor(QPalette::Window, QColor(116, 181, 255));
  bar_->setPalette(pal);
  // Without the filled background the palette's Window colour would not be painted behind the bar.
  bar_->setAutoFillBackground(true);
  bar_->setValue(0);
  start_ = MakeButton(frame_, "BitmapDownBtn", 33, 127, 191, 41);
  start_->setFocusPolicy(Qt::NoFocus);

  connect(start_, &QPushButton::clicked, this, &ProgressForm::BitmapDownBtn_clicked);
  init();
}

void ProgressForm::init() {
  label_->setFont(VeraMono(14));
  start_->setFont(VeraMono(14));
  label_->setText(toUniString2(Descriptor(kDescDownload), 0));
  start_->setText(toUniString(Descriptor(kDescStart), 0));
}

void ProgressForm::SetParameter(unsigned long port, const unsigned char* selection) {
  port_ = int32_t(port);
  // Reads kBitmapSelection bytes from the caller. A null selection keeps the one already held,
  // which is all zero, so no image, in a new form.
  if (selection != nullptr) std::memcpy(selection_, selection, sizeof selection_);
}

void ProgressForm::SetProgress(int done, int total) {
  // The maximum is kept at 1 or more, since a QProgressBar with the range 0 to 0 shows a busy
  // indicator instead of a position. 3 of 5 images shows 60 %.
  bar_->setMaximum(std::max(total, 1));
  bar_->setValue(std::clamp(done, 0, std::max(total, 1)));
  // Painted at once: the caller is busy sending inside a click handler, so the event loop may get
  // no turn to do it.
  bar_->repaint();
}

void ProgressForm::BitmapDownBtn_clicked() {
  doTouchBuzzer();
  // Disabled before sending, so a second press cannot start the download again.
  start_->setEnabled(false);
  SendBitmaps(port_, selection_, [this](int done, int total) { SetProgress(done, total); });
  // The dialog's own done(); the parameter of that name exists inside the callback alone.
  done(0);
}

void ProgressForm::keyPressEvent(QKeyEvent* event) {
  // The printer has cleared its image memory for the download announced.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // Returning here keeps the key from QDialog, which would reject the form.
    return;
  }
  QDialog::keyPressEvent(event);
}
