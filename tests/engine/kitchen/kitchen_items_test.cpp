// The kitchen item table of a register context: recording items, condiments
// and alpha texts, the real-time send points, order numbers, period and
// routing look-ups and the combining of like items before a send.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "devices/clock_date.h"
#include "engine/itemz_fixture.h"
#include "engine/kitchen/kitchen.h"
#include "engine/plu_sale_fixture.h"
#include "engine/sale/bottom_line.h"
#include "store/orderman.h"
#include "store/reg_num.h"
#include "store/sysvars.h"

namespace {

class KitchenItemsTest : public ItemzTest {
 protected:
  static constexpr int kMain = 6, kCond = 7, kBar = 8, kGrill = 9;

  void SetUp() override {
    ItemzTest::SetUp();
    SetGroup(kMain, 0, 0, 0, 0x20);                    // "28. PRINT ON KP?"
    SetGroup(kCond, 0, stgrp::kCondiment, 0, 0x20);
    SetGroup(kBar, 0, 0, 0, 0);                        // not for the kitchen
    SetGroup(kGrill, 0, 0, 0, 0x20 | 0x02);            // "38. AUTO GRILL?"
    burger_ = AddPlu(101, 500, "BURGER");
    fries_ = AddPlu(102, 200, "FRIES");
    onion_ = AddPlu(201, 0, "ONION");
    cheese_ = AddPlu(202, 50, "CHEESE");
    InitKreg(ctx_);
  }

  // Appends a line and records it as the registration does; the line index.
  int Sell(uint16_t plu, int32_t price, int group, int32_t qty = 100) {
    itemz_rec r = Plu(plu, price, group);
    r.slQty = qty;
    EXPECT_EQ(Append(r), 0);
    const int i = T()->count - 1;
    Aux(i)->slQty = qty;
    Aux(i)->slAmount = price * qty / 100;
    EXPECT_EQ(SaveKitem(ctx_, i), 0);
    return i;
  }
  int Text(const char* text) {
    itemz_rec r = Line(ITM_TEXT);
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + 30, text, std::strlen(text));
    EXPECT_EQ(Append(r), 0);
    const int i = T()->count - 1;
    EXPECT_EQ(SaveKitem(ctx_, i), 0);
    return i;
  }
  int Entries() { return ctx_->swKpItemCnt; }
  kp_item& E(int k) { return KpItems(ctx_)[k]; }

  uint16_t burger_ = 0, fries_ = 0, onion_ = 0, cheese_ = 0;
};

TEST_F(KitchenItemsTest, RecordsKitchenItemsWithTheirFlags) {
  const int b = Sell(burger_, 500, kMain);
  Sell(fries_, 200, kBar);  // no kitchen output
  const int o = Sell(onion_, 0, kCond);
  ASSERT_EQ(Entries(), 2);
  EXPECT_EQ(E(0).uwItem, b);
  EXPECT_EQ(E(0).ubFlags, 0);
  EXPECT_EQ(E(1).uwItem, o);
  EXPECT_EQ(E(1).ubFlags, kKpCondiment);

  // Void entries carry 0x20; a line with a multiplier carries 0x10.
  itemz_rec r = Plu(burger_, 500, kMain);
  r.slMult = 2;
  ASSERT_EQ(Append(r), 0);
  EXPECT_EQ(PutKitem(ctx_, T()->count - 1, 1), 0);
  EXPECT_EQ(E(2).ubFlags, kKpVoid | kKpFifthWord);
}

TEST_F(KitchenItemsTest, TableStopsOneBelowTheTransactionCapacity) {
  ctx_->swKpItemCnt = int16_t(T()->capacity - 2);
  Sell(burger_, 500, kMain);
  EXPECT_EQ(Entries(), T()->capacity - 1);
  ASSERT_EQ(Append(Plu(burger_, 500, kMain)), 0);
  EXPECT_EQ(SaveKitem(ctx_, T()->count - 1), -5);
  EXPECT_EQ(Entries(), T()->capacity - 1);
}

