// Lines waiting at the end of the item table: every key but a PLU key, and
// every reader outside the key path, finds them in their printed places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/checks/check_lines.h"
#include "engine/handheld/handheld.h"
#include "engine/keys/repeat_order.h"
#include "engine/plu_sale_fixture.h"
#include "engine/sale/line_order.h"
#include "engine/tender/subtotal.h"
#include "engine/tender/tend_amount.h"
#include "store/mem_alloc.h"
#include "store/options.h"

namespace {

constexpr int kCursorDown = 91;  // accepted in state Start by a handler that changes nothing

// Slots 0 to 2 start with prices 100, 200 and 300 (PLU 12 gives 100 * 2). The prices differ so
// that the tests can tell the lines apart by them.
class LineOrderKeyTest : public PluSaleTest {
 protected:
  void SetUp() override {
    PluSaleTest::SetUp();
    for (int code = 11; code <= 13; ++code) Plu(code, 100 * (code - 10));
    for (int code = 11; code <= 13; ++code) ASSERT_EQ(Ring(code), 0);
    ASSERT_EQ(Count(), 3);
  }
  // Line 1 taken out and appended again, waiting to follow line 0: the
  // table holds 100, 300, 200.
  void MoveLineOneToTheEnd() {
    itemz_rec rec = *Rec(1);
    itemz_aux aux = *Aux(1);
    *Rec(1) = *Rec(2);
    *Aux(1) = *Aux(2);
    // Dropping the count frees slot 2, so the append lands there and not in slot 3.
    --T()->count;
    ASSERT_EQ(AppendLineAfter(ctx_, &rec, 0), 2);
    SetLineFollows(&aux, 1);
    *Aux(2) = aux;
    ASSERT_EQ(Prices(), (std::vector<int>{100, 300, 200}));
  }
  std::vector<int> Prices() {
    std::vector<int> p;
    for (int i = 0; i < Count(); ++i) p.push_back(Rec(i)->slPrice);
    return p;
  }
};

TEST_F(LineOrderKeyTest, AKeyOtherThanAPluKeyPutsTheLinesInOrderBeforeItsHandler) {
  MoveLineOneToTheEnd();
  ASSERT_EQ(Key(kCursorDown), 0);
  EXPECT_EQ(Prices(), (std::vector<int>{100, 200, 300}));
  EXPECT_EQ(WaitingLines(ctx_), 0);
  EXPECT_EQ(LineFollows(Aux(1)), 0);
}

TEST_F(LineOrderKeyTest, ReadersOutsideTheKeyPathFindTheLinesInOrder) {
  // These are called directly, not through Key, so each must put the lines in order itself. Each
  // pass leaves 100, 200, 300 behind, the order the next move starts from.
  const std::vector<std::pair<std::string, std::function<void()>>> readers = {
      {"subtotal", [&] { key_event ev{}; RegFuncSubTtl(ctx_, &ev); }},
      {"repeat order", [&] { key_event ev{}; RegFuncRepeat(ctx_, &ev); }},
      {"check lines", [&] { CheckLineUpdate(ctx_, nullptr, 0); }},
      {"paid order", [&] { SavePaidOrder(ctx_, 0, 0); }},
      {"handheld table", [&] { char out[8]; GetOrdermanTable(ctx_, out, sizeof out); }},
  };
  for (const auto& [name, read] : readers) {
    SCOPED_TRACE(name);
    MoveLineOneToTheEnd();
    read();
    EXPECT_EQ(Prices(), (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(WaitingLines(ctx_), 0);
  }
}

TEST_F(LineOrderKeyTest, LikeItemsOfALongSaleWaitAtTheEndUntilTheNextOtherKey) {
  Option(gen::kConsolidateLikeItems, 1);
  // Enough lines below the like lines that putting one in its place would
  // move many.
  MemAllocRec()->uwCheckLines = T()->capacity;
  for (int code = 21; code <= 60; ++code) Plu(code, 5);
  for (int code = 21; code <= 60; ++code) ASSERT_EQ(Ring(code), 0);
  const auto head = [&](int n, bool qty) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(qty ? Rec(i)->slQty : Rec(i)->slPrice);
    return v;
  };
  for (int code : {11, 12, 11}) ASSERT_EQ(Ring(code), 0);
  EXPECT_EQ(WaitingLines(ctx_), 3);
  ASSERT_EQ(Count(), 46);
  EXPECT_EQ(head(4, false), (std::vector<int>{100, 200, 300, 5}));  // nothing moved
  EXPECT_EQ(head(3, true), (std::vector<int>{300, 200, 100}));
  EXPECT_EQ(Rec(43)->slPrice, 100);
  EXPECT_EQ(Rec(44)->slPrice, 200);
  // The line PLU 12 merges into is the fourth printed line.
  ASSERT_EQ(Ring(12), 0);
  // The focus counts printed lines, not slots: PLU 12 sits in slot 1, but two waiting lines of PLU
  // 11 are printed above it.
  EXPECT_EQ(ctx_->swFocusItem, 3);

  ASSERT_EQ(Key(kCursorDown), 0);
  EXPECT_EQ(WaitingLines(ctx_), 0);
  EXPECT_EQ(head(8, false), (std::vector<int>{100, 100, 100, 200, 200, 200, 300, 5}));
  // Merged registrations keep lines of their own with quantity 0, under the line that carries the
  // sum.
  EXPECT_EQ(head(8, true), (std::vector<int>{300, 0, 0, 300, 0, 0, 100, 100}));
  EXPECT_EQ(Rec(46)->slPrice, 5);
}

TEST_F(LineOrderKeyTest, WaitingLinesGoUnderTheLinesTheyFollowTheLatestFirst) {
  MemAllocRec()->uwCheckLines = T()->capacity;
  // Copied by value, since each seed reorders the same table and the next must start from the
  // three original lines.
  const std::vector<itemz_rec> recs = {*Rec(0), *Rec(1), *Rec(2)};
  const std::vector<itemz_aux> auxs = {*Aux(0), *Aux(1), *Aux(2)};
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    T()->count = 3;
    for (int i = 0; i < 3; ++i) *Rec(i) = recs[size_t(i)], *Aux(i) = auxs[size_t(i)];
    // Printed order kept by hand: a line appended after another is printed
    // right under it.
    std::list<int> printed = {100, 200, 300};
    std::vector<int> price_at = {100, 200, 300};
    std::map<int, int> appended_at;  // price -> slot it was appended at
    std::mt19937 rng(seed);
    // Up to room + 1 lines join the 3 already there, which just fits: with 200 slots, room is 196
    // and 197 + 3 = 200.
    const int room = std::min<int>(T()->capacity, 200) - 4;
    const int lines = seed == 1 ? 1 : int(rng() % unsigned(room)) + 2;
    for (int k = 0; k < lines; ++k) {
      const int after = int(rng() % unsigned(Count()));
      itemz_rec rec = *Rec(0);
      rec.slPrice = 1000 + k;
      const int slot = AppendLineAfter(ctx_, &rec, after);
      ASSERT_EQ(slot, Count() - 1);
      appended_at[rec.slPrice] = slot;
      price_at.push_back(rec.slPrice);
      // Going right under the followed line puts the latest first: 1000 and then 1001 appended
      // after 100 print as 100, 1001, 1000. The followed line may itself be waiting, which builds
      // chains.
      printed.insert(std::next(std::find(printed.begin(), printed.end(), price_at[size_t(after)])), rec.slPrice);
    }
    const int asked = int(rng() % unsigned(Count()));
    const int asked_price = price_at[size_t(asked)];
    // Both this index and the slot passed below refer to the order before sorting. PutLinesInOrder
    // must rewrite them so that each still names the same line, which the saved prices check.
    T()->insert = uint16_t(Count() - 1);
    int slot = asked;
    PutLinesInOrder(ctx_, &slot);
    EXPECT_EQ(Prices(), std::vector<int>(printed.begin(), printed.end()));
    EXPECT_EQ(WaitingLines(ctx_), 0);
    EXPECT_EQ(Rec(slot)->slPrice, asked_price);
    EXPECT_EQ(Rec(T()->insert)->slPrice, price_at.back());
    for (int i = 0; i < Count(); ++i) {
      EXPECT_EQ(LineFollows(Aux(i)), 0);
      if (auto a = appended_at.find(Rec(i)->slPrice); a != appended_at.end()) {
        // uwInsCount keeps the slot the line was appended at even after the line has moved. The
        // three starting lines are not in the map and are skipped.
        EXPECT_EQ(Aux(i)->uwInsCount, a->second);
      }
    }
  }
}

}  // namespace
