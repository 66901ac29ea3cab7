/*
 * Turns one item line, or the counters a sale has gathered, into additions to the report totals.
 * UpPluDept leads the line counters: it works out count and amount, hands them to UpdatePluDeptSub
 * for the financial, price level and group counters, and then passes the VAT shares that came back
 * to UpPluDeptVAT. The stock, recipe, shift, product mix and timed group totals are instead added
 * straight into packed records of the context's file copies. Timed totals take two steps: one
 * function flags the periods or shifts that contain the time, and a later one posts to those
 * flagged. Negative results are errors, while a total that is not kept is passed over in silence.
 */
#include "engine/totals/report_kinds.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "devices/clock_date.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/tax.h"
#include "engine/totals/report_post.h"
#include "platform/clock.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

// Record numbers above this mean that the line has no PLU record; the bound itself is still taken
// as a record.
constexpr int kPluNone = 65000;
constexpr int kMaxPriceLevelTotals = 20;
constexpr uint16_t kFinAdjust = 40, kFinHash = 99, kFinBuy2 = 139, kFinWaste = 140;
constexpr uint16_t kEmpHash = 58, kEmpBuy2 = 98, kEmpWaste = 99;
constexpr uint8_t kItm28Coupon = 0x80;


constexpr int kPriceEntries = 5;

// Joins four packed bytes, highest first: 00 12 34 56 gives 123456. An entry past the five price
// entries is priced 0 rather than read beyond the record.
int32_t PriceOf(const price_plu_main& p, int entry) {
  if (entry >= kPriceEntries) return 0;
  const uint8_t* b = p.axLevel[entry].aubPrice;
  int32_t v = 0;
  for (int k = 0; k < 4; ++k) v = v * 100 + BcdByte(b[k]);
  return v;
}

// The line's PLU record; 0 with *have false when the line has none.
int ReadPlu(const itemz_rec* rec, price_plu_main* plu, bool* have) {
  *have = false;
  if ((rec->ubType != ITM_PLU && rec->ubType != ITM_MNM) || rec->uwPluRec > kPluNone) return 0;
  // A failed read returns its error with *have still false, so the caller can tell it from a line
  // that simply has no PLU.
  if (int rc = GetFileRec(F_PLU, rec->uwPluRec, 1, plu); rc < 0) return rc;
  *have = true;
  return 0;
}

bool Hash(const uint8_t* st) { return st[13] & stgrp::kHash; }

}  // namespace

int Up2Report(remote_global* ctx, int i, tax_blk* taxes, uint8_t negate) {
  const uint8_t type = ItemRec(ctx->pxItemzTbl, i)->ubType;
  if (type != ITM_PLU && type != ITM_PLU2 && type != ITM_MNM) return 0;
  return UpPluDept(ctx, i, taxes, negate);
}

// The order matters: UpdatePluDeptSub fills `values`, the hash tax uses the line amount as it
// stands, and UpPluDeptVAT comes last because it changes that amount.
int UpPluDept(remote_global* ctx, int i, tax_blk* taxes, uint8_t negate) {
  itemz_tbl* t = ctx->pxItemzTbl;
  const itemz_rec* rec = ItemRec(t, i);
  const itemz_aux* aux = ItemAux(t, i);
  uint8_t st[stgrp::kSize] = {};
  LineStatusGroup(rec, st);
  price_plu_main plu{};
  bool have = false;
  if (int rc = ReadPlu(rec, &plu, &have); rc < 0) return rc;
  const bool mnm = rec->ubType == ITM_MNM;
  int32_t c = aux->slQty;
  // A gallonage line has its count replaced by one that MkGasCnt works out from the price of the
  // entry sold, so this needs the PLU record. Without a record the stored quantity stays.
  if ((st[14] & stgrp::kGallonage) && have) {
    if (int rc = MkGasCnt(ctx, PriceOf(plu, rec->ubFlag29 & kItm29EntryMask), &c, i); rc < 0) return rc;
  }
  const int32_t a = aux->slAmount;
  // For a netted PLU line, d is how far the amount has moved from its backup, so a - d below is
  // the backup amount. With an amount of 900 and a backup of 1000, d is -100 and a - d is 1000.
  // For other lines d is 0 and a - d is the amount itself.
  const int32_t d = rec->ubType == ITM_PLU && (rec->ubFlag29 & kItm29Netted) && aux->slAmount != aux->slBackupAmt
                        ? aux->slAmount - aux->slBackupAmt
                        : 0;
  const bool hash = Hash(st);
  const bool fin = !hash || Opt(gen::hash::kUpdatesHashTotal);
  const bool emp = !hash || Opt(gen::hash::kUpdatesEmployeeReport);
  // VAT shares of the line; a line whose totals are not posted has none.
  int32_t values[kTaxCount + 1] = {};
  const bool vat = Opt(tax::kVatSubtractedFromPluTotals);
  // Waste has its own counters and returns before the sales counters are touched. `values` is
  // still all zero here, so UpPluDeptVAT adds no tax and merely brings the backup amount level
  // with the amount. The count drops its hundredths: 250 posts 2.
  if (rec->ubFlag30 & kItm30Waste) {
    if (mnm) return 0;
    if (fin) AdCntl1(ctx, c / 100, a - d, kFinWaste, kCntlFin, negate);
    if (emp) AdCntl1(ctx, c / 100, a - d, kEmpWaste, kCntlEmp, negate);
    if (vat) UpPluDeptVAT(ctx, values, i, negate);
    return 0;
  }
  if (!(mnm && (rec->ubFlag30 & kItm30Promo))) {
    // A mix-and-match line moves amounts but no count. A promotion line is counted under its own
    // counters first and then goes on with its count reversed, so c = 200 reaches UpdatePluDeptSub
    // as -200.
    int32_t e = mnm ? 0 : c;
    if (rec->ubFlag30 & kItm30Promo) {
      if (fin) AdCntl1(ctx, c / 100, a - d, kFinBuy2, kCntlFin, negate);
      if (emp) AdCntl1(ctx, c / 100, a - d, kEmpBuy2, kCntlEmp, negate);
      e = -c;
    }
    if (int rc = UpdatePluDeptSub(ctx, t, i, e, a, a, taxes, values, negate); rc < 0) return rc;
  }
  // The hash tax entry must be fed before UpPluDeptVAT runs, since that call may add VAT shares
  // back into slAmount.
  if (hash && !mnm) {
    tax_able& h = taxes->axAble[TAX_REC_HASH];
    uint8_t status = 0;
    Itemz2Tax(rec, &status);
    SimpleTaxUp(ctx, &status, &h, aux->slAmount);
    h.slTotal += aux->slAmount;
    // This counts lines, not quantity: one down for a negative quantity, otherwise one up, also
    // for a quantity of zero.
    AdCntl2(ctx, aux->slQty < 0 ? -1 : 1, 0, kFinHash, kCntlFin, kEmpHash, kCntlEmp, negate);
  }
  if (!mnm && vat) UpPluDeptVAT(ctx, values, i, negate);
  return 0;
}

