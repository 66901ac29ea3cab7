/*
 * Keeps the taxable amounts of a sale and turns them into tax amounts. Item and discount lines are
 * posted by tax status into the records of a tax block; a record holds an amount per tax, the part
 * that taxes 1 to 5 share with tax 6, and a total. Later a record is run tax by tax through a rate
 * or a break table, with tax 6 added to the base where it is charged inside. Break tables must
 * have been converted to widths by BuildTaxTable before the table calculation reads them.
 */
#include "engine/sale/tax.h"

#include <cstring>

#include "engine/core/report_counters.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

constexpr int kStatusGrpSize = 36;
constexpr int kGroupRecSize = 16;
constexpr int kBuyOneGetOneKey = 193;
constexpr int kMaxBreaks = 100;
// Counter indexes of "NON-TAX".
constexpr int kFinNonTax = 41;
constexpr int kEmpNonTax = 1;

// Set members 0x02 0x04 0x08 0x20 0x40 0x80 of taxes 1..6.
constexpr uint8_t kTaxMember[kTaxCount] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};
// Tax 6's record, byte 3: tax 6 is charged inside taxes 1..4.
constexpr uint8_t kInsideMember[4] = {0x08, 0x20, 0x40, 0x80};

// Turns the set members of a record into status bits, where bit k stands for tax k + 1: 0x24 holds
// the members of taxes 2 and 4 and becomes 0x0A.
uint8_t MembersToBits(uint8_t members) {
  uint8_t bits = 0;
  for (int k = 0; k < kTaxCount; ++k)
    if (members & kTaxMember[k]) bits |= uint8_t(1u << k);
  return bits;
}

// Accumulators wrap instead of overflowing: a sum past 32 bits is already
// beyond every amount limit, and must not abort the sale.
int32_t Plus(int32_t a, int64_t b) { return int32_t(uint32_t(a) + uint32_t(uint64_t(b))); }

// Field i (0..11) of a taxable record.
int32_t Get(const tax_able& t, int i) {
  if (i < 6) return t.aslTaxable[i];
  // Fields 6..10 are what taxes 1..5 share with tax 6, so the tax in field k has its shared part
  // in field 6 + k.
  if (i < 11) return t.aslInTax6[i - 6];
  return t.slTotal;
}
void Add(tax_able& t, int i, int64_t v) {
  if (i < 6) t.aslTaxable[i] = Plus(t.aslTaxable[i], v);
  else if (i < 11) t.aslInTax6[i - 6] = Plus(t.aslInTax6[i - 6], v);
  else t.slTotal = Plus(t.slTotal, v);
}

// Reads 0x12 0x34 as 1234. A nibble above 9 gives kErrBadValue and leaves `value` unset.
int BcdUnsigned(const uint8_t* bcd, int bytes, int64_t* value) {
  int64_t v = 0;
  for (int i = 0; i < bytes; ++i) {
    const int hi = bcd[i] >> 4, lo = bcd[i] & 0x0F;
    if (hi > 9 || lo > 9) return kErrBadValue;
    v = v * 100 + hi * 10 + lo;
  }
  *value = v;
  return 0;
}

// Writes value into `bytes` packed digits; -51 when it does not fit.
int PutBcd(int64_t value, uint8_t* bcd, int bytes) {
  // Digits are filled from the last byte up, so on overflow the low digits are already written:
  // 12345 into 2 bytes leaves 0x23 0x45 and answers the error.
  if (value < 0) return kErrRangeOver;
  for (int i = bytes - 1; i >= 0; --i) {
    bcd[i] = uint8_t((value % 10) | ((value / 10 % 10) << 4));
    value /= 100;
  }
  return value ? kErrRangeOver : 0;
}

// Takes tax numbers from 1 and folds a positive read result into 0, so callers need only test for
// a negative one.
int ReadTaxRec(int tax, tax_rec* rec) {
  if (tax < 1 || tax > kTaxCount) return kErrRangeOver;
  const int rc = GetFileRec(F_TAXTBL, uint16_t(tax - 1), 1, rec);
  return rc < 0 ? rc : 0;
}

// The kind takes bits 1 and 2, clear of the inside marks that tax 6's record keeps in the same
// byte.
int KindOf(const tax_rec& rec) { return (rec.ubKind >> 1) & 0x03; }

bool SixInside(const tax_rec& six, int tax) {
  if (tax >= 1 && tax <= 4) return six.ubKind & kInsideMember[tax - 1];
  return tax == 5 && (six.ubInside5 & 0x02);
}

