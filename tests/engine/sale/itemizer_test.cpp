// The item table and the itemizer: insertion, the itemization pass by line
// type, consolidation of like items, correction passes, recovery of an
// interrupted key, and a pass that fails part-way.
#include "engine/sale/itemizer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/itemz_fixture.h"
#include "engine/sale/line_order.h"
#include "store/mem_alloc.h"

namespace {

constexpr int kCursorDown = 91;  // accepted in state Start by a handler that changes nothing

class ItemizerTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    cola_ = AddPlu(4711, 150, "COLA");
    fries_ = AddPlu(4712, 250, "FRIES");
    Option(gen::kConsolidateLikeItems, 1);
  }
  // Registers a line and runs the pass as the dispatcher does after a key.
  void Ring(const itemz_rec& r) {
    ASSERT_EQ(Append(r), 0);
    ASSERT_GE(Pass(), 0);
  }
  uint16_t cola_ = 0, fries_ = 0;
};

TEST_F(ItemizerTest, AppendingStoresACleanLineUntilTheTableIsFull) {
  ASSERT_EQ(Append(Plu(cola_, 150)), 0);
  EXPECT_EQ(+T()->count, 1);
  EXPECT_EQ(+T()->insert, kInsertAppended);
  EXPECT_EQ(+Aux(0)->slNetAmt, -1);
  EXPECT_EQ(+Aux(0)->uwInsCount, 0);

  EXPECT_EQ(Append(Line(18)), 0);  // never stored
  EXPECT_EQ(+T()->count, 1);

  // Main and promotion lines share the capacity.
  ctx_->pxVxItemz->count = uint16_t(T()->capacity - 1);
  EXPECT_EQ(Append(Plu(cola_, 150)), -5);
  EXPECT_EQ(+T()->count, 1);
  ctx_->pxVxItemz->count = 0;

  // A signed-on employee's sale must fit a guest check.
  MemAllocRec()->uwCheckLines = 1;
  ctx_->swEmpNo = 1;
  EXPECT_EQ(Append(Plu(cola_, 150)), -5);
  EXPECT_EQ(+T()->count, 1);
  ctx_->swEmpNo = 0;
  EXPECT_EQ(Append(Plu(cola_, 150)), 0);
}

TEST_F(ItemizerTest, AnInsertionMovesTheLaterLinesAndLeavesOnlyItselfToCompute) {
  Ring(Plu(cola_, 150));
  Ring(Line(ITM_LINE));
  ctx_->swFocusItem = 0;
  itemz_rec text = Line(ITM_TEXT);
  uint16_t at = 0;
  // Without a next main item the line goes to the end, but before a separator.
  ASSERT_EQ(Itemz2Buffer(ctx_, &text, kInsAfterFocus, &at), 0);
  EXPECT_EQ(at, 1);
  EXPECT_EQ(+T()->count, 3);
  EXPECT_EQ(+Rec(1)->ubType, ITM_TEXT);
  EXPECT_EQ(+Rec(2)->ubType, ITM_LINE);
  EXPECT_EQ(+Rec(1)->slDiv, kPlain);  // the status group of the line before
  EXPECT_EQ(+T()->insert, 1);
  EXPECT_EQ(+T()->computed, 1);
  EXPECT_EQ(+T()->resume, 2);
  EXPECT_TRUE(Rec(1)->ubFlag4 & kItm4Refresh);   // drawn
  EXPECT_FALSE(Rec(2)->ubFlag4 & kItm4Refresh);  // a separator has no row to move
  EXPECT_TRUE(ctx_->ubTableChanged);

  const int32_t total = Total();
  ASSERT_EQ(Pass(), 0);
  EXPECT_EQ(Total(), total);  // the COLA is not posted again
  EXPECT_EQ(+T()->computed, 3);
  EXPECT_TRUE(Rec(1)->ubFlag4 & kItm4Master);
}

