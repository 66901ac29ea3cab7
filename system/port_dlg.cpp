/*
 * Edits the settings of one port at a time on working copies: init loads the port records into
 * axDefPort and the printer addresses into g_aubEtherPrtIP, and the button handlers change them in
 * place. Apart from the RF and IP buttons, a handler that changes a setting ends in
 * DoPortParamDisplay, so the page is redrawn from the record. Commit writes both copies back when
 * the port button or the yes button is pressed, so the no button does not undo what an earlier
 * press of the port button stored. DefinePorts runs the page in a loop with a new dialog for each
 * chosen port.
 */
#include "system/port_dlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/bitmap.h"
#include "devices/device_layer.h"
#include "devices/modem.h"
#include "devices/net_printer.h"
#include "devices/port_def.h"
#include "devices/serial_port.h"
#include "engine/core/engine_state.h"
#include "engine/register/macro.h"
#include "engine/handheld/handheld.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"
#include "system/device_sel_dlg.h"
#include "system/port_sel_dlg.h"

// One row for each Ethernet port, indexed by the port index less kFirstEtherIndex; g_aubModifyFlag
// uses the same index.
uint8_t g_aubEtherPrtIP[7][4];
uint8_t g_aubModifyFlag[7];

namespace {

// Indexed by Caption, so a text added or moved here needs the same change in the enum and in the
// size of captions_.
constexpr const char* apubPortParaStr[18] = {"DEFINE PORT PARAMETERS",
                                             "PORT DESCRIPTION",
                                             "BAUD RATE",
                                             "PARITY",
                                             "DATA BITS",
                                             "STOP BITS",
                                             "RETRIES",
                                             "PRINT BITMAP",
                                             "FEED LINES\nBEFORE PRINTING",
                                             "FEED LINES\nAFTER PRINTING",
                                             "LOGO SIZE",
                                             "LINES ON \"HARD\" SLIP",
                                             "CUTTING AFTER \nPRINTING",
                                             "IN CASE OF PRINTER,\nKICK THE DRAWER",
                                             "DEVICE",
                                             "DEVICE SELECTIONS",
                                             "IP",
                                             "PRINT UPSIDE DOWN"};
enum Caption {
  kTitle, kDesc, kBaud, kParity, kDataBits, kStopBits, kRetries, kPrintBitmap, kFfeed, kBfeed, kLogo, kSlip,
  kCutting, kKick, kDevice, kDevSel, kIp, kUpside
};

constexpr int kDescRf = 98, kDescBitmap = 117;  // descriptor texts of the RF and bitmap buttons
constexpr int kDescTable = 21;
constexpr int kPopupWidth = 280;
constexpr int kCloseCaption = 2;  // "CLOSE" of apubYesNo
constexpr int kMaxImages = 300;
constexpr int kPrintListBytes = 99;
constexpr int kPoleBuiltin = 3;

constexpr int kRowTop = 4, kRowHeight = 36, kCaptionWidth = 200, kButtonWidth = 180;

// Packs 0 to 99 into one BCD byte, so 47 becomes 0x47. A larger value would spill out of the tens
// digit.
uint8_t ToBcd2(int v) { return uint8_t(((v / 10) << 4) | (v % 10)); }

// The rate is stored as six decimal digits in three BCD bytes, highest first: 0x11 0x52 0x00 gives
// 110000 + 5200 + 0 = 115200.
long BaudValue(const uint8_t* bcd) { return BcdByte(bcd[0]) * 10000L + BcdByte(bcd[1]) * 100L + BcdByte(bcd[2]); }

// The inverse of BaudValue: 19200 splits into 1, 92 and 0 and is stored as 0x01 0x92 0x00. Digits
// above the sixth are dropped by the remainder.
void SetBaud(uint8_t* bcd, long rate) {
  bcd[0] = ToBcd2(int(rate / 10000 % 100));
  bcd[1] = ToBcd2(int(rate / 100 % 100));
  bcd[2] = ToBcd2(int(rate % 100));
}

bool IsEther(int index) { return index >= kFirstEtherIndex && index < kFirstEtherIndex + kEtherPorts; }
bool IsInternal(int index) { return index == kIntReceiptIndex || index == kIntJournalIndex; }

QString Latin(const char* text) { return toUniString2(text, 0); }

QString YesNo(bool on) { return QString::fromLatin1(on ? "YES" : "NO"); }

void ShowToggle(QPushButton* b, const char* text, bool on) {
  b->setText(QString::fromLatin1(text));
  b->setChecked(on);
}

// "a.b.c.d" with four numbers 0-255 into out; false for anything else.
bool ParseAddress(const char* text, uint8_t out[4]) {
  // Parts are written to out as they are read, so after a false result out may hold the first
  // numbers of a bad address. Callers should parse into a scratch buffer.
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (!std::isdigit(uint8_t(*p))) return false;
    int v = 0, digits = 0;
    while (std::isdigit(uint8_t(*p))) {
      v = v * 10 + (*p++ - '0');
      // Three digits at most keeps v small however long the input is. Leading zeros are accepted
      // and read as decimal, so "010" is 10.
      if (++digits > 3) return false;
    }
    if (v > 255) return false;
    out[part] = uint8_t(v);
    // Only the first three numbers need a dot after them. "1.2.3" fails here, because the third
    // number is followed by the end of the text.
    if (part < 3 && *p++ != '.') return false;
  }
  // Anything after the fourth number, even a single dot or space, makes the address invalid.
  return *p == '\0';
}