// Status group record of a line; zeros when the line has none.
void StatusGroup(const itemz_rec* line, uint8_t grp[kStatusGrpSize]) {
  // With no status or a failed read the zeros make the line neither hash nor food stamp nor
  // discountable.
  std::memset(grp, 0, kStatusGrpSize);
  if (line->uwStatus == 0 || GetFileRec(F_PLU_ST, uint16_t(line->uwStatus - 1), 1, grp) < 0)
    std::memset(grp, 0, kStatusGrpSize);
}
bool GrpHash(const uint8_t* grp) { return grp[13] & 0x80; }
bool GrpFoodStamp(const uint8_t* grp) { return grp[14] & 0x04; }
bool GrpAllowDiscount(const uint8_t* grp) { return grp[15] & 0x20; }

void TaxFlags(uint8_t status, uint8_t flags[kTaxCount]) {
  for (int k = 0; k < kTaxCount; ++k) flags[k] = (status >> k) & 1;
}

bool PaidRecallBefore(const remote_global* ctx) { return ctx->ubPreState == ST_PAIDRECALL; }

// A correction pass computes its lines as they were registered and takes
// them back: what it posts to "NON-TAX" goes in negated, as the taxable
// amounts of the pass go out of the accumulator.
uint8_t CorrectionNegate(int pass) { return uint8_t(pass & 1); }

// "NON-TAX" of a line taxable by none, posted by the item routines.
void PostNonTaxItem(remote_global* ctx, const uint8_t* grp, int32_t amount, int pass) {
  const bool hash = GrpHash(grp);
  const uint8_t neg = CorrectionNegate(pass);
  // A hash line reaches each counter only if that counter's own option allows it; other lines post
  // to both.
  if (!hash || Opt(gen::hash::kUpdatesHashTotal)) AdCntl1(ctx, 0, amount, kFinNonTax, kCntlFin, neg);
  if (!hash || Opt(gen::hash::kUpdatesEmployeeReport)) AdCntl1(ctx, 0, amount, kEmpNonTax, kCntlEmp, neg);
}

// "NON-TAX" of a discount share on a line taxable by none.
void PostNonTaxPercent(remote_global* ctx, const uint8_t* grp, int32_t amount, int pass) {
  const bool hash = GrpHash(grp);
  // For a discount the net-sale option alone lets a hash line into both counters, unlike the item
  // posting above.
  const bool net = Opt(gen::hash::kAddsToNetSaleTotal);
  const uint8_t neg = CorrectionNegate(pass);
  if (!hash || net || Opt(gen::hash::kAddsToOverallPluTotals)) AdCntl1(ctx, 0, amount, kFinNonTax, kCntlFin, neg);
  if (!hash || net || Opt(gen::hash::kUpdatesEmployeeReport)) AdCntl1(ctx, 0, amount, kEmpNonTax, kCntlEmp, neg);
}

// Integer part of an R value rounded by `kind`; 0 or a BCD error.
int RoundR(const uint8_t r[16], int kind, int32_t* out) {
  // The first 8 bytes are the integer part: byte 7 ends it with the last digit and the sign, and
  // byte 8 starts the decimals.
  int32_t v = 0;
  if (int rc = BcdChg(FL, r, 8, &v, 4); rc != 0) return rc;
  *out = RoundFunc(v, r[7], r[8], kind);
  return 0;
}

