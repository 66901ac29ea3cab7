#include "engine/checks/seat_keys.h"
#include "engine/checks/check_print.h"
#include "engine/checks/check_service.h"
#include "engine/checks/table_map.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/checks/check_split.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/tender/currency.h"
#include "engine/totals/report_post.h"
#include "engine/core/key_codes.h"
#include "engine/tender/tender.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kFcSeatNo = 209, kFcClear = 24, kFcPrintCheck = 191, kFcCurrConv5 = 30, kFcCancel = 16;
constexpr int kDtSeat = 22, kDtEnterNewSeat = 41, kDtNoSeat = 177;
constexpr int kNoSymbol = 33;   // MakeAmtSym currency without a symbol
constexpr int kTaxColumn = 20;  // the seat's tax ends before this column
constexpr int kAmtColumn = 33;  // its amount ends before this one, where the NUL goes
constexpr int kIndexByte = 34;  // seat index + 1
constexpr int kFinTax1 = 47, kEmpTax1 = 7, kFinGrossSales = 86, kEmpGrossSales = 45;
constexpr uint8_t kKeyStayDown = 0x02;  // SEAT # status byte 20: STAY DOWN / POP UP

bool IsMisc(int k) { return k >= kFcMiscTend1 && k < kFcMiscTend1 + 16; }
bool IsConv(int k) { return k >= kFcCurrConv1 && k <= kFcCurrConv5; }
bool IsStore(int k) { return k >= kFcStoreChk1 && k <= kFcStoreChk4; }
bool IsMedium(int k) { return k == kFcCash || k == kFcCheque || IsMisc(k); }
bool Voided(const itemz_rec* r) { return r->ubFlag2 & (kItm2Corrected | kItm2PvVoid); }

bool IsCondiment(const itemz_rec* r) {
  uint8_t group[stgrp::kSize];
  return (r->ubType == ITM_PLU || r->ubType == ITM_PLU2) && LineStatusGroup(r, group) &&
         (group[13] & stgrp::kCondiment);
}

// A percent line of an item key that discounts by a rate.
bool IsItemPercent(const itemz_rec* r) {
  if (r->ubType != ITM_PCNT) return false;
  const func_key k = ReadFuncKey(reinterpret_cast<const itm_pcnt*>(r)->uwCode);
  return !FkOn(k, fk::pcnt::kSale) && !FkOn(k, fk::pcnt::kAmount);
}

// The pending registration record emptied as after a key's last line: the
// clear-key and subtotal marks stay.
void ClearPending(remote_global* ctx) {
  const uint8_t clear_key = ctx->xPendReg.ubClearKey, subtotal = ctx->xPendReg.ubSubtotal;
  ctx->xPendReg = reg_pend{};
  ctx->xPendReg.ubClearKey = clear_key;
  ctx->xPendReg.ubSubtotal = subtotal;
}

void Notify(remote_global* ctx, int text_no, const char* tail) {
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, text_no, text);
  char line[kDescriptorSize + 24];
  std::snprintf(line, sizeof line, "%s%s", text, tail);
  DspNotification(ctx, line);
}

// Rebuilds the sale-list text of line `i` for its new seat.
int Redisplay(remote_global* ctx, int i) {
  itemz_tbl* t = ctx->pxItemzTbl;
  itemz_rec* r = ItemRec(t, i);
  itemz_aux* a = ItemAux(t, i);
  // A main item with condiment prices shows them in its amount.
  const int32_t amount = (r->ubFlag30 & kItm30SubCon) ? a->slBackupAmt : a->slAmount;
  if (int rc = MkSaleDispMsg(ctx, i, a->acLine, r->slQty, amount, 99, kSaleLineBytes, kSdNoPole, 0); rc < 0)
    return rc;
  r->ubFlag4 |= kItm4Refresh;
  return 0;
}

