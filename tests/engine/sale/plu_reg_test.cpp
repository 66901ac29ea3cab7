// PLU registration as a signed-on cashier meets it: PLUs rung by code, by
// touch and keyboard key and by in-store barcode; the ordered refusals; the
// record that is built; like items, condiments, repeats and the sale limit;
// and the helpers of the registration path.
#include "engine/sale/plu_reg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/itemz_fixture.h"
#include "engine/sale/plu_codes.h"
#include "engine/sale/sale_list.h"
#include "engine/core/validation.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/non_plu.h"

namespace {

constexpr int kPlu = 167, kTouchPlu = 1001, kKbdPlu = 1002;

class PluRegTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    ctx_->ubPriceLevel = 1;
    ctx_->ubKbdLevel = 1;
    Lines();
  }

  // Sets option bytes of status group n.
  static void Group(int n, std::initializer_list<std::pair<int, uint8_t>> bytes) {
    uint8_t g[stgrp::kSize] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, g), 1);
    for (const auto& [at, v] : bytes) g[at] = v;
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(n - 1), 1, g), 0);
  }
  // A PLU of status group `status`; its record number.
  static uint16_t Plu(uint64_t code, int32_t price, int status = kPlain, uint8_t flags = kPluPreset,
                      uint8_t group = 0x03) {
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, "ITEM", 4);
    p.ubFlags = flags;
    p.ubGroup = group;
    PutBcd(uint64_t(status), p.aubStatus, 2);
    PutBcd(uint64_t(price), p.axLevel[0].aubPrice, 4);
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    EXPECT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
    int position = 0, record = 0;
    EXPECT_EQ(BinSrh(p.aubPluCode, &position, &record), 1);
    return uint16_t(record);
  }
  // PLU `code` behind keyboard position `position` of level 1.
  static void KbdKey(int position, uint64_t code) {
    uint8_t rec[9] = {};
    PutBcd(code, rec, 9);
    ASSERT_EQ(PutFileRec(F_RKBDNLU, uint16_t(position - 1), 1, rec), 0);
  }
  int Ring(uint64_t code) { return Key(kPlu, std::to_string(code).c_str()); }
  int Count() { return T()->count; }
  std::string Errors() {
    std::string out;
    for (const std::string& l : Tagged(Lines(), "err")) out += l + "\n";
    return out;
  }
};

TEST_F(PluRegTest, APluRungByCodeBuildsItsLine) {
  const uint16_t rec = Plu(4711, 150, kPlain, kPluPreset, 0x12);
  ASSERT_EQ(Ring(4711), 0);
  ASSERT_EQ(Count(), 1);
  const itemz_rec* r = Rec(0);
  EXPECT_EQ(r->ubType, ITM_PLU);
  EXPECT_EQ(r->slPrice, 150);
  EXPECT_EQ(r->uwStatus, kPlain);
  EXPECT_EQ(r->uwPluRec, rec);
  EXPECT_EQ(r->ubGroup, 0x12);
  EXPECT_EQ(r->ubTax & 0x3F, 0x01);  // taxable by tax 1
  EXPECT_EQ(r->ubFlag29 & kItm29EntryMask, 0);
  EXPECT_FALSE(r->ubFlag2 & kItm2NoDisp);
  uint8_t code[9] = {};
  PutBcd(4711, code, 9);
  EXPECT_EQ(std::memcmp(r->aubCode, code, 9), 0);
  EXPECT_EQ(Qty(0), 100);
  EXPECT_EQ(Aux(0)->slAmount, 150);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(ctx_->ubPreState, ST_START);
  EXPECT_EQ(ctx_->ubLastMainGroup, 0x12);
  EXPECT_TRUE(ctx_->ubSeatState & kSeatItemDone);
  EXPECT_EQ(Total(), 150);
}