void ShowError(int code) { DispErr(GetECRpxgp(), code); }

}  // namespace

S_DefPortDlg::S_DefPortDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "S_DefPortDlg"));
  setModal(modal);

  title_ = new QLabel(this);
  title_->setObjectName("S_DefPort_Title_label");
  title_->setGeometry(0, 0, 800, 40);
  title_->setAlignment(Qt::AlignCenter);

  portLabel_ = new QLabel(this);
  portLabel_->setObjectName("S_DefPort_Port_label");
  portLabel_->setGeometry(10, 46, 80, 36);
  portButton_ = new QPushButton(this);
  portButton_->setObjectName("S_DefPort_Port_button");
  portButton_->setGeometry(95, 46, 230, 36);
  rf_ = new QPushButton(this);
  rf_->setObjectName("S_DefPort_RF");
  rf_->setGeometry(440, 46, 160, 36);
  rf_->setCheckable(true);
  bitmap_ = new QPushButton(this);
  bitmap_->setObjectName("S_DefPort_Bitmap_button");
  bitmap_->setGeometry(610, 46, 180, 36);

  auto* box = new QGroupBox(this);
  box->setObjectName("S_DefPort_groupBox");
  box->setGeometry(5, 86, 790, 8 + 9 * kRowHeight);
  // Lays the box out as a grid of two columns, each a caption followed by its button. Captions
  // start at x 5 and 400, buttons at 205 and 600; row 8, the last one, starts at y 4 + 8 * 36 =
  // 292.
  auto place = [](QWidget* w, int row, int column, bool button) {
    w->setGeometry(5 + column * 395 + (button ? kCaptionWidth : 0), kRowTop + row * kRowHeight,
                   button ? kButtonWidth : kCaptionWidth - 4, kRowHeight - 4);
  };
  struct Cell {
    Caption caption;
    const char* label;
    int row, column;
  };
  // There is no cell for kTitle or kDevSel, so those two entries of captions_ stay null.
  constexpr Cell kCells[] = {
      {kDesc, "S_DefPort_PortDesc_label", 0, 0},   {kIp, "S_DefPort_Ip_label", 0, 1},
      {kBaud, "S_DefPort_Baudrate_label", 1, 0},   {kParity, "S_DefPort_Parity_label", 1, 1},
      {kDataBits, "S_DefPort_Databits_label", 2, 0}, {kStopBits, "S_DefPort_Stopbits_label", 2, 1},
      {kRetries, "S_DefPort_Retries_label", 3, 0}, {kPrintBitmap, "S_DefPort_PrintBitmap_label", 3, 1},
      {kFfeed, "S_DefPort_Ffeed_label", 4, 0},     {kBfeed, "S_DefPort_Bfeed_label", 4, 1},
      {kLogo, "S_DefPort_Logosize_label", 5, 0},   {kSlip, "S_DefPort_MaxSlipl_label", 5, 1},
      {kCutting, "S_DefPort_Cutting_label", 6, 0}, {kKick, "S_DefPort_KickDrawer_label", 6, 1},
      {kUpside, "S_DefPort_Upside_label", 7, 0},   {kDevice, "S_DefPort_Device_label", 8, 0},
  };
  // Labels are filed under their caption number, which lets init set the texts in one loop and
  // lets the display code reach single captions.
  for (const Cell& c : kCells) {
    auto* l = new QLabel(box);
    l->setObjectName(c.label);
    place(l, c.row, c.column, false);
    captions_[c.caption] = l;
  }
  auto button = [&](const char* name, int row, int column) {
    auto* b = new QPushButton(box);
    b->setObjectName(name);
    place(b, row, column, true);
    b->setFocusPolicy(Qt::NoFocus);
    // Qt makes push buttons in a dialog auto-default, which would let the Enter key press one of
    // them.
    b->setAutoDefault(false);
    return b;
  };
  // A setting with two states is a single checkable button in a group of its own. The group is not
  // exclusive, because an exclusive one would not let its only button be unchecked. The id is
  // always 0, so the click handlers ignore it and flip the bit in the record.
  auto toggle = [&](const char* name, const char* group, int row, int column, QButtonGroup** out) {
    QPushButton* b = button(name, row, column);
    b->setCheckable(true);
    *out = new QButtonGroup(this);
    (*out)->setObjectName(group);
    (*out)->setExclusive(false);
    (*out)->addButton(b, 0);
    return b;
  };
  desc_ = button("S_DefPort_PortDesc_button", 0, 0);
  ip_ = button("S_DefPort_Ip_button", 0, 1);
  baud_ = button("S_DefPort_Baudrate_button", 1, 0);
  parity_ = button("S_DefPort_Parity_button", 1, 1);
  dataBits_ = toggle("S_DefPort_Databits_8_button", "S_DefPort_Databits_buttonGroup", 2, 0, &dataBitsGroup_);
  stopBits_ = toggle("S_DefPort_Stopbits_1_button", "S_DefPort_Stopbits_buttonGroup", 2, 1, &stopBitsGroup_);
  retries_ = button("S_DefPort_Retries_button", 3, 0);
  printBitmap_ =
      toggle("S_DefPort_PrintBitmap_Yes_button", "S_DefPort_PrintBitmap_buttonGroup", 3, 1, &printBitmapGroup_);
  ffeed_ = button("S_DefPort_Ffeed_button", 4, 0);
  bfeed_ = button("S_DefPort_Bfeed_button", 4, 1);
  logo_ = button("S_DefPort_Logosize_button", 5, 0);
  slip_ = button("S_DefPort_MaxSlipl_button", 5, 1);
  cutting_ = toggle("S_DefPort_Cutting_Yes_button", "S_DefPort_Cutting_buttonGroup", 6, 0, &cuttingGroup_);
  kick_ = toggle("S_DefPort_KickDrawer_Yes_button", "S_DefPort_KickDrawer_buttonGroup", 6, 1, &kickGroup_);
  upside_ = toggle("S_DefPort_Upside_button", "S_DefPort_Upside_buttonGroup", 7, 0, &upsideGroup_);
  device_ = button("S_DefPort_Device_button", 8, 0);
  // The type heading and the type name share the right half of row 8 as two lines of 18 pixels,
  // beside the device button.
  devTypeLabel_ = new QLabel(box);
  devTypeLabel_->setObjectName("S_DefPort_DeviceType_label");
  devTypeLabel_->setGeometry(400, kRowTop + 8 * kRowHeight - 2, 380, 18);
  devNameLabel_ = new QLabel(box);
  devNameLabel_->setObjectName("S_DefPort_DeviceName_label");
  devNameLabel_->setGeometry(400, kRowTop + 8 * kRowHeight + 16, 380, 18);

  yes_ = new QPushButton(this);
  yes_->setObjectName("S_DefPort_Yes_button");
  yes_->setGeometry(470, 436, 155, 40);
  no_ = new QPushButton(this);
  no_->setObjectName("S_DefPort_No_button");
  no_->setGeometry(635, 436, 155, 40);
  for (QPushButton* b : {portButton_, rf_, bitmap_, yes_, no_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }

  languageChange();
  connect(portButton_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Port_button_clicked);
  connect(desc_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_PortDesc_button_clicked);
  connect(baud_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Baudrate_button_clicked);
  connect(parity_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Parity_button_clicked);
  connect(dataBitsGroup_, &QButtonGroup::idClicked, this, &S_DefPortDlg::S_DefPort_Databits_buttonGroup_clicked);
  connect(stopBitsGroup_, &QButtonGroup::idClicked, this, &S_DefPortDlg::S_DefPort_Stopbits_buttonGroup_clicked);
  connect(retries_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Retries_button_clicked);
  connect(printBitmapGroup_, &QButtonGroup::idClicked, this,
          &S_DefPortDlg::S_DefPort_PrintBitmap_buttonGroup_clicked);
  connect(ffeed_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Ffeed_button_clicked);
  connect(bfeed_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Bfeed_button_clicked);
  connect(logo_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Logosize_button_clicked);
  connect(slip_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_MaxSlipl_button_clicked);
  connect(cuttingGroup_, &QButtonGroup::idClicked, this, &S_DefPortDlg::S_DefPort_Cutting_buttonGroup_clicked);
  connect(kickGroup_, &QButtonGroup::idClicked, this, &S_DefPortDlg::S_DefPort_KickDrawer_buttonGroup_clicked);
  connect(device_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Device_button_clicked);
  connect(yes_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Yes_button_clicked);
  connect(no_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_No_button_clicked);
  connect(bitmap_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Bitmap_button_clicked);
  connect(ip_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_Ip_button_clicked);
  connect(rf_, &QPushButton::clicked, this, &S_DefPortDlg::S_DefPort_RF_clicked);
  connect(upsideGroup_, &QButtonGroup::idClicked, this, &S_DefPortDlg::S_DefPort_Upside_buttonGroup_clicked);
  // Must follow the creation of all widgets, since init sets texts on them and displays port 0.
  // Called from a constructor, it runs this class's version even if a derived class overrides it.
  init();
}

