// The SUBTOTAL key: the pizza pairing it settles first, the amount due it
// shows and its compute-only run.
#include "engine/tender/subtotal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/register_fixture.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/tax.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

// Tests the subtotal by writing item records and tax totals straight into the context and then
// calling the key handler or its compute-only form. Both settle pizza pairs first and stop there
// while a pair waits. Otherwise the amount due is the total plus added taxes, less deposits, or
// one part of a split payment. The second fixture sets tax rates to check the tax share.
class SubtotalTest : public RegisterTest {
 protected:
  // Item record i of the main table: a PLU line with its own quantity.
  struct Line {
    int32_t amount;
    uint16_t group;
    uint8_t type = 0;
    uint8_t flags4 = 0x04;
    int32_t quantity = 100;
  };
  // Fields are copied to fixed byte positions of the raw records: type 0, flags 4, amount 8,
  // quantity 12, group 32. Quantities are in hundredths, so the default 100 is one piece. Only the
  // given records are rewritten, and the table's count hides whatever lies behind them.
  void Items(const std::vector<Line>& lines) {
    itemz_tbl* t = ctx_->pxItemzTbl;
    ASSERT_NE(t->items, nullptr);
    for (size_t i = 0; i < lines.size(); ++i) {
      uint8_t* rec = t->items + i * kItemzRecSize;
      std::memset(rec, 0, kItemzRecSize);
      rec[0] = lines[i].type;
      rec[4] = lines[i].flags4;
      std::memcpy(rec + 8, &lines[i].amount, 4);
      std::memcpy(rec + 12, &lines[i].quantity, 4);
      std::memcpy(rec + 32, &lines[i].group, 2);
    }
    t->count = uint16_t(lines.size());
  }
  bool Paired(int i) const { return ctx_->pxItemzTbl->items[size_t(i) * kItemzRecSize + 4] & 0x80; }
  std::vector<std::pair<int, int32_t>> Pairs() const {
    std::vector<std::pair<int, int32_t>> out;
    for (int i = 0; i < ctx_->xTransOpt.uwPizzaCnt; ++i)
      out.emplace_back(ctx_->xTransOpt.auwPizzaIdx[i], ctx_->xTransOpt.aslPizzaAmt[i]);
    return out;
  }
  // PLU status groups: 1 pizzas ("BUY 1 GET 1 FREE"), 2 their toppings
  // (condiments of the same option), 3 ordinary items.
  static void PizzaGroups() {
    uint8_t rec[36] = {};
    rec[19] = 0x04;
    ASSERT_EQ(PutFileRec(F_PLU_ST, 0, 1, rec), 0);
    rec[13] = 0x08;
    ASSERT_EQ(PutFileRec(F_PLU_ST, 1, 1, rec), 0);
    std::memset(rec, 0, sizeof rec);
    ASSERT_EQ(PutFileRec(F_PLU_ST, 2, 1, rec), 0);
  }
  void Taxable(int32_t total) {
    tax_able t{};
    // Only the total is filled in, so no tax is added and the subtotal equals this amount.
    t.slTotal = total;
    std::memcpy(ctx_->aubTaxBlk, &t, sizeof t);
  }
};

constexpr uint16_t kPizza = 1, kTopping = 2, kPlain = 3;

