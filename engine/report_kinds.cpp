/*
 * Turns the lines of a sale into report totals. A line passes from the type filter to the
 * department posting, which sends waste, promotion and hash amounts to their own totals and leaves
 * price-level, group and gross totals to a shared helper. Stock is counted separately, on the
 * line's own PLU record or on a linked one. Time-based reports are added in a working copy reached
 * through the context, so that copy has to be loaded before posting and stored back afterwards;
 * loading it again first would overwrite what was posted.
 */
#include "engine/report_kinds.h"

#include <cstring>

#include "engine/bcd.h"
#include "engine/context.h"
#include "engine/itemizer.h"
#include "engine/line_amounts.h"
#include "engine/mem_alloc.h"
#include "engine/options.h"
#include "engine/pending.h"
#include "engine/plu.h"
#include "engine/record_files.h"
#include "engine/report_post.h"
#include "engine/tax.h"
#include "platform/clock.h"
#include "platform/pwfail.h"

namespace {

constexpr int kPluNone = 65000;
// Each level owns two totals, so 20 levels fill indexes 0 to 39. Level 21 would give index 40,
// which is kFinAdjust.
constexpr int kMaxPriceLevelTotals = 20;
constexpr uint16_t kFinAdjust = 40, kFinHash = 99, kFinBuy2 = 139, kFinWaste = 140;
constexpr uint16_t kEmpHash = 58, kEmpBuy2 = 98, kEmpWaste = 99;
constexpr uint8_t kItm28Coupon = 0x80;


constexpr int kPriceEntries = 5;

// Four BCD bytes give eight digits, so the result is at most 99,999,999 and fits 32 bits. Bytes 00
// 00 12 50 give 1250. An entry past the table counts as price 0.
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
  // A line without a PLU is no error, so callers have to test *have as well as the result before
  // they use the record.
  if ((rec->ubType != ITM_PLU && rec->ubType != ITM_MNM) || rec->uwPluRec > kPluNone) return 0;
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
  // The count is handed over by address and may change here, so this runs before the waste,
  // promotion and department postings that use it.
  if ((st[14] & stgrp::kGallonage) && have) {
    if (int rc = MkGasCnt(ctx, PriceOf(plu, rec->ubFlag29 & kItm29EntryMask), &c, i); rc < 0) return rc;
  }
  const int32_t a = aux->slAmount;
  // Subtracting d from a brings back the backup amount: with slAmount 900 and slBackupAmt 1000, d
  // is -100 and a - d is 1000. For other lines d is 0 and the amount stands.
  const int32_t d = rec->ubType == ITM_PLU && (rec->ubFlag29 & kItm29Netted) && aux->slAmount != aux->slBackupAmt
                        ? aux->slAmount - aux->slBackupAmt
                        : 0;
  const bool hash = Hash(st);
  const bool fin = !hash || Opt(gen::hash::kUpdatesHashTotal);
  const bool emp = !hash || Opt(gen::hash::kUpdatesEmployeeReport);
  // Waste ends here, so it reaches neither the price-level, group and gross totals nor the hash
  // tax record. An ITM_MNM waste line posts nothing at all.
  if (rec->ubFlag30 & kItm30Waste) {
    if (mnm) return 0;
    if (fin) AdCntl1(ctx, c / 100, a - d, kFinWaste, kCntlFin, negate);
    if (emp) AdCntl1(ctx, c / 100, a - d, kEmpWaste, kCntlEmp, negate);
    return 0;
  }
  // A promotional ITM_MNM line skips the department update. Other ITM_MNM lines bring their amount
  // with a count of 0, and a promotional item goes on with its count negated after its own totals
  // are posted.
  if (!(mnm && (rec->ubFlag30 & kItm30Promo))) {
    int32_t e = mnm ? 0 : c;
    if (rec->ubFlag30 & kItm30Promo) {
      if (fin) AdCntl1(ctx, c / 100, a - d, kFinBuy2, kCntlFin, negate);
      if (emp) AdCntl1(ctx, c / 100, a - d, kEmpBuy2, kCntlEmp, negate);
      e = -c;
    }
    if (int rc = UpdatePluDeptSub(ctx, t, i, e, a, a, taxes, negate); rc < 0) return rc;
  }
  // A hash line also adds to the hash record of the tax block, whatever the two options say. Its
  // count here is one per line, signed by the quantity, not the quantity itself.
  if (hash && !mnm) {
    tax_able& h = taxes->axAble[TAX_REC_HASH];
    uint8_t status = 0;
    Itemz2Tax(rec, &status);
    SimpleTaxUp(ctx, &status, &h, aux->slAmount);
    h.slTotal += aux->slAmount;
    AdCntl2(ctx, aux->slQty < 0 ? -1 : 1, 0, kFinHash, kCntlFin, kEmpHash, kCntlEmp, negate);
  }
  return 0;
}

