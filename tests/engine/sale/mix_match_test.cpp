// Mix and match and promotions: the sets of each table type counted after
// every key, the promotion line and its share over the PLU lines, the final
// settlement, and which lines count with which sign.
#include "engine/sale/mix_match.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "devices/micom_ctl.h"
#include "engine/itemz_fixture.h"
#include "engine/sale/sale_list.h"
#include "store/bcd.h"
#include "engine/tender/tend_amount.h"
#include "store/mem_alloc.h"

namespace {

constexpr int kTables = 4, kEntries = 5;
constexpr int kSingle = 6;  // status group of single items
constexpr uint16_t kFinMnm = 169;

// Every test drives the sale through Ring(), which leaves open promotions in a table of their own,
// P(), while T() holds the rung items. Settle() moves the promotions into T() as ITM_MNM lines. A
// test must program its table and PLUs before ringing, because the sets are counted from those
// records during each pass.
class MixMatchTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    // The current allocation is copied and just the promotion sizes change, so the rest of the
    // memory layout stays as ItemzTest set it. Table() writes into these records, so the
    // allocation has to come first.
    alloc_para a = *MemAllocRec();
    a.uwMnmTables = kTables;
    a.uwMnmItems = kEntries;
    ASSERT_GE(Apply(a), 0);
    SetGroup(kPlain, 0x02, 0, 0);
    SetGroup(kNoTax, 0, 0, 0);
    SetGroup(kSingle, 0, 0x04, 0);
    // 8250 stands for 8.25 %. Tax 1 is the single rate left on, and the totals checked in the
    // refused tender test depend on it.
    SetTax(1, 8250);
    for (int k = 2; k <= kTaxCount; ++k) SetTax(k, 0);
    ctx_->ubState = ST_START;
    ctx_->ubPreState = ST_START;
    Option(gen::kConsolidateLikeItems, 0);  // one line per unit: the sets follow the table order
  }

  // Table t of `type` with set quantity q, discount price and its entries
  // (PLU code, quantity).
  static void Table(int t, uint8_t type, int q, uint32_t price,
                    std::initializer_list<std::pair<uint64_t, int>> entries = {}) {
    // The record starts zeroed, so entries that are not passed stay empty. Table numbers count
    // from 1 and file records from 0, hence t - 1. The price means the discount per set for mix
    // and match and multi buy, but the cost of the whole set for MNM_FIXED.
    mnm_table r{};
    std::memcpy(r.acDesc, "PROMO", 5);
    PutBcd(uint64_t(q), r.aubQty, 2);
    PutBcd(price, r.aubPrice, 4);
    r.ubType = type;
    int i = 0;
    for (const auto& [code, qty] : entries) {
      PutBcd(code, r.axEntry[i].aubCode, 9);
      PutBcd(uint64_t(qty), r.axEntry[i].aubQty, 2);
      ++i;
    }
    ASSERT_EQ(PutFileRec(F_MNM_TBL, uint16_t(t - 1), 1, &r), 0);
  }
  // PLU `code` of promotion table `table`; its record number.
  static uint16_t Item(uint64_t code, int32_t price, int table) {
    // The PLU is added first and then searched for, because the lines refer to it by the record
    // number that BinSrh finds, not by its code. Codes must be new within a test, as the add is
    // expected to succeed. Of the five price levels only the first gets a price.
    price_plu_main p{};
    PutBcd(code, p.aubPluCode, 9);
    std::memset(p.acDesc, ' ', sizeof p.acDesc);
    p.ubFlags = kPluPreset;
    PutBcd(uint64_t(kPlain), p.aubStatus, 2);
    PutBcd(uint64_t(table), p.aubMnmTable, 2);
    PutBcd(uint64_t(price), p.axLevel[0].aubPrice, 4);
    for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
    EXPECT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
    int position = 0, record = 0;
    EXPECT_EQ(BinSrh(p.aubPluCode, &position, &record), 1);
    return uint16_t(record);
  }

  // A key's work: the line, the itemization pass, then the promotion pass.
  void Ring(const itemz_rec& r) {
    // The order matters: the promotion pass works on lines the itemization pass has already
    // computed. Mode 1 is the provisional pass, which rebuilds P() and leaves the final counters
    // alone.
    ASSERT_EQ(Append(r), 0);
    ASSERT_GE(Pass(), 0);
    ASSERT_EQ(MngMnmNew(ctx_, 1), 0);
  }
  void Ring(uint16_t record, int32_t price, int times = 1) {
    // Every unit is appended as a fresh record, so three times means three lines of one unit, not
    // one line with quantity 3.
    for (int i = 0; i < times; ++i) Ring(Plu(record, price));
  }

  // The final settlement, with the sale shown (a focused row) as at a tender.
  int Settle() {
    DspItemz(ctx_, 0);
    // Mode 0 is final: the promotion lines go into T(), P() is emptied and the set counters and
    // financial totals are posted.
    return MngMnmNew(ctx_, 0);
  }

  itemz_tbl* P() { return ctx_->pxVxItemz; }
  // A promotion line occupies the same record slot as an item and is read through another layout.
  // Use this on records of type ITM_MNM; for other lines slAmount would read unrelated bytes.
  const itm_mnm* Mnm(itemz_tbl* t, int i) { return reinterpret_cast<const itm_mnm*>(ItemRec(t, i)); }
  int32_t PromoTotal() { return PromoTaxBlk(ctx_)->axAble[TAX_REC_SALE].slTotal; }
  // Sets and amount of the promotion table's lines, in order.
  std::vector<std::pair<int32_t, int32_t>> PromoLines() {
    std::vector<std::pair<int32_t, int32_t>> out;
    // The unary plus turns a field into a temporary value, so emplace_back binds its reference to
    // that and not to the record. In the EXPECT_EQ lines it also makes byte fields print as
    // numbers instead of characters.
    for (int i = 0; i < P()->count; ++i) out.emplace_back(+ItemRec(P(), i)->slQty, +Mnm(P(), i)->slAmount);
    return out;
  }
  using Lines = std::vector<std::pair<int32_t, int32_t>>;
};

