// Line amounts: multiplier and split divisor with their rounding, weights,
// signs, the taxes of a PLU line, the sale's amount limit, tips, and the
// amount of a line at its accumulated quantity.
#include "engine/sale/line_amounts.h"

#include <gtest/gtest.h>

#include "engine/itemz_fixture.h"

namespace {

// Each test calls the amount routines directly on the item table instead of running a whole pass,
// so a wrong figure points at one routine. Results come back through blocks the caller owns. They
// are not cleared here, so a test that reuses a tax block must reset it itself.
class LineAmountsTest : public ItemzTest {
 protected:
  // Computes line 0 alone into a fresh work accumulator.
  int Compute(const itemz_rec& r, itemz_work* work, tax_blk* taxes, int pass = 0) {
    // Both counts go back to zero so that the append lands in slot 0, the slot computed below.
    // Without this a second call would compute the earlier line again.
    T()->count = T()->computed = 0;
    // EXPECT is used because an ASSERT macro returns without a value and cannot stand in a
    // function returning int. A failed append is reported, but the computation still runs.
    EXPECT_EQ(Append(r), 0);
    return PluItemz(ctx_, T(), 0, taxes, work, pass);
  }
};

TEST_F(LineAmountsTest, MultiplierAndDivisorScaleQuantityAndAmountWithTheSplitRounding) {
  // With 33.33 to round, kUp gives 33, kAlwaysUp gives 34 and kDown gives 33. With 66.67, kUp
  // gives 67, so it rounds to the nearest unit.
  enum { kUp = 0, kAlwaysUp = 1, kDown = 2 };
  const struct {
    int32_t price, mult;
    int mult_dec;
    int32_t div;
    int div_dec, rounding;
    int32_t qty, amount;
  } cases[] = {
      {100, 15, 1, 0, 0, kUp, 150, 150},      // x 1.5
      {100, 0, 0, 3, 0, kUp, 33, 33},         // split 3
      {100, 0, 0, 3, 0, kAlwaysUp, 34, 34},
      {100, 0, 0, 3, 0, kDown, 33, 33},
      {200, 0, 0, 3, 0, kUp, 33, 67},
      {-100, 0, 0, 3, 0, kAlwaysUp, 34, -34},  // the sign stays with the magnitude
      {100, 25, 1, 2, 0, kUp, 125, 125},      // 2.5 / 2
      {100, 0, 0, 15, 1, kUp, 67, 67},        // split 1.5
      {300, 1, 0, 3, 0, kDown, 33, 100},      // exact thirds are not rounded down below the whole
  };
  for (const auto& c : cases) {
    Option(gen::kRoundingOnSplitPrice, c.rounding);
    itemz_rec r = Plu(0, c.price);
    r.slMult = c.mult;
    r.slDiv = c.div;
    // The high four bits hold the decimals of the divisor and the low four those of the
    // multiplier. A split by 1.5 is slDiv 15 with one decimal, so 100 / 1.5 = 66.67 becomes 67.
    r.ubDecimals = uint8_t(c.div_dec << 4 | c.mult_dec);
    // The array is both input and output: quantity first, in hundredths so that 100 is one unit,
    // then the amount. Both are scaled and rounded separately, which is why 2.00 split by 3 gives
    // 33 and 67.
    int32_t qa[2] = {100, c.price};
    ASSERT_EQ(CalMulDiv(ctx_, &r, qa), 0);
    EXPECT_EQ(+qa[0], c.qty) << c.price << " x" << c.mult << " /" << c.div << " rounding " << c.rounding;
    EXPECT_EQ(+qa[1], c.amount) << c.price << " x" << c.mult << " /" << c.div << " rounding " << c.rounding;
  }
}

TEST_F(LineAmountsTest, ASplitLineWithoutItsOwnMultiplierTakesThePendingOneAndOverflowIsAnError) {
  itemz_rec r = Plu(0, 100);
  r.slDiv = 2;
  // The line has only a divisor, so the pending 3 multiplies it: 100 x 3 / 2 = 150.
  ctx_->xPendReg.slMult = 3;
  int32_t qa[2] = {100, 100};
  ASSERT_EQ(CalMulDiv(ctx_, &r, qa), 0);
  EXPECT_EQ(+qa[0], 150);
  EXPECT_EQ(+qa[1], 150);

  // The pending multiplier is still 3 here, but without a divisor on the line it is not picked up.
  itemz_rec none = Plu(0, 100);
  int32_t same[2] = {100, 100};
  EXPECT_EQ(CalMulDiv(ctx_, &none, same), 0);
  EXPECT_EQ(+same[1], 100);

  // Twice this price is 4,000,000,000, beyond the 2,147,483,647 a signed 32-bit amount can hold.
  itemz_rec big = Plu(0, 2000000000);
  big.slMult = 2;
  int32_t qb[2] = {100, 2000000000};
  EXPECT_EQ(CalMulDiv(ctx_, &big, qb), -51);
  EXPECT_EQ(+qb[1], 2000000000);  // unchanged on error
}

TEST_F(LineAmountsTest, SignFlagsEachChangeTheAmountOnce) {
  // Two reasons to change the sign cancel out, and the result is then 0, as for a return in VOID
  // mode. The voided and corrected marks together are a single reason, so they do not cancel each
  // other.
  const struct {
    const char* what;
    uint8_t b2, b3, b4, b28, b30;
    int32_t amount;
    int changed;
  } cases[] = {
      {"plain", 0, 0, 0, 0, 0, 500, 0},
      {"return", kItm2Return, 0, 0, 0, 0, -500, 1},
      {"return in VOID mode", kItm2Return, kItm3VoidMode, 0, 0, 0, 500, 0},
      {"return of a negative PLU", kItm2Return, 0, kItm4NegPlu, 0, 0, 500, 0},
      {"voided", kItm2PvVoid, 0, 0, 0, 0, -500, 1},
      {"corrected and voided count once", kItm2PvVoid | kItm2Corrected, 0, 0, 0, 0, -500, 1},
      {"promo", 0, 0, 0, 0, kItm30Promo, -500, 1},
      {"netted", 0, 0, 0, kItm28Netted, 0, -500, 1},
  };
  for (const auto& c : cases) {
    itemz_rec r{};
    r.ubFlag2 = c.b2;
    r.ubFlag3 = c.b3;
    r.ubFlag4 = c.b4;
    r.ubTax = c.b28;
    r.ubFlag30 = c.b30;
    int32_t amount = 500;
    EXPECT_EQ(MakePluSign(&r, &amount), c.changed) << c.what;
    EXPECT_EQ(amount, c.amount) << c.what;
  }
}

TEST_F(LineAmountsTest, APluLineGivesItsAmountTaxesAndDisplayValues) {
  const uint16_t rec = AddPlu(4711, 100, "COLA");
  itemz_work work{};
  tax_blk taxes{};
  ASSERT_EQ(Compute(Plu(rec, 100), &work, &taxes), 0);
  // The same result is expected in three places: the work block, the auxiliary record of the line
  // and the tax block.
  EXPECT_EQ(+work.slQty, 100);
  EXPECT_EQ(+work.slAmount, 100);
  EXPECT_EQ(+Aux(0)->slAmount, 100);
  EXPECT_EQ(+Aux(0)->slBackupAmt, 100);
  EXPECT_EQ(+Aux(0)->slQty, 100);
  EXPECT_EQ(std::string(Aux(0)->acDesc, 4), "COLA");
  EXPECT_EQ(+taxes.axAble[TAX_REC_SALE].aslTaxable[0], 100);
  EXPECT_EQ(+taxes.axAble[TAX_REC_SALE].slTotal, 100);
  EXPECT_EQ(+taxes.aslTax[0][0], 8);  // 8.250 % of 1.00, up at .5
}

TEST_F(LineAmountsTest, WeightsSignsAndMultipliersMakeTheLine) {
  const uint16_t rec = AddPlu(1, 200);
  // Weights have three decimals and quantities two, so 1250 becomes quantity 125 and 2.00 x 1.250
  // gives 250. Returns and VOID mode turn both quantity and amount, while a negative PLU or a
  // promo turns the amount alone.
  const struct {
    const char* what;
    int status;
    int32_t weight;
    int32_t mult;
    uint8_t b2, b3, b4, b30;
    int32_t qty, amount;
  } cases[] = {
      {"2.00 a unit weighing 1.250", kScale, 1250, 0, 0, 0, 0, 0, 125, 250},
      {"two of them", kScale, 1250, 2, 0, 0, 0, 0, 250, 500},
      {"return", kPlain, 0, 0, kItm2Return, 0, 0, 0, -100, -200},
      {"return in VOID mode", kPlain, 0, 0, kItm2Return, kItm3VoidMode, 0, 0, 100, 200},
      {"VOID mode", kPlain, 0, 0, 0, kItm3VoidMode, 0, 0, -100, -200},
      {"negative PLU", kPlain, 0, 0, 0, 0, kItm4NegPlu, 0, 100, -200},
      {"promo", kPlain, 0, 0, 0, 0, 0, kItm30Promo, 100, -200},
      {"gallonage keeps the sign of its quantity", kGallon, 0, 0, kItm2Return, 0, 0, 0, 100, -200},
  };
  for (const auto& c : cases) {
    itemz_rec r = Plu(rec, 200, c.status);
    // The rows that are not weighed store 0 here and still expect one unit, so this field matters
    // for the scale status only.
    r.slQty = c.weight;
    r.slMult = c.mult;
    r.ubFlag2 = c.b2;
    r.ubFlag3 = c.b3;
    r.ubFlag4 = c.b4;
    r.ubFlag30 = c.b30;
    itemz_work work{};
    tax_blk taxes{};
    ASSERT_EQ(Compute(r, &work, &taxes), 0) << c.what;
    EXPECT_EQ(+work.slQty, c.qty) << c.what;
    EXPECT_EQ(+work.slAmount, c.amount) << c.what;
  }
}

TEST_F(LineAmountsTest, LinesThatCannotBeComputedAreRefused) {
  const uint16_t rec = AddPlu(1, 200);
  itemz_work work{};
  tax_blk taxes{};
  // The append accepts this line, and the missing PLU record is noticed only when the line is
  // computed.
  itemz_rec lost = Plu(kNotFoundPluRec + 1, 200);
  EXPECT_EQ(Compute(lost, &work, &taxes), -37);
  EXPECT_EQ(Compute(Plu(rec, 200, 0), &work, &taxes), -4);  // no status group
}

TEST_F(LineAmountsTest, TheSaleLimitChecksTheExtendedAmountNotTheUnitPrice) {
  const uint16_t rec = AddPlu(1, 100000);
  // This leaves room for 1,000,000. Eleven units make 1,100,000 and 10.500 of weight makes
  // 1,050,000; both are over, although the unit price of 100,000 would fit.
  Acc()->axAble[TAX_REC_SALE].slTotal = kSaleAmountLimit - 1000000;
  itemz_work work{};
  tax_blk taxes{};
  EXPECT_EQ(Compute(Plu(rec, 100000), &work, &taxes), 0);  // 1000.00 fits
  itemz_rec many = Plu(rec, 100000);
  many.slMult = 11;  // 11000.00 does not
  // The line accepted before has posted into this block, so it is cleared for the zero check below
  // to mean anything.
  taxes = tax_blk{};
  EXPECT_EQ(Compute(many, &work, &taxes), -51);
  EXPECT_EQ(+taxes.axAble[TAX_REC_SALE].slTotal, 0);  // nothing posted
  itemz_rec weighed = Plu(rec, 100000, kScale);
  weighed.slQty = 10500;  // 10.500 units of weight
  EXPECT_EQ(Compute(weighed, &work, &taxes), -51);
  // Taking a line back is never refused.
  EXPECT_EQ(Compute(many, &work, &taxes, 1), 0);
}

TEST_F(LineAmountsTest, ATipGoesStraightIntoTheSaleTotalAndItsTaxes) {
  itemz_rec r = Line(ITM_TIP);
  itm_tip* tip = reinterpret_cast<itm_tip*>(&r);
  tip->ubTax = 0x04;  // tax 1
  // Tax 6 is chosen by an option bit apart from the tax byte and lands at index 5. Index 1 must
  // stay empty, since tax 2 was not chosen.
  tip->ubOpt = kTip29Tax6;
  tip->slAmount = 300;
  ASSERT_EQ(Append(r), 0);
  itemz_work work{};
  ASSERT_EQ(TipItemz(ctx_, T(), 0, &work, 0), 0);
  EXPECT_EQ(+work.slAmount, 300);
  EXPECT_EQ(Total(), 300);
  EXPECT_EQ(Taxable1(), 300);
  EXPECT_EQ(+Acc()->axAble[TAX_REC_SALE].aslTaxable[5], 300);
  EXPECT_EQ(+Acc()->axAble[TAX_REC_SALE].aslTaxable[1], 0);
  ASSERT_EQ(TipItemz(ctx_, T(), 0, &work, 1), 0);  // a correction takes it back
  EXPECT_EQ(Total(), 0);
  // The flag goes on the stored line, which is the one computed by index. The total is back at 0,
  // so -300 comes from this posting alone.
  Rec(0)->ubFlag3 |= kItm3VoidMode;
  ASSERT_EQ(TipItemz(ctx_, T(), 0, &work, 0), 0);
  EXPECT_EQ(+work.slAmount, -300);
  EXPECT_EQ(Total(), -300);
}

TEST_F(LineAmountsTest, TheAmountOfALineFollowsItsAccumulatedQuantity) {
  const uint16_t rec = AddPlu(1, 150);
  const struct {
    const char* what;
    int status;
    int32_t price, qty;
    uint8_t b30;
    int32_t aux_amount;
    int rc;
    int32_t amount;
  } cases[] = {
      {"three units", kPlain, 150, 300, 0, 0, 0, 450},
      {"a third of a unit", kPlain, 100, 33, 0, 0, 0, 33},
      {"1.250 of weight", kScale, 200, 1250, 0, 0, 0, 250},
      {"gallonage keeps its amount", kGallon, 150, 300, 0, 777, 2, 777},
      {"a barcode price stands alone", kPlain, 999, 300, kItm30InStore, 0, 0, 999},
  };
  for (const auto& c : cases) {
    T()->count = 0;
    itemz_rec r = Plu(rec, c.price, c.status);
    r.slQty = c.qty;
    r.ubFlag30 = c.b30;
    ASSERT_EQ(Append(r), 0);
    // Set after the append, which starts a line with a clean auxiliary record. The gallonage row
    // must return this 777 rather than 150 x 3 = 450.
    Aux(0)->slAmount = c.aux_amount;
    // A start value that no row expects shows that the amount was really written.
    int32_t amount = -1;
    EXPECT_EQ(CalItemTtlAmt(ctx_, 0, &amount), c.rc) << c.what;
    EXPECT_EQ(amount, c.amount) << c.what;
  }
  int32_t amount = 0;
  // Only slot 0 is filled, so index 5 lies past the end of the table.
  EXPECT_EQ(CalItemTtlAmt(ctx_, 5, &amount), -51);
}

TEST_F(LineAmountsTest, GallonsAreTheAmountOverThePrice) {
  const uint16_t rec = AddPlu(1, 0);
  ASSERT_EQ(Append(Plu(rec, 0, kGallon)), 0);
  Aux(0)->slAmount = 500;
  int32_t gallons = 0;
  ASSERT_EQ(MkGasCnt(ctx_, 2000, &gallons, 0), 0);  // 5.00 at 2.000 a gallon
  EXPECT_EQ(gallons, 250);
  Rec(0)->ubFlag30 |= kItm30Promo;
  // 5.00 / 3.000 is 1.667 gallons, rounded to 167, and the promo mark makes it negative. A price
  // of zero is refused below instead of being divided by.
  ASSERT_EQ(MkGasCnt(ctx_, 3000, &gallons, 0), 0);
  EXPECT_EQ(gallons, -167);
  EXPECT_EQ(MkGasCnt(ctx_, 0, &gallons, 0), -51);
}

TEST_F(LineAmountsTest, ASeatTotalTakesOnlyThatSeatsUnpaidLines) {
  const uint16_t rec = AddPlu(1, 100);
  const struct {
    uint8_t seat, paid, flag2;
    // Each amount is double the one before, so every choice of lines has its own sum. 1700 can
    // only be the first and last lines, 100 + 1600.
    int32_t amount;
  } lines[] = {{1, 0, 0, 100}, {2, 0, 0, 200}, {1, 1, 0, 400}, {1, 0, kItm2PvVoid, 800}, {1, 0, 0, 1600}};
  for (const auto& l : lines) {
    itemz_rec r = Plu(rec, l.amount);
    r.ubSeat = l.seat;
    r.ubFlag7 = l.paid;
    r.ubFlag2 = l.flag2;
    ASSERT_EQ(Append(r), 0);
    Aux(T()->count - 1)->slAmount = l.amount;
  }
  tax_blk taxes{};
  // Two lines qualify but the result is 1, so it tells whether the seat has anything to pay, not
  // how many lines.
  EXPECT_EQ(GetSeatTtl(ctx_, &taxes, 1, 0, T()->count, 0, 0), 1);
  EXPECT_EQ(+taxes.axAble[TAX_REC_SALE].slTotal, 1700);
  tax_blk none{};
  EXPECT_EQ(GetSeatTtl(ctx_, &none, 3, 0, T()->count, 0, 0), 0);
  EXPECT_EQ(+none.axAble[TAX_REC_SALE].slTotal, 0);
}

}  // namespace
