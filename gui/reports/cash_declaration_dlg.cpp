/*
 * Runs the dialog in which a cashier declares the counted cash, piece by piece, with a float.
 * Number keys fill a digit buffer, and a denomination or FLOAT key then consumes it, updates the
 * declaration, redraws the affected table rows and clears the entry. The float is stored as soon
 * as it is keyed, while the counts live in the dialog and go with it unless printed. The entry
 * buffer, its length and the X/TIME flag are shared by the key handlers and must be reset
 * together.
 */
#include "gui/reports/cash_declaration_dlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/core/drawer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/main_window.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/text_fmt.h"
#include "system/dialog_parts.h"

namespace {

// The index is the button's id in its group and must stay in step with the object names below. For
// a denomination it is also the index into the declaration's counts.
constexpr const char* kDenomKeys[16] = {"200", "100", "50", "20", "10", "5", "2", "1",
                                        "50c", "20c", "10c", "5c", "2c", "1c", "FLOAT", "CLR"};
constexpr const char* kDenomKeyNames[16] = {
    "XzCashDecWXN200", "XzCashDecWXN100", "XzCashDecWXN50", "XzCashDecWXN20", "XzCashDecWXN10", "XzCashDecWXN5",
    "XzCashDecWXN2",   "XzCashDecWXN1",   "XzCashDecWXN50c", "XzCashDecWXN20c", "XzCashDecWXN10c", "XzCashDecWXN5c",
    "XzCashDecWXN2c",  "XzCashDecWXN1c",  "XzCashDecWXNFloat", "XzCashDecFunc20"};
// Rows are shifted by one against the key ids because FLOAT comes first: key "20" has id 3 and row
// 4.
constexpr const char* kRowHeads[17] = {"FLOAT", "200", "100", "50", "20", "10", "5", "2", "1", "50 c", "20 c",
                                       "10 c", "5 c", "2 c", "1 c", "-------------", "TILL CASH"};
struct NumKey {
  const char* caption;
  const char* name;
  int id;
};
// Listed in screen order, three to a row. The ids of "00" and X/TIME are kept clear of the digits
// 0 to 9, whose id is their value.
constexpr NumKey kNumKeys[12] = {{"7", "XzCashDecBtn7", 7}, {"8", "XzCashDecBtn8", 8}, {"9", "XzCashDecBtn9", 9},
                                 {"4", "XzCashDecBtn4", 4}, {"5", "XzCashDecBtn5", 5}, {"6", "XzCashDecBtn6", 6},
                                 {"1", "XzCashDecBtn1", 1}, {"2", "XzCashDecBtn2", 2}, {"3", "XzCashDecBtn3", 3},
                                 {"0", "XzCashDecBtn0", 0}, {"00", "XzCashDecBtn00", 100},
                                 {"X/TIME", "XzCashDecBtnDot", 200}};
constexpr int kTillRow = 16;
// Codes for ProcessKeys, following the digits 0 to 9; they differ from the button ids, and the
// click handler translates.
constexpr int kKeyDoubleZero = 10, kKeyXTime = 11;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  // The leading :: is needed because this function hides the global one of the same name. The zero
  // geometry is replaced by the caller.
  QPushButton* b = ::MakeButton(parent, name, 0, 0, 0, 0);
  b->setText(toUniString(caption));
  return b;
}

}  // namespace

