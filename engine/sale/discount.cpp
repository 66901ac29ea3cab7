#include "engine/sale/discount.h"

#include <algorithm>
#include <vector>

#include "engine/sale/amount_due.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "engine/totals/report_kinds.h"
#include "engine/core/report_counters.h"
#include "engine/core/validation.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/options.h"

int32_t slBackDcntAmt = 0;

namespace {

constexpr uint8_t kAllowSurcharge = 0x40;  // status group byte 15
constexpr int kPcntCode1 = 157;            // "% 1"
constexpr uint16_t kFinPcnt1 = 63, kEmpPcnt1 = 23;
constexpr uint16_t kFinCouponSales = 167;
constexpr uint16_t kFinMnm = 169, kEmpMnm = 108;
constexpr uint16_t kFinGrossSales = 86, kEmpGrossSales = 45;
constexpr uint16_t kFinNonTax = 41, kEmpNonTax = 1;
constexpr uint32_t kKindDiscount = 0x08;
constexpr uint8_t kValKindDiscount = 1;

itm_pcnt* Pcnt(itemz_rec* r) { return reinterpret_cast<itm_pcnt*>(r); }

bool Reentry(const remote_global* ctx) { return ctx->xPendReg.ubFlags & kPendReentry; }
bool PvVoid(const itemz_rec* r) { return r->ubFlag2 & kItm2PvVoid; }
bool Voided(const itemz_rec* r) { return r->ubFlag2 & (kItm2Corrected | kItm2PvVoid); }
// A line taken back by ERR.CORR. is gone from the sale as a voided one is:
// a discount keyed after the correction must not count it.
bool Plain(const itemz_rec* r) { return r->ubType == ITM_PLU && !Voided(r); }
bool NettedAtReg(const itemz_rec* r) { return r->ubTax & kItm28Netted; }
bool SameSeat(const itemz_rec* r, int seat) { return CompSeatNum(r->ubSeat, uint8_t(seat)); }

// The PLU status group of a line; `read` is false for a line without one.
struct Group {
  uint8_t b[stgrp::kSize] = {};
  bool read = false;
  explicit Group(const itemz_rec* r) {
    read = (r->ubType == ITM_PLU || r->ubType == ITM_PLU2) && LineStatusGroup(r, b);
  }
  bool Condiment() const { return b[13] & stgrp::kCondiment; }
  bool Hash() const { return b[13] & stgrp::kHash; }
};

bool Main(const itemz_rec* r) { return Plain(r) && (r->ubFlag4 & kItm4Master) && !Group(r).Condiment(); }

// A net amount of -1 stands for "not netted": the line's own amount.
int32_t NetOrAmount(const itemz_aux* a) { return a->slNetAmt == -1 ? a->slAmount : a->slNetAmt; }

// Integer part of an R value rounded by `kind`.
int RoundR(const uint8_t r[16], int kind, int32_t* out) {
  int32_t v = 0;
  if (int rc = BcdChg(FL, r, 8, &v, 4); rc != 0) return rc;
  *out = RoundFunc(v, r[7], r[8], kind);
  return 0;
}

// amount × num / den: the quotient as a real of 16 fraction digits
// (truncated), the product rounded by `kind`.
int MulRatio(int32_t amount, int32_t num, int32_t den, int kind, int32_t* out) {
  uint8_t ratio[16], product[16];
  if (int rc = BcdCal(DLLR, &num, 4, &den, 4, ratio, 16); rc != 0) return rc;
  if (int rc = BcdCal(MLRR, &amount, 4, ratio, 16, product, 16); rc != 0) return rc;
  return RoundR(product, kind, out);
}

// amount × rate (thousandths of a percent), rounded by "4.  ROUNDING ON %".
int ApplyRate(int32_t amount, int32_t rate, int32_t* out) {
  return MulRatio(amount, rate, 100000, ROUND_PERCENT, out);
}

// The share of line `index`; `last` is the last line that takes a share.
int Share(remote_global* ctx, itemz_tbl* t, int32_t amount, int32_t base, int32_t discount, int last, int index,
          int seat, int commit, int32_t* out) {
  *out = 0;
  if (amount == 0) {
    if (index == last && slBackDcntAmt != discount) {
      *out = discount - slBackDcntAmt;
      if (commit) slBackDcntAmt += *out;
    }
    return 0;
  }
  if (amount == base) {
    *out = discount;
    if (commit) slBackDcntAmt += discount;
    return 0;
  }
  // Lines that cancel out (a sale and its return) have no proportion to
  // share by: the last line takes the whole, once.
  if (base == 0) {
    if (index == last) {
      *out = discount - slBackDcntAmt;
      if (commit) slBackDcntAmt += *out;
    }
    return 0;
  }
  int32_t share = 0;
  if (int rc = MulRatio(discount, amount, base, ROUND_HALF_UP, &share); rc != 0) return rc;
  const bool own_seat = SameSeat(ItemRec(t, index), seat);
  if (index == last) {
    if ((share != 0 || slBackDcntAmt != discount) && (Reentry(ctx) || own_seat)) share = discount - slBackDcntAmt;
  } else if (commit && own_seat) {
    slBackDcntAmt += share;
  }
  *out = share;
  return 0;
}

// The last line of start..end-1 that `eligible` accepts (the line that
// takes what is left of a discount); end - 1 when none.
template <class Pred>
int LastEligible(int start, int end, Pred eligible) {
  for (int i = end - 1; i >= start; --i)
    if (eligible(i)) return i;
  return end - 1;
}

// Moves a line's net amount by `share` (back under the void-by-re-entry
// mark); a net amount that comes back to the amount un-nets the line.
void MoveNetOnly(remote_global* ctx, itemz_rec* r, itemz_aux* a, int32_t share) {
  if (a->slNetAmt == -1) {
    if (Reentry(ctx)) return;  // nothing was netted: nothing to take back
    a->slNetAmt = a->slAmount + share;
  } else {
    a->slNetAmt += Reentry(ctx) ? -share : share;
  }
  if (a->slNetAmt == a->slAmount) {
    a->slNetAmt = -1;
    r->ubFlag29 &= uint8_t(~kItm29Netted);
    r->ubFlag30 &= uint8_t(~kItm30Discounted);
  }
}

void MoveNet(remote_global* ctx, itemz_rec* r, itemz_aux* a, int32_t share) {
  const int32_t before = NetOrAmount(a);
  MoveNetOnly(ctx, r, a, share);
  // The store counted a check's line at its net amount; the item totals
  // follow a netting discount taken back after the recall.
  if (Reentry(ctx) && (r->ubFlag3 & kItm3InCheck)) UpStoredNetMove(ctx, r, NetOrAmount(a) - before);
}

// Sets (or clears) bits `b29` of byte 29 and `b30` of byte 30 on the plain
// PLU lines merged into main line `m`: those up to the next `Master` line or
// the next line that is not a PLU.
void MarkMerged(itemz_tbl* t, int m, int end, uint8_t b29, uint8_t b30, bool set) {
  for (int j = m + 1; j < end; ++j) {
    itemz_rec* r = ItemRec(t, j);
    if (r->ubType != ITM_PLU || (r->ubFlag4 & kItm4Master)) break;
    if (!Plain(r)) continue;
    if (set) {
      r->ubFlag29 |= b29;
      r->ubFlag30 |= b30;
    } else {
      r->ubFlag29 &= uint8_t(~b29);
      r->ubFlag30 &= uint8_t(~b30);
    }
  }
}

// Whole units of a line's quantity, divided by its multiplier / 100 when it
// has one; at least 1 so that a per-unit amount can be formed.
int32_t WholeUnits(const itemz_rec* r) {
  int32_t units = r->slQty / 100;
  if (r->slMult > 0 && r->slMult / 100 > 0) units /= r->slMult / 100;
  return units == 0 ? 1 : units;
}

struct Computation {
  remote_global* ctx;
  itemz_tbl* t;
  int index;
  itemz_rec* rec;
  itm_pcnt* p;
  func_key key;
  int code;
  int pass;
  int seat;
  tax_blk* src;
  tax_blk* taxes;
  bool voided;     // the percent line itself is voided
  bool in_check;   // stored with a guest check when the computation began
  bool nets;
  bool hash = false;
  bool has_return = false;
  int32_t hash_part = 0;
  int32_t result = 0;