TEST_F(KitchenItemsTest, NothingRecordedInTrainingOrVoidModeUnlessAsked) {
  ctx_->ubTrainMode = 1;
  Sell(burger_, 500, kMain);
  EXPECT_EQ(Entries(), 0);
  Option(train::kSendOrdersToKpKv, 1);
  Sell(burger_, 500, kMain);
  EXPECT_EQ(Entries(), 1);
  ctx_->ubTrainMode = 0;
  ctx_->ubVoidMode = 1;
  Sell(burger_, 500, kMain);
  EXPECT_EQ(Entries(), 1);
  Option(kpkv::kPrintTransVoidItems, 1);
  Sell(burger_, 500, kMain);
  EXPECT_EQ(Entries(), 2);
}

TEST_F(KitchenItemsTest, RefusesSkippedSentAndGrouplessLines) {
  itemz_rec r = Plu(burger_, 500, kMain);
  r.ubFlag6 |= kItm6NoKitchen;
  ASSERT_EQ(Append(r), 0);
  EXPECT_EQ(SaveKitem(ctx_, 0), 0);
  r = Plu(burger_, 500, kMain);
  r.ubFlag7 |= kItm7KpSent;
  ASSERT_EQ(Append(r), 0);
  EXPECT_EQ(SaveKitem(ctx_, 1), 0);
  EXPECT_EQ(Entries(), 0);
  r = Plu(burger_, 500, 0);
  ASSERT_EQ(Append(r), 0);
  EXPECT_EQ(SaveKitem(ctx_, 2), -57);
  EXPECT_EQ(Entries(), 0);
}

TEST_F(KitchenItemsTest, CondimentsAndTextsTakeThePeriodOfTheirMainItem) {
  ctx_->ubKpPeriod = 2;
  Sell(burger_, 500, kMain);
  ctx_->ubKpPeriod = 3;
  Sell(onion_, 0, kCond);
  Option(kpkv::kSendAlphaTextToKp, 1);
  Text("NO SALT");
  Sell(fries_, 200, kMain);
  ASSERT_EQ(Entries(), 4);
  EXPECT_EQ(E(0).ubPeriod, 2);
  EXPECT_EQ(E(1).ubPeriod, 2);
  EXPECT_EQ(E(2).ubPeriod, 2);
  EXPECT_EQ(E(2).ubFlags, kKpAlpha);
  EXPECT_EQ(E(3).ubPeriod, 3);
}

TEST_F(KitchenItemsTest, RealTimeSendWaitsForTheNextMainItem) {
  Option(kpkv::kKpRealTime, 1);
  Sell(burger_, 500, kMain);
  Sell(onion_, 0, kCond);
  EXPECT_EQ(ctx_->swKpRtIdx, 0);  // the condiment completes nothing
  Sell(fries_, 200, kBar);         // any next non-condiment item does
  EXPECT_EQ(ctx_->swKpRtIdx, 2);
  Sell(cheese_, 50, kMain);
  EXPECT_EQ(ctx_->swKpRtIdx, 2);  // nothing new was waiting
  Sell(burger_, 500, kMain);
  EXPECT_EQ(ctx_->swKpRtIdx, 3);
  EXPECT_EQ(ctx_->swKvRtIdx, 0);  // the video is batch
}