TEST_F(MixMatchTest, MixAndMatchCountsMixedItemsAfterEveryKey) {
  Table(1, MNM_MIXMATCH, 3, 100);
  const uint16_t a = Item(11, 150, 1), b = Item(12, 250, 1);
  // With sets of 3 for 100 off, A and B count together: the third unit gives 3 / 3 = 1 set and
  // -100, units four and five are left over, and the sixth gives 6 / 3 = 2 sets and -200.
  const struct {
    uint16_t plu;
    int32_t price;
    Lines lines;
  } steps[] = {
      {a, 150, {}},           {b, 250, {}},
      {a, 150, {{1, -100}}},  // the key that completes the set shows the line
      {b, 250, {{1, -100}}},  {a, 150, {{1, -100}}},
      {b, 250, {{2, -200}}},
  };
  int n = 0;
  for (const auto& s : steps) {
    Ring(s.plu, s.price);
    ++n;
    EXPECT_EQ(PromoLines(), s.lines) << "after unit " << n;
    EXPECT_EQ(+T()->count, n) << "the main table keeps only the items";
  }
  EXPECT_EQ(PromoTotal(), -200);
  EXPECT_EQ(+PendingTaxable(ctx_)->slTotal, -200) << "the sale's subtotal counts the promotions";
  // The pass flag must be down again afterwards, since the counting functions add units only while
  // it is set.
  EXPECT_EQ(+ctx_->ubPromoPass, 0);
  EXPECT_EQ(+ctx_->aswMnmCnt[0], 0) << "the provisional pass keeps the final counters";
}

