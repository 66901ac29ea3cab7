/*
 * Lists the report folders on a backup medium by date, one page at a time, and restores the one
 * chosen. setType() mounts the medium, counts the folders and shows page 0, so it has to run after
 * the constructor and before exec(). Page number and row together give the folder index, from
 * which GetRptDirName supplies the date. mounted_ records that the medium must be released; both
 * ways out go through Leave().
 */
#include "system/backup/s_restorerptdlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/func_key_text.h"
#include "entry/message_box.h"
#include "entry/text_conv.h"
#include "reports/backup/backup_medium.h"
#include "reports/backup/rep_backup.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "system/dialog_parts.h"

namespace {

constexpr const char* kTitles[2] = {"RESTORE REPORT FROM SD", "RESTORE REPORT FROM USB"};
constexpr int kPageUpKey = 96, kPageDownKey = 95;
constexpr int kOkText = 4, kCancelText = 5;  // of apubYesNo

// The brief box that stands while the totals are read.
void WorkingBox(QWidget* parent, const char* title) {
  ConfirmDlg box(parent);
  box.setTitle(Caption(title));
  box.setContent(Caption("PLEASE WAIT.."));
  box.setMode(ConfirmDlg::kModeNoButton);
  box.SetTimer(1);
  box.exec();
}

}  // namespace

S_RestoreRptDlg::S_RestoreRptDlg(QWidget* parent, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  setObjectName("S_RestoreRptDlg");
  setModal(true);
  frame_ = new QFrame(this);
  frame_->setObjectName("S_RestoreRpt_frame");
  frame_->setGeometry(0, 0, 390, 410);
  frame_->setFrameShape(QFrame::Box);
  title_ = MakeLabel(frame_, "S_RestoreRpt_MainTitle_label", 5, 5, 380, 35);
  title_->setFrameShape(QFrame::Box);
  list_ = new QListWidget(frame_);
  list_->setObjectName("S_RestoreRpt_listBox");
  list_->setGeometry(5, 45, 380, 260);
  // A strip of two buttons side by side.
  auto strip = [this](const char* frame_name, const char* layout_name, int y, const char* left, const char* right,
                      QPushButton** l, QPushButton** r) {
    auto* f = new QFrame(frame_);
    f->setObjectName(frame_name);
    f->setGeometry(5, y, 380, 48);
    auto* layout = new QHBoxLayout(f);
    layout->setObjectName(layout_name);
    layout->setContentsMargins(0, 0, 0, 0);
    *l = MakeButton(f, left, 0, 0, 185, 44);
    *r = MakeButton(f, right, 0, 0, 185, 44);
    // The layout takes over position and width, so the sizes passed to MakeButton do not decide
    // where the buttons stand.
    layout->addWidget(*l);
    layout->addWidget(*r);
    return f;
  };
  pageFrame_ = strip("S_RestoreRpt_FuncPage_Frame", "S_RestoreRpt_FuncPage_FrameLayout", 308,
                     "S_RestoreRpt_PageUp_button", "S_RestoreRpt_PageDn_button", &pageUp_, &pageDn_);
  closeFrame_ = strip("S_RestoreRpt_Close_frame", "S_RestoreRpt_Close_frameLayout", 358, "S_RestoreRpt_Yes_button",
                      "S_RestoreRpt_No_button", &yes_, &no_);
  languageChange();
  connect(pageUp_, &QPushButton::clicked, this, &S_RestoreRptDlg::S_RestoreRpt_PageUp_button_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &S_RestoreRptDlg::S_RestoreRpt_PageDn_button_clicked);
  connect(list_, &QListWidget::currentRowChanged, this, &S_RestoreRptDlg::S_RestoreRpt_listBox_highlighted);
  // itemPressed carries no button or position, so fixed values fill those parameters; the slot
  // uses none of them and only sounds the buzzer. Choosing the row is left to currentRowChanged.
  connect(list_, &QListWidget::itemPressed, this,
          [this](QListWidgetItem* item) { S_RestoreRpt_listBox_mouseButtonPressed(1, item, QPoint()); });
  connect(yes_, &QPushButton::clicked, this, &S_RestoreRptDlg::S_RestoreRpt_Yes_button_clicked);
  connect(no_, &QPushButton::clicked, this, &S_RestoreRptDlg::S_RestoreRpt_No_button_clicked);
  init();
}

void S_RestoreRptDlg::languageChange() {
  setWindowTitle("Restore Report");
  title_->setText(QString());
  for (QPushButton* b : {pageUp_, pageDn_, yes_, no_}) b->setText(QString());
}