TEST_F(ItemizerTest, APassComputesEachTypeOfLineItsOwnWay) {
  ASSERT_EQ(Append(Plu(cola_, 150)), 0);
  ASSERT_EQ(Append(Line(ITM_FUNC)), 0);
  ASSERT_EQ(Append(Line(ITM_TAXBYTE)), 0);
  ASSERT_EQ(Append(Line(ITM_TEXT)), 0);
  ASSERT_EQ(Append(Line(ITM_PROMO)), 0);
  ASSERT_EQ(Append(Line(ITM_LINE)), 0);
  uint16_t line = 0;
  ASSERT_GE(Pass(&line), 0);
  EXPECT_EQ(line, 0xFFFF);
  EXPECT_EQ(+T()->computed, 6);
  EXPECT_EQ(Qty(0), 100);
  EXPECT_EQ(+Aux(0)->slAmount, 150);
  EXPECT_EQ(Total(), 150);
  EXPECT_EQ(Taxable1(), 150);
  EXPECT_EQ(Tax1(), 12);  // 8.250 % of 1.50
  const uint8_t shown = kItm4Master | kItm4Refresh;
  EXPECT_EQ(Rec(0)->ubFlag4 & shown, shown);
  EXPECT_EQ(Rec(1)->ubFlag4 & shown, shown);
  EXPECT_EQ(Rec(2)->ubFlag4 & shown, 0);  // nothing to post
  EXPECT_EQ(Rec(3)->ubFlag4 & shown, shown);
  EXPECT_EQ(Rec(4)->ubFlag4 & shown, shown);
  EXPECT_EQ(std::string(Aux(4)->acDesc, 4), std::string(FuncKeyConst(193).acName, 4));
  EXPECT_EQ(Rec(5)->ubFlag4 & shown, 0);
  // Nothing is left to do, so nothing is posted again.
  ASSERT_EQ(Pass(), 0);
  EXPECT_EQ(Total(), 150);
}

TEST_F(ItemizerTest, APendingMultiplicationAndPaidRecallComputeNothing) {
  Ring(Plu(cola_, 150));
  ASSERT_EQ(Append(Line(ITM_MULT)), 0);
  ctx_->xPendReg.ubFlags = kPendMult;
  ASSERT_EQ(Pass(), 0);
  EXPECT_EQ(Total(), 150);
  EXPECT_EQ(+T()->computed, 2);
  EXPECT_EQ(ctx_->xPendReg.ubFlags, kPendMult);  // the multiplication stays pending

  ASSERT_EQ(Append(Plu(fries_, 250)), 0);
  key_event recall{};
  recall.swCode = 156;
  ASSERT_EQ(MngItemz(ctx_, &recall, nullptr, kItemzKey), 0);
  EXPECT_EQ(+T()->computed, 2);
  ASSERT_GE(Pass(), 0);
  EXPECT_EQ(Total(), 400);
  EXPECT_EQ(ctx_->xPendReg.ubFlags, 0);  // consumed with the line
  EXPECT_EQ(+LineRegCopy(ctx_, 2)->ubFlags, kPendMult);
}

TEST_F(ItemizerTest, LikeItemsMergeIntoTheFirstLine) {
  Ring(Plu(cola_, 150));
  Ring(Plu(cola_, 150));
  EXPECT_EQ(+T()->count, 2);
  EXPECT_EQ(Qty(0), 200);
  EXPECT_EQ(+Aux(0)->slAmount, 300);
  EXPECT_EQ(+Aux(0)->slBackupAmt, 300);
  EXPECT_EQ(Qty(1), 0);
  EXPECT_FALSE(Rec(1)->ubFlag4 & kItm4Master);
  EXPECT_EQ(Total(), 300);
  Ring(Plu(fries_, 250));
  EXPECT_EQ(Qty(2), 100);

  // With the option off each registration stands alone.
  Option(gen::kConsolidateLikeItems, 0);
  Ring(Plu(fries_, 250));
  EXPECT_EQ(Qty(2), 100);
  EXPECT_EQ(Qty(3), 100);
}

TEST_F(ItemizerTest, ANegativePluMergesIntoANegativeAmount) {
  itemz_rec deposit = Plu(cola_, 25);
  deposit.ubFlag4 = kItm4NegPlu;
  Ring(deposit);
  Ring(deposit);
  EXPECT_EQ(Qty(0), 200);
  EXPECT_EQ(+Aux(0)->slAmount, -50);
  EXPECT_EQ(Total(), -50);
}

