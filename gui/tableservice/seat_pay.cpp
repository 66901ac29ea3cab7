/*
 * Collects digits and a tender key for one line of a paged seat list and hands them over as one
 * key event in xInpForm. Buttons and keyboard both feed ProcessKey, which keeps the typed digits
 * in digits_ and the tender in payKey_. A tender key then runs SetBuff, which copies that state
 * and the chosen line into xInpForm, and closes the dialog. exec answers 0 on this path, so the
 * result must be read from xInpForm. win_create reads ctx_ and lineCount_, so both must be set
 * before it is called.
 */
#include "gui/tableservice/seat_pay.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/tableservice/check_screen_parts.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "system/dialog_parts.h"
#include "system/plu_pages.h"

namespace {

// Highest tender number accepted from the digits; payKey_ uses the values 1 to 16 for such a
// number until it becomes a key code.
constexpr int kMiscTendMax = 16;
// Upper limit of characters taken from a seat line, which therefore needs no NUL at the end.
constexpr int kSeatTextLen = 33;

}  // namespace

SeatPay::SeatPay(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : EntryDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "SeatPay"));
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("SeatPayFrame");
  frame_->setGeometry(0, 0, 400, 455);
  Fill(frame_, QColor(176, 176, 176));
  list_ = new QListWidget(frame_);
  list_->setObjectName("SeatPayList");
  list_->setGeometry(4, 4, 350, 205);
  list_->setFocusPolicy(Qt::NoFocus);

  auto* pageBox = new QFrame(frame_);
  pageBox->setObjectName("SeatPay_Page_GBtn");
  pageBox->setGeometry(357, 4, 40, 205);
  auto* pageLayout = new QVBoxLayout(pageBox);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  up_ = MakeButton(pageBox, "SeatPay_Page_Up", 0, 0, 40, 100);
  down_ = MakeButton(pageBox, "SeatPay_Page_Dn", 0, 0, 40, 100);
  up_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  down_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  pageLayout->addWidget(up_);
  pageLayout->addWidget(down_);
  pageGroup_ = new QButtonGroup(this);
  pageGroup_->addButton(up_, 0);
  pageGroup_->addButton(down_, 1);

  input_ = new QLabel(frame_);
  input_->setObjectName("PayInput");
  input_->setGeometry(4, 211, 390, 25);
  input_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Fill(input_, Qt::white);

  auto* grid = new QFrame(frame_);
  grid->setObjectName("SeatPayBtnGrp");
  grid->setGeometry(5, 238, 390, 213);
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(3);
  keys_ = new QButtonGroup(this);
  // The table fixes both the place and the object name of each button. The slots and captions are
  // attached by searching for these names, so a renamed entry must be changed there too.
  static const char* const names[4][5] = {{"Num7", "Num8", "Num9", "PayMisc1", "PayMisc4"},
                                          {"Num4", "Num5", "Num6", "PayMisc2", "PayMisc5"},
                                          {"Num1", "Num2", "Num3", "PayMisc3", "PayMiscNum"},
                                          {"Num0", "Num00", "NumClr", "PayCash", "PayCheck"}};
  // Ids run row by row from 0 to 19 and are not key codes; the group serves only the buzzer, and
  // the key meaning comes from each button's own slot.
  int id = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c) {
      QPushButton* b = MakeButton(grid, names[r][c], 0, 0, 75, 50);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      layout->addWidget(b, r, c);
      keys_->addButton(b, id++);
    }

  auto on = [this](const char* name, void (SeatPay::*slot)()) {
    connect(findChild<QPushButton*>(name), &QPushButton::clicked, this, slot);
  };
  on("Num0", &SeatPay::Num0_clicked);
  on("Num1", &SeatPay::Num1_clicked);
  on("Num2", &SeatPay::Num2_clicked);
  on("Num3", &SeatPay::Num3_clicked);
  on("Num4", &SeatPay::Num4_clicked);
  on("Num5", &SeatPay::Num5_clicked);
  on("Num6", &SeatPay::Num6_clicked);
  on("Num7", &SeatPay::Num7_clicked);
  on("Num8", &SeatPay::Num8_clicked);
  on("Num9", &SeatPay::Num9_clicked);
  on("Num00", &SeatPay::Num00_clicked);
  on("NumClr", &SeatPay::NumClr_clicked);
  on("PayMisc1", &SeatPay::PayMisc1_clicked);
  on("PayMisc2", &SeatPay::PayMisc2_clicked);
  on("PayMisc3", &SeatPay::PayMisc3_clicked);
  on("PayMisc4", &SeatPay::PayMisc4_clicked);
  on("PayMisc5", &SeatPay::PayMisc5_clicked);
  on("PayMiscNum", &SeatPay::PayMiscNum_clicked);
  on("PayCash", &SeatPay::PayCash_clicked);
  on("PayCheck", &SeatPay::PayCheck_clicked);
  connect(keys_, &QButtonGroup::idClicked, this, &SeatPay::SeatPayBtnGrp_clicked);
  connect(pageGroup_, &QButtonGroup::idClicked, this, &SeatPay::SeatPay_Page_Btn_clicked);
  languageChange();
  init();
}