// Gives line `i` and the item-percentage lines after it, up to the next
// main item, seat `seat`.
void MoveWithItemDiscounts(remote_global* ctx, int i, uint8_t seat) {
  itemz_tbl* t = ctx->pxItemzTbl;
  SaveGetSeatNum(&ItemRec(t, i)->ubSeat, seat, 0);
  for (int j = i + 1; j < t->count; ++j) {
    itemz_rec* r = ItemRec(t, j);
    if (r->ubType == ITM_PLU || r->ubType == ITM_PLU2) break;
    if (IsItemPercent(r) && !Voided(r)) SaveGetSeatNum(&r->ubSeat, seat, 0);
  }
}

// Moves the focused line (and what belongs to it) to seat `seat`.
int MoveFocused(remote_global* ctx, uint8_t seat) {
  const int i = GetItemzFromFocus(ctx);
  if (i < 0) return i;
  itemz_tbl* t = ctx->pxItemzTbl;
  if (i >= t->count) return kErrWrongSequence;
  itemz_rec* r = ItemRec(t, i);
  if (Voided(r)) return kErrWrongSequence;
  if (r->ubType == ITM_PCNT) {
    SaveGetSeatNum(&r->ubSeat, seat, 0);
    r->ubFlag4 |= kItm4Refresh;
    return 0;
  }
  if (r->ubType != ITM_PLU) return kErrWrongSequence;

  const bool sub_lines = r->ubFlag30 & kItm30SubCon;
  // Registrations consolidated into one list line move together: they are
  // found by the line as it stood, before its seat changes.
  if (IsConsAble(r, 0) == 0 && Opt(gen::kConsolidateLikeItems) && !sub_lines) {
    const itemz_rec before = *r;
    same_search s{};
    s.uwStart = 0;
    s.uwStop = t->count;
    s.swSkip = -1;
    uint16_t found = 0;
    while (s.uwStart < t->count && FindSameItemz(ctx, &before, &found, &s) == 0) {
      if (CheckSubThings(ctx, found, ItemRec(t, found), 0) == 0) MoveWithItemDiscounts(ctx, found, seat);
      s.uwStart = uint16_t(found + 1);
    }
    // The registrations merged into a line hold no quantity of their own.
    for (int j = 0; j < t->count; ++j) {
      itemz_rec* l = ItemRec(t, j);
      if (j != i && l->slQty == 0 && !Voided(l) && IsSameItemz(l, &before)) SaveGetSeatNum(&l->ubSeat, seat, 0);
    }
  }
  SaveGetSeatNum(&r->ubSeat, seat, 0);
  if (int rc = Redisplay(ctx, i); rc < 0) return rc;
  if (sub_lines) {
    for (int j = i + 1; j < t->count; ++j) {
      itemz_rec* l = ItemRec(t, j);
      if (l->ubType == ITM_PCNT) {
        SaveGetSeatNum(&l->ubSeat, seat, 0);
        continue;
      }
      if (!IsCondiment(l)) break;
      SaveGetSeatNum(&l->ubSeat, seat, 0);
      if (int rc = Redisplay(ctx, j); rc < 0) return rc;
    }
  }
  // The dispatcher redraws the lines marked for refresh after the key.
  return 0;
}

// ---- Payment by seat ----

int SeatOfIndex(int index) { return index == kSeatIndexes - 1 ? 0 : index + 1; }

void SetPayBySeat(remote_global* ctx, bool on) {
  ctx->ubTablePayMark = on;
  ctx->ubSeatPayView = on;
  if (on)
    ctx->ulTendFlags |= kTfPaySeat;
  else
    ctx->ulTendFlags &= ~kTfPaySeat;
}

// What tendering leaves when an amount due is settled.
void ClearTenderFinished(remote_global* ctx) {
  ctx->ubSaleEnd = 0;
  ctx->ubDispProgress = 0;
}

struct SeatScreen {
  remote_global* ctx;
  key_event* ev;
  int32_t amounts[kSeatIndexes] = {};
  int32_t taxes[kSeatIndexes] = {};
  uint8_t used[kSeatIndexes] = {};
  // Taxes 1..6 and their sum per seat index, the rounding against the whole
  // sale's taxes given to the seat MakeSeatTtl chose, and the taxes of the
  // whole sale.
  int32_t seat_tax[kSeatIndexes][kTaxCount + 1] = {};
  int32_t raw_tax[kSeatIndexes][kTaxCount + 1] = {};  // before the rounding
  bool rounding_posted[kSeatIndexes] = {};
  int32_t whole_tax[kTaxCount + 1] = {};
  bool tendered = false;  // a tender was taken on the screen
  int warning = 0;        // what the closing tender answered (0 or -10)
  int32_t running_total = 0;
  uint8_t seat_before = 0, state_before = 0, prestate_before = 0;

