// The percent keys as the cashier meets them: the ordered refusals that
// insert nothing, item and sale discounts by rate and amount, the coupon for
// the next PLU, the "DO IT" discount and the selective discount over a
// promotion table.
#include "engine/sale/pcnt_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/itemz_fixture.h"
#include "engine/sale/correction.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/plu_reg.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "store/func_key_opts.h"
#include "store/plu.h"

namespace {

constexpr int kPlu = 167, kSubtotal = 218, kPcnt1 = 157, kPcnt2 = 158;
constexpr int kGrpNoDisc = 6;  // a status group without "ALLOW DISCOUNT?" and "ALLOW SURCHARGE?"
constexpr int kGrpNoSurch = 7;  // "ALLOW DISCOUNT?" only

// The masks of the percent key's options, each in the byte the test sets.
namespace po {
constexpr uint8_t kInactive = fk::pcnt::kInactive.mask, kManager = fk::pcnt::kManager.mask,
                  kSale = fk::pcnt::kSale.mask, kAmount = fk::pcnt::kAmount.mask, kSurcharge = fk::pcnt::kPlus.mask,
                  kOpen = fk::pcnt::kOpen.mask;
constexpr uint8_t kOverride = fk::pcnt::kOverride.mask, kOverrideManager = fk::pcnt::kOverrideManager.mask,
                  kAutoSeat = fk::pcnt::kAutoCheckSeat.mask, kNetsItem = fk::pcnt::kNetsItemTotal.mask,
                  kCouponsNoSbtl = fk::pcnt::kCouponsWithoutSbtl.mask;
constexpr uint8_t kOnlyOne = fk::pcnt::kOnlyOne.mask, kDoIt = fk::pcnt::kDoItDiscount.mask,
                  kSelective = fk::pcnt::kSelective.mask;
}  // namespace po

class PcntKeyTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    xValBuf = val_buf{};
    SetGroup(kPlain, 0x02, 0, 0);
    AllowDiscount(kPlain, 0x60);
    SetGroup(kGrpNoDisc, 0, 0, 0);
    AllowDiscount(kGrpNoDisc, 0);
    SetGroup(kGrpNoSurch, 0, 0, 0);
    AllowDiscount(kGrpNoSurch, stgrp::kAllowDiscount);
    SetTax(1, 0);  // amounts stay those of the items
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    ctx_->ubPriceLevel = 1;
    ctx_->ubKbdLevel = 1;
    Plu(11, 100);
    Plu(12, 250);
    Plu(13, 300, kGrpNoDisc);
    Plu(14, 300, kGrpNoSurch);
    Lines();
  }

  static void AllowDiscount(int group, uint8_t bits) {
    uint8_t g[stgrp::kSize] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(group - 1), 1, g), 1);
    g[15] = bits;
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(group - 1), 1, g), 0);
  }
  static void Plu(uint64_t code, int32_t price, int status = kPlain) {
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, "ITEM", 4);
    p.ubFlags = kPluPreset;
    p.ubGroup = 0x03;
    PutBcd(uint64_t(status), p.aubStatus, 2);
    PutBcd(uint64_t(price), p.axLevel[0].aubPrice, 4);
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    EXPECT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
  }
  // Programs percent key `code`: its rate or amount and status bytes 21..23.
  static void PcntKey(int code, uint32_t value, uint8_t s2, uint8_t s3 = 0, uint8_t s4 = 0) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    PutBcd(value, k.aubAmount, 4);
    k.ubStatus2 = s2;
    k.ubStatus3 = s3;
    k.ubStatus4 = s4;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  int Ring(uint64_t code) { return Key(kPlu, std::to_string(code).c_str()); }
  // Focuses the sale-list row of the n-th item (0-based).
  void Focus(int row) { bridge_.SetFocusedItem(row); }
  itm_pcnt* P(int i) { return reinterpret_cast<itm_pcnt*>(Rec(i)); }
  int Count() { return T()->count; }
};

// Each row programs % 1, sets the sale up and presses the key once: the
// refusal comes in the order the key checks, and the sale keeps its lines.
struct Refusal {
  const char* what;
  uint32_t value;
  uint8_t s2, s3, s4;
  const char* digits;
  std::function<void()> setup;
  int want;
};