TEST_F(ItemizerTest, OnlyPlainRegistrationsAreConsolidated) {
  const struct {
    const char* what;
    int status;
    uint8_t b2, b28, b30;
    int rc;
  } cases[] = {
      {"plain", kPlain, 0, 0, 0, 0},
      {"scaleable", kScale, 0, 0, 0, -53},
      {"gallonage", kGallon, 0, 0, 0, -67},
      {"condiment", kCondiment, 0, 0, 0, -67},
      {"return", kPlain, kItm2Return, 0, 0, -67},
      {"after a percent key", kPlain, 0x10, 0, 0, -67},
      {"netted by a percent key", kPlain, 0, kItm28Netted, 0, -67},
      {"promo", kPlain, 0, 0, kItm30Promo, -67},
      {"price from a barcode", kPlain, 0, 0, kItm30InStore, -67},
  };
  for (const auto& c : cases) {
    itemz_rec r = Plu(cola_, 150, c.status);
    r.ubFlag2 = c.b2;
    r.ubTax = c.b28;
    r.ubFlag30 = c.b30;
    EXPECT_EQ(IsConsAble(&r, 0), c.rc) << c.what;
  }
  const itemz_rec tax_byte = Line(ITM_TAXBYTE), function = Line(ITM_FUNC);
  EXPECT_EQ(IsConsAble(&tax_byte, 0), 0);
  EXPECT_EQ(IsConsAble(&function, 0), -67);
  itemz_rec condiment = Plu(cola_, 150, kCondiment);
  EXPECT_EQ(IsConsAble(&condiment, 1), 0);  // a correction may give a condiment back

  // Two weighed lines keep their own weights.
  itemz_rec weighed = Plu(cola_, 200, kScale);
  weighed.slQty = 1250;
  Ring(weighed);
  Ring(weighed);
  EXPECT_EQ(Qty(0), 1250);
  EXPECT_EQ(Qty(1), 1250);
  EXPECT_EQ(Total(), 500);
}

TEST_F(ItemizerTest, FindSameItemzSearchesItsRangeAndPassesOverEmptyLines) {
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Append(Plu(i == 1 ? fries_ : cola_, 150)), 0);
  Rec(0)->slQty = 0;
  Rec(2)->slQty = 100;
  Rec(3)->slQty = 100;
  const itemz_rec probe = *Rec(3);
  uint16_t found = 0;
  same_search forward{0, 4, 3, 0, 0};
  ASSERT_EQ(FindSameItemz(ctx_, &probe, &found, &forward), 0);
  EXPECT_EQ(found, 2);  // line 0 holds no quantity
  same_search backward{3, 0, 3, 1, 0};
  ASSERT_EQ(FindSameItemz(ctx_, &probe, &found, &backward), 0);
  EXPECT_EQ(found, 2);
  same_search self{3, 4, 3, 0, 1};
  ASSERT_EQ(FindSameItemz(ctx_, &probe, &found, &self), 0);
  EXPECT_EQ(found, 3);
  same_search none{3, 4, 3, 0, 0};
  EXPECT_EQ(FindSameItemz(ctx_, &probe, &found, &none), -37);

  // Display and merge marks do not count; the price does.
  itemz_rec marked = probe;
  marked.ubFlag4 |= kItm4Refresh | kItm4Master;
  marked.ubFlag2 |= 0x30;
  EXPECT_EQ(FindSameItemz(ctx_, &marked, &found, &forward), 0);
  itemz_rec dearer = probe;
  dearer.slPrice = 151;
  EXPECT_EQ(FindSameItemz(ctx_, &dearer, &found, &forward), -37);
}

TEST_F(ItemizerTest, AVoidOfAMergedRegistrationGivesOneUnitBack) {
  Ring(Plu(cola_, 150));
  Ring(Plu(cola_, 150));
  Ring(Plu(fries_, 250));
  ASSERT_EQ(Total(), 550);
  ASSERT_EQ(Tax1(), 12 + 12 + 21);

  ctx_->xPendReg.ubFlags = kPendVoid | kPendPrevVoid;
  Ring(Correction(1, 2));
  EXPECT_TRUE(Rec(1)->ubFlag2 & kItm2PvVoid);
  EXPECT_EQ(Qty(0), 100);
  EXPECT_EQ(+Aux(0)->slAmount, 150);  // the line holding the quantity shows what is left
  EXPECT_EQ(+Aux(0)->slBackupAmt, 150);
  EXPECT_EQ(Total(), 400);
  EXPECT_EQ(Taxable1(), 400);
  EXPECT_EQ(Tax1(), 12 + 21);
  EXPECT_TRUE(ctx_->ubPrevVoid);
  EXPECT_TRUE(ctx_->ulTransKind & 0x40);
  EXPECT_EQ(ctx_->xPendReg.ubFlags, 0);
  EXPECT_EQ(+T()->computed, 4);
  // The voided line is itemized no more.
  EXPECT_EQ(IsUpable(Rec(1)), -4);
  EXPECT_EQ(IsVoidAble(ctx_, Rec(1)), -67);
}

