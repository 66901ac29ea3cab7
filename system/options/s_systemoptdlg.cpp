/*
 * Runs the system options form: tabbed pages of captions and value buttons over g_SmodeOpt, a
 * working copy of the stored smode_opt record. The constructor builds the widgets and wires the
 * push buttons to slots by object name; init() then loads the copy and shows it. The value slots
 * use a few shared editors that ask for input, check it, change the copy and refresh the button.
 * YES settles the clerk interrupt register, writes the copy back and applies register number, PC
 * link and sales area, in that order. NO closes without writing the copy.
 */
#include "system/options/s_systemoptdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "devices/net_setup.h"
#include "devices/serial_port.h"
#include "engine/checkfile/check_store.h"
#include "engine/register/macro.h"
#include "engine/keys/employee.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "net/pc_link.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "system/options/smode_opt_edit.h"

namespace {

constexpr const char* kWindowCaption = "SYSTEM OPTION";
constexpr const char* kTitle = "S-MODE SYSTEM OPTIONS";
constexpr const char* kPasswdTitle = "7.  PASSWORD (0000=NO PASSWORD)";
constexpr const char* kSysPasswdTitle = "SYSTEM\nCLERK";
constexpr const char* kPasswordShown = "****";
// The position in the list is the stored value: the chosen index goes straight into two bits of
// ubOption0, so the order and the count of four belong to the record format.
constexpr const char* kDecimalItems[] = {"0", "1", "2", "3"};
// Indexed by the two-bit sales area value of ubOption59, 0 being NOT USE and 3 FULL SCREEN.
// Reordering the texts would give another meaning to records already stored.
constexpr const char* kSalesAreaItems[] = {"NOT USE", "2 COLUMN", "1 COLUMN", "FULL SCREEN"};
constexpr const char* kSerial = "SERIAL";
constexpr const char* kEthernet = "ETHERNET";
// Compared with the key() of the event in keyPressEvent(), where page up steps to the tab on the
// left and page down to the one on the right.
constexpr int kKeyPageUp = 1096, kKeyPageDown = 1095;
constexpr int kPcTcpLink = 153;  // the TCP link of the PC
// The text buffers of the BCD helpers are sized from this, with room for the terminator. The
// helpers take `digits` as given, so a wider field needs this raised first.
constexpr int kBcdFieldMax = 8;  // digits of the widest BCD field edited here

// Captions of the labels: what the form gives them, then what the open
// dialog shows (null: the same).
struct CaptionDef {
  // The object name by which the label is looked up, not a text that is shown.
  const char* label;
  const char* form;
  const char* open;
};
// Each entry is found by object name, so the order is free and a name without a label is skipped.
// Several numbered captions are repeated as input titles in the slots below; a change of wording
// or numbering has to be made in both places.
constexpr CaptionDef kCaptions[] = {
    {"S_SysOpt_RegNum_lable", "1.  REGISTER # (01-32)", nullptr},
    {"S_SysOpt_StoreNo_lable", "2.  STORE #", nullptr},
    {"S_SysOpt_StoreName_lable", "STORE NAME", nullptr},
    {"S_SysOpt_FromIRC_lable", "3.  IRC : FROM REGISTER #", nullptr},
    {"S_SysOpt_ToIRC_lable", "4.  IRC : TO REGISTER #", nullptr},
    {"S_SysOpt_RetryIRC_lable", "5.  IRC # OF RETRIES", nullptr},
    {"S_SysOpt_DecPos_lable", "6.  PRINT/DISPLAY DECIMAL POSITION", nullptr},
    {"S_SysOpt_Passwd_lable", kPasswdTitle, nullptr},
    {"S_SysOpt_XPasswd_lable", "X", nullptr},
    {"S_SysOpt_Z1Passwd_lable", "Z1", nullptr},
    {"S_SysOpt_Z2Passwd_lable", "Z2", nullptr},
    {"S_SysOpt_Z3Passwd_lable", "Z3", nullptr},
    {"S_SysOpt_Z4Passwd_lable", "Z4", nullptr},
    {"S_SysOpt_Z5Passwd_lable", "Z5", nullptr},
    {"S_SysOpt_SysPasswd_lable", "SYSTEM", kSysPasswdTitle},
    {"S_SysOpt_StrRepPwd_lable", "", nullptr},
    {"S_SysOpt_SendPluDesc_lable", "8.  SEND PLU DESCRIPTOR WHEN POLLED", nullptr},
    {"S_SysOpt_HoldTmInOut_lable", "9.  REG# HOLDS TIME IN/OUT DATA", nullptr},
    {"S_SysOpt_HoldCheck_lable", "10. REG# HOLDS CHECK TRACKING DATA", nullptr},
    {"S_SysOpt_HoldCheck1_lable", "CHECK#1", nullptr},
    {"S_SysOpt_HoldCheck2_lable", "CHECK#2", nullptr},
    {"S_SysOpt_HoldCheck3_lable", "CHECK#3", nullptr},
    {"S_SysOpt_HoldCheck4_lable", "CHECK#4", nullptr},
    {"S_SysOpt_HoldBackCheck_lable", "11. REG# HOLDS BACKUP CHECK TRACK DATA", nullptr},
    {"S_SysOpt_HoldBackCheck1_lable", "CHECK#1", nullptr},
    {"S_SysOpt_HoldBackCheck2_lable", "CHECK#2", nullptr},
    {"S_SysOpt_HoldBackCheck3_lable", "CHECK#3", nullptr},
    {"S_SysOpt_HoldBackCheck4_lable", "CHECK#4", nullptr},
    {"S_SysOpt_HoldKpOrderNo_lable", "12. REG# HOLDS KP GLOBAL ORDER#", nullptr},
    {"S_SysOpt_HoldClkInt_lable", "13. REG# HOLDS CLERK INTERRUPT DATA", nullptr},
    {"S_SysOpt_DispPrnErr_lable", "14. DISPLAY PRINTER ERROR WHEN POLLING", nullptr},
    {"S_SysOpt_FrontPower_lable", "15. ENABLE FRONT POWER SWITCH", "15. RESERVED"},
    {"S_SysOpt_Table", "", "16. USE GRAPHIC TABLE MANAGEMENT"},
    {"S_SysOpt_HoldFactura_lable", "", nullptr},
    {"S_SysOpt_Etc2_lable", "", "17. TRACK# HOLDS DELIVERY TABLE"},
    {"S_SysOpt_Etc3_lable", "", "18. DEFAULT FLOOR NUMBER(1-5)"},
    {"S_SysOpt_Etc4_lable", "", nullptr},
    {"S_SysOpt_Etc5_lable", "", "17. TRACK# HOLDS DELIVERY TABLE"},
    {"S_SysOpt_SetNetwork_lable", "NETWORK SETTING ?", "# NETWORK SETTING?"},
    {"S_SysOpt_Dhcp_lable", "AUTOMATICALLY GET IP ADDRESS (DHCP)", "  AUTOMATICALLY GET IP ADDRESS? (DHCP)"},
    {"S_SysOpt_IPAddress_lable", "IP ADDRESS", "  IP ADDRESS"},
    {"S_SysOpt_SubnetMask_lable", "SUBNET MASK", "  SUBNET MASK"},
    {"S_SysOpt_Gateway_lable", "GATEWAY", "  GATEWAY"},
    {"S_SysOpt_DnsServer1_lable", "DNS SERVER #1", "  DNS SERVERS#1"},
    {"S_SysOpt_DnsServer2_lable", "DNS SERVER #2", "  DNS SERVERS#2"},
    {"S_SysOpt_PCEther_label", "", "PC CONNECTION TYPE"},
    {"S_SysOpt_PCCommPort_label", "", "PC CONNECTION PORT NUMBER"},
    {"S_SysOpt_CrsPCEther_label", "CHECK#1", nullptr},
    {"S_SysOpt_CrsPCCommPort_label", "CHECK#2", nullptr},
    {"S_SysOpt_Opt5_1_lable", "", "19. USE MAGNETIC DALLAS KEY"},
    {"S_SysOpt_Opt5_2_lable", "", "20. DRAWER OPEN COUNT (1-5)"},
    {"S_SysOpt_Opt5_3_lable", "", "21. DRAWER OPEN DELAY (100-1000 ms)"},
    {"S_SysOpt_Opt5_4_lable", "", "22. DRAWER OPEN TIME (100-500 ms)"},
    {"S_SysOpt_Opt5_5_label", "", nullptr},
    {"S_SysOpt_Opt5_6_label", "", nullptr},
    {"S_SysOpt_Opt5_6_label2", ":", nullptr},
    {"S_SysOpt_Opt5_7_label", "", nullptr},
    {"S_SysOpt_Opt5_8_label", "", "23. SALES AREA CONFIGURATION"},
    {"S_SysOpt_Opt5_9_label", "", nullptr},
    {"S_SysOpt_Opt5_10_label", "", nullptr},
    {"S_SysOpt_Opt5_11_label", "", nullptr},
    {"S_SysOpt_Opt6_1_label", "", nullptr},
    {"S_SysOpt_Opt6_2_label", "", nullptr},
    {"S_SysOpt_Opt6_3_label", "", nullptr},
    {"S_SysOpt_Opt6_4_label", "", nullptr},
};

// The buttons that toggle an option (every other one is a plain button).
constexpr const char* kToggleButtons[] = {
    "S_SysOpt_SendPluDesc_button", "S_SysOpt_DispPrnErr_button",     "S_SysOpt_FrontPower_button",
    "S_SysOpt_Table_button",       "S_SysOpt_SetNetwork_Yes_button", "S_SysOpt_Dhcp_Yes_button",
    "S_SysOpt_PCEther_button",     "S_SysOpt_CrsPCEther_button",     "S_SysOpt_Opt5_7_button",
    "S_SysOpt_Opt6_1_button",      "S_SysOpt_Opt6_2_button",         "S_SysOpt_Opt6_3_button",
    "S_SysOpt_Opt6_4_button",
};

// One cell or row: a frame with its caption label and its value button.
struct Cell {
  // The names given here become object names, which the captions, the member lookup and the slot
  // wiring all go by. They are copied into QStrings while the row is built, so they need to last
  // only for that call.
  const char* frame;
  const char* label;
  const char* button;  // null: a heading
};

QString Latin(const char* text) { return QString::fromLatin1(text); }

// Makes the bare frame with a horizontal layout that single rows, split rows and the cells inside
// split rows all start from. `into` is the layout that places the row, so a cell can be nested by
// passing the layout of its outer row.
QFrame* MakeRow(QWidget* parent, QLayout* into, const char* name, int minHeight) {
  auto* row = new QFrame(parent);
  row->setObjectName(Latin(name));
  row->setFrameShape(QFrame::NoFrame);
  row->setLineWidth(0);
  row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  row->setMinimumHeight(minHeight);
  auto* layout = new QHBoxLayout(row);
  layout->setObjectName(Latin(name) + "Layout");
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(5);
  layout->setAlignment(Qt::AlignTop);
  into->addWidget(row);
  return row;
}

// Without focus, key presses stay with the dialog, whose keyPressEvent() does the paging and
// closing. With auto-default off, Enter does not press one of these buttons. The name also decides
// which slot a click reaches.
QPushButton* MakeValueButton(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(Latin(name));
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  return b;
}

// A row of one caption and one value button (of `w` x `h` pixels), or a
// heading without a button.
QFrame* SingleRow(QWidget* parent, QLayout* into, const Cell& c, int w = 145, int h = 33) {
  // The caption expands while the button keeps its size, so the buttons of a page line up on the
  // right whatever the length of the captions.
  QFrame* row = MakeRow(parent, into, c.frame, 35);
  auto* label = new QLabel(row);
  label->setObjectName(Latin(c.label));
  label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  label->setMinimumHeight(33);
  row->layout()->addWidget(label);
  if (c.button) {
    QPushButton* b = MakeValueButton(row, c.button);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    b->setMinimumSize(w, h);
    row->layout()->addWidget(b);
  }
  return row;
}

// kIndented is left-aligned too, with 40 pixels of indent, for cells that belong under a heading
// row.
enum class Align { kCentre, kIndented, kLeft };

// A row of cells side by side, each a caption and a value button of width `w`.
QFrame* SplitRow(QWidget* parent, QLayout* into, const char* name, std::initializer_list<Cell> cells, int w,
                 Align align, int spacing = 5) {
  QFrame* row = MakeRow(parent, into, name, 35);
  // The cast holds because MakeRow() gives each row it makes a QHBoxLayout. `spacing` is the gap
  // between the cells; inside a cell the 5 pixels of MakeRow() remain.
  static_cast<QHBoxLayout*>(row->layout())->setSpacing(spacing);
  for (const Cell& c : cells) {
    QFrame* cell = MakeRow(row, row->layout(), c.frame, 33);
    auto* label = new QLabel(cell);
    label->setObjectName(Latin(c.label));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (align == Align::kCentre) label->setAlignment(Qt::AlignCenter);
    else label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (align == Align::kIndented) label->setIndent(40);
    cell->layout()->addWidget(label);
    QPushButton* b = MakeValueButton(cell, c.button);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    b->setMinimumWidth(w);
    cell->layout()->addWidget(b);
  }
  return row;
}

// A page of the tab widget with its page box; rows go into the box.
QFrame* MakePage(QTabWidget* tabs, QWidget** page, const char* pageName, const char* boxName, bool sunken) {
  *page = new QWidget(tabs);
  (*page)->setObjectName(Latin(pageName));
  auto* pageLayout = new QVBoxLayout(*page);
  pageLayout->setObjectName(Latin(pageName) + "Layout");
  pageLayout->setContentsMargins(5, 5, 5, 5);
  pageLayout->setSpacing(0);
  auto* box = new QFrame(*page);
  box->setObjectName(Latin(boxName));
  box->setFrameShape(sunken ? QFrame::Panel : QFrame::NoFrame);
  box->setFrameShadow(sunken ? QFrame::Sunken : QFrame::Plain);
  box->setLineWidth(0);
  box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(5);
  column->setAlignment(Qt::AlignTop);
  pageLayout->addWidget(box);
  // The page itself goes back through `page`. It is not a tab yet: the caller fills the box with
  // rows and then calls addTab().
  return box;
}

// The number of a packed-BCD field of `digits` digits, right-aligned.
long BcdValue(const uint8_t* field, int digits) {
  // The digit count is rounded up to whole bytes, so four digits held as 0x12 0x34 give "1234" and
  // then 1234. Base 10 is stated because the text can start with zeros, which must not turn it
  // into octal.
  char text[kBcdFieldMax + 2];
  const int bytes = (digits + 1) / 2;
  Bcd2Str(text, field, bytes * 2);
  return std::strtol(text, nullptr, 10);
}

// Stores decimal digits right-aligned into a BCD field of `digits` digits.
// False, the field untouched, for a text that is no such number.
bool PutDigits(uint8_t* field, int digits, const char* text) {
  // The text is padded on the left with zeros to whole bytes: "80" for a field of four digits
  // becomes "0080" and is stored as 0x00 0x80. An empty text passes and stores zero; a sign or a
  // blank is refused like any other character that is no digit.
  const size_t n = std::strlen(text);
  const int bytes = (digits + 1) / 2;
  if (n > size_t(bytes * 2) || n > size_t(digits)) return false;
  char padded[kBcdFieldMax + 1];
  std::memset(padded, '0', size_t(bytes * 2));
  std::memcpy(padded + bytes * 2 - int(n), text, n);
  // The whole text is checked before the first byte is written, which is what keeps the field
  // unchanged on a refusal.
  for (int i = 0; i < bytes * 2; ++i)
    if (padded[i] < '0' || padded[i] > '9') return false;
  for (int i = 0; i < bytes; ++i) field[i] = uint8_t((padded[2 * i] - '0') << 4 | (padded[2 * i + 1] - '0'));
  return true;
}

// A field's digits as the button shows them, leading zeros kept.
QString Digits(const uint8_t* field, int digits) {
  // A field with an odd number of digits still fills whole bytes, so the unused leading digit is
  // skipped: one digit held as 0x03 unpacks to "03" and shows as "3".
  char text[kBcdFieldMax + 2];
  const int bytes = (digits + 1) / 2;
  Bcd2Str(text, field, bytes * 2);
  return Latin(text + (bytes * 2 - digits));
}

// `format` must take exactly one long. "%02ld" turns 5 into "05", the way register numbers are
// shown; the buffer holds the longest 64-bit value with its sign.
QString Number(long v, const char* format = "%ld") {
  char text[24];
  std::snprintf(text, sizeof text, format, v);
  return Latin(text);
}

QString Address(const uint8_t* a) {
  char text[20];
  FormatIpAddress(a, text, sizeof text);
  return Latin(text);
}

// Points at the stored record itself, not at the working copy, so a write through it changes the
// stored options without PutFileRec(). The result can be null: init() and the YES slot test it,
// and CommitClerkInterrupt() relies on the test made by YES.
smode_opt* StoredRecord() { return reinterpret_cast<smode_opt*>(FileAddr(F_SMODE_OPT)); }

}  // namespace