// Walks the widths for an amount `a` that is not negative. Take 10 free, first tax 1, widths 15
// and 25, then repeating widths 25 and 25 (tn 40, tr 50). Amount 40 loses 15, leaving 25, which is
// above 10, so the tax goes to 2; losing 25 more ends the walk at 2.
int TableTax(int tax, int64_t a, int32_t* result) {
  tax_rec rec;
  if (int rc = ReadTaxRec(tax, &rec); rc < 0) return rc;
  int64_t n_free, first, n, r, tn, tr;
  if (int rc = BcdUnsigned(rec.aubNotaxAmt, 3, &n_free); rc) return rc;
  if (int rc = BcdUnsigned(rec.aubFtaxAmt, 2, &first); rc) return rc;
  if (int rc = BcdUnsigned(&rec.ubNrBreaks, 1, &n); rc) return rc;
  if (int rc = BcdUnsigned(&rec.ubRBreaks, 1, &r); rc) return rc;
  if (int rc = BcdUnsigned(rec.aubNrTtl, 3, &tn); rc) return rc;
  if (int rc = BcdUnsigned(rec.aubRTtl, 3, &tr); rc) return rc;
  // Two BCD bytes can add up to 198, more than the break array is allowed to hold.
  if (n + r > kMaxBreaks) return kErrRangeOver;
  auto width = [&](int64_t i, int64_t* w) { return BcdUnsigned(rec.aubBreaks[i], 2, w); };

  int64_t tax_units = 0;
  if ((tn == 0 && tr == 0) || a <= n_free) {
    tax_units = 0;
  } else if (a <= n_free + tn) {
    tax_units = first;
    for (int64_t i = 0; i < n; ++i) {
      int64_t w;
      if (int rc = width(i, &w); rc) return rc;
      a -= w;
      if (a <= n_free) break;
      ++tax_units;
    }
  } else {
    // Above the one-time breaks the tax starts at the last one-time step, here 2 + 1 - 1 = 2.
    // Amount 130 is 80 over: one full cycle of 50 adds 2, and the remaining 30 starts two more
    // widths, giving 6. Without a repeating part the tax stays at this step, which also keeps `tr`
    // 0 out of the division.
    tax_units = n + first - 1;
    if (tr != 0) {
      const int64_t over = a - (tn + n_free);
      tax_units += r * (over / tr);
      int64_t rest = over % tr;
      for (int64_t j = 0; j < r && rest >= 1; ++j) {
        int64_t w;
        if (int rc = width(n + j, &w); rc) return rc;
        ++tax_units;
        rest -= w;
      }
    }
  }
  if (tax_units > INT32_MAX) return kErrRangeOver;
  *result = int32_t(tax_units);
  return 0;
}

}  // namespace

// A view of the context's own bytes, not a copy: writes through it change the transaction at once.
tax_blk* TransTaxBlk(remote_global* ctx) { return reinterpret_cast<tax_blk*>(ctx->aubTaxBlk); }

tax_blk* PromoTaxBlk(remote_global* ctx) { return reinterpret_cast<tax_blk*>(ctx->aubVxTaxBlk); }

tax_blk* PromoTaxCopy(remote_global* ctx) { return reinterpret_cast<tax_blk*>(ctx->aubVxTaxCopy); }

tax_able* PendingTaxable(remote_global* ctx) { return reinterpret_cast<tax_able*>(ctx->aubTaxPending); }

// Rounds the magnitude by the first decimal and then restores the sign. Mode 0 rounds up from 5,
// mode 1 from 1, and other modes cut off, so 82.5 gives 83, 83 and 82. A kind not listed uses mode
// 0.
int32_t RoundFunc(int32_t value, uint8_t last_int_byte, uint8_t first_frac_byte, int kind) {
  int mode = 0;
  switch (kind) {
    case ROUND_TAX: mode = Opt(tax::kTaxRoundingFactor); break;
    case ROUND_SPLIT: mode = Opt(gen::kRoundingOnSplitPrice); break;
    case ROUND_PERCENT: mode = Opt(gen::kRoundingOnPercent); break;
    default: break;
  }
  const int d = first_frac_byte >> 4;
  // A value between -1 and 0 arrives as integer 0, so its sign can only be seen in the 0x0D
  // nibble.
  const bool negative = value < 0 || (last_int_byte & 0x0F) == 0x0D;
  // Widened first, because the lowest 32-bit value has no positive counterpart; the cap below
  // keeps the result in range.
  int64_t mag = value < 0 ? -int64_t(value) : int64_t(value);
  if ((mode == 0 && d >= 5) || (mode == 1 && d >= 1)) ++mag;
  if (mag > INT32_MAX) mag = INT32_MAX;
  return int32_t(negative ? -mag : mag);
}

