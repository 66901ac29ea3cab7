/*
 * Turns one tender into report counters and later carries its time-based totals into the totals
 * files. MemUpdate splits the tendered amount into sale, hash and tax shares and adds them to the
 * context's financial, employee and daily counters. The shares for time periods, destinations and
 * check tracks only wait in axTimelyPend. ReportUpdate then calls PostTimelyPend, which goes
 * through AdTimely and UpTimely into the context's copies of the totals files, so a tender must
 * have run MemUpdate before it is posted. CopyTimely moves those copies from and to the SRAM.
 */
#include "engine/checkfile/open_check.h"
#include "engine/core/drawer.h"
#include "engine/sale/amount_due.h"
#include "engine/totals/sale_post.h"

#include <cstring>

#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "engine/totals/report_post.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/tender_data.h"

namespace {

// Financial / employee counters of the sale posting.
struct cntl_ix {
  // Zero-based positions in the two counter arrays. Entries marked "+ n" hold the position before
  // the first one, so tax 1 of kTaxSales lands on fin 42 and emp 2.
  uint16_t fin, emp;
};
constexpr cntl_ix kNetSales{73, 0}, kTransVoid{84, 43}, kGrossSales{86, 45}, kCashSales{87, 46},
    kChequeSales{88, 47}, kHashTotal{99, 58}, kAudaction{100, 59}, kCashInDrawer{102, 61}, kChequeInDrawer{103, 62},
    kTraining{141, 100}, kGuests{143, 102};
constexpr cntl_ix kTaxSales{41, 1}, kTax{47, 7}, kExemptSales{53, 13};  // + tax 1..6
constexpr cntl_ix kMisc{104, 63};                                        // + n 1..16
constexpr cntl_ix kConvCash{120, 79}, kConvCheque{125, 84}, kConvCharge{130, 89};  // + conversion 1..5
constexpr cntl_ix kDrawer{135, 94};                                      // + drawer 1..3
constexpr cntl_ix kDestination{185, 112};                                // + destination 1..10

// Key codes.
constexpr int kKeyCash = 18, kKeyCheque = 21, kKeyFoodStamp = 55, kKeyMisc1 = 119, kKeyMisc16 = 134,
              kKeyMiscNum = 135, kKeyStore1 = 214, kKeyStore4 = 217, kKeyEmployee = 40, kKeyEmployee10 = 50;

bool IsStoreKey(int k) { return k >= kKeyStore1 && k <= kKeyStore4; }
bool IsEmployeeKey(int k) { return k >= kKeyEmployee && k <= kKeyEmployee10; }
// MISC TEND n as 1..16, else 0.
int MiscNo(remote_global* ctx, int k) {
  // The sixteen fixed keys give their number by position: 119 is 1 and 134 is 16. Key 135 takes
  // the number from ubChargeNo, and one outside 1..16 makes the tender no misc tender at all.
  if (k >= kKeyMisc1 && k <= kKeyMisc16) return k - kKeyMisc1 + 1;
  if (k == kKeyMiscNum && ctx->ubChargeNo >= 1 && ctx->ubChargeNo <= 16) return ctx->ubChargeNo;
  return 0;
}

void Fin(remote_global* ctx, int32_t count, int32_t amount, uint16_t fin, uint8_t negate) {
  AdCntl1(ctx, count, amount, fin, kCntlFin, negate);
}
void Emp(remote_global* ctx, int32_t count, int32_t amount, uint16_t emp, uint8_t negate) {
  AdCntl1(ctx, count, amount, emp, kCntlEmp, negate);
}
// One total on both sides, with the amounts of each side.
void Both(remote_global* ctx, cntl_ix ix, int32_t count, int32_t fin, int32_t emp, uint8_t negate) {
  Fin(ctx, count, fin, ix.fin, negate);
  Emp(ctx, count, emp, ix.emp, negate);
}
// Same as above for a numbered group: n is added to both positions, so n must stay within the
// range noted at the constant or a neighbouring total is hit.
void Both(remote_global* ctx, cntl_ix ix, int n, int32_t count, int32_t fin, int32_t emp, uint8_t negate) {
  Both(ctx, {uint16_t(ix.fin + n), uint16_t(ix.emp + n)}, count, fin, emp, negate);
}
// Drawer totals of drawer d (1..3; others post nothing).
void Drawer(remote_global* ctx, int d, int32_t fin, int32_t emp, uint8_t negate) {
  // The count is passed as 0, so only amounts reach the drawer totals.
  AdCntl1Drw(ctx, 0, fin, uint16_t(kDrawer.fin + d), kCntlFin, negate);
  AdCntl1Drw(ctx, 0, emp, uint16_t(kDrawer.emp + d), kCntlEmp, negate);
}

// Adds count and amount into the custom report lines of the time kind
// whose period (their total number) is flagged.
int AddCustomTimeLines(remote_global* ctx, int32_t count, int32_t amount, const uint8_t* flags, int periods) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || RamFileTab(ctx) == nullptr) return 0;
  const ram_file_entry& r = RamFileTab(ctx)[RepFileNum(RK_CUSTOM, 0)];
  const int n = CountSize(*a), c = CounterSize(*a);
  if (r.addr == nullptr || r.size < c) return 0;
  // A line's number is a one-based period, hence flags[p - 1]; a line left at 0 takes nothing.
  uint16_t numbers[kCustomLines] = {};
  MkCustomInx(numbers, 2);
  for (int i = 0; i < kCustomLines && i < r.max; ++i) {
    const int p = numbers[i];
    if (p < 1 || p > periods || !flags[p - 1]) continue;
    uint8_t* at = r.addr + size_t(i) * r.size;
    int32_t v = count;
    // A record is a packed count of n bytes followed by a packed amount in the remaining c - n
    // bytes. A zero value is skipped, so its field is neither read nor rewritten.
    if (v != 0)
      if (int rc = BcdCal(ALFF, &v, 4, at, uint16_t(n), at, uint16_t(n)); rc < 0) return rc;
    v = amount;
    if (v != 0)
      if (int rc = BcdCal(ALFF, &v, 4, at + n, uint16_t(c - n), at + n, uint16_t(c - n)); rc < 0) return rc;
  }
  return 0;
}

