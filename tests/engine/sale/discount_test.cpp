// Percent lines computed by the itemizer: item and sale discounts by rate
// and by amount, the exact sharing of a discount over the lines it covers,
// the taxable amounts and counters they move, netting, seats and the
// take-back of a voided discount.
#include "engine/sale/discount.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/itemz_fixture.h"
#include "engine/core/validation.h"
#include "store/func_key.h"

namespace {

// SetKey and ReadFuncKey take this one-based key code; the record in F_FUNCKEY sits one lower, at
// index 156.
constexpr int kPcnt1 = 157;
// Key option bytes 21, 22 and 23.
constexpr uint8_t kSale = 0x08, kAmount = 0x20, kPlus = 0x40;
// These bits belong in ubStatus3, the b22 argument of SetKey. kNets has the same value as kAmount,
// which goes in ubStatus2, so passing either one in the wrong position sets a different option
// without any error.
constexpr uint8_t kAutoSeat = 0x10, kNets = 0x20;
constexpr uint8_t kTax1 = 0x02;  // "TAXABLE" tax 1
// Counters.
constexpr int kFinPcnt1 = 63, kEmpPcnt1 = 23, kFinCouponSales = 167, kFinNonTax = 41, kFinGross = 86;
constexpr int kHashGroup = 6;

// Ring and Percent each append one line and run the itemizer at once, so a test takes its
// snapshots of totals between the two calls. The key has to be programmed with SetKey before
// Percent, because both Percent and the computation read its stored options.
class DiscountTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    // Every Ring sells the same PLU, item_, and the tests address the lines by index, so like
    // items must stay on separate lines.
    Option(gen::kConsolidateLikeItems, 0);
    SetGroup(kHashGroup, 0x02, stgrp::kHash, 0);
    for (int g : {kPlain, kNoTax, kCondiment, kHashGroup}) Allow(g, 0x6C);  // discount and surcharge
    item_ = AddPlu(100, 100);
    // xValBuf is a global, so it is emptied here to keep a value left by an earlier test out of
    // this one.
    xValBuf = val_buf{};
  }

  // Reads the group's record, replaces byte 15 alone and writes it back, so the status and tax set
  // by SetGroup survive. Groups count from 1, records from 0.
  static void Allow(int group, uint8_t byte15) {
    uint8_t g[stgrp::kSize] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(group - 1), 1, g), 1);
    g[15] = byte15;
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(group - 1), 1, g), 0);
  }
  // Replaces all four status bytes and leaves the rest of the key record as it was. The arguments
  // run b21, b22, b20, not in byte order, so that most callers can leave the tax byte at tax 1.
  static void SetKey(int code, uint8_t b21, uint8_t b22 = 0, uint8_t b20 = kTax1) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    k.ubStatus1 = b20;
    k.ubStatus2 = b21;
    k.ubStatus3 = b22;
    k.ubStatus4 = 0;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }

  // A PLU line of `price` computed by the itemizer; its index.
  int Ring(int32_t price, int status = kPlain, uint8_t seat = 0) {
    itemz_rec r = Plu(item_, price, status);
    r.ubSeat = seat;
    EXPECT_EQ(Append(r), 0);
    EXPECT_GE(Pass(), 0);
    return T()->count - 1;
  }
  // A percent line of key `code` over start..end-1, computed; its index.
  int Percent(int code, int start, int end, int32_t value, uint8_t seat = 0, uint8_t flags44 = 0) {
    itemz_rec r = Line(ITM_PCNT);
    // The percent line is an overlay on the same record, so fields set through p and fields set
    // through r, such as the seat, end up in one line.
    itm_pcnt* p = reinterpret_cast<itm_pcnt*>(&r);
    p->uwCode = uint16_t(code);
    p->uwStart = uint16_t(start);
    p->uwEnd = uint16_t(end);
    // For a rate key the value is in thousandths of a percent: 10000 is 10 %, which takes 100 off
    // 1000. For a key with kAmount it is the amount itself, given without a sign; the result in
    // slAmount carries the sign.
    p->slValue = value;
    p->ubFlags = flags44;
    r.ubSeat = seat;
    // The sale mark on the line has to agree with the key's own option, so it is derived from the
    // stored key and not passed in.
    if (ReadFuncKey(code).ubStatus2 & kSale) r.ubFlag3 |= kItm3SaleDisc;
    EXPECT_EQ(Append(r), 0);
    EXPECT_GE(Pass(), 0);
    return T()->count - 1;
  }
  // Voids percent line `index` the way VOID ITEM does: a correction of that
  // line alone under the void-by-re-entry mark, its covered lines having
  // lost their netting marks.
  void VoidPercent(int index) {
    // The marks are cleared on every PLU line in the table, not only on those the percent line
    // covered, so this helper suits tests with a single discount.
    for (int i = 0; i < T()->count; ++i) {
      if (Rec(i)->ubType != ITM_PLU) continue;
      Rec(i)->ubFlag29 &= uint8_t(~kItm29Netted);
      Rec(i)->ubFlag30 &= uint8_t(~kItm30Discounted);
    }
    ctx_->xPendReg.ubFlags = kPendVoid | kPendReentry;
    // The correction range is half open: index to index + 1 names just the percent line and leaves
    // its items standing.
    ASSERT_EQ(Append(Correction(index, index + 1)), 0);
    ASSERT_GE(Pass(), 0);
  }
  itm_pcnt* P(int i) { return reinterpret_cast<itm_pcnt*>(Rec(i)); }
  cntl_pair Fin(int n) { return ctx_->axFinCntl[n]; }
  cntl_pair Emp(int n) { return ctx_->axEmpCntl[n]; }
  int32_t Disc1() { return Acc()->axAble[TAX_REC_DISC].aslTaxable[0]; }

  uint16_t item_ = 0;
};