TEST_F(ItemizerTest, AnErrorCorrectTakesTheLastLineBack) {
  Ring(Plu(cola_, 150));
  Ring(Plu(fries_, 250));
  ctx_->xPendReg.ubFlags = kPendErrCorr;
  Ring(Correction(1, 2, 52));
  EXPECT_TRUE(Rec(1)->ubFlag2 & kItm2Corrected);
  EXPECT_TRUE(ctx_->ulTransKind & 0x40);
  EXPECT_EQ(Total(), 150);
  EXPECT_EQ(Tax1(), 12);
  // A correction with an empty range keeps the request for the next key.
  ctx_->xPendReg.ubFlags = kPendVoid | kPendReentry;
  Ring(Correction(3, 3));
  EXPECT_EQ(ctx_->xPendReg.ubFlags, kPendVoid | kPendReentry);
  EXPECT_EQ(Total(), 150);
}

TEST_F(ItemizerTest, AReturnIsCountedNegativeAndMarksItsSaleLine) {
  Ring(Plu(cola_, 150));
  itemz_rec back = Plu(cola_, 150);
  back.ubFlag2 = kItm2Return;
  Ring(back);
  EXPECT_EQ(Qty(1), -100);
  EXPECT_EQ(+Aux(1)->slAmount, -150);
  EXPECT_EQ(Total(), 0);
  EXPECT_TRUE(Rec(0)->ubFlag6 & kItm6Returned);
  EXPECT_TRUE(ctx_->ulTransKind & 0x20);
}

TEST_F(ItemizerTest, VoidableLines) {
  const struct {
    const char* what;
    itemz_rec rec;
    uint8_t pend;
    int rc;
  } cases[] = {
      {"PLU", Plu(cola_, 150), 0, 0},
      {"voided PLU", [&] { itemz_rec r = Plu(cola_, 150); r.ubFlag2 = kItm2PvVoid; return r; }(), 0, -67},
      {"paid PLU", [&] { itemz_rec r = Plu(cola_, 150); r.ubFlag7 = 1; return r; }(), 0, -67},
      {"link PLU", [&] { itemz_rec r = Plu(cola_, 150); r.ubFlag29 = kItm29Link; return r; }(), 0, -67},
      {"condiment", Plu(cola_, 150, kCondiment), 0, 0},
      {"condiment while a return is pending", Plu(cola_, 150, kCondiment), kPendReturn, -67},
      {"tip", Line(ITM_TIP), 0, 0},
      {"tip while a multiplication is pending", Line(ITM_TIP), kPendMult, -67},
      {"percent line while an error correct is pending", Line(ITM_PCNT), kPendErrCorr, -67},
      {"text", Line(ITM_TEXT), 0, 0},
      {"function line", Line(ITM_FUNC), 0, -67},
  };
  for (const auto& c : cases) {
    ctx_->xPendReg.ubFlags = c.pend;
    EXPECT_EQ(IsVoidAble(ctx_, &c.rec), c.rc) << c.what;
  }
}

TEST_F(ItemizerTest, PaidLinesAreItemizedOnlyWhileTheOwnContextPaysBySeat) {
  itemz_rec paid = Plu(cola_, 150);
  paid.ubFlag7 = 1;
  EXPECT_EQ(IsUpable(&paid), -4);
  GetECRpxgp()->ubSeatPayView = 1;
  EXPECT_EQ(IsUpable(&paid), 0);
  GetECRpxgp()->ubSeatPayView = 0;
}

TEST_F(ItemizerTest, APercentLineOverAMainItemAndSeparatorsAreFound) {
  ASSERT_EQ(Append(Plu(cola_, 150)), 0);
  ASSERT_EQ(Append(Line(ITM_PCNT)), 0);
  ASSERT_EQ(Append(Line(ITM_LINE)), 0);
  reinterpret_cast<itm_pcnt*>(Rec(1))->uwCode = 157;
  EXPECT_EQ(CheckSubPcnt(ctx_, 0), 1);
  EXPECT_EQ(CheckSubThings(ctx_, 0, Rec(0), 0), 1);
  Rec(1)->ubFlag2 = kItm2PvVoid;
  EXPECT_EQ(CheckSubPcnt(ctx_, 0), 0);
  EXPECT_EQ(CheckSubThings(ctx_, 0, Rec(0), 1), 0);
  EXPECT_EQ(CheckSubThings(ctx_, 0, Rec(0), 0), 1);
  EXPECT_EQ(GetItmLine(ctx_, T(), 0), 2);
  EXPECT_EQ(GetItmLine(ctx_, T(), 2), -1);
}

