/*
 * Lays out a full-screen 800 by 480 form in which a press on a value button opens a text or number
 * entry, and hands an accepted result straight to the FTP settings functions. The dialog keeps no
 * copy of the values: ShowValues() reads them back from the settings, so the address and user
 * buttons show what was stored. The constructor builds the widgets, blanks them through
 * languageChange(), connects the buttons and lets init() fill in the texts, in that order. A
 * cancelled entry returns before any setter is called.
 */
#include "system/ftp/s_ftpclientdlg.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "engine/register/macro.h"
#include "store/input_rings.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "reports/ftp/ftp_settings.h"
#include "reports/ftp/report_files.h"
#include "store/bridge.h"
#include "system/dialog_parts.h"
#include "system/ftp/ftp_form_parts.h"
#include "system/ftp/filesel_dlg.h"

namespace {

constexpr int kNoDoubleSize = 2;
constexpr const char* kClearPasswordQuestion = "CLEAR FTP PASSWORD?";

// The text as the button shows it: padded with spaces to the field width.
QString Padded(const std::string& text, int width) {
  // leftJustified() only adds spaces and does not cut, so a text longer than the width is passed
  // on whole; "abc" at width 5 becomes "abc" and two spaces.
  return toUniString(QString::fromLatin1(text.c_str()).leftJustified(width, ' '), 0);
}

// The parent owns the frame through Qt's object tree, so nothing here deletes it.
QFrame* MakeFrame(QWidget* parent, const char* name, int x, int y, int w, int h, const QColor& colour) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setGeometry(x, y, w, h);
  PaintFtpBackground(f, colour);
  return f;
}

QLabel* MakeCaption(QWidget* parent, const char* name, int x, int y, int w, int h) {
  QLabel* l = MakeLabel(parent, name, x, y, w, h);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

}  // namespace

// The frameless hint is added to whatever flags the caller gives. The captions are children of
// subFrame_, so their coordinates count from its top edge, 35 pixels below that of the dialog.
S_FtpClientDlg::S_FtpClientDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::FramelessWindowHint) {
  setObjectName(QString::fromLatin1(name ? name : "S_FtpClientDlg"));
  setModal(modal);
  mainFrame_ = MakeFrame(this, "S_FtpClientMainFrame", 0, 0, 800, 480, kFtpBodyColour);
  title_ = MakeLabel(this, "S_FtpClientMainLabel", 0, 0, 800, 35);
  title_->setFrameShape(QFrame::Box);
  PaintFtpBackground(title_, kFtpTitleColour);
  subFrame_ = MakeFrame(this, "S_FtpClientSubFrame", 0, 35, 800, 445, kFtpBodyColour);
  addrLabel_ = MakeCaption(subFrame_, "S_FtpClient_Addr_Label", 10, 10, 260, 40);
  addr_ = MakeButton(subFrame_, "S_FtpClient_Addr_Button", 345, 10, 445, 40);
  portLabel_ = MakeCaption(subFrame_, "S_FtpClient_Port_Label", 10, 60, 260, 40);
  port_ = MakeButton(subFrame_, "S_FtpClient_Port_Button", 345, 60, 80, 40);
  idLabel_ = MakeCaption(subFrame_, "S_FtpClient_Id_Label", 10, 110, 280, 40);
  id_ = MakeButton(subFrame_, "S_FtpClient_Id_Button", 345, 110, 200, 40);
  passwordLabel_ = MakeCaption(subFrame_, "S_FtpClient_Password_Label", 10, 160, 290, 40);
  password_ = MakeButton(subFrame_, "S_FtpClient_Password_Button", 345, 160, 200, 40);
  connect_ = MakeButton(subFrame_, "S_FtpClient_Connect_Button", 10, 350, 300, 40);
  close_ = MakeButton(subFrame_, "S_FtpClient_button_Close", 5, 405, 790, 35);

  // Must run before init(), because it blanks the captions that init() then fills.
  languageChange();
  connect(addr_, &QPushButton::clicked, this, &S_FtpClientDlg::S_FtpClient_Addr_Button_clicked);
  connect(port_, &QPushButton::clicked, this, &S_FtpClientDlg::S_FtpClient_Port_Button_clicked);
  connect(id_, &QPushButton::clicked, this, &S_FtpClientDlg::S_FtpClient_Id_Button_clicked);
  connect(password_, &QPushButton::clicked, this, &S_FtpClientDlg::S_FtpClient_Password_Button_clicked);
  connect(connect_, &QPushButton::clicked, this, &S_FtpClientDlg::S_FtpClient_Connect_Button_clicked);
  connect(close_, &QPushButton::clicked, this, &S_FtpClientDlg::S_FtpClient_button_Close_clicked);
  init();
}

// Leaves all the captions empty, the stored values on the buttons included; init() has to follow
// to put the texts back.
void S_FtpClientDlg::languageChange() {
  setWindowTitle(QStringLiteral("ftp client"));
  for (QLabel* l : {title_, addrLabel_, portLabel_, idLabel_, passwordLabel_}) l->clear();
  for (QPushButton* b : {addr_, port_, id_, password_, connect_, close_}) b->setText(QString());
}