// The shares of one discount over lines of given amounts, line by line as
// the computation asks for them.
std::vector<int32_t> Shares(remote_global* ctx, const std::vector<int32_t>& amounts, int32_t discount) {
  // The base is the signed sum, so a returned line lowers it: 700 - 200 + 500 gives 1000.
  const int32_t base = std::accumulate(amounts.begin(), amounts.end(), 0);
  // The calls for one discount share this global, so it starts from 0 for each new discount. The
  // lines must then be asked for in order, since the last one takes what the earlier ones left
  // over.
  slBackDcntAmt = 0;
  std::vector<int32_t> out;
  for (size_t i = 0; i < amounts.size(); ++i)
    out.push_back(slCalDcntedAmt(ctx, amounts[i], base, discount, 0, int(amounts.size()), int(i), 0, 1));
  return out;
}

// Each line but the last gets its rounded proportion and the last gets the rest. With 250, 0 and
// 750 and a discount of -99, the first share is 24.75, rounded to -25, the second is 0, and -74
// remains for the third.
TEST_F(DiscountTest, ADiscountIsSharedExactlyWithTheRemainderOnTheLastLine) {
  struct Case {
    std::vector<int32_t> amounts;
    int32_t discount;
    std::vector<int32_t> shares;
  };
  const Case cases[] = {
      {{100, 100, 100}, -100, {-33, -33, -34}},
      {{100, 100, 100}, 100, {33, 33, 34}},              // a surcharge
      {{1, 1, 1, 1, 1, 1, 1}, -10, {-1, -1, -1, -1, -1, -1, -4}},
      {{250, 0, 750}, -99, {-25, 0, -74}},               // a line of 0 takes nothing
      {{999, 1}, -3, {-3, 0}},                           // 2.997 rounds half up; the last takes 0
      {{1, 1}, -3, {-2, -1}},                            // 1.5 rounds half up, away from 0
      {{1, 5}, -3, {0, -3}},                             // the ratio is truncated: 0.4999... gives 0
      {{700, -200, 500}, -100, {-70, 20, -50}},          // a returned line gets a share of the other sign
  };
  for (const Case& c : cases) {
    T()->count = 0;
    for (int32_t a : c.amounts) {
      ASSERT_EQ(Append(Plu(item_, a)), 0);
      // No Pass runs here, so the computed amount is filled in by hand.
      Aux(T()->count - 1)->slAmount = a;
    }
    const std::vector<int32_t> shares = Shares(ctx_, c.amounts, c.discount);
    EXPECT_EQ(shares, c.shares) << "discount " << c.discount;
    // Whatever the rounding does to single lines, the shares must add up to the discount exactly.
    EXPECT_EQ(std::accumulate(shares.begin(), shares.end(), 0), c.discount);
  }
}