void S_DefPortDlg::init() {
  setGeometry(0, 0, 800, 480);
  setFont(VeraMono(14));
  title_->setFont(VeraMono(18));

  // Cleared first, so that records the read does not fill are zeros instead of leftovers from an
  // earlier dialog.
  std::memset(axDefPort, 0, sizeof axDefPort);
  GetFileRec(F_PORT_TBL, 0, kPortCount, axDefPort);
  std::memset(g_aubModifyFlag, 0, sizeof g_aubModifyFlag);
  // The address table may be absent. The page then works on zero addresses, and Commit leaves out
  // the copy back.
  if (const uint8_t* table = EtherPrtIPTable()) std::memcpy(g_aubEtherPrtIP, table, sizeof g_aubEtherPrtIP);
  else std::memset(g_aubEtherPrtIP, 0, sizeof g_aubEtherPrtIP);

  title_->setText(Latin(apubPortParaStr[kTitle]));
  // Starts at 1 because the title has its own label. The null check is needed for kDevSel, which
  // has no label on the page.
  for (int i = 1; i < 18; ++i)
    if (captions_[i]) captions_[i]->setText(Latin(apubPortParaStr[i]));
  portLabel_->setText(Latin(xPortDevMenu[kPortHeading]));
  // Both button texts come from the descriptor table; a failed lookup falls back to a fixed
  // English text, which has to fit in kDescriptorSize.
  char text[kDescriptorSize];
  if (GetDescriptors(kDescTable, kDescRf, text) < 0) std::strcpy(text, "RF UNIT");
  rf_->setText(toUniString(text));
  if (GetDescriptors(kDescTable, kDescBitmap, text) < 0) std::strcpy(text, "BITMAP DOWNLOAD");
  bitmap_->setText(toUniString(text));
  yes_->setText(Latin(apubYesNo[4]));
  no_->setText(Latin(apubYesNo[5]));
  // The page opens on the first port. A caller that wants another one sets it after construction
  // and calls S_DefPort_Port_Display itself.
  port_ = 0;
  S_DefPort_Port_Display();
}