TEST_F(PluRegTest, PluKeysOfTheTouchListsAndTheKeyboard) {
  Plu(4711, 150);
  Plu(4712, 250, kPlain, kPluPreset | kPluOverride);
  Option(gen::kAllowPluPresetOverride, 1);
  uint8_t nlu[12] = {};
  PutBcd(4711, nlu, 9);
  ASSERT_EQ(PutFileRec(F_NLU, 0, 1, nlu), 0);
  KbdKey(5, 4712);
  ASSERT_EQ(Key(kTouchPlu, "", 1), 0);
  ASSERT_EQ(Key(kKbdPlu, "", 5), 0);
  // Digits before a preset PLU key override its price.
  ASSERT_EQ(Key(kKbdPlu, "199", 5), 0);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(Rec(0)->slPrice, 150);
  EXPECT_EQ(Rec(1)->slPrice, 250);
  EXPECT_EQ(Rec(2)->slPrice, 199);
  EXPECT_EQ(Total(), 599);
}

TEST_F(PluRegTest, RefusalsBeforeTheLookupLeaveTheSaleAlone) {
  Plu(4711, 150);
  ASSERT_EQ(Ring(4711), 0);
  EXPECT_EQ(Key(kKbdPlu, "1.5", 5), -4);
  ctx_->ubSplitCnt = 2;
  EXPECT_EQ(Ring(4711), -67);
  ctx_->ubSplitCnt = 0;
  Option(gen::kEnforceEatInAtBegin, 1);
  EXPECT_EQ(Ring(4711), -16);
  Option(gen::kEnforceEatInAtBegin, 0);
  SetStatus(148, 0x02);  // P/BAL "MUST BE ENTERED AT START OF SALE?"
  EXPECT_EQ(Ring(4711), -49);
  SetStatus(148, 0);
  EXPECT_EQ(Ring(4799), -37);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Total(), 150);
  EXPECT_EQ(ctx_->ubState, ST_START);
  EXPECT_EQ(Errors(), "err -4 BAD VALUE\nerr -67 WRONG SEQUENCE\nerr -16 EAT-IN/TAKE-OUT/DRV-THRU\n"
                      "err -49 P/BAL REQUIRED\nerr -37 NO DATA\n");
}

TEST_F(PluRegTest, TheLastFreeSlotRegistersAndAFullTableRefuses) {
  Plu(4711, 150);
  T()->capacity = 2;
  ASSERT_EQ(Ring(4711), 0);
  Option(gen::kConsolidateLikeItems, 0);
  ASSERT_EQ(Ring(4711), 0);
  EXPECT_EQ(Ring(4711), -5);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Total(), 300);
}

TEST_F(PluRegTest, StatusGroupAndInactiveRefusals) {
  Plu(1, 100, 0);
  Plu(2, 100, kPlain, kPluPreset | kPluInactive);
  Group(6, {{13, 0x02}});
  Plu(3, 100, 6);
  EXPECT_EQ(Ring(1), -112);
  EXPECT_EQ(Ring(2), -29);
  EXPECT_EQ(Ring(3), -29);
  EXPECT_EQ(Count(), 0);
}

TEST_F(PluRegTest, GroupRulesRefuseInOrder) {
  Group(6, {{13, 0x40}, {14, 0x02}});  // negative and gallonage
  Plu(1, 100, 6);
  EXPECT_EQ(Ring(1), -35);
  Group(7, {{13, 0x40}});  // negative
  Plu(2, 100, 7);
  Option(gen::kMgrNegativeSales, 1);
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 1234), 0);
  EXPECT_EQ(Ring(2), -32);
  Group(8, {{19, 0x01}});  // manager required
  Plu(3, 100, 8);
  EXPECT_EQ(Ring(3), -32);
  ASSERT_EQ(SetOptBcd(smode::kManagerPassword, 0), 0);
  ASSERT_EQ(Ring(2), 0);
  EXPECT_TRUE(Rec(0)->ubFlag4 & kItm4NegPlu);
  EXPECT_EQ(Aux(0)->slAmount, -100);

  // A weight waits for a scaleable PLU; a scaleable PLU needs a weight.
  Plu(4, 100, kPlain);
  Plu(5, 100, kScale);
  ctx_->xPendReg.ubFlags |= kPendWeight;
  EXPECT_EQ(Ring(4), -133);
  ctx_->xPendReg.ubFlags &= uint8_t(~kPendWeight);
  EXPECT_EQ(Ring(5), -54);
  Group(kScale, {{14, stgrp::kScaleable | 0x20}});  // auto scale: no scale is attached
  EXPECT_EQ(Ring(5), -29);
  EXPECT_EQ(Count(), 1);
}

