/*
 * Collects amounts keyed on a keypad into three tender totals and shows them against the state of
 * the guest check. Digits gather as text in entry_; a tender key has EntryValue turn that text
 * into the smallest currency unit, adds it with the current sign to its slot in amounts_ and
 * empties the entry. ShowDefault derives position_ from the stored check and the running
 * transaction, and ShowNumeric adds it to the tender amounts for the total line. The constructor
 * must name the widgets before it calls init, which finds the labels by those names. Both closing
 * buttons go through End, which puts back the dialog-open flag saved by init.
 */
#include "gui/tableservice/deposit_dlg.h"

#include <QButtonGroup>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <string>

#include "devices/device_layer.h"
#include "engine/checks/check_lines.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/tax.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "gui/tableservice/check_screen_parts.h"
#include "store/bridge.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/text_fmt.h"
#include "system/dialog_parts.h"

namespace {

constexpr int kNoSymbol = 33;  // MakeAmtSym: no currency symbol
// Lower than the 32-bit maximum of 2147483647, so 2100000000 is refused although an int32_t could
// hold it.
constexpr int64_t kGroupMax = 2099999999;  // the largest digit group an amount is read from
constexpr int kFcCash = 18, kFcCheque = 21, kFcMiscTend16 = 134, kFcClear = 24;
constexpr int kTxtDeposit = 18, kTxtTotal = 9, kTxtNewBalance = 142, kTxtPrevBalance = 144;

// Geometry given as left, top, right and bottom.
QLabel* Label(QWidget* parent, const char* name, int l, int t, int r, int b) {
  QLabel* label = MakeLabel(parent, name, l, t, r - l + 1, b - t + 1);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}
QLabel* Amount(QWidget* parent, const char* name, int l, int t, int r, int b) {
  QLabel* label = Label(parent, name, l, t, r, b);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

// Takes 64 bits so that callers can pass sums and differences without overflow. MakeAmtSym gets a
// 32-bit value, so an amount outside that range gives an empty text instead of a truncated number.
QString AmountText(int64_t amount) {
  char text[48] = {};
  if (amount >= INT32_MIN && amount <= INT32_MAX) MakeAmtSym(int32_t(amount), text, sizeof text, kNoSymbol, kDecSystem);
  return QString::fromLatin1(text);
}

bool Fits(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

Deposit::Deposit(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags) : QDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "Deposit"));
  setModal(modal);
  frame_ = new QFrame(this);
  frame_->setObjectName("DepositFrame");
  frame_->setGeometry(0, 0, 460, 435);
  Fill(frame_, QColor(230, 230, 230));
  QLabel* title = Label(frame_, "DepositTitle", 1, 0, 458, 24);
  title->setAlignment(Qt::AlignCenter);
  Fill(title, QColor(170, 170, 255));
  Label(frame_, "PrevDepositLabel", 6, 27, 195, 51);
  prevDeposit_ = Amount(frame_, "PrevDepositAmt", 230, 28, 417, 52);
  Label(frame_, "PrevBalanceLabel", 6, 49, 195, 73);
  prevBalance_ = Amount(frame_, "PrevBalanceAmt", 230, 50, 417, 74);
  Label(frame_, "NewBalanceLabel", 6, 71, 195, 95);
  newBalance_ = Amount(frame_, "NewBalanceAmt", 230, 72, 417, 96);
  for (const auto& [name, t] : {std::pair{"line2", 91}, std::pair{"line1", 214}}) {
    auto* line = new QFrame(frame_);
    line->setObjectName(name);
    line->setGeometry(2, t, 456, 20);
    line->setFrameShape(QFrame::HLine);
  }
  Label(frame_, "DepositCashLabel", 6, 105, 195, 129);
  amountLabels_[kCash] = Amount(frame_, "DepositCashAmt", 231, 105, 418, 129);
  Label(frame_, "DepositCheckLabel", 6, 127, 195, 151);
  amountLabels_[kCheque] = Amount(frame_, "DepositCheckAmt", 231, 127, 418, 151);
  Label(frame_, "DepositChargeLabel", 6, 149, 195, 173);
  amountLabels_[kCharge] = Amount(frame_, "DepositChargeAmt", 231, 149, 418, 173);
  Label(frame_, "DepositTotalLabel", 6, 171, 195, 195);
  total_ = Amount(frame_, "DepositTotalAmt", 231, 171, 418, 195);
  input_ = Amount(frame_, "DepositInput", 6, 195, 415, 219);