  bool Accepted(int i) {
    itemz_rec* r = ItemRec(t, i);
    if (IsPcntable(r) != 0 || !SameSeat(r, seat)) return false;
    Group g(r);
    return g.read && IsPcntPLU(key, g.b) == 0;
  }
  void Mark(itemz_rec* r) {
    r->ubFlag30 |= kItm30Discounted;
    if (nets) r->ubFlag29 |= kItm29Netted;
  }
  // Over the unvoided percent lines of from..to-1: the shown amounts
  // (`BackupAmt`) of sale keys, or the discounts stored by item rate keys.
  int32_t PercentLines(int from, int to, bool sale_backups) {
    int32_t sum = 0;
    for (int i = from; i < to && i < t->count; ++i) {
      itemz_rec* r = ItemRec(t, i);
      if (r->ubType != ITM_PCNT || PvVoid(r)) continue;
      const func_key k = ReadFuncKey(Pcnt(r)->uwCode);
      const bool sale = FkOn(k, fk::pcnt::kSale), amount = FkOn(k, fk::pcnt::kAmount);
      if (sale_backups && sale) sum += ItemAux(t, i)->slBackupAmt;
      else if (!sale_backups && !sale && !amount) sum += Pcnt(r)->slDiscount;
    }
    return sum;
  }