// Computes on the absolute amount and puts the sign back at the end, so a refund gets exactly the
// negated tax of the sale. `rate` is not used for a table tax. On an error `result` stays 0.
int TaxCal(int tax, int32_t amount, const uint8_t rate[3], int kind, int32_t* result) {
  *result = 0;
  if (amount == INT32_MIN) return kErrRangeOver;
  const int32_t a = amount < 0 ? -amount : amount;
  int32_t t = 0;
  if (kind == TAX_TABLE) {
    if (int rc = TableTax(tax, a, &t); rc) return rc;
  } else if (kind == TAX_ADDON || kind == TAX_VAT) {
    int32_t r = 0;
    if (int rc = BcdChg(UL, rate, 3, &r, 4); rc) return rc;
    const int32_t k100000 = 100000;
    uint8_t x[16], y[16];
    if (kind == TAX_ADDON) {
      // Rates count in thousandths of a percent: amount 1000 at rate 8250 is 8250000 / 100000 =
      // 82.5, which is then rounded.
      if (int rc = BcdCal(MLLR, &a, 4, &r, 4, x, 16); rc) return rc;
      if (int rc = BcdCal(DRLR, x, 16, &k100000, 4, y, 16); rc) return rc;
    } else {
      // Included tax: A - A / (1 + rate / 100000), as A - A * 100000 / (100000 + rate).
      const int32_t den = k100000 + r;
      uint8_t q[16];
      if (int rc = BcdCal(MLLR, &a, 4, &k100000, 4, x, 16); rc) return rc;
      if (int rc = BcdCal(DRLR, x, 16, &den, 4, q, 16); rc) return rc;
      // Amount 1100 at rate 10000 contains 1100 x 100000 / 110000 = 1000 of net price, so 100 is
      // tax. Rounding comes after the subtraction and thus acts on the tax, not on the net price.
      if (int rc = BcdCal(SLRR, &a, 4, q, 16, y, 16); rc) return rc;
    }
    if (int rc = RoundR(y, ROUND_TAX, &t); rc) return rc;
  } else {
    return kErrBadValue;
  }
  *result = amount < 0 ? -t : t;
  return 0;
}

int EachTaxCal(int tax, int32_t taxable, int32_t six_inside, int32_t* result) {
  *result = 0;
  if (taxable == 0) return 0;
  tax_rec rec;
  if (int rc = ReadTaxRec(tax, &rec); rc < 0) return rc;
  int32_t base = taxable;
  // Tax on tax: with 1000 shared with tax 6 at 10 %, tax 6 gives 100 and the other tax is taken on
  // 1100. Tax 6 itself skips this, and its record is read only when there is a shared amount.
  if (tax != 6 && six_inside != 0) {
    tax_rec six;
    if (int rc = ReadTaxRec(6, &six); rc < 0) return rc;
    if (SixInside(six, tax)) {
      int32_t t6 = 0;
      if (int rc = TaxCal(6, six_inside, six.aubRate, KindOf(six), &t6); rc) return rc;
      base = Plus(base, t6);
    }
  }
  return TaxCal(tax, base, rec.aubRate, KindOf(rec), result);
}

// An unreadable record answers 0, which a caller can't tell from a record of kind 0.
int TaxType(int tax) {
  tax_rec rec;
  return ReadTaxRec(tax, &rec) < 0 ? 0 : KindOf(rec);
}

// `flags` carries two choices: 100 or more puts VAT into the sum, and a remainder of 0 applies the
// transaction's exemptions. So 100 does both and 101 sums VAT without exempting. On an error the
// amounts are only partly filled and the sum is not written.
int GetTaxAmt(remote_global* ctx, const tax_able* taxable, int32_t amounts[kTaxCount + 1], int flags) {
  const bool vat_in_sum = flags >= 100;
  if (vat_in_sum) flags -= 100;
  for (int k = 1; k <= kTaxCount; ++k) {
    const int32_t inside = k < kTaxCount ? taxable->aslInTax6[k - 1] : 0;
    if (int rc = EachTaxCal(k, taxable->aslTaxable[k - 1], inside, &amounts[k - 1]); rc) return rc;
  }
  // Exemptions must come before the summing, which would otherwise still count the exempt taxes.
  if (flags == 0 && ctx) {
    for (int k = 0; k < kTaxCount; ++k)
      if (ctx->aubTaxExempt[0] & (1u << k)) amounts[k] = 0;
  }
  int32_t sum = 0;
  // VAT is already contained in the price, so by default it is left out of the sum to be added.
  for (int k = 1; k <= kTaxCount; ++k)
    if (vat_in_sum || TaxType(k) != TAX_VAT) sum = Plus(sum, amounts[k - 1]);
  amounts[kTaxCount] = sum;
  return 0;
}

// Posts the tax fields only; the caller adds the total in field 11 itself.
void SimpleTaxUp(remote_global*, const uint8_t* status, tax_able* record, int32_t amount) {
  uint8_t t[kTaxCount];
  TaxFlags(*status, t);
  for (int k = 0; k < kTaxCount; ++k)
    if (t[k]) Add(*record, k, amount);
  if (t[5])
    for (int k = 0; k < 5; ++k)
      if (t[k]) Add(*record, 6 + k, amount);
}