TEST_F(KitchenItemsTest, ALinePutAmongLinesTakesItsPlaceAfterWhatWasSent) {
  // Burger, fries (not for the kitchen), cheese; a condiment goes in under
  // the burger: the cheese's entry follows its line, the condiment's entry
  // comes before it.
  Sell(burger_, 500, kMain);
  Sell(fries_, 200, kBar);
  Sell(cheese_, 50, kMain);
  const auto insert_after_burger = [&](uint16_t plu, int group) {
    ctx_->swFocusItem = 0;
    itemz_rec r = Plu(plu, 0, group);
    r.slQty = 100;
    uint16_t at = 0;
    EXPECT_EQ(Itemz2Buffer(ctx_, &r, kInsAfterFocus, &at), 0);
    EXPECT_EQ(SaveKitemInPlace(ctx_, at), 0);
    return int(at);
  };
  EXPECT_EQ(insert_after_burger(onion_, kCond), 1);
  ASSERT_EQ(Entries(), 3);
  EXPECT_EQ(E(0).uwItem, 0);
  EXPECT_EQ(E(1).uwItem, 1);
  EXPECT_EQ(E(1).ubFlags, kKpCondiment);
  EXPECT_EQ(E(2).uwItem, 3);
  // A line without kitchen output leaves the entries as they were, moved
  // with their lines.
  EXPECT_EQ(insert_after_burger(fries_, kBar), 2);
  ASSERT_EQ(Entries(), 3);
  EXPECT_EQ(E(1).uwItem, 1);
  EXPECT_EQ(E(2).uwItem, 4);
  // Once the entries were sent, a new one goes after them.
  ctx_->swKpBatIdx = 3;
  EXPECT_EQ(insert_after_burger(cheese_, kMain), 2);
  ASSERT_EQ(Entries(), 4);
  EXPECT_EQ(E(2).uwItem, 5);
  EXPECT_EQ(E(3).uwItem, 2);
}

TEST_F(KitchenItemsTest, AutoGrillEntryWaitsForTheNextMainItem) {
  Sell(burger_, 500, kGrill);
  EXPECT_EQ(ctx_->swAutoGrill, 0);
  Sell(onion_, 0, kCond);
  EXPECT_EQ(ctx_->swAutoGrill, 0);
  Sell(fries_, 200, kMain);
  EXPECT_EQ(ctx_->swAutoGrill, -1);
}

TEST_F(KitchenItemsTest, InitKregClearsTheSaleButKeepsTheOverride) {
  ctx_->ubKpPeriod = 4;
  Sell(burger_, 500, kMain);
  ctx_->ulKpOrderNo = 55;
  ctx_->aubKpPrtUsed[3] = 1;
  SetPgmU32(sysvar::kConsNo, 9999);
  InitKreg(ctx_);
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(E(0).uwItem, 0);
  EXPECT_EQ(ctx_->ulKpOrderNo, 0u);
  EXPECT_EQ(ctx_->aubKpPrtUsed[3], 0);
  EXPECT_EQ(ctx_->ubKpPeriod, 4);
  EXPECT_EQ(ctx_->swAutoGrill, -1);
  EXPECT_EQ(ctx_->uwKvSeq, 1);
  EXPECT_EQ(GetKpulConsNo(), 1u);  // 10000 wraps past 0
}

TEST_F(KitchenItemsTest, OrderNumbers) {
  ASSERT_EQ(SetRegNum(12), 0);
  SetKpulConsNo(7);
  Option(kpkv::kDisplayKpOrderNo, 1);
  ASSERT_EQ(GetKpOrderNum(ctx_), 0);
  EXPECT_EQ(GetulCurKpOrder(ctx_), 120007u);
  EXPECT_EQ(GetulLastKpOrderNum(), 120007u);
  Lines();
  DspOrderNum(ctx_);
  const auto lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("[120007]"), std::string::npos) << lines.back();

  // The sale keeps its number; the global counter wraps past 0.
  Option(kpkv::kGlobalOrderNo, 1);
  ASSERT_EQ(GetKpOrderNum(ctx_), 0);
  EXPECT_EQ(GetulCurKpOrder(ctx_), 120007u);
  ASSERT_EQ(SetOptBcd(smode::kKpGlobalOrderRegister, 12), 0);
  SetPgmU32(sysvar::kGlobalOrderNo, 999999);
  InitKreg(ctx_);
  ASSERT_EQ(GetKpOrderNum(ctx_), 0);
  EXPECT_EQ(GetulCurKpOrder(ctx_), 1u);
  EXPECT_EQ(IssueKpOrderNum(), 2u);

  // Another master cannot be reached: the combined number stands in.
  ASSERT_EQ(SetOptBcd(smode::kKpGlobalOrderRegister, 3), 0);
  InitKreg(ctx_);
  SetKpulConsNo(42);
  ASSERT_EQ(GetKpOrderNum(ctx_), 0);
  EXPECT_EQ(GetulCurKpOrder(ctx_), 120042u);
}