  int ItemRate(int32_t rate);
  int SaleRate(int32_t rate);
  int Amounts(int32_t value);
  void Counters();
};

int Computation::ItemRate(int32_t rate) {
  const int start = p->uwStart, end = std::min<int>(p->uwEnd, t->count);
  const bool reentry = Reentry(ctx);
  int kept_last = -1;
  if (in_check && pass == 2 && !reentry && !(ctx->xPendReg.ubFlags & kPendErrCorr))
    for (int i = start; i < end; ++i)
      if (Main(ItemRec(t, i))) kept_last = i;
  const int last = LastEligible(start, end, [&](int i) { return Plain(ItemRec(t, i)); });
  // Under the void-by-re-entry mark the shares come from the lines' amounts
  // plus their part of the discounts still standing.
  int32_t base_re = 0, per_unit = 0;
  if (reentry) {
    int32_t stored = 0;
    int master = -1;
    for (int i = start; i < end; ++i) {
      itemz_rec* r = ItemRec(t, i);
      if (Plain(r)) base_re += ItemAux(t, i)->slAmount;
      if (Plain(r) && (r->ubFlag4 & kItm4Master)) master = i;
      if (r->ubType == ITM_PCNT && !PvVoid(r)) stored += Pcnt(r)->slDiscount;
    }
    base_re += stored;
    if (master >= 0) per_unit = TendRoundAmt(stored / WholeUnits(ItemRec(t, master)));
  }
  int32_t d = 0, base = 0;
  // Taken back, the discount the line holds is taken once over all the items
  // it covers (like items a recalled check brought back one line each).
  bool taken = false;
  int mains = 0;
  for (int i = start; reentry && i < end; ++i)
    if (Main(ItemRec(t, i))) ++mains;
  for (int i = start; i < end; ++i) {
    itemz_rec* r = ItemRec(t, i);
    itemz_aux* a = ItemAux(t, i);
    if (!Plain(r)) continue;
    const bool main = Main(r);
    const bool again = main && reentry && taken;
    if (main && !again) {
      taken = true;
      itemz_work w{};
      if (int rc = CalEachItemDisc(ctx, rate, &w, taxes, i, code, index, pass, 0); rc < 0) return rc;
      d = w.slAmount;
      // A check's item discount keeps the amount given when its lines are
      // itemized again, as its sale discount does: the key's totals counted
      // it, a discount keyed later on the item stands above it in the table
      // but was taken of the item less this one, and like items that stood
      // on one line come back one line each. The last of them takes what
      // the others leave of it.
      if (i == kept_last && result + d != p->slDiscount) {
        p->slItemDisc += p->slDiscount - result - d;
        d = p->slDiscount - result;
      }
      base = reentry ? base_re : a->slBackupAmt;
      Group g(r);
      if (g.Hash()) hash = true;
      if (r->ubFlag2 & kItm2Return) has_return = true;
    }
    int32_t share = 0;
    if (!reentry || a->slAmount != 0) {
      const int32_t amount = reentry ? a->slAmount + per_unit : NetOrAmount(a);
      // The discount is the item's, whatever seat its condiments were rung
      // for: every line shares it as a line of the percent line's seat.
      if (int rc = Share(ctx, t, amount, base, d, last, i, r->ubSeat, 1, &share); rc < 0) return rc;
    }
    UpdateTaxable(ctx, taxes, r, code, share, pass);
    if (!voided && !reentry) Mark(r);
    MoveNet(ctx, r, a, share);
    if (main && mains > 1) a->slBackupAmt -= share;
    if (main && !again) {
      if (mains <= 1) a->slBackupAmt += reentry ? -d : d;
      result += d;
      if (!voided && !reentry && a->slNetAmt != -1 && Opt(gen::kConsolidateLikeItems))
        MarkMerged(t, i, end, nets ? kItm29Netted : 0, kItm30Discounted, true);
    }
  }
  CheckPcnt(ctx, start, end);
  return 0;
}

int Computation::SaleRate(int32_t rate) {
  const int start = p->uwStart, end = std::min<int>(p->uwEnd, t->count);
  const bool reentry = Reentry(ctx);
  const bool tray = p->ubFlags & kPcnt44Tray;
  int32_t ignored = 0;
  if (int rc = CalSalePerDisc(ctx, src, taxes, TAX_REC_TRAY, code, index, rate, 4, 1, pass, &ignored); rc < 0)
    return rc;
  if (int rc = CalSalePerDisc(ctx, src, taxes, TAX_REC_FOODSTAMP, code, index, rate, 1, 0, pass, &ignored); rc < 0)
    return rc;
  if (int rc = CalSalePerDisc(ctx, src, taxes, TAX_REC_HASH, code, index, rate, 2, 0, pass, &hash_part); rc < 0)
    return rc;
  if (int rc = CalSalePerDisc(ctx, src, taxes, TAX_REC_SALE, code, index, rate, 0, tray, pass, &result); rc < 0)
    return rc;
  // Taken back, the discount is the one given (kept with a stored check):
  // the rate on the sale as it stands now (a recalled check's lines already
  // netted, lines rung since) would take back another amount. A check's
  // sale discount keeps the amount given, too, when its lines are itemized
  // again: the sale was counted with it, and a split that leaves part of the
  // discounted lines on the other check must not change what is paid.
  const bool kept = (rec->ubFlag3 & kItm3SaleDisc) && in_check;
  if ((reentry || kept) && result != p->slDiscount) {
    const int32_t given = p->slDiscount - result;
    taxes->axAble[TAX_REC_SALE].slTotal += given;
    taxes->axAble[tray ? TAX_REC_TRAY_DISC : TAX_REC_DISC].slTotal += given;
    result = p->slDiscount;
  }

  if (nets) {
    bool missing = false;
    for (int i = start; i < end; ++i)
      if (IsPcntable(ItemRec(t, i)) == 0 && !(ItemRec(t, i)->ubFlag6 & kItm6NetSale)) missing = true;
    if (missing)
      for (int i = start; i < end; ++i) ItemRec(t, i)->ubFlag6 &= uint8_t(~kItm6NetSale);
  }

  int32_t base = 0, per_unit = 0;
  for (int i = start; i < end; ++i)
    if (Main(ItemRec(t, i)) && Accepted(i))
      base += reentry ? ItemAux(t, i)->slAmount : ItemAux(t, i)->slBackupAmt;
  if (reentry) {
    const int32_t backups = PercentLines(start, end, true);
    base += backups + PercentLines(start, end, false);
    int32_t units = 0;
    for (int i = start; i < end; ++i) {
      const itemz_rec* r = ItemRec(t, i);
      if (Plain(r) && (r->ubFlag4 & kItm4Master)) units += WholeUnits(r);
    }
    if (units != 0) per_unit = TendRoundAmt(backups / units);
  }

  // The last line that takes a share.
  const int last = LastEligible(start, end, [&](int i) { return Accepted(i); });
  // Taken back, a netting discount gives each line the share it holds when
  // the lines hold the whole discount: an item voided under it left its
  // share on another line, and shares worked out again from the amounts
  // would un-net the lines by other amounts than they were netted by.
  bool own_shares = false;
  if (reentry && nets) {
    int32_t held = 0;
    for (int i = start; i < end; ++i)
      if (Accepted(i)) held += NetOrAmount(ItemAux(t, i)) - ItemAux(t, i)->slAmount;
    own_shares = held == result;
  }
  const bool recalled = pass >= 2;
  itemz_aux* pa = ItemAux(t, index);
  int current = -1;
  for (int i = start; i < end; ++i) {
    itemz_rec* r = ItemRec(t, i);
    itemz_aux* a = ItemAux(t, i);
    if (!Accepted(i)) continue;
    const bool main = Main(r);
    int32_t amount = reentry ? a->slAmount + per_unit : NetOrAmount(a);
    if (reentry && main) {
      const int next = GetNextMainItem(ctx, i + 1, end - 1, 0, 0, 0, 7);
      amount += PercentLines(i + 1, next < 0 ? end : next, false);
    }
    int32_t share = 0;
    if (own_shares) share = NetOrAmount(a) - a->slAmount;
    else if (int rc = Share(ctx, t, amount, base, result, last, i, seat, 1, &share); rc < 0) return rc;
    if (main) {
      r->aubReg[kItmRegByte52] |= kItm52SaleDisc;
      current = i;
      if (nets && !reentry) {
        int32_t own = 0;
        if (int rc = ApplyRate(a->slBackupAmt, rate, &own); rc < 0) return rc;
        pa->slBackupAmt = own;
        if (i == end - 1 || (recalled && i == end - 2)) pa->slBackupAmt = result;
        a->slBackupAmt += share;
        MoveNet(ctx, r, a, share);
        r->ubFlag29 |= kItm29Netted;
        r->ubFlag30 |= kItm30Discounted;
        if (Opt(gen::kConsolidateLikeItems)) MarkMerged(t, i, end, kItm29Netted, 0, true);
      } else if (nets) {
        a->slBackupAmt -= share;
        MoveNet(ctx, r, a, share);
        pa->slBackupAmt = 0;
        rec->ubFlag3 &= uint8_t(~kItm3InCheck);
      }
      if (reentry && pass == 0) rec->ubFlag3 &= uint8_t(~kItm3InCheck);
    } else if (nets && !voided) {
      if (reentry) {
        r->ubFlag29 &= uint8_t(~kItm29Netted);
        r->ubFlag30 &= uint8_t(~kItm30Discounted);
        MarkMerged(t, i, end, kItm29Netted, kItm30Discounted, false);
      } else {
        r->ubFlag29 |= kItm29Netted;
        r->ubFlag30 |= kItm30Discounted;
      }
      if (current >= 0) ItemAux(t, current)->slBackupAmt += reentry ? -share : share;
      MoveNet(ctx, r, a, share);
    }
    if (!voided) {
      uint8_t status = 0;
      Itemz2Tax(r, &status);
      if ((status & 0x3F) == 0) {
        Group g(r);
        const uint8_t neg = uint8_t(pass & 1);
        if (!g.Hash() || Opt(gen::hash::kUpdatesHashTotal)) AdCntl1(ctx, 0, share, kFinNonTax, kCntlFin, neg);
        if (!g.Hash() || Opt(gen::hash::kUpdatesEmployeeReport)) AdCntl1(ctx, 0, share, kEmpNonTax, kCntlEmp, neg);
      }
    }
  }
  CheckPcnt(ctx, start, end);
  return 0;
}

int Computation::Amounts(int32_t value) {
  const int start = p->uwStart, end = std::min<int>(p->uwEnd, t->count);
  const bool sale = FkOn(key, fk::pcnt::kSale);
  const bool doit = FkOn(key, fk::pcnt::kDoItDiscount);
  const bool selective = p->ubFlags46 & kPcnt46Selective;
  const bool food = FkOn(key, fk::pcnt::kFoodStampEligible);
  const bool reentry = Reentry(ctx);
  result = value;

  if ((!sale && !doit) || selective) {
    // An item amount is shared over the item's lines (a main line and its
    // condiments) so that its taxable effect counts once.
    const auto line_ok = [&](int i) { return ItemRec(t, i)->ubType == ITM_PLU && !Voided(ItemRec(t, i)); };
    int32_t base = 0;
    int first = -1;
    for (int i = start; i < end; ++i)
      if (line_ok(i)) {
        base += ItemAux(t, i)->slAmount;
        if (first < 0) first = i;
      }
    const int last = LastEligible(start, end, line_ok);
    for (int i = start; i < end; ++i) {
      if (!line_ok(i)) continue;
      itemz_rec* r = ItemRec(t, i);
      int32_t share = 0;
      if (base == 0) share = i == first ? value : 0;
      else if (int rc = Share(ctx, t, ItemAux(t, i)->slAmount, base, value, last, i, r->ubSeat, 1, &share); rc < 0)
        return rc;
      itemz_work w{};
      w.slAmount = share;
      if (int rc = CalEachItemDisc(ctx, 0, &w, taxes, i, code, index, pass, 1); rc < 0) return rc;
      UpdateTaxableAmt(ctx, r, src, taxes, code, w.slAmount, 0, pass, TAX_REC_SALE);
      if (food) UpdateTaxableAmt(ctx, r, src, taxes, code, w.slAmount, 1, pass, TAX_REC_FOODSTAMP);
      if (Group(r).Hash()) hash = true;
      if (r->ubFlag2 & kItm2Return) has_return = true;
    }
    return 0;
  }

  int32_t base = 0;
  for (int i = start; i < end; ++i)
    if (Accepted(i) && !NettedAtReg(ItemRec(t, i))) base += ItemAux(t, i)->slAmount;
  const auto taking = [&](int i) { return TakesSaleAmount(key, ItemRec(t, i), seat) != 0; };
  const int last = LastEligible(start, end, taking);
  int current = -1;
  for (int i = start; i < end; ++i) {
    if (!taking(i)) continue;
    itemz_rec* r = ItemRec(t, i);
    itemz_aux* a = ItemAux(t, i);
    r->aubReg[kItmRegByte52] |= kItm52SaleDisc;
    if (r->ubFlag4 & kItm4Master) current = i;
    if (nets && !voided && reentry) {
      r->ubFlag29 &= uint8_t(~kItm29Netted);
      r->ubFlag6 &= uint8_t(~kItm6NetSale);
    } else if (nets && !voided) {
      r->ubFlag29 |= kItm29Netted;
      r->ubFlag6 |= kItm6NetSale;
    }
    int32_t share = 0;
    if (int rc = Share(ctx, t, a->slAmount, base, value, last, i, seat, 1, &share); rc < 0) return rc;
    UpdateTaxableAmt(ctx, r, src, taxes, code, share, 0, pass, TAX_REC_DISC);
    UpdateTaxableAmt(ctx, r, src, taxes, code, share, 0, pass, TAX_REC_SALE);
    if (food) UpdateTaxableAmt(ctx, r, src, taxes, code, share, 1, pass, TAX_REC_FOODSTAMP);
    // The item's own amount (the base of an item percent keyed later) takes
    // the share only when the key nets it, as a sale percent does.
    if (nets && current >= 0) ItemAux(t, current)->slBackupAmt += reentry ? -share : share;
    if (nets) MoveNet(ctx, r, a, share);
  }
  return 0;
}

void Computation::Counters() {
  if (hash && !Opt(gen::hash::kAddsToGrossSaleTotal) && !Opt(gen::hash::kUpdatesEmployeeReport)) return;
  const bool void_mode = rec->ubFlag3 & kItm3VoidMode;
  const bool sale = FkOn(key, fk::pcnt::kSale), plus = FkOn(key, fk::pcnt::kPlus),
             amount = FkOn(key, fk::pcnt::kAmount);
  const int32_t count = void_mode ? -1 : 1;
  const int32_t net = result - hash_part;
  const uint8_t neg = uint8_t(pass & 1);
  // In VOID mode W already carries the sale's negative sign: posting it the
  // same way takes back exactly what the sale posts (H - W would add a voided
  // surcharge and take a voided discount off the gross sales).
  if (plus && !(!sale && has_return)) UpGrossFinClk(ctx, hash, 0, net, pass, 0);
  if (sale && amount) AdCntl1(ctx, count, net, kFinCouponSales, kCntlFin, neg);
  if (FkOn(key, fk::pcnt::kSelective)) AdCntl2(ctx, count, net, kFinMnm, kCntlFin, kEmpMnm, kCntlEmp, neg);
  const int n = code - kPcntCode1;
  if (n >= 0 && n < 10)
    AdCntl2(ctx, count, net, uint16_t(kFinPcnt1 + n), kCntlFin, uint16_t(kEmpPcnt1 + n), kCntlEmp, neg);
  // A check's lines were counted in GROSS SALES when it was stored: lines
  // this key netted with their net amounts, which change when the discount
  // is taken back. Other lines counted their own amounts, which it leaves.
  if (Reentry(ctx) && in_check && nets)
    AdCntl2(ctx, 0, net, kFinGrossSales, kCntlFin, kEmpGrossSales, kCntlEmp, neg);
}

}  // namespace

