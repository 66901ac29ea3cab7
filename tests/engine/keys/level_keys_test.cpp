// The level, shift, modifier, waste and buy-one-get-one keys as a cashier
// meets them, and the pop-back of the levels after an item or a sale.
#include "engine/keys/level_keys.h"
#include "engine/sale/levels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/plu_sale_fixture.h"
#include "engine/sale/plu_reg.h"
#include "engine/totals/report_kinds.h"
#include "engine/core/validation.h"
#include "store/employee_rec.h"
#include "store/reg_num.h"
#include "store/tender_data.h"

namespace {

constexpr int kPriLvl2 = 171, kPriLvl12 = 181, kKbdLvl3 = 61, kShiftChange = 80, kModi1 = 136, kModi3 = 138,
              kWaste = 242, kBogo = 193, kReturn = 118, kPcnt1 = 157, kKpRouting = 248, kCash = 18,
              kCancel = 16, kSubtotal = 218;

class LevelKeysTest : public PluSaleTest {
 protected:
  void SetUp() override {
    PluSaleTest::SetUp();
    xValBuf = val_buf{};
    Option(level::kPriceLevel, 0);
    Option(level::kKeyboardLevel, 0);
    Option(level::kPluModKeys, 0);
    ASSERT_EQ(SetOptBcd(level::kDefaultPriceLevel, 1), 0);
  }

  static void Name(int code, const char* name) {
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 1);
    std::memset(k.acName, 0, sizeof k.acName);
    std::memcpy(k.acName, name, std::strlen(name));
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }
  // Manager authority is asked for and refused: a manager password is set
  // and the box is cancelled.
  void ManagerRefuses() {
    ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
    bridge_.QueueAnswer("cancel");
  }
  std::vector<std::string> Notes() { return Tagged(Lines(), "note"); }
};

TEST_F(LevelKeysTest, IsValidLevelKeepsLevelsForKeysThatBelongToTheNextItem) {
  // A % key as an item amount discount: ITEM (0x08 clear), AMOUNT (0x20), MINUS (0x40 clear).
  SetStatus(kPcnt1, 0, 0x20);
  SetStatus(kPcnt1 + 1, 0, 0x20 | 0x40);  // a surcharge lets the levels go
  const struct {
    int code, kind, valid;
  } cases[] = {
      {0, kLevelPrice, 1},          {167, kLevelScreenKbd, 1},        {kReturn, kLevelPrice, 0},
      {kBogo, kLevelModifier, 0},   {kModi1, kLevelPrice, 0},         {kModi1 + 9, kLevelScreenKbd, 0},
      {kModi1, kLevelModifier, 1},  {kPcnt1, kLevelPrice, 0},         {kPcnt1, kLevelModifier, 0},
      {kPcnt1 + 1, kLevelPrice, 1}, {kModi1 + 10, kLevelPrice, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidLevel(c.code, c.kind), c.valid) << c.code << " kind " << c.kind;
  // A time activation in force lets every level go.
  pxData[sysvar::kTimeActLvlMark] = 2;
  EXPECT_EQ(IsValidLevel(kReturn, kLevelPrice), 1);
  EXPECT_EQ(IsValidLevel(kModi1, kLevelScreenKbd), 1);
  pxData[sysvar::kTimeActLvlMark] = 0;
}

TEST_F(LevelKeysTest, CheckLevelsPopsBackByOptionEndAndKey) {
  ASSERT_EQ(SetOptBcd(level::kDefaultKeyboardLevel, 1), 0);
  const struct {
    int option, end, full, code;
    bool popped;
  } cases[] = {
      {0, 1, 1, 0, false},        // STAY DOWN never
      {1, 0, 1, 0, false},        // TRANS. POPUP only at the end
      {1, 1, 1, 0, true},         //
      {2, 0, 1, 167, true},       // ITEM POPUP after every item
      {2, 0, 1, kReturn, false},  // ... but not for a key that belongs to the next item
      {2, 0, 0, 0, false},        // the price level only with `full`
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.option) + " end " + std::to_string(c.end) + " code " + std::to_string(c.code));
    Option(level::kPriceLevel, c.option);
    Option(level::kKeyboardLevel, c.option);
    ctx_->ubPriceLevel = 7;
    ctx_->ubKbdLevel = 4;
    ctx_->ubLevelsChanged = 1;
    EXPECT_EQ(CheckLevels(ctx_, c.end, c.full, c.code), 0);
    EXPECT_EQ(ctx_->ubPriceLevel, c.popped ? 1 : 7);
    if (c.full) {
      EXPECT_EQ(ctx_->ubKbdLevel, c.popped ? 1 : 4);
      EXPECT_EQ(ctx_->ubLevelsChanged, c.popped ? 1 : 0);
    }
  }
}