TEST_F(KitchenItemsTest, TimePeriodAndItsDisplay) {
  uint16_t now = 0;
  uint8_t weekday = 0;
  SchTime(&now, &weekday);
  const auto bcd = [](int m, uint8_t* out) {
    out[0] = uint8_t((m / 60 / 10) << 4 | (m / 60 % 10));
    out[1] = uint8_t((m % 60 / 10) << 4 | (m % 60 % 10));
  };
  uint8_t rec[4];
  // Outside every period (the defaults never match): period 1 is shown.
  Option(kpkv::kDisplayKpTimePeriod, 1);
  EXPECT_EQ(GetKpTime(), 0);
  char text[] = "K1P01                                   ";
  Lines();
  DspKpPeriod(ctx_, text);
  EXPECT_TRUE(Has(Lines(), "line2 K1P01   #1"));

  // A period running backwards never matches; the next one that holds now does.
  bcd(std::min(now + 2, 1439), rec);
  bcd(std::max(now - 2, 0), rec + 2);
  ASSERT_EQ(PutFileRec(F_KP_TIME, 1, 1, rec), 0);
  bcd(std::max(now - 2, 0), rec);
  bcd(std::min(now + 2, 1439), rec + 2);
  ASSERT_EQ(PutFileRec(F_KP_TIME, 2, 1, rec), 0);
  EXPECT_EQ(GetKpTime(), 2);
  ctx_->ubKpPeriod = 4;  // the override wins
  DspKpPeriod(ctx_, text);
  EXPECT_TRUE(Has(Lines(), "line2 K1P01   #4"));
}

TEST_F(KitchenItemsTest, RoutingLookUps) {
  uint8_t route[400] = {};
  route[2 * 100 + 3 * 10] = 7;      // period 3, row 4: system printer 7
  route[2 * 100 + 3 * 10 + 9] = 5;  // its KP#9 column: KP group 5
  ASSERT_EQ(PutFileRec(F_KP_ROUTE, 0, 1, route), 0);
  EXPECT_EQ(IsKp(2, 3), 7);
  EXPECT_EQ(GetKpGrp(2, 3, 8), 5);
  EXPECT_EQ(IsKp(4, 0), 0);  // out of the record: no printer
  ASSERT_EQ(SetRegNum(2), 0);
  Option(kpkv::kKpRouterPerRegister, 1);
  EXPECT_EQ(IsKp(2, 3), 0);  // register 2 reads its own record
  route[2 * 100 + 3 * 10] = 9;
  ASSERT_EQ(PutFileRec(F_KP_ROUTE, 1, 1, route), 0);
  EXPECT_EQ(IsKp(2, 3), 9);

  // "29. PRINT ON KP GROUP#": KP#n by its own bit, none of them.
  const struct {
    int byte;
    uint8_t mask;
  } bits[9] = {{16, 0x08}, {16, 0x20}, {16, 0x40}, {16, 0x80}, {17, 0x02}, {17, 0x04}, {17, 0x08}, {17, 0x20}, {17, 0x40}};
  uint8_t g[stgrp::kSize];
  ASSERT_EQ(GetFileRec(F_PLU_ST, kMain - 1, 1, g), 1);
  EXPECT_TRUE(NoKpRoute(kMain, 0));
  for (int n = 0; n < 9; ++n) {
    g[16] = 0x01 | 0x02 | 0x04 | 0x10;  // the other options of both bytes
    g[17] = 0x01 | 0x10 | 0x80;
    g[bits[n].byte] |= bits[n].mask;
    ASSERT_EQ(PutFileRec(F_PLU_ST, kMain - 1, 1, g), 0);
    for (int m = 0; m < 9; ++m) EXPECT_EQ(CheckKpNo(m, kMain, 0), m == n) << "bit " << n << " group " << m;
    EXPECT_FALSE(NoKpRoute(kMain, 0));
  }
  // Grill routing by "39. AUTO GRILL KP GROUP #".
  g[22] = 3;
  ASSERT_EQ(PutFileRec(F_PLU_ST, kMain - 1, 1, g), 0);
  EXPECT_TRUE(CheckKpNo(2, kMain, 1));
  EXPECT_FALSE(CheckKpNo(3, kMain, 1));
  EXPECT_TRUE(NoKpRoute(kCond, 1));
}

