#include "engine/sale/bottom_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "devices/pole_display.h"
#include "devices/serial_port.h"
#include "engine/core/reg_checks.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/cust_display.h"
#include "engine/sale/item_names.h"
#include "engine/sale/tax.h"
#include "engine/core/key_codes.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/options.h"
#include "store/reg_num.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

// Display texts.
constexpr int kTxtTotal = 9, kTxtFsChange = 12, kTxtCash = 16, kTxtCheque = 17, kTxtMisc = 18, kTxtReg = 19,
              kTxtAmtDue = 134, kTxtChange = 135, kTxtClosed = 183;

constexpr int kLine1Width = 50, kLine2Width = 40;
constexpr int kFieldWidth = 15;
constexpr int kFieldAGap = 17;     // field A starts this many columns after field T
constexpr int kFieldBColumn = 35;
constexpr int kNoteWidth = 34;     // notification text with field B
constexpr int kCountWidth = 32;    // notification text with the item count
constexpr int kPoleWidth = 16, kNarrowPoleWidth = 10;
constexpr int kQpdType = 99;

// Pole message kinds.
constexpr int kPoleCaption = 0, kPoleAmount = 1, kRearCaption = 128, kRearAmount = 129, kPoleMode = 131,
              kPoleClosed = 132, kPoleEmpty = 150, kRearMode = 151;

// The first mode name of the main window.
constexpr char kRegisterModeName[] = "REGISTER MODE";

std::string DispText(int n) {
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, n, text);
  return text;
}

// `amount` with the system decimals.
std::string Amount(int32_t amount) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", amount);
  char text[24];
  PutDecimal(digits, text, sizeof text, kDecSystem);
  return text;
}

std::string Cut(const std::string& text, int n) {
  char out[kLine2Width + 2];
  const int len = MakeStringNull(text.c_str(), n, out, sizeof out, 1);
  return std::string(out, size_t(len));
}

std::string LeftRight(const std::string& left, const std::string& right, int width) {
  std::string line(size_t(width), ' ');
  MkRLMsg(left.c_str(), right.c_str(), line.data(), width);
  return line;
}

std::string RightJustified(const std::string& text, int width) {
  char out[kLine2Width + 1];
  StringJustify(text.c_str(), width, out, width + 1, kJustRight);
  return out;
}

void Put(std::string& line, int column, const std::string& text) {
  if (line.size() < size_t(column) + text.size()) line.resize(size_t(column) + text.size(), ' ');
  line.replace(size_t(column), text.size(), text);
}

// Word i of a packed array of the tender print block.
int32_t Word(const void* words, int i) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(words) + size_t(i) * sizeof v, sizeof v);
  return v;
}

struct field {
  std::string caption;
  int32_t amount = 0;
  int currency = 0;  // 0 home, 1..5 CURR.CONV1..5
  bool built = false;
};

std::string FieldText(const field& f) { return LeftRight(f.caption, Amount(f.amount), kFieldWidth); }

// The name of CURR.CONV n, at most 16 characters.
std::string CurrencyName(int n) {
  const func_key key = ReadFuncKey(kFcCurrConv1 + n - 1);
  return std::string(key.acName, strnlen(key.acName, kFuncNameLen));
}

bool IsTenderKey(int code) {
  return code == kFcCash || code == kFcCheque || (code >= kFcMiscTend1 && code < kFcMiscTendNum);
}
bool IsConvKey(int code) { return code >= kFcCurrConv1 && code < kFcCurrConv1 + 5; }

// The pole port is the customer display of a type-99 port.
bool PoleIsQpd() {
  const int port = GetDevice(kDevPole, 0);
  return port > 0 && GetDeviceType(port) == kQpdType;
}

// The sale total with taxes, as the tender asks for it. The sale's exempt
// set is not changed by looking.
int SaleTotal(remote_global* ctx, int32_t* total) {
  tax_blk blk;
  std::memcpy(&blk, ctx->aubTaxBlk, sizeof blk);
  tax_able taxable{};
  const uint8_t exempt = ctx->aubTaxExempt[0];
  const int rc = GetTendAmount(ctx, &blk, &taxable, 0);
  ctx->aubTaxExempt[0] = exempt;
  if (rc < 0) return rc;
  int32_t amount = taxable.slTotal + blk.aslTax[1][kTaxCount];
  if (Opt(gen::kActivateRoundingOnSubtotal)) amount = TendRoundAmt(amount);
  *total = amount;
  return 0;
}