// Destinations lie in two separate runs of report kinds, 1 to 3 and from 4 on, so they can't be
// mapped with one offset: destination 5 is kTimelyDest1 + 4 and gives RK_DEST4 + 1. An unknown
// kind gives -1.
int TimelyRepKind(int kind) {
  if (kind == kTimelyTime) return RK_TIME;
  if (kind >= kTimelyDest1 && kind < kTimelyDest1 + 3) return RK_DEST1 + (kind - kTimelyDest1);
  if (kind >= kTimelyDest1 + 3 && kind < kTimelyTrack1) return RK_DEST4 + (kind - kTimelyDest1 - 3);
  if (kind >= kTimelyTrack1 && kind <= kTimelyLast) return RK_TRACK1 + (kind - kTimelyTrack1);
  return -1;
}

}  // namespace

// Adds into the record of every level kept for time reports, in the context's copies and not in
// the SRAM. Returns 1, or an error; levels done before the error keep their addition. Mind the
// argument order: amount comes before count here, while AdTimely takes count first.
int UpTimely(remote_global* ctx, int32_t amount, int32_t count, int record, int kind) {
  const int rk = TimelyRepKind(kind);
  const alloc_para* a = MemAllocRec();
  if (rk < 0 || a == nullptr || RamFileTab(ctx) == nullptr) return kErrWrongFile;
  const int n = CountSize(*a), c = CounterSize(*a);
  for (int level = 0; level < 5; ++level) {
    if (!(a->ubTimeLvl & kLevelBit[level])) continue;
    const int file = RepFileNum(rk, level);
    if (file == 0) continue;
    const ram_file_entry& r = RamFileTab(ctx)[file];
    if (r.addr == nullptr) continue;
    // Checked per level because each level's file has its own size; without it the addition could
    // write beyond the copy.
    if (record < 0 || record >= r.max || r.size < c) return kErrRangeOver;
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

// Spreads one count and amount over the flagged periods. Only the time kind also feeds the custom
// report lines, so that a sale with a destination and a track doesn't enter them three times. In
// training nothing is added and 0 is returned.
int AdTimely(remote_global* ctx, int32_t count, int32_t amount, int32_t, const uint8_t* flags, int kind,
             uint8_t negate) {
  if (ctx->ubTrainMode) return 0;
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return 0;
  if (negate) {
    count = -count;
    amount = -amount;
  }
  // Every period is posted; the first error is answered.
  const int periods = a->uwTimePeriods < kMaxTimePeriods ? a->uwTimePeriods : kMaxTimePeriods;
  // Kept apart from the loop's result so that a bad period doesn't stop the ones after it.
  int first_error = 0;
  for (int p = 0; p < periods; ++p)
    if (flags[p])
      if (int rc = UpTimely(ctx, amount, count, p, kind); rc < 0 && first_error == 0) first_error = rc;
  if (kind == kTimelyTime)
    if (int rc = AddCustomTimeLines(ctx, count, amount, flags, periods); rc < 0 && first_error == 0) first_error = rc;
  return first_error;
}

// With dir 0 the copies are loaded from the SRAM and ubTimelyLoaded is set, which ReportUpdate
// passes on to RestoreRptBlks; any other dir writes the copies back.
void CopyTimely(remote_global* ctx, int dir) {
  if (RamFileTab(ctx) == nullptr || paxFileTab == nullptr) return;
  auto each = [&](auto copy) {
    for (int file = 109; file <= 286; ++file) {
      if (!IsTimelyRpt(file)) continue;
      const ram_file_entry& r = RamFileTab(ctx)[file];
      uint8_t* sram = FileAddr(file);
      const file_entry& e = paxFileTab[file];
      // Both tables must agree on record count and size, as the byte count comes from the SRAM
      // side and is used for both buffers.
      if (r.addr == nullptr || sram == nullptr || e.max != r.max || e.size != r.size) continue;
      copy(sram, r.addr, size_t(e.max) * e.size);
    }
  };
  if (dir == 0) {
    each([](uint8_t* sram, uint8_t* copy, size_t bytes) { std::memcpy(copy, sram, bytes); });
    ctx->ubTimelyLoaded = 1;
    return;
  }
  // One guard spans the write-back of all files, and it is created only on this path because
  // loading changes nothing in the SRAM.
  PowerFailGuard guard;
  each([&](uint8_t* sram, uint8_t* copy, size_t bytes) { guard.write(sram, copy, bytes); });
}

namespace {

// Net amount plus taxes of a hash taxable record, the taxes of exempt taxes
// left out; taxes[] gets the taxes.
int HashAmount(remote_global* ctx, const tax_able& hash, int32_t taxes[kTaxCount + 1], int32_t* total) {
  if (int rc = GetTaxAmt(ctx, &hash, taxes, 2); rc < 0) return rc;
  int32_t sum = 0;
  for (int k = 0; k < kTaxCount; ++k) {
    if (ctx->aubTaxExempt[0] & (1u << k)) taxes[k] = 0;
    // VAT is already inside the price, so it stays in taxes[] but not in the sum. A net total of
    // 1000 with 50 of an added tax and 80 of VAT gives 1050.
    if (TaxType(k + 1) != TAX_VAT) sum += taxes[k];
  }
  taxes[kTaxCount] = sum;
  *total = hash.slTotal + sum;
  return 0;
}

// A zero total alone doesn't mean an empty record: taxables of +500 and -500 can cancel out and
// still have to be posted.
bool HasHash(const tax_able& h) {
  if (h.slTotal != 0) return true;
  for (int32_t v : h.aslTaxable)
    if (v != 0) return true;
  return false;
}

}  // namespace

// A is the amount settled, C the change and K the tender key. The tax calculations that can fail
// come before the first counter is touched, so an error return leaves the counters unchanged; keep
// new failing steps above the hash total posting.
int MemUpdate(remote_global* ctx, int32_t A, int32_t, int32_t C, int32_t, int K, uint8_t negate) {
  const bool void_mode = ctx->ubVoidMode;
  const bool check = ctx->ubChkOpen1 && ctx->ubChkOpen2;
  const bool store = IsStoreKey(K);
  const int misc = MiscNo(ctx, K);
  const bool media = K == kKeyCash || K == kKeyCheque || misc != 0;
  const bool seat_pay = ctx->ulTendFlags & kTfPaySeat;
  // A split payer before the last leaves the sale open, as a part payment
  // does: the sale's counts and taxes go with the payer who closes it.
  const bool later_payers = ctx->ubSplitCnt != 0 && ctx->ubSplitIdx + 1 < ctx->ubSplitCnt && !seat_pay;
  // With three payers ubSplitIdx 0 and 1 are part payments and 2 closes the sale. Paying by seat
  // is exempt from the payer rule, but not from ubTendStep.
  const bool part = ctx->ubTendStep == 1 || later_payers;

  // V: the sale amount; a stored check counts only what was added since.
  int32_t V = A;
  // A check stored at 3000 and now settled at 5000 gives V = 2000, since the 3000 was counted when
  // it was stored.
  if ((check || ctx->ubClkChkOpen) && ctx->ubState != ST_SPLTEND) V = A - CheckHeadTotal(ctx);
  if (ctx->ubSplitScreen) V = 0;
  int32_t S = void_mode ? -1 : 1;
  // A key that is neither cash, cheque nor misc doesn't count as a sale when nothing was added.
  if (!media && V == 0) S = 0;

  tax_blk* trans = TransTaxBlk(ctx);
  tax_able R{};
  CheckDonutCnt(ctx, trans->axAble, &R, TAX_REC_SALE);
  int32_t TX[kTaxCount + 1] = {};
  if (int rc = GetTaxAmt(ctx, &R, TX, 0); rc < 0) return rc;
  // The financial and employee reports have separate hash options, so each side gets its own
  // taxables and taxes: R and TX for financial, Re and TXe for employee.
  tax_able Re = R;
  int32_t TXe[kTaxCount + 1];
  std::memcpy(TXe, TX, sizeof TX);

  // Hash lines: counted once, at the first tender of the first payer.
  int32_t H = 0, Hf = 0, He = 0, Ht = 0, Pf = 0, Pe = 0;
  int32_t HT[kTaxCount + 1] = {};
  const tax_able& hash = trans->axAble[TAX_REC_HASH];
  const bool hash_fin = Opt(gen::hash::kUpdatesHashTotal), hash_emp = Opt(gen::hash::kUpdatesEmployeeReport);
  // Multiplier for the hash share taken out of the media amounts: 0 leaves hash in them, 1 removes
  // it.
  const int M = Opt(gen::hash::kUpdatesDrawerTotals) ? 0 : 1;
  if (HasHash(hash) && !(ctx->ulTendFlags & kTfPartPaid) && ctx->ubSplitIdx == 0) {
    if (int rc = HashAmount(ctx, hash, HT, &H); rc < 0) return rc;
    // Hf and He are the hash amounts a side must leave out, and stay 0 when that side includes
    // hash. The matching taxables and taxes are taken out with them so that amounts and taxes
    // still agree.
    if (!hash_fin) {
      AddOneTaxable(&hash, &R, -1, 1);
      AddOneTaxAmt(HT, TX, -1, 1);
      Hf = H;
    }
    if (!hash_emp) {
      AddOneTaxable(&hash, &Re, -1, 1);
      AddOneTaxAmt(HT, TXe, -1, 1);
      He = H;
    }
    if (!Opt(gen::hash::kUpdatesTimePeriodReport)) Ht = H;
  }
  if (check || ctx->ubClkChkOpen) {
    // The hash of the part stored earlier matters to the media amounts alone: A covers the whole
    // check, while V has already lost the stored part.
    if (const tax_blk* head = CheckHeadTaxBlk(ctx); head != nullptr && HasHash(head->axAble[TAX_REC_HASH])) {
      int32_t taxes[kTaxCount + 1], P = 0;
      if (int rc = HashAmount(ctx, head->axAble[TAX_REC_HASH], taxes, &P); rc < 0) return rc;
      Pf = hash_fin ? 0 : P;
      Pe = hash_emp ? 0 : P;
    }
  }
  // Part payments and the food stamp key post no taxes and leave the stored credit taxes alone.
  const bool taxes = K != kKeyFoodStamp && !part;
  // The credit taxes of the sale, the exempt taxes' entries cleared; worked
  // out before anything is posted, so that an error leaves the sale as it was.
  int32_t credit[2][12];
  int32_t credit_tax[kTaxCount + 1] = {};
  std::memcpy(credit, ctx->aslCreditTaxable, sizeof credit);
  if (taxes) {
    for (auto& rec : credit)
      for (int i = 0; i < kTaxCount; ++i)
        if (ctx->aubTaxExempt[0] & (1u << i)) {
          rec[i] = 0;
          // The second group has one tax entry fewer than the first; with six taxes, entries 6 to
          // 10 are cleared and entry 11 is left as it is.
          if (i < kTaxCount - 1) rec[kTaxCount + i] = 0;
        }
    tax_able first{};
    std::memcpy(&first, credit[0], sizeof first);
    if (int rc = GetTaxAmt(ctx, &first, credit_tax, 3); rc < 0) return rc;
  }
  const int d = GetDrwNo(reinterpret_cast<const cashier_rec*>(ctx->aubEmpRec)->ubDrawer);

  // Hash total and guests.
  if (H != 0) Both(ctx, kHashTotal, 0, H, H, negate);
  // Guests are counted with the first payer only, otherwise a split sale would count them once per
  // payer. Void mode takes them back.
  if (!store && ctx->ubState != ST_SPLTEND && ctx->ubSplitIdx == 0) {
    const int32_t guests = void_mode ? -int32_t(ctx->uwGuests) : int32_t(ctx->uwGuests);
    Both(ctx, kGuests, guests, 0, 0, negate);
  }

  // Media.
  const int32_t af = A - (Hf + Pf) * M, ae = A - (He + Pe) * M;
  // A tender that pays for hash lines only isn't counted on a side that leaves hash out. These
  // counts are taken before S is cleared for a part payment, so each part payment still counts as
  // a media tender.
  const int32_t sf = (!hash_fin && H != 0 && A == H) ? 0 : S, se = (!hash_emp && H != 0 && A == H) ? 0 : S;
  const bool conv = ctx->ubConvNo != 0 && ctx->slForeignTend != 0;
  const bool opt49 = Opt(gen::kSubtractChangeFromForeign1);
  const bool change_foreign = ctx->ubConvFlags & kConvChangeForeign;
  auto count_both = [&](cntl_ix ix, int n, int32_t fin, int32_t emp) {
    Fin(ctx, sf, fin, uint16_t(ix.fin + n), negate);
    Emp(ctx, se, emp, uint16_t(ix.emp + n), negate);
  };
  if (K == kKeyCash) {
    count_both(kCashSales, 0, af, ae);
    if (!conv) {
      count_both(kCashInDrawer, 0, af, ae);
      Drawer(ctx, d, af, ae, negate);
    } else if (opt49) {
      // Foreign cash isn't added to the home drawer; with this option only the change amount is
      // posted there.
      Both(ctx, kCashInDrawer, 0, C, C, negate);
      Drawer(ctx, d, C, C, negate);
    }
  } else if (K == kKeyCheque) {
    count_both(kChequeSales, 0, af, ae);
    if (!conv) {
      count_both(kChequeInDrawer, 0, af, ae);
      Drawer(ctx, d, af, ae, negate);
      if (C != 0) {
        // The cheque is worth the sale plus the change, and the change leaves as cash: a sale of
        // 4200 with 800 change puts 5000 under cheques in drawer and, without the option, -800
        // under cash in drawer.
        Both(ctx, kChequeInDrawer, 0, C, C, negate);
        if (opt49) Drawer(ctx, d, C, C, negate);
        else Both(ctx, kCashInDrawer, 0, -C, -C, negate);
      }
    }
  } else if (misc != 0) {
    count_both(kMisc, misc, af + C, ae + C);
    if (!conv) {
      Drawer(ctx, d, af, ae, negate);
      if (C != 0 && !opt49) Both(ctx, kCashInDrawer, 0, -C, -C, negate);
    }
  }
  if (!store && conv && C != 0 && !change_foreign && !opt49) {
    // Foreign money was taken but the change was given in home currency, so the home cash goes
    // down by it.
    Both(ctx, kCashInDrawer, 0, -C, -C, negate);
    Drawer(ctx, d, -C, -C, negate);
  }

  // A part payment counts nothing of the sale: the tender that closes
  // it does.
  if (part) S = 0;
  // The net sales count is separate from S because table, split seat and employee payments add
  // their amount without counting as another sale.
  int32_t N1 = 1;
  if (part || ctx->ubTablePayMark || (seat_pay && ctx->ubSplitCnt > 1) || IsEmployeeKey(K)) N1 = 0;

  // Net sales, negative sales, the daily total.
  const bool hash_net = Opt(gen::hash::kAddsToNetSaleTotal);
  // The employee side keeps hash in net sales only if both the net sale option and the employee
  // report option are on.
  Both(ctx, kNetSales, N1, V - (hash_net ? 0 : H), V - (hash_net && hash_emp ? 0 : H), negate);
  if (ctx->ulTendFlags & kTfNegativeDue) Both(ctx, kAudaction, S, V - Hf, V - He, negate);
  uint8_t periods[kMaxTimePeriods] = {};
  int day = 0, hour = 0;
  // Just the day index is used here; ReportUpdate works out the periods itself when it posts the
  // pending counters.
  MakeTimelyIndex(ctx, periods, &day, &hour);
  AdCntl1(ctx, S, V - (Opt(gen::hash::kUpdatesDailySales) ? 0 : H), uint16_t(day), kCntlDaily, negate);

  // Time periods, destinations, check tracks: kept with the sale
  // and added by the posting that commits it, so that they are committed
  // whole with the sale's other totals and from copies taken under the same
  // lock (a part payment writing them back would leave them half-posted).
  int32_t tcount = S;
  // When the report counts guests, they replace the sale count, and a part payment or an added
  // check brings none.
  if (Opt(rptprt::kTimeReportCountsGuests))
    tcount = part || ctx->ubState == ST_ADDCHK ? 0 : (void_mode ? -int32_t(ctx->uwGuests) : ctx->uwGuests);
  const int32_t tamount = V - Ht;
  const int dest = ctx->xTransOpt.ubDestination;
  const bool track = check && !store && ctx->ubCheckTrack < 4;
  // Slot 0 is for time periods, 1 for the destination and 2 for the check track. Tenders add up in
  // them until the posting, and the sign is applied here, which is why PostTimelyPend passes no
  // negate.
  auto pend = [&](int slot) {
    cntl_pair& p = ctx->axTimelyPend[slot];
    p.count += negate ? -tcount : tcount;
    p.amount += negate ? -tamount : tamount;
  };
  pend(0);
  if (dest >= 1 && dest <= 10) {
    ctx->ubTimelyPendDest = uint8_t(dest);
    pend(1);
    Both(ctx, kDestination, dest, part ? 0 : 1, V - Hf, V - He, negate);
  }
  if (track) {
    ctx->ubTimelyPendTrack = ctx->ubCheckTrack;
    pend(2);
  }

  // Foreign currency.
  if (ctx->ubConvNo >= 1 && ctx->ubConvNo <= 5 && !IsEmployeeKey(K) && !store) {
    const int c = ctx->ubConvNo;
    // When the change is given in the foreign currency too, only what stays in the drawer counts.
    const int32_t home = ctx->slHomeTend - (change_foreign ? C : 0);
    if (K == kKeyCash) Both(ctx, kConvCash, c, 0, home, home, negate);
    else if (K == kKeyCheque) Both(ctx, kConvCheque, c, 0, home, home, negate);
    else if (misc != 0) Both(ctx, kConvCharge, c, 0, home, home, negate);
  }

  // Void mode and training.
  if (void_mode) Both(ctx, kTransVoid, 0, V, V, negate);
  if (ctx->ubTrainMode) Both(ctx, kTraining, V != 0 && !part ? 1 : 0, V - Hf, V - He, negate);
  // Completes the void total begun above with the count and minus the hash share: V = 5000 and Hf
  // = 800 give one void of 4200.
  if (void_mode) Both(ctx, kTransVoid, part ? 0 : 1, -Hf, -He, negate);

  // Pay by seat: the exempt taxes leave the split tax block.
  if (seat_pay)
    for (int i = 1; i <= kTaxCount; ++i)
      if (ctx->aubTaxExempt[0] & (1u << (i - 1)))
        ExemptTaxables(ctx, reinterpret_cast<tax_blk*>(ctx->aubSplitTaxBlk), i, 1, 1);

  // Taxes, once per sale: at the tender that closes it.
  if (taxes) {
    const bool vat_opt = Opt(tax::kVatSubtractedFromPluTotals);
    const bool gross = Opt(gen::hash::kAddsToGrossSaleTotal);
    const bool other = Opt(gen::hash::kAddsToNetSaleTotal) || Opt(gen::hash::kAddsToOverallPluTotals);
    // Corrects gross sales by the hash taxes when the gross option differs from the net and
    // overall PLU ones: 1 adds them, -1 takes them out, 0 means the settings agree.
    const int g = gross && !other ? 1 : !gross && other ? -1 : 0;
    tax_blk* head = store ? CheckHeadTaxBlk(ctx) : nullptr;
    for (int i = 1; i <= kTaxCount; ++i) {
      const bool vat = vat_opt && TaxType(i) == TAX_VAT;
      if (ctx->aubTaxExempt[0] & (1u << (i - 1))) {
        // Exempt: its taxable amount is an exempt sale, and leaves the sale.
        Both(ctx, kExemptSales, i, 0, R.aslTaxable[i - 1], Re.aslTaxable[i - 1], negate);
        // R and Re are copies made earlier, so changing the sale's tax block here doesn't disturb
        // the amounts being posted. For a store key the check's own block must follow, or the
        // stored check would still carry the tax.
        ExemptTaxables(ctx, trans, i, 1, 1);
        if (head != nullptr) ExemptTaxables(ctx, head, i, 1, 1);
        continue;
      }
      auto side = [&](int32_t taxable, int32_t tax, bool fin) {
        if (taxable == 0) return;
        auto post = [&](cntl_ix ix, int n, int32_t amount) {
          if (fin) Fin(ctx, 0, amount, uint16_t(ix.fin + n), negate);
          else Emp(ctx, 0, amount, uint16_t(ix.emp + n), negate);
        };
        // With VAT kept out of the PLU totals, taxable sales are net as well: a taxable of 1100
        // with 100 VAT posts 1000.
        post(kTaxSales, i, vat ? taxable - tax : taxable);
        if (TaxType(i) != TAX_VAT) post(kGrossSales, 0, tax);
        if (g != 0 && (fin || hash_emp)) post(kGrossSales, 0, g * HT[i - 1]);
        post(kTax, i, tax);
      };
      side(R.aslTaxable[i - 1], TX[i - 1], true);
      side(Re.aslTaxable[i - 1], TXe[i - 1], false);
    }
    // Stored last, once the sale's taxes are posted, with the entries of exempt taxes cleared.
    std::memcpy(ctx->aslCreditTaxable, credit, sizeof credit);
    std::memcpy(ctx->aslCreditTaxAmt[0], credit_tax, sizeof credit_tax);
  }

  return 0;
}

// Adds the pending slots into the totals copies and returns the first error. ReportUpdate calls it
// after refreshing the copies and before saving them; called outside that span, the additions
// could be overwritten or never saved.
int PostTimelyPend(remote_global* ctx, const uint8_t* periods) {
  const cntl_pair* p = ctx->axTimelyPend;
  int first = 0;
  auto add = [&](const cntl_pair& v, int kind) {
    if (int rc = AdTimely(ctx, v.count, v.amount, 0, periods, kind, 0); rc < 0 && first == 0) first = rc;
  };
  if (p[0].count != 0 || p[0].amount != 0) add(p[0], kTimelyTime);
  if ((p[1].count != 0 || p[1].amount != 0) && ctx->ubTimelyPendDest >= 1 && ctx->ubTimelyPendDest <= 10)
    add(p[1], kTimelyDest1 + ctx->ubTimelyPendDest - 1);
  if ((p[2].count != 0 || p[2].amount != 0) && ctx->ubTimelyPendTrack < 4)
    add(p[2], kTimelyTrack1 + ctx->ubTimelyPendTrack);
  // Cleared even after an error, so that the next posting doesn't add the same sale again.
  std::memset(ctx->axTimelyPend, 0, sizeof ctx->axTimelyPend);
  ctx->ubTimelyPendDest = ctx->ubTimelyPendTrack = 0;
  return first;
}