TEST_F(ItemizerTest, SubtotalLinesFromAPointOnAreLowered) {
  itemz_rec sub = Line(ITM_FUNC);
  reinterpret_cast<itm_func*>(&sub)->uwCode = 218;
  reinterpret_cast<itm_func*>(&sub)->slAmount = 1000;
  itemz_rec other = sub;
  reinterpret_cast<itm_func*>(&other)->uwCode = 32;
  ASSERT_EQ(Append(sub), 0);
  ASSERT_EQ(Append(sub), 0);
  ASSERT_EQ(Append(other), 0);
  AdjSubtotal(ctx_, 1, 150, 0);
  EXPECT_EQ(+reinterpret_cast<itm_func*>(Rec(0))->slAmount, 1000);
  EXPECT_EQ(+reinterpret_cast<itm_func*>(Rec(1))->slAmount, 850);
  EXPECT_EQ(+reinterpret_cast<itm_func*>(Rec(2))->slAmount, 1000);
}

TEST_F(ItemizerTest, RecoveryDropsTheLinesOfAnAbandonedKey) {
  Ring(Plu(cola_, 150));
  // An abandoned promo key: its promotion line and what follows go.
  ASSERT_EQ(Append(Line(ITM_PROMO)), 0);
  ASSERT_EQ(Append(Line(ITM_TEXT)), 0);
  ctx_->xPendReg.ubFlags = kPendPromo;
  RecoverItemz(ctx_);
  EXPECT_EQ(+T()->count, 1);
  EXPECT_EQ(+T()->computed, 1);

  // A pending multiplication whose PLU never came.
  ctx_->xPendReg.ubFlags = kPendMult;
  Ring(Line(ITM_MULT));
  ASSERT_EQ(T()->count, 2);
  RecoverItemz(ctx_);
  EXPECT_EQ(+T()->count, 1);

  // A percent line made through a pending percent key.
  ctx_->xPendReg = reg_pend{};
  ctx_->xPendReg.ubPcntKey = 1;
  Rec(0)->ubFlag2 = 0x10;
  itemz_rec coupon = Line(ITM_PCNT);
  reinterpret_cast<itm_pcnt*>(&coupon)->ubFlags = kPcnt44Coupon;
  reinterpret_cast<itm_pcnt*>(&coupon)->uwStart = 0;
  ASSERT_EQ(Append(coupon), 0);
  RecoverItemz(ctx_);
  EXPECT_EQ(+T()->count, 1);
  EXPECT_EQ(Rec(0)->ubFlag2 & kItm2PcntKeyMask, 0);

  // Nothing announced: nothing dropped.
  ctx_->xPendReg = reg_pend{};
  ASSERT_EQ(Append(Line(ITM_PROMO)), 0);
  RecoverItemz(ctx_);
  EXPECT_EQ(+T()->count, 2);
}

TEST_F(ItemizerTest, ACorrectionOfAPromoItemStartsAtItsPromotionLine) {
  ASSERT_EQ(Append(Plu(cola_, 150)), 0);
  ASSERT_EQ(Append(Line(ITM_PROMO)), 0);
  itemz_rec free_item = Plu(cola_, 150);
  free_item.ubFlag30 = kItm30Promo;
  ASSERT_EQ(Append(free_item), 0);
  int index = 2;
  ASSERT_EQ(GetEtcIndex(ctx_, &index, T()), 0);
  EXPECT_EQ(index, 1);
  index = 0;
  ASSERT_EQ(GetEtcIndex(ctx_, &index, T()), 0);
  EXPECT_EQ(index, 0);
  itemz_rec netted = Plu(cola_, 150);
  netted.ubTax |= kItm28Netted;
  ASSERT_EQ(Append(netted), 0);
  index = 3;
  EXPECT_EQ(GetEtcIndex(ctx_, &index, T()), -37);
}