// The order matters. The widgets must exist before they can be captioned or connected,
// languageChange() blanks the text of all push buttons, and init() comes last because it puts the
// values into them.
S_SystemOptDlg::S_SystemOptDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : EntryDialog(parent, fl) {
  setObjectName(Latin(name ? name : "S_SystemOptDlg"));
  setModal(modal);
  BuildForm();
  languageChange();
  resize(QSize(640, 480).expandedTo(minimumSizeHint()));

  // A click is bound by name at run time: the button S_SysOpt_RegNum_button goes to the slot
  // S_SysOpt_RegNum_button_clicked(). QSLOT_CODE is the digit that the SLOT() macro puts before
  // the signature. A button added to the form therefore needs a slot of the matching name; a
  // mismatch is not caught when compiling, only warned about when the dialog is built.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    QString slot = b->objectName();
    // The second pair of PC connection buttons edits the same fields as the first, so it borrows
    // the slots of the first instead of having its own.
    if (b == S_SysOpt_CrsPCEther_button) slot = QStringLiteral("S_SysOpt_PCEther_button");
    else if (b == S_SysOpt_CrsPCCommPort_label_button) slot = QStringLiteral("S_SysOpt_PCCommPort_label_button");
    const QByteArray member = QByteArray::number(QSLOT_CODE) + (slot + "_clicked()").toLatin1();
    connect(b, SIGNAL(clicked()), this, member.constData());
  }
  // The slot takes the page widget while the signal carries an index, hence the lambda.
  connect(S_SysOpt_TabWidget, &QTabWidget::currentChanged, this,
          [this](int index) { S_SysOpt_TabWidget_currentChanged(S_SysOpt_TabWidget->widget(index)); });
  connect(S_SysOpt_Week_GBtn, &QButtonGroup::idClicked, this, &S_SystemOptDlg::S_SysOpt_Week_GBtn_clicked);
  init();
}