TEST_F(PcntKeyTest, RefusalsComeInOrderAndInsertNothing) {
  const auto none = [] {};
  const auto subtotal = [this] { ASSERT_EQ(Key(kSubtotal), 0); };
  const auto on_no_disc = [this] {
    ASSERT_EQ(Ring(13), 0);
    Focus(2);
  };
  const auto on_no_surch = [this] {
    ASSERT_EQ(Ring(14), 0);
    Focus(2);
  };
  const auto manager_pw = [] { ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0); };
  const Refusal cases[] = {
      {"split payment", 10000, 0, 0, 0, "", [this] { ctx_->ubSplitCnt = 2; }, -67},
      {"amount key with decimals", 0, po::kOpen | po::kAmount | po::kSale, 0, 0, "1.50", subtotal, -67},
      {"sale key without subtotal", 10000, po::kSale, 0, 0, "", none, -56},
      {"inactive", 10000, po::kInactive | po::kSale, 0, 0, "", subtotal, -29},
      {"manager refused", 10000, po::kManager, 0, 0, "", manager_pw, -32},
      {"group without ALLOW DISCOUNT", 10000, 0, 0, 0, "", on_no_disc, -43},
      {"group without ALLOW SURCHARGE", 10000, po::kSurcharge, 0, 0, "", on_no_surch, -141},
      {"item rate after subtotal", 10000, 0, 0, 0, "", subtotal, -67},
      {"open key without digits", 0, po::kOpen, 0, 0, "", none, -67},
      {"preset key not programmed", 0, 0, 0, 0, "", none, -44},
      {"preset digits without override", 10000, 0, 0, 0, "5", none, -66},
      {"preset override needs the manager", 10000, 0, po::kOverride | po::kOverrideManager, 0, "5", manager_pw, -32},
      {"rate of 100 %", 0, po::kOpen, 0, 0, "100", none, -26},
      {"four integer digits", 0, po::kOpen, 0, 0, "1000", none, -4},
      {"four decimals", 0, po::kOpen, 0, 0, "1.2345", none, -4},
      {"rate of zero", 0, po::kOpen, 0, 0, "0", none, -4},
      {"amount of six digits", 0, po::kOpen | po::kAmount | po::kSale, 0, 0, "123456", subtotal, -4},
      {"open rate over its HALO", 5000, po::kOpen, 0, 0, "6", none, -26},
      {"HALO override needs the manager", 5000, po::kOpen, po::kOverride | po::kOverrideManager, 0, "6", manager_pw,
       -32},
      {"DO IT without the amount paid", 0, po::kSale | po::kAmount, 0, po::kDoIt, "", subtotal, -22},
      {"selective table 0", 0, 0, 0, po::kSelective, "", none, -22},
      {"selective table not allocated", 0, 0, 0, po::kSelective, "1", none, -51},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Ring(11), 0);
    ASSERT_EQ(Ring(12), 0);
    Focus(0);
    c.setup();
    PcntKey(kPcnt1, c.value, c.s2, c.s3, c.s4);
    const int before = Count();
    EXPECT_EQ(Key(kPcnt1, c.digits), c.want);
    EXPECT_EQ(Count(), before);
    EXPECT_EQ(ItemRec(T(), 0)->ubFlag2 & kItm2PcntKeyMask, 0);
    // A fresh sale for the next row.
    ctx_->ubSplitCnt = 0;
    ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 0), 0);
    ASSERT_EQ(Key(kSubtotal), 0);
    ASSERT_EQ(Key(kFcCash), 0);
  }
}

TEST_F(PcntKeyTest, OneDiscountPerSale) {
  PcntKey(kPcnt1, 10000, po::kSale, 0, po::kOnlyOne);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Key(kSubtotal), 0);
  ASSERT_EQ(Key(kPcnt1), 0);
  // The discount computation marks the sale; the line still stands.
  ASSERT_TRUE(ctx_->ubOneDiscGiven);
  EXPECT_EQ(Key(kPcnt1), -166);
  EXPECT_TRUE(Has(Tagged(Lines(), "err"), "err -166 MULTIPLE DISCOUNT NOT ALLOWED"));
  EXPECT_EQ(Count(), 2);

  // An item key refuses a second line of its own code on the same item.
  PcntKey(kPcnt2, 0, po::kOpen, 0, po::kOnlyOne);
  ASSERT_EQ(Key(kFcCash), 0);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(12), 0);
  Focus(0);
  ASSERT_EQ(Key(kPcnt2, "5"), 0);
  Focus(0);
  EXPECT_EQ(Key(kPcnt2, "5"), -166);
  EXPECT_EQ(Count(), 3);
}

