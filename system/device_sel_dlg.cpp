/*
 * Keeps the choice as a page and a position for each of the two columns, and joins them again as
 * page * 6 + position when the answer is read. setPort() splits the port's stored kind and type
 * into these four fields, and the slots then change them. Both setPort() and the list and paging
 * slots end in DoDisplayDevSel(), which redraws the columns from the fields. The port index
 * decides which kinds and types are offered. setPort() has to come before the dialog runs, since
 * the constructor fills neither list. OK and CANCEL only close the dialog; the caller fetches the
 * answer.
 */
#include "system/device_sel_dlg.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "devices/device_layer.h"
#include "devices/port_def.h"
#include "engine/register/macro.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/func_key_text.h"
#include "entry/text_conv.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "system/dialog_parts.h"

namespace {

constexpr int kPerPage = 6;
// Kind codes as read from byte 21 of the port record, equal to page * 6 + position: kEtc, 11, is
// page 1, position 5.
constexpr int kPrinter = 1, kScale = 4, kScanner = 5, kEft = 6, kPole = 8, kEtc = 11;
constexpr int kNotUsedButton = 4;  // "NOT USED" on the second kind page is never offered
constexpr int kBuiltinPole = 3;
constexpr int kBuiltinPolePort = 5;
constexpr int kLastPrinterPage = 3;
constexpr int kFuncPageUp = 96, kFuncPageDown = 95;

}  // namespace

S_DeviceSelDlg::S_DeviceSelDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags | Qt::FramelessWindowHint) {
  setObjectName(QString::fromLatin1(name ? name : "S_DeviceSelDlg"));
  setModal(modal);

  title_ = MakeLabel(this, "S_DeviceSel_Title_label", 10, 8, 580, 36);
  devTitle_ = MakeLabel(this, "S_DeviceSel_DevTitle_label", 40, 50, 240, 26);
  typeTitle_ = MakeLabel(this, "S_DeviceSel_TypeTitle_label", 320, 50, 240, 26);

  devGroup_ = new QButtonGroup(this);
  devGroup_->setObjectName("S_DeviceSel_Device_buttonGroup");
  typeGroup_ = new QButtonGroup(this);
  typeGroup_->setObjectName("S_DeviceSel_Type_buttonGroup");
  // Check marks are set by DoDisplayDevSel alone, which may clear them all.
  devGroup_->setExclusive(false);
  // A touch toggles a checkable button at once, so touching the chosen one clears its mark. The
  // slots therefore redraw even when nothing changed, to put it back.
  typeGroup_->setExclusive(false);
  for (int i = 0; i < kPerPage; ++i) {
    dev_[i] = MakeButton(this, QStringLiteral("S_DeviceSel_Device_%1_button").arg(i + 1), 40, 80 + 38 * i, 240, 34);
    dev_[i]->setCheckable(true);
    devGroup_->addButton(dev_[i], i);
    typeBtn_[i] = MakeButton(this, QStringLiteral("S_DeviceSel_Type_%1_button").arg(i + 1), 320, 80 + 38 * i, 240, 34);
    typeBtn_[i]->setCheckable(true);
    typeGroup_->addButton(typeBtn_[i], i);
  }
  devUp_ = MakeButton(this, "S_DeviceSel_Device_PageUp_button", 40, 312, 118, 34);
  devDn_ = MakeButton(this, "S_DeviceSel_Device_PageDn_button", 162, 312, 118, 34);
  typeUp_ = MakeButton(this, "S_DeviceSel_Type_PageUp_button", 320, 312, 118, 34);
  typeDn_ = MakeButton(this, "S_DeviceSel_Type_PageDn_button", 442, 312, 118, 34);
  yes_ = MakeButton(this, "S_DeviceSel_Yes_button", 170, 356, 125, 36);
  no_ = MakeButton(this, "S_DeviceSel_No_button", 305, 356, 125, 36);

  languageChange();
  connect(devGroup_, &QButtonGroup::idClicked, this, &S_DeviceSelDlg::S_DeviceSel_Device_buttonGroup_clicked);
  connect(typeGroup_, &QButtonGroup::idClicked, this, &S_DeviceSelDlg::S_DeviceSel_Type_buttonGroup_clicked);
  connect(devUp_, &QPushButton::clicked, this, &S_DeviceSelDlg::S_DeviceSel_Device_PageUp_button_clicked);
  connect(devDn_, &QPushButton::clicked, this, &S_DeviceSelDlg::S_DeviceSel_Device_PageDn_button_clicked);
  connect(typeUp_, &QPushButton::clicked, this, &S_DeviceSelDlg::S_DeviceSel_Type_PageUp_button_clicked);
  connect(typeDn_, &QPushButton::clicked, this, &S_DeviceSelDlg::S_DeviceSel_Type_PageDn_button_clicked);
  connect(yes_, &QPushButton::clicked, this, &S_DeviceSelDlg::S_DeviceSel_Yes_button_clicked);
  connect(no_, &QPushButton::clicked, this, &S_DeviceSelDlg::S_DeviceSel_No_button_clicked);
  init();
}