// Builds the form page by page and gives each widget its object name. Most widgets are not kept as
// they are made; their members are filled by a name lookup at the end. The sizes here are for 640
// x 480, and init() widens them.
void S_SystemOptDlg::BuildForm() {
  S_SysOpt_Main_Frame = new QFrame(this);
  S_SysOpt_Main_Frame->setObjectName("S_SysOpt_Main_Frame");
  S_SysOpt_Main_Frame->setGeometry(0, 0, 640, 480);
  S_SysOpt_Main_Frame->setFrameShape(QFrame::StyledPanel);
  S_SysOpt_Main_Frame->setFrameShadow(QFrame::Raised);
  S_SysOpt_Main_Frame->setLineWidth(0);
  S_SysOpt_Main_Frame->setAutoFillBackground(true);
  QPalette pal = S_SysOpt_Main_Frame->palette();
  pal.setColor(QPalette::Window, QColor(116, 181, 255));
  S_SysOpt_Main_Frame->setPalette(pal);

  S_SysOpt_Title_Label = new QLabel(S_SysOpt_Main_Frame);
  S_SysOpt_Title_Label->setObjectName("S_SysOpt_Title_Label");
  S_SysOpt_Title_Label->setGeometry(0, 0, 640, 35);
  S_SysOpt_Title_Label->setAutoFillBackground(true);
  pal = S_SysOpt_Title_Label->palette();
  pal.setColor(QPalette::Window, QColor(170, 170, 255));
  S_SysOpt_Title_Label->setPalette(pal);
  S_SysOpt_Title_Label->setFrameShape(QFrame::Box);
  S_SysOpt_Title_Label->setFrameShadow(QFrame::Plain);
  S_SysOpt_Title_Label->setAlignment(Qt::AlignCenter);
  S_SysOpt_Title_Label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  S_SysOpt_Title_Label->setMinimumHeight(35);

  S_SysOpt_Close_Frame = new QFrame(S_SysOpt_Main_Frame);
  S_SysOpt_Close_Frame->setObjectName("S_SysOpt_Close_Frame");
  S_SysOpt_Close_Frame->setGeometry(5, 440, 630, 35);
  S_SysOpt_Close_Frame->setFrameShape(QFrame::StyledPanel);
  S_SysOpt_Close_Frame->setFrameShadow(QFrame::Raised);
  S_SysOpt_Close_Frame->setLineWidth(0);
  S_SysOpt_Close_FrameLayout = new QHBoxLayout(S_SysOpt_Close_Frame);
  S_SysOpt_Close_FrameLayout->setObjectName("S_SysOpt_Close_FrameLayout");
  S_SysOpt_Close_FrameLayout->setContentsMargins(0, 0, 0, 0);
  S_SysOpt_Close_FrameLayout->setSpacing(5);
  S_SysOpt_Yes_button = MakeValueButton(S_SysOpt_Close_Frame, "S_SysOpt_Yes_button");
  S_SysOpt_Yes_button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  S_SysOpt_Close_FrameLayout->addWidget(S_SysOpt_Yes_button);
  S_SysOpt_No_button = MakeValueButton(S_SysOpt_Close_Frame, "S_SysOpt_No_button");
  S_SysOpt_No_button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
  S_SysOpt_Close_FrameLayout->addWidget(S_SysOpt_No_button);

  S_SysOpt_TabWidget = new QTabWidget(S_SysOpt_Main_Frame);
  S_SysOpt_TabWidget->setObjectName("S_SysOpt_TabWidget");
  S_SysOpt_TabWidget->setGeometry(5, 40, 630, 395);
  S_SysOpt_TabWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  S_SysOpt_TabWidget->setFocusPolicy(Qt::NoFocus);
  QTabWidget* tabs = S_SysOpt_TabWidget;

  // Page 1.
  QFrame* box = MakePage(tabs, &S_SysOpt_Tab1, "S_SysOpt_Tab1", "S_SysOpt_tab1_groupbox", true);
  QLayout* col = box->layout();
  SingleRow(box, col, {"S_SysOpt_RegNum_layout", "S_SysOpt_RegNum_lable", "S_SysOpt_RegNum_button"});
  SplitRow(box, col, "S_SysOpt_Store_layout",
           {{"S_SysOpt_StoreNo_layout", "S_SysOpt_StoreNo_lable", "S_SysOpt_StoreNo_button"},
            {"S_SysOpt_StoreName_layout", "S_SysOpt_StoreName_lable", "S_SysOpt_StoreName_button"}},
           145, Align::kLeft, 30);
  SingleRow(box, col, {"S_SysOpt_FromIRC_layout", "S_SysOpt_FromIRC_lable", "S_SysOpt_FromIRC_button"});
  SingleRow(box, col, {"S_SysOpt_ToIRC_layout", "S_SysOpt_ToIRC_lable", "S_SysOpt_ToIRC_button"}, 145, 35);
  SingleRow(box, col, {"S_SysOpt_RetryIRC_layout", "S_SysOpt_RetryIRC_lable", "S_SysOpt_RetryIRC_button"});
  SingleRow(box, col, {"S_SysOpt_DecPos_layout", "S_SysOpt_DecPos_lable", "S_SysOpt_Decimal_button"});
  SingleRow(box, col, {"S_SysOpt_Passwd_layout", "S_SysOpt_Passwd_lable", nullptr});
  SplitRow(box, col, "S_SysOpt_Passwd1_layout",
           {{"S_SysOpt_XPasswd_layout", "S_SysOpt_XPasswd_lable", "S_SysOpt_XPasswd_button"},
            {"S_SysOpt_Z1Passwd_layout", "S_SysOpt_Z1Passwd_lable", "S_SysOpt_Z1Passwd_button"},
            {"S_SysOpt_Z2Passwd_layout", "S_SysOpt_Z2Passwd_lable", "S_SysOpt_Z2Passwd_button"},
            {"S_SysOpt_Z3Passwd_layout", "S_SysOpt_Z3Passwd_lable", "S_SysOpt_Z3Passwd_button"}},
           70, Align::kCentre);
  SplitRow(box, col, "S_SysOpt_Passwd2_layout",
           {{"S_SysOpt_Z4Passwd_layout", "S_SysOpt_Z4Passwd_lable", "S_SysOpt_Z4Passwd_button"},
            {"S_SysOpt_Z5Passwd_layout", "S_SysOpt_Z5Passwd_lable", "S_SysOpt_Z5Passwd_button"},
            {"S_SysOpt_Z5Passwd_layout_2", "S_SysOpt_SysPasswd_lable", "S_SysOpt_SysPasswd_button"},
            {"S_SysOpt_Z5Passwd_layout_3", "S_SysOpt_StrRepPwd_lable", "S_SysOpt_StrRepPwd_button"}},
           70, Align::kCentre);
  // The title stays empty here because languageChange() and init() number the tabs by their
  // position. The order of the addTab() calls is thus the order of the option pages.
  tabs->addTab(S_SysOpt_Tab1, QString());

  // Page 2.
  box = MakePage(tabs, &S_SysOpt_Tab2, "S_SysOpt_Tab2", "S_SysOpt_tab2_groupbox", false);
  col = box->layout();
  SingleRow(box, col, {"S_SysOpt_SendPluDesc_layout", "S_SysOpt_SendPluDesc_lable", "S_SysOpt_SendPluDesc_button"});
  SingleRow(box, col, {"S_SysOpt_HoldTmInOut_layout", "S_SysOpt_HoldTmInOut_lable", "S_SysOpt_HoldTmInOut_button"});
  SingleRow(box, col, {"S_SysOpt_HoldCheck_layout", "S_SysOpt_HoldCheck_lable", nullptr});
  SplitRow(box, col, "S_SysOpt_HoldChk1_layout",
           {{"S_SysOpt_HoldCheck1_layout", "S_SysOpt_HoldCheck1_lable", "S_SysOpt_HoldCheck1_button"},
            {"S_SysOpt_HoldCheck2_layout", "S_SysOpt_HoldCheck2_lable", "S_SysOpt_HoldCheck2_button"}},
           120, Align::kIndented);
  SplitRow(box, col, "S_SysOpt_HoldChk2_layout",
           {{"S_SysOpt_HoldCheck3_layout", "S_SysOpt_HoldCheck3_lable", "S_SysOpt_HoldCheck3_button"},
            {"S_SysOpt_HoldCheck4_layout", "S_SysOpt_HoldCheck4_lable", "S_SysOpt_HoldCheck4_button"}},
           120, Align::kIndented);
  SingleRow(box, col, {"S_SysOpt_HoldBackCheck_layout", "S_SysOpt_HoldBackCheck_lable", nullptr});
  SplitRow(box, col, "S_SysOpt_HoldBackChk1_layout",
           {{"S_SysOpt_HoldBackCheck1_layout", "S_SysOpt_HoldBackCheck1_lable", "S_SysOpt_HoldBackCheck1_button"},
            {"S_SysOpt_HoldBackCheck2_layout", "S_SysOpt_HoldBackCheck2_lable", "S_SysOpt_HoldBackCheck2_button"}},
           120, Align::kIndented);
  SplitRow(box, col, "S_SysOpt_HoldBackChk2_layout",
           {{"S_SysOpt_HoldBackCheck3_layout", "S_SysOpt_HoldBackCheck3_lable", "S_SysOpt_HoldBackCheck3_button"},
            {"S_SysOpt_HoldBackCheck4_layout", "S_SysOpt_HoldBackCheck4_lable", "S_SysOpt_HoldBackCheck4_button"}},
           120, Align::kIndented);
  SingleRow(box, col,
            {"S_SysOpt_HoldKpOrderNo_layout", "S_SysOpt_HoldKpOrderNo_lable", "S_SysOpt_HoldKpOrderNo_button"});
  tabs->addTab(S_SysOpt_Tab2, QString());

  // Page 3.
  box = MakePage(tabs, &S_SysOpt_Tab3, "S_SysOpt_Tab3", "S_SysOpt_tab3_groupbox", false);
  col = box->layout();
  SingleRow(box, col, {"S_SysOpt_HoldClkInt_layout", "S_SysOpt_HoldClkInt_lable", "S_SysOpt_HoldClkInt_button"});
  SingleRow(box, col, {"S_SysOpt_DispPrnErr_Yes_layout", "S_SysOpt_DispPrnErr_lable", "S_SysOpt_DispPrnErr_button"});
  SingleRow(box, col, {"S_SysOpt_FrontPower_layout", "S_SysOpt_FrontPower_lable", "S_SysOpt_FrontPower_button"});
  SingleRow(box, col, {"S_SysOpt_TableLayout", "S_SysOpt_Table", "S_SysOpt_Table_button"});
  // This row and the others assigned to a member here are kept because init() hides them as a
  // whole, caption and button together.
  S_SysOpt_HoldFactura_Layout = SingleRow(
      box, col, {"S_SysOpt_HoldFactura_Layout", "S_SysOpt_HoldFactura_lable", "S_SysOpt_HoldFactura_button"});
  SingleRow(box, col, {"S_SysOpt_Etc2_Layout", "S_SysOpt_Etc2_lable", "S_SysOpt_Etc2_button"});
  SingleRow(box, col, {"S_SysOpt_Etc3_Layout", "S_SysOpt_Etc3_lable", "S_SysOpt_Etc3_button"});
  S_SysOpt_Etc4_Layout = SingleRow(box, col, {"S_SysOpt_Etc4_Layout", "S_SysOpt_Etc4_lable", "S_SysOpt_Etc4_button"});
  S_SysOpt_Etc5_Layout = SingleRow(box, col, {"S_SysOpt_Etc5_Layout", "S_SysOpt_Etc5_lable", "S_SysOpt_Etc5_button"});
  tabs->addTab(S_SysOpt_Tab3, QString());

  // Page 4.
  box = MakePage(tabs, &S_SysOpt_Tab4, "S_SysOpt_Tab4", "S_SysOpt_tab4_groupbox", false);
  col = box->layout();
  SingleRow(box, col, {"PluGrp_SetNetwork_hBox", "S_SysOpt_SetNetwork_lable", "S_SysOpt_SetNetwork_Yes_button"});
  SingleRow(box, col, {"PluGrp_Dhcp_hBox", "S_SysOpt_Dhcp_lable", "S_SysOpt_Dhcp_Yes_button"});
  SingleRow(box, col, {"PluGrp_IPAddress_hBox", "S_SysOpt_IPAddress_lable", "S_SysOpt_IPAddress_button"}, 260);
  SingleRow(box, col, {"PluGrp_SubnetMask_hBox", "S_SysOpt_SubnetMask_lable", "S_SysOpt_SubnetMask_button"}, 260);
  SingleRow(box, col, {"PluGrp_Gateway_hBox", "S_SysOpt_Gateway_lable", "S_SysOpt_Gateway_button"}, 260);
  SingleRow(box, col, {"PluGrp_DnsServer1_hBox", "S_SysOpt_DnsServer1_lable", "S_SysOpt_DnsServer1_button"}, 260);
  SingleRow(box, col, {"PluGrp_DnsServer2_hBox", "S_SysOpt_DnsServer2_lable", "S_SysOpt_DnsServer2_button"}, 260);
  SingleRow(box, col, {"PluGrp_PCEther_hBox", "S_SysOpt_PCEther_label", "S_SysOpt_PCEther_button"});
  SingleRow(box, col, {"PluGrp_PCCommPort_hBox", "S_SysOpt_PCCommPort_label", "S_SysOpt_PCCommPort_label_button"});
  S_SysOpt_CrsNet_layout =
      SplitRow(box, col, "S_SysOpt_CrsNet_layout",
               {{"S_SysOpt_CrsPCEther_layout", "S_SysOpt_CrsPCEther_label", "S_SysOpt_CrsPCEther_button"},
                {"S_SysOpt_CrsPCCommPort_layout", "S_SysOpt_CrsPCCommPort_label",
                 "S_SysOpt_CrsPCCommPort_label_button"}},
               120, Align::kLeft);
  tabs->addTab(S_SysOpt_Tab4, QString());

  // Page 5.
  box = MakePage(tabs, &S_SysOpt_Tab5, "S_SysOpt_Tab5", "S_SysOpt_tab3_groupbox_2", false);
  col = box->layout();
  SingleRow(box, col, {"S_SysOpt_Opt5_1_layout", "S_SysOpt_Opt5_1_lable", "S_SysOpt_Opt5_1_button"});
  SingleRow(box, col, {"S_SysOpt_Opt5_2_layout", "S_SysOpt_Opt5_2_lable", "S_SysOpt_Opt5_2_button"});
  SingleRow(box, col, {"S_SysOpt_Opt5_3_layout", "S_SysOpt_Opt5_3_lable", "S_SysOpt_Opt5_3_button"});
  SingleRow(box, col, {"S_SysOpt_Opt5_4_layout", "S_SysOpt_Opt5_4_lable", "S_SysOpt_Opt5_4_button"});
  S_SysOpt_Opt5_5_layout =
      SingleRow(box, col, {"S_SysOpt_Opt5_5_layout", "S_SysOpt_Opt5_5_label", "S_SysOpt_Opt5_5_button"});
  S_SysOpt_Opt5_6_layout = SingleRow(box, col, {"S_SysOpt_Opt5_6_layout", "S_SysOpt_Opt5_6_label", nullptr});
  {
    // The heading row has no value button, so two buttons with a colon between them are put in its
    // place, together as large as the usual button of 145 x 33.
    auto* pair = new QFrame(S_SysOpt_Opt5_6_layout);
    pair->setObjectName("PluGrp_Opt5_6_GBtn");
    pair->setFixedSize(145, 33);
    auto* l = new QHBoxLayout(pair);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    S_SysOpt_Opt5_6_button1 = MakeValueButton(pair, "S_SysOpt_Opt5_6_button1");
    S_SysOpt_Opt5_6_button1->setMinimumWidth(50);
    auto* colon = new QLabel(pair);
    colon->setObjectName("S_SysOpt_Opt5_6_label2");
    colon->setAlignment(Qt::AlignCenter);
    S_SysOpt_Opt5_6_button2 = MakeValueButton(pair, "S_SysOpt_Opt5_6_button2");
    S_SysOpt_Opt5_6_button2->setMinimumWidth(50);
    l->addWidget(S_SysOpt_Opt5_6_button1);
    l->addWidget(colon);
    l->addWidget(S_SysOpt_Opt5_6_button2);
    S_SysOpt_Opt5_6_layout->layout()->addWidget(pair);
  }
  S_SysOpt_Week_GBtn_frame = MakeRow(box, col, "S_SysOpt_Week_GBtn", 35);
  S_SysOpt_Week_GBtn = new QButtonGroup(this);
  S_SysOpt_Week_GBtn->setObjectName("S_SysOpt_Week_GBtn");
  // Not exclusive, so that several day boxes can be checked at once; a QButtonGroup lets only one
  // be checked by default.
  S_SysOpt_Week_GBtn->setExclusive(false);
  for (int i = 0; i < 7; ++i) {
    S_SysOpt_Week_CBtn[i] = new QCheckBox(S_SysOpt_Week_GBtn_frame);
    S_SysOpt_Week_CBtn[i]->setObjectName(QStringLiteral("S_SysOpt_Week_CBtn%1").arg(i + 1));
    S_SysOpt_Week_CBtn[i]->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    S_SysOpt_Week_CBtn[i]->setFocusPolicy(Qt::NoFocus);
    S_SysOpt_Week_GBtn_frame->layout()->addWidget(S_SysOpt_Week_CBtn[i]);
    // The first five boxes join the group, with ids 0 to 4 that idClicked() passes to the slot.
    if (i < 5) S_SysOpt_Week_GBtn->addButton(S_SysOpt_Week_CBtn[i], i);
  }
  S_SysOpt_Opt5_7_layout =
      SingleRow(box, col, {"S_SysOpt_Opt5_7_layout", "S_SysOpt_Opt5_7_label", "S_SysOpt_Opt5_7_button"});
  SingleRow(box, col, {"S_SysOpt_Opt5_8_layout", "S_SysOpt_Opt5_8_label", "S_SysOpt_Opt5_8_button"});
  S_SysOpt_Opt5_9_layout =
      SingleRow(box, col, {"S_SysOpt_Opt5_9_layout", "S_SysOpt_Opt5_9_label", "S_SysOpt_Opt5_9_button"});
  S_SysOpt_Opt5_10_layout =
      SingleRow(box, col, {"S_SysOpt_Opt5_10_layout", "S_SysOpt_Opt5_10_label", "S_SysOpt_Opt5_10_button"});
  S_SysOpt_Opt5_11_layout =
      SingleRow(box, col, {"S_SysOpt_Opt5_11_layout", "S_SysOpt_Opt5_11_label", "S_SysOpt_Opt5_11_button"});
  tabs->addTab(S_SysOpt_Tab5, QString());

  // Page 6.
  box = MakePage(tabs, &S_SysOpt_Tab6, "S_SysOpt_Tab6", "PluGrp_Tab6_Grp", false);
  col = box->layout();
  for (int i = 1; i <= 4; ++i) {
    // The byte arrays are named variables because Cell keeps only pointers; they have to live
    // until SingleRow() has copied the names.
    const QByteArray row = QStringLiteral("S_SysOpt_Opt6_%1_layout").arg(i).toLatin1();
    const QByteArray label = QStringLiteral("S_SysOpt_Opt6_%1_label").arg(i).toLatin1();
    const QByteArray button = QStringLiteral("S_SysOpt_Opt6_%1_button").arg(i).toLatin1();
    SingleRow(box, col, {row.constData(), label.constData(), button.constData()});
  }
  tabs->addTab(S_SysOpt_Tab6, QString());

  // The members of the widgets the dialog works with.
#define ZOQ_FIND(type, member) member = findChild<type*>(QStringLiteral(#member))
  // The macro uses the member's own name as the object name to search for. The two must therefore
  // be spelled alike and the widget must have the given type, otherwise the member is null and its
  // first use fails.
  ZOQ_FIND(QLabel, S_SysOpt_RegNum_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_RegNum_button);
  ZOQ_FIND(QPushButton, S_SysOpt_StoreNo_button);
  ZOQ_FIND(QPushButton, S_SysOpt_StoreName_button);
  ZOQ_FIND(QPushButton, S_SysOpt_FromIRC_button);
  ZOQ_FIND(QPushButton, S_SysOpt_ToIRC_button);
  ZOQ_FIND(QPushButton, S_SysOpt_RetryIRC_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Decimal_button);
  ZOQ_FIND(QPushButton, S_SysOpt_XPasswd_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Z1Passwd_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Z2Passwd_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Z3Passwd_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Z4Passwd_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Z5Passwd_button);
  ZOQ_FIND(QLabel, S_SysOpt_SysPasswd_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_SysPasswd_button);
  ZOQ_FIND(QPushButton, S_SysOpt_StrRepPwd_button);
  ZOQ_FIND(QPushButton, S_SysOpt_SendPluDesc_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldTmInOut_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldCheck1_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldCheck2_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldCheck3_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldCheck4_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldBackCheck1_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldBackCheck2_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldBackCheck3_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldBackCheck4_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldKpOrderNo_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldClkInt_button);
  ZOQ_FIND(QPushButton, S_SysOpt_DispPrnErr_button);
  ZOQ_FIND(QLabel, S_SysOpt_FrontPower_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_FrontPower_button);
  ZOQ_FIND(QLabel, S_SysOpt_Table);
  ZOQ_FIND(QPushButton, S_SysOpt_Table_button);
  ZOQ_FIND(QPushButton, S_SysOpt_HoldFactura_button);
  ZOQ_FIND(QLabel, S_SysOpt_Etc2_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_Etc2_button);
  ZOQ_FIND(QLabel, S_SysOpt_Etc3_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_Etc3_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Etc4_button);
  ZOQ_FIND(QLabel, S_SysOpt_Etc5_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_Etc5_button);
  ZOQ_FIND(QLabel, S_SysOpt_SetNetwork_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_SetNetwork_Yes_button);
  ZOQ_FIND(QLabel, S_SysOpt_Dhcp_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_Dhcp_Yes_button);
  ZOQ_FIND(QLabel, S_SysOpt_IPAddress_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_IPAddress_button);
  ZOQ_FIND(QLabel, S_SysOpt_SubnetMask_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_SubnetMask_button);
  ZOQ_FIND(QLabel, S_SysOpt_Gateway_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_Gateway_button);
  ZOQ_FIND(QLabel, S_SysOpt_DnsServer1_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_DnsServer1_button);
  ZOQ_FIND(QLabel, S_SysOpt_DnsServer2_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_DnsServer2_button);
  ZOQ_FIND(QLabel, S_SysOpt_PCEther_label);
  ZOQ_FIND(QPushButton, S_SysOpt_PCEther_button);
  ZOQ_FIND(QLabel, S_SysOpt_PCCommPort_label);
  ZOQ_FIND(QPushButton, S_SysOpt_PCCommPort_label_button);
  ZOQ_FIND(QPushButton, S_SysOpt_CrsPCEther_button);
  ZOQ_FIND(QPushButton, S_SysOpt_CrsPCCommPort_label_button);
  ZOQ_FIND(QLabel, S_SysOpt_Opt5_1_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_Opt5_1_button);
  ZOQ_FIND(QLabel, S_SysOpt_Opt5_2_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_Opt5_2_button);
  ZOQ_FIND(QLabel, S_SysOpt_Opt5_3_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_Opt5_3_button);
  ZOQ_FIND(QLabel, S_SysOpt_Opt5_4_lable);
  ZOQ_FIND(QPushButton, S_SysOpt_Opt5_4_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Opt5_5_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Opt5_7_button);
  ZOQ_FIND(QLabel, S_SysOpt_Opt5_8_label);
  ZOQ_FIND(QPushButton, S_SysOpt_Opt5_8_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Opt5_9_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Opt5_10_button);
  ZOQ_FIND(QPushButton, S_SysOpt_Opt5_11_button);
#undef ZOQ_FIND
  for (int i = 0; i < 4; ++i)
    S_SysOpt_Opt6_button[i] = findChild<QPushButton*>(QStringLiteral("S_SysOpt_Opt6_%1_button").arg(i + 1));
  // The result of the lookup is used at once, so each name in kToggleButtons must belong to a
  // button built above. Only a checkable button keeps the pressed look that ShowToggle() gives it.
  for (const char* name : kToggleButtons) findChild<QPushButton*>(Latin(name))->setCheckable(true);
}