TEST_F(PluRegTest, PromoWasteNonAddAndReturnRules) {
  Group(6, {{15, 0x00}});  // neither promo nor waste
  Plu(1, 100, 6);
  ctx_->xPendReg.ubFlags |= kPendPromo;
  EXPECT_EQ(Ring(1), -96);
  ctx_->xPendReg.ubFlags = 0;
  ctx_->ubSaleMode |= kSaleModeWaste;
  EXPECT_EQ(Ring(1), -97);
  ctx_->ubSaleMode = 0;

  Group(7, {{16, 0x02}});  // non-add number compulsory
  Plu(2, 100, 7);
  EXPECT_EQ(Ring(2), -42);
  ctx_->ubCondState |= kCondNonAddNow;
  ASSERT_EQ(Ring(2), 0);
  EXPECT_EQ(ctx_->ubCondState & (kCondNonAddNow | kCondNonAddUsed), kCondNonAddUsed);

  // A merchandise return within its HALO.
  Plu(3, 150);
  ctx_->xPendReg.ubFlags |= kPendReturn;
  ctx_->xPendReg.slHalo = 100;
  EXPECT_EQ(Ring(3), -26);
  ctx_->xPendReg.ubFlags |= kPendReturn;
  ctx_->xPendReg.slHalo = 150;
  ASSERT_EQ(Ring(3), 0);
  EXPECT_TRUE(Rec(1)->ubFlag2 & kItm2Return);
  EXPECT_EQ(Aux(1)->slAmount, -150);
}

TEST_F(PluRegTest, SeatNumbers) {
  Plu(1, 100);
  ctx_->aubAuth[16] |= 0x80;  // "29. COMP. SEAT# FOR EACH ENTRY"
  EXPECT_EQ(Ring(1), -20);
  ctx_->ubSeatState |= kSeatEntered;
  ctx_->ubCurrentSeat = 3;
  ASSERT_EQ(Ring(1), 0);
  EXPECT_EQ(Rec(0)->ubSeat, 3);
  // SEAT # pops up: the next item needs its seat again.
  EXPECT_FALSE(ctx_->ubSeatState & kSeatEntered);
  ctx_->aubAuth[16] &= uint8_t(~0x80);

  ctx_->ubCurrentSeat = 0;
  Option(gen::kSetDefaultSeatTo1, 1);
  Option(gen::kConsolidateLikeItems, 0);
  ASSERT_EQ(Ring(1), 0);
  EXPECT_EQ(Rec(1)->ubSeat, 1);
  EXPECT_EQ(ctx_->ubCurrentSeat, 1);
}

TEST_F(PluRegTest, TheSaleStaysWithinItsAmountLimit) {
  Plu(1, 99999999);
  Plu(2, 5);
  Plu(3, 1);
  Option(gen::kConsolidateLikeItems, 0);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Ring(1), 0);
  ASSERT_EQ(Ring(2), 0);
  EXPECT_EQ(Total(), 500000000);
  EXPECT_EQ(Ring(3), -51);
  EXPECT_EQ(Count(), 6);
}

TEST_F(PluRegTest, TheLimitHoldsForTheExtendedAmountOfAQuantityBarcode) {
  const uint8_t fmt[4] = {5, 2, 0x04, 0};  // prefix 23: item 5, quantity 2
  ASSERT_EQ(PutFileRec(F_NON_PLU, 4, 1, fmt), 0);
  const std::string item = "231234500";
  Plu(std::stoull(item + char('0' + MakeCD(item.c_str()))), 99999999);
  // The quantity of a code that is refused is given back.
  EXPECT_EQ(Ring(2399999067), -37);
  EXPECT_EQ(Count(), 0);
  EXPECT_FALSE(ctx_->xPendReg.ubFlags & kPendMult);
  // 99,999,999 is within the limit, six of it is not.
  EXPECT_EQ(Ring(2312345067), -51);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Total(), 0);
  EXPECT_FALSE(ctx_->xPendReg.ubFlags & kPendMult);
  ASSERT_EQ(Ring(2312345022), 0);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Rec(0)->ubType, ITM_MULT);
  EXPECT_EQ(Rec(1)->slMult, 2);
  EXPECT_EQ(Total(), 199999998);
}

