#include "engine/sale/pcnt_key.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/checks/check_split.h"
#include "engine/core/authority.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/discount.h"
#include "engine/sale/item_names.h"
#include "engine/sale/item_split.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/core/validation.h"
#include "platform/console.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/tender_data.h"

namespace {

constexpr int32_t kMaxRate = 99999;  // 99.999 % in thousandths of a percent
constexpr uint8_t kValKindItem = 0;

bool Voided(const itemz_rec* r) { return r->ubFlag2 & (kItm2Corrected | kItm2PvVoid); }
bool IsPlu(const itemz_rec* r) { return r->ubType == ITM_PLU || r->ubType == ITM_PLU2; }
itm_pcnt* AsPcnt(itemz_rec* r) { return reinterpret_cast<itm_pcnt*>(r); }
bool IsCondimentLine(const itemz_rec* r) {
  uint8_t group[stgrp::kSize];
  return IsPlu(r) && LineStatusGroup(r, group) && (group[13] & stgrp::kCondiment);
}
uint8_t& Byte52(itemz_rec* r) { return r->aubReg[kItmRegByte52]; }

// The key number 1..10 in bits 4-7.
uint8_t KeyBits(int code) { return uint8_t((code - kFuncPcnt1 + 1) << 4); }

bool TraySale(const remote_global* ctx) { return ctx->ulTendFlags & kTfTraySubtotal; }
bool PaySeat(const remote_global* ctx) { return ctx->ulTendFlags & kTfPaySeat; }

// Manager approval of a preset override or a HALO override.
int OverrideOk(remote_global* ctx, const func_key& k, int refusal) {
  if (!FkOn(k, fk::pcnt::kOverride)) return refusal;
  if (FkOn(k, fk::pcnt::kOverrideManager) && !IsManager(ctx, 1)) return kErrManagerRequired;
  return 0;
}

// The keyed value of a rate or amount on an open key or a preset override.
int KeyedValue(const func_key& k, const key_event& ev, int32_t v, int decimals, int32_t* value) {
  const char* dot = std::strchr(ev.acDigits, '.');
  const int whole = dot ? int(dot - ev.acDigits) : int(std::strlen(ev.acDigits));
  if (FkOn(k, fk::pcnt::kAmount)) {
    if (v == 0 || dot || whole > 5) return kErrBadValue;
    *value = v;
    return 0;
  }
  if (decimals > 3 || whole > 3 || v == 0) return kErrBadValue;
  // v holds the digits without the point: v / 10^d percent, in thousandths.
  int64_t rate = int64_t(v) * 1000;
  for (int i = 0; i < decimals; ++i) rate /= 10;
  if (rate > kMaxRate) return kErrHaloOver;
  *value = int32_t(rate);
  return 0;
}

// The first main PLU line after `from`, or the count.
int NextMainPlu(itemz_tbl* t, int from) {
  for (int i = from; i < t->count; ++i) {
    const itemz_rec* r = ItemRec(t, i);
    if (IsPlu(r) && !Voided(r) && (r->ubFlag4 & kItm4Master) && !IsCondimentLine(r)) return i;
  }
  return t->count;
}

void ResetResume(itemz_tbl* t) {
  t->resume = 0;
  t->computed = t->count;
}

// Seats of the sale that hold items in [start, end): marks in `has`.
void SeatsWithItems(remote_global* ctx, int max, int start, int end, bool has[256]) {
  for (int s = 0; s <= max; ++s) {
    tax_blk scratch{};
    has[s] = GetSeatTtl(ctx, &scratch, s, start, end, 0, 0) == 1;
  }
}

// Inserts one percent line (step "each insertion"): 0 or the error of the
// insertion, after which the table recomputes from its end.
int InsertPcnt(remote_global* ctx, itemz_rec line, int focus, bool after_focus) {
  itemz_tbl* t = ctx->pxItemzTbl;
  itm_pcnt* p = AsPcnt(&line);
  if (ctx->xPendReg.ubSubtotal && (ctx->ubSeatState & kSeatEntered)) {
    p->ubFlags |= kPcnt44Seat;
    line.ubSeat = ctx->ubCurrentSeat;
    ctx->ubSeatState &= uint8_t(~kSeatEntered);
  }
  if (ctx->ubVoidMode) line.ubFlag3 |= kItm3VoidMode;
  int mode = kInsAppend;
  if (after_focus) {
    mode = kInsAfterFocus;
    ctx->swFocusItem = int16_t(focus);
    if (ItemRec(t, focus)->ubFlag30 & kItm30SubCon) ItemAux(t, focus)->ubLinkFlags &= uint8_t(~kAuxLinkMask);
  }
  uint16_t at = 0;
  if (int rc = Itemz2Buffer(ctx, &line, mode, &at); rc < 0) {
    ResetResume(t);
    return rc;
  }
  if (p->ubFlags & kPcnt44Coupon) {
    const int index = mode == kInsAppend ? t->count - 1 : at;
    ItemAux(t, index)->slAmount = ctx->ubVoidMode ? p->slValue : -p->slValue;
  }
  return 0;
}

}  // namespace