void PcntItem2Able(remote_global*, tax_able* record, const itemz_rec* line, int32_t amount, int mode, int key) {
  uint8_t status = 0;
  Itemz2Tax(line, &status);
  // Mode 1 limits the tax fields to food-stamp lines, while the total below is added in either
  // case.
  if (mode != 1 || (status & kTaxStFoodStamp)) {
    // Without a key the line's own flags name it: a high nibble of 1 means key 157, the first
    // percent key. Nibble 0 gives 156, for which FuncKey2Tax answers no taxes, so only the total
    // moves.
    const int code = key ? key : 156 + (line->ubFlag2 >> 4);
    uint8_t key_status = 0;
    FuncKey2Tax(code, &key_status);
    uint8_t l[kTaxCount], k[kTaxCount];
    TaxFlags(status, l);
    TaxFlags(key_status, k);
    // A tax field moves only if both the line and the key carry that tax; the part shared with tax
    // 6 needs tax 6 on both as well.
    for (int i = 0; i < kTaxCount; ++i)
      if (l[i] && k[i]) Add(*record, i, amount);
    if (l[5] && k[5])
      for (int i = 0; i < 5; ++i)
        if (l[i] && k[i]) Add(*record, 6 + i, amount);
  }
  Add(*record, 11, amount);
}

void Tax2Able(remote_global* ctx, [[maybe_unused]] const int32_t* work, const itemz_rec* line, tax_blk* acc,
              int32_t amount, int pass) {
  tax_able* rec = acc->axAble;
  if (line->ubType == ITM_PCNT) {
    // A percent line has no tax status of its own here, so it changes just the totals of these two
    // records.
    Add(rec[TAX_REC_SALE], 11, amount);
    Add(rec[TAX_REC_TRAY], 11, amount);
    return;
  }
  uint8_t status = 0;
  Itemz2Tax(line, &status);
  uint8_t grp[kStatusGrpSize];
  StatusGroup(line, grp);
  const bool discountable = GrpAllowDiscount(grp);
  const bool hash = GrpHash(grp);

  // A netted line is posted through its discount key's taxes, and it goes to either the hash or
  // the food-stamp record, never to both.
  if (status & kTaxStNetted) {
    PcntItem2Able(ctx, &rec[TAX_REC_SALE], line, amount, 0, 0);
    PcntItem2Able(ctx, &rec[TAX_REC_TRAY], line, amount, 0, 0);
    if (discountable) {
      PcntItem2Able(ctx, &rec[TAX_REC_DISC], line, amount, 0, 0);
      PcntItem2Able(ctx, &rec[TAX_REC_TRAY_DISC], line, amount, 0, 0);
    }
    if (hash) PcntItem2Able(ctx, &rec[TAX_REC_HASH], line, amount, 0, 0);
    else PcntItem2Able(ctx, &rec[TAX_REC_FOODSTAMP], line, amount, 1, 0);
    return;
  }

  uint8_t t[kTaxCount], p[kTaxCount];
  TaxFlags(status, t);
  uint8_t promo_status = 0;
  FuncKey2Tax(kBuyOneGetOneKey, &promo_status);
  TaxFlags(promo_status, p);
  const bool promo = line->ubFlag30 & kItm30Promo;
  const bool waste = line->ubFlag30 & kItm30Waste;
  // The order matters: a line that allows no discount uses only the first two entries, so the
  // discount records must stay last.
  const int targets[] = {TAX_REC_SALE, TAX_REC_TRAY, TAX_REC_DISC, TAX_REC_TRAY_DISC};
  const int n_targets = discountable ? 4 : 2;
  auto post = [&](int field) {
    for (int i = 0; i < n_targets; ++i) Add(rec[targets[i]], field, amount);
  };
  // A promotion line leaves out the taxes that the promotion key carries.
  for (int k = 0; k < kTaxCount; ++k)
    if (t[k] && !(promo && p[k])) post(k);
  // The part shared with tax 6 is left out only when the promotion key has both this tax and tax
  // 6.
  if (t[5])
    for (int k = 0; k < 5; ++k)
      if (t[k] && !(promo && p[k] && p[5])) post(6 + k);
  // Only passes 0 and 1 post here, pass 1 negated. Waste lines and a sale entered from a paid
  // recall must not reach the counter.
  if ((status & 0x3F) == 0 && (pass == 0 || pass == 1) && !waste && !PaidRecallBefore(ctx))
    PostNonTaxItem(ctx, grp, amount, pass);
  post(11);
  if (hash && !waste) {
    SimpleTaxUp(ctx, &status, &rec[TAX_REC_HASH], amount);
    Add(rec[TAX_REC_HASH], 11, amount);
  }
}