TEST_F(PluRegTest, AWeightBarcodeSellsAScalePluByItsWeight) {
  const uint8_t fmt[4] = {5, 5, 0x02, 3};  // prefix 22: item 5, weight in thousandths
  ASSERT_EQ(PutFileRec(F_NON_PLU, 3, 1, fmt), 0);
  const std::string code = "221234500000";
  Plu(std::stoull(code + char('0' + MakeCD(code.c_str()))), 400, kScale);
  ASSERT_EQ(Key(kPlu, "2212345012502"), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Rec(0)->slQty, 1250);
  EXPECT_EQ((Rec(0)->ubFlag3 >> 4) & 0x03, 3);
  EXPECT_FALSE(Rec(0)->ubFlag29 & kItm29NotThreeDec);
  EXPECT_EQ(Aux(0)->slAmount, 500);
  EXPECT_EQ(ctx_->ubState, ST_START);
}

TEST_F(PluRegTest, LikeItemsMergeUnlessAPercentLineCoversThem) {
  Plu(1, 150);
  Plu(2, 250);
  ASSERT_EQ(Ring(1), 0);
  ASSERT_EQ(Ring(2), 0);
  ASSERT_EQ(Ring(1), 0);
  // The registration goes right after its like line and merges into it.
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(Qty(0), 200);
  EXPECT_EQ(Aux(0)->slAmount, 300);
  EXPECT_EQ(Qty(1), 0);
  EXPECT_EQ(Rec(2)->uwPluRec, Rec(0)->uwPluRec + 1);
  EXPECT_EQ(Total(), 550);

  // A percent line over the first line keeps the next one apart.
  itemz_rec pcnt{};
  pcnt.ubType = ITM_PCNT;
  reinterpret_cast<itm_pcnt*>(&pcnt)->uwCode = 157;
  SetStatus(157, 0, 0);
  ctx_->swFocusItem = 0;
  ASSERT_EQ(Itemz2Buffer(ctx_, &pcnt, kInsAfterFocus, nullptr), 0);
  ASSERT_GE(Pass(), 0);
  ASSERT_EQ(Count(), 4);
  ASSERT_EQ(Ring(1), 0);
  ASSERT_EQ(Count(), 5);
  EXPECT_EQ(Qty(4), 100);
  EXPECT_EQ(Qty(0), 200);
}

TEST_F(PluRegTest, WithoutConsolidationEachRegistrationStandsAlone) {
  Plu(1, 150);
  Option(gen::kConsolidateLikeItems, 0);
  ASSERT_EQ(Ring(1), 0);
  ASSERT_EQ(Ring(1), 0);
  EXPECT_EQ(Qty(0), 100);
  EXPECT_EQ(Qty(1), 100);
}

TEST_F(PluRegTest, PressingTheSameOpenPluKeyAgainRepeatsItsPrice) {
  Plu(1, 0, kPlain, 0);  // open price
  KbdKey(9, 1);
  EXPECT_EQ(Key(kKbdPlu, "", 9), -64);
  ASSERT_EQ(Key(kKbdPlu, "275", 9), 0);
  ASSERT_EQ(Key(kKbdPlu, "", 9), 0);
  EXPECT_EQ(Qty(0), 200);
  EXPECT_EQ(Total(), 550);
  // Not after another key, nor for the code of another PLU.
  Plu(2, 0, kPlain, 0);
  KbdKey(10, 2);
  EXPECT_EQ(Key(kKbdPlu, "", 10), -64);
}