TEST_F(PcntKeyTest, AnItemRateGoesAfterTheFocusedItem) {
  PcntKey(kPcnt1, 0, po::kOpen);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(12), 0);
  Focus(0);
  ASSERT_EQ(Key(kPcnt1, "12.5"), 0);
  ASSERT_EQ(Count(), 3);
  ASSERT_EQ(Rec(1)->ubType, ITM_PCNT);
  EXPECT_EQ(P(1)->uwCode, kPcnt1);
  EXPECT_EQ(P(1)->uwStart, 0);
  EXPECT_EQ(P(1)->uwEnd, 1);
  EXPECT_EQ(P(1)->slValue, 12500);  // thousandths of a percent
  EXPECT_EQ(P(1)->ubFlags, 0x10);   // key number 1
  EXPECT_EQ(P(1)->ubLastGroup, 0x03);
  EXPECT_EQ(Rec(1)->ubFlag3 & kItm3SaleDisc, 0);
  EXPECT_EQ(Rec(0)->ubFlag2 & kItm2PcntKeyMask, 0x10);
  EXPECT_EQ(Aux(1)->slAmount, -13);  // 12.5 % of 1.00, rounded up at .5
  EXPECT_EQ(Rec(2)->slPrice, 250);
  // A preset rate on the last item, in void mode.
  PcntKey(kPcnt2, 5000, 0);
  ctx_->ubVoidMode = 1;
  Focus(2);
  ASSERT_EQ(Key(kPcnt2), 0);
  ctx_->ubVoidMode = 0;
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(P(3)->uwStart, 2);
  EXPECT_EQ(P(3)->uwEnd, 3);
  EXPECT_EQ(P(3)->slValue, 5000);
  EXPECT_TRUE(Rec(3)->ubFlag3 & kItm3VoidMode);
  EXPECT_EQ(Rec(2)->ubFlag2 & kItm2PcntKeyMask, 0x20);
}

TEST_F(PcntKeyTest, SaleDiscountsFollowTheSubtotal) {
  PcntKey(kPcnt1, 10000, po::kSale);
  PcntKey(kPcnt2, 0, po::kSale | po::kAmount | po::kOpen);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Key(kSubtotal), 0);
  EXPECT_TRUE(ctx_->xPendReg.ubSubtotal);
  ASSERT_EQ(Key(kPcnt1), 0);
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(P(3)->uwStart, 0);
  EXPECT_EQ(P(3)->uwEnd, 3);
  EXPECT_EQ(P(3)->slValue, 10000);
  EXPECT_TRUE(Rec(3)->ubFlag3 & kItm3SaleDisc);
  EXPECT_EQ(Rec(3)->ubSeat, 0);
  EXPECT_EQ(Aux(3)->slAmount, -45);
  EXPECT_EQ(Total(), 405);
  // An amount; the range stops before trailing function lines. (Its sign
  // turned in VOID mode is met by the coupon key-script cases: a sale rung
  // in VOID mode from its first line.)
  ASSERT_EQ(Key(kPcnt2, "150"), 0);
  ASSERT_EQ(Count(), 5);
  EXPECT_EQ(P(4)->slValue, 150);
  EXPECT_EQ(P(4)->uwEnd, 4);
  // The sale ends and the subtotal mark with it.
  ASSERT_EQ(Key(kFcCash), 0);
  EXPECT_FALSE(ctx_->xPendReg.ubSubtotal);
  EXPECT_FALSE(ctx_->ubOneDiscGiven);
}

// An item rung after SUBTOTAL ends the subtotal: item rate keys work
// again and sale keys want a new subtotal.
TEST_F(PcntKeyTest, AnItemAfterTheSubtotalEndsIt) {
  PcntKey(kPcnt1, 10000, 0);
  PcntKey(kPcnt2, 10000, po::kSale);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Key(kSubtotal), 0);
  EXPECT_EQ(Key(kPcnt1), -67);
  ASSERT_EQ(Ring(12), 0);
  EXPECT_FALSE(ctx_->xPendReg.ubSubtotal);
  EXPECT_EQ(Key(kPcnt2), -56);
  ASSERT_EQ(Key(kPcnt1), 0);
  EXPECT_EQ(Total(), 100 + 250 - 25);
}

