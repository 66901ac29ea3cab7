// Corrections as the cashier meets them: ERR.CORR. of the line entered
// last, VOID ITEM of the focused line with what belongs to it and by
// re-entry after CLEAR, MDSE RETURN, the promotion guard, and CANCEL of a
// sale and of a recalled check with its totals.
#include "engine/sale/correction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "devices/paper.h"
#include "engine/checkfile/check_store.h"
#include "engine/register/key_input.h"
#include "engine/itemz_fixture.h"
#include "engine/core/validation.h"
#include "store/bcd.h"
#include "store/employee_rec.h"
#include "store/mem_alloc.h"
#include "store/reg_num.h"
#include "support/devices/paper.h"
#include "support/store/totals.h"

namespace {

constexpr int kPlu = 167, kCursorUp = 92, kClear = 24, kCash = 18;
constexpr int kNew1 = 251, kRecall1 = 197, kStore1 = 214;
// Level-1 financial totals lines.
constexpr int kFinNetSales = 73, kFinCancel = 85, kFinMnm = 169;

using Counter = std::pair<long, long>;  // count, amount

class CorrTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    xValBuf = val_buf{};
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    SetGroup(kPlain, 0x02, 0, 0);
    SetGroup(kCondiment, 0, stgrp::kCondiment, 0, stgrp::kAddCondPrice);
    SetTax(1, 0);
    Option(gen::kConsolidateLikeItems, 0);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    ctx_->ubPriceLevel = 1;
    ctx_->ubKbdLevel = 1;
    Lines();
  }

  // A PLU of status group `status`.
  static void Plu(uint64_t code, int32_t price, int status = kPlain, uint8_t flags = kPluPreset) {
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    const std::string name = "ITEM" + std::to_string(code);
    std::memcpy(p.acDesc, name.data(), name.size());
    p.ubFlags = flags;
    p.ubGroup = 0x01;
    PutBcd(uint64_t(status), p.aubStatus, 2);
    PutBcd(uint64_t(price), p.axLevel[0].aubPrice, 4);
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
  }
  static void Fkey(int code, uint8_t s1, uint32_t amount = 0) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    k.ubStatus1 = s1;
    PutBcd(amount, k.aubAmount, 4);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  int Ring(uint64_t code) { return Key(kPlu, std::to_string(code).c_str()); }
  // CLEAR as the key scan hands it over.
  void Clear() {
    key_event ev{};
    InputManager(ctx_, &ev, IK_FUNC, 0, kClear);
  }
  int Count() { return T()->count; }
  bool IsVoided(int i) { return Rec(i)->ubFlag2 & kItm2PvVoid; }
  bool IsCorrected(int i) { return Rec(i)->ubFlag2 & kItm2Corrected; }
  std::string Errors() {
    std::string out;
    for (const std::string& l : Tagged(Lines(), "err")) out += l + "\n";
    return out;
  }
};

TEST_F(CorrTest, ErrorCorrectTakesBackTheLastLineOnce) {
  Plu(11, 150);
  Plu(12, 275);
  EXPECT_EQ(Key(kFcErrCorr), -67) << "nothing to correct";
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Key(kFcErrCorr), 0);
  EXPECT_TRUE(IsCorrected(1));
  EXPECT_FALSE(IsCorrected(0));
  EXPECT_EQ(Rec(2)->ubType, ITM_CORR);
  EXPECT_EQ(Total(), 150);
  EXPECT_EQ(ctx_->axFinCntl[82].count, 1);  // "ERROR CORRECT"
  EXPECT_EQ(ctx_->axFinCntl[82].amount, 275);
  // The corrected line is still the latest: a second correction is refused.
  EXPECT_EQ(Key(kFcErrCorr), -67);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Total(), 150);
  key_event point = Event(kFcErrCorr, "1.5");
  EXPECT_EQ(RegFuncCorr(ctx_, &point), -99);
}

// The corrected line gives up its row, also where like items consolidate.
TEST_F(CorrTest, ACorrectedLineLeavesTheSaleList) {
  Plu(11, 150);
  Plu(12, 275);
  for (int consolidate : {0, 1}) {
    Option(gen::kConsolidateLikeItems, consolidate);
    ASSERT_EQ(Ring(11), 0);
    ASSERT_EQ(Ring(12), 0);
    Lines();
    ASSERT_EQ(Key(kFcErrCorr), 0);
    EXPECT_TRUE(Has(Lines(), "rowdel 1")) << consolidate;
    ASSERT_EQ(Key(kFcCancel), 0);
  }
}