// Puts the form back to its unfilled captions: the text of each push button is erased, values
// included, and labels get their `form` text. After a call on an open dialog the values and the
// `open` captions would have to be set again, as init() does.
void S_SystemOptDlg::languageChange() {
  setWindowTitle(Latin(kWindowCaption));
  S_SysOpt_Title_Label->clear();
  for (QPushButton* b : findChildren<QPushButton*>()) b->setText(QString());
  for (QCheckBox* c : findChildren<QCheckBox*>()) c->setText(QString());
  for (const CaptionDef& c : kCaptions)
    if (auto* label = findChild<QLabel*>(Latin(c.label))) label->setText(Latin(c.form));
  for (int i = 0; i < S_SysOpt_TabWidget->count(); ++i)
    S_SysOpt_TabWidget->setTabText(i, QStringLiteral("#%1").arg(i + 1));
}

// Turns the built form into the open dialog: it lays it out for 800 x 480, loads the working copy,
// fills in captions and values, and hides the rows that are not offered. ShowValues() and
// ApplyEnableRules() read g_SmodeOpt, so they have to follow the load.
void S_SystemOptDlg::init() {
  // Raised by the edits that make a SetRegister() call necessary on YES. It starts at zero so that
  // an opening without such an edit leaves the register setup alone.
  m_ubSetNetwork = 0;
  setGeometry(0, 0, 800, 480);
  S_SysOpt_Main_Frame->setGeometry(0, 0, 800, 480);
  S_SysOpt_Title_Label->setGeometry(0, 0, 800, 35);
  S_SysOpt_Close_Frame->setGeometry(5, 440, 790, 36);
  S_SysOpt_TabWidget->setGeometry(5, 40, 790, 395);
  S_SysOpt_Main_Frame->setFont(VeraMono(14));
  S_SysOpt_Title_Label->setFont(VeraMono(18));

  // The drawer timing of the stored record is brought into its ranges
  // first: the drawer opens by the stored record, whatever becomes of the copy.
  if (smode_opt* stored = StoredRecord()) RepairDrawerTiming(*stored);

  S_SysOpt_Title_Label->setText(toUniString(kTitle));
  S_SysOpt_Yes_button->setText(toUniString(apubYesNo[4]));
  S_SysOpt_No_button->setText(toUniString(apubYesNo[5]));
  // Taking the page out of the tabs does not delete it, so the members that point to its buttons
  // remain valid. Five tabs are left for the renaming below and for the paging keys.
  S_SysOpt_TabWidget->removeTab(S_SysOpt_TabWidget->indexOf(S_SysOpt_Tab6));
  for (int i = 0; i < S_SysOpt_TabWidget->count(); ++i)
    S_SysOpt_TabWidget->setTabText(i, QStringLiteral("OPTION#%1").arg(i + 1));

  // Cleared before the read, so that bytes the read does not fill show as zero and not as edits
  // left from an earlier opening that was closed with NO.
  std::memset(&g_SmodeOpt, 0, sizeof g_SmodeOpt);
  GetFileRec(F_SMODE_OPT, 0, 1, &g_SmodeOpt, sizeof g_SmodeOpt);
  // The register number does not come from the option record. It is kept in its own member and
  // goes back through SetRegister().
  m_ubRegNum = uint8_t(GetRegNum());

  // Only entries with an `open` text are replaced; the others keep the form caption that
  // languageChange() gave them.
  for (const CaptionDef& c : kCaptions)
    if (c.open)
      if (auto* label = findChild<QLabel*>(Latin(c.label))) label->setText(toUniString(c.open));
  ShowValues();

  // For most entries the row is hidden with its caption. The last two are single buttons whose
  // captions stay: the front power row still reads "15. RESERVED". Hidden buttons are filled and
  // updated like the others, so showing one again needs no further change here.
  for (QWidget* w : std::initializer_list<QWidget*>{
           S_SysOpt_HoldFactura_Layout, S_SysOpt_Etc4_Layout, S_SysOpt_Etc5_Layout, S_SysOpt_CrsNet_layout,
           S_SysOpt_Opt5_5_layout, S_SysOpt_Opt5_6_layout, S_SysOpt_Week_GBtn_frame, S_SysOpt_Opt5_7_layout,
           S_SysOpt_Opt5_9_layout, S_SysOpt_Opt5_10_layout, S_SysOpt_Opt5_11_layout, S_SysOpt_StrRepPwd_button,
           S_SysOpt_FrontPower_button})
    w->hide();
  // This button is not listed in kToggleButtons and ShowValues() leaves it out, so it is set up
  // here. setCheckable() has to come first, because setChecked() does nothing on a button that is
  // not checkable.
  S_SysOpt_Opt5_1_button->setCheckable(true);
  ShowToggle(S_SysOpt_Opt5_1_button, g_SmodeOpt.ubOption59 & kSmodeDallasKey);
  ApplyEnableRules();
  // Tells the tab slot to let the next tab change pass without a key click. It is set last, after
  // the tab page was removed and the values were shown.
  g_ubSysOptFirstFlag = 1;
}

