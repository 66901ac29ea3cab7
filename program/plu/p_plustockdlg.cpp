/*
 * Shows one PLU with a single figure, its stock count or a value from F_PLU_MLVL, and lets the
 * operator replace, raise or lower it. The caller sets PluCode and PluStock_cmd after
 * construction, then calls PluStock_win_create, which finds the PLU and fills the form. Typing a
 * number or paging puts the new PLU in p_stock_plu, points PluCode at it and runs the same method
 * again. Figures travel as hundredths in an int32_t and are packed BCD in the records. A stock
 * count is the sum over several terminals, so changing it involves all of them.
 */
#include "program/plu/p_plustockdlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QGridLayout>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devices/device_layer.h"
#include "engine/sale/stock_lookup.h"
#include "entry/func_key_text.h"
#include "net/irc_requests.h"
#include "program/plu/pick_common.h"
#include "optmodel/plu_texts.h"
#include "reports/report_key.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/text_fmt.h"

// Holds the PLU last found by number or paging. PluCode is pointed into this record, so it has to
// outlive the method that fills it.
price_plu_main p_stock_plu{};

namespace {

using namespace pluprog;
using plutext::apubMinStkStr;
using plutext::apubStockStr;

// Indexed by PluStock_cmd - 1, so the order must follow the command values from kCmdAdd to
// kCmdSubtract.
const char* const xPluStockMenu[] = {"ADD", "OVERRIDE", "SUBTRACT"};
constexpr const char* kClose = "CLOSE";
constexpr int32_t kStockLimit = 9999999;  // hundredths: +-99999.99 units
constexpr int kCountBytesMax = 9;

// A signed packed-BCD count of `n` bytes as a number.
int CountValue(const uint8_t* count, int n, int32_t* value) {
  // BcdChg is told the size of a long, so it decodes into one and the result is narrowed
  // afterwards. On an error *value keeps what it had.
  long v = 0;
  if (int rc = BcdChg(FL, count, uint16_t(n), &v, sizeof v); rc < 0) return rc;
  *value = int32_t(v);
  return 0;
}

// An entered number of hundredths: the digits as the entry dialog gives
// them (the point left out), or a text with a point.
int32_t Hundredths(const char* text) {
  // Without a point the digits already are hundredths: "1250" gives 1250. With a point, "12.5"
  // gives 12 x 100 + 50 = 1250, and "12.345" gives 1234 because digits after the second are
  // dropped.
  const char* point = std::strchr(text, '.');
  if (point == nullptr) return int32_t(std::strtol(text, nullptr, 10));
  long whole = std::strtol(text, nullptr, 10);
  int frac = 0, digits = 0;
  for (const char* p = point + 1; *p >= '0' && *p <= '9' && digits < 2; ++p, ++digits) frac = frac * 10 + (*p - '0');
  if (digits == 1) frac *= 10;
  return int32_t(whole * 100 + frac);
}

}  // namespace

// Builds the widgets without reading any PLU. languageChange runs only after all labels and
// buttons exist because it uses each of them, and init comes last, so a command set by the caller
// afterwards is kept.
P_PluStockDlg::P_PluStockDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "P_PluStockDlg");
  setModal(modal);
  auto* back = FormBack(this, "PluStock");
  title_ = TitleBar(back, "PluStock", QRect(0, 0, 800, 35));

  auto* opt = new QFrame(back);
  opt->setObjectName("PluStock_Frame_Opt");
  opt->setGeometry(5, 40, 790, 123);
  auto* grid = new QGridLayout(opt);
  pluNoLbl_ = new QLabel(opt);
  pluNoLbl_->setObjectName("PluStock_PluNo_Lbl");
  pluNoBtn_ = new QPushButton(opt);
  pluNoBtn_->setObjectName("PluStock_PluNo_Btn");
  descLbl_ = new QLabel(opt);
  descLbl_->setObjectName("PluStock_Desc_Lbl");
  descDsp_ = new QLabel(opt);
  descDsp_->setObjectName("PluStock_Desc_Dsp");
  descDsp_->setAlignment(Qt::AlignCenter);
  valueLbl_ = new QLabel(opt);
  valueLbl_->setObjectName("PluStock_StkLink_Lbl");
  valueBtn_ = new QPushButton(opt);
  valueBtn_->setObjectName("PluStock_StkLink_Btn");
  grid->addWidget(pluNoLbl_, 0, 0);
  grid->addWidget(pluNoBtn_, 0, 1);
  grid->addWidget(descLbl_, 1, 0);
  grid->addWidget(descDsp_, 1, 1);
  grid->addWidget(valueLbl_, 2, 0);
  grid->addWidget(valueBtn_, 2, 1);

  auto* bottom = new QFrame(back);
  bottom->setObjectName("PluStock_Frame_End");
  bottom->setGeometry(5, 440, 790, 35);
  auto* row = new QHBoxLayout(bottom);
  row->setContentsMargins(0, 0, 0, 0);
  pageUp_ = new QPushButton(bottom);
  pageUp_->setObjectName("PluStock_PageUp");
  pageDn_ = new QPushButton(bottom);
  pageDn_->setObjectName("PluStock_PageDn");
  close_ = new QPushButton(bottom);
  close_->setObjectName("PluStock_Close");
  // Without focus or auto-default a button is not triggered by Enter or Space, and key presses
  // reach keyPressEvent.
  for (QPushButton* b : {pluNoBtn_, valueBtn_, pageUp_, pageDn_, close_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
  }
  row->addWidget(pageUp_);
  row->addWidget(pageDn_);
  row->addWidget(close_);
  languageChange();
  connect(pluNoBtn_, &QPushButton::clicked, this, &P_PluStockDlg::PluStock_PluNo_Btn_clicked);
  connect(valueBtn_, &QPushButton::clicked, this, &P_PluStockDlg::PluStock_StkLink_Btn_clicked);
  connect(pageUp_, &QPushButton::clicked, this, &P_PluStockDlg::PluStock_PageUp_clicked);
  connect(pageDn_, &QPushButton::clicked, this, &P_PluStockDlg::PluStock_PageDn_clicked);
  connect(close_, &QPushButton::clicked, this, &P_PluStockDlg::PluStock_Close_clicked);
  init();
}