int32_t slCalDcntedAmt(remote_global* ctx, int32_t amount, int32_t base, int32_t discount, int start, int end,
                       int index, int seat, int commit) {
  itemz_tbl* t = ActiveItemzTbl(ctx);
  if (t == nullptr || start < 0 || end > t->count || index < start || index >= end) return 0;
  const int last = LastEligible(start, end, [&](int i) {
    const itemz_rec* r = ItemRec(t, i);
    return r->ubType == ITM_PLU && !Voided(r) && !NettedAtReg(r) && SameSeat(r, seat);
  });
  int32_t share = 0;
  Share(ctx, t, amount, base, discount, last, index, seat, commit, &share);
  return share;
}

int CalEachItemDisc(remote_global* ctx, int32_t rate, itemz_work* work, tax_blk*, int line, int key, int pcnt_line,
                    int pass, int by_amount) {
  itemz_tbl* t = ActiveItemzTbl(ctx);
  if (t == nullptr || line < 0 || line >= t->count || pcnt_line < 0 || pcnt_line >= t->count) return kErrRangeOver;
  itemz_rec* r = ItemRec(t, line);
  itm_pcnt* p = Pcnt(ItemRec(t, pcnt_line));
  const bool reentry = Reentry(ctx);
  int32_t d = work->slAmount;
  if (!by_amount) {
    if (reentry || (ctx->xPendReg.ubFlags & kPendErrCorr)) d = p->slItemDisc;
    else if (int rc = ApplyRate(ItemAux(t, line)->slBackupAmt, rate, &d); rc < 0) return rc;
  }
  if (!Group(r).Hash() && Opt(tax::kVatSubtractedFromPluTotals)) {
    uint8_t status = 0;
    Itemz2Tax(r, &status);
    d = PcntTtlWithoutVAT(ctx, d, key, &status, GetItemzTaxType(r));
  }
  int32_t w = reentry ? -d : d;
  if (pass == 1) w = -w;
  p->slItemDisc += reentry ? -w : w;
  work->slAmount = w;
  return 0;
}