int UpdatePluDeptSub(remote_global* ctx, itemz_tbl* table, int i, int32_t e, int32_t f, int32_t g, tax_blk*,
                     int32_t* values, uint8_t negate) {
  const itemz_rec* rec = ItemRec(table, i);
  const itemz_aux* aux = ItemAux(table, i);
  const bool plu_line = rec->ubType == ITM_PLU || rec->ubType == ITM_MNM;
  if (plu_line && !(rec->ubFlag30 & kItm30Waste)) {
    // A line with this flag posts nothing here and leaves `values` as the caller set it, so the
    // caller has to clear the array beforehand.
    if (rec->ubFlag3 & kItm3InCheck) return 0;
    // Only a key that nets the item total takes its discount out of the gross
    // sales; the net amount of a line merely discounted is not its gross.
    if ((rec->ubFlag29 & kItm29Netted) && aux->slNetAmt != -1 && aux->slNetAmt != aux->slAmount)
      g = aux->slNetAmt;
  }
  const bool coupon = rec->ubTax & kItm28Coupon;
  const bool netted = rec->ubFlag29 & kItm29Netted;
  // A coupon never counts as an item sold. Unless it is netted, its amount is dropped as well,
  // which makes the group postings further down zero.
  if (coupon) {
    e = 0;
    if (!netted) f = 0;
  }
  uint8_t st[stgrp::kSize] = {};
  LineStatusGroup(rec, st);
  price_plu_main plu{};
  bool have = false;
  if (int rc = ReadPlu(rec, &plu, &have); rc < 0) return rc;
  // Group numbers start at 1 and 0 means no group. The first comes from the PLU, the other two
  // from the status group; two slots naming the same group post to it twice.
  const int slots[3] = {have ? BcdByte(plu.ubGroup) : 0, BcdByte(st[23]), BcdByte(st[24])};
  // The discount share of item-percent keys is not spread onto lines yet.
  const int32_t d = 0;
  const bool sale_disc = rec->aubReg[kItmRegByte52] & kItm52SaleDisc;
  const bool disc30 = rec->ubFlag30 & kItm30Discounted;
  const bool cond = st[13] & stgrp::kCondiment;
  const bool master = rec->ubFlag4 & kItm4Master;
  const bool return_skipped = (rec->ubFlag2 & kItm2Return) && ReturnSkipsPluTotal();
  if (!(coupon && !netted) && !return_skipped && Opt(tax::kVatSubtractedFromPluTotals))
    f = TtlWithoutVAT(ctx, rec, 2, f - d, values) + d;
  int32_t x;
  // Chooses the amount to post. Take a netted line with f = 1000 and slNetAmt = 900: with none of
  // the four flags set it posts 0, and with the sale discount flag it posts 900 if it is no
  // coupon. The second case gives the same result as the third and makes a difference just for
  // coupons. A line that is not netted posts f.
  if (netted && !sale_disc && !disc30 && !cond && !master) x = 0;
  else if (netted && sale_disc && disc30 && master && !cond) x = aux->slNetAmt - d;
  else if (netted && !coupon) x = aux->slNetAmt - d;
  else x = f - d;
  const bool hash = Hash(st);
  if (!(coupon && !netted) && !return_skipped) {
    if (!hash || Opt(gen::hash::kUpdatesHashTotal)) {
      AdCntl1(ctx, e, x, kFinAdjust, kCntlFin, negate);
      if (plu_line) {
        const int entry = rec->ubFlag29 & kItm29EntryMask;
        // The level comes from the price entry that was sold. A missing record, an entry out of
        // range or a level of 0 falls back to level 1.
        int n = have && entry < kPriceEntries ? BcdByte(plu.axLevel[entry].ubLevel) : 0;
        if (n == 0) n = 1;
        // A level beyond the report's 20 would land on another total.
        if (n <= kMaxPriceLevelTotals) {
          // The totals lie in pairs, ordinary PLUs first and negative PLUs second. Level 3 uses 4
          // and 5, and level 20 uses 38 and 39, just below kFinAdjust at 40.
          const int index = (rec->ubFlag4 & kItm4NegPlu) ? 2 * n - 1 : 2 * n - 2;
          AdCntl1(ctx, e, x, uint16_t(index), kCntlFin, negate);
        }
      }
    }
  }
  // The groups lie outside the test above, so a return kept out of the PLU totals still reaches
  // its group counters.
  if (!hash || Opt(gen::hash::kUpdatesGroupReport))
    for (int s : slots)
      if (s != 0) AdCntl1(ctx, e, x, uint16_t(s - 1), kCntlGrp, negate);
  // Gross sales take ordinary lines at g, which may be the net amount chosen above. A returned
  // coupon is posted with the sign turned; other coupons, and negative PLUs that are no coupons,
  // leave gross sales alone.
  if (!coupon && !(rec->ubFlag4 & kItm4NegPlu)) UpGrossFinClk(ctx, hash, 0, g, negate, 0);
  else if (coupon && (rec->ubFlag2 & kItm2Return)) UpGrossFinClk(ctx, hash, 0, -g, negate, 0);
  return 0;
}