int CheckOneSbtl(remote_global* ctx) {
  itemz_tbl* t = ctx->pxItemzTbl;
  for (int i = 0; i < t->count; ++i) {
    const itemz_rec* r = ItemRec(t, i);
    if (r->ubType == ITM_PCNT && !Voided(r)) return 1;
  }
  return 0;
}

int SetPcntRange(remote_global* ctx, const func_key* key, int* start, int* end) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (FkOn(*key, fk::pcnt::kSale)) {
    *start = TraySale(ctx) ? ctx->uwFirstOpen : 0;
    int e = t->count;
    while (e > *start) {
      const uint8_t type = ItemRec(t, e - 1)->ubType;
      if (type != ITM_LINE && type != ITM_FUNC && type != ITM_TEXT) break;
      --e;
    }
    *end = e;
    return 0;
  }
  const int focus = GetItemzFromFocus(ctx);
  if (focus < 0) return focus;
  const int s = GetNextMainItem(ctx, focus, ctx->uwFirstOpen, 1, 0, 0, 1);
  *start = s < 0 ? ctx->uwFirstOpen : s;
  ctx->swFocusItem = int16_t(*start);
  const int e = GetNextMainItem(ctx, *start + 1, t->count - 1, 0, 0, 0, 7);
  *end = e < 0 ? t->count : e;
  return 0;
}