SeatPay::~SeatPay() = default;

void SeatPay::languageChange() { setWindowTitle("Seat Payment"); }

void SeatPay::init() {
  setGeometry(200, 12, 400, 455);
  const QFont font = VeraMono(14);
  frame_->setFont(font);
  list_->setFont(font);
  // The caption is the name without its first three letters, so "Num7" shows 7.
  for (const char* n : {"Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9"})
    findChild<QPushButton*>(n)->setText(QString::fromLatin1(n + 3));
  findChild<QPushButton*>("Num00")->setText("00");
  findChild<QPushButton*>("NumClr")->setText("CLR");
  static const struct {
    const char* name;
    int code;
  } payments[] = {{"PayMisc1", 119}, {"PayMisc2", 120}, {"PayMisc3", 121}, {"PayMisc4", 122},
                  {"PayMisc5", 135}, {"PayCash", kKeyCash}, {"PayCheck", kKeyCheque}};
  for (const auto& p : payments) findChild<QPushButton*>(p.name)->setText(WrappedFuncName(p.code));
  findChild<QPushButton*>("PayMiscNum")->setText(WrappedText("STORE CHECK"));
  up_->setIcon(ArrowIcon("arrow_up.png"));
  down_->setIcon(ArrowIcon("arrow_dn.png"));
  payKey_ = digitCount_ = 0;
  std::memset(digits_, 0, sizeof digits_);
  page_ = 0;
  ShowDigits();
}

// Draws one page and sets the arrows to match: NEXT lines exist only if the first index of the
// following page is below lineCount_. A line with no text source is added blank and not skipped,
// because SetBuff computes the line number from page and row.
void SeatPay::win_create(int page, int row) {
  page_ = int16_t(page);
  down_->setEnabled(kPageLines * page + kPageLines < lineCount_);
  up_->setEnabled(page > 0);
  list_->clear();
  for (int i = kPageLines * page; i < lineCount_ && i < kPageLines * page + kPageLines; ++i) {
    QString text;
    if (ctx_ != nullptr && i < int(std::size(ctx_->aacSeatList))) {
      const char* line = ctx_->aacSeatList[i];
      text = toUniString2(QString::fromLatin1(line, int(strnlen(line, kSeatTextLen))), 0);
    }
    AddItem(text, 0, 1);
  }
  InitSelection(row);
}

void SeatPay::SetSelection(int display_only) {
  displayOnly_ = display_only != 0;
  list_->setSelectionMode(displayOnly_ ? QAbstractItemView::NoSelection : QAbstractItemView::SingleSelection);
}

// The first line is chosen first as a fallback, so a row outside the page, such as -1, still
// leaves a current line. The row is remembered even for an empty list, since SetBuff uses it in
// display-only mode.
void SeatPay::InitSelection(int row) {
  preselected_ = row;
  if (list_->count() == 0) return;
  list_->setCurrentRow(0);
  if (row >= 0 && row < list_->count()) list_->setCurrentRow(row);
}

// Replaces the text of an existing row only when insert is 0 and the row exists; otherwise the
// text is appended.
void SeatPay::AddItem(const QString& text, int row, int insert) {
  if (insert != 0 || row < 0 || row >= list_->count()) list_->addItem(text);
  else list_->item(row)->setText(text);
}

void SeatPay::ShowDigits() { input_->setText(QString::fromLatin1(digits_)); }

// Applies one key to the entry state without closing the dialog. payKey_ has three kinds of value:
// 0 for no tender yet, 1 to 16 for a tender number typed in, and a key code once the tender is
// settled. Clearing the digits leaves payKey_ alone, so a tender number survives CLR.
void SeatPay::ProcessKey(int code) {
  remote_global* ctx = GetECRpxgp();
  auto clear = [this] {
    digitCount_ = 0;
    std::memset(digits_, 0, sizeof digits_);
  };
  if (code >= 0 && code <= 9) {
    if (digitCount_ < kMaxDigits) {
      digits_[digitCount_++] = char('0' + code);
    } else {
      // One digit too many discards the whole entry, so a cut-off number is never used.
      clear();
      DispRegErr(ctx, kErrRangeOver);
    }
  } else if (code == kKey00) {
    // Both zeros must fit or neither is added; unlike a single digit too many, a refused 00 keeps
    // what was typed.
    if (digitCount_ <= kMaxDigits - 2) {
      digits_[digitCount_++] = '0';
      digits_[digitCount_++] = '0';
    } else {
      DispRegErr(ctx, kErrRangeOver);
    }
  } else if (code == kKeyClear) {
    const bool full = digitCount_ == kMaxDigits;
    clear();
    if (full) DispRegErr(ctx, kErrRangeOver);
  } else if (code == kKeyMiscNum) {
    // The first press reads the digits as a tender number and clears them, making room for the
    // digits that go into the event. The second press turns the number into a key code: 3 becomes
    // kKeyMisc1 + 2, the code PayMisc3 sends.
    if (payKey_ == 0) {
      // Without digits the number is 0, which the range check below refuses.
      const int n = digitCount_ == 0 ? 0 : std::atoi(digits_);
      clear();
      if (n >= 1 && n <= kMiscTendMax) payKey_ = n;
      else DispRegErr(ctx, kErrRangeOver);
    } else if (payKey_ <= kMiscTendMax) {
      payKey_ = kKeyMisc1 - 1 + payKey_;
    }
  } else if (code == kKeyCash || code == kKeyCheque || (code >= kKeyMisc1 && code <= kKeyMisc1 + 3) ||
             code == kKeyStore) {
    // A direct tender key is valid only while no tender is pending. After a tender number it
    // resets both digits and payKey_, and reports a wrong sequence.
    if (payKey_ == 0) {
      payKey_ = code;
    } else {
      clear();
      payKey_ = 0;
      DispRegErr(ctx, kErrWrongSequence);
    }
  }
  ShowDigits();
}