// Posts to the same counters as UpdatePluDeptSub and repeats its level and group selection, so a
// change to the choice of counters there has to be made here too.
int UpStoredNetMove(remote_global* ctx, const itemz_rec* rec, int32_t delta) {
  if (delta == 0 || rec->ubType != ITM_PLU || (rec->ubFlag30 & kItm30Waste) || (rec->ubTax & kItm28Coupon)) return 0;
  if ((rec->ubFlag2 & kItm2Return) && ReturnSkipsPluTotal()) return 0;
  uint8_t st[stgrp::kSize] = {};
  LineStatusGroup(rec, st);
  price_plu_main plu{};
  bool have = false;
  if (int rc = ReadPlu(rec, &plu, &have); rc < 0) return rc;
  if (Opt(tax::kVatSubtractedFromPluTotals)) {
    // TtlWithoutVAT clears the tax entries before it fills them, so the array needs no start
    // value. The shares are not used; what matters is the reduced delta.
    int32_t values[kTaxCount + 1];
    delta = TtlWithoutVAT(ctx, rec, 2, delta, values);
  }
  const bool hash = Hash(st);
  if (!hash || Opt(gen::hash::kUpdatesHashTotal)) {
    AdCntl1(ctx, 0, delta, kFinAdjust, kCntlFin, 0);
    const int entry = rec->ubFlag29 & kItm29EntryMask;
    int n = have && entry < kPriceEntries ? BcdByte(plu.axLevel[entry].ubLevel) : 0;
    if (n == 0) n = 1;
    if (n <= kMaxPriceLevelTotals)
      AdCntl1(ctx, 0, delta, uint16_t((rec->ubFlag4 & kItm4NegPlu) ? 2 * n - 1 : 2 * n - 2), kCntlFin, 0);
  }
  if (!hash || Opt(gen::hash::kUpdatesGroupReport)) {
    const int slots[3] = {have ? BcdByte(plu.ubGroup) : 0, BcdByte(st[23]), BcdByte(st[24])};
    for (int g : slots)
      if (g != 0) AdCntl1(ctx, 0, delta, uint16_t(g - 1), kCntlGrp, 0);
  }
  return 0;
}

int UpStockCnt(remote_global* ctx, int32_t count, int record) {
  // Training sales leave the stock alone unless the option says otherwise. That counts as success,
  // as do the cases below where there is nothing to post or no stock file.
  if (ctx->ubTrainMode && !Opt(train::kStockIsDeducted)) return 0;
  if (count == 0 || record < 0 || record > kPluNone || RamFileTab(ctx) == nullptr) return 0;
  const ram_file_entry& r = RamFileTab(ctx)[F_PLU_STK];
  const alloc_para* a = MemAllocRec();
  if (r.addr == nullptr || a == nullptr || record >= r.max) return 0;
  // A stock record is a single packed count, so the configured count size is also the distance
  // between records. `record` starts at 0, unlike the group and recipe numbers.
  const int n = CountSize(*a);
  uint8_t* field = r.addr + size_t(record) * n;
  // The field is both first operand and result, so the count comes off in place; a negative count
  // raises the stock.
  return BcdCal(SFLF, field, uint16_t(n), &count, 4, field, uint16_t(n));
}