  int Open();
  int Run();
  int Taxes();
  void Prepare(int index, tax_blk* block);
  void PostTaxDiff(const int32_t* diff, int sign);
  void PostRounding(int index, int sign);
  int Tender(int index);
  int Store();
  void End(bool sale_goes_on);
};

int SeatScreen::Taxes() {
  const int lines = ctx->pxItemzTbl->count + (ctx->pxVxItemz ? ctx->pxVxItemz->count : 0);
  int32_t sum[kTaxCount + 1] = {};
  for (int i = 0; i < kSeatIndexes; ++i) {
    if (!used[i]) continue;
    tax_blk block{};
    GetSeatTtl(ctx, &block, SeatOfIndex(i), 0, lines, 0, 0);
    if (int rc = GetTaxAmt(ctx, &block.axAble[TAX_REC_SALE], seat_tax[i], 0); rc < 0) return rc;
    AddOneTaxAmt(seat_tax[i], sum, 1, 1);
    std::copy(std::begin(seat_tax[i]), std::end(seat_tax[i]), raw_tax[i]);
  }
  tax_able whole{};
  CheckDonutCnt(ctx, TransTaxBlk(ctx)->axAble, &whole, TAX_REC_SALE);
  if (int rc = GetTaxAmt(ctx, &whole, whole_tax, 0); rc < 0) return rc;
  if (ctx->ubLastSeat >= 1 && ctx->ubLastSeat <= kSeatIndexes) {
    int32_t* last = seat_tax[ctx->ubLastSeat - 1];
    for (int k = 0; k <= kTaxCount; ++k) last[k] += whole_tax[k] - sum[k];
  }
  return 0;
}

int SeatScreen::Open() {
  if (!ctx->ubChkOpen2) return kErrOnlyInCheck;
  // A split payment, a part payment or the screen already open.
  if (ctx->ubSplitCnt != 0 || ctx->ubTendStep == 1 || (ctx->ulTendFlags & kTfPaySeat) || ctx->ubTablePayMark)
    return kErrWrongSequence;
  tax_able taxable{};
  if (int rc = GetTendAmount(ctx, TransTaxBlk(ctx), &taxable, 0); rc < 0) return rc;
  ctx->uwSeatTendCode = 0;
  running_total = ctx->slSaleTotal;
  std::fill(std::begin(ctx->aslSeatTax), std::end(ctx->aslSeatTax), 0);
  SetPayBySeat(ctx, true);
  TendPrnBlk(ctx)->ubTendPrinted = 0;
  int32_t grand = 0, totals[kTaxCount + 1] = {};
  int seats = 0;
  int rc = MakeSeatTtl(ctx, amounts, taxes, used, &grand, &seats, totals, 0);
  if (rc >= 0 && seats > kSeatListMax) rc = kErrBufferFull;
  if (rc >= 0) rc = Taxes();
  if (rc < 0) {
    SetPayBySeat(ctx, false);
    return rc;
  }
  seat_before = ctx->ubCurrentSeat;
  state_before = ctx->ubState;
  prestate_before = ctx->ubPreState;
  ClearTenderFinished(ctx);
  ClearPending(ctx);
  return 0;
}

// The screen is over: the seat-payment marks go. While the sale goes on
// the current seat of the registration comes back; a sale the screen closed
// or stored keeps its sale-finished mark, so that the next sale starts anew.
void SeatScreen::End(bool sale_goes_on) {
  SetPayBySeat(ctx, false);
  if (!sale_goes_on) return;
  ClearTenderFinished(ctx);
  ctx->ubCurrentSeat = seat_before;
}