void SeatPay::SetBuff() {
  // Starts from an empty event, so no field of an earlier key remains.
  xInpForm = key_event{};
  xInpForm.ulSource = 1;
  xInpForm.swCode = int16_t(payKey_);
  std::memcpy(xInpForm.acDigits, digits_, kMaxDigits);
  // In display-only mode nothing can be selected, so the row given to InitSelection stands in for
  // the current one.
  const int row = displayOnly_ ? preselected_ : list_->currentRow();
  // Converts the row within the page to an index in the whole list: page 2, row 1 gives 2 *
  // kPageLines + 1. No current row counts as row 0.
  xInpForm.swSubCode = int16_t(page_ * kPageLines + (row < 0 ? 0 : row));
}

// Closes whatever ProcessKey decided. If it refused the tender as a wrong sequence, payKey_ is 0
// and the event carries code 0 with empty digits.
void SeatPay::End(int code) {
  ProcessKey(code);
  SetBuff();
  done(0);
}

void SeatPay::Num0_clicked() { ProcessKey(0); }
void SeatPay::Num1_clicked() { ProcessKey(1); }
void SeatPay::Num2_clicked() { ProcessKey(2); }
void SeatPay::Num3_clicked() { ProcessKey(3); }
void SeatPay::Num4_clicked() { ProcessKey(4); }
void SeatPay::Num5_clicked() { ProcessKey(5); }
void SeatPay::Num6_clicked() { ProcessKey(6); }
void SeatPay::Num7_clicked() { ProcessKey(7); }
void SeatPay::Num8_clicked() { ProcessKey(8); }
void SeatPay::Num9_clicked() { ProcessKey(9); }
void SeatPay::Num00_clicked() { ProcessKey(kKey00); }
void SeatPay::NumClr_clicked() { ProcessKey(kKeyClear); }
void SeatPay::PayCash_clicked() { End(kKeyCash); }
void SeatPay::PayCheck_clicked() { End(kKeyCheque); }
void SeatPay::PayMisc1_clicked() { End(kKeyMisc1); }
void SeatPay::PayMisc2_clicked() { End(kKeyMisc1 + 1); }
void SeatPay::PayMisc3_clicked() { End(kKeyMisc1 + 2); }
void SeatPay::PayMisc4_clicked() { End(kKeyMisc1 + 3); }
void SeatPay::PayMiscNum_clicked() { End(kKeyStore); }

// Needs two presses, so it cannot use End, which would close after the first. The comparison works
// only while kKeyMisc1 is greater than 16, the highest tender number.
void SeatPay::PayMisc5_clicked() {
  ProcessKey(kKeyMiscNum);
  if (payKey_ < kKeyMisc1) return;  // the tender number is in, or was refused
  SetBuff();
  done(0);
}

void SeatPay::SeatPayBtnGrp_clicked(int) { doTouchBuzzer(); }

void SeatPay::SeatPay_Page_Btn_clicked(int id) {
  doTouchBuzzer();
  // The upper end is not checked here; win_create disables the down button on the last page.
  if (id == 1) ++page_;
  else if (page_ > 0) --page_;
  win_create(page_, 0);
}

// Hardware keys arrive as 1000 plus the key code, except that 1010 stands for digit 0 and 1011 for
// 00. Tender keys take the same route as their buttons and so close the dialog too. Keys not
// matched here are dropped and not passed to the base class.
void SeatPay::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  if (key >= 1001 && key <= 1009) ProcessKey(key - 1000);
  else if (key == 1010) ProcessKey(0);
  else if (key == 1011) ProcessKey(kKey00);
  else if (key == 1000 + kKeyClear) ProcessKey(kKeyClear);
  else if (key == 1000 + kKeyCash) PayCash_clicked();
  else if (key == 1000 + kKeyCheque) PayCheck_clicked();
  else if (key >= 1000 + kKeyMisc1 && key <= 1000 + kKeyMisc1 + 3) End(key - 1000);
  else if (key == 1000 + kKeyMiscNum) PayMisc5_clicked();
  else if (key == 1000 + kKeyStore) PayMiscNum_clicked();
}