// e is the count, f the amount for the price-level and group totals, and g the amount for the
// gross totals. f and g start equal in UpPluDept but are adjusted separately below.
int UpdatePluDeptSub(remote_global* ctx, itemz_tbl* table, int i, int32_t e, int32_t f, int32_t g, tax_blk*,
                     uint8_t negate) {
  const itemz_rec* rec = ItemRec(table, i);
  const itemz_aux* aux = ItemAux(table, i);
  const bool plu_line = rec->ubType == ITM_PLU || rec->ubType == ITM_MNM;
  if (plu_line && !(rec->ubFlag30 & kItm30Waste)) {
    if (rec->ubFlag3 & kItm3InCheck) return 0;
    // -1 marks a line without a net amount. Only g changes here; x picks up the net amount by its
    // own rules further down.
    if (aux->slNetAmt != -1 && aux->slNetAmt != aux->slAmount) g = aux->slNetAmt;
  }
  const bool coupon = rec->ubTax & kItm28Coupon;
  const bool netted = rec->ubFlag29 & kItm29Netted;
  // A coupon never counts as an item, and unless it is netted its amount is cleared too. g is left
  // alone because a returned coupon still needs it for the gross total.
  if (coupon) {
    e = 0;
    if (!netted) f = 0;
  }
  uint8_t st[stgrp::kSize] = {};
  LineStatusGroup(rec, st);
  price_plu_main plu{};
  bool have = false;
  if (int rc = ReadPlu(rec, &plu, &have); rc < 0) return rc;
  // Group numbers start at 1 and 0 means no group, which is why the loop below skips 0 and posts
  // to s - 1.
  const int slots[3] = {have ? BcdByte(plu.ubGroup) : 0, BcdByte(st[23]), BcdByte(st[24])};
  // The discount share of item-percent keys is not spread onto lines yet.
  const int32_t d = 0;
  const bool sale_disc = rec->aubReg[kItmRegByte52] & kItm52SaleDisc;
  const bool disc30 = rec->ubFlag30 & kItm30Discounted;
  const bool cond = st[13] & stgrp::kCondiment;
  const bool master = rec->ubFlag4 & kItm4Master;
  int32_t x;
  // The order of these cases matters. With slAmount 1000 and slNetAmt 900, a netted line with none
  // of the four marks posts 0, a netted non-coupon line with any of them posts 900, and a line
  // that isn't netted posts 1000. The second case makes a difference only for coupons, since the
  // third already covers every other netted line.
  if (netted && !sale_disc && !disc30 && !cond && !master) x = 0;
  else if (netted && sale_disc && disc30 && master && !cond) x = aux->slNetAmt - d;
  else if (netted && !coupon) x = aux->slNetAmt - d;
  else x = f - d;
  const bool hash = Hash(st);
  if (!(coupon && !netted)) {
    if (!hash || Opt(gen::hash::kUpdatesHashTotal)) {
      AdCntl1(ctx, e, x, kFinAdjust, kCntlFin, negate);
      if (plu_line) {
        const int entry = rec->ubFlag29 & kItm29EntryMask;
        // A line without a PLU record, an entry outside the price table or a level of 0 is posted
        // under level 1.
        int n = have && entry < kPriceEntries ? BcdByte(plu.axLevel[entry].ubLevel) : 0;
        if (n == 0) n = 1;
        // A level beyond the report's 20 would land on another total.
        if (n <= kMaxPriceLevelTotals) {
          // Even indexes take ordinary lines and odd ones negative PLUs: level 3 posts to 4 or 5.
          const int index = (rec->ubFlag4 & kItm4NegPlu) ? 2 * n - 1 : 2 * n - 2;
          AdCntl1(ctx, e, x, uint16_t(index), kCntlFin, negate);
        }
      }
    }
  }
  if (!hash || Opt(gen::hash::kUpdatesGroupReport))
    for (int s : slots)
      if (s != 0) AdCntl1(ctx, e, x, uint16_t(s - 1), kCntlGrp, negate);
  // Gross takes ordinary lines as they are and returned coupons with the sign turned. A negative
  // PLU that is no coupon, and a coupon that is not a return, add nothing.
  if (!coupon && !(rec->ubFlag4 & kItm4NegPlu)) UpGrossFinClk(ctx, hash, 0, g, negate, 0);
  else if (coupon && (rec->ubFlag2 & kItm2Return)) UpGrossFinClk(ctx, hash, 0, -g, negate, 0);
  return 0;
}