TEST_F(DiscountTest, TheRemainderGoesToTheLastLineThatTakesAShare) {
  // The last line was error-corrected: the line before it takes the rest.
  for (int32_t a : {100, 100, 100}) Ring(a);
  Rec(2)->ubFlag2 |= kItm2Corrected;
  slBackDcntAmt = 0;
  EXPECT_EQ(slCalDcntedAmt(ctx_, 100, 200, -101, 0, 3, 0, 0, 1), -51);
  EXPECT_EQ(slCalDcntedAmt(ctx_, 100, 200, -101, 0, 3, 1, 0, 1), -50);
}

TEST_F(DiscountTest, AnItemRateRoundsByTheRoundingOnPercentOption) {
  SetKey(kPcnt1, 0);
  struct Case {
    int32_t price;
    int mode;  // "4.  ROUNDING ON %": 0 up at .5, 1 always up, 2 always down
    int32_t discount;
  };
  // Ten percent of 1234 is 123.4, which only mode 1 lifts to 124. Ten percent of 1235 is 123.5,
  // which mode 0 rounds up to 124 and mode 2 cuts to 123, just as it cuts 123.9.
  for (const Case& c : {Case{1234, 0, -123}, Case{1234, 1, -124}, Case{1234, 2, -123}, Case{1235, 0, -124},
                        Case{1235, 2, -123}, Case{1239, 2, -123}}) {
    T()->count = T()->computed = 0;
    Option(gen::kRoundingOnPercent, c.mode);
    Ring(c.price);
    const int p = Percent(kPcnt1, 0, 1, 10000);
    // The unary plus passes the macro a copy of the value, so that it does not bind a reference to
    // the record's field.
    EXPECT_EQ(+Aux(p)->slAmount, c.discount) << c.price << " mode " << c.mode;
  }
}

TEST_F(DiscountTest, AnItemRateLowersTheItemItsTaxAndPostsTheKeyCounters) {
  SetKey(kPcnt1, 0, kNets);
  Ring(1000);
  // Taken after the item and before the discount, so the differences below are the discount's
  // effect alone.
  const int32_t taxable = Taxable1(), total = Total();
  const int p = Percent(kPcnt1, 0, 1, 10000);
  EXPECT_EQ(+Aux(p)->slAmount, -100);
  EXPECT_EQ(+P(p)->slItemDisc, -100);
  EXPECT_EQ(Taxable1(), taxable - 100);
  EXPECT_EQ(Total(), total - 100);
  EXPECT_EQ(+Aux(0)->slBackupAmt, 900);
  EXPECT_EQ(+Aux(0)->slNetAmt, 900);
  EXPECT_TRUE(Rec(0)->ubFlag30 & kItm30Discounted);
  EXPECT_TRUE(Rec(0)->ubFlag29 & kItm29Netted);
  EXPECT_EQ(+Fin(kFinPcnt1).count, 1);
  EXPECT_EQ(+Fin(kFinPcnt1).amount, -100);
  EXPECT_EQ(+Emp(kEmpPcnt1).amount, -100);
  EXPECT_TRUE(ctx_->ulTransKind & 0x08);
}