int CalSalePerDisc(remote_global* ctx, const tax_blk* source, tax_blk* taxes, int r, int key, int pcnt_line,
                   int32_t rate, int mode, int tray, int pass, int32_t* discount) {
  *discount = 0;
  if (r < 0 || r >= TAX_REC_COUNT) return kErrRangeOver;
  const int b = tray ? TAX_REC_TRAY_DISC : (r == TAX_REC_SALE ? TAX_REC_DISC : r);
  const tax_blk* s = (pass == 1 || pass == 3) ? reinterpret_cast<const tax_blk*>(ctx->aubTaxPreLine) : source;
  const tax_able& sr = s->axAble[r];
  const tax_able& sb = s->axAble[b];
  tax_able& dr = taxes->axAble[r];
  tax_able& db = taxes->axAble[b];

  int32_t total = 0;
  if (int rc = ApplyRate(sb.slTotal, rate, &total); rc < 0) return rc;
  if (mode == 1) {
    if (sr.slTotal != 0) dr.slTotal += total;
  } else if (mode != 2) {
    dr.slTotal += total;
    if (mode == 0) db.slTotal += total;
  }
  *discount = total;
  if (mode == 1) return 0;

  // Per tax, the covered lines of the percent line: a percent line counts
  // under the tax status of the PLU line before it.
  int32_t sums[kTaxCount] = {};
  itemz_tbl* t = ActiveItemzTbl(ctx);
  itemz_rec* pr = ItemRec(t, pcnt_line);
  const itm_pcnt* p = Pcnt(pr);
  const func_key k = ReadFuncKey(p->uwCode);
  // With a seat's own source only that seat's lines count.
  const bool seat_only = (p->ubFlags & kPcnt44Seat) && FkOn(k, fk::pcnt::kAutoCheckSeat);
  if (mode == 0 || mode == 4) {
    uint8_t status = 0;
    bool discountable = false;
    for (int i = p->uwStart; i < p->uwEnd && i < t->count; ++i) {
      const itemz_rec* l = ItemRec(t, i);
      if (Voided(l) || (seat_only && !SameSeat(l, pr->ubSeat))) continue;
      if (l->ubType == ITM_PLU) {
        Itemz2Tax(l, &status);
        Group g(l);
        discountable = g.read && IsPcntPLU(k, g.b) == 0;
      } else if (l->ubType != ITM_PCNT) {
        continue;
      }
      if (!discountable) continue;
      const itemz_aux* a = ItemAux(t, i);
      int64_t amount = int64_t(a->slAmount) + a->slMnmAmt;
      if (l->ubType == ITM_PLU && (l->ubFlag2 & kItm2Return)) amount = -amount;
      uint8_t flags[kTaxCount] = {};
      MakeTaxArray(ctx, &status, flags, kTaxCount, 0);
      for (int x = 0; x < kTaxCount; ++x)
        if (flags[x]) sums[x] = int32_t(sums[x] + amount);
    }
  }

  uint8_t key_status = 0, key_tax[kTaxCount] = {};
  FuncKey2Tax(key, &key_status);
  MakeTaxArray(ctx, &key_status, key_tax, kTaxCount, 0);
  const bool reentry = Reentry(ctx);
  for (int x = 0; x < kTaxCount; ++x) {
    if (!key_tax[x] || (sb.aslTaxable[x] == 0 && !(reentry && sums[x] != 0))) continue;
    int32_t d = 0;
    if (int rc = ApplyRate(mode == 2 ? sb.aslTaxable[x] : sums[x], rate, &d); rc < 0) return rc;
    dr.aslTaxable[x] += d;
    if (mode == 0) db.aslTaxable[x] += d;
  }
  for (int x = 0; x < 5; ++x) {
    if (!key_tax[x] || !key_tax[5] || sr.aslInTax6[x] == 0) continue;
    int32_t d = 0;
    if (int rc = ApplyRate(sb.aslInTax6[x], rate, &d); rc < 0) return rc;
    dr.aslInTax6[x] += d;
    if (mode == 0) db.aslInTax6[x] += d;
  }
  return 0;
}