XzCashDecWXN::XzCashDecWXN(QWidget* parent, const char* name)
    : EntryDialog(parent ? parent : MainWidget(), Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(name ? name : "XzCashDecWXN");
  setModal(true);
  resize(639, 480);
  frame_ = new QFrame(this);
  frame_->setObjectName("frame18");
  frame_->setGeometry(0, 0, 640, 480);
  Fill(frame_, QColor(116, 181, 255));

  title_ = new QLabel(frame_);
  title_->setObjectName("XzCashDec_Label");
  title_->setGeometry(0, 0, 640, 35);
  title_->setAlignment(Qt::AlignCenter);
  Fill(title_, QColor(170, 170, 255));

  table_ = new QTableWidget(17, 2, frame_);
  table_->setObjectName("XzCashDecTable");
  table_->setGeometry(5, 40, 320, 435);
  table_->setFocusPolicy(Qt::NoFocus);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setHorizontalHeaderLabels({"COUNT", "TODAY       "});
  QStringList heads;
  for (const char* h : kRowHeads) heads << h;
  table_->setVerticalHeaderLabels(heads);
  // QTableWidget returns null for a cell without an item, and RedrawDesc writes to cells
  // unchecked, so they are filled here.
  for (int r = 0; r < 17; ++r)
    for (int c = 0; c < 2; ++c) table_->setItem(r, c, new QTableWidgetItem);

  entry_ = new QLabel(frame_);
  entry_->setObjectName("XzCashDecLabel");
  entry_->setGeometry(335, 40, 300, 35);
  entry_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Fill(entry_, QColor(220, 220, 220));

  auto* pads = new QFrame(frame_);
  pads->setObjectName("XzCashDecBtnGrp");
  pads->setGeometry(335, 80, 300, 350);
  denoms_ = new QButtonGroup(this);
  for (int i = 0; i < 16; ++i) {
    QPushButton* b = MakeButton(pads, kDenomKeyNames[i], kDenomKeys[i]);
    // Four keys to a row: FLOAT, id 14, lands in column 2 of row 3, at x = 5 + 146 = 151 and y = 5
    // + 120 = 125.
    b->setGeometry(5 + (i % 4) * 73, 5 + (i / 4) * 40, 70, 37);
    denoms_->addButton(b, i);
  }
  numbers_ = new QButtonGroup(this);
  for (int i = 0; i < 12; ++i) {
    QPushButton* b = MakeButton(pads, kNumKeys[i].name, kNumKeys[i].caption);
    b->setGeometry(5 + (i % 3) * 97, 170 + (i / 3) * 44, 94, 41);
    numbers_->addButton(b, kNumKeys[i].id);
  }
  ok_ = MakeButton(frame_, "XzCashDecOK", apubYesNo[4]);
  cancel_ = MakeButton(frame_, "XzCashDecCancel", apubYesNo[5]);
  print_ = MakeButton(frame_, "XzCashDecPrint", "PRINT");
  reset_ = MakeButton(frame_, "XzCashDecReset", "RESET");
  int x = 335;
  for (QPushButton* b : {ok_, cancel_, print_, reset_}) {
    b->setGeometry(x, 435, 72, 40);
    x += 75;
  }
  connect(ok_, &QPushButton::clicked, this, &XzCashDecWXN::XzCashDecOK_clicked);
  connect(cancel_, &QPushButton::clicked, this, &XzCashDecWXN::XzCashDecCancel_clicked);
  connect(print_, &QPushButton::clicked, this, &XzCashDecWXN::XzCashDecPrint_clicked);
  connect(reset_, &QPushButton::clicked, this, &XzCashDecWXN::XzCashDecReset_clicked);
  connect(numbers_, &QButtonGroup::idClicked, this, &XzCashDecWXN::XzCashDecNumWXN_clicked);
  connect(denoms_, &QButtonGroup::idClicked, this, &XzCashDecWXN::CashDecBtnGrpWXN_clicked);
  // Comes last because it writes to the title and the table.
  init();
}

XzCashDecWXN::~XzCashDecWXN() = default;

void XzCashDecWXN::init() {
  decl_ = cash_decl{};
  entryLength_ = 0;
  std::memset(entryBuffer_, 0, sizeof entryBuffer_);
  setFont(VeraMono(14));
  func_idx = 0;
  xtime_ = 0;
  languageChange();
  decl_.expectedError = ReadExpectedCash(&decl_.expected);
  // A failed read is shown and kept in the declaration, but the dialog still opens.
  if (decl_.expectedError < 0) DispErr(GetECRpxgp(), decl_.expectedError);
  decl_.floatAmount = ReadDeclaredFloat();
  // Just the float and the till total are drawn; a denomination row stays blank until its key is
  // first used.
  RedrawDesc(0);
  RedrawDesc(kTillRow);
}

void XzCashDecWXN::languageChange() {
  setWindowTitle("XzCashDec");
  title_->setText(toUniString(apubXModeLists[10]));
}