int RegFuncPcnt(remote_global* ctx, key_event* ev) {
  itemz_tbl* t = ctx->pxItemzTbl;
  reg_pend& pend = ctx->xPendReg;
  const int code = ev->swCode;
  if (code < kFuncPcnt1 || code > kFuncPcnt10) return kErrWrongSequence;
  // Nothing to take a percentage of: no open line, or a split payment runs.
  if (t->count <= ctx->uwFirstOpen || ctx->ubSplitCnt != 0) return kErrWrongSequence;
  // The keyed value and the key's programme.
  uint8_t sizes[2] = {};
  int32_t v = 0;
  if (int rc = ChkInput(ev, sizes, &v, 0); rc < 0) return rc;
  const bool keyed = ev->acDigits[0] != '\0';
  const int decimals = sizes[1];
  const func_key k = ReadFuncKey(code);
  const bool sale = FkOn(k, fk::pcnt::kSale);
  const bool amount = FkOn(k, fk::pcnt::kAmount);
  const bool surcharge = FkOn(k, fk::pcnt::kPlus);
  const bool open = FkOn(k, fk::pcnt::kOpen);
  const bool doit = FkOn(k, fk::pcnt::kDoItDiscount);
  // A selective key discounts by the mix-and-match table whose number is keyed.
  if (FkOn(k, fk::pcnt::kSelective)) {
    if (v == 0) return kErrEntryRequired;
    const alloc_para* a = MemAllocRec();
    if (a == nullptr || v > a->uwMnmTables) return kErrRangeOver;
    return FuncSelective(ctx, v, code);
  }
  // An amount key other than DO IT takes no decimal point.
  if (amount && !doit && decimals > 0) return kErrWrongSequence;
  // The key's programmed value: the preset, or the limit of an open key.
  int32_t r = 0;
  if (int rc = BcdChg(UL, k.aubAmount, 4, &r, 4); rc < 0) return rc;
  ConsoleTrace("sl_halo = %d\n\r", r);
  // A sale key that allows one discount only, once it was given.
  if (sale && FkOn(k, fk::pcnt::kOnlyOne) && !doit && ctx->ubOneDiscGiven && CheckOneSbtl(ctx)) return kErrMultipleDiscountNotAllowed;
  // The sale coupon sets the subtotal mark itself; a refusal below gives it back.
  const uint8_t subtotal_before = pend.ubSubtotal;
  if (sale && amount && FkOn(k, fk::pcnt::kCouponsWithoutSbtl)) pend.ubSubtotal = 1;
  auto refuse = [&](int rc) {
    pend.ubSubtotal = subtotal_before;
    return rc;
  };
  const bool subtotal = pend.ubSubtotal;
  // With ubTendStep at 2 only an amount key or a key after the subtotal.
  if (!doit && ctx->ubTendStep == 2 && !amount && !subtotal) return refuse(kErrWrongSequence);
  // An inactive key; a key that needs the manager.
  if (FkOn(k, fk::pcnt::kInactive)) return refuse(kErrInactive);
  if (FkOn(k, fk::pcnt::kManager) && !IsManager(ctx, 1)) return refuse(kErrManagerRequired);
  // The focused line the key works on.
  const int focus = GetItemzFromFocus(ctx);
  if (focus < 0 || focus >= t->count) return refuse(kErrWrongSequence);
  ctx->swFocusItem = int16_t(focus);
  const itemz_rec* target = ItemRec(t, focus);
  // An item key on a PLU line: the PLU's status group must allow the
  // discount (or surcharge), the line must be no negative item, nor a
  // promotion line before the subtotal.
  if (IsPlu(target)) {
    uint8_t group[stgrp::kSize] = {};
    LineStatusGroup(target, group);
    if (!sale) {
      if (group[13] & stgrp::kNegative) return refuse(kErrWrongSequence);
      if (!(group[15] & stgrp::kAllowDiscount)) return refuse(kErrNotDiscountable);
      if (!subtotal && (target->ubFlag30 & kItm30Promo)) return refuse(kErrWrongSequence);
      if (surcharge && !(group[15] & 0x40)) return refuse(kErrSurchargeNotAllowed);  // "22. ALLOW SURCHARGE?"
    }
  }
  // A sale key needs the subtotal. An item rate key is refused after the
  // subtotal, and on a line with no positive amount unless it is a void or
  // a return.
  if (sale && !subtotal) return refuse(kErrSubtotalRequired);
  if (!sale && !amount) {
    if (subtotal) return refuse(kErrWrongSequence);
    if (!(target->ubFlag3 & kItm3VoidMode) && !(target->ubFlag2 & kItm2Return) && ItemAux(t, focus)->slAmount <= 0)
      return refuse(kErrBadValue);
  }
  // After a pending multiplication only an amount key, and only on whole units.
  itemz_rec line{};
  itm_pcnt* pl = AsPcnt(&line);
  if (pend.ubFlags & kPendMult) {
    if (!amount) return refuse(kErrWrongSequence);
    const itemz_rec* last = ItemRec(t, t->count - 1);
    if (last->ubType != ITM_MULT) return refuse(kErrWrongSequence);
    int32_t qty = 0;
    std::memcpy(&qty, reinterpret_cast<const uint8_t*>(last) + 28, 4);
    int32_t unit = 1;
    for (int i = 0; i < reinterpret_cast<const uint8_t*>(last)[36] && i < 9; ++i) unit *= 10;
    if (qty % unit != 0) return refuse(kErrWrongSequence);
    pl->ubFlags |= kPcnt44Mult;
  }
  // The value: DO IT's difference between what the customer pays and the
  // sale, the preset, or the keyed value within the key's limit (a manager
  // overrides a refusal).
  int32_t value = 0;
  if (doit) {
    // The amount the customer pays: without it the whole sale would go.
    if (!keyed) return refuse(kErrEntryRequired);
    tax_able sale_total{};
    CheckDonutCnt(ctx, TransTaxBlk(ctx)->axAble, &sale_total, TAX_REC_SALE);
    int32_t taxes[kTaxCount + 1] = {};
    if (int rc = GetTaxAmt(ctx, &sale_total, taxes, 0); rc < 0) return refuse(rc);
    const int64_t paid = ctx->ubVoidMode ? -int64_t(v) : int64_t(v);
    const int64_t d = paid - sale_total.slTotal - taxes[kTaxCount];
    if (d < INT32_MIN || d > INT32_MAX) return refuse(kErrRangeOver);
    value = int32_t(d);
    if (int rc = FuncKeyHaloChk(r, value); rc < 0)
      if (int ok = OverrideOk(ctx, k, rc); ok < 0) return refuse(ok);
  } else if (!keyed) {
    if (open) return refuse(kErrWrongSequence);
    if (r == 0) return refuse(kErrNotProgrammed);
    value = r;
  } else {
    if (!open)
      if (int rc = OverrideOk(ctx, k, kErrOverrideNotAllowed); rc < 0) return refuse(rc);
    if (int rc = KeyedValue(k, *ev, v, decimals, &value); rc < 0) return refuse(rc);
    if (open)
      if (int rc = FuncKeyHaloChk(r, value); rc < 0)
        if (int ok = OverrideOk(ctx, k, rc); ok < 0) return refuse(ok);
  }
  // A sale amount key in void mode goes the other way.
  if (sale && amount && !doit && ctx->ubVoidMode) value = -value;
  // The lines the key covers.
  int start = 0, end = 0;
  if (int rc = SetPcntRange(ctx, &k, &start, &end); rc < 0) return refuse(rc);
  // An item rate keyed while the focus is on a percent line would cover that
  // line and no item. After a sold item the percent line's own amount
  // refuses it; after a return or in VOID mode it is refused the same way:
  // the cashier focuses the item to discount it again.
  if (!sale && !amount && !IsPlu(ItemRec(t, start))) return refuse(kErrBadValue);
  // An item key that allows one only: refused when the item has a line of
  // this key already.
  if (!sale && FkOn(k, fk::pcnt::kOnlyOne)) {
    const int next = NextMainPlu(t, start + 1);
    for (int i = start + 1; i < next; ++i) {
      itemz_rec* p = ItemRec(t, i);
      if (p->ubType == ITM_PCNT && !Voided(p) && AsPcnt(p)->uwCode == code) return refuse(kErrMultipleDiscountNotAllowed);
    }
  }
  const bool coupon = !sale && amount && !surcharge;
  // The seat of the line.
  uint8_t seat = 0;
  for (int i = start; i < end; ++i) {
    const itemz_rec* p = ItemRec(t, i);
    if (p->ubType == ITM_PLU && !Voided(p)) {
      seat = p->ubSeat;
      break;
    }
  }
  uint8_t new_current = ctx->ubCurrentSeat;
  if (!sale && amount) {
    seat = PaySeat(ctx) ? ctx->ubCurrentSeat : target->ubSeat;
    new_current = seat;
  } else if (sale) {
    seat = PaySeat(ctx) ? ctx->ubCurrentSeat : 0;
  }
  // The percentage line.
  line.ubType = ITM_PCNT;
  line.ubSeat = seat;
  pl->uwCode = uint16_t(code);
  pl->uwStart = uint16_t(start);
  pl->uwEnd = uint16_t(end);
  pl->slValue = value;
  pl->ubFlags |= KeyBits(code);
  if (sale) line.ubFlag3 |= kItm3SaleDisc;
  else pl->ubLastGroup = ctx->ubLastMainGroup;
  if (TraySale(ctx)) pl->ubFlags |= kPcnt44Tray;
  // One line per seat that holds items, decided before anything is inserted.
  int max_seat = -1;
  bool has[256] = {};
  if (sale && FkOn(k, fk::pcnt::kAutoCheckSeat) && ctx->ubChkOpen1) {
    max_seat = std::clamp(GetMaxSeatinSale(ctx), 0, 255);
    if (amount && !PaySeat(ctx) && GetNumOfSeatinSale(ctx, 0) > 1 && max_seat > 0) return refuse(kErrEnterSeatNumber);
    SeatsWithItems(ctx, max_seat, start, end, has);
    if (PaySeat(ctx))
      for (int s = 0; s <= max_seat; ++s)
        if (!has[s]) return refuse(kErrBadValue);
  }
  // A sale amount is shared over the lines of its seat that take a discount:
  // with none it would be printed and counted and taken off nothing.
  if ((doit || (sale && amount)) && max_seat < 0) {
    const int at = pend.ubSubtotal && (ctx->ubSeatState & kSeatEntered) ? ctx->ubCurrentSeat : seat;
    bool here = false, elsewhere = false;
    for (int i = start; i < end && !here; ++i) {
      const itemz_rec* r = ItemRec(t, i);
      here = TakesSaleAmount(k, r, at) != 0;
      elsewhere = elsewhere || TakesSaleAmount(k, r, r->ubSeat) != 0;
    }
    if (!here) return refuse(elsewhere ? kErrEnterSeatNumber : kErrNotDiscountable);
    // A coupon takes off at most what the lines of its seat come to before
    // tax: more would pay the customer out of the drawer.
    if (sale && amount && !doit && !surcharge) {
      tax_blk owed{};
      GetSeatTtl(ctx, &owed, at, start, end, 0, 0);
      const int32_t left = owed.axAble[TAX_REC_SALE].slTotal;
      if (int64_t(ctx->ubVoidMode ? -value : value) > int64_t(ctx->ubVoidMode ? -left : left))
        return refuse(kErrBadValue);
    }
  }
  // The item takes the key's mark; from here on the key is accepted.
  const uint8_t start_flag2 = ItemRec(t, start)->ubFlag2;
  if (!sale) ItemRec(t, start)->ubFlag2 = uint8_t((start_flag2 & ~kItm2PcntKeyMask) | KeyBits(code));
  const reg_pend pend_before = pend;
  const uint8_t state_before = ctx->ubState, pre_before = ctx->ubPreState;
  const uint8_t seat_before = ctx->ubCurrentSeat, seat_state_before = ctx->ubSeatState;
  const uint16_t count_before = t->count;
  if (coupon) {
    pend.ubFlags2 |= kPend2Coupon;
    pend.uwCouponCode = uint16_t(code);
    pend.slCouponAmt = value;
    pend.ubPcntKey = uint8_t(code - kFuncPcnt1 + 1);
    pl->ubFlags |= kPcnt44Coupon;
    pl->uwEnd = 0;
    SavePreStatus(ctx);
    ctx->ubState = ST_COUPON;
  }
  const bool after_focus = !sale && (!amount || surcharge);
  int rc = 0;
  if (max_seat >= 0) {
    for (int s = 0; s <= max_seat && rc >= 0; ++s) {
      if (!has[s]) continue;
      itemz_rec per_seat = line;
      per_seat.ubSeat = uint8_t(s);
      ctx->ubCurrentSeat = uint8_t(s);
      ctx->ubSeatState |= kSeatEntered;
      rc = InsertPcnt(ctx, per_seat, start, false);
    }
  } else {
    rc = InsertPcnt(ctx, line, start, after_focus);
    if (rc >= 0 && !sale && amount) ctx->ubCurrentSeat = new_current;
  }
  if (rc < 0) {
    // A line per seat that went in before the table filled up goes again:
    // the key inserts all of its lines or none.
    if (t->count > count_before) {
      t->count = count_before;
      ResetResume(t);
    }
    ItemRec(t, start)->ubFlag2 = start_flag2;
    ctx->ubCurrentSeat = seat_before;
    ctx->ubSeatState = seat_state_before;
    pend = pend_before;
    ctx->ubState = state_before;
    ctx->ubPreState = pre_before;
    return refuse(rc);
  }
  // A key programmed for validation asks for it.
  if (ChkValidStatus(code, 2, 0)) pend.ubFlags2 |= kPend2Valid;
  xValBuf.ubKind = kValKindItem;
  return 0;
}