TEST_F(MixMatchTest, PromotionTablesNeedTheirEntriesOrTheirCount) {
  // Each case lists A twice and B once. Multi buy takes the smallest number of complete entries:
  // AAAABB gives 4 / 2 = 2 and 2 / 1 = 2, so two sets and -100. Fixed price discounts down to the
  // set price: AB costs 700 against 500, so -200. With quantity 0 the entries themselves form the
  // set, so BAA costs 1000 and gives -500.
  const struct {
    const char* name;
    uint8_t type;
    int q;
    uint32_t price;
    std::vector<int> rung;  // 0: PLU A (300), 1: PLU B (400), 2: PLU C (not listed, 500)
    Lines lines;
  } cases[] = {
      {"multi buy AAB", MNM_MULTIBUY, 0, 50, {0, 0, 1}, {{1, -50}}},
      {"multi buy AAA", MNM_MULTIBUY, 0, 50, {0, 0, 0}, {}},
      {"multi buy AAAABB", MNM_MULTIBUY, 0, 50, {0, 0, 0, 0, 1, 1}, {{2, -100}}},
      {"fixed price AB", MNM_FIXED, 2, 500, {0, 1}, {{1, -200}}},
      {"fixed price ABA: one counted", MNM_FIXED, 2, 500, {0, 1, 0}, {{1, -200}}},
      {"fixed price ABAB", MNM_FIXED, 2, 500, {0, 1, 0, 1}, {{2, -400}}},
      {"fixed price by entries", MNM_FIXED, 0, 500, {1, 0, 0}, {{1, -500}}},
      {"unlisted PLU", MNM_MULTIBUY, 0, 50, {2, 2, 2}, {}},
  };
  int code = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the sale keeps the lines of the previous case out of the next count.
    T()->count = T()->computed = 0;
    code += 10;
    // Codes go up by 10 per case, so no PLU is added twice, while the table number goes round 1 to
    // 4. Code 110 gives 1 + 11 % 4 = table 4, code 120 gives table 1.
    const int t = 1 + (code / 10) % kTables;
    Table(t, c.type, c.q, c.price, {{uint64_t(code), 2}, {uint64_t(code + 1), 1}});
    const uint16_t plus[] = {Item(uint64_t(code), 300, t), Item(uint64_t(code + 1), 400, t),
                             Item(uint64_t(code + 2), 500, t)};
    const int32_t prices[] = {300, 400, 500};
    for (int k : c.rung) Ring(plus[k], prices[k]);
    EXPECT_EQ(PromoLines(), c.lines);
    // The eight cases use each of the four tables twice, so a finished case clears its type,
    // quantity, price and entries.
    Table(t, 0, 0, 0);
  }
}

// The promotion line shows on the customer displays after a key, never
// while a recalled check's promotions are settled.
TEST_F(MixMatchTest, ARecalledChecksPassKeepsTheCustomerDisplaysQuiet) {
  Table(1, MNM_MIXMATCH, 2, 100);
  Ring(Item(11, 150, 1), 150, 2);
  ASSERT_EQ(PromoLines(), (Lines{{1, -100}}));
  MicomReset();
  MicomDevOpen(MicomDev::Spi2);
  // Mode 2 is the pass for a recalled check and must write nothing to the display port. Mode 1
  // follows on the same sale and must write, which also shows that the quiet pass did not leave
  // the displays switched off.
  for (int mode : {2, 1}) {
    ctx_->uwMnmPoleCnt = 0;  // as in a new sale: the line was never shown
    MicomClearLog();
    ASSERT_EQ(MngMnmNew(ctx_, mode), 0);
    EXPECT_EQ(MicomWritten(MicomDev::Spi2).empty(), mode == 2) << mode;
    EXPECT_EQ(+ctx_->ubPoleDispOff, 0) << mode;
  }
  MicomReset();
}

TEST_F(MixMatchTest, AVoidedLineTakesItsSetAway) {
  Table(2, MNM_MIXMATCH, 2, 100);
  const uint16_t a = Item(21, 150, 2);
  Ring(a, 150, 2);
  ASSERT_EQ(PromoLines(), (Lines{{1, -100}}));
  // The flag is set by hand and only the promotion pass is run again. With one unit left of a set
  // of 2 the pass has to drop the line and its total, so it must recount from the lines instead of
  // adding to the earlier result.
  Rec(1)->ubFlag2 |= kItm2PvVoid;
  ASSERT_EQ(MngMnmNew(ctx_, 1), 0);
  EXPECT_EQ(PromoLines(), Lines{});
  EXPECT_EQ(PromoTotal(), 0);
}

