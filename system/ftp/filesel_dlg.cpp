/*
 * Offers report groups as rows of check boxes on three tabs and hands the ticked ones to
 * UploadReportFiles(), which sends them over the dialog's FTP session. The constructor builds the
 * rows from kRows and kBoxes and leaves the choices disabled. setFtp() creates the session and
 * queues Login(), which opens the choices when the server accepts. An upload runs inside its
 * button's slot, while Pump(), the session's progress callback, keeps events flowing and answers
 * whether to go on. closing_, set in done(), tells this work that the dialog was closed meanwhile.
 */
#include "system/ftp/filesel_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/register/macro.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "platform/console.h"
#include "store/bridge.h"
#include "store/context.h"
#include "system/dialog_parts.h"
#include "system/ftp/ftp_form_parts.h"

namespace {

// Where each group's row sits: page (0-2), row; -1 not shown.
struct row_place {
  int page, row;
  const char* key;
};
// The index is the report group, the same as in aubFileArray, so entries cannot be reordered; page
// and row alone decide the place. Group 18 has no row, and its null key must not reach the name
// functions.
constexpr row_place kRows[kFtpRptGroups] = {
    {0, 0, "Finan"},    {0, 1, "Cashier"}, {0, 2, "Plu"},      {0, 3, "Group"},    {0, 4, "GrpByTime"},
    {0, 5, "TimePeriod"}, {0, 6, "TimeKeep"}, {0, 7, "MixMatch"}, {1, 0, "EatIn"},  {1, 1, "TakeOut"},
    {1, 2, "DrvThru"},  {1, 3, "Track1"},  {1, 4, "Track2"},   {1, 5, "Track3"},   {1, 6, "Track4"},
    {1, 7, "Inventory"}, {2, 0, "PMix"},   {2, 1, "Labor"},    {-1, -1, nullptr},  {2, 2, "DayShift"},
    {2, 3, "Custom"},   {2, 4, "Station"}, {2, 5, "GrpbyEmp"}, {2, 6, "Daily"},
};
// Check boxes of each group, numbered from 1 as columns, so column 0 of box_ stays null. The
// single 0 belongs to group 18.
constexpr int kBoxes[kFtpRptGroups] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 1, 2, 2, 0, 4, 1, 1, 5, 1};
constexpr int kDayShift = 19;

// Names are built from the key except for five groups, whose names do not fit the pattern.
QString GroupName(int group) {
  const char* key = kRows[group].key;
  switch (group) {
    case 2: return QStringLiteral("FileSel_RptPlu_buttonGrp");
    case 5: return QStringLiteral("S_MemAlloc_Rpt_TimePeriod_buttonGrp");
    case kDayShift: return QStringLiteral("FileSel_Rpt_DayShift_buttonGrp_2");
    case 20: return QStringLiteral("FileSel_Rpt_Finan_buttonGrp_2_2_4");
    case 21: return QStringLiteral("FileSel_Rpt_Finan_buttonGrp_2_2_5");
    default: return QStringLiteral("FileSel_Rpt_%1_buttonGrp").arg(key);
  }
}

// Group 2, column 3 gives FileSel_Z3Plu_ChkBtn. Day shift puts the column at the end instead, as
// in FileSel_Z1DayShift3_ChkBtn.
QString BoxName(int group, int column) {
  if (group == kDayShift) return QStringLiteral("FileSel_Z1DayShift%1_ChkBtn").arg(column);
  return QStringLiteral("FileSel_Z%1%2_ChkBtn").arg(column).arg(kRows[group].key);
}

// A result without a case here reads as TRANSFER FAILED, so a new code needs its own case to be
// told apart.
const char* FtpResultText(int result) {
  switch (result) {
    case kFtpUnreachable: return "FTP SERVER NOT REACHED";
    case kFtpLoginRefused: return "FTP LOGIN REFUSED";
    case kFtpNoFolder: return "FTP FOLDER NOT FOUND";
    case kFtpCancelled: return "TRANSFER CANCELLED";
    default: return "TRANSFER FAILED";
  }
}