TEST_F(DiscountTest, VoidingANettingItemDiscountTakesEverythingBack) {
  SetKey(kPcnt1, 0, kNets);
  Ring(1000);
  const int32_t taxable = Taxable1(), total = Total();
  const int p = Percent(kPcnt1, 0, 1, 10000);
  VoidPercent(p);
  // A net amount of -1 stands for a line that no discount has netted; the void has to restore it,
  // not leave the old price there.
  EXPECT_EQ(+Aux(0)->slNetAmt, -1);
  EXPECT_EQ(+Rec(0)->ubFlag29 & kItm29Netted, 0);
  EXPECT_EQ(+Rec(0)->ubFlag30 & kItm30Discounted, 0);
  EXPECT_EQ(+Aux(0)->slBackupAmt, 1000);
  EXPECT_EQ(+P(p)->slItemDisc, 0);
  EXPECT_EQ(Taxable1(), taxable);
  EXPECT_EQ(Total(), total);
  EXPECT_EQ(+Fin(kFinPcnt1).amount, 0);
  EXPECT_EQ(+Fin(kFinPcnt1).count, 0);
}

TEST_F(DiscountTest, AnItemAmountOverAMainLineWithCondimentsLowersTheTaxBaseOnce) {
  SetKey(kPcnt1, kAmount);
  Ring(500);
  Ring(50, kCondiment);
  const int32_t taxable = Taxable1(), total = Total();
  // The range takes in the main line and its condiment, yet tax base and total each drop by 100
  // once, not once per covered line.
  const int p = Percent(kPcnt1, 0, 2, 100);
  EXPECT_EQ(+Aux(p)->slAmount, -100);
  EXPECT_EQ(Taxable1(), taxable - 100);
  EXPECT_EQ(Total(), total - 100);
  EXPECT_EQ(+P(p)->slItemDisc, -100);
  EXPECT_EQ(+Fin(kFinPcnt1).amount, -100);
}

TEST_F(DiscountTest, ASaleRateDiscountsTheDiscountableAmountTaxByTax) {
  SetKey(kPcnt1, kSale);
  Ring(1000);
  Ring(500, kNoTax);
  const int32_t taxable = Taxable1(), total = Total(), disc = Disc1();
  const int p = Percent(kPcnt1, 0, 2, 10000);
  // Ten percent of 1000 + 500 is 150. Of that, 100 falls on the taxed line and lowers tax 1, while
  // 50 falls on the untaxed line and lowers the non-tax counter to 450.
  EXPECT_EQ(+Aux(p)->slAmount, -150);
  EXPECT_EQ(Total(), total - 150);
  EXPECT_EQ(Taxable1(), taxable - 100);  // only the taxable line's part
  EXPECT_EQ(Disc1(), disc - 100);
  EXPECT_TRUE(Rec(0)->aubReg[kItmRegByte52] & kItm52SaleDisc);
  EXPECT_TRUE(Rec(1)->aubReg[kItmRegByte52] & kItm52SaleDisc);
  EXPECT_EQ(+Fin(kFinNonTax).amount, 500 - 50);  // the untaxed line's share
  EXPECT_EQ(+Fin(kFinPcnt1).amount, -150);
}

TEST_F(DiscountTest, ASaleRateLeavesLinesOfGroupsWithoutDiscountOutOfTheTax) {
  SetKey(kPcnt1, kSale);
  Ring(1000);
  Allow(kNoTax, 0);
  SetGroup(kNoTax, 0x02, 0, 0);  // taxed, not discountable
  Ring(1000, kNoTax);
  // The line is made taxable so that the group alone keeps it out: if it were discounted too, the
  // taxable amount would fall by 200 and not by 100.
  Rec(1)->ubTax = 0x01;
  const int32_t taxable = Taxable1();
  const int p = Percent(kPcnt1, 0, 2, 10000);
  EXPECT_EQ(+Aux(p)->slAmount, -100);
  EXPECT_EQ(Taxable1(), taxable - 100);
  EXPECT_EQ(+Rec(1)->aubReg[kItmRegByte52] & kItm52SaleDisc, 0);
}