// The journal name is set before the first read, so an early failure already has one; the two link
// errors replace it with their own.
int PostLineStock(remote_global* ctx, const itemz_rec* line, int32_t c, const char** name) {
  *name = "UPERR012";
  price_plu_main plu{};
  bool have = false;
  if (int rc = ReadPlu(line, &plu, &have); rc < 0 || !have) return rc;
  uint8_t st[stgrp::kSize] = {};
  LineStatusGroup(line, st);
  // A link number of all zero bytes means that the PLU keeps its own stock, and then its own
  // status group decides whether it is counted.
  bool linked = false;
  for (uint8_t b : plu.aubStockLink) linked = linked || b != 0;
  if (!linked) return (st[14] & stgrp::kStockCounted) ? UpStockCnt(ctx, c, line->uwPluRec) : 0;
  // With this option set the link is not followed: the sold PLU's own record is reduced, without a
  // look at the stock flag of its status group.
  if (Opt(gen::kStockLinkPluOnPluPgm) != 0) return UpStockCnt(ctx, c, line->uwPluRec);
  price_plu_main link{};
  int position = 0;
  const int record = SrhPLU(&link, plu.aubStockLink, &position);
  if (record < 0) {
    *name = "UPERR006";
    return kErrLinkedStatusRequired;
  }
  // The status number is two packed bytes and starts at 1, so 01 25 is 125 and reads record 124.
  // Zero names no status group and is refused.
  const int status = BcdByte(link.aubStatus[0]) * 100 + BcdByte(link.aubStatus[1]);
  uint8_t lst[stgrp::kSize] = {};
  if (status < 1 || GetFileRec(F_PLU_ST, uint16_t(status - 1), 1, lst) < 0) {
    *name = "UPERR007";
    return kErrLinkedStatusRequired;
  }
  // Whether stock is kept is decided by the status group of the linked PLU, not by that of the PLU
  // sold.
  if (!(lst[14] & stgrp::kStockCounted)) return 0;
  // q is the linked quantity in hundredths, with 0 standing for one to one. A count of 300 with q
  // = 250 takes 750 off the linked stock; a count of 33 with q = 50 takes 16.
  const int q = BcdByte(plu.aubModQty[0]) * 100 + BcdByte(plu.aubModQty[1]);
  // The fraction of c x q / 100 is dropped; 64 bits hold any product.
  return UpStockCnt(ctx, q == 0 ? c : int32_t(int64_t(c) * q / 100), record);
}

void MkTimePeriodInx(int t, uint8_t* periods) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return;
  constexpr uint8_t kInUse = 0x02;
  // The flag array has room for kMaxTimePeriods entries, so a larger configured number must be cut
  // here. The posting functions use the same limit.
  const int count = a->uwTimePeriods < kMaxTimePeriods ? a->uwTimePeriods : kMaxTimePeriods;
  for (int p = 0; p < count; ++p) {
    uint8_t rec[8];
    if (GetFileRec(F_TIME_PER, uint16_t(p), 1, rec) < 0) break;
    if (!(rec[4] & kInUse)) continue;
    if ((rec[0] == 0x99 && rec[1] == 0x99) || (rec[2] == 0x99 && rec[3] == 0x99)) continue;
    const int from = BcdByte(rec[0]) * 100 + BcdByte(rec[1]), to = BcdByte(rec[2]) * 100 + BcdByte(rec[3]);
    // Both ends belong to the period. From 2200 to 200, the times 2330 and 130 match and 1200 does
    // not; with equal ends just that one minute matches.
    if (from <= to ? (t >= from && t <= to) : (t >= from || t <= to)) periods[p] = 1;
  }
}

void MakeTimelyIndex(remote_global* ctx, uint8_t* periods, int* dayIndex, int* hourIndex) {
  date_time now{};
  // Read through GetRTC, so an entered void time also decides the hour and the periods. The result
  // is not checked; the limits below keep both indexes inside their ranges whatever date comes
  // back.
  GetRTC(ctx, &now);
  ctx->uwSaleTime = uint16_t(now.hour * 100 + now.minute);
  const int day = now.day < 1 ? 1 : now.day > 31 ? 31 : now.day;
  *dayIndex = day - 1;
  *hourIndex = now.hour > 23 ? 23 : now.hour;
  MkTimePeriodInx(ctx->uwSaleTime, periods);
}