  numbers_ = new QButtonGroup(this);
  // The rows and columns mirror the layout on screen, and each id is what DepositNumGrp_clicked
  // receives. Digits use their own value as id, so kId00 and kIdPoint must stay outside 0..9.
  static const struct {
    const char* name;
    int id;
  } pad[4][3] = {{{"Deposit7", 7}, {"Deposit8", 8}, {"Deposit9", 9}},
                 {{"Deposit4", 4}, {"Deposit5", 5}, {"Deposit6", 6}},
                 {{"Deposit1", 1}, {"Deposit2", 2}, {"Deposit3", 3}},
                 {{"Deposit0", 0}, {"Deposit00", kId00}, {"DepositDot", kIdPoint}}};
  auto* padFrame = new QFrame(frame_);
  padFrame->setObjectName("DepositNumGrp");
  padFrame->setGeometry(3, 228, 186, 203);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) numbers_->addButton(MakeButton(padFrame, pad[r][c].name, 3 + 61 * c, 3 + 50 * r, 58, 47), pad[r][c].id);
  tenders_ = new QButtonGroup(this);
  auto* tendFrame = new QFrame(frame_);
  tendFrame->setObjectName("DepositTend");
  tendFrame->setGeometry(193, 228, 150, 203);
  // The position in this list becomes the button id, so the order must match kCash, kCheque,
  // kCharge and kClear, and also the codes array in init.
  const char* tends[] = {"DepositCash", "DepositCheck", "DepositCharge", "DepositClear"};
  for (int i = 0; i < 4; ++i) tenders_->addButton(MakeButton(tendFrame, tends[i], 3, 3 + 50 * i, 144, 47), i);
  sign_ = MakeButton(frame_, "DepositPlusMinus", 350, 231, 100, 47);
  auto* ok = MakeButton(frame_, "DepositOK", 350, 331, 100, 47);
  auto* cancel = MakeButton(frame_, "DepositCancel", 350, 381, 100, 47);

  connect(numbers_, &QButtonGroup::idClicked, this, &Deposit::DepositNumGrp_clicked);
  connect(tenders_, &QButtonGroup::idClicked, this, &Deposit::DepositTend_clicked);
  connect(sign_, &QPushButton::clicked, this, &Deposit::DepositPlusMinus_clicked);
  connect(ok, &QPushButton::clicked, this, &Deposit::DepositOK_clicked);
  connect(cancel, &QPushButton::clicked, this, &Deposit::DepositCancel_clicked);
  languageChange();
  // Must come last: init sets texts through findChild without a null check and uses the button
  // groups filled above.
  init();
}

Deposit::~Deposit() = default;

void Deposit::languageChange() { setWindowTitle("Deposit"); }

void Deposit::init() {
  setGeometry(170, 22, 460, 435);
  setCursor(Qt::BlankCursor);
  // Save before setting: the other way round End would restore true and the flag would stay set
  // after the dialog closes.
  savedDialogOpen_ = DialogOpenFlag();
  SetDialogOpenFlag(true);
  places_ = int(Opt(smode::kDecimalPosition));
  frame_->setFont(VeraMono(14));
  const std::string deposit = SystemText(kTblDesc, kTxtDeposit);
  auto label = [this](const char* name, const std::string& text) {
    findChild<QLabel*>(name)->setText(toUniString2(text.c_str(), 0));
  };
  label("DepositTitle", deposit);
  label("PrevDepositLabel", deposit);
  label("PrevBalanceLabel", SystemText(kTblFinMsg, kTxtPrevBalance));
  label("NewBalanceLabel", SystemText(kTblFinMsg, kTxtNewBalance));
  label("DepositCashLabel", ReadFuncKeyName(kFcCash) + " " + deposit);
  label("DepositCheckLabel", ReadFuncKeyName(kFcCheque) + " " + deposit);
  label("DepositChargeLabel", ReadFuncKeyName(kFcMiscTend16) + " " + deposit);
  label("DepositTotalLabel", SystemText(kTblDispMsg, kTxtTotal) + " " + deposit);
  for (QAbstractButton* b : numbers_->buttons()) {
    const int id = numbers_->id(b);
    b->setText(id == kId00 ? "00" : id == kIdPoint ? "." : QString::number(id));
  }
  const int codes[] = {kFcCash, kFcCheque, kFcMiscTend16, kFcClear};
  for (int i = 0; i < 4; ++i) tenders_->button(i)->setText(WrappedFuncName(codes[i]));
  findChild<QPushButton*>("DepositOK")->setText("OK");
  findChild<QPushButton*>("DepositCancel")->setText("CANCEL");
  QFont big = VeraMono(24);
  sign_->setFont(big);
  sign_->setText("+");
  sign_value_ = 1;
  // The entry and the amounts are emptied before ShowDefault, because that ends in ShowNumeric,
  // which paints them.
  ClearEntry();
  std::memset(amounts_, 0, sizeof amounts_);
  ShowDefault();
}