std::string StatusLine(remote_global* ctx) {
  std::string line(kLine2Width, ' ');
  char levels[8];
  std::snprintf(levels, sizeof levels, "K%dP%02d", ctx->ubKbdLevel % 10, ctx->ubPriceLevel % 100);
  Put(line, 0, levels);
  if (Opt(gen::kReceiptStatusOnDisplay)) Put(line, 17, ctx->ubReceiptOff ? "ROff" : "ROn");
  char reg[16];
  std::snprintf(reg, sizeof reg, "%s%02d", Cut(DispText(kTxtReg), 5).c_str(), GetRegNum() % 100);
  Put(line, 22, reg);
  ChkGrillMacMark(ctx, line.data());
  return line;
}

void SendPole(remote_global* ctx, const field& f, int captionKind, int amountKind) {
  char amt[40];
  MakeAmtSym(f.amount, amt, sizeof amt, f.currency, kDecSystem);
  if (CheckPole()) {
    DispPole(ctx, captionKind, LeftRight(f.caption, amt, kNarrowPoleWidth).c_str(), nullptr);
  } else {
    DispPole(ctx, captionKind, f.caption.c_str(), nullptr);
    DispPole(ctx, amountKind, RightJustified(amt, kPoleWidth).c_str(), nullptr);
  }
}

}  // namespace

bool TenderHeld(remote_global* ctx) {
  const tend_prn_blk* tp = TendPrnBlk(ctx);
  const uint8_t head = uint8_t(Word(tp->aslHead, 0));
  return ctx->ubSaleEnd && tp->ubReady && (head & (kTpCash | kTpCheque | kTpMisc | kTpChange)) &&
         !(head & kTpPartial) && !ctx->ubChkOpen1 && ctx->ubState <= ST_READY;
}