void S_DeviceSelDlg::init() {
  setGeometry(100, 40, 600, 400);
  setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  devTitle_->setText(Caption("DEVICE"));
  yes_->setText(Caption(apubYesNo[4]));
  no_->setText(Caption(apubYesNo[5]));
  const QString up = FuncKeyText(kFuncPageUp), down = FuncKeyText(kFuncPageDown);
  devUp_->setText(up);
  typeUp_->setText(up);
  devDn_->setText(down);
  typeDn_->setText(down);
  port_ = devPage_ = device_ = typePage_ = type_ = 0;
}

void S_DeviceSelDlg::languageChange() { setWindowTitle(QStringLiteral("PORT DEVICE  SELECTIONS")); }

// Kind 8 gives page 1 and position 2, which getDevice() joins back to 8. Kinds 0 to 11 survive
// this round trip.
void S_DeviceSelDlg::setPort(int index, const uint8_t* record) {
  port_ = index;
  title_->setText(Caption(PortName(index)) + ' ' + Caption("DEVICE SELECTIONS"));
  const int kind = record[21], type = record[22];
  device_ = kind % kPerPage;
  devPage_ = kind <= 5 ? 0 : 1;
  // Printer types run over four pages: type 20 gives position 2 on page 3, and 3 * 6 + 2 is 20
  // again.
  if (kind == kPrinter) {
    type_ = type % kPerPage;
    typePage_ = std::min(type / kPerPage, kLastPrinterPage);
  } else if (kind == kEft || kind == kPole) {
    type_ = type % kPerPage;
    typePage_ = type <= 5 ? 0 : 1;
  } else {
    // The type is kept whole on a single page. One above 5 marks no button but still comes back
    // unchanged from getDevType().
    type_ = type;
    typePage_ = 0;
  }
  DoDisplayDevSel();
}

int S_DeviceSelDlg::getDevice() const { return devPage_ * kPerPage + device_; }
int S_DeviceSelDlg::getDevType() const { return typePage_ * kPerPage + type_; }

void S_DeviceSelDlg::DoDisplayDevSel() {
  // Ports 0 to 3 offer both kind pages. Port 4 and up offer only kinds 0 and 1, so the kind paging
  // buttons are hidden there too. Port 4 is not OffSerial(), so it still offers printer type 0.
  const bool serial = port_ >= 0 && port_ <= 3;
  for (int i = 0; i < kPerPage; ++i) {
    const int code = devPage_ * kPerPage + i;
    dev_[i]->setText(Caption(xDevMenu[code]));
    bool shown = serial ? !(devPage_ == 1 && i == kNotUsedButton) : devPage_ == 0 && code <= kPrinter;
    dev_[i]->setVisible(shown);
    dev_[i]->setChecked(i == device_);
  }
  devUp_->setVisible(serial);
  devDn_->setVisible(serial);
  ShowTypeColumn();
  for (int i = 0; i < kPerPage; ++i) typeBtn_[i]->setChecked(i == type_);
}