// ERR.CORR. right after a percent key takes its discount or surcharge back
// once: the sale total, the item's own amounts and the key's counter are
// as before the key.
TEST_F(PcntKeyTest, ErrorCorrectOfAPercentLineTakesItBackOnce) {
  struct Case {
    const char* what;
    uint32_t value;
    uint8_t s2, s3;
    bool subtotal;
    int32_t with;
  } cases[] = {
      {"item rate", 10000, 0, 0, false, 325},
      {"item rate that nets", 10000, 0, po::kNetsItem, false, 325},
      {"sale rate", 10000, po::kSale, 0, true, 315},
      {"sale rate that nets", 10000, po::kSale, po::kNetsItem, true, 315},
      {"sale amount", 100, po::kSale | po::kAmount, 0, true, 250},
      {"item surcharge amount", 50, po::kAmount | po::kSurcharge, 0, false, 400},
  };
  for (const Case& c : cases) {
    PcntKey(kPcnt1, c.value, c.s2, c.s3);
    ASSERT_EQ(Ring(11), 0);
    ASSERT_EQ(Ring(12), 0);
    if (c.subtotal) {
      ASSERT_EQ(Key(kSubtotal), 0);
    }
    ASSERT_EQ(Key(kPcnt1), 0) << c.what;
    ASSERT_EQ(Total(), c.with) << c.what;
    ASSERT_EQ(Key(kFcErrCorr), 0) << c.what;
    EXPECT_EQ(Total(), 350) << c.what;
    EXPECT_EQ(ctx_->axFinCntl[63].amount, 0) << c.what;  // "% 1"
    for (int i : {0, 1}) {
      EXPECT_EQ(+Aux(i)->slNetAmt, -1) << c.what;
      EXPECT_EQ(+Aux(i)->slBackupAmt, +Aux(i)->slAmount) << c.what;
    }
    ASSERT_EQ(Key(kFcCancel), 0);
  }
}

TEST_F(PcntKeyTest, AutoCheckSeatGivesALinePerSeatWithItems) {
  PcntKey(kPcnt1, 10000, po::kSale, po::kAutoSeat);
  ctx_->ubChkOpen1 = 1;
  ctx_->ubCurrentSeat = 1;
  ASSERT_EQ(Ring(11), 0);
  ctx_->ubCurrentSeat = 3;
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Rec(0)->ubSeat, 1);
  ASSERT_EQ(Rec(1)->ubSeat, 3);
  ASSERT_EQ(Key(kSubtotal), 0);
  // Room for one of the two lines: the key inserts neither.
  const uint16_t capacity = T()->capacity;
  T()->capacity = uint16_t(Count() + ctx_->pxVxItemz->count + 1);
  EXPECT_EQ(Key(kPcnt1), -5);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(ctx_->ubCurrentSeat, 3);
  T()->capacity = capacity;
  ASSERT_EQ(Key(kPcnt1), 0);
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(Rec(2)->ubSeat, 1);
  EXPECT_EQ(Rec(3)->ubSeat, 3);
  for (int i : {2, 3}) {
    EXPECT_EQ(Rec(i)->ubType, ITM_PCNT);
    EXPECT_TRUE(P(i)->ubFlags & kPcnt44Seat);
  }
  EXPECT_FALSE(ctx_->ubSeatState & kSeatEntered);
  ctx_->ubChkOpen1 = 0;
}

TEST_F(PcntKeyTest, ASaleCouponMaySetTheSubtotalItself) {
  PcntKey(kPcnt1, 100, po::kSale | po::kAmount, po::kCouponsNoSbtl);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Key(kPcnt1), 0);
  EXPECT_TRUE(ctx_->xPendReg.ubSubtotal);
  EXPECT_EQ(P(1)->slValue, 100);
}

TEST_F(PcntKeyTest, AnItemAmountIsACouponForTheNextPlu) {
  PcntKey(kPcnt2, 50, po::kAmount);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Key(kPcnt2), 0);
  ASSERT_EQ(Count(), 2);
  EXPECT_TRUE(P(1)->ubFlags & kPcnt44Coupon);
  EXPECT_EQ(P(1)->uwEnd, 0);
  EXPECT_EQ(P(1)->slValue, 50);
  EXPECT_EQ(Aux(1)->slAmount, -50);
  EXPECT_EQ(ctx_->ubState, ST_COUPON);
  EXPECT_TRUE(ctx_->xPendReg.ubFlags2 & kPend2Coupon);
  EXPECT_EQ(int32_t(ctx_->xPendReg.slCouponAmt), 50);
  EXPECT_EQ(int(ctx_->xPendReg.uwCouponCode), kPcnt2);
  // The next PLU registers at the coupon amount.
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(Rec(2)->slPrice, 50);
  EXPECT_EQ(Rec(2)->ubFlag2 & kItm2PcntKeyMask, 0x20);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