// The seat of line `index` becomes the one being paid: its taxables in the
// divided tax block, its taxes in the seat tax set and its share as the
// current payer's amount due.
void SeatScreen::Prepare(int index, tax_blk* block) {
  const int seat = SeatOfIndex(index);
  const int lines = ctx->pxItemzTbl->count + (ctx->pxVxItemz ? ctx->pxVxItemz->count : 0);
  *block = tax_blk{};
  GetSeatTtl(ctx, block, seat, 0, lines, 0, 0);
  ExemptTax(ctx, 0, 0);
  std::copy(std::begin(seat_tax[index]), std::end(seat_tax[index]), ctx->aslSeatTax);
  std::copy(ctx->aslSeatTax, ctx->aslSeatTax + kTaxCount, block->aslTax[1]);
  block->aslTax[1][kTaxCount] = ctx->aslSeatTax[kTaxCount];
  std::memcpy(ctx->aubSplitTaxBlk, block, sizeof *block);
  std::copy(ctx->aslSeatTax, ctx->aslSeatTax + kTaxCount, ctx->aslSplitTaxAmt);
  ctx->ubCurrentSeat = uint8_t(seat);
  if (ctx->ubTendStep != 1) ctx->aslSplitAmt[0] = amounts[index] + taxes[index];
}

// Adds `diff` (taxes 1..6) to the tax counters, and to the gross sales for
// the taxes not included in the price.
void SeatScreen::PostTaxDiff(const int32_t* diff, int sign) {
  for (int n = 1; n <= kTaxCount; ++n) {
    const int32_t d = sign * diff[n - 1];
    if (d == 0) continue;
    AdCntl2(ctx, 0, d, uint16_t(kFinTax1 + n), kCntlFin, uint16_t(kEmpTax1 + n), kCntlEmp, 0);
    if (TaxType(n) != TAX_VAT) AdCntl2(ctx, 0, d, kFinGrossSales, kCntlFin, kEmpGrossSales, kCntlEmp, 0);
  }
}

void SeatScreen::PostRounding(int index, int sign) {
  int32_t diff[kTaxCount] = {};
  for (int k = 0; k < kTaxCount; ++k) diff[k] = seat_tax[index][k] - raw_tax[index][k];
  PostTaxDiff(diff, sign);
}

// A tender of the seat of line `index`: 1 when it closed the sale, 0 when the
// screen goes on, or the tender's refusal.
int SeatScreen::Tender(int index) {
  tax_blk block;
  Prepare(index, &block);
  const int code = ev->swCode;
  if (code == kFcPrintCheck) {
    const int rc = ChkFuncPrtChk(ctx, ev);
    return rc < 0 ? rc : 0;
  }
  const uint8_t exempt[2] = {ctx->aubTaxExempt[0], ctx->aubTaxExempt[1]};
  ClearTenderFinished(ctx);
  // The tender posts the taxes of the transaction it is given: for a seat
  // only the seat's, so that every seat posts its own taxes once. The
  // rounding cent a seat carries goes to the tax counters with it.
  tax_blk* trans = TransTaxBlk(ctx);
  const tax_blk open = *trans;
  *trans = block;
  const bool rounding = !rounding_posted[index];
  if (rounding) PostRounding(index, 1);
  int rc = code == kFcCash ? RegFuncCash(ctx, ev) : code == kFcCheque ? RegFuncCheck(ctx, ev) : RegFuncCharge(ctx, ev);
  if (rc < 0 && rc != kErrCashInDrawerExceeded) {
    *trans = open;
    if (rounding) PostRounding(index, -1);
    return rc;
  }
  rounding_posted[index] = true;
  tendered = true;
  // The tender that settles the last seat closes and posts the whole sale;
  // its cash-in-drawer warning (-10) is the screen's answer.
  if (ctx->ubSplitCnt == 0) {
    warning = rc;
    return 1;
  }
  // The sale goes on in the state it had before the screen.
  ctx->ubState = state_before;
  ctx->ubPreState = prestate_before;
  *trans = open;
  if (!ctx->ubSaleEnd) {
    if (ctx->ubTendStep == 1) amounts[index] = ctx->aslSplitAmt[0] - taxes[index];
  } else {
    SetPayedBySeatFlag(ctx, SeatOfIndex(index));
    ctx->slSaleTotal = running_total;
    AddTaxes(&block, trans, -1);
    amounts[index] = taxes[index] = 0;
    used[index] = 0;
  }
  ShowBottomLine(ctx);
  ClearPending(ctx);
  ctx->aubTaxExempt[0] = exempt[0];
  ctx->aubTaxExempt[1] = exempt[1];
  ClearTenderFinished(ctx);
  return 0;
}