P_PluStockDlg::~P_PluStockDlg() = default;

void P_PluStockDlg::init() {
  setGeometry(0, 0, 800, 480);
  PluStock_cmd = kCmdMinimum;
  ulPluCounter = 0;
}

// Blanks the captions along with the data. They come back only when PluStock_win_create runs, so
// call that after a change of language.
void P_PluStockDlg::languageChange() {
  setWindowTitle("PLU Stock Programming");
  for (QLabel* l : {title_, pluNoLbl_, descLbl_, valueLbl_, descDsp_}) l->clear();
  for (QPushButton* b : {pluNoBtn_, valueBtn_, pageUp_, pageDn_, close_}) b->setText(QString());
}

// In both tables entry 0 is the format of the title, 1 the caption of the number, 2 that of the
// description and 3 that of the value.
const char* const* P_PluStockDlg::Captions() const {
  return menuCode == kMenuMinStock ? apubMinStkStr : apubStockStr;
}

// Gives the figure in hundredths, or a negative error with *value unchanged. In stock mode it
// comes from GetIrcStockCnt by PLU code, otherwise from the F_PLU_MLVL record at Plu_idx, so
// Plu_idx must belong to plu_.
int P_PluStockDlg::ReadValue(int32_t* value) {
  if (StockMode()) {
    uint8_t count[kCountBytesMax] = {};
    if (int rc = GetIrcStockCnt(plu_.aubPluCode, count); rc < 0) return rc;
    return CountValue(count, StockCountLen(), value);
  }
  uint8_t rec[64] = {};
  if (int rc = GetFileRec(F_PLU_MLVL, uint16_t(Plu_idx), 1, rec, sizeof rec); rc < 0) return rc;
  return CountValue(rec, std::min(int(paxFileTab[F_PLU_MLVL].size), kCountBytesMax), value);
}

// A text of more than 8 characters is not shown; the button is left blank instead. "99999.99" just
// fits.
void P_PluStockDlg::ShowValue(int32_t value) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%ld", long(value));
  char text[16] = {};
  PutDecimal(digits, text, sizeof text, kDecDropZeros);
  valueBtn_->setText(std::strlen(text) <= 8 ? QString::fromLatin1(text) : QString());
}