// Copies the amounts in the order cash, cheque, charge. The size is taken from the member, since
// the parameter is a plain pointer; the caller must provide room for three values. Cancelling does
// not zero the amounts, so the opener has to look at the dialog result before using them.
void Deposit::GetValues(int32_t amounts[3]) const { std::memcpy(amounts, amounts_, sizeof amounts_); }

// Compares the stored check with the running transaction; without a stored check the deposits and
// previous balance count as 0. For example, deposits of 500, a stored balance of 2000 and a
// current total of 3000 show new items of 1000 and set position_ to 500 - 3000 = -2500. Keying
// 1000 in cash then brings the total line to -1500.
void Deposit::ShowDefault() {
  remote_global* ctx = GetECRpxgp();
  int64_t deposits = 0;
  int32_t balance = 0;
  if (ctx->pubPbal != nullptr) {
    const auto* head = reinterpret_cast<const check_head*>(ctx->pubPbal);
    for (int32_t d : head->aslDeposit) deposits += d;
    tax_blk stored;
    // Copied into a local so that GetTotal works on a properly aligned tax_blk and the stored
    // check header is not touched.
    std::memcpy(&stored, head->aubTaxBlk, sizeof stored);
    balance = GetTotal(ctx, &stored, 0);
  }
  const int32_t current = GetTotal(ctx, TransTaxBlk(ctx), 0);
  prevDeposit_->setText(AmountText(deposits));
  prevBalance_->setText(AmountText(balance));
  newBalance_->setText(AmountText(int64_t(current) - balance));
  const int64_t position = deposits - current;
  position_ = Fits(position) ? int32_t(position) : 0;
  ShowNumeric();
}

void Deposit::ShowNumeric() {
  for (int i = 0; i < 3; ++i) amountLabels_[i]->setText(AmountText(amounts_[i]));
  // The cast on the first operand makes the whole addition 64 bits wide, so it cannot overflow
  // before AmountText checks the range.
  total_->setText(AmountText(int64_t(amounts_[0]) + amounts_[1] + amounts_[2] + position_));
  char shown[kEntryMax + 1] = {};
  // With a point the entry is shown exactly as keyed, so that a trailing point or zero stays
  // visible. Without one the digits count in the smallest unit and PutDecimal formats them.
  if (pointPos_ != 0) std::snprintf(shown, sizeof shown, "%s", entry_);
  else if (entry_[0] != '\0') PutDecimal(entry_, shown, sizeof shown, kDecSystem);
  input_->setText(QString::fromLatin1(shown));
}

void Deposit::ClearEntry() {
  std::memset(entry_, 0, sizeof entry_);
  pointPos_ = decimals_ = 0;
}

// Extends the entry text by one key. A point is taken once, after at least one digit, which is why
// pointPos_ can use 0 for "no point"; it equals the length of the text before the point. Keys that
// do not apply are ignored without an error, and the display is refreshed either way.
void Deposit::DepositNumGrp_clicked(int id) {
  doTouchBuzzer();
  const size_t n = std::strlen(entry_);
  auto append = [&](const char* text) {
    // Refuses the whole text when it would pass kEntryMax, so "00" goes in as a pair or not at
    // all, and entry_ keeps room for its terminator.
    if (n + std::strlen(text) > size_t(kEntryMax)) return false;
    std::strcat(entry_, text);
    return true;
  };
  if (id >= 0 && id <= 9) {
    // Before the point only the entry length limits the digits; after it at most places_ digits
    // are taken. With two places, "12.34" ignores a further digit.
    if (pointPos_ == 0 || decimals_ < places_) {
      const char digit[2] = {char('0' + id), '\0'};
      if (append(digit) && pointPos_ != 0) ++decimals_;
    }
  } else if (id == kId00) {
    // After a point the double zero is taken only directly behind it: "12." becomes "12.00", while
    // "12.5" stays as it is.
    if (decimals_ == 0 && append("00") && pointPos_ != 0) decimals_ = 2;
  } else if (id == kIdPoint) {
    // Without decimals programmed an amount has no point.
    if (pointPos_ == 0 && n > 0 && places_ > 0 && append(".")) pointPos_ = uint8_t(n);
  }
  ShowNumeric();
}