void S_RestoreRptDlg::init() {
  // -1 means no row is chosen; Yes then restores nothing and just closes.
  slRow = -1;
  slFolders = 0;
  ulPage = 0;
  setGeometry(125, 35, 390, 410);
  setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  Fill(frame_, QColor(116, 181, 255));
  Fill(title_, QColor(170, 170, 255));
  pageUp_->setText(FuncKeyText(kPageUpKey));
  pageDn_->setText(FuncKeyText(kPageDownKey));
  yes_->setText(apubYesNo[kOkText]);
  no_->setText(apubYesNo[kCancelText]);
}

void S_RestoreRptDlg::setType(unsigned char medium) {
  // Anything but the USB code becomes SD, which keeps ubMedium a valid index into kTitles.
  ubMedium = medium == kMediumUsb ? kMediumUsb : kMediumSd;
  title_->setText(Caption(kTitles[ubMedium]));
  // On failure the list stays empty and mounted_ stays false, so Yes restores nothing and Leave()
  // unmounts nothing.
  if (MountMedium(ubMedium) != 0) {
    DispErr(GetECRpxgp(), FileError(ubMedium));
    return;
  }
  mounted_ = true;
  slFolders = FindReportDir();
  DoShowReportList(0);
}

void S_RestoreRptDlg::DoShowReportList(unsigned long page) {
  list_->clear();
  // Rows count within one page, so a choice made on the former page must not carry over.
  slRow = -1;
  const bool year_first = Opt(print::kDatePrint) >= 2;
  for (int i = 0; i < kRowsPerPage; ++i) {
    const long n = long(page) * kRowsPerPage + i;
    if (n >= slFolders) break;
    char date[32] = {};
    GetRptDirName(date, int(n));
    char row[64];
    // The slices assume eight characters in the matching order: "20240131" becomes 2024/01/31, and
    // in the other branch "01312024" becomes 01/31/2024. The numbering starts at 1 and runs on
    // across pages.
    if (year_first) std::snprintf(row, sizeof row, "%05ld : %4.4s/%2.2s/%2.2s", n + 1, date, date + 4, date + 6);
    else std::snprintf(row, sizeof row, "%05ld : %2.2s/%2.2s/%4.4s", n + 1, date, date + 2, date + 4);
    list_->insertItem(i, QString::fromLatin1(row));
  }
}

void S_RestoreRptDlg::DoShowEdcList(unsigned long) {}

void S_RestoreRptDlg::S_RestoreRpt_PageUp_button_clicked() {
  if (ulPage == 0) return;
  doTouchBuzzer();
  DoShowReportList(--ulPage);
}

void S_RestoreRptDlg::S_RestoreRpt_PageDn_button_clicked() {
  // Subtracting 1 first gives the index of the last page. If a page held 10 rows, 20 folders would
  // give 19 / 10 = 1, while 20 / 10 would allow an empty page 2.
  if (slFolders <= 0 || long(ulPage) >= (slFolders - 1) / kRowsPerPage) return;
  doTouchBuzzer();
  DoShowReportList(++ulPage);
}

void S_RestoreRptDlg::S_RestoreRpt_listBox_highlighted(int row) { slRow = row; }

void S_RestoreRptDlg::S_RestoreRpt_listBox_mouseButtonPressed(int, QListWidgetItem*, const QPoint&) {
  doTouchBuzzer();
}

void S_RestoreRptDlg::S_RestoreRpt_Yes_button_clicked() {
  doTouchBuzzer();
  if (mounted_ && slRow >= 0) {
    char date[32] = {};
    // The same index as in DoShowReportList, without the 1 added for display.
    GetRptDirName(date, int(ulPage) * kRowsPerPage + slRow);
    if (date[0]) {
      WorkingBox(this, kTitles[ubMedium]);
      if (const int rc = RestoreRep(date); rc != 0) DispErr(GetECRpxgp(), rc);
    }
  }
  // accept() does not pass through reject(), so the medium is released here.
  Leave();
  accept();
}

void S_RestoreRptDlg::S_RestoreRpt_No_button_clicked() {
  doTouchBuzzer();
  reject();
}

void S_RestoreRptDlg::Leave() {
  if (mounted_) UnmountMedium(ubMedium);
  // The cleared flag keeps a second call from unmounting again.
  mounted_ = false;
}

void S_RestoreRptDlg::reject() {
  // Serves the No button and whatever else rejects the dialog, so the medium is unmounted before
  // it closes.
  Leave();
  EntryDialog::reject();
}

void RunRestoreReport(QWidget* parent, int medium) {
  S_RestoreRptDlg dlg(parent);
  dlg.setType(uint8_t(medium));
  dlg.exec();
}