// Writes the working copy onto the buttons and changes nothing in it. BCD fields go through
// Digits() and keep their leading zeros, plain numbers go through Number(), and bit fields are
// shifted and masked first.
void S_SystemOptDlg::ShowValues() {
  const smode_opt& o = g_SmodeOpt;
  S_SysOpt_RegNum_button->setText(Number(m_ubRegNum, "%02ld"));
  S_SysOpt_StoreNo_button->setText(Digits(o.aubStoreNo, 6));
  // The length is bounded by the size of the field, since a name that fills acStoreName has no
  // terminator.
  S_SysOpt_StoreName_button->setText(
      toUniString(QString::fromLatin1(o.acStoreName, qsizetype(strnlen(o.acStoreName, sizeof o.acStoreName)))));
  S_SysOpt_FromIRC_button->setText(Digits(&o.ubIrcFromReg, 2));
  S_SysOpt_ToIRC_button->setText(Digits(&o.ubIrcToReg, 2));
  S_SysOpt_RetryIRC_button->setText(Digits(&o.ubIrcRetries, 2));
  // The decimal position sits in bits 1 and 2: with only 0x04 set there, the shift gives 2 and the
  // button shows "2".
  S_SysOpt_Decimal_button->setText(Number((o.ubOption0 >> 1) & 0x03));
  // The same four asterisks appear whatever is stored, so a password of 0000 cannot be told from a
  // set one by looking at the button.
  for (QPushButton* b : {S_SysOpt_XPasswd_button, S_SysOpt_Z1Passwd_button, S_SysOpt_Z2Passwd_button,
                         S_SysOpt_Z3Passwd_button, S_SysOpt_Z4Passwd_button, S_SysOpt_Z5Passwd_button,
                         S_SysOpt_SysPasswd_button})
    b->setText(Latin(kPasswordShown));
  ShowToggle(S_SysOpt_SendPluDesc_button, o.ubOption0 & kSmodeSendPluDesc);
  S_SysOpt_HoldTmInOut_button->setText(Digits(&o.ubTimeInOutReg, 2));
  QPushButton* const checks[4] = {S_SysOpt_HoldCheck1_button, S_SysOpt_HoldCheck2_button, S_SysOpt_HoldCheck3_button,
                                  S_SysOpt_HoldCheck4_button};
  QPushButton* const backups[4] = {S_SysOpt_HoldBackCheck1_button, S_SysOpt_HoldBackCheck2_button,
                                   S_SysOpt_HoldBackCheck3_button, S_SysOpt_HoldBackCheck4_button};
  for (int i = 0; i < 4; ++i) {
    checks[i]->setText(Digits(&o.aubCheckReg[i], 2));
    backups[i]->setText(Digits(&o.aubBackupCheckReg[i], 2));
  }
  S_SysOpt_HoldKpOrderNo_button->setText(Digits(&o.ubKpOrderReg, 2));
  S_SysOpt_HoldClkInt_button->setText(Digits(&o.ubClerkIntReg, 2));
  ShowToggle(S_SysOpt_DispPrnErr_button, o.ubOption0 & kSmodeDispPrnErr);
  ShowToggle(S_SysOpt_FrontPower_button, o.ubOption35 & kSmodeFrontPower);
  ShowToggle(S_SysOpt_Table_button, o.ubOption0 & kSmodeGraphicTable);
  // Two buttons show this one field; EditDelivery() keeps them in step after a change.
  S_SysOpt_Etc2_button->setText(Digits(&o.ubDeliveryTrack, 1));
  S_SysOpt_Etc5_button->setText(Digits(&o.ubDeliveryTrack, 1));
  // The floor is the low three bits, a value of 0 to 7, so adding it to '0' gives a single digit.
  // An unset floor shows as 0 although the editor accepts only 1 to 5.
  S_SysOpt_Etc3_button->setText(QString(QChar('0' + (o.ubOption35 & 0x07))));
  ShowToggle(S_SysOpt_SetNetwork_Yes_button, o.ubNetFlags & kSmodeNetSetting);
  ShowToggle(S_SysOpt_Dhcp_Yes_button, o.ubNetFlags & kSmodeDhcp);
  S_SysOpt_IPAddress_button->setText(Address(o.aubIpAddress));
  S_SysOpt_SubnetMask_button->setText(Address(o.aubSubnetMask));
  S_SysOpt_Gateway_button->setText(Address(o.aubGateway));
  S_SysOpt_DnsServer1_button->setText(Address(o.aubDnsServer1));
  S_SysOpt_DnsServer2_button->setText(Address(o.aubDnsServer2));
  ShowToggle(S_SysOpt_PCEther_button, o.ubOption35 & kSmodePcEthernet, kEthernet, kSerial);
  ShowToggle(S_SysOpt_CrsPCEther_button, o.ubOption35 & kSmodePcEthernet, kEthernet, kSerial);
  S_SysOpt_PCCommPort_label_button->setText(Digits(o.aubPcPort, 4));
  S_SysOpt_CrsPCCommPort_label_button->setText(Digits(o.aubPcPort, 4));
  // The drawer count lies in bits 2 to 4: 0x14 shifted right by two is 5. EditBits() is called
  // with the same shift and mask when the value is edited.
  S_SysOpt_Opt5_2_button->setText(Number((o.ubOption59 >> 2) & 0x07));
  S_SysOpt_Opt5_3_button->setText(Number(o.uwDrawerOpenDelay));
  S_SysOpt_Opt5_4_button->setText(Number(o.uwDrawerOpenTime));
  // The mask limits the index to 0 to 3, which matches the four entries of kSalesAreaItems.
  S_SysOpt_Opt5_8_button->setText(Latin(kSalesAreaItems[(o.ubOption59 >> 5) & 0x03]));
}

