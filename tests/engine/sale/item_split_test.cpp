// SPLIT ITEM: a line divided into the part that stays and the split-off
// part, the sharing of amounts and multipliers, consolidated lines, the
// refusals, the split-check path and the kitchen items of the second line.
#include "engine/checks/check_split.h"
#include "engine/sale/item_split.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/checkfile/check_store.h"
#include "engine/itemz_fixture.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/mix_match.h"
#include "platform/sram.h"
#include "store/mem_alloc.h"
#include "store/sysvars.h"

namespace {

constexpr int kPluKey = 167;

class ItemSplitTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    ctx_->ubPriceLevel = 1;
    ctx_->ubKbdLevel = 1;
    AddItem();
    Lines();
  }

  void AddItem() {
    price_plu_main p{};
    PutBcd(4711, p.aubPluCode, 9);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    std::memcpy(p.acDesc, "ITEM", 4);
    p.ubFlags = kPluPreset;
    p.ubGroup = 1;
    PutBcd(uint64_t(kPlain), p.aubStatus, 2);
    PutBcd(200, p.axLevel[0].aubPrice, 4);
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
    int position = 0, record = 0;
    ASSERT_EQ(BinSrh(p.aubPluCode, &position, &record), 1);
    plu_ = uint16_t(record);
  }

  // A registration computed by the itemizer: `mult` units (multiplier
  // digits with `dec` decimals), none for a single unit.
  int AddLine(int32_t price, int32_t mult = 0, uint8_t dec = 0) {
    itemz_rec r = Plu(plu_, price);
    r.slMult = mult;
    r.ubDecimals = dec;
    EXPECT_EQ(Append(r), 0);
    EXPECT_EQ(Pass(), 0);
    return T()->count - 1;
  }
  // A registration with the given values, not itemized.
  int RawLine(int32_t item_qty, int32_t own_qty, int32_t amount, int32_t mult = 0) {
    itemz_rec r = Plu(plu_, 200);
    r.slQty = item_qty;
    r.slMult = mult;
    r.ubFlag4 = item_qty != 0 ? kItm4Master : 0;
    EXPECT_EQ(Append(r), 0);
    const int i = T()->count - 1;
    Aux(i)->slQty = own_qty;
    Aux(i)->slAmount = Aux(i)->slBackupAmt = amount;
    T()->computed = T()->count;
    return i;
  }
  int Split(int line, const char* digits, uint8_t flags = 0) {
    key_event ev = Event(kCodeSplitItem, digits, line);
    ev.ubFlags = uint8_t(kSplitByLine | flags);
    return RegFuncSplitItem(ctx_, &ev);
  }

  uint16_t plu_ = 0;
};

TEST_F(ItemSplitTest, SplitOffPartOfARegistrationSharesItsValues) {
  const int line = AddLine(200, 5);
  ASSERT_EQ(Qty(line), 500);
  ASSERT_EQ(Aux(line)->slAmount, 1000);
  const int32_t total = Total();
  ctx_->ubSplitItemIdx = 0;
  ctx_->ubSplitGroup = 0;

  ASSERT_EQ(Split(line, "2"), 1);
  ASSERT_EQ(T()->count, 2);
  EXPECT_EQ(T()->computed, 2);  // nothing is itemized again
  EXPECT_EQ(Qty(0), 300);
  EXPECT_EQ(Qty(1), 200);
  EXPECT_EQ(Aux(0)->slAmount, 600);
  EXPECT_EQ(Aux(1)->slAmount, 400);
  EXPECT_EQ(Aux(0)->slBackupAmt, 600);
  EXPECT_EQ(Aux(1)->slBackupAmt, 400);
  EXPECT_EQ(Rec(0)->slMult, 3);
  EXPECT_EQ(Rec(1)->slMult, 2);
  EXPECT_EQ(Aux(0)->slQty, 300);
  EXPECT_EQ(Aux(1)->slQty, 200);
  // The split index marks the line that stays; the split-off line takes the group.
  EXPECT_EQ(Rec(0)->ubFlag6 & 0x0F, 99 & 0x0F);
  EXPECT_EQ(Rec(1)->ubFlag6 & 0x0F, 0);
  EXPECT_EQ(Aux(0)->ubSplitGroup, 0);
  EXPECT_EQ(Aux(1)->ubSplitGroup, 1);
  EXPECT_EQ(ctx_->ubSplitGroup, 2);
  EXPECT_EQ(ctx_->ubSplitItemIdx, 98);
  EXPECT_TRUE(Rec(1)->ubFlag4 & kItm4Master);
  EXPECT_TRUE(Rec(1)->ubFlag4 & kItm4Refresh);
  EXPECT_NE(std::string(Aux(1)->acLine).find("4.00"), std::string::npos) << Aux(1)->acLine;
  EXPECT_NE(std::string(Aux(0)->acLine).find("6.00"), std::string::npos) << Aux(0)->acLine;
  EXPECT_EQ(Total(), total);  // the sale is unchanged
}