// Table rows count from 1 for denominations, so row - 1 indexes the declaration. The separator row
// has nothing to draw.
void XzCashDecWXN::RedrawDesc(int row) {
  if (row >= 1 && row <= kCashDenoms) {
    table_->item(row, 0)->setText(QString::number(qlonglong(decl_.count[row - 1])));
    table_->item(row, 1)->setText(QString::fromStdString(CashAmountText(decl_.amount[row - 1])));
  } else if (row == 0) {
    table_->item(0, 1)->setText(QString::fromStdString(CashAmountText(decl_.floatAmount)));
  } else if (row == kTillRow) {
    table_->item(kTillRow, 1)->setText(QString::fromStdString(CashAmountText(CashDeclTill(decl_))));
  }
}

void XzCashDecWXN::ProcessKeys(int key) {
  if (key == kKeyXTime) {
    xtime_ = 1;
    entryBuffer_[entryLength_] = 0;
    entry_->setText(QString("%1 X/TIME").arg(entryBuffer_));
    // Resets the length but leaves the digits in place, since the denomination key still reads
    // them. A digit keyed after X/TIME starts a new number over them, with the flag still set.
    entryLength_ = 0;
    return;
  }
  if (key == kKeyDoubleZero) {
    // An entry holds up to nine digits. "00" needs two places and is ignored from eight digits on,
    // when a single digit still fits.
    if (entryLength_ > 7) return;
    entryBuffer_[entryLength_++] = '0';
    entryBuffer_[entryLength_++] = '0';
  } else {
    if (entryLength_ > 8) return;
    entryBuffer_[entryLength_++] = char('0' + key);
  }
  entryBuffer_[entryLength_] = 0;
  char shown[40] = {};
  // Formatting goes to a separate text; the buffer keeps bare digits because it is parsed as a
  // whole number later.
  PutDecimal(entryBuffer_, shown, sizeof shown, kDecSystem);
  entry_->setText(shown);
}

void XzCashDecWXN::XzCashDecNumWXN_clicked(int id) {
  doTouchBuzzer();
  if (id >= 0 && id <= 9) ProcessKeys(id);
  else if (id == kDoubleZeroId) ProcessKeys(kKeyDoubleZero);
  else if (id == kXTimeId) ProcessKeys(kKeyXTime);
}

void XzCashDecWXN::CashDecBtnGrpWXN_clicked(int id) {
  doTouchBuzzer();
  // The buffer keeps the number keyed before X/TIME.
  const int64_t n = std::strtoll(entryBuffer_, nullptr, 10);
  if (id >= 0 && id < kCashDenoms) {
    // 12, X/TIME, "20" passes 12 for id 3 and redraws row 4. Without X/TIME the count passed is 1,
    // whatever digits were keyed.
    CashDeclAdd(&decl_, id, xtime_ ? n : 1);
    RedrawDesc(id + 1);
    RedrawDesc(kTillRow);
  } else if (id == kFloatId) {
    // The float needs no X/TIME: the digits are the amount, and an empty entry parses as 0. It is
    // stored at once and does not wait for OK.
    decl_.floatAmount = n;
    RedrawDesc(0);
    RedrawDesc(kTillRow);
    StoreDeclaredFloat(n);
  }
  // Reached for any id, so a key that matches neither branch simply clears the entry.
  xtime_ = 0;
  entryLength_ = 0;
  std::memset(entryBuffer_, 0, sizeof entryBuffer_);
  entry_->setText("0");
}

void XzCashDecWXN::XzCashDecPrint_clicked() {
  doTouchBuzzer();
  if (int rc = PrintCashDeclaration(GetECRpxgp(), decl_); rc < 0) DispErr(GetECRpxgp(), rc);
}

// Prints the declaration with its current float, then stores a float of 0 and closes the dialog.
void XzCashDecWXN::XzCashDecReset_clicked() {
  ReleaseMacros();
  XzCashDecPrint_clicked();
  StoreDeclaredFloat(0);
  done(0);
}

// Nothing is saved here: the float was stored when keyed, and the counts end with the dialog.
void XzCashDecWXN::XzCashDecOK_clicked() {
  doTouchBuzzer();
  done(0);
}

void XzCashDecWXN::XzCashDecCancel_clicked() { XzCashDecOK_clicked(); }

void RunCashDeclaration(remote_global* ctx) {
  func_idx = 0;
  XzCashDecWXN dlg;
  // The drawer has to be opened before exec, which does not return until the dialog is closed.
  if (Opt(drawer::kOpenDuringCashDeclaration)) OpenDrawer(ctx, 0, EmployeeDrawer(ctx));
  dlg.exec();
}