void S_DefPortDlg::languageChange() { setWindowTitle("DEFINE SERIAL PORT PARAMETERS"); }

void S_DefPortDlg::S_DefPort_Port_Display() {
  portButton_->setText(toUniString(PortName(port_)));
  DoPortParamDisplay(port_);
}

// Redraws every field from the working record and changes no setting. Setting a button's checked
// state here does not start its handler, because Qt sends the clicked signals only for real clicks
// and not for setChecked.
void S_DefPortDlg::DoPortParamDisplay(int i) {
  if (i < 0 || i >= kPortCount) return;
  const port_para& r = axDefPort[i];
  // The description may fill its field with no terminating zero, so the length is bounded by the
  // field size.
  desc_->setText(toUniString(QString::fromLatin1(r.aubDesc, int(strnlen(r.aubDesc, sizeof r.aubDesc)))));

  const bool ether = IsEther(i);
  captions_[kIp]->setVisible(ether);
  ip_->setVisible(ether);
  if (ether) {
    const uint8_t* a = g_aubEtherPrtIP[i - kFirstEtherIndex];
    ip_->setText(QString::asprintf("%d.%d.%d.%d", a[0], a[1], a[2], a[3]));
  }

  // The RF button is offered on the first four ports only, indexes 0 to 3.
  const bool serial = i <= 3;
  rf_->setVisible(serial);
  if (serial) rf_->setChecked(r.ubPrt & kPrtRf);

  const bool internal = IsInternal(i);
  // The internal receipt and journal ports have their line settings, drawer kick and device
  // locked; the remaining settings stay editable.
  for (QPushButton* b : {baud_, parity_, dataBits_, stopBits_, kick_, device_}) b->setEnabled(!internal);

  // A rate that is not offered is shown as stored, so the installer sees what is set.
  baud_->setText(QString::number(BaudValue(r.aubBaud)));
  const int parity = (r.ubLine & kLineParity) >> kLineParityShift;
  // The parity field can hold values beyond the three names in xParity; such a value is shown as
  // an empty text instead of reading past the table.
  parity_->setText(parity < 3 ? QString::fromLatin1(xParity[parity]) : QString());

  // The record bits mark the less common choice, so a clear bit means 8 data bits or 1 stop bit
  // and shows the button as checked. A zeroed record therefore reads as 8 and 1.
  ShowToggle(dataBits_, (r.ubLine & kLine7Bits) ? "7" : "8", !(r.ubLine & kLine7Bits));
  ShowToggle(stopBits_, (r.ubLine & kLine2Stop) ? "2" : "1", !(r.ubLine & kLine2Stop));

  // These counters are stored in BCD and shown with two digits, so 0x05 appears as "05".
  auto two = [](uint8_t b) { return QString::asprintf("%02d", BcdByte(b)); };
  retries_->setText(two(r.ubRetry));
  ffeed_->setText(two(r.ubFeedBefore));
  bfeed_->setText(two(r.ubFeedAfter));
  slip_->setText(two(r.ubSlipLines));

  printBitmap_->setText(YesNo(r.ubPrt & kPrtBitmap));
  printBitmap_->setChecked(r.ubPrt & kPrtBitmap);
  cutting_->setText(YesNo(r.ubLine & kLineCut));
  cutting_->setChecked(r.ubLine & kLineCut);
  kick_->setText(YesNo(r.ubPrt & kPrtKick));
  kick_->setChecked(r.ubPrt & kPrtKick);
  upside_->setText(YesNo(r.ubLine & kLineUpside));
  upside_->setChecked(r.ubLine & kLineUpside);

  const int logo = (r.ubPrt & kPrtLogoSize) >> kPrtLogoShift;
  logo_->setText(logo <= 3 ? Latin(aubLogoSizeDesc[logo]) : QString());

  // A device number outside the menu gives an empty text, which guards the index into xDevMenu.
  device_->setText(r.ubDevice < kKindCount ? Latin(xDevMenu[r.ubDevice]) : QString());
  if (internal) {
    devTypeLabel_->clear();
    devNameLabel_->clear();
  } else {
    devTypeLabel_->setText(Latin(DevTypeHeading(r.ubDevice)));
    devNameLabel_->setText(Latin(DevTypeName(r.ubDevice, r.ubDevType)));
  }

  // Printing upside down is not offered on the internal ports, so both the caption and the button
  // disappear. The caption has to be set again for other ports, because the same label serves them
  // all.
  if (internal) captions_[kUpside]->clear();
  else captions_[kUpside]->setText(Latin(apubPortParaStr[kUpside]));
  upside_->setVisible(!internal);
}