// Sets the fonts and the fixed texts, then ends with ShowValues() for the buttons that show
// settings.
void S_FtpClientDlg::init() {
  setGeometry(0, 0, 800, 480);
  title_->setFont(VeraMono(18));
  subFrame_->setFont(VeraMono(14));
  title_->setText(toUniString2(apubFtpDesc[0], 0));
  addrLabel_->setText(toUniString2(apubFtpDesc[1], 0));
  portLabel_->setText(toUniString2(apubFtpDesc[2], 0));
  idLabel_->setText(toUniString2(apubFtpDesc[3], 0));
  passwordLabel_->setText(toUniString2(apubFtpDesc[4], 0));
  connect_->setText(toUniString(apubFtpDesc[5], 0));
  close_->setText(Caption(apubYesNo[2]));
  ShowValues();
}

// Reads the settings again on each call, so a handler calls it after its setter and the button
// follows the stored value, not the typed one.
void S_FtpClientDlg::ShowValues() {
  addr_->setText(Padded(FtpAddressField(), kFtpAddressLen));
  port_->setText(Caption(FtpPortDigits().c_str()));
  id_->setText(Padded(FtpUserField(), kFtpIdLen));
  // The password is never shown, set or not.
  password_->setText(QStringLiteral("******"));
}

void S_FtpClientDlg::S_FtpClient_Addr_Button_clicked() {
  doTouchBuzzer();
  // One byte more than the longest address, for the closing NUL; zeroed, so the test for an empty
  // entry is valid even if the call writes nothing.
  char buf[kFtpAddressLen + 1] = {};
  // A negative result and an empty entry both leave the stored address alone, so this button can
  // replace an address but not erase it.
  if (GetStrInput(apubFtpDesc[1], "", buf, sizeof buf, kFtpAddressLen, 0, 0, kNoDoubleSize) < 0 || buf[0] == 0)
    return;
  SetFtpAddressField(buf);
  ShowValues();
}

void S_FtpClientDlg::S_FtpClient_Port_Button_clicked() {
  doTouchBuzzer();
  // Room for four digits and the NUL, which matches the upper limit of 9999.
  char digits[5] = {};
  std::snprintf(digits, sizeof digits, "%s", FtpPortDigits().c_str());
  char result[5];
  // The result starts as a copy of the current port, so the buffer holds a terminated string
  // before the entry runs.
  std::memcpy(result, digits, sizeof result);
  if (GetNumInput(apubFtpDesc[2], result, sizeof result, digits, 1, 9999, 4, 0, 0, 0, 0) < 0) return;
  // Ends the string whatever the entry left in the last byte, as strtol() needs a terminator.
  result[sizeof result - 1] = 0;
  const long port = std::strtol(result, nullptr, 10);
  // strtol() gives 0 for text without a number, so the lower limit refuses that as well as an
  // entry of 0000. The stored port then stays.
  if (result[0] == 0 || port < 1 || port > 9999) return;
  SetFtpPort(port);
  // Only this button changed, so it takes the entered digits directly instead of going through
  // ShowValues().
  port_->setText(Caption(result));
}

void S_FtpClientDlg::S_FtpClient_Id_Button_clicked() {
  doTouchBuzzer();
  char buf[kFtpIdLen + 1] = {};
  // Same rule as for the address: a cancelled or empty entry keeps the stored user ID.
  if (GetStrInput(apubFtpDesc[3], "", buf, sizeof buf, kFtpIdLen, 0, 0, kNoDoubleSize) < 0 || buf[0] == 0) return;
  SetFtpUserField(buf);
  ShowValues();
}

void S_FtpClientDlg::S_FtpClient_Password_Button_clicked() {
  doTouchBuzzer();
  // Typed with the secret echo: shown as asterisks, never logged.
  char buf[kFtpPasswordLen + 1] = {};
  // The return code is kept apart from the text, because here an empty entry that was not
  // cancelled has a meaning of its own.
  const int rc = GetStrInput(apubFtpDesc[4], "", buf, sizeof buf, kFtpPasswordLen, kStrInputSecret, 0, kNoDoubleSize);
  if (rc < 0) return;
  if (buf[0] == 0) {
    // An empty entry clears a set password only when the operator says so.
    if (FtpPasswordField().empty()) return;
    // Starts at 0, so the password is kept unless the question sets the answer to exactly 1.
    uint8_t yes = 0;
    AreUSureWithMsg(kClearPasswordQuestion, 0, &yes, 0);
    if (yes != 1) return;
  }
  // Also reached with an empty buffer after a confirmed clear, and then stores the empty password.
  SetFtpPasswordField(buf);
  std::memset(buf, 0, sizeof buf);
  ShowValues();
}

void S_FtpClientDlg::S_FtpClient_Connect_Button_clicked() {
  doTouchBuzzer();
  FileSelDlg dlg(this);
  // The mode has to be set before exec(), which blocks until the file dialog closes; the dialog is
  // then destroyed on return.
  dlg.setFtp();
  dlg.exec();
}

void S_FtpClientDlg::S_FtpClient_button_Close_clicked() {
  doTouchBuzzer();
  close();
}