TEST_F(KitchenItemsTest, LikeItemsCombineOnlyWithEqualCondiments) {
  Option(kpkv::kCombineLikeItems, 1);
  Sell(burger_, 500, kMain);  // 0
  Sell(onion_, 0, kCond);     // 1
  Sell(burger_, 500, kMain);  // 2
  Sell(onion_, 0, kCond);     // 3
  Sell(burger_, 500, kMain);  // 4: one condiment more
  Sell(onion_, 0, kCond);     // 5
  Sell(cheese_, 50, kCond);   // 6
  Sell(burger_, 550, kMain);  // 7: another price
  ConKitem(ctx_, 0, Entries() - 1);
  EXPECT_EQ(E(0).slQty, 200);
  EXPECT_EQ(E(0).slAmount, 1000);
  EXPECT_EQ(E(1).slQty, 200);
  EXPECT_TRUE(E(2).ubFlags & kKpDone);
  EXPECT_TRUE(E(3).ubFlags & kKpDone);
  for (int k : {4, 5, 6, 7}) EXPECT_FALSE(E(k).ubFlags & kKpDone) << k;
  EXPECT_EQ(E(4).slQty, 100);
  EXPECT_EQ(E(6).slAmount, 50);
}

TEST_F(KitchenItemsTest, CombiningSkipsCorrectedCondimentsAndVoids) {
  Option(kpkv::kCombineLikeItems, 1);
  Sell(burger_, 500, kMain);  // 0
  Sell(onion_, 0, kCond);     // 1
  Sell(cheese_, 50, kCond);   // 2: corrected below
  Sell(burger_, 500, kMain);  // 3
  Sell(onion_, 0, kCond);     // 4
  Rec(2)->ubFlag2 |= kItm2Corrected;
  // A void of a burger with onion: entries 5 and 6.
  for (uint16_t plu : {burger_, onion_}) {
    ASSERT_EQ(Append(Plu(plu, plu == burger_ ? 500 : 0, plu == burger_ ? kMain : kCond)), 0);
    const int i = T()->count - 1;
    Aux(i)->slQty = 100;
    Aux(i)->slAmount = plu == burger_ ? 500 : 0;
    ASSERT_EQ(PutKitem(ctx_, i, 1), 0);
  }
  EXPECT_EQ(CondCnt(ctx_, 0, Entries() - 1), 2);
  ConKitem(ctx_, 0, Entries() - 1);
  EXPECT_EQ(E(0).slQty, 100);  // 100 + 100 - 100
  EXPECT_EQ(E(0).slAmount, 500);
  EXPECT_EQ(E(1).slQty, 100);
  for (int k : {3, 4, 5, 6}) EXPECT_TRUE(E(k).ubFlags & kKpDone) << k;
}