// Spreads a discount share on one line over the records. Passing `key` on makes the taxes follow
// the discount given, not the key noted in the line's flags.
void UpdateTaxable(remote_global* ctx, tax_blk* acc, const itemz_rec* line, int key, int32_t amount, int pass) {
  uint8_t status = 0;
  Itemz2Tax(line, &status);
  uint8_t grp[kStatusGrpSize];
  StatusGroup(line, grp);
  if ((status & 0x3F) == 0 && !PaidRecallBefore(ctx)) PostNonTaxPercent(ctx, grp, amount, pass);
  tax_able* rec = acc->axAble;
  for (int r : {TAX_REC_SALE, TAX_REC_DISC, TAX_REC_TRAY_DISC, TAX_REC_TRAY})
    PcntItem2Able(ctx, &rec[r], line, amount, 0, key);
  if (GrpHash(grp)) PcntItem2Able(ctx, &rec[TAX_REC_HASH], line, amount, 0, key);
  if (GrpFoodStamp(grp)) PcntItem2Able(ctx, &rec[TAX_REC_FOODSTAMP], line, amount, 0, key);
}

// Posts a discount to one record of `acc`, steered by what the same record of `source` still
// holds. An index outside the records does nothing.
void UpdateTaxableAmt(remote_global* ctx, const itemz_rec* line, const tax_blk* source, tax_blk* acc, int key,
                      int32_t amount, int mode, int pass, int record) {
  if (record < 0 || record >= TAX_REC_COUNT) return;
  const tax_able& s = source->axAble[record];
  tax_able& d = acc->axAble[record];
  // Mode 0 always moves the total, mode 1 only when the source has one, and other modes leave it
  // alone.
  if (mode == 0 || (mode == 1 && s.slTotal != 0)) Add(d, 11, amount);

  uint8_t key_status = 0;
  FuncKey2Tax(key, &key_status);
  uint8_t k[kTaxCount];
  TaxFlags(key_status, k);
  bool any = false;
  for (int i = 0; i < kTaxCount; ++i) any = any || (k[i] && s.aslTaxable[i] != 0);

  if (PaidRecallBefore(ctx) || any) {
    func_key rec{};
    // With a key out of range the record stays zeroed and so counts as not eligible for food
    // stamps.
    if (key >= 1 && key <= kFuncKeyCount) GetFileRec(F_FUNCKEY, uint16_t(key - 1), 1, &rec);
    const bool food_stamp_key = FkOn(rec, fk::pcnt::kFoodStampEligible);
    // Mode 1 needs a food-stamp key to go on; modes other than 0 and 1 end here.
    if (mode != 0 && !(mode == 1 && food_stamp_key)) return;
    // A correction or a discount taken back posts even where the source is
    // already empty.
    const bool forced = ctx->xPendReg.ubFlags & (kPendErrCorr | kPendReentry);
    for (int i = 0; i < kTaxCount; ++i) {
      if (!k[i]) continue;
      if (s.aslTaxable[i] != 0 || forced) Add(d, i, amount);
      // The shared part follows the source alone: a forced posting does not extend to it.
      if (i < 5 && k[5] && s.aslInTax6[i] != 0) Add(d, 6 + i, amount);
    }
  } else if (record == TAX_REC_SALE) {
    // Reached when the key's taxes meet no amount in the source. Tied to the sale record so that
    // calls for the other records don't post the same discount to "NON-TAX" again.
    uint8_t status = 0;
    Itemz2Tax(line, &status);
    if ((status & 0x3F) == 0) {
      uint8_t grp[kStatusGrpSize];
      StatusGroup(line, grp);
      PostNonTaxPercent(ctx, grp, amount, pass);
    }
  }
}

// `count` is a signed factor: 1 adds a record, -1 takes it back, 3 adds it three times. The
// product is formed in 64 bits before it is wrapped into the field.
void AddOneTaxable(const tax_able* src, tax_able* dst, int16_t count, int with_total) {
  const int n = with_total ? 12 : 11;
  for (int i = 0; i < n; ++i) Add(*dst, i, int64_t(count) * Get(*src, i));
}