TEST_F(MixMatchTest, TheDiscountIsSharedExactlyOverTheLinesOfTheSet) {
  // A share is discount x line / set, cut towards zero, and the last line takes what remains so
  // that the sum is exact. For 300 and 100 with 100 off that is 75 and 25. In the odd case
  // 99999999 x 40000000 / 200000001 = 19999999.7 becomes 19999999. Such products do not fit in 32
  // bits.
  const struct {
    const char* name;
    int q;
    uint32_t price;
    std::vector<int32_t> items;
    std::vector<int32_t> shares;
  } cases[] = {
      {"thirds, the rest on the last record", 3, 100, {100, 100, 100}, {-33, -33, -34}},
      {"by amount", 2, 100, {300, 100}, {-75, -25}},
      {"large amounts times units", 2, 9000000, {5000000, 5000000}, {-4500000, -4500000}},
      {"large and odd", 3, 99999999, {40000000, 70000001, 90000000}, {-19999999, -34999999, -45000001}},
      {"every share rounds to 0", 3, 1, {100, 100, 100}, {0, 0, -1}},
  };
  int code = 300;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    T()->count = T()->computed = 0;
    // Clearing the line count does not clear amounts already summed. This test also compares
    // PromoTotal(), so the block is zeroed between cases.
    std::memset(ctx_->aubVxTaxBlk, 0, sizeof ctx_->aubVxTaxBlk);
    Table(3, MNM_MIXMATCH, c.q, c.price);
    for (int32_t price : c.items) Ring(Item(uint64_t(++code), price, 3), price);
    ASSERT_EQ(+P()->count, 1);
    int32_t sum = 0;
    for (size_t i = 0; i < c.items.size(); ++i) {
      EXPECT_EQ(+Aux(int(i))->slMnmAmt, c.shares[i]) << "line " << i;
      sum += +Aux(int(i))->slMnmAmt;
    }
    EXPECT_EQ(sum, Mnm(P(), 0)->slAmount);
    EXPECT_EQ(PromoTotal(), Mnm(P(), 0)->slAmount);
  }
}

// Netting rates of 10 % and 5 %: a netted line's share carries the net
// discount share x (1.10 x 1.05 - 1) = share x 0.155, rounded by
// "4.  ROUNDING ON %"; a line that is not netted, or a sale that does not net
// its promotions, carries none.
TEST_F(MixMatchTest, ANettedLinesShareCarriesItsNetDiscount) {
  // Stores num / den as a 16-byte BCD fraction, so 10 over 100 becomes the rate 0.10 in slot k.
  const auto rate = [&](int k, int32_t num, int32_t den) {
    ASSERT_EQ(BcdCal(DLLR, &num, 4, &den, 4, ctx_->aubMnmNetRate[k], 16), 0);
  };
  // Starting from 1 proves that the call writes 0 when there are no rates, rather than leaving the
  // result untouched.
  int32_t net = 1;
  EXPECT_EQ(GetMnmNetDisc(ctx_, -200, &net), 0);
  EXPECT_EQ(net, 0);  // no rates
  rate(0, 10, 100);
  rate(1, 5, 100);
  ctx_->ubMnmNetRateCnt = 2;
  uint8_t mul[16];
  ASSERT_EQ(GetMnmMul(ctx_, 2, mul), 0);
  char text[40] = {};
  ASSERT_EQ(BcdChg(RA, mul, 16, text, sizeof text), 0);
  EXPECT_EQ(std::string(text).substr(0, 5), "1.155");
  // Only two rates are set, so asking for the product of three is refused.
  EXPECT_EQ(GetMnmMul(ctx_, 3, mul), -4);
  const struct {
    int32_t amount, net;
  } amounts[] = {{-200, -31}, {-100, -16}, {-1000, -155}, {0, 0}};
  // Halves round away from zero here: -100 x 0.155 = -15.5 gives -16, while -200 gives exactly
  // -31.
  for (const auto& c : amounts) {
    ASSERT_EQ(GetMnmNetDisc(ctx_, c.amount, &net), 0);
    EXPECT_EQ(net, c.net) << c.amount;
  }

  // Two lines of 200 in a set of 2 for 200: shares of -100 each; the first
  // line is netted by a percent key.
  Table(1, MNM_MIXMATCH, 2, 200);
  const uint16_t a = Item(51, 200, 1), b = Item(52, 200, 1);
  // This value turns netting on for the sale; the end of the test sets it back to 0 and expects
  // the net discount to vanish on the next pass.
  ctx_->xTransOpt.ubSeatMark = 2;
  Ring(a, 200);
  // The line must be marked before the second unit is rung, because that unit completes the set
  // and its pass computes the shares.
  Rec(0)->ubFlag29 |= kItm29Netted;
  Ring(b, 200);
  EXPECT_EQ(+Aux(0)->slMnmAmt, -100);
  EXPECT_EQ(+Aux(0)->slMnmNet, -16);
  EXPECT_EQ(+Aux(1)->slMnmNet, 0);
  ctx_->xTransOpt.ubSeatMark = 0;
  ASSERT_EQ(MngMnmNew(ctx_, 1), 0);
  EXPECT_EQ(+Aux(0)->slMnmNet, 0);
}