TEST_F(PluRegTest, CondimentsFollowTheirMainItem) {
  Group(6, {{13, stgrp::kCondiment}});
  Group(7, {{13, 0x20}});  // compulsory condiment
  Plu(1, 500, 7, kPluPreset, 0x04);
  Plu(2, 300);
  Plu(50, 30, 6, kPluPreset, 0x09);
  EXPECT_EQ(Ring(50), -76);  // nothing to go with

  ASSERT_EQ(Ring(1), 0);
  EXPECT_EQ(Ring(2), -13);
  ASSERT_EQ(Ring(50), 0);
  EXPECT_EQ(ctx_->ubCondState & kCondRequired, 0);
  ASSERT_EQ(Ring(2), 0);
  ASSERT_EQ(Count(), 3);
  EXPECT_EQ(Rec(1)->ubGroup, 0x04);  // the condiment takes its main item's group
  EXPECT_TRUE(Rec(0)->ubFlag30 & kItm30SubCon);
  EXPECT_EQ(ctx_->ubLastMainGroup, 0x03);

  // With the first item focused, the next condiment goes among its own.
  bridge_.SetFocusedItem(0);
  ASSERT_EQ(GetItemzFromFocus(ctx_), 0);
  ASSERT_EQ(Ring(50), 0);
  ASSERT_EQ(Count(), 4);
  EXPECT_EQ(Rec(3)->uwPluRec, Rec(0)->uwPluRec + 1);
  EXPECT_EQ(Rec(1)->ubGroup, 0x04);
  EXPECT_EQ(Rec(2)->ubGroup, 0x04);
  EXPECT_EQ(Total(), 860);
}

TEST_F(PluRegTest, ACondimentAfterAnotherKindOfLineIsRefused) {
  Group(6, {{13, stgrp::kCondiment}});
  Plu(1, 500);
  Plu(50, 30, 6);
  ASSERT_EQ(Ring(1), 0);
  itemz_rec pcnt{};
  pcnt.ubType = ITM_PCNT;
  reinterpret_cast<itm_pcnt*>(&pcnt)->uwCode = 157;
  ASSERT_EQ(Itemz2Buffer(ctx_, &pcnt, kInsAppend, nullptr), 0);
  ASSERT_GE(Pass(), 0);
  DspItemz(ctx_, 0);
  bridge_.SetFocusedItem(1);
  ASSERT_EQ(GetItemzFromFocus(ctx_), 1);
  EXPECT_EQ(Ring(50), -76);
  EXPECT_EQ(Count(), 2);
}

TEST_F(PluRegTest, APercentKeyThatNetsMarksTheItem) {
  Plu(1, 500);
  SetStatus(157, 0, 0, 0x20);  // "FUNCTION NETS ITEM TOTAL?"
  ctx_->xPendReg.ubPcntKey = 1;
  ASSERT_EQ(Ring(1), 0);
  const itemz_rec* r = Rec(0);
  EXPECT_EQ(r->ubFlag2 >> 4, 1);
  EXPECT_TRUE(r->ubTax & kItm28Netted);
  EXPECT_TRUE(r->ubFlag29 & kItm29Netted);
  EXPECT_TRUE(r->ubFlag30 & kItm30Discounted);
}

TEST_F(PluRegTest, TheRecordCarriesTheGroupsPrintAndKitchenMarks) {
  Group(6, {{18, 0x01}, {19, 0x20}, {13, 0x04}});  // hold, kitchen printer, single item; not shown or printed
  Plu(1, 500, 6);
  ctx_->ulModiFlags = 0x05;
  ctx_->ubVoidMode = 1;
  // The single-item sale's CASH follows and asks about the held item: no.
  ASSERT_EQ(Ring(1), -302);
  const itemz_rec* r = Rec(0);
  EXPECT_TRUE(r->ubFlag2 & kItm2NoDisp);
  EXPECT_EQ(r->ubFlag3 & (kItm3NoJournal | kItm3NoReceipt | kItm3VoidMode),
            kItm3NoJournal | kItm3NoReceipt | kItm3VoidMode);
  EXPECT_TRUE(r->ubFlag30 & kItm30Held);
  EXPECT_EQ(r->ulModi, 0x05u);
  EXPECT_TRUE(ctx_->ubSeatState & kSeatSingleItem);
  EXPECT_EQ(xValBuf.ubKind, 0);
}

TEST_F(PluRegTest, InPromoStateTheItemMustBeInTheSaleAtThatPrice) {
  Plu(1, 150);
  Plu(2, 250);
  ASSERT_EQ(Ring(1), 0);
  ctx_->ubState = ST_PROMO;
  EXPECT_EQ(Ring(2), -37);
  ctx_->ubState = ST_PROMO;
  ctx_->xPendReg.ubFlags |= kPendPromo;
  ASSERT_EQ(Ring(1), 0);
  EXPECT_TRUE(Rec(1)->ubFlag30 & kItm30Promo);
  EXPECT_EQ(Total(), 0);
}

