// Report totals by kind: shifts, recipes, product mix, group by time period,
// custom report lines, mix and match and the coupon slot of the station
// totals.
#include "engine/totals/report_kinds.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/itemz_fixture.h"
#include "engine/totals/report_post.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/sysvars.h"
#include "support/store/totals.h"

namespace {

using P = std::pair<long, long>;

// Fixture for the totals kept by kind. SetUp loads the context's copies of the report files, so a
// test can call one posting routine and read its effect with Copy at once. Where a test goes
// through ReportUpdate, it reads the result with TotalAt or FileAddr instead.
class ReportKindsTest : public ItemzTest {
 protected:
  void SetUp() override {
    ItemzTest::SetUp();
    ClearReportCntls(ctx_);
    a_ = *MemAllocRec();
    // A counter is a packed count of n_ bytes followed by an amount in the remaining c_ - n_
    // bytes. Both widths come from the allocation, so offsets are written as multiples of c_ or
    // n_, never as fixed byte numbers.
    n_ = CountSize(a_);
    c_ = CounterSize(a_);
    ASSERT_EQ(RestoreRptBlks(ctx_, 0), 0);
  }
  // A counter of the context's copy of a file.
  P Copy(int file, int record, int offset = 0) const {
    // The offset is in bytes within the record: 6 * c_ reaches the seventh counter. A file without
    // a copy is recorded as a failure and read as zeros, so the test goes on without touching a
    // null address.
    const ram_file_entry& r = RamFileTab(ctx_)[file];
    EXPECT_NE(r.addr, nullptr) << "file " << file;
    if (r.addr == nullptr) return {0, 0};
    const uint8_t* at = r.addr + size_t(record) * r.size + offset;
    return {Value(at, n_), Value(at + n_, c_ - n_)};
  }
  static long Value(const uint8_t* field, int len) {
    int32_t v = 0;
    EXPECT_EQ(BcdChg(FL, field, uint16_t(len), &v, 4), 0);
    return v;
  }
  // Times are decimal hhmm numbers: 2200 is stored as bytes 22 00 and 600 as 06 00, the start
  // first and the end two bytes later.
  static void Hhmm(uint8_t* at, int from, int to) {
    PutBcd(uint64_t(from), at, 2);
    PutBcd(uint64_t(to), at + 2, 2);
  }
  static std::string Flags(const uint8_t* f, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += f[i] ? '1' : '0';
    return s;
  }