TEST_F(MixMatchTest, SharesAreTaxedLikeTheirLines) {
  Table(1, MNM_MIXMATCH, 2, 100);
  const uint16_t taxed = Item(41, 100, 1), free = Item(42, 100, 1);
  Ring(taxed, 100);
  Ring(Plu(free, 100, kNoTax));
  // The discount of 100 splits evenly over two lines of 100. The total carries both shares, but
  // the taxable amount of tax 1 carries just the -50 of the taxed line.
  const tax_able& s = PromoTaxBlk(ctx_)->axAble[TAX_REC_SALE];
  EXPECT_EQ(s.slTotal, -100);
  EXPECT_EQ(s.aslTaxable[0], -50) << "only the taxable line's share";
}

TEST_F(MixMatchTest, TheFinalSettlementKeepsTheLinesAndTheRemainder) {
  Table(1, MNM_MIXMATCH, 3, 100);
  const uint16_t a = Item(51, 150, 1);
  // Five units against sets of 3 give one set and leave 2, the remainder that aswMnmCnt must still
  // hold after the settlement.
  Ring(a, 150, 5);
  ASSERT_EQ(PromoLines(), (Lines{{1, -100}}));
  const int32_t before = Total();
  // A pending modifier is set before settling because the settlement registers lines of its own,
  // and must not use up or clear what the cashier has keyed.
  ctx_->xPendReg.ubFlags2 |= kPend2TaxExempt;

  ASSERT_EQ(Settle(), 0);
  EXPECT_TRUE(ctx_->xPendReg.ubFlags2 & kPend2TaxExempt) << "the cashier's pending modifiers stay";
  EXPECT_EQ(+P()->count, 0);
  ASSERT_EQ(+T()->count, 6);
  EXPECT_EQ(+Rec(5)->ubType, ITM_MNM);
  EXPECT_EQ(+Rec(5)->slQty, 1);
  EXPECT_EQ(+Mnm(T(), 5)->slAmount, -100);
  EXPECT_EQ(Total(), before - 100);
  EXPECT_EQ(+PendingTaxable(ctx_)->slTotal, 0) << "settled: nothing pending";
  EXPECT_EQ(+ctx_->aswMnmCnt[0], 2);
  EXPECT_EQ(+ctx_->aswMnmSets[0], 1);
  EXPECT_EQ(+ctx_->axFinCntl[kFinMnm].count, 1);
  EXPECT_EQ(+ctx_->axFinCntl[kFinMnm].amount, -100);

  ClrRegVariables(ctx_, 1, nullptr);
  EXPECT_EQ(+ctx_->aswMnmCnt[0], 0);
  EXPECT_EQ(+ctx_->aswMnmSets[0], 0);
}

TEST_F(MixMatchTest, PromotionCountsOfTheSettlementAreClearedWithTheSale) {
  Table(1, MNM_MULTIBUY, 0, 50, {{61, 2}});
  const uint16_t a = Item(61, 100, 1);
  // Three units against an entry of 2 give one set and leave one unit. For multi buy this
  // remainder is kept per entry in SRAM, not in aswMnmCnt.
  Ring(a, 100, 3);
  ASSERT_EQ(Settle(), 0);
  ASSERT_EQ(+T()->count, 4);
  EXPECT_EQ(+Mnm(T(), 3)->slAmount, -50);
  EXPECT_EQ(+ctx_->aswMnmSets[0], 1);
  // One unit is left over in the persistent count until the sale ends.
  const uint8_t* words = pubSram + GetPgmU32(sysvar::kMnmItemWords);
  EXPECT_EQ(+words[0], 1);
  ClrRegVariables(ctx_, 1, nullptr);
  EXPECT_EQ(+words[0], 0);
}