// Pizzas are paired in the order of entry, not by price. A topping adds to the pizza before it
// when the two are compared, and is itself neither recorded nor marked.
TEST_F(SubtotalTest, PizzaPairingRecordsTheCheaperOfEachPair) {
  PizzaGroups();
  const struct {
    const char* what;
    std::vector<Line> lines;
    std::vector<std::pair<int, int32_t>> pairs;
    std::vector<int> paired;
  } cases[] = {
      {"three pizzas", {{1000, kPizza}, {800, kPizza}, {1200, kPizza}}, {{1, 800}}, {0, 1}},
      {"toppings count, but the entry is the pizza's own amount",
       {{1000, kPizza}, {300, kTopping}, {1200, kPizza}}, {{2, 1200}}, {0, 2}},
      {"equal amounts: the second", {{1000, kPizza}, {1000, kPizza}}, {{1, 1000}}, {0, 1}},
      {"other items are passed over",
       {{1000, kPizza}, {500, kPlain}, {800, kPizza}, {400, kTopping}}, {{0, 1000}}, {0, 2}},
      {"a topping before any pizza and a single pizza", {{200, kTopping}, {500, kPizza}}, {}, {}},
      {"function lines and paired items are not pizzas",
       {{1000, kPizza, 9}, {900, kPizza, 0, 0x84}, {700, kPizza}}, {}, {}},
      {"four pizzas make two pairs",
       {{1000, kPizza}, {900, kPizza}, {800, kPizza}, {700, kPizza}}, {{1, 900}, {3, 700}}, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    // Pairs from the case before would otherwise still be waiting and be compared again.
    ctx_->xTransOpt = trans_opt{};
    ctx_->ubPizzaPending = 1;
    Items(c.lines);
    EXPECT_EQ(CheckPizzaLink(ctx_), 0);
    EXPECT_EQ(Pairs(), c.pairs) << c.what;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const bool paired = std::find(c.paired.begin(), c.paired.end(), int(i)) != c.paired.end();
      // An item that came in with the paired bit set keeps it, though it is in no new pair.
      EXPECT_EQ(Paired(int(i)), paired || (c.lines[i].flags4 & 0x80)) << c.what << " item " << i;
    }
    EXPECT_EQ(ctx_->ubPizzaPending, 0) << c.what;
  }
}

// The 120 pizzas would make 60 pairs. Items 0 to 99 fill the fifty entries, and the scan leaves
// early with the pending flag still set.
TEST_F(SubtotalTest, PizzaPairingStopsAtFiftyPairs) {
  PizzaGroups();
  std::vector<Line> lines(120, Line{500, kPizza});
  Items(lines);
  ctx_->ubPizzaPending = 1;
  CheckPizzaLink(ctx_);
  ASSERT_EQ(ctx_->xTransOpt.uwPizzaCnt, 50);
  EXPECT_TRUE(Paired(99));
  EXPECT_FALSE(Paired(100));             // the item that closed the 50th pair
  EXPECT_EQ(ctx_->ubPizzaPending, 1);    // ended at once
  // Run again while all fifty wait: nothing more is written.
  const trans_opt before = ctx_->xTransOpt;
  CheckPizzaLink(ctx_);
  EXPECT_EQ(std::memcmp(&before, &ctx_->xTransOpt, sizeof before), 0);
  EXPECT_FALSE(Paired(100));
}

TEST_F(SubtotalTest, SubtotalWaitsWhilePizzaPairsArePending) {
  PizzaGroups();
  Items({{1000, kPizza}, {800, kPizza}, {1200, kPizza}});
  key_event ev = Event(218);
  EXPECT_EQ(RegFuncSubTtl(ctx_, &ev), 0);
  EXPECT_EQ(ctx_->xTransOpt.uwPizzaCnt, 1);
  EXPECT_TRUE(Lines().empty());
  // Starting from 9 shows that the call really writes 0 for "not finished"; the returned 0 alone
  // could be taken for an amount.
  int done = 9;
  EXPECT_EQ(GetCurrentTendTotal(ctx_, &done), 0);
  EXPECT_EQ(done, 0);
}