void KeepNettedShare(remote_global* ctx, itemz_tbl* items, int line) {
  if (items == nullptr || line < 0 || line >= items->count) return;
  itemz_rec* r = ItemRec(items, line);
  itemz_aux* a = ItemAux(items, line);
  if (r->ubType != ITM_PLU || !(r->ubFlag29 & kItm29Netted) || a->slNetAmt == -1) return;
  const int32_t share = a->slNetAmt - a->slAmount;
  if (share == 0) return;
  // The voiding pass takes percent lines back before the lines they cover,
  // so a discount voided with this line no longer counts here.
  for (int j = line + 1; j < items->count; ++j) {
    itemz_rec* pr = ItemRec(items, j);
    if (pr->ubType != ITM_PCNT || PvVoid(pr)) continue;
    const itm_pcnt* p = Pcnt(pr);
    if (line < p->uwStart || line >= p->uwEnd) continue;
    const func_key k = ReadFuncKey(p->uwCode);
    if (!FkOn(k, fk::pcnt::kSale) || !FkOn(k, fk::pcnt::kNetsItemTotal)) continue;
    const int end = std::min<int>(p->uwEnd, items->count);
    for (int i = end - 1; i >= p->uwStart; --i) {
      itemz_rec* m = ItemRec(items, i);
      itemz_aux* ma = ItemAux(items, i);
      if (i == line || !Main(m) || IsPcntable(m) != 0 || !(m->ubFlag29 & kItm29Netted) || ma->slNetAmt == -1)
        continue;
      ma->slNetAmt += share;
      ma->slBackupAmt += share;
      if (m->ubFlag3 & kItm3InCheck) {
        UpStoredNetMove(ctx, m, share);
        UpGrossFinClk(ctx, Group(m).Hash(), 0, share, 0, 0);
      }
      return;
    }
    return;
  }
}