// Splits the entry at the point and scales both parts to the smallest unit. With two places "12.5"
// gives 12 * 100 + 50 = 1250, the same as "1250" keyed without a point. On false the value is
// unusable: it may be unset or beyond 32 bits.
bool Deposit::EntryValue(int64_t* value) const {
  const std::string text(entry_);
  const std::string whole = pointPos_ ? text.substr(0, pointPos_) : text;
  const std::string part = pointPos_ ? text.substr(size_t(pointPos_) + 1) : std::string();
  // A digit group is an amount of at most kGroupMax.
  auto number = [](const std::string& digits, int64_t* out) {
    *out = 0;
    for (char c : digits) {
      *out = *out * 10 + (c - '0');
      // Checked after each digit, so the running value stays far below the 64-bit limit even for
      // an entry of 39 digits.
      if (*out > kGroupMax) return false;
    }
    return true;
  };
  int64_t a = 0, b = 0;
  if (!number(whole, &a) || !number(part, &b)) return false;
  int64_t scale = 1;
  for (int i = 0; i < places_; ++i) scale *= 10;
  if (pointPos_ == 0) {
    *value = a;
  } else {
    // Missing decimals are filled with zeros on the right: the part "5" at two places becomes 50,
    // not 5.
    int64_t fraction = b;
    for (int i = int(part.size()); i < places_; ++i) fraction *= 10;
    *value = a * scale + fraction;
  }
  return Fits(*value);
}

// Adds the signed entry to the tender of this id, so repeated entries accumulate: 1000 in cash
// followed by 300 with the minus sign leaves 700. The clear key skips that step and drops just the
// entry; amounts already added stay.
void Deposit::DepositTend_clicked(int id) {
  doTouchBuzzer();
  if (entry_[0] != '\0' && id >= kCash && id <= kCharge) {
    int64_t v = 0;
    bool fits = EntryValue(&v);
    const int64_t amount = amounts_[id] + v * sign_value_;
    const int64_t sum = int64_t(amounts_[0]) + amounts_[1] + amounts_[2] + v * sign_value_;
    // Tests the tender itself, the sum of all three and that sum with position_, so that the total
    // line built by ShowNumeric can still be displayed after the amount is accepted.
    fits = fits && Fits(amount) && Fits(sum) && Fits(sum + position_);
    // An amount that does not fit is refused whole: the amounts stay as they were.
    if (fits) amounts_[id] = int32_t(amount);
    else DispErr(GetECRpxgp(), kErrRangeOver);
  }
  // The entry is dropped after a refusal too, so the amount has to be keyed again.
  ClearEntry();
  ShowNumeric();
}

// The sign takes effect when a tender key is pressed, not on the entry shown. It stays in force
// for later entries until this key is pressed again.
void Deposit::DepositPlusMinus_clicked() {
  doTouchBuzzer();
  sign_value_ = -sign_value_;
  sign_->setText(sign_value_ > 0 ? "+" : "-");
}

// The flag is restored before accept or reject hands control back to the opener.
void Deposit::End(bool ok) {
  doTouchBuzzer();
  SetDialogOpenFlag(savedDialogOpen_);
  if (ok) accept();
  else reject();
}

void Deposit::DepositOK_clicked() { End(true); }
void Deposit::DepositCancel_clicked() { End(false); }

// Maps key codes to the same slots as the touch buttons. The tender and clear codes are 1000 plus
// the function codes above, for example 1018 for kFcCash. Other keys are not passed on to QDialog,
// so Escape cannot close the dialog without going through End.
void Deposit::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  if (key >= 1001 && key <= 1009) DepositNumGrp_clicked(key - 1000);
  else if (key == 1010) DepositNumGrp_clicked(0);
  else if (key == 1011) DepositNumGrp_clicked(kId00);
  else if (key == 1035) DepositNumGrp_clicked(kIdPoint);
  else if (key == 1018) DepositTend_clicked(kCash);
  else if (key == 1021) DepositTend_clicked(kCheque);
  else if (key == 1134) DepositTend_clicked(kCharge);
  else if (key == 1024) DepositTend_clicked(kClear);
  else if (key == 1037) DepositOK_clicked();
  else if (key == 1016) DepositCancel_clicked();
}