// Returns 0 without posting for a zero count, a record out of range or a missing file, so 0 does
// not prove that stock changed.
int UpStockCnt(remote_global* ctx, int32_t count, int record) {
  if (ctx->ubTrainMode && !Opt(train::kStockIsDeducted)) return 0;
  if (count == 0 || record < 0 || record > kPluNone || ctx->paxRamFileTab == nullptr) return 0;
  const ram_file_entry& r = ctx->paxRamFileTab[F_PLU_STK];
  const alloc_para* a = MemAllocRec();
  if (r.addr == nullptr || a == nullptr || record >= r.max) return 0;
  const int n = CountSize(*a);
  uint8_t* field = r.addr + size_t(record) * n;
  return BcdCal(SFLF, field, uint16_t(n), &count, 4, field, uint16_t(n));
}

// *name is set before anything can fail, so it holds a message name even on success and means
// something only with a negative result.
int PostLineStock(remote_global* ctx, const itemz_rec* line, int32_t c, const char** name) {
  *name = "UPERR012";
  price_plu_main plu{};
  bool have = false;
  if (int rc = ReadPlu(line, &plu, &have); rc < 0 || !have) return rc;
  uint8_t st[stgrp::kSize] = {};
  LineStatusGroup(line, st);
  bool linked = false;
  // A link code of all zero bytes means the PLU keeps its own stock, and then its own status group
  // decides whether it is counted.
  for (uint8_t b : plu.aubStockLink) linked = linked || b != 0;
  if (!linked) return (st[14] & stgrp::kStockCounted) ? UpStockCnt(ctx, c, line->uwPluRec) : 0;
  // With this option set the link is ignored and the full count goes to the line's own record.
  if (Opt(gen::kStockLinkPluOnPluPgm) != 0) return UpStockCnt(ctx, c, line->uwPluRec);
  price_plu_main link{};
  int position = 0;
  const int record = SrhPLU(&link, plu.aubStockLink, &position);
  if (record < 0) {
    *name = "UPERR006";
    return -112;
  }
  // The status number starts at 1 while records start at 0: bytes 01 25 give 125, read from record
  // 124. The test for less than 1 comes first so that 0 never becomes record -1.
  const int status = BcdByte(link.aubStatus[0]) * 100 + BcdByte(link.aubStatus[1]);
  uint8_t lst[stgrp::kSize] = {};
  if (status < 1 || GetFileRec(F_PLU_ST, uint16_t(status - 1), 1, lst) < 0) {
    *name = "UPERR007";
    return -112;
  }
  if (!(lst[14] & stgrp::kStockCounted)) return 0;
  // The quantity is in hundredths and 0 means one for one. A count of 300 with 150 posts 450; -150
  // with 25 gives -37.5 and posts -37.
  const int q = BcdByte(plu.aubModQty[0]) * 100 + BcdByte(plu.aubModQty[1]);
  // The fraction of c x q / 100 is dropped; 64 bits hold any product.
  return UpStockCnt(ctx, q == 0 ? c : int32_t(int64_t(c) * q / 100), record);
}

namespace {

// Destinations need two ranges because the first three kinds count from RK_DEST1 and the later
// ones from RK_DEST4: kTimelyDest1 + 4 becomes RK_DEST4 + 1.
int TimelyRepKind(int kind) {
  if (kind == kTimelyTime) return RK_TIME;
  if (kind >= kTimelyDest1 && kind < kTimelyDest1 + 3) return RK_DEST1 + (kind - kTimelyDest1);
  if (kind >= kTimelyDest1 + 3 && kind < kTimelyTrack1) return RK_DEST4 + (kind - kTimelyDest1 - 3);
  if (kind >= kTimelyTrack1 && kind <= kTimelyLast) return RK_TRACK1 + (kind - kTimelyTrack1);
  return -1;
}

}  // namespace

// Adds to the working copy at each of five report levels that is switched on and has a file.
// Returns 1 when done, even if no level was on, -69 for an unknown kind or missing tables, and -51
// for a bad record. Levels added before an error stay added.
int UpTimely(remote_global* ctx, int32_t amount, int32_t count, int record, int kind) {
  const int rk = TimelyRepKind(kind);
  const alloc_para* a = MemAllocRec();
  if (rk < 0 || a == nullptr || ctx->paxRamFileTab == nullptr) return -69;
  const int n = CountSize(*a), c = CounterSize(*a);
  for (int level = 0; level < 5; ++level) {
    if (!(a->ubTimeLvl & kLevelBit[level])) continue;
    const int file = RepFileNum(rk, level);
    if (file == 0) continue;
    const ram_file_entry& r = ctx->paxRamFileTab[file];
    if (r.addr == nullptr) continue;
    // The record holds n bytes of count followed by c - n bytes of amount, so a size below c would
    // let the second addition run into the next record.
    if (record < 0 || record >= r.max || r.size < c) return -51;
    uint8_t* at = r.addr + size_t(record) * r.size;
    int32_t v = count;
    if (v != 0)
      if (int rc = BcdCal(ALFF, &v, 4, at, uint16_t(n), at, uint16_t(n)); rc < 0) return rc;
    v = amount;
    if (v != 0)
      if (int rc = BcdCal(ALFF, &v, 4, at + n, uint16_t(c - n), at + n, uint16_t(c - n)); rc < 0) return rc;
  }
  return 1;
}