// STORE CHK: the rest of the check is stored. The taxes of the seats paid
// are posted already, each with its rounding; the rest posts the taxes it is
// stored with, which are what will be paid for it.
int SeatScreen::Store() {
  ev->swCode = int16_t(kFcStoreChk1 + std::min<int>(ctx->ubCheckTrack, 3));
  return ChkFuncServ(ctx, ev);
}

int SeatScreen::Run() {
  int last = 0;
  for (;;) {
    const int count = MkSeatTtlMsg(amounts, taxes, used, ctx->aacSeatList, 0);
    if (count == 0) {
      End(true);
      return 0;
    }
    ctx->ubSplitIdx = 0;
    ctx->ubSplitCnt = uint8_t(count);
    const int line = DisplaySeatTtl(ctx, ev, amounts, taxes, count, last);
    if (line < 0) {
      End(true);
      if (line == -99) return kErrCancelled;
      ctx->ubSplitCnt = 0;
      ctx->xPendReg.ubSubtotal = 0;
      return kErrWrongSequence;
    }
    if (line >= count) continue;
    last = line;
    const int index = uint8_t(ctx->aacSeatList[line][kIndexByte]) - 1;
    if (index < 0 || index >= kSeatIndexes) continue;
    const int code = ev->swCode;
    if (IsMedium(code) || code == kFcPrintCheck || IsConv(code)) ctx->uwSeatTendCode = uint16_t(code);

    if (IsMedium(code) || code == kFcPrintCheck) {
      const int rc = Tender(index);
      if (rc == 1) {
        End(false);
        return warning;
      }
      if (rc < 0) DispRegErr(ctx, rc);
    } else if (code == kFcClear) {
      if (!tendered) {
        End(true);
        ctx->xPendReg.ubSubtotal = 0;
        ctx->ubSplitCnt = ctx->ubSplitIdx = 0;
        return 0;
      }
      ClearPending(ctx);
      ShowBottomLine(ctx);
    } else if (IsConv(code)) {
      if (ctx->ubTendStep != 1) ctx->aslSplitAmt[0] = amounts[index] + taxes[index];
      ClearPending(ctx);
      if (int rc = RegFuncConv(ctx, ev); rc < 0)
        DispRegErr(ctx, rc);
      else
        ShowBottomLine(ctx);
    } else if (IsStore(code)) {
      if (ctx->ubTendStep == 1 || ev->acDigits[0] != '\0') {
        DispErr(ctx, kErrWrongSequence);
        continue;
      }
      if (int rc = Store(); rc < 0) {
        DispErr(ctx, rc);
        continue;
      }
      End(false);
      ctx->ubSplitCnt = ctx->ubSplitIdx = 0;
      TendPrnBlk(ctx)->ubTendPrinted = 0;
      return 0;
    }
  }
}

}  // namespace

int MkSeatTtlMsg(const int32_t* amounts, const int32_t* taxes, const uint8_t* flags, char (*lines)[kSeatLineSize],
                 int first) {
  for (int i = 0; i < kSeatListMax; ++i) std::memset(lines[i], 0, kSeatLineSize);
  int n = 0;
  for (int i = std::max(first, 0); i < kSeatIndexes && n < kSeatListMax; ++i) {
    if (!flags[i]) continue;
    char* line = lines[n++];
    std::memset(line, ' ', kAmtColumn);
    char label[kDescriptorSize + 4] = {};
    if (i == kSeatIndexes - 1) {
      GetDescriptors(kTblDispMsg, kDtNoSeat, label);
    } else {
      char text[kDescriptorSize] = {};
      GetDescriptors(kTblDispMsg, kDtSeat, text);
      std::snprintf(label, sizeof label, "%.25s%02d", text, (i + 1) % 100);
    }
    char tax[24], amount[24];
    MakeAmtSym(taxes[i], tax, sizeof tax, kNoSymbol, 99);
    MakeAmtSym(amounts[i], amount, sizeof amount, kNoSymbol, 99);
    const int tax_len = std::min<int>(int(std::strlen(tax)), kTaxColumn);
    const int amt_len = std::min<int>(int(std::strlen(amount)), kAmtColumn - kTaxColumn - 1);
    std::memcpy(line, label, std::min<size_t>(std::strlen(label), size_t(std::max(kTaxColumn - tax_len - 1, 0))));
    std::memcpy(line + kTaxColumn - tax_len, tax, size_t(tax_len));
    std::memcpy(line + kAmtColumn - amt_len, amount, size_t(amt_len));
    line[kAmtColumn] = '\0';
    line[kIndexByte] = char(i + 1);
  }
  return n;
}