// A condiment put in after its main item is the line entered last, not
// the last line of the table.
TEST_F(CorrTest, ErrorCorrectFollowsInsertionOrder) {
  Plu(11, 500);
  Plu(12, 300);
  Plu(90, 50, kCondiment);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Key(kCursorUp), 0);
  ASSERT_EQ(Ring(90), 0);
  ASSERT_EQ(Count(), 3);
  ASSERT_EQ(Rec(2)->slPrice, 300) << "the condiment went in after its main item";
  ASSERT_EQ(Key(kFcErrCorr), 0);
  EXPECT_TRUE(IsCorrected(1));
  EXPECT_FALSE(IsCorrected(2));
  EXPECT_EQ(Total(), 800);
}

// The key's HALO limits the amount of every line it takes back.
TEST_F(CorrTest, ErrorCorrectHaloCoversTheLatestLine) {
  Plu(11, 1500);
  Fkey(kFcErrCorr, 0, 1000);
  ASSERT_EQ(Ring(11), 0);
  EXPECT_EQ(Key(kFcErrCorr), -26);
  EXPECT_FALSE(IsCorrected(0));
  EXPECT_EQ(Total(), 1500);
  // A registration merged into a like line carries no amount of its own.
  Option(gen::kConsolidateLikeItems, 1);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Qty(0), 200);
  EXPECT_EQ(Key(kFcErrCorr), -26);
  EXPECT_FALSE(IsCorrected(1));
  EXPECT_EQ(Total(), 3000);
}

TEST_F(CorrTest, VoidOfTheFocusedMainItemTakesItsCondiments) {
  Plu(11, 500);
  Plu(12, 300);
  Plu(90, 50, kCondiment);
  Plu(91, 70, kCondiment);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(90), 0);
  ASSERT_EQ(Ring(91), 0);
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Total(), 920);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Key(kCursorUp), 0);
  ASSERT_EQ(Key(kFcVoidItem), 0);
  // The correction line goes in after the lines it takes back.
  ASSERT_EQ(Count(), 5);
  EXPECT_TRUE(IsVoided(0));
  EXPECT_TRUE(IsVoided(1));
  EXPECT_TRUE(IsVoided(2));
  EXPECT_FALSE(IsVoided(4));
  const itm_pcnt* c = reinterpret_cast<const itm_pcnt*>(Rec(3));
  ASSERT_EQ(Rec(3)->ubType, ITM_CORR);
  EXPECT_EQ(c->uwStart, 0);
  EXPECT_EQ(c->uwEnd, 3);
  EXPECT_EQ(Total(), 300);
  EXPECT_EQ(ctx_->axFinCntl[83].count, 3);  // "PREVIOUS VOID": one per line
  EXPECT_EQ(ctx_->axFinCntl[83].amount, 620);
  // The voided line cannot be voided again; the focus moved to the last line.
  EXPECT_EQ(Key(kFcVoidItem), 0);
  EXPECT_TRUE(IsVoided(4));
  EXPECT_EQ(Total(), 0);
}

// A condiment voided alone: its main item keeps its line and, with no
// condiment left, loses the condiment mark.
TEST_F(CorrTest, VoidOfACondimentLeavesItsMainItem) {
  Plu(11, 500);
  Plu(90, 50, kCondiment);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(90), 0);
  ASSERT_TRUE(Rec(0)->ubFlag30 & kItm30SubCon);
  ASSERT_EQ(Key(kFcVoidItem), 0);  // the focus is on the condiment
  EXPECT_TRUE(IsVoided(1));
  EXPECT_FALSE(IsVoided(0));
  EXPECT_FALSE(Rec(0)->ubFlag30 & kItm30SubCon);
  EXPECT_EQ(Total(), 500);
}

// Each refusal leaves the focused line and the total as they were.
TEST_F(CorrTest, VoidItemRefusals) {
  Plu(11, 1500);
  enum Arrange { kNoVoidMark, kHalo, kServiced };
  struct Case {
    const char* what;
    Arrange arrange;
    int error;
  };
  const Case cases[] = {
      {"the sale's no-void mark", kNoVoidMark, -67},
      {"a HALO below the unit price", kHalo, -26},
      {"a serviced line without authority 8", kServiced, -83},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Ring(11), 0);
    switch (c.arrange) {
      case kNoVoidMark:
        ctx_->xTransOpt.ubFlags |= kTransOptNoVoid;
        break;
      case kHalo:
        Fkey(kFcVoidItem, 0, 1000);
        break;
      case kServiced:
        Rec(0)->ubFlag3 |= kItm3InCheck;
        ctx_->aubAuth[kAuthPermBase + 1] &= uint8_t(~0x08);
        break;
    }
    EXPECT_EQ(Key(kFcVoidItem), c.error) << c.what;
    EXPECT_FALSE(IsVoided(0)) << c.what;
    EXPECT_EQ(Count(), 1) << c.what;
    EXPECT_EQ(Total(), 1500) << c.what;
    ctx_->xTransOpt.ubFlags &= uint8_t(~kTransOptNoVoid);
    Rec(0)->ubFlag3 &= uint8_t(~kItm3InCheck);
    Fkey(kFcVoidItem, 0, 0);
    ASSERT_EQ(Key(kFcCancel), 0);
  }
}