TEST_F(KitchenItemsTest, AlphaTextAttachesToItsMainItem) {
  Option(kpkv::kSendAlphaTextToKp, 1);
  const int first = Text("TABLE BY DOOR");  // before any item
  Sell(onion_, 0, kCond);
  const int burger = Sell(burger_, 500, kMain);
  Sell(onion_, 0, kCond);
  Text("WELL DONE");
  ASSERT_EQ(Entries(), 5);
  ASSERT_EQ(AdjustKpAlpha(ctx_, 0, Entries() - 1), 0);
  EXPECT_EQ(E(0).uwItem, burger);
  EXPECT_EQ(E(0).ulModi, uint32_t(first));
  EXPECT_EQ(E(4).uwItem, burger);
  // An attached text stays a text when like items are combined.
  Option(kpkv::kCombineLikeItems, 1);
  Sell(burger_, 500, kMain);
  Sell(onion_, 0, kCond);
  ConKitem(ctx_, 0, Entries() - 1);
  EXPECT_EQ(E(2).slQty, 200);
  EXPECT_FALSE(E(2).ubFlags & kKpDone);
  EXPECT_FALSE(E(0).ubFlags & kKpDone);
  EXPECT_FALSE(E(4).ubFlags & kKpDone);

  InitKreg(ctx_);
  Text("ONLY TEXT");
  EXPECT_EQ(AdjustKpAlpha(ctx_, 0, Entries() - 1), -37);
  EXPECT_EQ(E(0).uwItem, T()->count - 1);
}

TEST_F(KitchenItemsTest, ErrorCorrectDropsOnlyEntriesOfCorrectedLines) {
  Option(kpkv::kKpRealTime, 1);
  Sell(burger_, 500, kMain);
  Sell(fries_, 200, kMain);  // sends the burger
  ASSERT_EQ(ctx_->swKpRtIdx, 1);
  Rec(1)->ubFlag2 |= kItm2Corrected;
  ErrCorrKitem(ctx_, 1, 1);
  EXPECT_EQ(Entries(), 1);

  // A corrected line that never got an entry takes nobody's entry with it.
  ctx_->ubTrainMode = 1;
  Sell(fries_, 200, kMain);  // line 2: training, not recorded
  Rec(2)->ubFlag2 |= kItm2Corrected;
  ErrCorrKitem(ctx_, 2, 2);
  EXPECT_EQ(Entries(), 1);

  // Dropping below a send index pulls the index back.
  ctx_->ubTrainMode = 0;
  Rec(0)->ubFlag2 |= kItm2Corrected;
  ErrCorrKitem(ctx_, 0, 0);
  EXPECT_EQ(Entries(), 0);
  EXPECT_EQ(ctx_->swKpRtIdx, 0);
}

TEST_F(KitchenItemsTest, ClerkInterruptHoldsAndRestoresItems) {
  Option(kpkv::kSendAlphaTextToKp, 1);
  Sell(burger_, 500, kMain);
  Sell(onion_, 0, kCond);
  Text("NO SALT");
  Rec(0)->ubFlag7 |= kItm7KpSent;  // already printed
  HoldKitemByClkIpt(ctx_);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rec(i)->ubFlag7 & kItm7KpMark, kItm7KpHeld) << i;
  InitKreg(ctx_);
  ASSERT_EQ(SaveKitemByClkIpt(ctx_), 0);
  ASSERT_EQ(Entries(), 3);
  EXPECT_EQ(E(2).ubFlags, kKpAlpha);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Rec(i)->ubFlag7 & kItm7KpMark, 0) << i;
}

TEST_F(KitchenItemsTest, LinkPluDescriptorOrOwnName) {
  price_plu_main p{};
  int position = 0;
  uint8_t code[9] = {};
  PutBcd(101, code, 9);
  ASSERT_GE(SrhPLU(&p, code, &position), 0);
  PutBcd(102, p.aubStockLink, 9);
  ASSERT_EQ(SramMngPLU(kPluOpChange, &p), 0);
  const int b = Sell(burger_, 500, kMain);
  std::memcpy(Aux(b)->acDesc, "OWN BURGER NAME     ", 20);
  const int o = Sell(onion_, 0, kCond);
  std::memcpy(Aux(o)->acDesc, "OWN ONION NAME      ", 20);
  char text[21];
  GetKpLinkPluDesc(ctx_, b, text);
  EXPECT_STREQ(text, "FRIES               ");
  GetKpLinkPluDesc(ctx_, o, text);
  EXPECT_STREQ(text, "OWN ONION NAME      ");
}

}  // namespace

// A PLU registered with the keys reaches the table.
class KitchenSaleTest : public PluSaleTest {};