TEST_F(DiscountTest, ASaleAmountThatNetsSharesOverTheLinesInProportion) {
  SetKey(kPcnt1, kSale | kAmount, kNets);
  for (int32_t a : {100, 100, 100}) Ring(a);
  const int32_t total = Total();
  const int p = Percent(kPcnt1, 0, 3, 100);
  EXPECT_EQ(+Aux(p)->slAmount, -100);
  // The shares are 33, 33 and 34, with the remainder on the last line, hence nets of 67, 67 and
  // 66.
  EXPECT_EQ(+Aux(0)->slNetAmt, 67);
  EXPECT_EQ(+Aux(1)->slNetAmt, 67);
  EXPECT_EQ(+Aux(2)->slNetAmt, 66);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Rec(i)->ubFlag6 & kItm6NetSale) << i;
  EXPECT_EQ(Total(), total - 100);
  EXPECT_EQ(+Fin(kFinCouponSales).amount, -100);
  EXPECT_EQ(+Fin(kFinCouponSales).count, 1);
}

TEST_F(DiscountTest, VoidingANettingSaleDiscountTakesEverythingBack) {
  SetKey(kPcnt1, kSale, kNets);
  for (int32_t a : {300, 300, 400}) Ring(a);
  const int32_t taxable = Taxable1(), total = Total(), disc = Disc1();
  const int p = Percent(kPcnt1, 0, 3, 10000);
  EXPECT_EQ(+Aux(p)->slAmount, -100);
  // Ten percent of 300, 300 and 400 splits into 30, 30 and 40 with no remainder.
  EXPECT_EQ(+Aux(0)->slNetAmt, 270);
  EXPECT_EQ(+Aux(2)->slNetAmt, 360);
  VoidPercent(p);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(+Aux(i)->slNetAmt, -1) << i;
    EXPECT_EQ(Rec(i)->ubFlag29 & kItm29Netted, 0) << i;
  }
  EXPECT_EQ(+Aux(0)->slBackupAmt, 300);
  EXPECT_EQ(+Aux(2)->slBackupAmt, 400);
  EXPECT_EQ(Taxable1(), taxable);
  EXPECT_EQ(Total(), total);
  EXPECT_EQ(Disc1(), disc);
  EXPECT_EQ(+Fin(kFinPcnt1).amount, 0);
}

TEST_F(DiscountTest, AnArithmeticErrorEndsTheComputation) {
  SetKey(kPcnt1, kPlus);
  Ring(100);
  // The surcharge is worked out from slBackupAmt: 200 % of 2,000,000,000 is 4,000,000,000, above
  // the 32-bit limit of 2,147,483,647.
  Aux(0)->slBackupAmt = 2000000000;
  // The line is built by hand because Percent expects Pass to succeed.
  itemz_rec r = Line(ITM_PCNT);
  itm_pcnt* p = reinterpret_cast<itm_pcnt*>(&r);
  p->uwCode = kPcnt1;
  p->uwEnd = 1;
  p->slValue = 200000;  // 200 %: the surcharge leaves the 32-bit range
  ASSERT_EQ(Append(r), 0);
  uint16_t failed = 0;
  EXPECT_EQ(Pass(&failed), -51);
  // Pass reports the index of the line it stopped at, here the percent line, and the key's counter
  // has not been posted.
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(+Fin(kFinPcnt1).count, 0);
}

TEST_F(DiscountTest, ASaleAmountOverOneDiscountableLineGivesItTheWholeAmount) {
  SetKey(kPcnt1, kSale | kAmount, kNets);
  Ring(100);
  Allow(kNoTax, 0);
  Ring(100, kNoTax);
  const int p = Percent(kPcnt1, 0, 2, 30);
  EXPECT_EQ(+Aux(p)->slAmount, -30);
  // Sharing over both lines would give 85 here; the second line's group allows no discount, so the
  // first bears all 30 and the second stays un-netted at -1.
  EXPECT_EQ(+Aux(0)->slNetAmt, 70);
  EXPECT_EQ(+Aux(1)->slNetAmt, -1);
}

TEST_F(DiscountTest, ASurchargeCountsIntoGrossSales) {
  SetKey(kPcnt1, kSale | kPlus);
  Ring(1000);
  const int p = Percent(kPcnt1, 0, 1, 5000);
  EXPECT_EQ(+Aux(p)->slAmount, 50);
  EXPECT_EQ(+Fin(kFinGross).amount, 50);
  EXPECT_EQ(+Fin(kFinPcnt1).amount, 50);
}