  alloc_para a_{};
  int n_ = 0, c_ = 0;
};

// A start later than the end wraps over midnight, and both ends belong to the shift. With
// 22:00-06:00 and 06:00-14:00, 2330 is in the first only, while 600 is in both, hence "1100".
TEST_F(ReportKindsTest, ShiftsContainingATime) {
  struct Case {
    const char* what;
    int shifts[4][2];  // start, end; -1 leaves 99:99
    int t;
    const char* flagged;
  } cases[] = {
      {"start equal to end matches all times", {{0, 0}, {0, 0}, {-1, -1}, {-1, -1}}, 1234, "1100"},
      {"over midnight", {{2200, 600}, {600, 1400}, {1400, 2200}, {-1, -1}}, 2330, "1000"},
      {"over midnight, morning", {{2200, 600}, {600, 1400}, {1400, 2200}, {-1, -1}}, 600, "1100"},
      {"a shift at 99:99 is not used", {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}, 1000, "0000"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // All four shift records are rewritten for each case, so no times are left over from the case
    // before.
    for (int s = 0; s < 4; ++s) {
      uint8_t rec[16] = {};
      if (k.shifts[s][0] < 0) std::memset(rec + 12, 0x99, 4);
      else Hhmm(rec + 12, k.shifts[s][0], k.shifts[s][1]);
      ASSERT_EQ(PutFileRec(F_SHIFT_TIME, uint16_t(s), 1, rec), 0);
    }
    uint8_t f[4] = {};
    MkDayShiftInx(k.t, f);
    EXPECT_EQ(Flags(f, 4), k.flagged);
  }
}

TEST_F(ReportKindsTest, ManualShiftChangeStartsAtTheDefaultShiftAndPostsTheFinancialCounters) {
  Option(report::kUseManualShiftChange, 1);
  ASSERT_EQ(SetOptBcd(report::kDefaultShiftLevel, 3), 0);
  // With no current shift, MkDayShiftInx falls back to the default level 3 and makes it the
  // current shift. It also fills the flags that UpShiftRpt takes, so it has to run first.
  SetCurrentShift(0);
  uint8_t f[4] = {};
  MkDayShiftInx(900, f);
  EXPECT_EQ(Flags(f, 4), "0010");
  EXPECT_EQ(GetCurrentShift(), 3);
  AdCntl1(ctx_, 1, 700, 87, kCntlFin, 0);
  AdCntl1(ctx_, 2, 50, 249, kCntlFin, 0);
  ASSERT_EQ(UpShiftRpt(ctx_, f), 1);
  const int shift3 = RepFileNum(RK_SHIFT3, 0), shift1 = RepFileNum(RK_SHIFT1, 0);
  EXPECT_EQ(Copy(shift3, 87), P(1, 700));
  EXPECT_EQ(Copy(shift3, 249), P(2, 50));
  // Shift 1 is not flagged, so the same counters leave it empty.
  EXPECT_EQ(Copy(shift1, 87), P(0, 0));
}

// Unlike shifts, a product-mix period that starts after its end holds no time: 22:00-06:00 takes
// neither 2300 nor 500. Equal start and end mean that single minute, not the whole day, so 800
// matches and 801 does not.
TEST_F(ReportKindsTest, ProductMixPeriodsNeverWrapOverMidnight) {
  uint8_t rec[8] = {};
  Hhmm(rec, 2200, 600);
  ASSERT_EQ(PutFileRec(F_PMIX_TIM, 0, 1, rec), 0);
  Hhmm(rec, 800, 800);
  ASSERT_EQ(PutFileRec(F_PMIX_TIM, 1, 1, rec), 0);
  std::memset(rec, 0x99, 4);
  ASSERT_EQ(PutFileRec(F_PMIX_TIM, 2, 1, rec), 0);
  for (int t : {2300, 500, 800, 801}) {
    uint8_t f[kMaxTimePeriods] = {};
    CheckPmixTime(t, f);
    EXPECT_EQ(Flags(f, 3), t == 800 ? "010" : "000") << t;
  }
}

TEST_F(ReportKindsTest, ProductMixGroupsAndTheProjection) {
  const int pmix1 = RepFileNum(RK_PMIX, 0);
  ASSERT_NE(FileAddr(pmix1), nullptr);
  uint8_t f[kMaxTimePeriods] = {};
  f[2] = f[5] = 1;
  // The day slot picks the block of the projection file that is added to, one block of
  // uwPmixGroups records per day.
  pxData[sysvar::kPrjDaySlot] = 4;
  ASSERT_EQ(UpProdMix(ctx_, 3, 3, 200, 500, f), 0);  // the same group twice counts twice
  for (int p : {2, 5}) EXPECT_EQ(Copy(pmix1, 2, p * c_), P(400, 1000)) << p;
  EXPECT_EQ(Copy(pmix1, 2, 3 * c_), P(0, 0));
  const ram_file_entry& prj = RamFileTab(ctx_)[F_PMIXPRJ1];
  ASSERT_NE(prj.addr, nullptr);  // kept by the default allocation
  // Slot 4 and group 3 give record 4 * uwPmixGroups + 2. A projection record holds bare counts
  // without amounts, so period 5 lies at 5 * n_ rather than 5 * c_.
  EXPECT_EQ(Value(prj.addr + size_t(4 * a_.uwPmixGroups + 2) * prj.size + 5 * n_, n_), 400);
  // A group number above the allocation is an error, whereas 0 stands for no group and succeeds.
  EXPECT_EQ(UpProdMix(ctx_, a_.uwPmixGroups + 1, 0, 1, 1, f), -51);
  EXPECT_EQ(UpProdMix(ctx_, 0, 0, 1, 1, f), 0);
}

TEST_F(ReportKindsTest, RecipesFollowTheirSubRecipesToABoundedDepth) {
  ASSERT_NE(FileAddr(F_INV1), nullptr);
  // Writes a recipe from {sub, item, quantity} triples. Lines are 8 bytes each from byte 12: a
  // flag byte, 0x02 for a sub-recipe, then the packed item number and quantity. Recipe numbers
  // start at 1, records at 0. A failed ASSERT_EQ leaves only the lambda, not the test.
  auto recipe = [](int number, std::initializer_list<std::array<int, 3>> lines) {
    uint8_t rec[172] = {};
    int i = 0;
    for (const auto& [sub, item, qty] : lines) {
      uint8_t* l = rec + 12 + 8 * i++;
      l[0] = sub ? 0x02 : 0;
      PutBcd(uint64_t(item), l + 1, 2);
      PutBcd(uint64_t(qty), l + 3, 3);
    }
    ASSERT_EQ(PutFileRec(F_RECIPE, uint16_t(number - 1), 1, rec), 0);
  };
  const ram_file_entry& inv = RamFileTab(ctx_)[F_INV1];
  ASSERT_NE(inv.addr, nullptr);
  auto used = [&](int ingredient) { return Value(inv.addr + size_t(ingredient - 1) * inv.size + 20, 4); };
  recipe(1, {{0, 4, 250}, {1, 2, 500}});
  recipe(2, {{0, 5, 300}});
  ASSERT_EQ(UpRecipe(ctx_, 200, 1), 0);  // two units
  EXPECT_EQ(used(4), 500);               // 200 x 250 / 100
  EXPECT_EQ(used(5), 300);               // sub-recipe count 200 x 500 / 1000 = 100, x 300 / 100
  // A negative quantity takes the use back: 500 - 500 leaves 0.
  EXPECT_EQ(UpRecipe(ctx_, -200, 1), 0);
  EXPECT_EQ(used(4), 0);

  recipe(3, {{0, 6, 100}, {1, 3, 1000}});  // contains itself
  EXPECT_EQ(UpRecipe(ctx_, 100, 3), -51);
  // Ingredient 6 stands in the line before the looping one, so a 0 here shows that the failure is
  // found before that line is posted.
  EXPECT_EQ(used(6), 0);  // cut off at the bound, nothing posted
  recipe(7, {{0, 6, 100}, {1, 3, 1000}});  // holds a recipe that contains itself
  EXPECT_EQ(UpRecipe(ctx_, 100, 7), -51);
  EXPECT_EQ(used(6), 0);
  EXPECT_EQ(UpRecipe(ctx_, 100, a_.uwRecipes + 1), -51);
  // An ingredient number past the allocation is refused like a recipe number past it.
  recipe(4, {{0, a_.uwIngredients + 1, 100}});
  EXPECT_EQ(UpRecipe(ctx_, 100, 4), -51);
}

// Each period is a record with one counter per group, group 7 at index 6 and group 12 at index 11;
// index 99 is the period total. Group 7 comes from the PLU and again from the status group, so it
// gets 2 x 150 = 300, but the total gets 150 once.
TEST_F(ReportKindsTest, GroupByTimePeriodCountsThePeriodTotalOnce) {
  const int grtm = RepFileNum(RK_GRTM, 0);
  uint8_t st[stgrp::kSize] = {};
  st[23] = 0x07;  // the PLU's own group again
  st[24] = 0x12;
  uint8_t f[kMaxTimePeriods] = {};
  f[9] = 1;
  ASSERT_EQ(AdGrpTimely(ctx_, 150, 300, 7, st, f), 1);
  EXPECT_EQ(Copy(grtm, 9, 6 * c_), P(300, 600));
  EXPECT_EQ(Copy(grtm, 9, 11 * c_), P(150, 300));
  EXPECT_EQ(Copy(grtm, 9, 99 * c_), P(150, 300));
  EXPECT_EQ(Copy(grtm, 8, 6 * c_), P(0, 0));
}

TEST_F(ReportKindsTest, CustomLinesTakeOnlyTheirKindAndValidNumbers) {
  const int numbers[][2] = {{1, 88}, {2, 3}, {1, 0}, {1, 998}, {1, 997}, {3, 5}};
  for (int i = 0; i < int(std::size(numbers)); ++i) {
    uint8_t line[24] = {};
    line[17] = uint8_t(numbers[i][0]);
    PutBcd(uint64_t(numbers[i][1]), line + 18, 2);
    ASSERT_EQ(PutFileRec(F_CUSTOM_RPT, uint16_t(i), 1, line), 0);
  }
  // The arrays are not initialised, so the zeros expected below must be written by MkCustomInx
  // itself for lines of another kind or with a number of 0 or 998. The highest number taken here
  // is 997.
  uint16_t fin[kCustomLines], time[kCustomLines];
  MkCustomInx(fin, 1);
  MkCustomInx(time, 2);
  EXPECT_EQ(fin[0], 88);
  EXPECT_EQ(fin[1], 0);
  EXPECT_EQ(fin[2], 0);
  EXPECT_EQ(fin[3], 0);
  EXPECT_EQ(fin[4], 997);
  EXPECT_EQ(time[1], 3);
  EXPECT_EQ(time[0], 0);
  // Kind 3 is not one that MkCustomInx fills: the array keeps what it held.
  uint16_t kept[kCustomLines] = {1, 2};
  MkCustomInx(kept, 3);
  EXPECT_EQ(kept[1], 2);
}

TEST_F(ReportKindsTest, MixAndMatchAndSelectDiscountTotals) {
  alloc_para a = a_;
  a.uwMnmTables = 5;
  a.ubMnmLvl = 0x02;
  ASSERT_GE(Apply(a), 0);
  // The copies loaded in SetUp belong to the former allocation, so they are loaded again after the
  // change.
  ASSERT_EQ(RestoreRptBlks(ctx_, 0), 0);
  const int mnm1 = RepFileNum(RK_MNM, 0);
  std::vector<uint8_t> table(paxFileTab[F_MNM_TBL].size);
  ASSERT_EQ(GetFileRec(F_MNM_TBL, 1, 1, table.data()), 1);
  table[21] = 0x02;  // quantity limit 2
  ASSERT_EQ(PutFileRec(F_MNM_TBL, 1, 1, table.data()), 0);

  itemz_rec pcnt = Line(ITM_PCNT);
  auto* b = reinterpret_cast<uint8_t*>(&pcnt);
  b[46] = 0x01;  // a select discount
  b[36] = 2;     // promotion table 2
  ASSERT_EQ(UpSelectDcnt(ctx_, &pcnt, 3, -150, 0), 0);
  // The limit caps the count, not the amount: quantity 3 posts as 2 with the whole -150. Without a
  // limit the next call adds all 3, giving 5 and -300.
  EXPECT_EQ(Copy(mnm1, 1), P(2, -150));
  table[21] = 0;  // no limit
  ASSERT_EQ(PutFileRec(F_MNM_TBL, 1, 1, table.data()), 0);
  ASSERT_EQ(UpSelectDcnt(ctx_, &pcnt, 3, -150, 0), 0);
  EXPECT_EQ(Copy(mnm1, 1), P(5, -300));
  b[36] = 9;  // beyond the file: nothing
  ASSERT_EQ(UpSelectDcnt(ctx_, &pcnt, 3, -150, 0), 0);

  itemz_rec line = Line(ITM_MNM);
  reinterpret_cast<uint8_t*>(&line)[48] = 4;
  ASSERT_EQ(UpMNM(ctx_, &line, 1, -200, 0), 0);
  EXPECT_EQ(Copy(mnm1, 3), P(1, -200));
  reinterpret_cast<uint8_t*>(&line)[48] = 6;
  ASSERT_EQ(UpMNM(ctx_, &line, 1, -200, 0), 0);
  // Table numbers start at 1, so table 4 went to record 3. Number 6 is past the five tables and
  // must not spill into a neighbouring record.
  for (int t : {0, 2, 4}) EXPECT_EQ(Copy(mnm1, t), P(0, 0)) << t;
}

// UpCpnTransInStationRpt only notes the coupon transaction, and returns 1 once a netted PLU is on
// the table. The next ReportUpdate carries it into the station totals with the sale total of 450
// and uses it up, so a second posting adds nothing.
TEST_F(ReportKindsTest, ACouponTransactionReachesTheStationTotalsWithItsSale) {
  const int sta1 = RepFileNum(RK_STATION, 0);
  ASSERT_NE(FileAddr(sta1), nullptr);
  const uint16_t p = AddPlu(11, 500);
  itemz_rec pcnt = Line(ITM_PCNT);
  reinterpret_cast<itm_pcnt*>(&pcnt)->ubFlags = kPcnt44Coupon;
  itemz_rec plu = Plu(p, 500);
  ASSERT_EQ(UpCpnTransInStationRpt(ctx_), 0);  // no lines
  ASSERT_EQ(Append(pcnt), 0);
  ASSERT_EQ(Append(plu), 0);
  EXPECT_EQ(UpCpnTransInStationRpt(ctx_), 0);  // the PLU is not netted by it
  Rec(1)->ubTax |= kItm28Netted;
  ctx_->slSaleTotal = 450;
  EXPECT_EQ(UpCpnTransInStationRpt(ctx_), 1);
  EXPECT_EQ(TotalAt(sta1, 2), P(0, 0));  // not before the sale is posted
  ASSERT_EQ(ReportUpdate(ctx_, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(TotalAt(sta1, 2), P(1, 450));
  ASSERT_EQ(ReportUpdate(ctx_, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(TotalAt(sta1, 2), P(1, 450));  // once
}

// The item walk of a posting reaches the recipe, product mix and group by
// time totals of a sold PLU.
TEST_F(ReportKindsTest, ASoldPluPostsItsRecipeProductMixAndGroupByTime) {
  const uint16_t p = AddPlu(11, 250);
  price_plu_main rec{};
  ASSERT_EQ(GetFileRec(F_PLU, p, 1, &rec), 1);
  rec.ubGroup = 0x07;
  PutBcd(1, rec.aubRecipe, 2);
  PutBcd(3, rec.aubPmix, 2);
  PutBcd(1, rec.aubPieces, 2);
  ASSERT_EQ(PutFileRec(F_PLU, p, 1, &rec), 0);
  // Recipe 1 has one line, 150 of ingredient 2. Its flag byte stays 0, which makes it an
  // ingredient and not a sub-recipe.
  uint8_t recipe[172] = {};
  PutBcd(2, recipe + 12 + 1, 2);
  PutBcd(150, recipe + 12 + 3, 3);
  ASSERT_EQ(PutFileRec(F_RECIPE, 0, 1, recipe), 0);
  // Every product-mix period and time period covers the day.
  uint8_t per[8] = {};
  Hhmm(per, 0, 2359);
  // Byte 4 marks a time period as in use; without 0x02 MkTimePeriodInx would pass over it.
  per[4] = 0x02;
  ASSERT_EQ(PutFileRec(F_PMIX_TIM, 0, 1, per), 0);
  ASSERT_EQ(PutFileRec(F_TIME_PER, 0, 1, per), 0);
  itemz_rec line = Plu(p, 250);
  // Two units at 250 become quantity 200, in hundredths, and amount 500 in the totals below.
  line.slMult = 2;
  ASSERT_EQ(Append(line), 0);
  ASSERT_GE(Pass(), 0);
  ASSERT_EQ(ReportUpdate(ctx_, 0, T()->count, 0, 1, 1), 0);
  EXPECT_EQ(Value(FileAddr(F_INV1) + 1 * paxFileTab[F_INV1].size + 20, 4), 300);  // 200 x 150 / 100
  EXPECT_EQ(TotalAt(RepFileNum(RK_PMIX, 0), 2), P(200, 500));
  EXPECT_EQ(TotalAt(RepFileNum(RK_GRTM, 0), 0, 6 * c_), P(200, 500));
}

// The rate is in thousandths of a percent and the tax is inside the amount: amount x rate /
// (100000 + rate). For 1000 at 19000 that is 159.66, so 160 when rounded at .5 and 159 when always
// down. An exact result such as 190 from 1190 is not raised by "always up".
TEST_F(ReportKindsTest, VatContainedInAnAmount) {
  struct Case {
    int32_t amount, rate;
    int rounding;  // "1.  TAX ROUNDING FACTOR": 0 up at .5, 1 always up, 2 always down
    int32_t vat;
  } cases[] = {
      {11900, 19000, 0, 1900}, {1000, 19000, 0, 160}, {1000, 19000, 2, 159}, {-1000, 19000, 0, -160},
      {1190, 19000, 1, 190},   {1001, 19000, 1, 160}, {1000, 0, 0, 0},       {0, 19000, 0, 0},
  };
  for (const Case& k : cases) {
    Option(tax::kTaxRoundingFactor, k.rounding);
    EXPECT_EQ(GetEachVATAmt(k.amount, k.rate), k.vat) << k.amount << " at " << k.rate << ", rounding " << k.rounding;
  }
}

TEST_F(ReportKindsTest, VatLeavesThePluTotalsAndComesBackForAnExemptSale) {
  tax_rec vat{};
  PutBcd(19000, vat.aubRate, 3);
  vat.ubKind = TAX_VAT << 1;
  ASSERT_EQ(PutFileRec(F_TAXTBL, 0, 1, &vat), 0);
  Option(tax::kVatSubtractedFromPluTotals, 1);
  const uint16_t p = AddPlu(11, 1190);
  itemz_rec line = Plu(p, 1190);
  int32_t values[kTaxCount + 1];
  // 1190 contains 190 of VAT at 19 %, which leaves 1000; the tax is returned in the slot of its
  // table.
  EXPECT_EQ(TtlWithoutVAT(ctx_, &line, 2, 1190, values), 1000);
  EXPECT_EQ(values[0], 190);
  EXPECT_EQ(values[1], 0);
  EXPECT_EQ(PcntTtlWithoutVAT(ctx_, 1190, 157, &line.ubTax, 2), 1190);  // "% 1" is taxable by nothing

  ASSERT_EQ(Append(line), 0);
  ASSERT_GE(Pass(), 0);
  for (int exempt = 0; exempt <= 1; ++exempt) {
    SCOPED_TRACE(exempt);
    // Each round starts with empty financial totals and the gross 1190 in the line, so the exempt
    // result is not added to the taxed one.
    ASSERT_GE(ZeroFile(F_FIN1, 0), 0);
    ctx_->aubTaxExempt[0] = uint8_t(exempt);
    Aux(0)->slAmount = 1190;
    ASSERT_EQ(ReportUpdate(ctx_, 0, T()->count, 0, 1, 1), 0);
    // ReportUpdate does not clear the context's counters; left in place, they would be posted
    // again in the second round.
    ClearReportCntls(ctx_);
    const long amount = exempt ? 1190 : 1000;
    EXPECT_EQ(TotalAt(F_FIN1, 40), P(100, amount));  // "ADJST TTL"
    EXPECT_EQ(TotalAt(F_FIN1, 0), P(100, amount));   // "+PLU LVL1 TTL"
  }
}

}  // namespace