// A line that fails part-way through a pass refuses the key: the lines
// before it are posted once, the failing line is dropped, and the next key
// posts nothing again.
TEST_F(ItemizerTest, AFailedPassPostsNothingTwice) {
  Ring(Plu(cola_, 150));
  ctx_->ubState = ctx_->ubPreState = ST_START;
  ASSERT_EQ(Append(Plu(fries_, 250)), 0);
  ASSERT_EQ(Append(Plu(kNotFoundPluRec + 1, 99)), 0);
  ASSERT_EQ(Append(Plu(cola_, 150)), 0);

  uint16_t line = 0;
  EXPECT_EQ(Pass(&line), -37);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(+T()->computed, 2);
  EXPECT_EQ(Total(), 400);
  // Asked again before the context is cleared, the pass starts at the failure.
  EXPECT_EQ(Pass(&line), -37);
  EXPECT_EQ(Total(), 400);
  EXPECT_EQ(Qty(1), 100);

  // Through the dispatcher: the error is shown and RegClear drops the rest.
  Lines();
  EXPECT_EQ(Key(kCursorDown), -37);
  EXPECT_TRUE(Has(Tagged(Lines(), "err"), "err -37 NO DATA")) << "the failure is shown";
  EXPECT_EQ(+T()->count, 2);
  EXPECT_EQ(+T()->computed, 2);
  EXPECT_EQ(Key(kCursorDown), 0);
  EXPECT_EQ(Total(), 400);
  EXPECT_EQ(Qty(0), 100);
  EXPECT_EQ(Qty(1), 100);
  EXPECT_EQ(Tax1(), 12 + 21);
  // The sale goes on.
  Ring(Plu(fries_, 250));
  EXPECT_EQ(Qty(1), 200);
  EXPECT_EQ(Total(), 650);
}

TEST_F(ItemizerTest, ALineOverTheSaleLimitIsRefusedWithoutPosting) {
  Ring(Plu(cola_, 150));
  Acc()->axAble[TAX_REC_SALE].slTotal = kSaleAmountLimit - 1000;
  ctx_->ubState = ctx_->ubPreState = ST_START;
  itemz_rec many = Plu(fries_, 250);
  many.slMult = 5;
  ASSERT_EQ(Append(many), 0);
  Lines();
  EXPECT_EQ(Key(kCursorDown), -51);
  EXPECT_EQ(+T()->count, 1);
  EXPECT_EQ(Total(), kSaleAmountLimit - 1000);
}

TEST_F(ItemizerTest, AFailedCorrectionDropsOnlyTheCorrectionLine) {
  Ring(Plu(cola_, 150));
  Ring(Plu(fries_, 250));
  Rec(0)->uwPluRec = kNotFoundPluRec + 1;  // its PLU was deleted since
  ctx_->xPendReg.ubFlags = kPendVoid;
  ASSERT_EQ(Append(Correction(0, 2)), 0);
  uint16_t line = 0;
  EXPECT_EQ(Pass(&line), -37);
  EXPECT_EQ(line, 0);
  // The FRIES line was taken back before the failure, and only once.
  EXPECT_TRUE(Rec(1)->ubFlag2 & kItm2PvVoid);
  EXPECT_EQ(Total(), 150);
  EXPECT_EQ(Pass(&line), -37);
  EXPECT_EQ(Total(), 150);
  RecoverItemz(ctx_);
  EXPECT_EQ(+T()->count, 2);
  EXPECT_EQ(+T()->computed, 2);
  EXPECT_EQ(ctx_->xPendReg.ubFlags, 0);
}

TEST_F(ItemizerTest, RealTimeJournalAndCorrectionsDoNotChangeTheAmounts) {
  Option(print::kJournalRealTime, 1);
  Ring(Plu(cola_, 150));
  Ring(Plu(cola_, 150));
  EXPECT_EQ(Qty(0), 200);
  EXPECT_EQ(Total(), 300);
}

TEST_F(ItemizerTest, ItemsChosenFromAListAreCounted) {
  ctx_->uwFuncListLevel = 1;
  ctx_->aubFuncListNum[1] = 2;
  itemz_rec two = Plu(cola_, 150);
  two.slMult = 2;
  Ring(two);
  EXPECT_EQ(+ctx_->aubFuncListItems[1], 2);
  ctx_->aubFuncListItems[1] = 254;
  Ring(Plu(fries_, 250));
  Ring(Plu(fries_, 250));
  EXPECT_EQ(+ctx_->aubFuncListItems[1], 0);  // wraps at 256
  ctx_->xPendReg.ubFlags = kPendVoid;
  Ring(Correction(0, 1));
  EXPECT_EQ(+ctx_->aubFuncListItems[1], 0);  // not below 0
}

}  // namespace