TEST_F(CorrTest, VoidOfAConsolidatedLineGivesBackOneRegistration) {
  Option(gen::kConsolidateLikeItems, 1);
  Plu(11, 250);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Qty(0), 300);
  ASSERT_EQ(Key(kCursorUp), 0);
  ASSERT_EQ(Key(kFcVoidItem), 0);
  EXPECT_EQ(Qty(0), 200);
  EXPECT_FALSE(IsVoided(0));
  EXPECT_EQ(Total(), 500);
  EXPECT_EQ(ctx_->axFinCntl[83].amount, 250);
}

TEST_F(CorrTest, VoidByReentryAfterClear) {
  Plu(11, 150);
  Plu(12, 200);
  Plu(30, 0, kPlain, 0);  // open price
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Ring(11), 0);
  Clear();
  ASSERT_EQ(Key(kFcVoidItem), 0);
  EXPECT_EQ(ctx_->ubState, ST_VOID);
  ASSERT_EQ(Count(), 4) << "the placeholder waits for the PLU";
  ASSERT_EQ(Ring(11), 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_TRUE(IsVoided(2)) << "the nearest line of the PLU";
  EXPECT_FALSE(IsVoided(0));
  EXPECT_EQ(Total(), 350);
  EXPECT_FALSE(ctx_->xPendReg.ubFlags & kPendReentry);

  // A PLU the sale does not hold: the placeholder is gone and the void must
  // be started again.
  const int lines = Count();
  Clear();
  ASSERT_EQ(Key(kFcVoidItem), 0);
  EXPECT_EQ(Ring(30), -37);
  EXPECT_EQ(Count(), lines);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_FALSE(ctx_->xPendReg.ubFlags & kPendReentry);
  EXPECT_EQ(Errors(), "err -37 NO DATA\n");
  EXPECT_EQ(Ring(12), 0) << "a PLU key sells again";
  EXPECT_EQ(Total(), 550);

  // CLEAR leaves the Void state and drops the placeholder: the next PLU
  // sells, and ERR.CORR. is not held up by a void that no longer waits.
  Clear();
  const int before = Count();
  ASSERT_EQ(Key(kFcVoidItem), 0);
  Clear();
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(Count(), before);
  EXPECT_FALSE(ctx_->xPendReg.ubFlags & kPendReentry);
  ASSERT_EQ(Ring(11), 0);
  EXPECT_EQ(Total(), 700);
  Clear();
  ASSERT_EQ(Key(kFcVoidItem), 0);
  Clear();
  ASSERT_EQ(Key(kFcErrCorr), 0);
  EXPECT_TRUE(IsCorrected(Count() - 2));
  EXPECT_EQ(Total(), 550);
}

TEST_F(CorrTest, MerchandiseReturnAndItsHalo) {
  Plu(11, 1500);
  Plu(12, 800);
  Fkey(kFcMdseReturn, 0, 1000);
  ASSERT_EQ(Key(kFcMdseReturn), 0);
  EXPECT_EQ(ctx_->ubState, ST_RETURN);
  EXPECT_EQ(Ring(11), -26);
  EXPECT_EQ(Count(), 0);
  ASSERT_EQ(Key(kFcMdseReturn), 0);
  ASSERT_EQ(Ring(12), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_TRUE(Rec(0)->ubFlag2 & kItm2Return);
  EXPECT_EQ(Total(), -800);
  EXPECT_EQ(ctx_->axFinCntl[81].amount, -800);  // "MDSE RETURN"
}

// One paid and one free unit of a PLU: the paid one goes only after the free one.
TEST_F(CorrTest, PaidUnitOfAPromotionWaitsForTheFreeOne) {
  Plu(11, 400);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Append(Line(ITM_PROMO)), 0);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Count(), 3);
  Rec(2)->ubFlag30 |= kItm30Promo;
  EXPECT_EQ(CheckUnvoidedPromo(ctx_, 0), -175);
  EXPECT_EQ(CheckUnvoidedPromo(ctx_, 2), 0) << "the free unit itself may go";
  ctx_->swFocusItem = -1;
  bridge_.SetFocusedItem(0);
  EXPECT_EQ(Key(kFcVoidItem), -175);
  EXPECT_FALSE(IsVoided(0));
  Rec(2)->ubFlag2 |= kItm2PvVoid;  // the free unit voided
  EXPECT_EQ(CheckUnvoidedPromo(ctx_, 0), 0);
}