// A sale rung in VOID mode takes back exactly what the same sale posts.
TEST_F(DiscountTest, InVoidModeTheGrossSalesMirrorTheSale) {
  // VOID mode flips the sign of the result. Gross sales follow a surcharge in both directions and
  // stay untouched by a discount, whose sign change must not make it count as a surcharge.
  struct Case {
    const char* what;
    uint8_t b21;
    int void_mode;
    int32_t result, gross;
  } cases[] = {
      {"surcharge", kSale | kPlus, 0, 50, 50},
      {"surcharge in VOID mode", kSale | kPlus, 1, -50, -50},
      {"discount", kSale, 0, -50, 0},
      {"discount in VOID mode", kSale, 1, 50, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    T()->count = T()->computed = 0;
    *Acc() = tax_blk{};
    SetKey(kPcnt1, k.b21);
    itemz_rec r = Plu(item_, 1000);
    if (k.void_mode) r.ubFlag3 |= kItm3VoidMode;
    ASSERT_EQ(Append(r), 0);
    ASSERT_GE(Pass(), 0);
    // Built without Percent, since the VOID mode mark has to be on the line before it is appended
    // and computed.
    itemz_rec pr = Line(ITM_PCNT);
    itm_pcnt* pc = reinterpret_cast<itm_pcnt*>(&pr);
    pc->uwCode = kPcnt1;
    pc->uwStart = 0;
    pc->uwEnd = 1;
    pc->slValue = 5000;
    pr.ubFlag3 = kItm3SaleDisc | (k.void_mode ? kItm3VoidMode : 0);
    // The financial counters are not cleared between the cases, so each case is measured against
    // its own starting value.
    const int32_t before = Fin(kFinGross).amount;
    ASSERT_EQ(Append(pr), 0);
    ASSERT_GE(Pass(), 0);
    EXPECT_EQ(+Aux(1)->slAmount, k.result);
    EXPECT_EQ(Fin(kFinGross).amount - before, k.gross);
  }
}

TEST_F(DiscountTest, ASaleRateOnAHashLineCountsTheDiscountLessItsHashPart) {
  SetKey(kPcnt1, kSale);
  Option(gen::hash::kAddsToGrossSaleTotal, 1);
  Ring(1000);
  Ring(1000, kHashGroup);
  Rec(1)->ubTax = 0x01;
  const int p = Percent(kPcnt1, 0, 2, 10000);
  EXPECT_EQ(+Aux(p)->slAmount, -200);
  // The discount of 200 is half on the hash line; that 100 is left out of the key's counter
  // although the percent line shows the full amount.
  EXPECT_EQ(+Fin(kFinPcnt1).amount, -100);
}

TEST_F(DiscountTest, ASeatDiscountWithAutoSeatCoversOnlyThatSeat) {
  SetKey(kPcnt1, kSale, kAutoSeat);
  Ring(1000, kPlain, 1);
  Ring(1000, kPlain, 2);
  Ring(500, kPlain, 2);
  const int32_t taxable = Taxable1();
  // The range spans all three lines, but the seat mark with seat 2 narrows it to 1000 + 500, and
  // ten percent of that is 150.
  const int p = Percent(kPcnt1, 0, 3, 10000, 2, kPcnt44Seat);
  EXPECT_EQ(+Aux(p)->slAmount, -150);
  EXPECT_EQ(Taxable1(), taxable - 150);  // seat 1's line keeps its tax
  EXPECT_EQ(+Rec(0)->aubReg[kItmRegByte52] & kItm52SaleDisc, 0);
  EXPECT_TRUE(Rec(1)->aubReg[kItmRegByte52] & kItm52SaleDisc);
  EXPECT_TRUE(Rec(2)->aubReg[kItmRegByte52] & kItm52SaleDisc);
}

TEST_F(DiscountTest, DefaultSeatOneGivesEveryPercentLineSeatOne) {
  SetKey(kPcnt1, kSale);
  Option(gen::kSetDefaultSeatTo1, 1);
  Ring(1000, kPlain, 1);
  // No seat is passed, so the line starts with seat 0 and the option has to supply the 1.
  const int p = Percent(kPcnt1, 0, 1, 10000);
  EXPECT_EQ(+Rec(p)->ubSeat, 1);
  EXPECT_EQ(+Aux(p)->slAmount, -100);
}

TEST_F(DiscountTest, ACouponLineIsNotRecomputedAndOnlyACorrectionClearsItsKeyNumber) {
  SetKey(kPcnt1, kAmount);
  Ring(100);
  // The upper four bits of ubFlag2 hold the number of the percent key, here 1.
  Rec(0)->ubFlag2 |= 0x10;  // "% 1" pressed before the PLU
  const int p = Percent(kPcnt1, 0, 0, 100, 0, kPcnt44Coupon);
  EXPECT_EQ(+Aux(p)->slAmount, 0);
  EXPECT_EQ(+Fin(kFinPcnt1).count, 0);
  itemz_work work{};
  tax_blk taxes{};
  EXPECT_EQ(PcntItemz(ctx_, T(), p, Acc(), &taxes, &work, 0), 0);
  EXPECT_EQ(+Rec(0)->ubFlag2 & 0xF0, 0x10);
  // The last argument tells a correction (1) from a normal computation (0); only the correction
  // wipes the key number.
  EXPECT_EQ(PcntItemz(ctx_, T(), p, Acc(), &taxes, &work, 1), 0);
  EXPECT_EQ(+Rec(0)->ubFlag2 & 0xF0, 0);
  EXPECT_EQ(PcntItemz(ctx_, T(), 0, Acc(), &taxes, &work, 0), -70);  // not a percent line
}

TEST_F(DiscountTest, MarksAreClearedOnlyWhenNoPercentLineCoversTheLines) {
  Ring(100);
  Ring(100);
  for (int i = 0; i < 2; ++i) {
    Rec(i)->ubFlag30 |= kItm30Discounted;
    Aux(i)->slNetAmt = 0;
  }
  Aux(1)->slNetAmt = 40;
  ASSERT_EQ(Append(Line(ITM_PCNT)), 0);
  CheckPcnt(ctx_, 0, 2);
  EXPECT_TRUE(Rec(0)->ubFlag30 & kItm30Discounted);  // the percent line at the end still covers them
  Rec(2)->ubFlag2 |= kItm2PvVoid;
  CheckPcnt(ctx_, 0, 2);
  EXPECT_EQ(+Rec(0)->ubFlag30 & kItm30Discounted, 0);
  EXPECT_TRUE(Rec(1)->ubFlag30 & kItm30Discounted);  // still netted
}

TEST_F(DiscountTest, OnlyLiveItemLinesTakeDiscountsAndGroupsDecideWhich) {
  for (uint8_t type : {ITM_PLU, ITM_PLU2, ITM_TAXBYTE, ITM_MNM}) {
    itemz_rec r = Line(type);
    EXPECT_EQ(IsPcntable(&r), 0) << int(type);
    // The same record is tried again as corrected: a type that takes discounts stops doing so once
    // its line is no longer live.
    r.ubFlag2 = kItm2Corrected;
    EXPECT_EQ(IsPcntable(&r), -4);
  }
  itemz_rec pcnt = Line(ITM_PCNT);
  EXPECT_EQ(IsPcntable(&pcnt), -4);
  // The kPlus bit in the key decides which permission of the group's byte 15 applies; an all-zero
  // key counts as a discount. Neither permission implies the other.
  func_key discount{}, surcharge{};
  surcharge.ubStatus2 = kPlus;
  uint8_t group[stgrp::kSize] = {};
  group[15] = stgrp::kAllowDiscount;
  EXPECT_EQ(IsPcntPLU(discount, group), 0);
  EXPECT_EQ(IsPcntPLU(surcharge, group), -1);
  group[15] = 0x40;  // "ALLOW SURCHARGE?"
  EXPECT_EQ(IsPcntPLU(discount, group), -1);
  EXPECT_EQ(IsPcntPLU(surcharge, group), 0);
}

}  // namespace