TEST_F(PluRegTest, APendingPriceChangeOnlyNamesThePlu) {
  Plu(1, 150);
  Plu(2, 150, kPlain, kPluPreset | kPluPriceChange);
  ctx_->xPendReg.ubFlags2 |= kPend2PriceChg;
  EXPECT_EQ(Ring(1), -67);
  ctx_->xPendReg.ubFlags2 |= kPend2PriceChg;
  ASSERT_EQ(Ring(2), 0);
  EXPECT_EQ(Count(), 0);
  uint8_t code[9] = {};
  PutBcd(2, code, 9);
  EXPECT_EQ(std::memcmp(ctx_->aubPriceChgCode, code, 9), 0);
  // PRICE CHG with the new price registers it.
  ctx_->slPriceChgPrice = 99;
  key_event ev = Event(256, "2");
  ASSERT_EQ(RegFuncPlu(ctx_, &ev), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Rec(0)->slPrice, 99);
  EXPECT_EQ(std::memcmp(ctx_->aubPriceChgCode, code, 9), 0);
}

TEST_F(PluRegTest, ANotFoundPluIsMadeAndSoldOnlyWithOption34) {
  EXPECT_EQ(Ring(4901234567894), -37);
  EXPECT_TRUE(Tagged(Lines(), "ask").empty());
  Option(gen::kAllowNotFoundPlu, 1);
  for (const char* a : {"yes", "2.49", "1", "1", "SOAP"}) bridge_.QueueAnswer(a);
  ASSERT_EQ(Ring(4901234567894), 0);
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Rec(0)->slPrice, 249);
  EXPECT_EQ(Total(), 249);
  EXPECT_EQ(paxFileTab[F_NFOUND_PLU].used, 1);
}

// Helpers.

TEST_F(PluRegTest, CalMulDivCountGivesTheQuantityOfAMultipliedLine) {
  struct Case {
    int32_t mult;
    uint8_t mult_dec;
    int32_t div;
    uint8_t div_dec;
    int32_t count;
    int32_t factor;
  } const cases[] = {
      {0, 0, 0, 0, 100, 100},   {3, 0, 0, 0, 300, 100},  {25, 1, 0, 0, 250, 100},
      {1, 0, 3, 0, 33, 33},     {2, 0, 3, 0, 67, 33},    {15, 1, 2, 0, 75, 50},
  };
  for (const Case& c : cases) {
    itemz_rec rec{};
    rec.slMult = c.mult;
    rec.slDiv = c.div;
    rec.ubDecimals = uint8_t(c.div_dec << 4 | c.mult_dec);
    int32_t count = 0, factor = 0;
    ASSERT_EQ(CalMulDivCount(ctx_, &rec, &count, &factor), 0);
    EXPECT_EQ(count, c.count) << c.mult << "/" << c.div;
    EXPECT_EQ(factor, c.factor) << c.mult << "/" << c.div;
  }
  // Without its own multiplier the line takes the pending one.
  itemz_rec rec{};
  ctx_->xPendReg.slMult = 4;
  int32_t count = 0, factor = 0;
  ASSERT_EQ(CalMulDivCount(ctx_, &rec, &count, &factor), 0);
  EXPECT_EQ(count, 400);
}

TEST_F(PluRegTest, GetSameSoldCountCountsTheKeysPlu) {
  Plu(1, 150);
  Plu(2, 250);
  Option(gen::kConsolidateLikeItems, 0);
  ASSERT_EQ(Ring(1), 0);
  ASSERT_EQ(Ring(2), 0);
  ASSERT_EQ(Ring(1), 0);
  Rec(2)->ubFlag4 |= kItm4Free;
  key_event ev = Event(kPlu, "1");
  int32_t sum = 0;
  int found = 0;
  ASSERT_EQ(GetSameSoldCount(ctx_, &ev, &sum, 0, &found, 1), 0);
  EXPECT_EQ(sum, 100);
  EXPECT_EQ(found, 1);
  ASSERT_EQ(GetSameSoldCount(ctx_, &ev, &sum, 150, &found, 0), 0);
  EXPECT_EQ(sum, 0);  // the free unit counts against the sold one
  EXPECT_EQ(found, 1);
  ASSERT_EQ(GetSameSoldCount(ctx_, &ev, &sum, 99, &found, 0), 0);
  EXPECT_EQ(found, 0);
  ev = Event(18);
  ASSERT_EQ(GetSameSoldCount(ctx_, &ev, &sum, 0, &found, 1), 0);
  EXPECT_EQ(found, 0);
}