void S_DeviceSelDlg::ShowTypeColumn() {
  const int kind = getDevice();
  typeTitle_->setText(Caption(DevTypeHeading(kind)));
  typeTitle_->show();
  // The kind drawn before may have hidden or disabled some of these, so all are put back first and
  // each case then takes away what it does not offer.
  for (QPushButton* b : typeBtn_) {
    b->show();
    b->setEnabled(true);
  }
  typeUp_->show();
  typeDn_->show();
  typeUp_->setEnabled(true);
  typeDn_->setEnabled(true);

  // Shows `count` names of the kind from type `first` on, hides the rest.
  auto list = [&](int first, int count) {
    // A count of zero or below hides all six buttons, and DevTypeName() is not asked for a type
    // past the count.
    for (int i = 0; i < kPerPage; ++i) {
      typeBtn_[i]->setText(i < count ? Caption(DevTypeName(kind, first + i)) : QString());
      typeBtn_[i]->setVisible(i < count);
    }
  };
  auto noPages = [&] {
    typeUp_->hide();
    typeDn_->hide();
  };

  switch (kind) {
    case kPrinter: {
      const int first = typePage_ * kPerPage;
      // If there were 20 types, page 3 would start at type 18 and show two buttons.
      list(first, std::min(kPerPage, DevTypeCount(kind) - first));
      // Off the serial ports type 0 is not offered.
      if (typePage_ == 0 && OffSerial()) typeBtn_[0]->hide();
      break;
    }
    case kScale:
    case kEtc:
    case kScanner:
      list(0, DevTypeCount(kind));
      noPages();
      break;
    case kEft:
      // A stored EFT type above 5 puts typePage_ at 1. The column is then empty, and the type is
      // kept unless the kind is changed.
      list(0, typePage_ == 0 ? DevTypeCount(kind) : 0);
      noPages();
      break;
    case kPole:
      list(0, DevTypeCount(kind));
      // At other ports this type is still listed but cannot be touched.
      typeBtn_[kBuiltinPole]->setEnabled(port_ == kBuiltinPolePort);
      // Page down is disabled for poles, so typePage_ is above 0 only when setPort() read a pole
      // type above 5.
      typeUp_->setEnabled(typePage_ > 0);
      typeDn_->setEnabled(false);
      break;
    default:
      list(0, 0);
      typeTitle_->hide();
      noPages();
      break;
  }
}

void S_DeviceSelDlg::S_DeviceSel_Device_buttonGroup_clicked(int id) {
  doTouchBuzzer();
  // Touching the kind already chosen keeps its type. A new kind starts at type 0, or at type 1
  // from port 5 up, where a printer's type 0 is hidden.
  if (id != device_) {
    device_ = id;
    typePage_ = 0;
    type_ = OffSerial() ? 1 : 0;
  }
  DoDisplayDevSel();
}

void S_DeviceSelDlg::S_DeviceSel_Type_buttonGroup_clicked(int id) {
  doTouchBuzzer();
  type_ = id;
  DoDisplayDevSel();
}

void S_DeviceSelDlg::S_DeviceSel_Device_PageUp_button_clicked() {
  doTouchBuzzer();
  // Page 0 opens on kind 0, type 0. When it is already showing, the choice stays as it is.
  if (devPage_ == 1) devPage_ = device_ = typePage_ = type_ = 0;
  DoDisplayDevSel();
}

void S_DeviceSelDlg::S_DeviceSel_Device_PageDn_button_clicked() {
  doTouchBuzzer();
  if (devPage_ == 0) {
    devPage_ = 1;
    // Position 0 of page 1 is kind 6.
    device_ = typePage_ = type_ = 0;
  }
  DoDisplayDevSel();
}

void S_DeviceSelDlg::S_DeviceSel_Type_PageUp_button_clicked() {
  doTouchBuzzer();
  if (typePage_ > 0) {
    --typePage_;
    type_ = 0;
  }
  DoDisplayDevSel();
}

void S_DeviceSelDlg::S_DeviceSel_Type_PageDn_button_clicked() {
  doTouchBuzzer();
  // Only printers show a page down button that can be touched, so by touch the limit that counts
  // is page 3.
  const int kind = getDevice();
  // The last page keeps its choice, as the first does on page up.
  const int last = kind == kPrinter ? kLastPrinterPage : kind == kEft ? 1 : typePage_ + 1;
  if (typePage_ < last) {
    ++typePage_;
    type_ = 0;
  }
  DoDisplayDevSel();
}

void S_DeviceSelDlg::S_DeviceSel_Yes_button_clicked() {
  doTouchBuzzer();
  accept();
}

// The touched choice stays in the fields, so reading them after CANCEL gives that choice and not
// the port's record.
void S_DeviceSelDlg::S_DeviceSel_No_button_clicked() {
  doTouchBuzzer();
  reject();
}