TEST_F(MixMatchTest, SetsAreTakenBackWholeOnlyAfterOneWasGiven) {
  Table(1, MNM_MIXMATCH, 3, 100);
  // Units are added to the count, and whole sets of 3 are taken out. 4 + 3 = 7 gives two sets and
  // leaves 1. -1 - 3 = -4 after two sets were given takes both back, leaving -4 + 6 = 2. With kind
  // 1 the units are subtracted: 5 - 2 = 3 is one set with its sign turned, leaving 0.
  const struct {
    int16_t given, count;
    int32_t units;
    int kind;
    int32_t sets, amount;
    int16_t left;
  } cases[] = {
      {1, 0, -1, 0, -1, -100, 2},  // a unit returned after a set: the whole set back
      {0, 0, -1, 0, 0, 0, -1},     // the same without a set given
      {0, 2, 1, 0, 1, 100, 0},     // the unit that completes a set
      {0, 4, 3, 0, 2, 200, 1},
      {2, -1, -3, 0, -2, -200, 2}, // -4 with sets given: two back
      {0, 5, 2, 1, -1, -100, 0},   // a correction pass takes its units away
  };
  for (const auto& c : cases) {
    ctx_->aswMnmSets[0] = c.given;
    ctx_->aswMnmCnt[0] = c.count;
    ctx_->aswMnmPass[0] = 0;
    int32_t amount = 0, sets = 0;
    // Counting then settling: the pass adds the units, the line takes the sets.
    ASSERT_EQ(AdjustMNMCnt(ctx_, 1, c.units, &amount, &sets, 2, c.kind), 0);
    ASSERT_EQ(AdjustMNMCnt(ctx_, 1, c.units, &amount, &sets, 0, c.kind), 0);
    EXPECT_EQ(sets, c.sets) << c.given << "/" << c.count;
    EXPECT_EQ(amount, c.amount) << c.given << "/" << c.count;
    EXPECT_EQ(+ctx_->aswMnmCnt[0], c.left) << c.given << "/" << c.count;
  }
  int32_t amount = 0, sets = 0;
  // A mix and match table without a set quantity cannot be divided into sets, so both the counter
  // and the table check refuse it.
  Table(2, MNM_MIXMATCH, 0, 100);
  EXPECT_EQ(AdjustMNMCnt(ctx_, 2, 1, &amount, &sets, 2, 0), -177);
  EXPECT_EQ(CheckPromotion(2), -177);
  ctx_->aswMnmSets[0] = 0;
  // With a set quantity of 1 this makes 30000 sets of 99999999, about 3 x 10^12. The call must
  // report the overflow instead of returning a wrapped amount.
  ctx_->aswMnmCnt[0] = 30000;
  Table(1, MNM_MIXMATCH, 1, 99999999);
  EXPECT_EQ(AdjustMNMCnt(ctx_, 1, 0, &amount, &sets, 0, 0), -51) << "an amount beyond 32 bits";
}

TEST_F(MixMatchTest, OnlyProgrammedTablesWithThePluAreValid) {
  const uint16_t a = Item(71, 100, 1);
  uint8_t code[9];
  ASSERT_EQ(GetPLUCode(a, code), 0);
  uint8_t other[9] = {};
  other[8] = 0x72;
  Table(1, MNM_MIXMATCH, 0, 0);
  EXPECT_EQ(IsMNMValid(1, code), 0) << "all zero from byte 20";
  // A quantity alone makes a mix and match table valid without any listed PLU, whereas the multi
  // buy table below must list the code.
  Table(1, MNM_MIXMATCH, 2, 0);
  EXPECT_NE(IsMNMValid(1, code), 0);
  Table(2, MNM_MULTIBUY, 0, 50, {{71, 1}});
  EXPECT_NE(IsMNMValid(2, code), 0);
  EXPECT_EQ(IsMNMValid(2, other), 0);
  // Table numbers run from 1 to kTables; 0 and the number after the last are both refused.
  EXPECT_EQ(IsMNMValid(0, code), 0);
  EXPECT_EQ(IsMNMValid(kTables + 1, code), 0);
  mnm_table r{};
  ASSERT_EQ(GetFileRec(F_MNM_TBL, 1, 1, &r), 1);
  // The result is the zero-based entry that holds the code, so 0 means found in the first one and
  // kNoPromoItem means not listed. With a last argument of 0 the unlisted code gives 0 as well.
  EXPECT_EQ(GetPromotionItem(code, &r, 1), 0);
  EXPECT_EQ(GetPromotionItem(other, &r, 1), kNoPromoItem);
  EXPECT_EQ(GetPromotionItem(other, &r, 0), 0);
}