// Greys out what the present flags make pointless: DHCP needs the network setting, the addresses
// need the network setting without DHCP, and the port needs Ethernet. It only reads the flags, so
// it must be called after each change to one of them. Disabled fields keep their values in the
// copy.
void S_SystemOptDlg::ApplyEnableRules() {
  const bool network = g_SmodeOpt.ubNetFlags & kSmodeNetSetting;
  const bool dhcp = g_SmodeOpt.ubNetFlags & kSmodeDhcp;
  S_SysOpt_Dhcp_Yes_button->setEnabled(network);
  for (QPushButton* b : {S_SysOpt_IPAddress_button, S_SysOpt_SubnetMask_button, S_SysOpt_Gateway_button,
                         S_SysOpt_DnsServer1_button, S_SysOpt_DnsServer2_button})
    b->setEnabled(network && !dhcp);
  const bool ethernet = g_SmodeOpt.ubOption35 & kSmodePcEthernet;
  S_SysOpt_PCCommPort_label_button->setEnabled(ethernet);
  S_SysOpt_CrsPCCommPort_label_button->setEnabled(ethernet);
}

// Brings caption and pressed state in line with `set`. A null `yes` or `no` falls back to the
// general texts of apubYesNo. setChecked() does not emit clicked(), so a slot can call this for
// its own button without being entered again.
void S_SystemOptDlg::ShowToggle(QPushButton* button, bool set, const char* yes, const char* no) {
  button->setText(Latin(set ? (yes ? yes : apubYesNo[0]) : (no ? no : apubYesNo[1])));
  button->setChecked(set);
}

// `bit` must be a single bit of `byte`. The new state shown is read back from the byte, so the
// button follows the record and not the checked state that Qt flipped on the click.
void S_SystemOptDlg::Toggle(QPushButton* button, uint8_t* byte, uint8_t bit) {
  doTouchBuzzer();
  *byte ^= bit;
  ShowToggle(button, *byte & bit);
}

// Asks for a number starting from the current value and stores it as packed BCD. The field and the
// button change only if the input was not cancelled and PutDigits() accepted the text; true means
// exactly that. The limits are checked by GetNumInput() alone, and several callers pass 0, 0 for
// them. Store number 12 is stored as 00 00 12 and shown as "000012".
bool S_SystemOptDlg::EditBcd(QPushButton* button, const char* title, uint8_t* field, int digits, uint32_t min,
                             uint32_t max) {
  doTouchBuzzer();
  char text[kBcdFieldMax + 2];
  std::snprintf(text, sizeof text, "%ld", BcdValue(field, digits));
  if (GetNumInput(title, text, sizeof text, text, min, max, digits, 0, 0, 0, 0) < 0) return false;
  if (!PutDigits(field, digits, text)) return false;
  button->setText(Digits(field, digits));
  return true;
}

// Works like EditBcd() for a field of four digits, but the button gets asterisks instead of the
// new value. An empty entry is stored as 0000, which the title gives as no password.
bool S_SystemOptDlg::EditPassword(QPushButton* button, const char* title, uint8_t* field) {
  doTouchBuzzer();
  char text[kBcdFieldMax + 2];
  std::snprintf(text, sizeof text, "%ld", BcdValue(field, 4));
  // The digits show as asterisks while they are typed.
  const int rc = GetNumInput(title, text, sizeof text, text, 0, 0, 4, 1, 0, 0, 0);
  // The text has to be used before the buffer is cleared on the next line, so the outcome is kept
  // in a variable for the button and the return value.
  const bool stored = rc >= 0 && PutDigits(field, 4, text);
  std::memset(text, 0, sizeof text);
  if (stored) button->setText(Latin(kPasswordShown));
  return stored;
}

// For plain binary numbers, not BCD. The limits are tested again here after the input, so a delay
// of 1500 is refused although it has only four digits. `max` must fit in 16 bits, because the
// accepted value is cut to that size.
bool S_SystemOptDlg::EditU16(QPushButton* button, const char* title, uint16_t* field, uint32_t min, uint32_t max,
                             int digits) {
  doTouchBuzzer();
  char text[12];
  std::snprintf(text, sizeof text, "%u", unsigned(*field));
  if (GetNumInput(title, text, sizeof text, text, min, max, digits, 0, 0, 0, 0) < 0) return false;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 10);
  // Refuses an empty text, where `end` does not move, and a text with something after the digits.
  // A negative number wraps to a huge one in strtoul() and then fails the upper limit.
  if (end == text || *end != '\0' || v < min || v > max) return false;
  *field = uint16_t(v);
  button->setText(Number(long(v)));
  return true;
}

// Edits a one-digit value packed into part of a byte and leaves the other bits as they are. With
// shift 2 and mask 7, a count of 5 clears 0x1C and sets 0x14. `max` must fit in the mask. This
// editor makes no key click, so a caller that wants one sounds it first.
bool S_SystemOptDlg::EditBits(QPushButton* button, const char* title, uint8_t* byte, int shift, int mask,
                              uint32_t min, uint32_t max) {
  char text[4];
  std::snprintf(text, sizeof text, "%d", (*byte >> shift) & mask);
  if (GetNumInput(title, text, sizeof text, text, min, max, 1, 0, 0, 0, 0) < 0) return false;
  // Exactly one digit is accepted, so an empty text ends here and leaves the byte unchanged.
  if (text[0] < '0' || text[0] > '9' || text[1] != '\0') return false;
  const int v = text[0] - '0';
  if (v < int(min) || v > int(max)) return false;
  *byte = uint8_t((*byte & ~(mask << shift)) | ((v & mask) << shift));
  button->setText(Latin(text));
  return true;
}

// Edits one of the four-byte network addresses in the working copy. Success also raises
// m_ubSetNetwork, so that YES calls SetRegister() after the record is written.
void S_SystemOptDlg::EditAddress(QPushButton* button, const char* title, uint8_t* address) {
  doTouchBuzzer();
  char text[24];
  FormatIpAddress(address, text, sizeof text);
  if (GetNumInput(title, text, sizeof text, text, 0, 99, 0, 0, 255, 0, 255) < 0) return;
  // Parsed into a local array first, so a text that is no address gives an error message and the
  // old address stays in the copy.
  uint8_t parsed[4];
  if (!ParseIpAddress(text, parsed)) {
    DispErr(GetECRpxgp(), kErrNetSetting);
    return;
  }
  std::memcpy(address, parsed, 4);
  m_ubSetNetwork = 1;
  // Shown from the stored bytes and not from the typed text, so the button has the same form as
  // after a fresh opening.
  button->setText(Address(address));
}

// Serves both buttons that show the delivery track, which is why it updates the two of them and
// needs nothing from `button`. The field is one BCD byte, converted to a plain number for the
// input and back again.
void S_SystemOptDlg::EditDelivery(QPushButton* button, const char* title) {
  doTouchBuzzer();
  char text[4];
  std::snprintf(text, sizeof text, "%d", BcdByte(g_SmodeOpt.ubDeliveryTrack));
  if (GetNumInput(title, text, sizeof text, text, 0, 4, 1, 0, 0, 0, 0) < 0) return;
  const int v = std::atoi(text);
  if (v < 0 || v > 4) return;
  g_SmodeOpt.ubDeliveryTrack = ToBcdByte(v);
  S_SysOpt_Etc2_button->setText(Number(v));
  S_SysOpt_Etc5_button->setText(Number(v));
  (void)button;
}

// ---- value slots ----

void S_SystemOptDlg::S_SysOpt_RegNum_button_clicked() {
  doTouchBuzzer();
  char text[4];
  std::snprintf(text, sizeof text, "%d", int(m_ubRegNum));
  if (GetNumInput("1.  REGISTER # (01-32)", text, sizeof text, text, 1, 32, 2, 0, 0, 0, 0) < 0) return;
  const int reg = std::atoi(text);
  // Text that is no number becomes 0 in atoi() and is refused here together with numbers outside 1
  // to 32.
  if (reg < 1 || reg > 32) return;
  m_ubRegNum = uint8_t(reg);
  // The new number exists only in m_ubRegNum until YES. Without this mark YES would skip
  // SetRegister() and the number would be lost.
  m_ubSetNetwork = 1;
  S_SysOpt_RegNum_button->setText(Number(reg, "%02ld"));
}

void S_SystemOptDlg::S_SysOpt_StoreNo_button_clicked() {
  EditBcd(S_SysOpt_StoreNo_button, "2.  STORE #", g_SmodeOpt.aubStoreNo, 6, 0, 0);
}

void S_SystemOptDlg::S_SysOpt_StoreName_button_clicked() {
  doTouchBuzzer();
  // One byte longer than the field and zeroed, so that a name filling the whole field is still
  // terminated when it is handed on as a string.
  char initial[sizeof g_SmodeOpt.acStoreName + 1] = {};
  std::memcpy(initial, g_SmodeOpt.acStoreName, sizeof g_SmodeOpt.acStoreName);
  char result[sizeof g_SmodeOpt.acStoreName + 1] = {};
  if (GetStrInput("STORE NAME", initial, result, sizeof result, int(sizeof g_SmodeOpt.acStoreName), 0, 1, 2) < 0)
    return;
  // The name becomes a folder of the backups: a name that could leave it,
  // or that the folder could not carry, is refused.
  if (!SetStoreName(g_SmodeOpt, result)) {
    DispErr(GetECRpxgp(), kErrBadValue);
    return;
  }
  S_SysOpt_StoreName_button->setText(toUniString(Latin(result)));
}