TEST_F(ItemSplitTest, UnevenSharesRoundUpAtHalfAndAddUpExactly) {
  const struct {
    int32_t qty, amount, mult, m;
    int32_t first_amount, first_mult;
  } cases[] = {
      {300, 1000, 3, 100, 667, 2},    // two thirds of 10.00
      {300, 1001, 3, 200, 334, 1},    // 333.67
      {600, 3, 6, 500, 1, 1},         // exactly half a cent rounds up
      {200, 5, 2, 100, 3, 1},         // 2.5
      {-300, -1000, 3, 100, -667, 2}, // a negative registration rounds away from zero
      {350, 700, 350, 150, 400, 200}, // a decimal multiplier (3.50) shares by hundredths
  };
  for (const auto& c : cases) {
    T()->count = T()->computed = 0;
    const int line = RawLine(c.qty, c.qty, c.amount, c.mult);
    int second = -1;
    ASSERT_EQ(SplitMulItem(ctx_, line, c.m, &second), 0) << c.qty << "/" << c.m;
    ASSERT_EQ(second, 1);
    EXPECT_EQ(Aux(0)->slAmount, c.first_amount) << c.qty << "/" << c.m;
    EXPECT_EQ(Aux(0)->slAmount + Aux(1)->slAmount, c.amount);
    EXPECT_EQ(Aux(0)->slBackupAmt + Aux(1)->slBackupAmt, c.amount);
    EXPECT_EQ(Rec(0)->slMult, c.first_mult);
    EXPECT_EQ(Rec(0)->slMult + Rec(1)->slMult, c.mult);
    EXPECT_EQ(Aux(1)->slQty, c.qty < 0 ? -c.m : c.m);
    EXPECT_EQ(Aux(0)->slQty + Aux(1)->slQty, c.qty);
    EXPECT_EQ(Qty(1), 0);  // the caller gives the second line its quantity
  }
}

TEST_F(ItemSplitTest, RefusalsLeaveTheSaleAsItWas) {
  const int five = AddLine(200, 5);
  const int one = AddLine(150);
  itemz_rec text = Line(ITM_TEXT);
  ASSERT_EQ(Append(text), 0);
  const int text_line = T()->count - 1;
  const struct {
    const char* what;
    int line;
    const char* digits;
    uint8_t flags;
    int rc;
  } cases[] = {
      {"all units of the line", five, "5", 0, -122},
      {"more units than the line", five, "9", 0, -122},
      {"a line of one unit", one, "", 0, -122},
      {"a decimal point keyed", five, "1", kKeyEvDecimalPoint, -99},
      {"a decimal entry", five, "1.5", 0, -99},
      {"not a PLU line", text_line, "1", 0, -67},
      {"a line past the table", 40, "1", 0, -67},
  };
  for (const auto& c : cases) {
    const int count = T()->count;
    const int32_t qty = Qty(five);
    const int index = ctx_->ubSplitItemIdx;
    EXPECT_EQ(Split(c.line, c.digits, c.flags), c.rc) << c.what;
    EXPECT_EQ(T()->count, count) << c.what;
    EXPECT_EQ(Qty(five), qty) << c.what;
    EXPECT_NE(ctx_->ubSplitItemIdx, index) << c.what;  // a failed split still takes an index
  }
}