TEST_F(KitchenSaleTest, RegisteredPluIsRecorded) {
  SetGroup(kPlain, 0x02, 0, 0, 0x20);
  Plu(555, 300);
  InitKreg(ctx_);
  ASSERT_EQ(Ring(555), 0);
  ASSERT_EQ(ctx_->swKpItemCnt, 1);
  EXPECT_EQ(KpItems(ctx_)[0].uwItem, Count() - 1);
}

// With the kitchen table full the item is registered and the operator is
// told the kitchen order did not go in.
TEST_F(KitchenSaleTest, FullKitchenTableIsShownAndTheItemStays) {
  SetGroup(kPlain, 0x02, 0, 0, 0x20);
  Plu(555, 300);
  InitKreg(ctx_);
  const int16_t full = int16_t(std::min<int>(T()->capacity, kMaxTransLines) - 1);
  ctx_->swKpItemCnt = full;
  const int before = Count();
  Lines();
  ASSERT_EQ(Ring(555), 0);
  EXPECT_EQ(Count(), before + 1);
  EXPECT_EQ(ctx_->swKpItemCnt, full);
  const auto lines = Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("err -5 ", 0) == 0; }));
}

// The registration screen's status line carries the period and, with a
// check open, the order number.
TEST_F(KitchenSaleTest, BottomLineShowsPeriodAndOrderNumber) {
  Option(kpkv::kDisplayKpTimePeriod, 1);
  Option(kpkv::kDisplayKpOrderNo, 1);
  ctx_->ubKpPeriod = 3;
  ctx_->ulKpOrderNo = 120007;
  ShowBottomLine(ctx_);
  auto lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("line2 K1P01   #3", 0) == 0; }))
      << lines.back();
  for (const std::string& l : lines) EXPECT_EQ(l.find("[120007]"), std::string::npos) << l;
  ctx_->ubChkOpen1 = 1;
  ShowBottomLine(ctx_);
  lines = Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("[120007]"), std::string::npos) << lines.back();
}

// A handheld order: category and location PLUs (numbered from the configured
// start PLU) are routed with the plain item that follows them.
class HandheldKitchenTest : public KitchenItemsTest {
 protected:
  void SetUp() override {
    ctx_ = &xOrdGP;
    KitchenItemsTest::SetUp();
    auto rec = std::make_unique<orderman_rec>();
    ASSERT_EQ(GetOrderman(rec.get()), 0);
    OrdNumberToCode(1000, rec->xCfg.aubStartPlu);
    rec->xCfg.uwCategCnt = 3;
    rec->xCfg.uwLocCnt = 4;
    ASSERT_EQ(PutOrderman(*rec), 0);
    categ_ = AddPlu(1002, 0, "STARTERS");   // the last category
    loc_ = AddPlu(1003, 0, "TERRACE");      // the first location
    late_ = AddPlu(1007, 0, "RARE");        // the first cooking text: a plain item
  }
  uint16_t categ_ = 0, loc_ = 0, late_ = 0;
};

TEST_F(HandheldKitchenTest, CategoryAndLocationLinesTakeTheNextItemsGroup) {
  const int c = Sell(categ_, 0, kMain);
  const int l = Sell(loc_, 0, kMain);
  Sell(burger_, 500, kGrill);
  EXPECT_EQ(GetNextKpLink(ctx_, c), kGrill);
  int location = 99;
  AdjCategory(ctx_, 0, Entries() - 1, &location);
  EXPECT_EQ(location, 1);
  EXPECT_EQ(Aux(c)->uwCatLink, kGrill);
  EXPECT_EQ(Aux(l)->uwCatLink, kGrill);
  // A cooking-text PLU lies past both ranges and is a plain item.
  Sell(late_, 0, kBar);
  EXPECT_EQ(GetNextKpLink(ctx_, c + 2), kBar);

  // On the terminal's own keys nothing is a category line.
  AdjCategory(GetECRpxgp(), 0, 5, &location);
  EXPECT_EQ(location, -1);
}