// Looks the PLU up by PluCode and answers 0 or a negative error. plu_ and Plu_idx are set together
// before the value is read, since ReadValue depends on both.
int P_PluStockDlg::PluStock_win_create(unsigned short menu_code) {
  menuCode = menu_code;
  if (PluCode == nullptr) return kErrNoData;
  int position = 0;
  const int record = SrhPLU(&p_stock_plu, PluCode, &position);
  if (record < 0) return record;
  plu_ = p_stock_plu;
  Plu_idx = record;
  const char* const* cap = Captions();
  const std::string digits = CodeDigits(plu_.aubPluCode);
  char title[80];
  // The minimum stock title takes only the PLU number; the other one also takes the name of the
  // command, empty when the command is none of the three.
  if (menuCode == kMenuMinStock)
    std::snprintf(title, sizeof title, cap[0], digits.c_str());
  else
    std::snprintf(title, sizeof title, cap[0], digits.c_str(),
                  PluStock_cmd >= kCmdAdd && PluStock_cmd <= kCmdSubtract ? xPluStockMenu[PluStock_cmd - 1] : "");
  title_->setText(QString::fromLatin1(title));
  pluNoLbl_->setText(cap[1]);
  pluNoBtn_->setText(QString::fromStdString(digits));
  descLbl_->setText(cap[2]);
  descDsp_->setText(QString::fromLatin1(plu_.acDesc, int(strnlen(plu_.acDesc, sizeof plu_.acDesc))));
  int32_t value = 0;
  if (int rc = ReadValue(&value); rc < 0) {
    ShowErrTitled(cap[2], rc);
    return rc;
  }
  valueLbl_->setText(cap[3]);
  ShowValue(value);
  pageUp_->setText(FuncKeyText(kFcPageUp, KeyTextForm::kPlain));
  pageDn_->setText(FuncKeyText(kFcPageDown, KeyTextForm::kPlain));
  close_->setText(kClose);
  return 0;
}

void P_PluStockDlg::PluStock_PluNo_Btn_clicked() {
  doTouchBuzzer();
  const char* title = Captions()[1];
  char initial[24];
  std::snprintf(initial, sizeof initial, "%s", CodeDigits(plu_.aubPluCode).c_str());
  char result[24] = {};
  if (GetNumInput(title, result, sizeof result, initial, 0, 0, 18, 0, 0, 1, 0) != 0) return;
  uint8_t code[kPluCodeLen] = {};
  if (int rc = CodeFromDigits(result, code); rc < 0) {
    ShowErrTitled(title, rc);
    return;
  }
  // The search fills a local record, so a number that is not found leaves p_stock_plu and the PLU
  // on display as they were.
  price_plu_main found{};
  int position = 0;
  const int record = SrhPLU(&found, code, &position);
  if (record < 0) {
    ShowErrTitled(title, record);
    return;
  }
  p_stock_plu = found;
  Plu_idx = record;
  // Must point at the global record, not at found, which is gone when this method returns.
  PluCode = p_stock_plu.aubPluCode;
  PluStock_win_create(menuCode);
}

void P_PluStockDlg::PluStock_StkLink_Btn_clicked() {
  doTouchBuzzer();
  const char* const* cap = Captions();
  int32_t current = 0;
  if (int rc = ReadValue(&current); rc < 0) {
    ShowErrTitled(cap[2], rc);
    return;
  }
  char shown[16];
  std::snprintf(shown, sizeof shown, "%ld.%02ld", long(current / 100), long(std::labs(current % 100)));
  // Dividing -50 by 100 gives 0, which has no sign, so the line above would print "0.50". Values
  // from -99 to -1 therefore get their minus here; -150 already prints as "-1.50".
  if (current < 0 && current > -100) std::snprintf(shown, sizeof shown, "-0.%02ld", long(-current));
  char result[24] = {};
  if (GetNumInput(cap[3], result, sizeof result, shown, 0, 0, 7, 0, 2, 0, 0) != 0) return;
  const int32_t entered = Hundredths(result);
  int64_t next = entered;
  if (PluStock_cmd == kCmdAdd) next = int64_t(current) + entered;
  else if (PluStock_cmd == kCmdSubtract) next = int64_t(current) - entered;
  // Checked on the 64-bit result before anything is written, so a refused entry changes nothing.
  // The limit itself is still accepted.
  if (next > kStockLimit || next < -kStockLimit) {
    ShowErrTitled(cap[3], kErrRangeOver);
    return;
  }
  if (!StockMode()) {
    uint8_t rec[kCountBytesMax] = {};
    const int n = std::min(int(paxFileTab[F_PLU_MLVL].size), kCountBytesMax);
    const long v = long(next);
    if (int rc = BcdChg(LF, &v, sizeof v, rec, uint16_t(n)); rc < 0) {
      ShowErrTitled(cap[3], rc);
      return;
    }
    if (int rc = PutFileRec(F_PLU_MLVL, uint16_t(Plu_idx), 1, rec, size_t(n)); rc < 0) {
      ShowErrTitled(cap[3], rc);
      return;
    }
    ShowValue(int32_t(next));
    return;
  }
  // SetStock has already shown its own error. After success the total is read again, so the button
  // shows what the terminals now hold and not merely what was asked for.
  if (SetStock(int32_t(next)) < 0) return;
  int32_t total = 0;
  if (int rc = ReadValue(&total); rc < 0) {
    ShowErrTitled(cap[2], rc);
    return;
  }
  ShowValue(total);
}