TEST_F(LevelKeysTest, CheckLevelsModifiersKitchenPeriodAndAnOptionOfThree) {
  // Modifiers pop back under their own option, even after a modifier key.
  Option(level::kPluModKeys, 2);
  ctx_->ulModiFlags = 0x5;
  EXPECT_EQ(CheckLevels(ctx_, 0, 1, kModi1), 0);
  EXPECT_EQ(ctx_->ulModiFlags, 0u);
  ctx_->ulModiFlags = 0x5;
  EXPECT_EQ(CheckLevels(ctx_, 0, 1, kPcnt1 + 2), 0);
  EXPECT_EQ(ctx_->ulModiFlags, 0u);

  // The kitchen period override goes only at the end, and only under TRANS.POP UP.
  ctx_->ubKpPeriod = 3;
  EXPECT_EQ(CheckLevels(ctx_, 1, 1, 0), 0);
  EXPECT_EQ(ctx_->ubKpPeriod, 3);
  SetStatus(kKpRouting, 0x02);
  EXPECT_EQ(CheckLevels(ctx_, 0, 1, 0), 0);
  EXPECT_EQ(ctx_->ubKpPeriod, 3);
  EXPECT_EQ(CheckLevels(ctx_, 1, 1, 0), 0);
  EXPECT_EQ(ctx_->ubKpPeriod, 0);

  // A value no editor offers stops before the later parts.
  Option(level::kPriceLevel, 3);
  ctx_->ubPriceLevel = 7;
  ctx_->ulModiFlags = 0x5;
  EXPECT_EQ(CheckLevels(ctx_, 1, 1, 0), -1);
  EXPECT_EQ(ctx_->ubPriceLevel, 7);
  EXPECT_EQ(ctx_->ulModiFlags, 0x5u);
}

TEST_F(LevelKeysTest, ClerksLevelsComeFromTheEmployeeOrTheTimeActivation) {
  Option(level::kUseClerkPriceShiftLevel, 1);
  Option(level::kPriceLevel, 2);
  reinterpret_cast<cashier_rec*>(ctx_->aubEmpRec)->ubPriceLevel = 0x04;
  ctx_->ubPriceLevel = 9;
  EXPECT_EQ(CheckLevels(ctx_, 0, 1, 0), 0);
  EXPECT_EQ(ctx_->ubPriceLevel, 4);
  pxData[sysvar::kTimeActLvlMark] = 2;
  pxData[sysvar::kTimeActPrcLvl] = 6;
  EXPECT_EQ(CheckLevels(ctx_, 0, 1, 0), 0);
  EXPECT_EQ(ctx_->ubPriceLevel, 6);
  // Nobody signed on: the time-activated price level, whatever the options.
  Option(level::kPriceLevel, 0);
  pxData[sysvar::kTimeActLvlMark] = 0;
  ctx_->swEmpNo = 0;
  ctx_->ubPriceLevel = 9;
  EXPECT_EQ(CheckLevels(ctx_, 0, 0, 0), 0);
  EXPECT_EQ(ctx_->ubPriceLevel, 6);
  pxData[sysvar::kTimeActPrcLvl] = 0;
  EXPECT_EQ(CheckLevels(ctx_, 0, 0, 0), 0);
  EXPECT_EQ(ctx_->ubPriceLevel, 1);
}

TEST_F(LevelKeysTest, PriceLevelKeyRefusalsChangeNothing) {
  ctx_->aubAuth[kAuthPermBase + 3] &= uint8_t(~0x20);
  EXPECT_EQ(Key(kPriLvl2), -83);
  EXPECT_EQ(ctx_->ubPriceLevel, 1);
  ctx_->aubAuth[kAuthPermBase + 3] |= 0x20;

  SetStatus(kPriLvl2, 0x02);  // "MANAGER REQUIRED?"
  ManagerRefuses();
  EXPECT_EQ(Key(kPriLvl2), -32);
  EXPECT_EQ(ctx_->ubPriceLevel, 1);
  EXPECT_EQ(OptBcdValue(level::kDefaultPriceLevel), 1);
}