int ShowBottomLine(remote_global* ctx) {
  if (ctx->ubDispHold) return 0;
  std::string line1(kLine1Width, ' ');

  std::string status = StatusLine(ctx);
  DisplayRegLines(ctx, 0, 2, status.c_str());
  DspKpPeriod(ctx, status.data());

  const tend_prn_blk* tp = TendPrnBlk(ctx);
  const uint32_t head0 = Word(tp->aslHead, 0);
  const uint8_t head = uint8_t(head0);
  const uint32_t etc = uint32_t(Word(tp->aslHead2, kTp2WordKind));
  const bool chequeCash = (etc & 0xFF) == kTransKindEtc && ((etc >> 8) & kEtcChequeCash);
  // The sale just closed stays in view (the amount line and the
  // notification) with its total, its tender and the change, if any, until
  // the next sale starts and clears the tender head.
  const bool held = TenderHeld(ctx);

  if ((ctx->swEmpNo == 0 || ctx->ubState == ST_READY) && !ctx->ubChkOpen1 && !held) {
    DisplayRegLines(ctx, 0, 1, line1.c_str());
    return 0;
  }

  // Field T, and the cheque field of a cheque cashing before it.
  int tColumn = 0;
  field t;
  if (held) {
    // The total the tender was counted against, as the receipt prints it.
    t = {DispText(kTxtTotal), Word(tp->aslVal, 3), 0, true};
  } else if (chequeCash) {
    const field cheque{DispText(kTxtCheque), Word(tp->aslHead2, kTp2WordAmount), 0, true};
    Put(line1, 0, FieldText(cheque));
    t = {DispText(kTxtChange), cheque.amount, 0, true};
    tColumn = kFieldAGap;
  } else if (ctx->slFsChange != 0) {
    t = {DispText(kTxtFsChange), ctx->slFsChange, 0, true};
  } else if (ctx->ubState == ST_RAPO) {
    // The running RA/PO's own amounts: the print block is filled only at DONE.
    const int32_t* ra = ctx->aslRapoAmt;
    t = {DispText(kTxtTotal), int32_t(int64_t(ra[0]) + ra[1] + ra[2]), 0, true};
  } else {
    int32_t total = 0;
    if (int rc = SaleTotal(ctx, &total); rc < 0) {
      DisplayRegLines(ctx, 0, 1, line1.c_str());
      return rc;
    }
    t = {DispText(kTxtTotal), total, 0, true};
  }
  t.caption = Cut(t.caption, 6);
  Put(line1, tColumn, FieldText(t));
  std::string note = line1.substr(0, size_t(tColumn + kFieldWidth));

  // A closed sale's conversion is over; its tender head still names it.
  const int conv = held ? HeadConversion(tp) : ctx->ubConvNo >= 1 && ctx->ubConvNo <= 5 ? ctx->ubConvNo : 0;
  const bool tenderKind = head & (kTpCash | kTpCheque | kTpMisc);
  field a, b;
  if ((tenderKind || conv) && !chequeCash) {
    // Field A: the tender in progress.
    // The head keeps the amount applied to the due; the change makes up
    // the rest of what was tendered in the home currency.
    const bool foreign = (head & kTpConv1) || (uint8_t(head0 >> 8) & kTpConvUsed);
    const int32_t tendered =
        Word(tp->aslHead, kTpWordTendered) + ((head & kTpChange) && !foreign ? Word(tp->aslHead, kTpWordChange) : 0);
    if ((head & kTpCash) && !conv) a = {Cut(DispText(kTxtCash), 6), tendered, 0, true};
    else if (head & kTpCheque) a = {Cut(DispText(kTxtCheque), 6), tendered, 0, true};
    else if (head & kTpMisc) a = {Cut(DispText(kTxtMisc), 6), tendered, 0, true};
    else a = {Cut(CurrencyName(conv), 16), ctx->slForeignTend ? ctx->slForeignTend : ctx->slForeignDue, conv, true};
    Put(line1, tColumn + kFieldAGap, FieldText(a));

    // Field B: change or the amount still due.
    if (head & kTpChange) {
      b = {Cut(DispText(kTxtChange), 13), Word(tp->aslHead, kTpWordChange), 0, true};
    } else if (conv || (head & kTpPartial)) {
      const bool convKey = IsConvKey(ctx->uwLastCode);
      b = {Cut(DispText(kTxtAmtDue), 13), convKey ? ctx->slForeignDue : Word(tp->aslHead, kTpWordBalance),
           convKey ? conv : 0, true};
    } else if (ctx->slFsChange != 0) {
      b = {Cut(DispText(kTxtFsChange), 6), ctx->slFsChange, 0, true};
    }
    if (b.built) {
      Put(line1, kFieldBColumn, FieldText(b));
      note = LeftRight(note, FieldText(b), kNoteWidth);
    }
  }
  DisplayRegLines(ctx, 0, 1, line1.c_str());
  if (ctx->ubChkOpen1) DspOrderNum(ctx);

  // Pole display.
  const bool qpd = PoleIsQpd();
  if ((a.built || b.built) && !qpd) FillPole(ctx, kPoleCaption);
  for (const field* f : {&a, &b})
    if (f->built) SendPole(ctx, *f, kPoleCaption, kPoleAmount);
  const field& last = b.built ? b : a;
  if (last.built) {
    const bool due = (head & kTpChange) && !IsOrdContext(ctx);
    const bool amountDue = (head & kTpPartial) || conv;
    SendPole(ctx, last, due || amountDue ? kPoleCaption : kRearCaption, due || amountDue ? kPoleAmount : kRearAmount);
  }

  if (ctx->ubChkOpen1 || ctx->ubState > ST_READY) {
    if (Opt(gen::kDisplayItemCount)) {
      const std::string count = std::string("(") + std::to_string(GetRealPluCnt(ctx)) + ")";
      if (note.size() + count.size() < kCountWidth) note.resize(kCountWidth - count.size(), ' ');
      DspNotification(ctx, (note + count).c_str());
    } else {
      DspNotificationFn(ctx, note.c_str());
    }
  } else if (held && ctx->swEmpNo != 0) {
    // Over the employee's name that the closed sale left there; with nobody
    // signed on the line keeps asking for the sign-on.
    DspNotification(ctx, note.c_str());
  }

  // The customer display's bottom line after a tender key.
  const itemz_tbl* items = ctx->pxItemzTbl;
  if (last.built && IsTenderKey(ctx->uwLastCode) && items != nullptr && items->count > 0) {
    std::string bottom = LeftRight(last.caption, Amount(last.amount), kQpdBottomWidth);
    for (char& c : bottom)
      if (uint8_t(c) == 0xAC) c = char(0x80);
    DspQpdBottom(ctx, bottom.c_str());
  }
  return 0;
}

void ShowDefaultDsp(remote_global* ctx) {
  char mode[kPoleWidth + 1];
  StringJustify(kRegisterModeName, kPoleWidth, mode, sizeof mode, kJustCentre);
  DispPole(ctx, kPoleMode, mode, nullptr);
  DispPole(ctx, kRearMode, mode, nullptr);
  DispPole(ctx, kPoleClosed, RightJustified(DispText(kTxtClosed), kPoleWidth).c_str(), nullptr);
  DispPole(ctx, kPoleEmpty, "", nullptr);
}

void ShowClosed(remote_global* ctx, int kind) {
  DspMainMode(ctx, 0);
  std::string text;
  if (kind == kClosedEmployee) {
    text = std::string(ctx->acEmpName, strnlen(ctx->acEmpName, sizeof ctx->acEmpName));
  } else if (kind == kClosedZero) {
    char zero[kPoleWidth + 1];
    PutDecimal("0", zero, sizeof zero, kDecSystem);
    text = zero;
  } else {
    text = DispText(kTxtClosed);
  }
  DispPole(ctx, kRearAmount, RightJustified(text, kPoleWidth).c_str(), nullptr);
}