// Row 7, the lowest, starts at 30 + 29 * 7 = 233 and is 27 high, so it ends at 260, inside the
// group box's 270.
constexpr int kRowH = 29, kRowTop = 30;

}  // namespace

FileSelDlg::FileSelDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::FramelessWindowHint) {
  setObjectName(QString::fromLatin1(name ? name : "FileSelDlg"));
  setModal(modal);
  PaintFtpBackground(this, kFtpBodyColour);
  title_ = MakeLabel(this, "FileSel_Title_Label", 0, 0, 610, 35);
  PaintFtpBackground(title_, kFtpTitleColour);
  title_->setFrameShape(QFrame::Box);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName("FileSel_TabWidget");
  tabs_->setGeometry(5, 38, 600, 300);
  for (int p = 0; p < 3; ++p) {
    tab_[p] = new QWidget;
    tab_[p]->setObjectName(QStringLiteral("FileSel_tab%1").arg(p + 1));
    tabs_->addTab(tab_[p], QString());
  }
  // The first tab's rows sit in a group box so that EnableChoices() can disable them together
  // while the tab itself stays open.
  tab1Box_ = new QGroupBox(tab_[0]);
  tab1Box_->setObjectName("FileSel_tab1_groupbox");
  tab1Box_->setGeometry(0, 0, 596, 270);
  const char* headings[3] = {"FileSel_RptSel_label", "FileSel_RptSel2_label", "FileSel_RptSel3_label"};
  for (int p = 0; p < 3; ++p) {
    heading_[p] = MakeLabel(p == 0 ? static_cast<QWidget*>(tab1Box_) : tab_[p], headings[p], 5, 2, 580, 26);
    heading_[p]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  for (int g = 0; g < kFtpRptGroups; ++g) {
    if (kRows[g].page < 0) continue;
    QWidget* page = kRows[g].page == 0 ? static_cast<QWidget*>(tab1Box_) : tab_[kRows[g].page];
    MakeRow(page, g, kRowTop + kRowH * kRows[g].row);
  }
  typeLabel_ = MakeLabel(this, "FileSel_FileType_label", 5, 345, 100, 35);
  type_ = new QComboBox(this);
  type_->setObjectName("FileSel_FileType_Combobox");
  type_->setGeometry(105, 345, 130, 35);
  type_->setFocusPolicy(Qt::NoFocus);
  selAll_ = MakeButton(this, "FileSel_SelAll_button", 240, 345, 120, 35);
  selOff_ = MakeButton(this, "FileSel_SelOff_button", 365, 345, 120, 35);
  upload_ = MakeButton(this, "FileSel_Upload_button", 490, 345, 115, 35);
  close_ = MakeButton(this, "FileSel_Close_button", 5, 420, 600, 35);

  // Must follow the rows, because it writes to the day shift boxes. init() comes later and
  // replaces some of these texts with those from the tables.
  languageChange();
  connect(selAll_, &QPushButton::clicked, this, &FileSelDlg::FileSel_SelAll_button_clicked);
  connect(selOff_, &QPushButton::clicked, this, &FileSelDlg::FileSel_SelOff_button_clicked);
  connect(upload_, &QPushButton::clicked, this, &FileSelDlg::FileSel_Upload_button_clicked);
  connect(close_, &QPushButton::clicked, this, &FileSelDlg::FileSel_Close_button_clicked);
  // highlighted comes while the user moves through the open list and activated when an entry is
  // picked, so the slot can run several times for one choice.
  connect(type_, &QComboBox::highlighted, this, &FileSelDlg::FileSel_FileType_Combobox_highlighted);
  connect(type_, &QComboBox::activated, this, &FileSelDlg::FileSel_FileType_Combobox_highlighted);
  init();
  // Connected after init(), so that setting up the tabs makes no key click.
  connect(tabs_, &QTabWidget::currentChanged, this, &FileSelDlg::FileSel_TabWidget_currentChanged);
}

FileSelDlg::~FileSelDlg() { destroy(); }

// The button id and the column of box_ are the same c, counted from 1. The fifth box starts at 62
// * 4 = 248 and ends at 308, within the holder's 320.
QWidget* FileSelDlg::MakeRow(QWidget* page, int group, int y) {
  rowTitle_[group] = MakeLabel(page, QStringLiteral("FileSel_Rpt%1_label").arg(kRows[group].key), 10, y, 250, kRowH - 2);
  rowTitle_[group]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto* holder = new QWidget(page);
  holder->setObjectName(GroupName(group));
  holder->setGeometry(270, y, 320, kRowH - 2);
  auto* buttons = new QButtonGroup(holder);
  buttons->setExclusive(false);
  for (int c = 1; c <= kBoxes[group]; ++c) {
    auto* box = new QCheckBox(holder);
    box->setObjectName(BoxName(group, c));
    box->setGeometry(62 * (c - 1), 0, 60, kRowH - 2);
    box->setFocusPolicy(Qt::NoFocus);
    buttons->addButton(box, c);
    box_[group][c] = box;
  }
  // The day shift boxes make no key click.
  if (group != kDayShift) connect(buttons, &QButtonGroup::idClicked, this, [] { doTouchBuzzer(); });
  return holder;
}

void FileSelDlg::languageChange() {
  setWindowTitle(QStringLiteral("FILE UPLOAD"));
  selAll_->setText(QStringLiteral("SELECT ALL"));
  selOff_->setText(QStringLiteral("SELECT OFF"));
  upload_->setText(QStringLiteral("UPLOAD FILES"));
  close_->setText(QStringLiteral("CLOSE"));
  typeLabel_->setText(QStringLiteral("FILE TYPE"));
  for (int c = 1; c <= 4; ++c) box_[kDayShift][c]->setText(QStringLiteral("#%1").arg(c));
}

void FileSelDlg::init() {
  setGeometry(95, 10, 610, 460);
  setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  title_->setText(toUniString(apubFtpRptTitle[0], 0));
  for (int p = 0; p < 3; ++p) {
    tabs_->setTabText(p, toUniString(apubFtpRptTitle[1 + p], 0));
    heading_[p]->setText(toUniString(apubFtpRptTitle[0], 0));
  }
  typeLabel_->setText(toUniString(apubFtpRptTitle[8], 0));
  type_->clear();
  type_->addItem(QStringLiteral("X-NORMAL"));
  type_->addItem(QStringLiteral("Z-NORMAL"));
  type_->setCurrentIndex(0);
  fileType_ = 0;
  for (int g = 0; g < kFtpRptGroups; ++g) {
    // A null title marks a group without a row.
    if (!rowTitle_[g]) continue;
    rowTitle_[g]->setText(toUniString2(apubFtpRptDesc[g][0], 0));
    // Day shift keeps the #1 to #4 set in languageChange().
    if (g == kDayShift) continue;
    for (int c = 1; c <= kBoxes[g]; ++c) box_[g][c]->setText(toUniString(apubRptLvl[c], 0));
  }
  EnableChoices(false);
  std::memset(aubFileArray, 0, sizeof aubFileArray);
}

// The file type list and CLOSE are left alone, so the dialog can be closed whether or not the
// login succeeded.
void FileSelDlg::EnableChoices(bool on) {
  tab1Box_->setEnabled(on);
  tabs_->setTabEnabled(1, on);
  tabs_->setTabEnabled(2, on);
  upload_->setEnabled(on);
  selAll_->setEnabled(on);
  selOff_->setEnabled(on);
}

void FileSelDlg::setFtp() {
  session_ = std::make_unique<FtpSession>(ProgrammedFtpServer());
  session_->SetProgress([this](int64_t sent, int64_t total) { return Pump(sent, total); });
  // The zero timer runs Login() from the event loop, so the caller can go on to show the dialog
  // before the login holds up the thread.
  QTimer::singleShot(0, this, &FileSelDlg::Login);
}

bool FileSelDlg::Pump(int64_t sent, int64_t total) {
  if (progress_) {
    // An unknown total gives the range 0 to 0, which Qt draws as a busy bar.
    progress_->setMaximum(int(total > 0 ? total : 0));
    progress_->setValue(int(sent));
  }
  // A touch on Cancel or a close arrives while these events are handled, so the answer is worked
  // out after them. Outside an upload progress_ is null and only closing_ can make it false.
  QCoreApplication::processEvents();
  return !closing_ && !(progress_ && progress_->wasCanceled());
}

void FileSelDlg::Login() {
  if (!session_ || closing_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int rc = session_->Login();
  // Comes before the return below, since override cursors stack and each needs its own restore.
  QApplication::restoreOverrideCursor();
  // If the dialog was closed during the login, neither the choices nor an error are shown.
  if (closing_) return;
  loggedIn_ = rc == kFtpOk;
  ConsolePrintf("FTP state: %s\n\r", loggedIn_ ? "logged in" : "unconnected");
  EnableChoices(loggedIn_);
  if (!loggedIn_) ShowFtpError(rc);
}

void FileSelDlg::ShowFtpError(int result) {
  DspMessageBox(GetECRpxgp(), apubFtpRptTitle[0], FtpResultText(result), 0);
}

void FileSelDlg::FileSel_TabWidget_currentChanged(int) { doTouchBuzzer(); }

void FileSelDlg::FileSel_FileType_Combobox_highlighted(int index) {
  doTouchBuzzer();
  fileType_ = uint8_t(index);
}

// setChecked() does not emit idClicked, so there is one key click for the whole set. Cells without
// a box are set too, but the upload slot rebuilds the array from the boxes.
void FileSelDlg::FileSel_SelAll_button_clicked() {
  doTouchBuzzer();
  for (int g = 0; g < kFtpRptGroups; ++g)
    for (int c = 0; c < kFtpRptColumns; ++c) {
      if (box_[g][c]) box_[g][c]->setChecked(true);
      aubFileArray[g][c] = 1;
    }
}

void FileSelDlg::FileSel_SelOff_button_clicked() {
  doTouchBuzzer();
  for (int g = 0; g < kFtpRptGroups; ++g)
    for (int c = 0; c < kFtpRptColumns; ++c) {
      if (box_[g][c]) box_[g][c]->setChecked(false);
      aubFileArray[g][c] = 0;
    }
}

void FileSelDlg::FileSel_Upload_button_clicked() {
  remote_global* ctx = GetECRpxgp();
  doTouchBuzzer();
  if (!session_ || !loggedIn_) return;
  // box_ is null where a group has no such column, and those cells go out as 0.
  for (int g = 0; g < kFtpRptGroups; ++g)
    for (int c = 0; c < kFtpRptColumns; ++c) aubFileArray[g][c] = box_[g][c] && box_[g][c]->isChecked() ? 1 : 0;
  // The list's entry decides both the X or Z run and the file's letter.
  const bool z = type_->currentIndex() == 1;
  fileType_ = z ? 1 : 0;
  QProgressDialog progress(QStringLiteral("Uploading file..."), QStringLiteral("Cancel"), 0, 0, this);
  progress.setObjectName("upload progress dialog");
  // Window modality keeps touches from this dialog while Pump() handles events, so a second upload
  // cannot be started inside the first.
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  progress.show();
  progress_ = &progress;
  const ftp_upload_result r = UploadReportFiles(ctx, *session_, aubFileArray, z);
  // The progress dialog lives in this call's stack frame, so Pump() must not find the pointer
  // after the slot returns.
  progress_ = nullptr;
  progress.close();
  if (closing_) return;
  // A missing file is told through DispErr(); other nonzero errors are taken as FTP results. Zero
  // shows nothing.
  if (r.error == kErrFileNotFound) DispErr(ctx, r.error);
  else if (r.error != 0) ShowFtpError(r.error);
}

void FileSelDlg::FileSel_Close_button_clicked() {
  doTouchBuzzer();
  close();
}

// The flag goes up before the base class ends the dialog, so a login or upload still running sees
// it at its next check. Nothing clears it, so Login() does nothing on this object afterwards.
void FileSelDlg::done(int result) {
  closing_ = true;
  EntryDialog::done(result);
}

// Runs from the destructor, so the session goes while progress_ and closing_, which its callback
// reads, still exist.
void FileSelDlg::destroy() { session_.reset(); }