TEST_F(LevelKeysTest, PriceLevelStaysDownAsTheDefaultOrPopsBackAfterTheItem) {
  // STAY DOWN: the level becomes the default, in packed BCD.
  EXPECT_EQ(Key(kPriLvl12), 0);
  EXPECT_EQ(ctx_->ubPriceLevel, 12);
  EXPECT_EQ(FileAddr(F_LEVEL_OPT)[3], 0x12);
  EXPECT_TRUE(Has(Lines(), "note PRICE LVL12"));
  ASSERT_EQ(SetOptBcd(level::kDefaultPriceLevel, 1), 0);

  // ITEM POPUP: the next PLU sells at level 2, then the level is 1 again.
  alloc_para alloc = *MemAllocRec();
  alloc.uwPriceLevels = 2;
  ASSERT_GE(Apply(alloc), 0);
  Option(level::kPriceLevel, 2);
  TwoLevelPlu(77);
  EXPECT_EQ(Key(kPriLvl2), 0);
  EXPECT_EQ(ctx_->ubPriceLevel, 2);
  ASSERT_EQ(Ring(77), 0);
  EXPECT_EQ(Aux(Count() - 1)->slAmount, 250);
  EXPECT_EQ(ctx_->ubPriceLevel, 1);
  ASSERT_EQ(Ring(77), 0);
  EXPECT_EQ(Aux(Count() - 1)->slAmount, 100);
}

TEST_F(LevelKeysTest, KeyboardLevelKeySetsTheLevelAndUnderStayDownTheDefault) {
  EXPECT_EQ(Key(kKbdLvl3), 0);
  EXPECT_EQ(ctx_->ubKbdLevel, 3);
  EXPECT_EQ(OptBcdValue(level::kDefaultKeyboardLevel), 3);
  Option(level::kKeyboardLevel, 1);
  EXPECT_EQ(Key(kKbdLvl3 - 1), 0);
  EXPECT_EQ(ctx_->ubKbdLevel, 2);
  EXPECT_EQ(OptBcdValue(level::kDefaultKeyboardLevel), 3);
}

TEST_F(LevelKeysTest, ModifiersAccumulateOrOverwriteAndTheHistoryNamesThemAll) {
  Name(kModi1, "LARGE");
  Name(kModi3, "HOT");
  EXPECT_EQ(Key(kModi1), 0);
  EXPECT_EQ(ctx_->ubState, ST_MODI);
  EXPECT_EQ(Key(kModi3), 0);
  EXPECT_EQ(ctx_->ulModiFlags, 0x5u);
  EXPECT_TRUE(Has(Notes(), "note HOT"));

  ctx_->ulModiFlags = 0;
  Option(level::kUseModifierHistory, 1);
  EXPECT_EQ(Key(kModi1), 0);
  EXPECT_EQ(Key(kModi3), 0);
  EXPECT_TRUE(Has(Notes(), "note LARGE HOT"));

  Option(level::kModifierOverwritesPrev, 1);
  EXPECT_EQ(Key(kModi1), 0);
  EXPECT_EQ(ctx_->ulModiFlags, 0x1u);

  SetStatus(kModi1 + 1, 0x02);  // "MANAGER REQUIRED?"
  ManagerRefuses();
  EXPECT_EQ(Key(kModi1 + 1), -32);
  EXPECT_EQ(ctx_->ulModiFlags, 0x1u);
}

TEST_F(LevelKeysTest, DigitsBeforeAModifierStayTheNextPlusQuantity) {
  Option(gen::kDirectMultEnable, 1);
  Plu(55, 100);
  KbdKey(1, 55);
  key_event ev{};
  ASSERT_EQ(InputManager(ctx_, &ev, IK_NUMPAD, 0, 2), 1);
  ASSERT_EQ(InputManager(ctx_, &ev, IK_FUNC, 0, kModi1), 0);
  ASSERT_EQ(ProcessKeys(ctx_, &ev, 1), 0);
  EXPECT_STREQ(ctx_->acEntry, "2");
  EXPECT_EQ(ctx_->ubEntryCnt, 1);
  ASSERT_EQ(Key(kKbdPlu, ctx_->acEntry, 1), 0);
  EXPECT_EQ(Qty(Count() - 1), 200);
  EXPECT_EQ(Rec(Count() - 1)->ulModi, 0x1u);
}