// Makes the sum over the terminals equal total: the other parts are reset and this terminal's
// F_PLU_STK record takes the rest. If a terminal holding 300 cannot be reset and total is 1000,
// 700 is written here.
int P_PluStockDlg::SetStock(int32_t total) {
  const char* title = Captions()[3];
  const int n = StockCountLen();
  int first = 0, last = 0;
  IrcRegRange(&first, &last);
  const int own = GetRegNum();
  // The other terminals' parts as they stand, so that a part that cannot be
  // reset is kept out of this terminal's share instead of being counted twice.
  std::vector<int32_t> parts(33, 0);
  // parts is indexed by terminal number and has 33 places, so the range must not go beyond 32. A
  // terminal that fails to answer ends the method before any count is changed.
  for (int reg = first; reg <= last; ++reg) {
    if (reg == own) continue;
    // The PLU code goes out at the front of this buffer and the count comes back in the same
    // place, hence room for both.
    uint8_t buffer[kCountBytesMax + kPluCodeLen] = {};
    std::memcpy(buffer, plu_.aubPluCode, kPluCodeLen);
    int rc = IrcStockReq(reg, buffer, Plu_idx, 0);
    if (rc >= 0) rc = CountValue(buffer, n, &parts[size_t(reg)]);
    if (rc < 0) {
      ShowErrTitled(title, rc);
      return rc;
    }
  }
  int64_t share = total;
  const int cleared = ClearPluStock(plu_.aubPluCode);
  if (cleared < 0) {
    // ClearPluStock has named each terminal it could not reset. Whatever
    // part is still held elsewhere stays counted there.
    for (int reg = first; reg <= last; ++reg) {
      if (reg == own) continue;
      uint8_t buffer[kCountBytesMax + kPluCodeLen] = {};
      std::memcpy(buffer, plu_.aubPluCode, kPluCodeLen);
      // Starts from the part read before the reset, which still counts if the terminal no longer
      // answers. One that was reset answers zero and takes nothing off the share.
      int32_t now = parts[size_t(reg)];
      if (IrcStockReq(reg, buffer, Plu_idx, 0) >= 0) CountValue(buffer, n, &now);
      share -= now;
    }
    // Allows 2n - 1 digits in n bytes, so 4 bytes give 9999999. The share can pass this even when
    // total does not: 9999999 less a remaining part of -100 is 10000099.
    const int64_t limit = Pow10(2 * n - 1) - 1;
    if (share > limit || share < -limit) {
      ShowErrTitled(title, kErrRangeOver);
      return kErrRangeOver;
    }
  }
  uint8_t rec[kCountBytesMax] = {};
  const long v = long(share);
  int rc = BcdChg(LF, &v, sizeof v, rec, uint16_t(n));
  if (rc >= 0) rc = PutFileRec(F_PLU_STK, uint16_t(Plu_idx), 1, rec, size_t(n));
  if (rc < 0) {
    ShowErrTitled(title, rc);
    return rc;
  }
  return 0;
}

// Moves by step, 1 or -1, to the next PLU that can be read and has stock group 0, wrapping at both
// ends. If none qualifies, the form is unchanged and the counter is back where it began.
void P_PluStockDlg::Page(int step) {
  const int count = PluCount();
  if (count <= 0) return;
  // One pass over the index at most.
  for (int tries = 0; tries < count; ++tries) {
    // Adding count keeps the remainder from going negative: from position 0 of 5, a step of -1
    // gives 4.
    ulPluCounter = uint32_t((int(ulPluCounter) + step + count) % count);
    price_plu_main plu{};
    if (PluAtPosition(int(ulPluCounter), &plu) < 0) continue;
    if (StockGroupOf(plu) != 0) continue;
    p_stock_plu = plu;
    PluCode = p_stock_plu.aubPluCode;
    PluStock_win_create(menuCode);
    return;
  }
}

void P_PluStockDlg::PluStock_PageUp_clicked() {
  doTouchBuzzer();
  Page(-1);
}

void P_PluStockDlg::PluStock_PageDn_clicked() {
  doTouchBuzzer();
  Page(1);
}

void P_PluStockDlg::PluStock_Close_clicked() {
  doTouchBuzzer();
  accept();
}

// Escape closes through the same path as the done key and so ends in accept(). Keys not listed are
// swallowed here and do not reach the base class.
void P_PluStockDlg::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case kHwKeyBase + kFcDone:
    case Qt::Key_Escape: PluStock_Close_clicked(); break;
    case kHwKeyBase + kFcPageUp:
    case Qt::Key_PageUp: PluStock_PageUp_clicked(); break;
    case kHwKeyBase + kFcPageDown:
    case Qt::Key_PageDown: PluStock_PageDn_clicked(); break;
    default: break;
  }
}