// The address table is written ahead of the SetPortParm call, and all ports are stored together,
// not just the current one.
void S_DefPortDlg::Commit() {
  if (uint8_t* table = EtherPrtIPTable()) std::memcpy(table, g_aubEtherPrtIP, sizeof g_aubEtherPrtIP);
  SetPortParm(1);
}

// Used by the baud rate, parity, data bits and stop bits handlers. The mark is the device type, so
// it is tied to the type the port has when the setting changes.
void S_DefPortDlg::MarkLineChange() {
  if (IsEther(port_) && axDefPort[port_].ubDevice == kDevPrinter)
    g_aubModifyFlag[port_ - kFirstEtherIndex] = axDefPort[port_].ubDevType;
}

// Used for address changes; unlike MarkLineChange it does not ask whether the device is a printer.
void S_DefPortDlg::MarkChange() {
  if (IsEther(port_)) g_aubModifyFlag[port_ - kFirstEtherIndex] = axDefPort[port_].ubDevType;
}

void S_DefPortDlg::S_DefPort_Port_button_clicked() {
  doTouchBuzzer();
  // Edits are stored before the chooser opens, so they are kept even when the chooser is closed
  // without a choice.
  Commit();
  const int port = GetPortNum(0);
  if (port == 0) return;
  // The chooser counts ports from 1 and returns 0 when closed, while port_ is an index from 0:
  // choosing port 3 sets port_ to 2.
  port_ = port - 1;
  S_DefPort_Port_Display();
}