TEST_F(LevelKeysTest, ShiftChangeShowsTheOldAndNewShift) {
  EXPECT_EQ(Key(kShiftChange, "3"), -67);  // manual shift change not used
  Option(report::kUseManualShiftChange, 1);
  ASSERT_EQ(SetOptBcd(report::kDefaultShiftLevel, 1), 0);
  for (const char* bad : {"5", "0"}) EXPECT_EQ(Key(kShiftChange, bad), -67) << bad;
  EXPECT_EQ(GetCurrentShift(), 0);
  Lines();
  EXPECT_EQ(Key(kShiftChange, "3"), 0);
  EXPECT_EQ(GetCurrentShift(), 3);
  EXPECT_TRUE(Has(Lines(), "box NOTIFICATION: SHIFT CHANGE : 1 -> 3"));
  EXPECT_EQ(Key(kShiftChange, "2"), 0);
  EXPECT_TRUE(Has(Lines(), "box NOTIFICATION: SHIFT CHANGE : 3 -> 2"));

  // The shift is kept in the battery-backed memory: a restart keeps posting
  // to it.
  ASSERT_FALSE(Restart());
  EXPECT_EQ(GetCurrentShift(), 2);
  uint8_t shifts[4] = {};
  MkDayShiftInx(1200, shifts);
  EXPECT_EQ(shifts[1], 1);
}