namespace {

// hhmm of two packed-BCD bytes; -1 for 99:99, the mark of a time not used.
int Hhmm(const uint8_t* b) {
  if (b[0] == 0x99 && b[1] == 0x99) return -1;
  return BcdByte(b[0]) * 100 + BcdByte(b[1]);
}

// Adds a 32-bit value into a packed field; nothing for 0.
int AddBcd(int32_t v, uint8_t* field, int len) {
  // A zero returns before the field is touched, so a damaged field does not stop a posting that
  // has nothing to add to it.
  return v == 0 ? 0 : BcdCal(ALFF, &v, 4, field, uint16_t(len), field, uint16_t(len));
}
// A counter is c bytes wide: the count in the first n, the amount in the rest. With n = 3 and c =
// 8 the amount takes bytes 3 to 7.
int AddCounter(int32_t count, int32_t amount, uint8_t* at, int n, int c) {
  if (int rc = AddBcd(count, at, n); rc < 0) return rc;
  return AddBcd(amount, at + n, c - n);
}

// The context's copy of a file, or null when it has none.
const ram_file_entry* Copy(remote_global* ctx, int file) {
  // Numbers outside the file table are treated like a file without a copy, so callers can pass on
  // the result of RepFileNum unchecked.
  if (RamFileTab(ctx) == nullptr || file <= 0 || file >= kFileCount) return nullptr;
  const ram_file_entry& r = RamFileTab(ctx)[file];
  return r.addr != nullptr ? &r : nullptr;
}

// With `post` false the walk only checks what posting would meet, so that a
// recipe refused part way through posts nothing.
int RecipeWalk(remote_global* ctx, int32_t count, int R, int depth, bool post) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return 0;
  // A chain this deep has come round to a recipe already on it.
  if (depth > kMaxRecipeDepth || R < 1 || R > a->uwRecipes) return kErrRangeOver;
  // A recipe record is 12 leading bytes and 20 lines of 8 bytes, which makes the 172. A line
  // numbered 0 is empty and is skipped without ending the walk.
  uint8_t rec[172];
  if (int rc = GetFileRec(F_RECIPE, uint16_t(R - 1), 1, rec); rc < 0) return rc;
  const ram_file_entry* inv = Copy(ctx, F_INV1);
  for (int line = 0; line < 20; ++line) {
    const uint8_t* l = rec + 12 + 8 * line;
    const int number = BcdByte(l[1]) * 100 + BcdByte(l[2]);
    if (number == 0) continue;
    const int64_t qty = int64_t(BcdByte(l[3])) * 10000 + BcdByte(l[4]) * 100 + BcdByte(l[5]);
    if (l[0] & 0x02) {
      // Sub-recipe quantities are divided by 1000 but ingredient quantities by 100. With count 200
      // and quantity 1500, a sub-recipe is walked with a count of 300, while an ingredient uses
      // 3000. The products are formed in 64 bits and checked before they are narrowed.
      const int64_t sub = int64_t(count) * qty / 1000;
      if (sub < INT32_MIN || sub > INT32_MAX) return kErrRangeOver;
      if (int rc = RecipeWalk(ctx, int32_t(sub), number, depth + 1, post); rc < 0) return rc;
      continue;
    }
    const int64_t used = int64_t(count) * qty / 100;
    if (used < INT32_MIN || used > INT32_MAX) return kErrRangeOver;
    if (inv == nullptr) continue;
    // The amount used is the 4-byte field at offset 20, hence the minimum record size of 24. This
    // check must stay ahead of the `post` test, or the checking pass would miss a bad ingredient
    // number.
    if (number > inv->max || inv->size < 24) return kErrRangeOver;
    if (!post) continue;
    if (int rc = AddBcd(int32_t(used), inv->addr + size_t(number - 1) * inv->size + 20, 4); rc < 0) return rc;
  }
  return 0;
}

// The financial level byte walk of a kind kept at several levels.
template <typename F>
int ForLevels(remote_global* ctx, uint8_t levels, int kind, F post) {
  // Runs `post` on the copy of each level whose bit is set and passes over levels without a copy.
  // The first error ends the walk, and what earlier levels received stays.
  for (int level = 0; level < 5; ++level) {
    if (!(levels & kLevelBit[level])) continue;
    const ram_file_entry* r = Copy(ctx, RepFileNum(kind, level));
    if (r == nullptr) continue;
    if (int rc = post(*r); rc < 0) return rc;
  }
  return 0;
}

}  // namespace

uint8_t GetCurrentShift() { return pxData != nullptr ? pxData[sysvar::kCurrentShift] : 0; }

// Without the programmed data the new shift is dropped, and GetCurrentShift goes on answering 0.
void SetCurrentShift(uint8_t shift) {
  if (pxData != nullptr) pxData[sysvar::kCurrentShift] = shift;
}

int GetRTC(remote_global* ctx, date_time* dt) {
  const int rc = RTCRead(dt);
  // The date stays that of the clock; a void time replaces hour and minute alone, so day totals
  // still go to the current day.
  if (Opt(gen::kEnterTimeForTransVoid) && ctx->ubVoidTimeSet) {
    dt->hour = ctx->aubVoidTime[0];
    dt->minute = ctx->aubVoidTime[1];
  }
  return rc;
}

void MkDayShiftInx(int t, uint8_t* shifts) {
  if (Opt(report::kUseManualShiftChange)) {
    // The first posting with no shift set stores the default level as the current shift, so this
    // call can change the programmed data. A shift outside 1 to 4 flags nothing.
    if (GetCurrentShift() == 0) SetCurrentShift(uint8_t(OptBcdValue(report::kDefaultShiftLevel)));
    const int shift = GetCurrentShift();
    if (shift >= 1 && shift <= 4) shifts[shift - 1] = 1;
    return;
  }
  for (int k = 0; k < 4; ++k) {
    uint8_t rec[16];
    if (GetFileRec(F_SHIFT_TIME, uint16_t(k), 1, rec) < 0) break;
    const int from = Hhmm(rec + 12), to = Hhmm(rec + 14);
    // A shift left at 99:99 is not used (else it would match every time).
    if (from < 0 || to < 0) continue;
    // Unlike the time periods, a shift whose two times are equal contains the whole day, because
    // it takes the branch for running over midnight.
    if (from < to ? (t >= from && t <= to) : (t >= from || t <= to)) shifts[k] = 1;
  }
}

int UpShiftRpt(remote_global* ctx, const uint8_t* shifts) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return 1;
  const int n = CountSize(*a), c = CounterSize(*a);
  for (int k = 0; k < 4; ++k) {
    if (!shifts[k]) continue;
    const ram_file_entry* r = Copy(ctx, RepFileNum(RK_SHIFT1 + k, 0));
    if (r == nullptr || r->size < c) continue;
    // Stops at the shorter of the counter array and the file, so a file set up with fewer records
    // simply takes the first ones.
    for (int i = 0; i < kFinCntls && i < r->max; ++i)
      if (int rc = AddCounter(ctx->axFinCntl[i].count, ctx->axFinCntl[i].amount, r->addr + size_t(i) * r->size, n, c);
          rc < 0)
        return rc;
  }
  return 1;
}