int ItemRateLeft(remote_global* ctx, itemz_tbl* items, int from, int to, tax_blk* taxes, std::vector<int>* changed) {
  if (items == nullptr) return 0;
  for (int k = std::max(to, 0); k < items->count; ++k) {
    itemz_rec* rec = ItemRec(items, k);
    if (rec->ubType != ITM_PCNT || PvVoid(rec)) continue;
    itm_pcnt* p = Pcnt(rec);
    const func_key key = ReadFuncKey(p->uwCode);
    if (FkOn(key, fk::pcnt::kSale) || FkOn(key, fk::pcnt::kAmount) || FkOn(key, fk::pcnt::kDoItDiscount) ||
        (p->ubFlags & kPcnt44Coupon) || (p->ubFlags46 & kPcnt46Selective))
      continue;
    const int start = p->uwStart, end = std::min<int>(p->uwEnd, items->count);
    bool left = false, stays = false;
    for (int i = start; i < end; ++i) {
      const itemz_rec* r = ItemRec(items, i);
      if (r->ubType != ITM_PLU || !(r->ubFlag4 & kItm4Master) || Group(r).Condiment()) continue;
      if (i >= from && i < to && Voided(r)) left = true;
      else if (Main(r)) stays = true;
    }
    if (!left || !stays) continue;
    // The items that stay are what the rate is taken of now: their amounts
    // with the item discounts that stand between them and this one.
    int32_t base = 0;
    for (int i = start; i < end; ++i) {
      itemz_rec* r = ItemRec(items, i);
      if (Plain(r)) base += ItemAux(items, i)->slAmount;
      else if (i > start && r->ubType == ITM_PCNT && !PvVoid(r)) {
        const func_key other = ReadFuncKey(Pcnt(r)->uwCode);
        if (!FkOn(other, fk::pcnt::kSale) && !FkOn(other, fk::pcnt::kAmount)) base += Pcnt(r)->slDiscount;
      }
    }
    int32_t value = p->slValue;
    if (!FkOn(key, fk::pcnt::kPlus)) value = -value;
    int32_t now = 0;
    if (int rc = ApplyRate(base, value, &now); rc < 0) return rc;
    const int32_t delta = now - p->slDiscount;
    if (delta == 0) continue;
    // The change is shared over the lines that stay as the discount was.
    int32_t amounts = 0;
    for (int i = start; i < end; ++i)
      if (Plain(ItemRec(items, i))) amounts += ItemAux(items, i)->slAmount;
    const int last = LastEligible(start, end, [&](int i) { return Plain(ItemRec(items, i)); });
    slBackDcntAmt = 0;
    int current = -1;
    for (int i = start; i < end; ++i) {
      itemz_rec* r = ItemRec(items, i);
      itemz_aux* a = ItemAux(items, i);
      if (!Plain(r)) continue;
      if (Main(r)) current = i;
      int32_t share = 0;
      if (int rc = Share(ctx, items, a->slAmount, amounts, delta, last, i, r->ubSeat, 1, &share); rc < 0) return rc;
      UpdateTaxable(ctx, taxes, r, p->uwCode, share, 0);
      const int32_t before = NetOrAmount(a);
      MoveNetOnly(ctx, r, a, share);
      if (r->ubFlag3 & kItm3InCheck) UpStoredNetMove(ctx, r, NetOrAmount(a) - before);
      if (current >= 0) ItemAux(items, current)->slBackupAmt += share;
    }
    p->slDiscount = now;
    p->slItemDisc += delta;
    ItemAux(items, k)->slAmount = now;
    const int n = p->uwCode - kPcntCode1;
    if (n >= 0 && n < 10)
      AdCntl2(ctx, 0, delta, uint16_t(kFinPcnt1 + n), kCntlFin, uint16_t(kEmpPcnt1 + n), kCntlEmp, 0);
    if (changed != nullptr) changed->push_back(k);
  }
  return 0;
}