TEST_F(MixMatchTest, WhichLinesCountAndWithWhichSign) {
  // The set quantity of 5 is above the largest count in the cases, so no set completes and the raw
  // signed units stay visible.
  Table(1, MNM_MIXMATCH, 5, 100);
  const uint16_t a = Item(81, 100, 1);
  itemz_rec plain = Plu(a, 100);
  // The multiplier is scaled by its decimals and cut to whole units: 300 with 2 decimals counts 3,
  // 1500 with 3 decimals counts 1. Return and VOID mode each turn the sign, so both together count
  // +1.
  const struct {
    const char* name;
    void (*change)(itemz_rec&);
    int result;
    int16_t counted;
  } cases[] = {
      {"plain", [](itemz_rec&) {}, 0, 1},
      {"three times", [](itemz_rec& r) { r.slMult = 300, r.ubDecimals = 2; }, 0, 3},
      {"1.500 times", [](itemz_rec& r) { r.slMult = 1500, r.ubDecimals = 3; }, 0, 1},
      {"VOID mode", [](itemz_rec& r) { r.ubFlag3 |= kItm3VoidMode; }, 0, -1},
      {"return", [](itemz_rec& r) { r.ubFlag2 |= kItm2Return; }, 0, -1},
      {"return in VOID mode", [](itemz_rec& r) { r.ubFlag2 |= kItm2Return, r.ubFlag3 |= kItm3VoidMode; }, 0, 1},
      {"netted by a coupon", [](itemz_rec& r) { r.ubTax |= kItm28Netted; }, 0, 0},
      {"waste", [](itemz_rec& r) { r.ubFlag30 |= kItm30Waste; }, 0, 0},
      {"promo", [](itemz_rec& r) { r.ubFlag30 |= kItm30Promo; }, 0, 0},
      {"single item", [](itemz_rec& r) { r.uwStatus = kSingle; }, 0, 0},
      {"split price", [](itemz_rec& r) { r.slDiv = 2; }, -177, 0},
      {"no status group", [](itemz_rec& r) { r.uwStatus = 0; }, -112, 0},
      {"not found", [](itemz_rec& r) { r.uwPluRec = 65001; }, 0, 0},
  };
  for (const auto& c : cases) {
    itemz_rec r = plain;
    c.change(r);
    ctx_->aswMnmPass[0] = 0;
    // The counting functions are called directly here, so the flag that a promotion pass normally
    // raises is set by hand and dropped after each case.
    ctx_->ubPromoPass = 1;
    int16_t found = 0;
    uint8_t done[200] = {};
    uint16_t marks = 0;
    EXPECT_EQ(CheckMNMNew(ctx_, -1, &r, 2, 0, &found, done, &marks), c.result) << c.name;
    EXPECT_EQ(+ctx_->aswMnmPass[0], c.counted) << c.name;
    // Cleared between the two calls so that CheckMNM is compared on its own count and not on the
    // sum of both.
    ctx_->aswMnmPass[0] = 0;
    EXPECT_EQ(CheckMNM(ctx_, &r, 2, 0, &found), c.result) << c.name;
    EXPECT_EQ(+ctx_->aswMnmPass[0], c.counted) << c.name << " at registration";
    ctx_->ubPromoPass = 0;
  }
  int16_t found = 0;
  EXPECT_EQ(CheckMNM(ctx_, &plain, 2, 0, &found), 0) << "outside a promotion pass";
  EXPECT_EQ(+ctx_->aswMnmCnt[0], 0);
}

TEST_F(MixMatchTest, PromotionPrintsAfterTheNearestTrigger) {
  Option(print::kPrintPromotionAfterTrigger, 1);
  Table(1, MNM_MIXMATCH, 2, 100);
  const uint16_t a = Item(91, 100, 1);
  Ring(a, 100, 2);
  ASSERT_EQ(Settle(), 0);
  ASSERT_EQ(+T()->count, 3);
  // A mark goes from 1, waiting for its promotion, to the linked value 2.
  EXPECT_EQ(+Aux(1)->swPromoMark, 2) << "the line that completed the set prints the promotion";
  EXPECT_EQ(+Aux(0)->swPromoMark, 0);

  // Two waiting marks: only the nearer one is linked.
  Aux(0)->swPromoMark = Aux(1)->swPromoMark = 1;
  // Different groups show which line was linked, because the promotion line takes over the group
  // of its trigger.
  Rec(0)->ubGroup = 7;
  Rec(1)->ubGroup = 8;
  EXPECT_EQ(AdjMnmLink(ctx_, 0), 0);
  EXPECT_EQ(+Aux(1)->swPromoMark, 2);
  EXPECT_EQ(+Aux(0)->swPromoMark, 0);
  EXPECT_EQ(+Rec(2)->ubGroup, 8);
  EXPECT_EQ(FindSameMnm(ctx_, 1, -100), 2);
  EXPECT_EQ(FindSameMnm(ctx_, 1, -200), -1);
}

