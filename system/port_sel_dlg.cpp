/*
 * Shows two columns of port buttons and turns a click into a port number. GetPortNum() drives it:
 * the constructor builds the widgets and init() captions them, setMode() picks the register and
 * has DeviceShow() fill the device labels, then exec() waits for a click or for CLOSE. A click
 * runs through its column's slot to Choose(), which leaves the port index in chosen_ and accepts
 * the dialog.
 */
#include "system/port_sel_dlg.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "devices/device_layer.h"
#include "devices/port_def.h"
#include "engine/register/macro.h"
#include "engine/core/screen_lookups.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sys_cfg.h"

namespace {

constexpr int kButtonWidth = 40;  // characters of a port button's text
constexpr int kRowHeight = 44, kTop = 40;

// Port index of each button of the first column (ports 1-4, 13, 14; the
// seventh button is never shown).
constexpr int kGroup1Index[7] = {0, 1, 2, 3, kIntReceiptIndex, kIntJournalIndex, -1};

// Device 0 and kinds from kKindCount up give an empty text, so an unused or out-of-range record
// does not index xDevMenu. The type name follows on a second line only for kinds that have types.
QString DeviceText(const port_para& rec) {
  if (rec.ubDevice == 0 || rec.ubDevice >= kKindCount) return {};
  QString text = QString::fromLatin1(xDevMenu[rec.ubDevice]);
  if (DevTypeCount(rec.ubDevice) > 0)
    text += QString::asprintf("\n-%s", DevTypeName(rec.ubDevice, rec.ubDevType));
  return toUniString2(text, 0);
}

}  // namespace

PortSelDlg::PortSelDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "PortSelDlg"));
  setModal(modal);
  title_ = new QLabel(this);
  title_->setObjectName("Port_Sel_title_Label");
  title_->setGeometry(10, 4, 600, 34);
  group1_ = new QButtonGroup(this);
  group1_->setObjectName("Port_Sel_ButGroup1");
  group2_ = new QButtonGroup(this);
  group2_->setObjectName("Port_Sel_ButGroup2");
  for (int i = 0; i < 7; ++i) {
    for (int col = 0; col < 2; ++col) {
      auto* b = new QPushButton(this);
      b->setObjectName(QString::asprintf("Port_Sel_Grp%d_Btn%d", col + 1, i + 1));
      b->setGeometry(10 + col * 305, kTop + i * kRowHeight, 170, kRowHeight - 4);
      // Without focus on the buttons, key presses go to the dialog's own keyPressEvent().
      b->setFocusPolicy(Qt::NoFocus);
      b->setAutoDefault(false);
      auto* l = new QLabel(this);
      l->setObjectName(QString::asprintf("Port_Sel_Grp%d_Label%d", col + 1, i + 1));
      l->setGeometry(184 + col * 305, kTop + i * kRowHeight, 125, kRowHeight - 4);
      (col == 0 ? group1_ : group2_)->addButton(b, i);
      (col == 0 ? buttons1_ : buttons2_)[i] = b;
      (col == 0 ? labels1_ : labels2_)[i] = l;
    }
  }
  close_ = new QPushButton(this);
  close_->setObjectName("Port_Sel_Close_button");
  close_->setGeometry(470, kTop + 7 * kRowHeight + 8, 140, 40);
  close_->setFocusPolicy(Qt::NoFocus);
  close_->setAutoDefault(false);
  languageChange();
  connect(group1_, &QButtonGroup::idClicked, this, &PortSelDlg::Port_Sel_ButGroup1_clicked);
  connect(group2_, &QButtonGroup::idClicked, this, &PortSelDlg::Port_Sel_ButGroup2_clicked);
  connect(close_, &QPushButton::clicked, this, &PortSelDlg::Port_Sel_Close_button_clicked);
  init();
}

void PortSelDlg::init() {
  chosen_ = -1;
  reg_ = 0;
  setFont(VeraMono(12));
  title_->setFont(VeraMono(14));
  setGeometry(90, 36, 620, 407);
  title_->setText(QString::fromLatin1(xPortDevMenu[kPortHeading]));
  for (int i = 0; i < 7; ++i) {
    if (kGroup1Index[i] >= 0) buttons1_[i]->setText(toUniString(PortName(kGroup1Index[i]), kButtonWidth));
    buttons2_[i]->setText(toUniString(PortName(kFirstEtherIndex + i), kButtonWidth));
  }
  // This follows the local configuration; DeviceShow() can still show the button for another
  // terminal, so init() has to run before it.
  buttons1_[5]->setVisible(xSysCfg.ubJournal == 1);
  buttons1_[6]->hide();
  labels1_[6]->hide();
  close_->setText(QString::fromLatin1("CLOSE"));
}

void PortSelDlg::languageChange() { setWindowTitle("Port select"); }

int PortSelDlg::setMode(unsigned short reg) {
  reg_ = reg;
  return DeviceShow();
}

int PortSelDlg::DeviceShow() {
  port_para recs[kPortCount] = {};
  bool fetched = false;
  // Only a nonzero number other than this terminal's own is asked for over the network, and only
  // with the option set.
  if (reg_ != 0 && reg_ != GetRegNum() && OptBcdValue(smode::kIrcFromRegister) != 0) {
    fetched = true;
    // One failed port ends the loop and clears fetched. The local read then refills the whole
    // array, so the list does not mix the devices of two terminals.
    for (int i = 0; i < kPortCount && fetched; ++i)
      fetched = GetIrcRegPort(i, reg_, reinterpret_cast<uint8_t*>(&recs[i])) >= 0;
  }
  // Without an answer from the other terminal the list shows this terminal's own devices.
  if (!fetched) GetFileRec(F_PORT_TBL, 0, kPortCount, recs);
  else if (recs[0].ubLine & kLineJournal) buttons1_[5]->show();
  for (int i = 0; i < 4; ++i) labels1_[i]->setText(DeviceText(recs[i]));
  labels1_[4]->clear();
  labels1_[5]->clear();
  for (int i = 0; i < kEtherPorts; ++i) labels2_[i]->setText(DeviceText(recs[kFirstEtherIndex + i]));
  return 0;
}

// chosen_ is set before accept() because GetPortNum() reads it once exec() has returned.
void PortSelDlg::Choose(int index) {
  doTouchBuzzer();
  chosen_ = index;
  accept();
}

void PortSelDlg::Port_Sel_ButGroup1_clicked(int id) {
  // Id 6 is refused as well: its entry in kGroup1Index is -1, not a port.
  if (id < 0 || id > 5) return;
  Choose(kGroup1Index[id]);
}

void PortSelDlg::Port_Sel_ButGroup2_clicked(int id) {
  if (id < 0 || id >= kEtherPorts) return;
  Choose(kFirstEtherIndex + id);
}

void PortSelDlg::Port_Sel_Close_button_clicked() {
  doTouchBuzzer();
  reject();
}

// Other keys stop here, since the base class handler is not called.
void PortSelDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == kKeyDone || event->key() == Qt::Key_Escape) Port_Sel_Close_button_clicked();
}

// The index becomes a port number by adding one: the fourth button of the first column has id 3,
// index 3, and returns 4. That leaves 0 free to mean that nothing was chosen.
int GetPortNum(unsigned short reg) {
  PortSelDlg dlg;
  dlg.setMode(reg);
  if (dlg.exec() != QDialog::Accepted || dlg.getPortNum() < 0) return 0;
  return dlg.getPortNum() + 1;
}
