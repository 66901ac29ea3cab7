/*
 * Shows a small window during the automatic FTP sending and passes its CANCEL back to the sender.
 * The sender drives it through FtpRepMsgView: Begin() puts up a new window for a step, Poll()
 * handles pending events and answers false once CANCEL was touched, and End() removes the window.
 * It is shown without an event loop of its own, so the sender has to keep calling Poll() for
 * CANCEL to react.
 */
#include "system/ftp/ftp_rep_msg_dlg.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "devices/device_layer.h"
#include "engine/register/macro.h"
#include "store/input_rings.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "system/dialog_parts.h"
#include "system/ftp/ftp_form_parts.h"

FtpRepMsgDlg::FtpRepMsgDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::FramelessWindowHint) {
  setObjectName(QString::fromLatin1(name ? name : "FtpRepMsgDlg"));
  setModal(modal);
  mainFrame_ = new QFrame(this);
  mainFrame_->setObjectName("FtpRepMsgMainFrame");
  mainFrame_->setGeometry(0, 0, 220, 105);
  title_ = MakeLabel(this, "FtpRepMsg_Main_label", 0, 0, 220, 35);
  PaintFtpBackground(title_, kFtpTitleColour);
  subFrame_ = new QFrame(this);
  subFrame_->setObjectName("FtpRepMsgSubFrame");
  subFrame_->setGeometry(0, 35, 220, 70);
  PaintFtpBackground(subFrame_, kFtpBodyColour);
  content_ = MakeLabel(subFrame_, "FtpRepMsg_content_label", 10, 5, 190, 30);
  cancel_ = MakeButton(subFrame_, "FtpRepMsg_Cancel_button", 115, 37, 100, 31);
  languageChange();
  connect(cancel_, &QPushButton::clicked, this, &FtpRepMsgDlg::FtpRepMsg_Cancel_button_clicked);
  // Must follow languageChange(), which clears the texts set here.
  init();
}

void FtpRepMsgDlg::languageChange() {
  setWindowTitle(QStringLiteral("ftp client"));
  title_->clear();
  content_->clear();
  cancel_->setText(QString());
}

void FtpRepMsgDlg::init() {
  resize(220, 105);
  setFont(VeraMono(12));
  title_->setText(QStringLiteral("SEND TO FTP..."));
  cancel_->setText(toUniString(apubYesNo[5], 0));
  cancel_->hide();
}

void FtpRepMsgDlg::setmode(int mode) {
  if (mode == 0) {
    cancel_->show();
    content_->setText(QStringLiteral("CONNECT TO FTP SERVER.."));
  } else {
    cancel_->hide();
    content_->setText(QStringLiteral("SEND REPORT TO FTP.."));
  }
}

void FtpRepMsgDlg::FtpRepMsg_Cancel_button_clicked() {
  doTouchBuzzer();
  // reject() only hides the window; this flag is what Poll() reads.
  cancelled_ = true;
  reject();
}

FtpRepMsgView::~FtpRepMsgView() { delete dlg_; }

void FtpRepMsgView::Begin(int mode) {
  // Clears a step that was not ended. The new window starts uncancelled.
  delete dlg_;
  dlg_ = new FtpRepMsgDlg(nullptr);
  dlg_->setmode(mode);
  dlg_->show();
  QCoreApplication::processEvents();
}

bool FtpRepMsgView::Poll() {
  QCoreApplication::processEvents();
  return dlg_ == nullptr || !dlg_->cancelled();
}

void FtpRepMsgView::End() {
  // After CANCEL the window is already hidden and only the delete is left.
  if (dlg_ != nullptr && dlg_->isVisible()) dlg_->accept();
  delete dlg_;
  dlg_ = nullptr;
}

void InstallFtpSendView() {
  // Static because its address is handed to the sender and has to outlive this call.
  static FtpRepMsgView view;
  SetFtpSendView(&view);
}