// Takes the count before the amount, while UpTimely takes the amount first. flags needs an entry
// for each configured period, up to kMaxTimePeriods, and every marked one is posted. A period that
// fails does not stop the rest, as the result is dropped.
void AdTimely(remote_global* ctx, int32_t count, int32_t amount, const uint8_t* flags, int kind, uint8_t negate) {
  if (ctx->ubTrainMode) return;
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return;
  if (negate) {
    count = -count;
    amount = -amount;
  }
  const int periods = a->uwTimePeriods < kMaxTimePeriods ? a->uwTimePeriods : kMaxTimePeriods;
  for (int p = 0; p < periods; ++p)
    if (flags[p]) UpTimely(ctx, amount, count, p, kind);
}

// dir 0 loads the working copy from the stored files and marks it loaded; any other value writes
// it back.
void CopyTimely(remote_global* ctx, int dir) {
  if (ctx->paxRamFileTab == nullptr || paxFileTab == nullptr) return;
  auto each = [&](auto copy) {
    for (int file = 109; file <= 286; ++file) {
      if (!IsTimelyRpt(file)) continue;
      const ram_file_entry& r = ctx->paxRamFileTab[file];
      uint8_t* sram = FileAddr(file);
      const file_entry& e = paxFileTab[file];
      // A file is copied only when both sides agree on record count and size, since the byte count
      // comes from one side and is used for both.
      if (r.addr == nullptr || sram == nullptr || e.max != r.max || e.size != r.size) continue;
      copy(sram, r.addr, size_t(e.max) * e.size);
    }
  };
  if (dir == 0) {
    each([](uint8_t* sram, uint8_t* copy, size_t bytes) { std::memcpy(copy, sram, bytes); });
    ctx->ubTimelyLoaded = 1;
    return;
  }
  // One guard spans the write-back of all the files rather than one for each.
  PowerFailGuard guard;
  each([&](uint8_t* sram, uint8_t* copy, size_t bytes) { guard.write(sram, copy, bytes); });
}

// t is hour times 100 plus minute. Matching periods are set to 1 and the others left untouched, so
// the caller has to clear the array first. Periods may overlap, and then several are marked.
void MkTimePeriodInx(int t, uint8_t* periods) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return;
  constexpr uint8_t kInUse = 0x02;
  const int count = a->uwTimePeriods < kMaxTimePeriods ? a->uwTimePeriods : kMaxTimePeriods;
  for (int p = 0; p < count; ++p) {
    uint8_t rec[8];
    if (GetFileRec(F_TIME_PER, uint16_t(p), 1, rec) < 0) break;
    if (!(rec[4] & kInUse)) continue;
    if ((rec[0] == 0x99 && rec[1] == 0x99) || (rec[2] == 0x99 && rec[3] == 0x99)) continue;
    const int from = BcdByte(rec[0]) * 100 + BcdByte(rec[1]), to = BcdByte(rec[2]) * 100 + BcdByte(rec[3]);
    // Both ends belong to the period, and a start later than the end runs past midnight: 2200 to
    // 0200 takes in 2330 and 0100 but not 1200.
    if (from <= to ? (t >= from && t <= to) : (t >= from || t <= to)) periods[p] = 1;
  }
}

// Reads the clock once, so the sale time, the periods and both indexes agree even when the minute
// or day is just turning. 14:05 is kept as 1405.
void MakeTimelyIndex(remote_global* ctx, uint8_t* periods, int* dayIndex, int* hourIndex) {
  date_time now{};
  RTCRead(&now);
  ctx->uwSaleTime = uint16_t(now.hour * 100 + now.minute);
  // The day is held to 1 to 31 so that the index stays within 0 to 30 even if the clock returns a
  // bad date.
  const int day = now.day < 1 ? 1 : now.day > 31 ? 31 : now.day;
  *dayIndex = day - 1;
  *hourIndex = now.hour > 23 ? 23 : now.hour;
  MkTimePeriodInx(ctx->uwSaleTime, periods);
}
