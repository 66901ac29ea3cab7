/*
 * Modal form in which the caption of the number button is the only place the chosen clerk number
 * is kept. Pressing that button asks for a number, reads the matching employee record and shows
 * the name. OK turns the caption back into a number and hands it to CheckUnlock, which decides
 * whether the form closes or an error is shown. RunClerkUnlock has to call setMode(0) before exec,
 * because the title and the starting number are set there and not in the constructor.
 */
#include "system/s_clerkunlockdlg.h"

#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/keys/employee.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "system/dialog_parts.h"

namespace {

constexpr const char* apubClerkUnlock[] = {"CLERK UNLOCK", "INPUT CLERK #", "CLERK NAME"};
constexpr int kYesText = 4, kNoText = 5;  // "OK", "CANCEL" of apubYesNo
constexpr int kNameLen = 12;

}  // namespace

S_ClerkUnlockDlg::S_ClerkUnlockDlg(QWidget* parent, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  setObjectName("S_ClerkUnlockDlg");
  setModal(true);
  auto* frame = new QWidget(this);
  frame->setObjectName("S_ClerkUnlockMainFrame");
  frame->setGeometry(0, 0, 400, 180);
  title_ = MakeLabel(this, "S_ClerkUnlock_MainLabel", 0, 5, 400, 35);
  numberLbl_ = new QLabel(this);
  numberLbl_->setObjectName("S_ClerkNo_label");
  numberLbl_->setGeometry(10, 50, 180, 36);
  number_ = MakeButton(this, "S_ClerkNo_button", 200, 50, 190, 36);
  nameLbl_ = new QLabel(this);
  nameLbl_->setObjectName("S_ClerkName_label");
  nameLbl_->setGeometry(10, 92, 180, 36);
  name_ = MakeButton(this, "S_ClerkName_button", 200, 92, 190, 36);
  yes_ = MakeButton(this, "S_ClerkNo_Yes_button", 0, 136, 200, 44);
  no_ = MakeButton(this, "S_ClerkNo_No_button", 200, 136, 200, 44);
  // The captions go into labels created above, so this call has to stay below them.
  languageChange();
  connect(number_, &QPushButton::clicked, this, &S_ClerkUnlockDlg::S_ClerkNo_button_clicked);
  connect(yes_, &QPushButton::clicked, this, &S_ClerkUnlockDlg::S_ClerkNo_Yes_button_clicked);
  connect(no_, &QPushButton::clicked, this, &S_ClerkUnlockDlg::S_ClerkNo_No_button_clicked);
  connect(name_, &QPushButton::clicked, this, &S_ClerkUnlockDlg::S_ClerkName_button_clicked);
  init();
}

void S_ClerkUnlockDlg::init() {
  setGeometry(200, 150, 400, 180);
  setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  yes_->setText(apubYesNo[kYesText]);
  no_->setText(apubYesNo[kNoText]);
}

void S_ClerkUnlockDlg::languageChange() {
  setWindowTitle("CLERK UNLOCK");
  numberLbl_->setText(Caption(apubClerkUnlock[1]));
  nameLbl_->setText(Caption(apubClerkUnlock[2]));
}

void S_ClerkUnlockDlg::setMode(unsigned char mode) {
  mode_ = mode;
  // Only mode 0 has texts; another mode leaves the title and number as they were.
  if (mode_ != 0) return;
  title_->setText(Caption(apubClerkUnlock[0]));
  numberLbl_->setText(Caption(apubClerkUnlock[1]));
  nameLbl_->setText(Caption(apubClerkUnlock[2]));
  number_->setText("000");
}

void S_ClerkUnlockDlg::S_ClerkNo_button_clicked() {
  doTouchBuzzer();
  // The highest number accepted is the size of the employee file, and a missing table or empty
  // file ends the entry before the prompt.
  const int count = paxFileTab != nullptr ? paxFileTab[F_CASHIER].max : 0;
  if (count <= 0) return;
  char text[] = "0";
  char result[8] = {};
  if (GetNumInput(apubClerkUnlock[1], result, sizeof result, text, 1, uint32_t(count), 3, 0, 0, 0, 0) < 0) return;
  const int n = std::atoi(result);
  if (n < 1 || n > count) return;
  cashier_rec e{};
  // Employee numbers start at 1 and records at 0, so number 7 reads record 6. The captions change
  // only after a good read, which keeps number and name in step.
  if (GetFileRec(F_CASHIER, uint16_t(n - 1), 1, &e) < 0) return;
  number_->setText(QString::fromLatin1(result));
  // One byte more than the name field and zero-filled, so a name using all 12 characters is still
  // terminated.
  char name[kNameLen + 1] = {};
  std::memcpy(name, e.acName, kNameLen);
  name_->setText(toUniString(name, kNameLen));
}

void S_ClerkUnlockDlg::S_ClerkName_button_clicked() { doTouchBuzzer(); }

void S_ClerkUnlockDlg::S_ClerkNo_Yes_button_clicked() {
  doTouchBuzzer();
  const int clerk = number_->text().toInt();
  const int rc = CheckUnlock(clerk, GetRegNum(), nullptr, F_CLK_INT);
  if (rc == 0) {
    accept();
    return;
  }
  // A negative result is shown as its own error code and a positive one as the general system
  // error. The form stays open for another try.
  DispErr(GetECRpxgp(), rc < 0 ? rc : kErrSystem);
}

void S_ClerkUnlockDlg::S_ClerkNo_No_button_clicked() {
  doTouchBuzzer();
  reject();
}

void RunClerkUnlock(QWidget* parent) {
  S_ClerkUnlockDlg dlg(parent);
  dlg.setMode(0);
  dlg.exec();
}