// FROM and TO are entered as a pair: once FROM is accepted, the input for TO opens by itself.
// Cancelling FROM ends the sequence, while cancelling TO keeps the new FROM.
void S_SystemOptDlg::S_SysOpt_FromIRC_button_clicked() {
  if (!EditBcd(S_SysOpt_FromIRC_button, "3.  IRC : FROM REGISTER #", &g_SmodeOpt.ubIrcFromReg, 2, 0, 32)) return;
  S_SysOpt_ToIRC_button_clicked();
}

void S_SystemOptDlg::S_SysOpt_ToIRC_button_clicked() {
  EditBcd(S_SysOpt_ToIRC_button, "4.  IRC : TO REGISTER #", &g_SmodeOpt.ubIrcToReg, 2, 0, 32);
}

void S_SystemOptDlg::S_SysOpt_RetryIRC_button_clicked() {
  EditBcd(S_SysOpt_RetryIRC_button, "5.  IRC # OF RETRIES", &g_SmodeOpt.ubIrcRetries, 2, 0, 0);
}

void S_SystemOptDlg::S_SysOpt_Decimal_button_clicked() {
  doTouchBuzzer();
  const int choice = DspPopupMenu(4, "6.  PRINT/DISPLAY DECIMAL POSITION", kDecimalItems, 0, 1, 2, 280, 999, 999);
  // A negative result leaves the setting alone; anything above 3 would spill out of the two bits
  // written below.
  if (choice < 0 || choice > 3) return;
  // Clears bits 1 and 2 and puts the choice there: position 3 sets 0x06. The other options in the
  // byte are kept.
  g_SmodeOpt.ubOption0 = uint8_t((g_SmodeOpt.ubOption0 & ~0x06) | (choice << 1));
  S_SysOpt_Decimal_button->setText(Number(choice));
}

void S_SystemOptDlg::S_SysOpt_XPasswd_button_clicked() {
  const std::string title = std::string(kPasswdTitle) + " - X";
  EditPassword(S_SysOpt_XPasswd_button, title.c_str(), g_SmodeOpt.aubXPasswd);
}

void S_SystemOptDlg::S_SysOpt_Z1Passwd_button_clicked() {
  // The temporary string lives until the whole call expression ends, so the title stays valid
  // while the input is open. The passwords Z1 to Z5 sit at index 0 to 4 of aubZPasswd.
  EditPassword(S_SysOpt_Z1Passwd_button, (std::string(kPasswdTitle) + " - Z1").c_str(), g_SmodeOpt.aubZPasswd[0]);
}
void S_SystemOptDlg::S_SysOpt_Z2Passwd_button_clicked() {
  EditPassword(S_SysOpt_Z2Passwd_button, (std::string(kPasswdTitle) + " - Z2").c_str(), g_SmodeOpt.aubZPasswd[1]);
}
void S_SystemOptDlg::S_SysOpt_Z3Passwd_button_clicked() {
  EditPassword(S_SysOpt_Z3Passwd_button, (std::string(kPasswdTitle) + " - Z3").c_str(), g_SmodeOpt.aubZPasswd[2]);
}
void S_SystemOptDlg::S_SysOpt_Z4Passwd_button_clicked() {
  EditPassword(S_SysOpt_Z4Passwd_button, (std::string(kPasswdTitle) + " - Z4").c_str(), g_SmodeOpt.aubZPasswd[3]);
}
void S_SystemOptDlg::S_SysOpt_Z5Passwd_button_clicked() {
  EditPassword(S_SysOpt_Z5Passwd_button, (std::string(kPasswdTitle) + " - Z5").c_str(), g_SmodeOpt.aubZPasswd[4]);
}
void S_SystemOptDlg::S_SysOpt_SysPasswd_button_clicked() {
  EditPassword(S_SysOpt_SysPasswd_button, kSysPasswdTitle, g_SmodeOpt.aubSysClerkPasswd);
}

void S_SystemOptDlg::S_SysOpt_SendPluDesc_button_clicked() {
  Toggle(S_SysOpt_SendPluDesc_button, &g_SmodeOpt.ubOption0, kSmodeSendPluDesc);
}

void S_SystemOptDlg::S_SysOpt_HoldTmInOut_button_clicked() {
  EditBcd(S_SysOpt_HoldTmInOut_button, "9.  REG# HOLDS TIME IN/OUT DATA", &g_SmodeOpt.ubTimeInOutReg, 2, 0, 32);
}

void S_SystemOptDlg::S_SysOpt_HoldCheck1_button_clicked() {
  EditBcd(S_SysOpt_HoldCheck1_button, "CHECK#1", &g_SmodeOpt.aubCheckReg[0], 2, 0, 32);
}
void S_SystemOptDlg::S_SysOpt_HoldCheck2_button_clicked() {
  EditBcd(S_SysOpt_HoldCheck2_button, "CHECK#2", &g_SmodeOpt.aubCheckReg[1], 2, 0, 32);
}
void S_SystemOptDlg::S_SysOpt_HoldCheck3_button_clicked() {
  EditBcd(S_SysOpt_HoldCheck3_button, "CHECK#3", &g_SmodeOpt.aubCheckReg[2], 2, 0, 32);
}
void S_SystemOptDlg::S_SysOpt_HoldCheck4_button_clicked() {
  EditBcd(S_SysOpt_HoldCheck4_button, "CHECK#4", &g_SmodeOpt.aubCheckReg[3], 2, 0, 32);
}
void S_SystemOptDlg::S_SysOpt_HoldBackCheck1_button_clicked() {
  EditBcd(S_SysOpt_HoldBackCheck1_button, "CHECK#1", &g_SmodeOpt.aubBackupCheckReg[0], 2, 0, 32);
}
void S_SystemOptDlg::S_SysOpt_HoldBackCheck2_button_clicked() {
  EditBcd(S_SysOpt_HoldBackCheck2_button, "CHECK#2", &g_SmodeOpt.aubBackupCheckReg[1], 2, 0, 32);
}
void S_SystemOptDlg::S_SysOpt_HoldBackCheck3_button_clicked() {
  EditBcd(S_SysOpt_HoldBackCheck3_button, "CHECK#3", &g_SmodeOpt.aubBackupCheckReg[2], 2, 0, 32);
}
void S_SystemOptDlg::S_SysOpt_HoldBackCheck4_button_clicked() {
  EditBcd(S_SysOpt_HoldBackCheck4_button, "CHECK#4", &g_SmodeOpt.aubBackupCheckReg[3], 2, 0, 32);
}

void S_SystemOptDlg::S_SysOpt_HoldKpOrderNo_button_clicked() {
  EditBcd(S_SysOpt_HoldKpOrderNo_button, "12. REG# HOLDS KP GLOBAL ORDER#", &g_SmodeOpt.ubKpOrderReg, 2, 0, 32);
}

// Changes only the copy, as the neighbouring register fields do, but this one has further effects
// on YES: CommitClerkInterrupt() compares it with the stored register, and 0 there means that no
// register holds the data.
void S_SystemOptDlg::S_SysOpt_HoldClkInt_button_clicked() {
  EditBcd(S_SysOpt_HoldClkInt_button, "13. REG# HOLDS CLERK INTERRUPT DATA", &g_SmodeOpt.ubClerkIntReg, 2, 0, 32);
}

void S_SystemOptDlg::S_SysOpt_DispPrnErr_button_clicked() {
  Toggle(S_SysOpt_DispPrnErr_button, &g_SmodeOpt.ubOption0, kSmodeDispPrnErr);
}

void S_SystemOptDlg::S_SysOpt_FrontPower_button_clicked() {
  Toggle(S_SysOpt_FrontPower_button, &g_SmodeOpt.ubOption35, kSmodeFrontPower);
}

void S_SystemOptDlg::S_SysOpt_Table_button_clicked() {
  Toggle(S_SysOpt_Table_button, &g_SmodeOpt.ubOption0, kSmodeGraphicTable);
}

void S_SystemOptDlg::S_SysOpt_Etc2_button_clicked() {
  EditDelivery(S_SysOpt_Etc2_button, "17. TRACK# HOLDS DELIVERY TABLE");
}

void S_SystemOptDlg::S_SysOpt_Etc5_button_clicked() {
  EditDelivery(S_SysOpt_Etc5_button, "17. TRACK# HOLDS DELIVERY TABLE");
}

void S_SystemOptDlg::S_SysOpt_Etc3_button_clicked() {
  // No key click of its own.
  EditBits(S_SysOpt_Etc3_button, "18. DEFAULT FLOOR NUMBER(1-5)", &g_SmodeOpt.ubOption35, 0, 0x07, 1, 5);
}

// The mark stays set even if a second press restores the flag, so YES then calls SetRegister() all
// the same. The address buttons depend on the flag, hence the refresh after the toggle.
void S_SystemOptDlg::S_SysOpt_SetNetwork_Yes_button_clicked() {
  m_ubSetNetwork = 1;
  Toggle(S_SysOpt_SetNetwork_Yes_button, &g_SmodeOpt.ubNetFlags, kSmodeNetSetting);
  ApplyEnableRules();
}

void S_SystemOptDlg::S_SysOpt_Dhcp_Yes_button_clicked() {
  m_ubSetNetwork = 1;
  Toggle(S_SysOpt_Dhcp_Yes_button, &g_SmodeOpt.ubNetFlags, kSmodeDhcp);
  ApplyEnableRules();
}

void S_SystemOptDlg::S_SysOpt_IPAddress_button_clicked() {
  EditAddress(S_SysOpt_IPAddress_button, "  IP ADDRESS", g_SmodeOpt.aubIpAddress);
}
void S_SystemOptDlg::S_SysOpt_SubnetMask_button_clicked() {
  EditAddress(S_SysOpt_SubnetMask_button, "  SUBNET MASK", g_SmodeOpt.aubSubnetMask);
}
void S_SystemOptDlg::S_SysOpt_Gateway_button_clicked() {
  EditAddress(S_SysOpt_Gateway_button, "  GATEWAY", g_SmodeOpt.aubGateway);
}
void S_SystemOptDlg::S_SysOpt_DnsServer1_button_clicked() {
  EditAddress(S_SysOpt_DnsServer1_button, "  DNS SERVERS#1", g_SmodeOpt.aubDnsServer1);
}
void S_SystemOptDlg::S_SysOpt_DnsServer2_button_clicked() {
  EditAddress(S_SysOpt_DnsServer2_button, "  DNS SERVERS#2", g_SmodeOpt.aubDnsServer2);
}

