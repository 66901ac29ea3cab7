/*
 * Offers seventeen clearing levels as a grid of buttons and runs the one pressed. The button's
 * group id is the level, and the same number indexes the caption table and goes to SmodeMemClear.
 * Each press passes a yes/no question and then the system password before anything is cleared.
 * Afterwards the result or the error is shown and the menu stays open.
 */
#include "system/backup/memclear_dlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "entry/yes_no_dialog.h"
#include "reports/backup/mem_clear.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/mem_clear_menu.h"
#include "store/system_password.h"
#include "system/dialog_parts.h"

namespace {

constexpr int kLevels = 17;
constexpr int kButtons = 21;
constexpr const char* kSure = "ARE YOU SURE?";

}  // namespace

MemClearDlg::MemClearDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "MemClearDlg");
  setModal(modal);
  auto* frame = new QFrame(this);
  frame->setObjectName("S_MemClear_MainFrame");
  frame->setGeometry(0, 0, 800, 480);
  frame->setStyleSheet("#S_MemClear_MainFrame { background-color: rgb(116, 181, 255); }");
  title_ = MakeLabel(this, "S_MemClear_Main_Label", 0, 0, 800, 35);
  title_->setFrameStyle(QFrame::Box);
  title_->setStyleSheet("background-color: rgb(170, 170, 255);");
  auto* area = new QWidget(this);
  area->setObjectName("S_MemClear_Buttongroup");
  area->setGeometry(5, 40, 790, 395);
  group_ = new QButtonGroup(this);
  constexpr int kCols = 3, kRows = 7, kGap = 4;
  // Integer division gives buttons of 260 by 53. Button 5, for example, has row 1 and column 1 and
  // stands at x 264, y 57.
  const int w = (790 - (kCols - 1) * kGap) / kCols, h = (395 - (kRows - 1) * kGap) / kRows;
  for (int k = 1; k <= kButtons; ++k) {
    const int row = (k - 1) / kCols, col = (k - 1) % kCols;
    auto* b = MakeButton(area, QString("S_MemClear_button_%1").arg(k), col * (w + kGap), row * (h + kGap), w, h);
    buttons_[k - 1] = b;
    // The id starts at 1 since entry 0 of xMemoryClearMenu is the title; buttons_ counts from 0.
    group_->addButton(b, k);
  }
  close_ = MakeButton(this, "S_MemClear_button_Close", 5, 440, 790, 35);
  // Has to come before init(), which writes the captions that this call blanks.
  languageChange();
  connect(group_, &QButtonGroup::idClicked, this, &MemClearDlg::S_MemClear_Buttongroup_clicked);
  connect(close_, &QPushButton::clicked, this, &MemClearDlg::S_MemClear_button_Close_clicked);
  init();
}

void MemClearDlg::init() {
  setGeometry(0, 0, 800, 480);
  setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  title_->setText(toUniString2(xMemoryClearMenu[0], 0));
  for (int k = 1; k <= kButtons; ++k) {
    QPushButton* b = buttons_[k - 1];
    b->setFont(VeraMono(12));
    if (k <= kLevels) {
      b->setText(toUniString(xMemoryClearMenu[k]));
    } else {
      b->hide();  // "SET COUNTERS" and the spare buttons are never offered
    }
  }
  close_->setText(apubYesNo[2]);
}

void MemClearDlg::languageChange() {
  setWindowTitle("MEMORY CLEAR");
  title_->clear();
  for (QPushButton* b : buttons_) b->setText(QString());
  close_->setText(QString());
}

void MemClearDlg::S_MemClear_Buttongroup_clicked(int level) {
  doTouchBuzzer();
  // Keeps the level inside the caption table, also for a call that did not come from a shown
  // button.
  if (level < 1 || level > kLevels) return;
  char text[128];
  std::snprintf(text, sizeof text, "%s\n%s", xMemoryClearMenu[level], kSure);
  Confirm_yn_Dlg box(this, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
  box.setTitle(toUniString2(xMemoryClearMenu[0], 0));
  box.setContent(toUniString(text));
  // Any result other than 1 leaves the memory as it is; so does a password that is not accepted.
  if (box.exec() != 1) return;
  if (!AskSystemPassword(true)) return;
  unsigned passed_over = 0;
  const int rc = SmodeMemClear(level, &passed_over);
  if (rc != 0) {
    DispErr(GetECRpxgp(), rc);
    return;
  }
  // The level's caption says what was cleared; CLEAR ALL names the levels
  // whose files another register holds and that it left alone.
  std::string done = std::string(xMemoryClearMenu[level]) + "\nDONE";
  if (passed_over != 0) {
    done += "\nNOT HELD HERE:";
    // Bit l stands for level l, and bits 1 to 16 are tested. A passed_over of 10 (binary 1010)
    // adds " 1 3" to the message.
    for (int l = 1; l < kLevels; ++l)
      if (passed_over & (1u << l)) done += " " + std::to_string(l);
  }
  DspMessageBox(GetECRpxgp(), xMemoryClearMenu[0], done.c_str(), 0);
}

void MemClearDlg::S_MemClear_button_Close_clicked() {
  doTouchBuzzer();
  close();
}

void MemClearDlg::keyPressEvent(QKeyEvent* event) {
  // Handled before the base class so that Escape takes the same way as the button, with its touch
  // sound.
  if (event->key() == kKeyDone || event->key() == Qt::Key_Escape) {
    S_MemClear_button_Close_clicked();
    return;
  }
  QDialog::keyPressEvent(event);
}

void RunMemClear(QWidget* parent) {
  MemClearDlg dlg(parent, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
  dlg.exec();
}