TEST_F(CorrTest, CancelPostsTheCancelCountersAndClosesTheSale) {
  Plu(11, 150);
  Plu(12, 275);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Ring(12), 0);
  // A promotion line the pass left: a cancelled sale posts none.
  itemz_tbl* promo = ctx_->pxVxItemz;
  itm_mnm mnm{};
  mnm.aubHead[0] = ITM_MNM;
  mnm.slAmount = -50;
  std::memcpy(ItemRec(promo, 0), &mnm, sizeof mnm);
  ItemRec(promo, 0)->slQty = 1;
  promo->count = promo->computed = 1;
  const Counter net = Fin(kFinNetSales), cancel = Fin(kFinCancel), mnm_total = Fin(kFinMnm);
  const uint32_t number = GetConsNo(ctx_);
  ASSERT_EQ(Key(kFcCancel), 0);
  EXPECT_EQ(Fin(kFinMnm), mnm_total);
  EXPECT_EQ(promo->count, 0);
  EXPECT_EQ(Fin(kFinCancel).first - cancel.first, 1);
  EXPECT_EQ(Fin(kFinCancel).second - cancel.second, 425);
  EXPECT_EQ(Fin(kFinNetSales), net) << "nothing of the sale is posted";
  EXPECT_EQ(GetConsNo(ctx_), number + 1);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  EXPECT_EQ(Total(), 0);
  EXPECT_EQ(ctx_->axFinCntl[kFinCancel].count, 0) << "the counters are committed and cleared";
  const std::string v(xValBuf.acText);
  EXPECT_EQ(v.substr(0, 6), "CANCEL");
  // The next key begins a new sale.
  ASSERT_EQ(Ring(12), 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Total(), 275);
}

TEST_F(CorrTest, CancelRefusalsLeaveTheSaleAlone) {
  Plu(11, 1500);
  ASSERT_EQ(Ring(11), 0);
  Fkey(kFcCancel, 0, 1000);
  const Counter cancel = Fin(kFinCancel);
  EXPECT_EQ(Key(kFcCancel), -26);
  ctx_->ubSplitCnt = 2;
  EXPECT_EQ(Key(kFcCancel), -67);
  ctx_->ubSplitCnt = 0;
  EXPECT_EQ(Fin(kFinCancel), cancel);
  EXPECT_EQ(Total(), 1500);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

TEST_F(CorrTest, CancelOfARecalledCheckNeedsAuthorityAndReleasesIt) {
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  SetCheckRemote(nullptr);
  Plu(11, 150);
  Plu(12, 275);
  ASSERT_EQ(Key(kNew1, "12"), 0);
  ASSERT_EQ(Ring(11), 0);
  ASSERT_EQ(Key(kStore1), 0);
  ASSERT_EQ(Key(kRecall1, "12"), 0);
  ASSERT_EQ(Ring(12), 0);
  const int lines = Count();
  const Counter cancel = Fin(kFinCancel);
  ctx_->aubAuth[kAuthPermBase + 1] &= uint8_t(~0x20);
  EXPECT_EQ(Key(kFcCancel), -83);
  EXPECT_EQ(Count(), lines);
  EXPECT_EQ(ctx_->ubChkOpen1, 1);
  EXPECT_EQ(Fin(kFinCancel), cancel);

  ctx_->aubAuth[kAuthPermBase + 1] |= 0x20;  // "9.  ALLOW CANCEL AFTER RECALL"
  ASSERT_EQ(Key(kFcCancel), 0);
  EXPECT_EQ(Fin(kFinCancel).second - cancel.second, 275) << "only this sale's part of the check";
  EXPECT_EQ(ctx_->ubChkOpen1, 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  // The check is back on the master as it was stored, held by nobody.
  uint8_t b[kCheckHeadSize] = {};
  auto* h = reinterpret_cast<check_head*>(b);
  PutBcd(12, h->aubNumber, 5);
  EXPECT_EQ(CheckHandle(ctx_, F_CHK_TBL1, kRecall1, 2, kChkOpExists, b, 0, 0, 0), -15);
  EXPECT_EQ(h->uwLines, 1);
}

// Once the cancelled sale is posted, a clerk-interrupt check that cannot be
// opened again is shown, and the key still closes the sale.
TEST_F(CorrTest, CancelAnswersSuccessOnceThePostingIsDone) {
  Plu(11, 150);
  ASSERT_EQ(Ring(11), 0);
  ctx_->ubClkChkOpen = 1;  // no clerk-interrupt master answers
  const Counter cancel = Fin(kFinCancel);
  EXPECT_EQ(Key(kFcCancel), 0);
  EXPECT_EQ(Fin(kFinCancel).first - cancel.first, 1);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  EXPECT_EQ(ctx_->ubClkChkOpen, 0);
  EXPECT_FALSE(Tagged(Lines(), "err").empty()) << "the failure is shown";
}

}  // namespace