int AddSelectiveDisc(remote_global* ctx, int line, int32_t price, int code, int table, int32_t qty, int setqty,
                     int32_t* amount) {
  itemz_tbl* t = ctx->pxItemzTbl;
  *amount = 0;
  if (line < 0 || line >= t->count || setqty <= 0) return kErrWrongSequence;
  itemz_rec* r = ItemRec(t, line);
  // A line that has its selective discount and no quantity to add: done.
  if ((Byte52(r) & kItm52SelDisc) && qty == 0) return 0;
  const int32_t size = std::abs(qty);
  const int32_t units = size / 100;
  const int32_t whole = size - size % (int32_t(setqty) * 100);
  // A line without a complete set gets no zero-amount discount line.
  if (whole == 0 && units % setqty == 0) return 0;
  // The table's price per complete set, worked out before anything changes
  // so that an overflow changes nothing.
  const int64_t disc = int64_t(price) * (whole / (int64_t(setqty) * 100));
  if (disc > INT32_MAX) return kErrRangeOver;
  // The rest that makes no set is split off; the mark goes on
  // afterwards so that the split-off rest does not carry it.
  if (const int32_t rest = units % setqty; rest != 0) {
    key_event split{};
    split.ulSource = 1;
    split.swCode = kCodeSplitItem;
    split.ubFlags = kSplitByLine;
    split.swSubCode = int16_t(line);
    std::snprintf(split.acDigits, sizeof split.acDigits, "%ld", long(rest));
    if (int rc = RegFuncSplitItem(ctx, &split); rc < 0) return rc;
    r = ItemRec(t, line);
  }
  Byte52(r) |= kItm52SelDisc;
  // The discount line goes after the item, which takes the key's mark.
  itemz_rec sel{};
  itm_pcnt* sp = AsPcnt(&sel);
  sel.ubType = ITM_PCNT;
  sel.ubSeat = r->ubSeat;
  sp->uwCode = uint16_t(code);
  sp->uwStart = uint16_t(line);
  const int next = GetNextMainItem(ctx, line + 1, t->count - 1, 0, 0, 0, 7);
  sp->uwEnd = uint16_t(next < 0 ? t->count : next);
  sp->slValue = table;
  sp->slDiscount = -int32_t(disc);
  sp->ubFlags = KeyBits(code);
  sp->ubLastGroup = r->ubGroup;
  sp->ubFlags46 = kPcnt46Selective;
  if (ctx->ubVoidMode) sel.ubFlag3 |= kItm3VoidMode;
  const uint8_t flag2_before = r->ubFlag2;
  r->ubFlag2 = uint8_t((r->ubFlag2 & ~kItm2PcntKeyMask) | KeyBits(code));
  ctx->swFocusItem = int16_t(line);
  ItemAux(t, line)->ubLinkFlags = uint8_t((ItemAux(t, line)->ubLinkFlags & ~kAuxLinkMask) | kAuxLinkAfterLinks);
  if (int rc = Itemz2Buffer(ctx, &sel, kInsAfterFocus, nullptr); rc < 0) {
    r->ubFlag2 = flag2_before;
    Byte52(r) &= uint8_t(~kItm52SelDisc);
    ResetResume(t);
    return rc;
  }
  // The lines are computed again as after a key.
  key_event key{};
  key.ulSource = 1;
  key.swCode = int16_t(code);
  key.swSubCode = kSubCodeEngine;
  uint16_t failed = 0;
  if (int rc = MngItemz(ctx, &key, &failed, kItemzKey); rc < 0) return rc;
  ShowBottomLine(ctx);
  *amount = int32_t(disc);
  return 0;
}