void CheckPmixTime(int t, uint8_t* periods) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return;
  const int count = a->uwPmixPeriods < kMaxTimePeriods ? a->uwPmixPeriods : kMaxTimePeriods;
  for (int p = 0; p < count; ++p) {
    uint8_t rec[8];
    if (GetFileRec(F_PMIX_TIM, uint16_t(p), 1, rec) < 0) break;
    const int from = Hhmm(rec), to = Hhmm(rec + 2);
    // A period whose start lies after its end, such as 2200 to 200, can never match here.
    if (from >= 0 && to >= 0 && from <= t && t <= to) periods[p] = 1;
  }
}

int UpProdMix(remote_global* ctx, int g1, int g2, int32_t count, int32_t amount, const uint8_t* periods) {
  const alloc_para* a = MemAllocRec();
  // With no group on the line, or no product mix periods programmed, there is nothing to keep. The
  // group range is tested further down, once some total is known to exist.
  if ((g1 == 0 && g2 == 0) || a == nullptr || paxFileTab == nullptr || paxFileTab[F_PMIX_TIM].max == 0) return 0;
  const ram_file_entry* pmix[2] = {};
  for (int level = 0; level < 2; ++level)
    if (FileAddr(RepFileNum(RK_PMIX, level)) != nullptr) pmix[level] = Copy(ctx, RepFileNum(RK_PMIX, level));
  const ram_file_entry* prj = nullptr;
  if ((a->ubFlags1 & kAllocProjection) && FileAddr(F_PMIXPRJ1) != nullptr) prj = Copy(ctx, F_PMIXPRJ1);
  if (pmix[0] == nullptr && pmix[1] == nullptr && prj == nullptr) return 0;
  const int groups = a->uwPmixGroups;
  // Both groups are tested before the first addition, so a bad second group cannot leave the first
  // one already posted.
  if (g1 < 0 || g2 < 0 || g1 > groups || g2 > groups) return kErrRangeOver;
  const int n = CountSize(*a), c = CounterSize(*a);
  const int np = a->uwPmixPeriods < kMaxTimePeriods ? a->uwPmixPeriods : kMaxTimePeriods;
  const int slot = pxData != nullptr ? pxData[sysvar::kPrjDaySlot] : 0;
  for (int p = 0; p < np; ++p) {
    if (!periods[p]) continue;
    for (int g : {g1, g2}) {
      if (g == 0) continue;
      for (const ram_file_entry* r : pmix) {
        // A record holds its periods side by side, c bytes each, so period p starts at p * c and
        // the record must reach to the end of that counter.
        if (r == nullptr || g > r->max || r->size < (p + 1) * c) continue;
        if (int rc = AddCounter(count, amount, r->addr + size_t(g - 1) * r->size + size_t(p) * c, n, c); rc < 0)
          return rc;
      }
      // The projection file has one block of `groups` records per day slot. With 10 groups, slot 2
      // and group 3 the record is 22. It keeps counts without amounts, so its periods are n bytes
      // apart instead of c.
      const int record = slot * groups + (g - 1);
      if (prj != nullptr && record < prj->max && prj->size >= (p + 1) * n)
        if (int rc = AddBcd(count, prj->addr + size_t(record) * prj->size + size_t(p) * n, n); rc < 0) return rc;
    }
  }
  return 0;
}

int UpRecipe(remote_global* ctx, int32_t count, int R) {
  if (FileAddr(F_INV1) == nullptr) return 0;
  // The top recipe counts as depth 1, which leaves room for seven levels of sub-recipes beneath
  // it.
  if (int rc = RecipeWalk(ctx, count, R, 1, false); rc < 0) return rc;
  return RecipeWalk(ctx, count, R, 1, true);
}

int AdGrpTimely(remote_global* ctx, int32_t count, int32_t amount, int group, const uint8_t* st,
                const uint8_t* periods) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return 1;
  const int n = CountSize(*a), c = CounterSize(*a);
  const int slots[3] = {group, BcdByte(st[23]), BcdByte(st[24])};
  const int np = a->uwTimePeriods < kMaxTimePeriods ? a->uwTimePeriods : kMaxTimePeriods;
  for (int p = 0; p < np; ++p) {
    if (!periods[p]) continue;
    const int rc = ForLevels(ctx, a->ubGrpTimeLvl, RK_GRTM, [&](const ram_file_entry& r) {
      // The record must hold 100 counters because the period total is the last of them, at index
      // 99.
      if (p >= r.max || r.size < 100 * c) return 0;
      uint8_t* rec = r.addr + size_t(p) * r.size;
      bool added = false;
      for (int g : slots) {
        if (g < 1 || g > kGrpCntls) continue;
        if (int rc = AddCounter(count, amount, rec + (g - 1) * c, n, c); rc < 0) return rc;
        added = added || count != 0 || amount != 0;
      }
      // The period total is added once however many groups were hit. With count 100 and groups 5,
      // 12 and 0, counters 4, 11 and 99 each get 100. If no group was in range it stays as it was.
      return added ? AddCounter(count, amount, rec + 99 * c, n, c) : 0;
    });
    if (rc < 0) return rc;
  }
  return 1;
}