TEST_F(PluRegTest, GetNextMainItemByKind) {
  Group(6, {{13, stgrp::kCondiment}});
  Plu(1, 100);
  Plu(50, 10, 6);
  Option(gen::kConsolidateLikeItems, 0);
  ASSERT_EQ(Ring(1), 0);   // 0 main
  ASSERT_EQ(Ring(50), 0);  // 1 condiment
  itemz_rec pcnt{};
  pcnt.ubType = ITM_PCNT;
  ASSERT_EQ(Itemz2Buffer(ctx_, &pcnt, kInsAppend, nullptr), 0);  // 2 percent line
  ASSERT_EQ(Ring(1), 0);  // 3 main
  Rec(3)->ubFlag2 |= kItm2PvVoid;
  ASSERT_EQ(Ring(1), 0);  // 4 main
  struct Case {
    int from, to, backward, mode, nth, kind, expected;
  } const cases[] = {
      {1, 4, 0, 0, 0, 1, 2},   // the percent line ends the search for the next main item
      {3, 4, 0, 0, 0, 1, 4},   // voided lines are skipped
      {1, 4, 0, 0, 0, 3, 1},   // kind 3 takes a condiment
      {1, 4, 0, 0, 0, 7, 2},   // kind 7 any non-condiment line
      {1, 0, 1, 0, 0, 0, 0},   // backward to the main item
      {4, 0, 1, 0, 2, 1, 0},   // nth: the second main item back
      {4, 0, 1, 0, 3, 1, -1},  // fewer main items than asked
      {0, 4, 0, 0, 2, 2, 1},   // kind 2 takes the last when fewer
      {4, 0, 0, 0, 0, 1, -1},  // from beyond to
      {0, 4, 0, 1, 0, 0, 0},   // discount targets: the main PLU
      {1, 2, 0, 1, 0, 0, 2},   // not the condiment
      {3, 4, 0, 0, 0, 5, 3},   // kind 5 considers voided lines
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetNextMainItem(ctx_, c.from, c.to, c.backward, c.mode, c.nth, c.kind), c.expected)
        << c.from << ".." << c.to << " kind " << c.kind << " nth " << c.nth;
}

TEST_F(PluRegTest, SmallHelpers) {
  tax_able taxables[3] = {};
  taxables[2].aslTaxable[0] = 100;
  taxables[2].slTotal = 300;
  PendingTaxable(ctx_)->aslTaxable[0] = 5;
  PendingTaxable(ctx_)->slTotal = 7;
  tax_able dst{};
  CheckDonutCnt(ctx_, taxables, &dst, 2);
  EXPECT_EQ(dst.aslTaxable[0], 105);
  EXPECT_EQ(dst.slTotal, 307);

  char text[6] = {'A', '\0', 'B', '\0', '\0', '\0'};
  FillSpace(text, 4);
  EXPECT_EQ(std::string(text, 5), std::string("A B \0", 5));

  ctx_->xTransOpt.uwPizzaCnt = 2;
  ctx_->xTransOpt.aslPizzaAmt[1] = 5;
  ctx_->uwFreeItemIdx = 2;
  ctx_->ubBogoPass = 1;
  InitPizzaVars(ctx_);
  EXPECT_EQ(ctx_->xTransOpt.uwPizzaCnt, 0);
  EXPECT_EQ(ctx_->xTransOpt.aslPizzaAmt[1], 0);
  EXPECT_EQ(ctx_->uwFreeItemIdx, 0);
  EXPECT_EQ(ctx_->ubBogoPass, 0);
}

}  // namespace