TEST_F(ItemSplitTest, ConsolidatedRegistrationsAreSplitAlongTheirLines) {
  ASSERT_EQ(SetOpt(gen::kConsolidateLikeItems, 1), 0);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Key(kPluKey, "4711"), 0);
  ASSERT_EQ(T()->count, 4);
  ASSERT_EQ(Qty(0), 400);
  ctx_->ubSplitItemIdx = 7;
  bridge_.SetFocusedItem(0);
  ASSERT_EQ(Key(kCodeSplitItem, "2"), 0);
  // No registration is divided: the third one heads the split-off part.
  ASSERT_EQ(T()->count, 4);
  EXPECT_EQ(Qty(0), 200);
  EXPECT_EQ(Qty(1), 0);
  EXPECT_EQ(Qty(2), 200);
  EXPECT_EQ(Qty(3), 0);
  EXPECT_EQ(Aux(0)->slBackupAmt, 400);
  EXPECT_EQ(Aux(2)->slBackupAmt, 400);
  EXPECT_EQ(Rec(0)->ubFlag6 & 0x0F, 7);
  EXPECT_EQ(Rec(1)->ubFlag6 & 0x0F, 7);  // the merged line that stays
  EXPECT_EQ(Rec(2)->ubFlag6 & 0x0F, 0);
  EXPECT_EQ(Rec(3)->ubFlag6 & 0x0F, 0);
  EXPECT_NE(Aux(2)->ubSplitGroup, 0);
  // Only the lines split take the group.
  EXPECT_EQ(Aux(1)->ubSplitGroup, 0);
  EXPECT_EQ(Aux(3)->ubSplitGroup, 0);
}

// The two lines of a consolidated line's split carry the amounts of their
// units; the merged registrations carry none, so the sale adds up once.
TEST_F(ItemSplitTest, TheSplitLinesOfAConsolidatedLineCarryTheirOwnAmounts) {
  struct Case {
    const char* split;
    int32_t kept, off;
  } cases[] = {{"2", 100, 200}, {"1", 200, 100}};
  ASSERT_EQ(SetOpt(gen::kConsolidateLikeItems, 1), 0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.split);
    T()->count = T()->computed = 0;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Key(kPluKey, "4711"), 0);
    ASSERT_EQ(T()->count, 3);
    const int32_t unit = Aux(0)->slAmount / 3;
    bridge_.SetFocusedItem(0);
    ASSERT_EQ(Key(kCodeSplitItem, k.split), 0);
    int32_t sum = 0;
    int off = -1;
    for (int i = 0; i < T()->count; ++i) {
      sum += Aux(i)->slAmount;
      if (i > 0 && Qty(i) != 0) off = i;
    }
    ASSERT_GT(off, 0);
    EXPECT_EQ(Aux(0)->slAmount, k.kept / 100 * unit);
    EXPECT_EQ(Aux(off)->slAmount, k.off / 100 * unit);
    EXPECT_EQ(sum, 3 * unit);
  }
}

TEST_F(ItemSplitTest, AMergedRegistrationIsDividedWhereTheSplitFallsInsideIt) {
  // 2 + 3 units consolidated, split 2: the second registration keeps 1.
  const int line = RawLine(500, 200, 400, 2);
  RawLine(0, 300, 600, 3);
  RawLine(0, 0, 0);  // a line of another PLU after the pair
  Rec(2)->uwPluRec = uint16_t(plu_ + 1);
  ASSERT_EQ(Split(line, "2"), 2);
  ASSERT_EQ(T()->count, 4);
  EXPECT_EQ(Qty(0), 300);
  EXPECT_EQ(Qty(1), 0);
  EXPECT_EQ(Aux(1)->slQty, 100);
  EXPECT_EQ(Aux(1)->slAmount, 200);
  EXPECT_EQ(Rec(1)->slMult, 1);
  EXPECT_EQ(Qty(2), 200);
  EXPECT_EQ(Aux(2)->slQty, 200);
  EXPECT_EQ(Aux(2)->slAmount, 400);
  EXPECT_EQ(Rec(2)->slMult, 2);
  EXPECT_EQ(Aux(2)->ubSplitGroup, ctx_->ubSplitGroup - 1);
  EXPECT_EQ(Aux(3)->ubSplitGroup, 0);  // the line after the pair is not touched
}