TEST_F(MixMatchTest, AMergedTriggerMarksTheLineThatHoldsItsQuantity) {
  Option(print::kPrintPromotionAfterTrigger, 1);
  Option(gen::kConsolidateLikeItems, 1);
  Table(1, MNM_MIXMATCH, 2, 100);
  const uint16_t a = Item(93, 100, 1);
  Ring(a, 100, 2);
  ASSERT_EQ(+Rec(1)->slQty, 0) << "merged into line 0";
  ASSERT_EQ(Settle(), 0);
  ASSERT_EQ(+Rec(2)->ubType, ITM_MNM);
  EXPECT_EQ(+Aux(0)->swPromoMark, 2);
  EXPECT_EQ(+Aux(1)->swPromoMark, 0);
}

TEST_F(MixMatchTest, NothingIsCountedInACancelledOrClosedSale) {
  Table(1, MNM_MIXMATCH, 1, 100);
  const uint16_t a = Item(95, 100, 1);
  Ring(a, 100);
  ASSERT_EQ(+P()->count, 1);
  ctx_->ubState = ST_ADDCHK;
  ASSERT_EQ(MngMnmNew(ctx_, 1), 0);
  EXPECT_EQ(+P()->count, 1) << "the add-check state leaves the table as it was";
  ctx_->ubState = ST_START;
  // The state is back to normal, so this bit alone decides. Unlike the add-check state, which
  // skips the pass, it empties the promotion table.
  ctx_->ulTransKind |= 0x0100;
  ASSERT_EQ(MngMnmNew(ctx_, 1), 0);
  EXPECT_EQ(+P()->count, 0);
}

TEST_F(MixMatchTest, ARefusedTenderLeavesThePromotionsOpen) {
  // This test goes through real keys, so the sale starts from the idle state and an employee signs
  // on before any PLU is rung.
  ctx_->ubState = ctx_->ubPreState = ST_NULL;
  ASSERT_EQ(Key(40, "1"), 0);
  ctx_->ubPriceLevel = 1;
  Table(1, MNM_MIXMATCH, 2, 100);
  Item(31, 150, 1);
  ASSERT_EQ(Key(167, "31"), 0);
  ASSERT_EQ(Key(167, "31"), 0);
  ASSERT_EQ(PromoLines(), (Lines{{1, -100}}));
  const int32_t total = Total();
  // The option refuses the tender only after the promotions have been settled, so lines, counters
  // and totals must all be rolled back.
  Option(gen::kEnforceEatInBeforeTender, 1);
  ASSERT_EQ(Key(18, "1000"), -16);
  EXPECT_EQ(+T()->count, 2) << "the settled line went with the refused key";
  EXPECT_EQ(Total(), total);
  EXPECT_EQ(+ctx_->ubMnmSettled, 0);
  EXPECT_EQ(+ctx_->aswMnmSets[0], 0);
  EXPECT_EQ(+ctx_->axFinCntl[kFinMnm].amount, 0);
  EXPECT_EQ(PromoLines(), (Lines{{1, -100}}));
  // The sale goes on: the next set counts, and the tender settles both.
  ASSERT_EQ(Key(167, "31"), 0);
  ASSERT_EQ(Key(167, "31"), 0);
  EXPECT_EQ(PromoLines(), (Lines{{2, -200}}));
  Option(gen::kEnforceEatInBeforeTender, 0);
  // Discards the output so far, so that the check below sees only what the accepted tender
  // printed.
  bridge_.TakeLines();
  ASSERT_EQ(Key(18, "1000"), 0);
  // Four units of 1.50 less two sets of 1.00 make 4.00, plus 8.25 % tax of 0.33 gives 4.33, and
  // 10.00 tendered leaves 5.67. Tax is thus taken after the promotions.
  EXPECT_TRUE(Has(bridge_.TakeLines(), "note TOTAL      4.33    CHANGE     5.67"));
}

}  // namespace