void AddOneTaxAmt(const int32_t* src, int32_t* dst, int16_t count, int with_sum) {
  const int n = with_sum ? kTaxCount + 1 : kTaxCount;
  for (int i = 0; i < n; ++i) dst[i] = Plus(dst[i], int64_t(count) * src[i]);
}

void AddTaxes(const tax_blk* src, tax_blk* dst, int16_t count) {
  for (int r = 0; r < TAX_REC_COUNT; ++r) AddOneTaxable(&src->axAble[r], &dst->axAble[r], count, 1);
  // Element by element: the sets of a packed block may be unaligned for an int32_t pointer.
  for (int s = 0; s < 2; ++s)
    for (int i = 0; i <= kTaxCount; ++i)
      dst->aslTax[s][i] = Plus(dst->aslTax[s][i], int64_t(count) * src->aslTax[s][i]);
}

void TaxBackup(remote_global* ctx, tax_blk* dst) { std::memcpy(dst, ctx->aubTaxBlk, sizeof *dst); }

void MakeTaxSt(remote_global* ctx, uint8_t* status, uint8_t shift, const uint8_t* status_grp,
               const price_plu_main* plu) {
  // With the tax-shift option on, the transaction's shift replaces the one passed in.
  const uint8_t shift_byte = Opt(gen::kTaxShift) ? ctx->aubTaxShiftTrans[0] : shift;
  const int g = (plu->ubGroup >> 4) * 10 + (plu->ubGroup & 0x0F);
  uint8_t group[kGroupRecSize];
  // The group number is two BCD digits (0x12 is group 12, record 11). A bad digit, group 0 or a
  // failed read falls through to the normal status.
  if (ctx->xTransOpt.ubDestination == 2 && Opt(gen::kAllowTaxShiftByTakeOut) && (plu->ubGroup >> 4) <= 9 &&
      (plu->ubGroup & 0x0F) <= 9 && g >= 1 && g <= 99 && GetFileRec(F_GROUP, uint16_t(g - 1), 1, group) == 1) {
    *status = MembersToBits(group[13]);
  } else {
    // Shifting toggles: taxes 0x03 with shift 0x01 become 0x02, and a tax that was off is turned
    // on. Food stamp is toggled in the same way below, whereas the take-out status above ignores
    // both shift and food stamp.
    uint8_t st = uint8_t(MembersToBits(status_grp[12]) ^ (shift_byte & 0x3F));
    if (bool(status_grp[14] & 0x04) != bool(shift_byte & kTaxStFoodStamp)) st |= kTaxStFoodStamp;
    *status = st;
  }
  ctx->ubLastPluTax = *status;
}

// Replaces the six tax bits and keeps the upper two, which belong to other uses of the byte. Other
// line types stay unchanged.
void Tax2Itemz(const uint8_t* status, itemz_rec* line) {
  if (line->ubType == ITM_PLU || line->ubType == ITM_PLU2)
    line->ubTax = uint8_t((line->ubTax & 0xC0) | (*status & 0x3F));
  else if (line->ubType == ITM_TAXBYTE)
    line->ubGroup = uint8_t((line->ubGroup & 0xC0) | (*status & 0x3F));
}

// Bit 6 of the stored byte is masked out as no part of the status. Mix-and-match lines are read
// here although Tax2Itemz does not write them.
void Itemz2Tax(const itemz_rec* line, uint8_t* status) {
  switch (line->ubType) {
    case ITM_PLU: case ITM_PLU2: case ITM_MNM: *status = line->ubTax & 0xBF; break;
    case ITM_TAXBYTE: *status = line->ubGroup & 0xBF; break;
    default: *status = 0; break;
  }
}

// Gives the taxes a percent, promotion, store-check or tip key applies to. Other codes and a
// failed read answer 0, so a caller that uses the result as a mask moves no tax field.
void FuncKey2Tax(int code, uint8_t* status) {
  *status = 0;
  const bool percent = (code >= 157 && code <= 166) || code == kBuyOneGetOneKey || (code >= 214 && code <= 217);
  const bool tip = code >= 232 && code <= 234;
  if (!percent && !tip) return;
  func_key key{};
  if (GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &key) < 0) return;
  if (percent) {
    // The three key families keep their tax set under different options, hence the choice by code.
    const FkFlags taxes = code >= 214 && code <= 217  ? fk::storechk::kExemptTax
                          : code == kBuyOneGetOneKey ? fk::bogo::kTaxable
                                                     : fk::pcnt::kTaxable;
    *status = MembersToBits(FkFlagByte(key, taxes));
    return;
  }
  *status = fk::tip::Taxes(key);
}