TEST_F(ItemSplitTest, ANegativeConsolidatedLineSplitsOnlyInsideItsFirstRegistration) {
  const int line = RawLine(-300, -100, -200);
  RawLine(0, -100, -200);
  RawLine(0, -100, -200);
  EXPECT_EQ(Split(line, "1"), -122);
  EXPECT_EQ(T()->count, 3);
  EXPECT_EQ(Qty(0), -300);
}

TEST_F(ItemSplitTest, TheSplitCheckMarkGivesHundredths) {
  const int line = AddLine(200, 3);
  ctx_->ubSplitScreen = 1;
  EXPECT_EQ(Split(line, "50"), 1);
  ctx_->ubSplitScreen = 0;
  EXPECT_EQ(Qty(0), 250);
  EXPECT_EQ(Qty(1), 50);
  EXPECT_EQ(Aux(0)->slAmount + Aux(1)->slAmount, 600);
  EXPECT_EQ(Aux(1)->slAmount, 100);
}

TEST_F(ItemSplitTest, SplitCheckDividesTheLineAndMarksThePartKept) {
  ASSERT_EQ(Key(kPluKey, "4711"), 0);
  Rec(0)->slQty = Aux(0)->slQty = 500;  // five units as one registration
  Rec(0)->slMult = 5;
  bridge_.SetFocusedItem(0);
  key_event ev = Event(249, "2");
  ASSERT_EQ(SelectItem4SplChk(ctx_, &ev), 0);
  EXPECT_EQ(Qty(0), 200);
  EXPECT_EQ(Qty(1), 300);
  EXPECT_TRUE(Aux(0)->ubMarks & kAux80Split);
  EXPECT_FALSE(Aux(1)->ubMarks & kAux80Split);
  EXPECT_EQ(ctx_->ubSplitScreen, 0);
}

TEST_F(ItemSplitTest, TheKitchenItemFollowsTheSecondLineWhenThereIsRoom) {
  uint8_t group[stgrp::kSize] = {};
  ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(kPlain - 1), 1, group), 1);
  group[19] |= 0x20;  // "PRINT ON KP"
  ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(kPlain - 1), 1, group), 0);
  const int line = AddLine(200, 300, 2);  // 3.00 units
  auto entry = [&](int k) { return ctx_->pubKpItem + size_t(k) * kKpItemSize; };
  auto entry_line = [&](int k) {
    uint16_t v;
    std::memcpy(&v, entry(k) + 6, 2);
    return v;
  };
  std::memset(entry(0), 0, kKpItemSize);
  entry(0)[5] = 3;  // its kitchen period
  ctx_->swKpItemCnt = 1;
  ASSERT_EQ(GetKpLoc(ctx_, line), 0);
  EXPECT_EQ(GetKpLoc(ctx_, line + 1), -1);

  ASSERT_EQ(Split(line, "1"), 1);
  EXPECT_EQ(ctx_->swKpItemCnt, 2);
  EXPECT_EQ(entry_line(0), 0);
  EXPECT_EQ(entry_line(1), 1);
  EXPECT_EQ(entry(1)[5], ctx_->ubKpPeriod);  // the kitchen side writes the second entry anew
  EXPECT_EQ(GetKpLoc(ctx_, 1), 1);

  // A full kitchen table refuses the split before anything changes.
  const int16_t full = int16_t(std::min<int>(T()->capacity, kMaxTransLines) - 2);
  ctx_->swKpItemCnt = full;
  EXPECT_EQ(Split(0, "1"), -5);
  EXPECT_EQ(T()->count, 2);
  EXPECT_EQ(Qty(0), 200);
  EXPECT_EQ(ctx_->swKpItemCnt, full);
}