int UpCpnTransInStationRpt(remote_global* ctx) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || FileAddr(RepFileNum(RK_STATION, 0)) == nullptr) return 0;
  // A coupon shows as a percent line with its PLU line directly after it, so the lines are tested
  // in pairs and the last one is never a first half. The first pair found ends the search, so a
  // sale counts as one coupon transaction at most.
  for (int i = 0; i + 1 < t->count; ++i) {
    const itemz_rec* pc = ItemRec(t, i);
    const itemz_rec* plu = ItemRec(t, i + 1);
    if (pc->ubType != ITM_PCNT || (pc->ubFlag2 & 0x03) ||
        !(reinterpret_cast<const itm_pcnt*>(pc)->ubFlags & kPcnt44Coupon))
      continue;
    if ((plu->ubType != ITM_PLU && plu->ubType != ITM_PLU2) || (plu->ubFlag2 & 0x03) || !(plu->ubTax & kItm28Netted))
      continue;
    // Kept for the posting of the sale, which adds it with the sale's other
    // station totals: a coupon never lands in the totals without its sale.
    ctx->ubCouponTrans = 1;
    ctx->slCouponTotal = ctx->slSaleTotal;
    return 1;
  }
  return 0;
}

void MkCustomInx(uint16_t* numbers, int kind) {
  if (kind != 1 && kind != 2) return;
  // Cleared after the test of `kind`, so an unknown kind leaves the caller's numbers alone. A read
  // that fails part way leaves the remaining lines at 0.
  std::memset(numbers, 0, kCustomLines * sizeof *numbers);
  for (int i = 0; i < kCustomLines; ++i) {
    uint8_t line[24];
    if (GetFileRec(F_CUSTOM_RPT, uint16_t(i), 1, line) < 0) break;
    if (line[17] != kind) continue;
    const int number = BcdByte(line[18]) * 100 + BcdByte(line[19]);
    if (number >= 1 && number <= 997) numbers[i] = uint16_t(number);
  }
}

int UpMNM(remote_global* ctx, const itemz_rec* line, int32_t count, int32_t amount, int) {
  const alloc_para* a = MemAllocRec();
  uint16_t table = 0;
  std::memcpy(&table, reinterpret_cast<const uint8_t*>(line) + 48, 2);
  if (a == nullptr || (count == 0 && amount == 0) || table == 0) return 0;
  const int n = CountSize(*a), c = CounterSize(*a);
  return ForLevels(ctx, a->ubMnmLvl, RK_MNM, [&](const ram_file_entry& r) {
    if (table > r.max || r.size < c) return 0;
    return AddCounter(count, amount, r.addr + size_t(table - 1) * r.size, n, c);
  });
}

int UpSelectDcnt(remote_global* ctx, const itemz_rec* line, int32_t count, int32_t amount, int) {
  const alloc_para* a = MemAllocRec();
  const uint8_t* b = reinterpret_cast<const uint8_t*>(line);
  if (a == nullptr || (count == 0 && amount == 0) || !(b[46] & 0x01)) return 0;
  uint16_t t = 0;
  uint32_t T = 0;
  // The same place in the line is read twice: two bytes as the number of the promotion table, four
  // as the number of the totals record.
  std::memcpy(&t, b + 36, 2);
  std::memcpy(&T, b + 36, 4);
  int q = 0;
  if (t >= 1 && paxFileTab != nullptr && t <= paxFileTab[F_MNM_TBL].max && paxFileTab[F_MNM_TBL].size >= 22) {
    std::vector<uint8_t> rec(paxFileTab[F_MNM_TBL].size);
    if (GetFileRec(F_MNM_TBL, uint16_t(t - 1), 1, rec.data()) >= 0) q = BcdByte(rec[20]) * 100 + BcdByte(rec[21]);
  }
  // The limit can lower the count but not raise it: with q = 5, a count of 8 posts 5 and a count
  // of 3 posts 3. A limit of 0 and a negative count change nothing, and the amount is posted in
  // full.
  const int32_t posted = q > 0 && q < count ? q : count;
  const int n = CountSize(*a), c = CounterSize(*a);
  return ForLevels(ctx, a->ubMnmLvl, RK_MNM, [&](const ram_file_entry& r) {
    if (T < 1 || T > r.max || r.size < c) return 0;
    return AddCounter(posted, amount, r.addr + size_t(T - 1) * r.size, n, c);
  });
}

namespace {

constexpr int kMdseReturnKey = 118;

// The rate of tax t (1..6), thousandths of a percent; 0 when unreadable.
int32_t TaxRate(int t) {
  tax_rec r{};
  int32_t rate = 0;
  // The rate is three packed bytes, so 01 90 00 is 19000. The 0 returned on failure makes
  // GetEachVATAmt find no VAT, and the posting goes on.
  if (GetFileRec(F_TAXTBL, uint16_t(t - 1), 1, &r) < 0 || BcdChg(UL, r.aubRate, 3, &rate, 4) < 0) return 0;
  return rate;
}

bool IsVat(int t) { return TaxType(t) == TAX_VAT; }

}  // namespace

bool ReturnSkipsPluTotal() {
  func_key k{};
  // If the key's record cannot be read, returns are posted like other lines.
  return GetFileRec(F_FUNCKEY, kMdseReturnKey - 1, 1, &k) >= 0 && FkOn(k, fk::mdsereturn::kSkipsPlu);
}