TEST_F(PcntKeyTest, DoItDiscountsDownToTheAmountPaid) {
  PcntKey(kPcnt1, 0, po::kSale | po::kAmount, 0, po::kDoIt);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Key(kSubtotal), 0);
  ASSERT_EQ(Key(kPcnt1, "300"), 0);
  EXPECT_EQ(P(2)->slValue, 300 - 350);
  EXPECT_EQ(Aux(2)->slAmount, -50);
  // A HALO below the discount refuses it unless overriding is allowed.
  PcntKey(kPcnt2, 20, po::kSale | po::kAmount, 0, po::kDoIt);
  EXPECT_EQ(Key(kPcnt2, "250"), -26);
  PcntKey(kPcnt2, 20, po::kSale | po::kAmount, po::kOverride, po::kDoIt);
  EXPECT_EQ(Key(kPcnt2, "250"), 0);
  EXPECT_EQ(P(3)->slValue, -50);
}

TEST_F(PcntKeyTest, AMultiplicationNeedsAnAmountKey) {
  PcntKey(kPcnt1, 10000, 0);
  ASSERT_EQ(Ring(11), 0);
  ctx_->xPendReg.ubFlags |= kPendMult;
  Focus(0);
  EXPECT_EQ(Key(kPcnt1), -67);
  EXPECT_EQ(Count(), 1);
}

// Selective discounts: promotion table 1 of type 3 holds (PLU 11, set of 2)
// at 1.50 a set.
class SelectiveTest : public PcntKeyTest {
 protected:
  void SetUp() override {
    PcntKeyTest::SetUp();
    alloc_para a = *MemAllocRec();
    a.uwMnmTables = 2;
    ASSERT_GE(Apply(a), 0);
    Table(1, MNM_SELECTALL, 11, 2, 150);
    Table(2, MNM_MIXMATCH, 11, 2, 150);
    PcntKey(kPcnt1, 0, 0, 0, po::kSelective);
  }
  static void Table(int n, uint8_t type, uint64_t code, int qty, uint32_t price) {
    mnm_table t{};
    ASSERT_GE(GetFileRec(F_MNM_TBL, uint16_t(n - 1), 1, &t), 0);
    t.ubType = type;
    PutBcd(price, t.aubPrice, 4);
    PutBcd(code, t.axEntry[0].aubCode, 9);
    PutBcd(uint64_t(qty), t.axEntry[0].aubQty, 2);
    ASSERT_EQ(PutFileRec(F_MNM_TBL, uint16_t(n - 1), 1, &t), 0);
  }
};

TEST_F(SelectiveTest, FiveUnitsGiveTwoSetsAndTheRestIsSplitOff) {
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Ring(11), 0);  // one line of 5 with its merged registrations
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Rec(0)->slQty, 500);
  const int32_t before = Total();
  ASSERT_EQ(Key(kPcnt1, "1"), 0);
  ASSERT_EQ(Count(), 7);
  EXPECT_EQ(Rec(0)->slQty, 400);
  EXPECT_TRUE(Rec(0)->aubReg[kItmRegByte52] & kItm52SelDisc);
  EXPECT_EQ(Rec(0)->ubFlag2 & kItm2PcntKeyMask, 0x10);
  // The selective line follows the line's registrations, before the split-off unit.
  ASSERT_EQ(Rec(4)->ubType, ITM_PCNT);
  EXPECT_EQ(P(4)->slValue, 1);  // the table
  EXPECT_EQ(P(4)->slDiscount, -300);
  EXPECT_EQ(P(4)->ubFlags46, kPcnt46Selective);
  EXPECT_EQ(P(4)->uwStart, 0);
  EXPECT_EQ(P(4)->uwEnd, 4);
  EXPECT_EQ(Aux(4)->slAmount, -300);
  EXPECT_EQ(Total(), before - 300);
  EXPECT_EQ(Rec(5)->slQty, 100);
  EXPECT_EQ(Rec(5)->aubCode[8], Rec(0)->aubCode[8]);
  EXPECT_FALSE(Rec(5)->aubReg[kItmRegByte52] & kItm52SelDisc);
  // Pressed again, nothing more qualifies: the rest makes no set.
  ASSERT_EQ(Key(kPcnt1, "1"), 0);
  EXPECT_EQ(Count(), 7);
}

TEST_F(SelectiveTest, ALineBelowASetCannotGiveUpItsRest) {
  Option(gen::kConsolidateLikeItems, 0);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Key(kPcnt1, "1"), -122);
  EXPECT_EQ(Count(), 2);
  EXPECT_FALSE(Rec(0)->aubReg[kItmRegByte52] & kItm52SelDisc);
}

TEST_F(SelectiveTest, OtherTablesAndTheOption) {
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(11), 0);
  EXPECT_EQ(Key(kPcnt1, "2"), -210);
  Option(gen::kSuppressSelDiscountError, 1);
  EXPECT_EQ(Key(kPcnt1, "2"), 0);
  EXPECT_EQ(Count(), 2);
}

}  // namespace