TEST_F(LevelKeysTest, WasteOnAndOffPostsTheItemsAsWasteAndIssuesAReceipt) {
  Plu(41, 150);
  const uint32_t cons = GetConsNo(ctx_);
  EXPECT_EQ(Key(kWaste), 0);
  EXPECT_EQ(ctx_->ubState, ST_WASTE);
  EXPECT_TRUE(ctx_->ubSaleMode & kSaleModeWaste);
  EXPECT_EQ(ctx_->ubListFirstLine, 1);
  ASSERT_EQ(Ring(41), 0);
  ASSERT_EQ(Ring(41), 0);
  EXPECT_EQ(ctx_->ubState, ST_WASTE);
  EXPECT_TRUE(Rec(0)->ubFlag30 & kItm30Waste);
  EXPECT_EQ(Key(kCash), -67);  // no tender closes a waste transaction

  EXPECT_EQ(Key(kWaste), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_EQ(ctx_->ubPreState, ST_READY);
  EXPECT_EQ(ctx_->ubSaleEnd, 1);
  EXPECT_FALSE(ctx_->ubSaleMode & kSaleModeWaste);
  EXPECT_EQ(ctx_->ubListFirstLine, 0);
  EXPECT_EQ(GetConsNo(ctx_), cons + 1);
  EXPECT_EQ(xValBuf.ubKind, 13);
  int32_t validated = 0;
  std::memcpy(&validated, &xValBuf.slAmount, sizeof validated);
  EXPECT_EQ(validated, 325);  // 3.00 and 8.25 % tax
  EXPECT_EQ(T()->printed, T()->count);

  // The next sale is a sale again.
  ASSERT_EQ(Ring(41), 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_FALSE(Rec(Count() - 1)->ubFlag30 & kItm30Waste);
}

TEST_F(LevelKeysTest, CancelEndsWasteMode) {
  Plu(41, 150);
  ASSERT_EQ(Key(kWaste), 0);
  ASSERT_EQ(Ring(41), 0);
  ASSERT_EQ(Key(kCancel), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_FALSE(ctx_->ubSaleMode & kSaleModeWaste);
  EXPECT_EQ(ctx_->ubListFirstLine, 0);
  EXPECT_EQ(ctx_->uwWasteRow, 0);

  // The next sale is a sale: its item is sold and paid.
  ASSERT_EQ(Ring(41), 0);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_FALSE(Rec(Count() - 1)->ubFlag30 & kItm30Waste);
  EXPECT_EQ(Key(kCash), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

TEST_F(LevelKeysTest, ClosingWasteNeedsTheManagerWhenAsked) {
  Plu(41, 150);
  SetStatus(kWaste, 0x02);
  EXPECT_EQ(Key(kWaste), 0);  // the first press asks nobody
  ASSERT_EQ(Ring(41), 0);
  ManagerRefuses();
  EXPECT_EQ(Key(kWaste), -32);
  EXPECT_EQ(ctx_->ubState, ST_WASTE);
  EXPECT_TRUE(ctx_->ubSaleMode & kSaleModeWaste);
  EXPECT_EQ(ctx_->ubSaleEnd, 0);
}

TEST_F(LevelKeysTest, BuyOneGetOneMakesTheNextItemFree) {
  // Two bought, the second one given free.
  Plu(41, 150);
  EXPECT_EQ(Key(kBogo), -67);  // nothing to promote yet
  ASSERT_EQ(Ring(41), 0);
  ASSERT_EQ(Ring(41), 0);
  EXPECT_EQ(Key(kBogo), 0);
  EXPECT_EQ(ctx_->ubState, ST_PROMO);
  ASSERT_EQ(Count(), 3);
  const itemz_rec* promo = Rec(2);
  EXPECT_EQ(promo->ubType, ITM_PROMO);
  EXPECT_TRUE(promo->ubFlag4 & kItm4Master);
  EXPECT_EQ(reinterpret_cast<const itm_func*>(promo)->uwCode, kBogo);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(promo)[37], ctx_->ubLastMainGroup);

  ASSERT_EQ(Ring(41), 0);
  ASSERT_EQ(Count(), 4);
  EXPECT_TRUE(Rec(3)->ubFlag30 & kItm30Promo);
  EXPECT_FALSE(ctx_->xPendReg.ubFlags & kPendPromo);
  EXPECT_EQ(Total(), 150);
}

TEST_F(LevelKeysTest, ASecondBuyOneGetOneBeforeTheItemIsRefused) {
  Plu(41, 150);
  ASSERT_EQ(Ring(41), 0);
  ASSERT_EQ(Key(kBogo), 0);
  EXPECT_EQ(Key(kBogo), -67);
}

TEST_F(LevelKeysTest, SubtotalGivesTheCheaperOfAPairFreeThroughTheKey) {
  SetGroup(kPlain, 0x02, 0, 0, 0x04);  // "42. BUY 1 GET 1 FREE"
  Plu(41, 1000);
  Plu(42, 800);
  ASSERT_EQ(Ring(41), 0);
  ASSERT_EQ(Ring(42), 0);
  ASSERT_EQ(Key(kSubtotal), 0);
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(Rec(2)->ubType, ITM_PROMO);
  EXPECT_EQ(reinterpret_cast<const itm_func*>(Rec(2))->uwCode, kBogo);
  EXPECT_TRUE(Rec(3)->ubFlag30 & kItm30Promo);
  EXPECT_EQ(Total(), 1000);
  EXPECT_FALSE(ctx_->xPendReg.ubFlags & kPendPromo);
  EXPECT_EQ(ctx_->xTransOpt.uwPizzaCnt, 0);
  EXPECT_EQ(Key(kCash), 0);
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

TEST_F(LevelKeysTest, AKeyRefusedAfterBuyOneGetOneTakesThePromotionBack) {
  Plu(41, 150);
  ASSERT_EQ(Ring(41), 0);
  ASSERT_EQ(Key(kBogo), 0);
  EXPECT_LT(Key(kSubtotal), 0);  // no SUBTOTAL while a promotion waits
  EXPECT_EQ(Count(), 1);
  EXPECT_FALSE(ctx_->xPendReg.ubFlags & kPendPromo);

  // The next item is sold at its price, and BUY1 GET1 FREE works again.
  ASSERT_EQ(Ring(41), 0);
  EXPECT_FALSE(Rec(Count() - 1)->ubFlag30 & kItm30Promo);
  EXPECT_EQ(Total(), 300);
  ASSERT_EQ(Key(kBogo), 0);
  ASSERT_EQ(Ring(41), 0);
  EXPECT_TRUE(Rec(Count() - 1)->ubFlag30 & kItm30Promo);
  EXPECT_EQ(Total(), 150);
}

}  // namespace