// Toggle() is not used because it shows yes and no texts on one button, while here two buttons
// have to change together and name the connection. The port number can be edited only with
// Ethernet, so the enable rules run again.
void S_SystemOptDlg::S_SysOpt_PCEther_button_clicked() {
  doTouchBuzzer();
  g_SmodeOpt.ubOption35 ^= kSmodePcEthernet;
  const bool ethernet = g_SmodeOpt.ubOption35 & kSmodePcEthernet;
  ShowToggle(S_SysOpt_PCEther_button, ethernet, kEthernet, kSerial);
  ShowToggle(S_SysOpt_CrsPCEther_button, ethernet, kEthernet, kSerial);
  ApplyEnableRules();
}

// EditBcd() updates the first port button only; on success its text is copied to the second, which
// shows the same field.
void S_SystemOptDlg::S_SysOpt_PCCommPort_label_button_clicked() {
  if (EditBcd(S_SysOpt_PCCommPort_label_button, "PC CONNECTION PORT NUMBER", g_SmodeOpt.aubPcPort, 4, 0, 0))
    S_SysOpt_CrsPCCommPort_label_button->setText(S_SysOpt_PCCommPort_label_button->text());
}

void S_SystemOptDlg::S_SysOpt_Opt5_1_button_clicked() {
  Toggle(S_SysOpt_Opt5_1_button, &g_SmodeOpt.ubOption59, kSmodeDallasKey);
}

void S_SystemOptDlg::S_SysOpt_Opt5_2_button_clicked() {
  // The click is made here because EditBits() makes none.
  doTouchBuzzer();
  EditBits(S_SysOpt_Opt5_2_button, "20. DRAWER OPEN COUNT (1-5)", &g_SmodeOpt.ubOption59, 2, 0x07, 1, 5);
}

void S_SystemOptDlg::S_SysOpt_Opt5_3_button_clicked() {
  // The edit runs on a local value, which is copied into the record only when EditU16() has
  // accepted the input.
  uint16_t v = g_SmodeOpt.uwDrawerOpenDelay;
  if (EditU16(S_SysOpt_Opt5_3_button, "21. DRAWER OPEN DELAY (100-1000 ms)", &v, 100, 1000, 4))
    g_SmodeOpt.uwDrawerOpenDelay = v;
}

void S_SystemOptDlg::S_SysOpt_Opt5_4_button_clicked() {
  uint16_t v = g_SmodeOpt.uwDrawerOpenTime;
  if (EditU16(S_SysOpt_Opt5_4_button, "22. DRAWER OPEN TIME (100-500 ms)", &v, 100, 500, 3))
    g_SmodeOpt.uwDrawerOpenTime = v;
}

void S_SystemOptDlg::S_SysOpt_Opt5_8_button_clicked() {
  doTouchBuzzer();
  const int choice = DspPopupMenu(4, "23. SALES AREA CONFIGURATION", kSalesAreaItems, 0, 1, 0, 280, 999, 999);
  if (choice < 0 || choice > 3) return;
  // Three bits are cleared though the choice needs two, so the top bit ends up zero and shifting
  // the byte right by five gives back the choice itself, as YES does when it applies the area.
  // FULL SCREEN, choice 3, is stored as 0x60.
  g_SmodeOpt.ubOption59 = uint8_t((g_SmodeOpt.ubOption59 & ~0xE0) | (choice << 5));
  S_SysOpt_Opt5_8_button->setText(Latin(kSalesAreaItems[choice]));
}

// ---- slots of the controls that edit nothing ----

void S_SystemOptDlg::S_SysOpt_StrRepPwd_button_clicked() {}
// The constructor connects each push button to a slot of its own name, hidden ones included, so
// these slots have to exist although they do nothing.
void S_SystemOptDlg::S_SysOpt_HoldFactura_button_clicked() {}
void S_SystemOptDlg::S_SysOpt_Etc4_button_clicked() {}
void S_SystemOptDlg::S_RebootMsg() {}
void S_SystemOptDlg::S_RebootSys() {}
void S_SystemOptDlg::S_SysOpt_Opt5_5_button_clicked() { doTouchBuzzer(); }
void S_SystemOptDlg::S_SysOpt_Opt5_6_button1_clicked() {}
void S_SystemOptDlg::S_SysOpt_Opt5_6_button2_clicked() {}
void S_SystemOptDlg::S_SysOpt_Opt5_7_button_clicked() {}
void S_SystemOptDlg::S_SysOpt_Opt5_9_button_clicked() {}
void S_SystemOptDlg::S_SysOpt_Opt5_10_button_clicked() {}
void S_SystemOptDlg::S_SysOpt_Opt5_11_button_clicked() {}
// Connected to the group of the day check boxes, whose row init() hides. The argument is the id
// within the group.
void S_SystemOptDlg::S_SysOpt_Week_GBtn_clicked(int) {}
void S_SystemOptDlg::S_SysOpt_Opt6_1_button_clicked() {}
void S_SystemOptDlg::S_SysOpt_Opt6_2_button_clicked() {}
void S_SystemOptDlg::S_SysOpt_Opt6_3_button_clicked() {}
void S_SystemOptDlg::S_SysOpt_Opt6_4_button_clicked() {}
void S_SystemOptDlg::S_SysOpt_CrsNet_Type() { doTouchBuzzer(); }

void S_SystemOptDlg::S_SysOpt_TabWidget_currentChanged(QWidget*) {
  // The first tab change after init() only uses up the flag; later changes sound the key click.
  if (g_ubSysOptFirstFlag) {
    g_ubSysOptFirstFlag = 0;
    return;
  }
  doTouchBuzzer();
}

// ---- closing ----

int S_SystemOptDlg::CommitClerkInterrupt() {
  // Carries out a changed clerk interrupt register before the record is written, and returns a
  // negative code if that fails, on which YES stops with the dialog still open. A new register
  // reopens the clerk checks, a register set to 0 removes the clerk's check, and an unchanged one
  // does nothing.
  remote_global* ctx = GetECRpxgp();
  smode_opt* stored = StoredRecord();
  // Both values are taken at the start: `old` is needed to see the change and to undo it, and it
  // would be gone once the stored field is overwritten below.
  const uint8_t old = stored->ubClerkIntReg, now = g_SmodeOpt.ubClerkIntReg;
  // With an employee number of 0 nothing is reopened or deleted; the new register is simply stored
  // with the rest of the record.
  if (ctx->swEmpNo == 0) return 0;
  // A change from 2 to 5 or from 0 to 5 takes this branch; a change from 5 to 0 goes to the one
  // below.
  if (now != old && now != 0) {
    // The check layer finds the master in the stored record.
    stored->ubClerkIntReg = now;
    if (const int rc = ReopenClkCheck(ctx); rc < 0) {
      // The stored field goes back to its old value when the reopening fails, so the record
      // matches what it was before YES was pressed.
      stored->ubClerkIntReg = old;
      DispErr(ctx, rc);
      return rc;
    }
    return 0;
  }
  // The register was given up, so the check that ctx->pubClk points to is deleted under the clerk
  // interrupt code. The open mark is cleared only after the deletion succeeded.
  if (now == 0 && old != 0 && ctx->pubClk != nullptr) {
    if (const int rc = MngCheck(ctx, F_CLK_INT, kClkIntCode, kChkOpDelete, ctx->pubClk); rc < 0) {
      DispErr(ctx, rc);
      return rc;
    }
    ctx->ubClkChkOpen = 0;
  }
  return 0;
}

// Each step that can stop the closing comes before or at the write of the record; a failure there
// shows an error and leaves the dialog open with its edits. What follows the write acts on the
// stored options, and the dialog then closes in any case.
void S_SystemOptDlg::S_SysOpt_Yes_button_clicked() {
  remote_global* ctx = GetECRpxgp();
  doTouchBuzzer();
  smode_opt* stored = StoredRecord();
  if (stored == nullptr) {
    DispErr(ctx, kErrWrongFile);
    return;
  }
  int link = -1;
  // The exclusive or finds out whether the connection type changed. This has to be done before the
  // write, because the link to reset is the one used so far: kPcTcpLink if the stored type was
  // Ethernet, otherwise the device that GetDevice() returns. Without a change `link` stays -1.
  if ((stored->ubOption35 ^ g_SmodeOpt.ubOption35) & kSmodePcEthernet)
    link = (stored->ubOption35 & kSmodePcEthernet) ? kPcTcpLink : GetDevice(3, 0);
  // A new PC port is taken by the PC link's listener at the next start.
  if (CommitClerkInterrupt() < 0) return;

  if (PutFileRec(F_SMODE_OPT, 0, 1, &g_SmodeOpt, sizeof g_SmodeOpt) < 0) {
    DispErr(ctx, kErrWrongFile);
    return;
  }
  // Runs after the record is written and only if a network value or the register number was
  // touched. An error is reported, but the record stays written and the closing goes on.
  if (m_ubSetNetwork) {
    if (const int rc = SetRegister(m_ubRegNum); rc < 0) DispErr(ctx, rc);
  }
  // Skips both the unchanged case, which left -1, and a GetDevice() result that is not positive.
  if (link > 0) ResetPcComm(link);
  // Read from the stored record after the write, so the area that is applied is the one that was
  // stored.
  DoChangeSaleArea(uint8_t(StoredRecord()->ubOption59 >> 5));
  accept();
}

// The edits remain in g_SmodeOpt but are not written, and the next opening loads the copy afresh.
// The drawer timing that init() corrected in the stored record stays corrected.
void S_SystemOptDlg::S_SysOpt_No_button_clicked() {
  doTouchBuzzer();
  reject();
}

void S_SystemOptDlg::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  // Both keys act as NO and go through its slot, so they make the same key click and drop the
  // edits.
  if (key == kKeyDone || key == Qt::Key_Escape) {
    S_SysOpt_No_button_clicked();
    return;
  }
  if (key == kKeyPageUp || key == kKeyPageDown) {
    const int n = S_SysOpt_TabWidget->count();
    const int at = S_SysOpt_TabWidget->currentIndex();
    // The index is held within the first and last tab, so paging does not wrap round. At either
    // end it stays the same, and QTabWidget then reports no change and no click sounds.
    S_SysOpt_TabWidget->setCurrentIndex(key == kKeyPageUp ? std::max(at - 1, 0) : std::min(at + 1, n - 1));
    return;
  }
  // Other keys get the standard QDialog handling.
  QDialog::keyPressEvent(e);
}