// Splitting an item already sent to the kitchen sends nothing again: the
// send points follow the entries that moved up, and a pending grill entry
// after the split item stays pending.
TEST_F(ItemSplitTest, SplittingASentItemKeepsTheSendPoints) {
  uint8_t group[stgrp::kSize] = {};
  ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(kPlain - 1), 1, group), 1);
  group[19] |= 0x20;  // "PRINT ON KP"
  ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(kPlain - 1), 1, group), 0);
  const int line = AddLine(200, 300, 2);
  AddLine(250);  // other prices: lines of their own
  AddLine(300);
  ASSERT_EQ(T()->count, 3);
  kp_item* kp = KpItems(ctx_);
  for (int k = 0; k < 3; ++k) {
    kp[k] = kp_item{};
    kp[k].uwItem = uint16_t(k);
  }
  ctx_->swKpItemCnt = 3;
  ctx_->swKpBatIdx = ctx_->swKvBatIdx = ctx_->swKpRtIdx = 2;  // items 0 and 1 went out
  ctx_->swKvRtIdx = 0;                                        // nothing yet on this side
  ctx_->swAutoGrill = 2;

  ASSERT_EQ(Split(line, "1"), 1);
  ASSERT_EQ(ctx_->swKpItemCnt, 4);
  EXPECT_EQ(kp[3].uwItem, 3);  // the last item moved up with its line
  EXPECT_EQ(ctx_->swKpBatIdx, 3);
  EXPECT_EQ(ctx_->swKvBatIdx, 3);
  EXPECT_EQ(ctx_->swKpRtIdx, 3);
  EXPECT_EQ(ctx_->swKvRtIdx, 0);
  EXPECT_EQ(ctx_->swAutoGrill, 3);
}

TEST_F(ItemSplitTest, AFullItemTableRefusesTheDivision) {
  const int line = AddLine(200, 3);
  const uint16_t capacity = T()->capacity;
  T()->capacity = T()->count + 1;
  EXPECT_EQ(Split(line, "1"), -5);
  T()->capacity = capacity;
  EXPECT_EQ(T()->count, 1);
  EXPECT_EQ(Qty(0), 300);
}

TEST_F(ItemSplitTest, AGuestCheckCountsTheNewLine) {
  const int line = AddLine(200, 3);
  Rec(line)->ubFlag3 |= kItm3InCheck;
  check_head* head = reinterpret_cast<check_head*>(ctx_->pubPbal);
  head->uwLines = 1;
  ctx_->ubChkOpen1 = 1;
  ASSERT_EQ(Split(line, "1"), 1);
  ctx_->ubChkOpen1 = 0;
  EXPECT_EQ(head->uwLines, 2);
}

TEST_F(ItemSplitTest, CountersWrap) {
  ctx_->ubSplitItemIdx = 1;
  EXPECT_EQ(GetSplitIndex(ctx_), 1);
  EXPECT_EQ(GetSplitIndex(ctx_), 99);
  EXPECT_EQ(GetSplitIndex(ctx_), 98);
  const int line = AddLine(200, 3);
  ctx_->ubSplitGroup = 255;
  ASSERT_EQ(Split(line, "1"), 1);
  EXPECT_EQ(Aux(1)->ubSplitGroup, 255);
  EXPECT_EQ(ctx_->ubSplitGroup, 1);  // 0 is never used
}