void S_DefPortDlg::S_DefPort_PortDesc_button_clicked() {
  doTouchBuzzer();
  port_para& r = axDefPort[port_];
  // One byte longer than the field, so that a description filling the whole field still ends in a
  // zero.
  char current[sizeof r.aubDesc + 1] = {};
  std::memcpy(current, r.aubDesc, sizeof r.aubDesc);
  char entered[sizeof r.aubDesc + 1] = {};
  if (GetStrInput(apubPortParaStr[kDesc], current, entered, sizeof entered, int(sizeof r.aubDesc), 0, 1, 0) < 0)
    return;
  // The whole field is cleared first; otherwise "BAR" entered over "KITCHEN" would leave
  // "BARCHEN".
  std::memset(r.aubDesc, 0, sizeof r.aubDesc);
  std::memcpy(r.aubDesc, entered, strnlen(entered, sizeof r.aubDesc));
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_Baudrate_button_clicked() {
  doTouchBuzzer();
  const int k = DspPopupMenu(kBaudRates, apubPortParaStr[kBaud], xBaudRate, 0, 0, kCloseCaption, kPopupWidth,
                             kPopupCentre, kPopupCentre);
  // A result outside the list means that no rate was chosen, and the record stays as it is.
  if (k < 0 || k >= kBaudRates) return;
  MarkLineChange();
  // The menu text itself is the source of the number, so each entry of xBaudRate has to begin with
  // the rate in plain digits.
  SetBaud(axDefPort[port_].aubBaud, std::atol(xBaudRate[k]));
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_Parity_button_clicked() {
  doTouchBuzzer();
  const int k = DspPopupMenu(3, apubPortParaStr[kParity], xParity, 0, 1, 0, kPopupWidth, kPopupCentre,
                             kPopupCentre);
  if (k < 0 || k > 2) return;
  MarkLineChange();
  uint8_t& line = axDefPort[port_].ubLine;
  // The old parity bits are cleared before the new value is merged in, which leaves the data bit,
  // stop bit, cutting and upside-down bits of the same byte alone.
  line = uint8_t((line & ~kLineParity) | (k << kLineParityShift));
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_Logosize_button_clicked() {
  doTouchBuzzer();
  const int k = DspPopupMenu(4, apubPortParaStr[kLogo], aubLogoSizeDesc, 0, 1, 0, kPopupWidth, kPopupCentre,
                             kPopupCentre);
  if (k < 0 || k > 3) return;
  uint8_t& prt = axDefPort[port_].ubPrt;
  // The logo size shares its byte with the RF, bitmap and drawer bits, so only its own bits are
  // replaced.
  prt = uint8_t((prt & ~kPrtLogoSize) | (k << kPrtLogoShift));
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_Databits_buttonGroup_clicked(int) {
  doTouchBuzzer();
  MarkLineChange();
  // Flipping the bit is enough because the button has just two states; the redraw then brings its
  // text and checked state in line with the record.
  axDefPort[port_].ubLine ^= kLine7Bits;
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_Stopbits_buttonGroup_clicked(int) {
  doTouchBuzzer();
  MarkLineChange();
  axDefPort[port_].ubLine ^= kLine2Stop;
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_Cutting_buttonGroup_clicked(int) {
  doTouchBuzzer();
  axDefPort[port_].ubLine ^= kLineCut;
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_Upside_buttonGroup_clicked(int) {
  doTouchBuzzer();
  axDefPort[port_].ubLine ^= kLineUpside;
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_PrintBitmap_buttonGroup_clicked(int) {
  doTouchBuzzer();
  axDefPort[port_].ubPrt ^= kPrtBitmap;
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_KickDrawer_buttonGroup_clicked(int) {
  doTouchBuzzer();
  axDefPort[port_].ubPrt ^= kPrtKick;
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_RF_clicked() {
  doTouchBuzzer();
  uint8_t& prt = axDefPort[port_].ubPrt;
  // Qt has already switched the checkable button when the click arrives, so its state is the new
  // setting and is copied into the record. No redraw is needed, as nothing else on the page
  // depends on this bit.
  prt = rf_->isChecked() ? uint8_t(prt | kPrtRf) : uint8_t(prt & ~kPrtRf);
}

// Edits a BCD field given by its byte offset within the port record. The entry is accepted only as
// one or two digits: "7" is stored as 0x07 and "45" as 0x45. An empty, longer or non-numeric
// entry, like a cancelled one, leaves the field unchanged.
void S_DefPortDlg::AskTwoDigits(int byte, const char* title) {
  doTouchBuzzer();
  uint8_t& field = reinterpret_cast<uint8_t*>(&axDefPort[port_])[byte];
  char text[8];
  std::snprintf(text, sizeof text, "%d", BcdByte(field));
  char entered[8] = {};
  if (GetNumInput(title, entered, sizeof entered, text, 0, 0, 2, 0, 0, 0, 0) < 0) return;
  const size_t n = std::strlen(entered);
  if (n == 0 || n > 2 || !std::isdigit(uint8_t(entered[0])) || (n == 2 && !std::isdigit(uint8_t(entered[1]))))
    return;
  field = ToBcd2(std::atoi(entered));
  DoPortParamDisplay(port_);
}

// The numbers 17 to 20 are byte offsets into port_para. A change to the layout of that record must
// be carried over here, or the entry would land in another field.
void S_DefPortDlg::S_DefPort_Retries_button_clicked() { AskTwoDigits(17, apubPortParaStr[kRetries]); }
void S_DefPortDlg::S_DefPort_Ffeed_button_clicked() { AskTwoDigits(18, apubPortParaStr[kFfeed]); }
void S_DefPortDlg::S_DefPort_Bfeed_button_clicked() { AskTwoDigits(19, apubPortParaStr[kBfeed]); }
void S_DefPortDlg::S_DefPort_MaxSlipl_button_clicked() { AskTwoDigits(20, apubPortParaStr[kSlip]); }

void S_DefPortDlg::S_DefPort_Ip_button_clicked() {
  doTouchBuzzer();
  // Ports without Ethernet have no row in the address table, so the index below would fall outside
  // it.
  if (!IsEther(port_)) return;
  uint8_t* a = g_aubEtherPrtIP[port_ - kFirstEtherIndex];
  char text[20];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
  char entered[20] = {};
  if (GetNumInput(apubPortParaStr[kIp], entered, sizeof entered, text, 0, 99, 0, 0, 255, 0, 255) < 0) return;
  // The entry is parsed into a buffer of its own, so a refused address leaves the working table
  // untouched.
  uint8_t parsed[4] = {};
  // The conversion stops at the first dot, so an empty entry, "0" and an address whose first
  // number is 0 all count as zero and skip ParseAddress.
  const bool zero = std::atoi(entered) == 0;
  // The entry keypad checks addresses; one that is not whole is refused here as well.
  if (!zero && !ParseAddress(entered, parsed)) {
    ShowError(kErrRangeOver);
    return;
  }
  MarkChange();
  if (zero) {
    std::memset(g_aubEtherPrtIP, 0, sizeof g_aubEtherPrtIP);
    ip_->setText(QString::fromLatin1("0.0.0.0"));
    return;
  }
  std::memcpy(a, parsed, 4);
  ip_->setText(QString::fromLatin1(entered));
}

void S_DefPortDlg::S_DefPort_Device_button_clicked() {
  doTouchBuzzer();
  port_para& r = axDefPort[port_];
  S_DeviceSelDlg dlg(this);
  // The selection dialog gets the bytes of the working record, so it sees edits that have not been
  // stored yet.
  dlg.setPort(port_, reinterpret_cast<const uint8_t*>(&r));
  if (dlg.exec() != QDialog::Accepted) return;
  r.ubDevice = uint8_t(dlg.getDevice());
  r.ubDevType = uint8_t(dlg.getDevType());
  device_->setText(r.ubDevice < kKindCount ? Latin(xDevMenu[r.ubDevice]) : QString());
  // The modem is connected at once and not at Commit. A failure is reported, but the chosen device
  // stays in the record.
  if (r.ubDevice == kDevPolling) {
    if (int rc = ConnectModem(port_); rc < 0) ShowError(rc);
  }
  // The built-in pole display gets fixed line settings, 19200 baud with 8 data bits, 1 stop bit
  // and the first parity choice, which replace whatever the port had. The redraw below shows them.
  if (r.ubDevice == kDevPole && r.ubDevType == kPoleBuiltin) {
    SetBaud(r.aubBaud, 19200);
    r.ubLine &= uint8_t(~(kLineParity | kLine7Bits | kLine2Stop));
  }
  DoPortParamDisplay(port_);
}

void S_DefPortDlg::S_DefPort_Bitmap_button_clicked() {
  doTouchBuzzer();
  // Without a file table the count is 0, which is reported as no data. Downloading goes on with 1
  // to 299 images.
  const int n = paxFileTab ? paxFileTab[F_BIT_MAP].used : 0;
  if (n == 0) return ShowError(kErrNoData);
  if (n >= kMaxImages) return ShowError(kErrRangeOver);
  uint8_t selection[kBitmapSelection];
  // Every entry of the selection is set, so no image is left out.
  std::memset(selection, 1, sizeof selection);
  uint8_t answer = 0;
  AreUSureWithMsg("DOWNLOAD BITMAP IMAGE?", 0, &answer, 0);
  if (answer != 1) return;
  RefreshEvents(GetECRpxgp());
  // The download takes the port number counted from 1, hence the added 1.
  const int rc = BitMapDown(port_ + 1, selection);
  // The print list is cleared whether or not the download succeeded, since the result is looked at
  // only afterwards.
  std::memset(pxData + sysvar::kBitmapPrintList, 0, kPrintListBytes);
  if (rc < 0) ShowError(rc);
}

void S_DefPortDlg::S_DefPort_Yes_button_clicked() {
  doTouchBuzzer();
  // Everything is stored first, so the steps below run after the new settings have been written.
  Commit();
  for (int e = 0; e < kEtherPorts; ++e)
    if (g_aubModifyFlag[e] != 1 && g_aubModifyFlag[e] != 2) bixolon_close(uint8_t(e));
  // The marks are used up by the loop above and start again from zero.
  std::memset(g_aubModifyFlag, 0, sizeof g_aubModifyFlag);
  ReleaseMacros();  // before the remote device check
  RmtDvcPortChk();
  accept();
}

void S_DefPortDlg::S_DefPort_No_button_clicked() {
  doTouchBuzzer();
  // Nothing is written here. The edits remain in the working copies until init of the next dialog
  // loads them afresh.
  reject();
}


void DefinePorts(QWidget* parent) {
  // Each round builds a new dialog, so its working copies are loaded again and edits dropped in
  // the previous round do not reappear.
  for (;;) {
    const int port = GetPortNum(0);
    if (port == 0) return;
    {
      S_DefPortDlg dlg(parent);
      // The constructor has already displayed port 0, so the chosen port must be set and then
      // displayed explicitly before the dialog runs.
      dlg.setCurrentPort(port - 1);
      dlg.S_DefPort_Port_Display();
      dlg.exec();
    }
    // Runs after either way of leaving the page, because the port button may have stored new
    // addresses even when the page was left with the no button.
    ReloadEtherIP();
  }
}