void SetPayedBySeatFlag(remote_global* ctx, int seat) {
  itemz_tbl* t = ctx->pxItemzTbl;
  for (int i = 0; i < t->count; ++i) {
    itemz_rec* r = ItemRec(t, i);
    if (r->ubType == ITM_NONADD || r->ubType == ITM_TEXT || r->ubType == ITM_LINE) continue;
    if ((r->ubFlag7 & kItm7PaidMask) == 0x02) continue;
    if (!CompSeatNum(r->ubSeat, uint8_t(seat))) continue;
    r->ubFlag7 = uint8_t((r->ubFlag7 | 0x01) & ~0x02);
  }
}

int RegFuncSeatPayment(remote_global* ctx, key_event* ev) {
  SeatScreen screen{ctx, ev};
  if (int rc = screen.Open(); rc < 0) return rc;
  return screen.Run();
}

int RegFuncSeatNo(remote_global* ctx, key_event* ev) {
  uint32_t limit = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &limit, 2); rc < 0) return rc;
  uint8_t sizes[2] = {};
  int32_t seat = 0;
  if (int rc = ChkInput(ev, sizes, &seat, 0); rc < 0) return rc;
  if ((ev->ubFlags & kKeyEvDecimalPoint) || sizes[1] != 0 || std::strchr(ev->acDigits, '.')) return kErrDecimalNotAllowed;

  reg_pend& pend = ctx->xPendReg;
  if (ev->acDigits[0] == '\0') {
    if (pend.ubSubtotal) return RegFuncSeatPayment(ctx, ev);
    if (pend.ubWeightDec & kPendSeatAssign) return kErrWrongSequence;
    Notify(ctx, kDtEnterNewSeat, "");
    pend.ubWeightDec |= kPendSeatAssign;
    return 0;
  }
  if (sizes[0] == 0 || seat < 1 || seat > 99) return kErrRangeOver;
  char number[16];
  std::snprintf(number, sizeof number, "%ld", long(seat));
  Notify(ctx, kDtSeat, number);

  if (!(pend.ubWeightDec & kPendSeatAssign)) {
    ctx->ubSeatState |= kSeatEntered;
  } else {
    if (int rc = MoveFocused(ctx, uint8_t(seat)); rc < 0) return rc;
    pend.ubWeightDec &= uint8_t(~kPendSeatAssign);
    if (!FkOn(ReadFuncKey(kFcSeatNo), fk::stay::kStayDown)) ctx->ubSeatState &= uint8_t(~kSeatEntered);
  }
  ctx->ubCurrentSeat = uint8_t(seat);
  if (ctx->ubSeatState & kSeatEntered)
    ctx->xTransOpt.ubSeatMark |= kSeatMarkEntry;
  else
    ctx->xTransOpt.ubSeatMark &= uint8_t(~kSeatMarkEntry);
  return 0;
}

int RegFuncTableDsp(remote_global* ctx, key_event* ev) {
  if (ctx->ubChkOpen2) return kErrWrongSequence;
  const key_event saved = *ev;
  const int rc = OpenTableInfo(ev, 0);
  // The function chosen on the map is run next by the dispatcher; put back
  // TABLE DSP itself, it would only open the map again.
  if (rc == 0 && ev->swCode != kFcCancel && ev->swCode != 0)
    ctx->ubTableOpened = 1;
  else
    *ev = saved;
  return rc;
}