TEST_F(ItemSplitTest, ASettledSaleTakesTheSplitOffUnitsOutOfTheLinesOwnPromotionTable) {
  alloc_para alloc = *MemAllocRec();
  alloc.uwMnmTables = 4;
  alloc.uwMnmItems = 5;
  ASSERT_GE(Apply(alloc), 0);
  AddItem();
  const uint32_t words = GetPgmU32(sysvar::kMnmItemWords);
  ASSERT_NE(words, 0u);
  auto at = [&](int table, int entry) { return pubSram + words + 2 * 5 * (table - 1) + 2 * entry; };
  auto count = [&](int table, int entry) {
    int16_t v;
    std::memcpy(&v, at(table, entry), 2);
    return v;
  };
  // Table 3, "FIXED PRICE", holds the PLU as its second entry; 5 units of it are counted.
  mnm_table promo{};
  promo.ubType = MNM_FIXED;
  PutBcd(9999, promo.axEntry[0].aubCode, 9);
  PutBcd(4711, promo.axEntry[1].aubCode, 9);
  ASSERT_EQ(PutFileRec(F_MNM_TBL, 2, 1, &promo), 0);
  ASSERT_GE(MnmTableCount(), 3);
  const int16_t five = 5;
  std::memcpy(at(3, 1), &five, 2);

  const int line = AddLine(200, 5);
  Aux(line)->uwMnmTable = 3;  // the line's own table, whatever its code bytes 48-49 hold
  ctx_->ubMnmSettled = 1;
  ASSERT_EQ(Split(line, "2"), 1);
  EXPECT_EQ(count(3, 1), 3);
  EXPECT_EQ(count(3, 0), 0);

  // A line whose share a set has taken counts no more.
  Aux(0)->uwMnmTable = 0xFFFF;
  ASSERT_EQ(Split(0, "1"), 1);
  EXPECT_EQ(count(3, 1), 3);
  // Nor is anything counted before the settlement.
  Aux(0)->uwMnmTable = 3;
  ctx_->ubMnmSettled = 0;
  ASSERT_EQ(Split(0, "1"), 1);
  EXPECT_EQ(count(3, 1), 3);
}

TEST_F(ItemSplitTest, AHandheldOrderNamesTheLineByCodeOrAsTheLast) {
  remote_global* ord = GetORDpxgp();
  itemz_tbl* t = ord->pxItemzTbl;
  ASSERT_NE(t->items, nullptr);
  t->count = t->computed = 2;
  for (int i = 0; i < 2; ++i) {
    *ItemRec(t, i) = Plu(plu_, 100);
    *ItemAux(t, i) = itemz_aux{};
    ItemRec(t, i)->ubFlag4 = kItm4Master;
    ItemRec(t, i)->slQty = ItemAux(t, i)->slQty = 300;
    ItemAux(t, i)->slAmount = 300;
    PutBcd(uint64_t(i + 1), ItemRec(t, i)->aubCode, 9);
  }
  ord->ubFlags |= 0x01;  // the order is being replayed
  key_event ev = Event(kCodeSplitItem, "1");
  ubOrdSplitLast = 1;
  EXPECT_EQ(RegFuncSplitItem(ord, &ev), 2);
  EXPECT_EQ(ubOrdSplitLast, 0);
  EXPECT_EQ(ItemRec(t, 1)->slQty, 200);
  PutBcd(1, reinterpret_cast<uint8_t*>(&ev) + 36, 9);
  EXPECT_EQ(RegFuncSplitItem(ord, &ev), 1);
  EXPECT_EQ(ItemRec(t, 0)->slQty, 200);
  EXPECT_EQ(ItemRec(t, 1)->slQty, 100);
  PutBcd(7, reinterpret_cast<uint8_t*>(&ev) + 36, 9);
  EXPECT_EQ(RegFuncSplitItem(ord, &ev), -37);  // no line of that code
  ord->ubFlags &= uint8_t(~0x01);
  t->count = t->computed = 0;
}

TEST(GetMulResultTest, RoundsAtHalfAndRefusesOverflow) {
  int32_t out = 0;
  EXPECT_EQ(GetMulResult(1, 6, 3, &out), 0);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(GetMulResult(1, 3, -5, &out), 0);
  EXPECT_EQ(out, -2);
  EXPECT_EQ(GetMulResult(1, 1, INT32_MAX, &out), 0);
  EXPECT_EQ(out, INT32_MAX);
  EXPECT_EQ(GetMulResult(3, 1, INT32_MAX, &out), -51);
  EXPECT_EQ(GetMulResult(1, 0, 5, &out), -51);
}

}  // namespace