int32_t GetEachVATAmt(int32_t amount, int32_t rate) {
  if (amount == 0 || rate <= 0) return 0;
  // amount - amount / (1 + rate / 100000) is amount x rate / (100000 + rate);
  // its integer part and first fraction digit decide the rounding.
  const int64_t mag = amount < 0 ? -int64_t(amount) : int64_t(amount);
  const int64_t num = mag * rate, den = 100000 + int64_t(rate);
  // For 1000 at 19000 the quotient is 159.66, so whole is 159 and first is 6.
  const int64_t whole = num / den;
  const int first = int((num % den) * 10 / den);
  const int64_t v = whole > INT32_MAX ? INT32_MAX : whole;
  // RoundFunc gets the last digit as a packed byte with its sign, C for plus and D for minus. In
  // the example above that is 9C, and the fraction digit goes along as 60.
  const uint8_t last = uint8_t((whole % 10) << 4 | (amount < 0 ? 0x0D : 0x0C));
  return RoundFunc(int32_t(amount < 0 ? -v : v), last, uint8_t(first << 4), ROUND_TAX);
}

int32_t TtlWithoutVAT(remote_global* ctx, const itemz_rec* line, int kind, int32_t amount, int32_t* values) {
  uint8_t status = 0, taxes[kTaxCount] = {};
  Itemz2Tax(line, &status);
  MakeTaxArray(ctx, &status, taxes, kTaxCount, kind);
  for (int t = 0; t < kTaxCount; ++t) values[t] = 0;
  // Tax 6 levied inside a VAT grows the base of the others; a tax 6 that is
  // not a VAT leaves each share on the amount as it stands.
  const bool six_inside = taxes[kTaxCount - 1] && IsVat(kTaxCount);
  const int32_t r6 = six_inside ? TaxRate(kTaxCount) : 0;
  int32_t x = amount, sum = 0;
  for (int t = 1; t <= kTaxCount; ++t) {
    if (!taxes[t - 1] || !IsVat(t)) continue;
    // x carries over from tax to tax. With tax 6 at 10 % and an amount of 1100, tax 1 is taken on
    // 1200, and tax 2 on that 1200 grown once more. Tax 6 comes last and uses the base as the
    // others left it.
    if (six_inside && t != kTaxCount) x += GetEachVATAmt(x, r6);
    values[t - 1] = GetEachVATAmt(x, TaxRate(t));
    sum += values[t - 1];
  }
  return amount - sum;
}

int32_t PcntTtlWithoutVAT(remote_global* ctx, int32_t amount, int key, const uint8_t* status, int kind) {
  uint8_t key_status = 0, k[kTaxCount] = {}, s[kTaxCount] = {};
  FuncKey2Tax(key, &key_status);
  MakeTaxArray(ctx, &key_status, k, kTaxCount, 0);
  MakeTaxArray(ctx, status, s, kTaxCount, kind);
  // Each share is taken on the full amount, without the growing base that TtlWithoutVAT uses when
  // tax 6 is a VAT.
  int32_t sum = 0;
  for (int t = 1; t <= kTaxCount; ++t)
    if (k[t - 1] && s[t - 1] && IsVat(t)) sum += GetEachVATAmt(amount, TaxRate(t));
  return amount - sum;
}

void UpPluDeptVAT(remote_global* ctx, const int32_t* values, int i, uint8_t negate) {
  itemz_tbl* t = ctx->pxItemzTbl;
  const itemz_rec* rec = ItemRec(t, i);
  itemz_aux* aux = ItemAux(t, i);
  uint8_t st[stgrp::kSize] = {}, charged[kTaxCount] = {};
  LineStatusGroup(rec, st);
  MakeTaxArray(ctx, st, charged, kTaxCount, 1);
  // The low five bits of ubDecimals serve as the price level here, with 0 taken as level 1. The
  // PLU record is not read again.
  int n = aux->ubDecimals & 0x1F;
  if (n == 0) n = 1;
  const bool totals = !Hash(st) || Opt(gen::hash::kUpdatesHashTotal);
  for (int k = 1; k <= kTaxCount; ++k) {
    // Bit k - 1 of the exemption byte belongs to tax k. A share goes back if the sale is exempt
    // from that tax, the status group charges it and it is a VAT.
    if (!(ctx->aubTaxExempt[0] & (1u << (k - 1))) || !charged[k - 1] || !IsVat(k)) continue;
    // The line amount gets its share back even when a hash line is kept out of the totals, so this
    // stands before the test.
    aux->slAmount += values[k - 1];
    if (!totals) continue;
    // A level beyond the report's 20 would land on another total.
    if (n <= kMaxPriceLevelTotals) {
      const int index = 2 * (n - 1) + (rec->ubType == ITM_PLU && (rec->ubFlag4 & kItm4NegPlu) ? 1 : 0);
      AdCntl1(ctx, 0, values[k - 1], uint16_t(index), kCntlFin, negate);
    }
    AdCntl1(ctx, 0, values[k - 1], kFinAdjust, kCntlFin, negate);
  }
  // Set even when no share was added. From here on the amount and its backup agree, so UpPluDept
  // would find no difference between them.
  aux->slBackupAmt = aux->slAmount;
}