void CheckPcnt(remote_global* ctx, int from, int to) {
  itemz_tbl* t = ActiveItemzTbl(ctx);
  if (t == nullptr) return;
  const int last = std::min<int>(Reentry(ctx) ? to - 1 : to, t->count - 1);
  for (int i = std::max(from, 0); i <= last; ++i) {
    const itemz_rec* r = ItemRec(t, i);
    if (r->ubType == ITM_PCNT && !PvVoid(r)) return;
  }
  for (int i = std::max(from, 0); i < to && i < t->count; ++i) {
    itemz_rec* r = ItemRec(t, i);
    if (r->ubType != ITM_PLU || PvVoid(r) || ItemAux(t, i)->slNetAmt != 0) continue;
    r->ubFlag29 &= uint8_t(~kItm29Netted);
    r->ubFlag30 &= uint8_t(~kItm30Discounted);
    r->aubReg[kItmRegByte52] &= uint8_t(~kItm52SaleDisc);
  }
}

int IsPcntable(const itemz_rec* record) {
  switch (record->ubType) {
    case ITM_PLU: case ITM_PLU2: case ITM_TAXBYTE: case ITM_MNM:
      return (record->ubFlag2 & (kItm2Corrected | kItm2PvVoid)) ? kErrBadValue : 0;
    default:
      return kErrBadValue;
  }
}

int TakesSaleAmount(const func_key& key, const itemz_rec* r, int seat) {
  if (r->ubType != ITM_PLU || IsPcntable(r) != 0 || !SameSeat(r, seat) || NettedAtReg(r)) return 0;
  const Group g(r);
  return g.read && IsPcntPLU(key, g.b) == 0 ? 1 : 0;
}

int IsPcntPLU(const func_key& key, const uint8_t* group) {
  const uint8_t need = FkOn(key, fk::pcnt::kPlus) ? kAllowSurcharge : stgrp::kAllowDiscount;
  return (group[15] & need) ? 0 : -1;
}

int PcntItemz(remote_global* ctx, itemz_tbl* items, int index, tax_blk* source, tax_blk* taxes, itemz_work* work,
              int pass) {
  if (items == nullptr || index < 0 || index >= items->count) return kErrWrongItemizer;
  itemz_rec* rec = ItemRec(items, index);
  if (rec->ubType != ITM_PCNT) return kErrWrongItemizer;
  itm_pcnt* p = Pcnt(rec);
  slBackDcntAmt = 0;
  if (Opt(gen::kSetDefaultSeatTo1)) SaveGetSeatNum(&rec->ubSeat, 1, 0);
  work->slAmount = 0;

  // A coupon was applied when its PLU was registered.
  if (p->ubFlags & kPcnt44Coupon) {
    if ((pass == 1 || pass == 3) && p->uwStart < items->count)
      ItemRec(items, p->uwStart)->ubFlag2 &= uint8_t(~kItm2PcntKeyMask);
    return 0;
  }

  Computation c{ctx, items, index, rec, p, ReadFuncKey(p->uwCode), p->uwCode, pass, rec->ubSeat, source, taxes,
                PvVoid(rec), bool(rec->ubFlag3 & kItm3InCheck), false};
  c.nets = FkOn(c.key, fk::pcnt::kNetsItemTotal);
  // A seat entered for the line with "AUTO CHECK SEAT#": the seat's own
  // unpaid discountable lines are the source.
  tax_blk seat_src{};
  if ((p->ubFlags & kPcnt44Seat) && FkOn(c.key, fk::pcnt::kAutoCheckSeat)) {
    GetSeatTtl(ctx, &seat_src, c.seat, p->uwStart, p->uwEnd, 1, 0);
    c.src = &seat_src;
  }

  const bool sale = FkOn(c.key, fk::pcnt::kSale);
  const bool amount_key = FkOn(c.key, fk::pcnt::kAmount);
  const bool doit = FkOn(c.key, fk::pcnt::kDoItDiscount);
  const bool selective = p->ubFlags46 & kPcnt46Selective;
  int32_t value = p->slValue;
  if (!FkOn(c.key, fk::pcnt::kPlus) && !doit && !selective) value = -value;

  int rc = 0;
  if (!amount_key && !doit && !selective) rc = sale ? c.SaleRate(value) : c.ItemRate(value);
  else rc = c.Amounts(selective ? p->slDiscount : value);
  if (rc < 0) return rc;

  if ((rec->ubFlag3 & kItm3SaleDisc) && (rec->ubFlag3 & kItm3InCheck)) c.result = p->slDiscount;
  ItemAux(items, index)->slAmount = c.result;
  work->slAmount = c.result;
  c.Counters();
  if (ctx->ubPromoPass || ctx->ubBogoPass) return 0;

  if (xValBuf.ubFlags & kValPending) {
    MakeValidMsg(c.key.acName, kFuncNameLen, c.result);
    xValBuf.ubKind = kValKindDiscount;
  }
  ctx->ulTransKind |= kKindDiscount;
  if (ctx->xPendReg.ubSubtotal) ctx->ubOneDiscGiven = 1;
  return 0;
}