// For kind 1 `status` must point to a whole status group record, since byte 12 is read; kinds 0, 2
// and 5 read a single status byte. Unknown kinds give zeros.
void MakeTaxArray(remote_global*, const uint8_t* status, uint8_t* array, int count, int kind) {
  if (count > kTaxCount) count = kTaxCount;
  for (int k = 0; k < count; ++k) {
    switch (kind) {
      case 0: case 2: case 5: array[k] = (status[0] >> k) & 1; break;
      case 1: array[k] = (status[12] & kTaxMember[k]) ? 1 : 0; break;
      default: array[k] = 0; break;
    }
  }
}

int GetItemzTaxType(const itemz_rec* line) {
  switch (line->ubType) {
    case ITM_PLU: case ITM_PLU2: return 2;
    case ITM_TAXBYTE: return 4;
    default: return 0;
  }
}

// Converts a table's ascending break points into the widths TableTax subtracts: 10 free and breaks
// 25, 50, 75, 100 become 15, 25, 25, 25, and with two one-time breaks the totals are 40 and 50. A
// second run would take the widths for break points, so AnalTaxTable must restore them first.
int BuildTaxTable(int index) {
  tax_rec rec;
  if (index < 0 || index >= kTaxCount) return kErrRangeOver;
  if (int rc = GetFileRec(F_TAXTBL, uint16_t(index), 1, &rec); rc < 0) return rc;
  int64_t n_free, n, r;
  if (int rc = BcdUnsigned(rec.aubNotaxAmt, 3, &n_free); rc) return rc;
  if (int rc = BcdUnsigned(&rec.ubNrBreaks, 1, &n); rc) return rc;
  if (int rc = BcdUnsigned(&rec.ubRBreaks, 1, &r); rc) return rc;
  if (n + r > kMaxBreaks) return kErrRangeOver;
  int64_t brk[kMaxBreaks];
  // All breaks are checked before the first one is replaced, and an error leaves the file as it
  // was. Equal neighbours are allowed and give a width of 0.
  for (int i = 0; i < n + r; ++i) {
    if (int rc = BcdUnsigned(rec.aubBreaks[i], 2, &brk[i]); rc) return rc;
    if (i == 0 && brk[0] < n_free) return kErrNonTaxableOverBreakPoint;
    if (i > 0 && brk[i] < brk[i - 1]) return kErrBreakPointsOutOfOrder;
  }
  int64_t tn = 0, tr = 0;
  for (int i = 0; i < n + r; ++i) {
    const int64_t w = brk[i] - (i == 0 ? n_free : brk[i - 1]);
    PutBcd(w, rec.aubBreaks[i], 2);  // fits: below the break itself
    (i < n ? tn : tr) += w;
  }
  // One call clears both totals, which relies on aubRTtl directly following aubNrTtl in the
  // record.
  std::memset(rec.aubNrTtl, 0, sizeof rec.aubNrTtl + sizeof rec.aubRTtl);
  PutBcd(tn, rec.aubNrTtl, 3);  // at most 100 widths of 4 digits
  PutBcd(tr, rec.aubRTtl, 3);
  const int rc = PutFileRec(F_TAXTBL, uint16_t(index), 1, &rec);
  return rc < 0 ? rc : 0;
}

// The way back from widths to break points, by running sum from the tax-free amount: 10 free with
// 15, 25 gives 25, 50. It changes the record in memory only and leaves the two totals as they are.
int AnalTaxTable(tax_rec* record) {
  int64_t n_free, n, r;
  if (int rc = BcdUnsigned(record->aubNotaxAmt, 3, &n_free); rc) return rc;
  if (int rc = BcdUnsigned(&record->ubNrBreaks, 1, &n); rc) return rc;
  if (int rc = BcdUnsigned(&record->ubRBreaks, 1, &r); rc) return rc;
  if (n + r > kMaxBreaks) return kErrRangeOver;
  // Collected aside so that a bad digit or a sum above 9999 leaves the caller's breaks untouched.
  uint8_t breaks[kMaxBreaks][2];
  int64_t prev = n_free;
  for (int i = 0; i < n + r; ++i) {
    int64_t w;
    if (int rc = BcdUnsigned(record->aubBreaks[i], 2, &w); rc) return rc;
    prev += w;
    if (int rc = PutBcd(prev, breaks[i], 2); rc) return rc;
  }
  std::memcpy(record->aubBreaks, breaks, size_t(n + r) * 2);
  return 0;
}