int FuncSelective(remote_global* ctx, int table, int code) {
  // The mix-and-match table, which must be a select-all table, and its price.
  mnm_table rec{};
  if (int rc = GetFileRec(F_MNM_TBL, uint16_t(table - 1), 1, &rec); rc < 0) return rc;
  if (rec.ubType != MNM_SELECTALL) return Opt(gen::kSuppressSelDiscountError) ? 0 : kErrSelectiveDiscount;
  int32_t price = 0;
  if (int rc = BcdChg(UL, rec.aubPrice, 4, &price, 4); rc < 0) return rc;
  const alloc_para* a = MemAllocRec();
  const int entries = a ? std::min<int>(a->uwMnmItems, 99) : 0;
  itemz_tbl* t = ctx->pxItemzTbl;
  static constexpr uint8_t kEmpty[9] = {};
  // Each entry of the table: the units of its PLU in the sale.
  for (int e = 0; e < entries; ++e) {
    const mnm_entry& entry = rec.axEntry[e];
    if (std::memcmp(entry.aubCode, kEmpty, sizeof kEmpty) == 0) continue;
    uint16_t q = 0;
    if (int rc = BcdChg(UI, entry.aubQty, 2, &q, 2); rc < 0) return rc;
    const int setqty = q == 0 ? 1 : q;
    auto qualifies = [&](int i) {
      itemz_rec* r = ItemRec(t, i);
      return r->ubType == ITM_PLU && !Voided(r) && r->slQty != 0 && (r->ubFlag4 & kItm4Master) &&
             !(Byte52(r) & kItm52SelDisc) && std::memcmp(r->aubCode, entry.aubCode, 9) == 0;
    };
    int64_t units = 0;
    for (int i = ctx->uwFirstOpen; i < t->count; ++i)
      if (qualifies(i)) units += std::llabs(int64_t(ItemRec(t, i)->slQty)) / 100;
    if (units < setqty) continue;
    // Complete sets only, line by line in table order.
    const int64_t target = units - units % setqty;
    int64_t done = 0;
    for (int i = ctx->uwFirstOpen; i < t->count && done < target; ++i) {
      if (!qualifies(i)) continue;
      const int32_t qty = ItemRec(t, i)->slQty;
      int32_t amount = 0;
      if (int rc = AddSelectiveDisc(ctx, i, price, code, table, qty, setqty, &amount); rc < 0) return rc;
      done += (std::abs(qty) / 100) / setqty * setqty;
    }
  }
  return 0;
}