TEST_F(SubtotalTest, SubtotalShowsTheAmountDue) {
  Taxable(1250);
  key_event ev = Event(218);
  EXPECT_EQ(RegFuncSubTtl(ctx_, &ev), 0);
  EXPECT_EQ(Tagged(Lines(), "note"), std::vector<std::string>{"note SUBTOTAL      $12.50"});
  EXPECT_TRUE(ctx_->aubDispBlk[5] & 0x01);
  // With the item count; a deposit check owes less.
  ASSERT_EQ(SetOpt(gen::kDisplayItemCount, 1), 0);
  ASSERT_EQ(SetOpt(track::kDepositTracking[0], 1), 0);
  ctx_->ubChkOpen1 = 1;
  // The deposits add up to 250, so 1250 - 250 = 1000 is shown. The quantity 200 gives the count
  // (2).
  ctx_->aslDeposit[0] = 200;
  ctx_->aslDeposit[2] = 50;
  Items({{100, kPlain, 0, 0x04, 200}});
  EXPECT_EQ(RegFuncSubTtl(ctx_, &ev), 0);
  EXPECT_EQ(Tagged(Lines(), "note"), std::vector<std::string>{"note SUBTOTAL      $10.00         (2)"});
}

TEST_F(SubtotalTest, TheComputeOnlySubtotalShowsNothing) {
  Taxable(4000);
  // The bit is set beforehand so that the test can see the compute-only run clear it; the key
  // itself sets it.
  ctx_->aubDispBlk[5] = 0x01;
  int done = 0;
  EXPECT_EQ(GetCurrentTendTotal(ctx_, &done), 4000);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(ctx_->aubDispBlk[5] & 0x01, 0);
  EXPECT_TRUE(Lines().empty());
  // A split payment owes its part.
  ctx_->ubSplitCnt = 2;
  ctx_->aslSplitAmt[0] = 2000;
  EXPECT_EQ(GetCurrentTendTotal(ctx_, &done), 2000);
}

class SubtotalTaxTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // With all rates at zero, only the taxes a test sets itself can change the amount.
    for (int k = 1; k <= kTaxCount; ++k) SetTax(k, 0, TAX_ADDON);
  }
  // Rate in thousandths of a percent.
  static void SetTax(int tax, uint32_t rate, int kind) {
    tax_rec r{};
    // The rate is stored as six decimal digits, two to a byte, filled from the last byte back:
    // 8250 becomes 00 82 50 and 20000 becomes 02 00 00.
    for (int i = 2; i >= 0; --i, rate /= 100) r.aubRate[i] = uint8_t((rate / 10 % 10) << 4 | rate % 10);
    r.ubKind = uint8_t(kind << 1);
    ASSERT_EQ(PutFileRec(F_TAXTBL, uint16_t(tax - 1), 1, &r), 0);
  }
};

TEST_F(SubtotalTaxTest, TheSubtotalAddsTaxesButNotVat) {
  ASSERT_EQ(SetOpt(tax::kTaxRoundingFactor, 0), 0);
  ASSERT_EQ(SetOpt(gen::kActivateRoundingOnSubtotal, 0), 0);
  SetTax(1, 8250, TAX_ADDON);
  SetTax(2, 20000, TAX_VAT);
  tax_able t{};
  t.aslTaxable[0] = 1000;  // 82.5 -> 83
  t.aslTaxable[1] = 1200;  // 200 included
  t.slTotal = 2500;
  TransTaxBlk(ctx_)->axAble[TAX_REC_SALE] = t;
  // 2500 + 83 = 2583: the VAT of 200 is already in the price and is not added again. The finished
  // flag is optional, so a null pointer is accepted.
  EXPECT_EQ(GetCurrentTendTotal(ctx_, nullptr), 2583);
  EXPECT_EQ(GetSbtlAmt(ctx_, &t, 0, 1), 2583);
  EXPECT_EQ(MakeCurrentSbtl(ctx_, &t, 0, 1), 83);

  // The pending taxable accumulator counts too.
  tax_able pending{};
  pending.aslTaxable[0] = 1000;
  pending.slTotal = 1000;
  *PendingTaxable(ctx_) = pending;
  EXPECT_EQ(GetSbtlAmt(ctx_, &t, 0, 0), 2500 + 1000 + 165);
}

}  // namespace