namespace {

// Lines told apart by their price, with their auxiliary records and line
// registrations marked the same.
class LineOrderTest : public ItemizerTest {
 protected:
  void Add(int id, int after = -1) {
    const itemz_rec r = Plu(cola_, id);
    const int slot = after < 0 ? T()->count : AppendLineAfter(ctx_, &r, after);
    if (after < 0) {
      ASSERT_EQ(Append(r), 0);
    }
    ASSERT_EQ(slot, T()->count - 1);
    Aux(slot)->slAmount = id;
    LineRegCopy(ctx_, slot)->slPrice = id;
  }
  // The ids in slot order, and whether each line's three parts agree.
  std::vector<int> Ids() {
    std::vector<int> ids;
    for (int i = 0; i < T()->count; ++i) {
      const int id = Rec(i)->slPrice;
      EXPECT_EQ(Aux(i)->slAmount, id) << "slot " << i;
      EXPECT_EQ(LineRegCopy(ctx_, i)->slPrice, id) << "slot " << i;
      ids.push_back(id);
    }
    return ids;
  }
};

TEST_F(LineOrderTest, WaitingLinesGoToTheirPrintedPlaces) {
  Add(1), Add(2), Add(3);                 // slots 0-2, in order
  Add(11, 0);                             // slot 3: after 1
  Add(12, 0);                             // slot 4: after 1, before 11
  Add(13, 3);                             // slot 5: after 11
  Add(14, 2);                             // slot 6: after the last line
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 11, 12, 13, 14}));  // appending moved nothing
  EXPECT_EQ(WaitingLines(ctx_), 4);
  EXPECT_EQ(LineFollows(Aux(4)), 1);

  PutLinesInOrder(ctx_);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 12, 11, 13, 2, 3, 14}));
  EXPECT_EQ(WaitingLines(ctx_), 0);
  EXPECT_EQ(+T()->count, 7);
  for (int i = 0; i < T()->count; ++i) EXPECT_EQ(LineFollows(Aux(i)), 0) << "slot " << i;

  // In order already, or a count the table's lines do not carry: nothing moves.
  PutLinesInOrder(ctx_);
  SetWaitingLines(ctx_, 2);
  PutLinesInOrder(ctx_);
  EXPECT_EQ(Ids(), (std::vector<int>{1, 12, 11, 13, 2, 3, 14}));
  EXPECT_EQ(WaitingLines(ctx_), 0);
}

TEST_F(LineOrderTest, AnAppendNeedsALineToFollowAndRoom) {
  const itemz_rec r = Plu(cola_, 150);
  EXPECT_EQ(AppendLineAfter(ctx_, &r, 0), -37);  // empty table
  Add(1);
  EXPECT_EQ(AppendLineAfter(ctx_, &r, 1), -37);
  EXPECT_EQ(AppendLineAfter(ctx_, &r, -1), -37);
  ctx_->pxVxItemz->count = uint16_t(T()->capacity - 1);
  EXPECT_EQ(AppendLineAfter(ctx_, &r, 0), -5);
  ctx_->pxVxItemz->count = 0;
  EXPECT_EQ(+T()->count, 1);
  EXPECT_EQ(WaitingLines(ctx_), 0);
}

TEST_F(LineOrderTest, AnotherInsertAndARecoveryPutTheLinesInOrderFirst) {
  Add(1), Add(2);
  Add(11, 0);
  ASSERT_EQ(Append(Plu(cola_, 3)), 0);
  EXPECT_EQ(Rec(1)->slPrice, 11);
  EXPECT_EQ(Rec(3)->slPrice, 3);
  EXPECT_EQ(WaitingLines(ctx_), 0);

  // An abandoned promo key: its promotion line, in printed order the last,
  // goes with what follows it; the line waiting before it stays.
  ASSERT_EQ(Append(Line(ITM_PROMO)), 0);
  Add(12, 0);
  ctx_->xPendReg.ubFlags = kPendPromo;
  RecoverItemz(ctx_);
  ASSERT_EQ(+T()->count, 5);
  EXPECT_EQ(Rec(1)->slPrice, 12);
  EXPECT_EQ(+Rec(4)->ubType, ITM_PLU);
  EXPECT_EQ(WaitingLines(ctx_), 0);
}

}  // namespace
