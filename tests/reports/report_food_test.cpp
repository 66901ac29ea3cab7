// Food cost and inventory reports: recipe costs with sub-recipes, a recipe
// that contains itself, the files a local run reads, the inventory rows,
// the options that choose the ingredients listed and the actual inventory
// entries written back and cleared.
#include <array>

#include "reports/report_body_fixture.h"
#include "reports/report_food.h"

namespace {

constexpr int kFoodCost = 58, kInventory = 53;
constexpr int kPluC = 292, kInvC = 309;

// Ingredients BEEF 2.500, BUN 0.300, CHEESE 0.750 and SALT 0.010 a unit.
// Recipe 1 BURGER: 0.150 BEEF, 1 BUN and recipe 2 (0.040 CHEESE) whatever
// its quantity: 0.375 + 0.300 + 0.030 = 0.705. PLU 800001 BURGER at 5.00
// sold 10 for 50.00, with 1 promoted and 0.50 wasted.
class FoodCostTest : public ItemsBodyTest {
 protected:
  void SetUp() override {
    ItemsBodyTest::SetUp();
    Ingredient(1, "BEEF", 2500);
    Ingredient(2, "BUN", 300);
    Ingredient(3, "CHEESE", 750);
    Ingredient(4, "SALT", 10);
    Recipe(1, "BURGER", {{false, 1, 150}, {false, 2, 1000}, {true, 2, 5000}});
    Recipe(2, "TOPPING", {{false, 3, 40}});
    burger_ = Plu(800001, "BURGER", 1, 1, false, 1, 500);
    PluSales(F_PLU1, burger_, 100, 50, 1000, 5000);
  }
  struct RecipeLine {
    bool recipe;
    int number, qty;
  };
  static void Ingredient(int k, const char* desc, int cost) {
    uint8_t rec[16] = {};
    std::memcpy(rec, desc, std::strlen(desc));
    Bcd(uint64_t(cost), rec + 12, 3);
    ASSERT_EQ(PutFileRec(F_INGRED, uint16_t(k - 1), 1, rec, sizeof rec), 0);
  }
  static void Recipe(int n, const char* desc, std::initializer_list<RecipeLine> lines) {
    uint8_t rec[172] = {};
    std::memcpy(rec, desc, std::strlen(desc));
    int i = 0;
    for (const RecipeLine& l : lines) {
      uint8_t* at = rec + 12 + 8 * i++;
      at[0] = l.recipe ? 0x02 : 0x00;
      Bcd(uint64_t(l.number), at + 1, 2);
      Bcd(uint64_t(l.qty), at + 3, 3);
    }
    ASSERT_EQ(PutFileRec(F_RECIPE, uint16_t(n - 1), 1, rec, sizeof rec), 0);
  }
  static void PluSales(int file, int record, int64_t promo, int64_t waste, int64_t count, int64_t amount) {
    std::vector<uint8_t> rec(paxFileTab[file].size, 0);
    const int n = CountBytes();
    Signed(promo, rec.data(), n);
    Signed(waste, rec.data() + n, n);
    Signed(count, rec.data() + 2 * n, n);
    Signed(amount, rec.data() + 3 * n, AmountBytes());
    ASSERT_EQ(PutFileRec(file, uint16_t(record), 1, rec.data(), rec.size()), 0);
  }
  // Inventory record of ingredient k: B, R, TI, TO, W, TU, A (thousandths).
  static void Inv(int file, int k, std::array<int64_t, 7> v) {
    uint8_t rec[28] = {};
    for (int f = 0; f < 7; ++f) {
      if (f == 5) Signed(v[5], rec + 20, 4);
      else Bcd(uint64_t(v[size_t(f)]), rec + 4 * f, 4);
    }
    ASSERT_EQ(PutFileRec(file, uint16_t(k - 1), 1, rec, sizeof rec), 0);
  }
  static int64_t Actual(int file, int k) {
    uint8_t rec[28] = {};
    EXPECT_GE(GetFileRec(file, uint16_t(k - 1), 1, rec, sizeof rec), 0);
    int64_t v = 0;
    for (int b = 24; b < 28; ++b) v = v * 100 + BcdByte(rec[b]);
    return v;
  }
  // The rows of one ingredient block ("INV #..." up to its blank line).
  static std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& head) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == head) {
        std::vector<std::string> out;
        for (size_t j = i; j < lines.size() && !lines[j].empty(); ++j) out.push_back(lines[j]);
        return out;
      }
    return {};
  }
  int burger_ = 0;
};

// Runs a body as a network run would (the run options' network mode set),
// without collecting: the body reads the collected copies as they stand.
int RunCollected(int report, int xz) {
  rep_half* h = RepHalf(report, xz);
  h->ubMode = WithNetwork(h->ubMode, 1);
  xOptXz.ubJobMode = kJobModeDisplay;
  xOptXz.ubXZ = uint8_t(xz);
  for (const xz_func* f = XzFunc; f->body; ++f)
    if (f->uwRptNo == report) return f->body(report);
  return -1;
}

TEST_F(FoodCostTest, FoodCostPricesEachRecipePluAndTotals) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 1), 0);
  Plu(800002, "IDLE", 1, 1, false, 7, 0);        // an empty recipe, no sales, no price: zero-skipped
  Plu(800003, "PRICED", 1, 1, false, 2, 250);    // no sales but a price: printed
  Plu(800004, "RETIRED", 1, 1, true, 1, 500);    // INACTIVE: left out
  const std::vector<std::string> lines = Run(kFoodCost);
  const std::vector<std::string> want = {
      "FOOD COST REPORT",
      "X1 REPORT                           0001",
      "",
      "BURGER             PRICE $          5.00",
      std::string(40, '_'),
      "PLU#000000000000800001",
      "  USAGE COUNT             11.50",  // 10 sold + 1 promoted + 0.50 wasted
      "  ITEM COST              $0.705",
      "  USAGE COST             $7.755",  // 11 whole units
      "  SALES COUNT                10",
      "  NET SALES              $50.00",
      "  PROFIT                $42.245",
      "",
      "PRICED             PRICE $          2.50",
      std::string(40, '_'),
      "PLU#000000000000800003",
      "  USAGE COUNT                 0",
      "  ITEM COST              $0.030",
      "  USAGE COST             $0.000",
      "  SALES COUNT                 0",
      "  NET SALES               $0.00",
      "  PROFIT                 $0.000",
      "",
      "PLU COST TOTAL",
      std::string(40, '_'),
      "TOTAL FOOD COST                   $7.755",
      "TOTAL SALES COUNT                     10",
      "NET SALES TOTAL                   $50.00",
      "TOTAL PROFIT                     $42.245",
      "",
  };
  EXPECT_EQ(lines, want) << Dump(lines);
}

TEST_F(FoodCostTest, ARecipeThatContainsItselfEndsTheReportWithAnError) {
  uint8_t total[10] = {};
  ASSERT_EQ(GetItemCost(1, total), 0);
  EXPECT_EQ(total[8], 0x07);
  EXPECT_EQ(total[9], 0x05);
  EXPECT_EQ(GetItemCost(0, total), 0) << "recipe 0 adds nothing";
  EXPECT_EQ(total[9], 0x05);

  Recipe(3, "SELF", {{false, 1, 100}, {true, 3, 1000}});
  Recipe(4, "OUTER", {{true, 5, 1000}});
  Recipe(5, "INNER", {{false, 2, 100}, {true, 4, 1000}});
  Recipe(6, "DIAMOND", {{true, 2, 1000}, {true, 2, 1000}});  // the same sub-recipe twice is no loop
  EXPECT_EQ(GetItemCost(3, total), -51);
  EXPECT_EQ(GetItemCost(4, total), -51);
  std::memset(total, 0, sizeof total);
  EXPECT_EQ(GetItemCost(6, total), 0);
  EXPECT_EQ(total[9], 0x60);

  Plu(800005, "LOOPED", 1, 1, false, 4, 100);
  int rc = 0;
  EXPECT_TRUE(Run(kFoodCost, 0, 0, &rc).empty()) << "the costs are added up before the header";
  EXPECT_EQ(rc, -51);
}

TEST_F(FoodCostTest, ALocalRunReadsThisTerminalsTotalsNotAnEarlierCollection) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 1), 0);
  ASSERT_EQ(SetOpt(report::kOnlyItemsWithActualInv, 0), 0);
  ASSERT_EQ(SetOpt(report::kRetainActualInvInX1, 0), 0);
  PluSales(kPluC, burger_, 0, 0, 9900, 99000);  // left by an earlier network run
  Inv(F_INV1, 1, {10000, 0, 0, 0, 0, 0, 4000});
  Inv(kInvC, 1, {77000, 0, 0, 0, 0, 0, 5000});

  const std::vector<std::string> food = Run(kFoodCost);
  EXPECT_TRUE(Has(food, "  SALES COUNT                10")) << Dump(food);
  const std::vector<std::string> inv = Run(kInventory);
  EXPECT_TRUE(Has(inv, " BEGINNING INVENTORY              10.000")) << Dump(inv);
  EXPECT_TRUE(Has(inv, "PLU RECIPE SALES                  $50.00"));
  EXPECT_EQ(Actual(F_INV1, 1), 0) << "the local entries are the ones cleared";
  EXPECT_EQ(Actual(kInvC, 1), 5000);

  // A network run reads the collected copies.
  ASSERT_EQ(RunCollected(kFoodCost, 0), 0);
  EXPECT_TRUE(Has(Tagged(Lines(), "rpt"), "rpt   SALES COUNT                99"));
  ASSERT_EQ(RunCollected(kInventory, 0), 0);
  EXPECT_TRUE(Has(Tagged(Lines(), "rpt"), "rpt  BEGINNING INVENTORY              77.000"));
  EXPECT_EQ(Actual(kInvC, 1), 0);
}

// BEEF has an actual inventory entry, BUN none, CHEESE nothing at all and
// SALT used up all it had.
class InventoryTest : public FoodCostTest {
 protected:
  void SetUp() override {
    FoodCostTest::SetUp();
    ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 1), 0);
    ASSERT_EQ(SetOpt(report::kOnlyItemsWithActualInv, 0), 0);
    ASSERT_EQ(SetOpt(report::kRetainActualInvInX1, 1), 0);
    Inv(F_INV1, 1, {10000, 5000, 1000, 500, 250, 1725, 13000});
    Inv(F_INV1, 2, {20000, 0, 0, 0, 0, 10000, 0});
    Inv(F_INV1, 4, {1000, 0, 0, 0, 0, 1000, 0});
  }
  std::vector<std::string> Heads() {
    std::vector<std::string> out;
    for (const std::string& l : Run(kInventory))
      if (l.rfind("INV #", 0) == 0) out.push_back(l);
    return out;
  }
};

TEST_F(InventoryTest, EveryRowOfAnIngredientAndTheTotals) {
  const std::vector<std::string> lines = Run(kInventory);
  const std::vector<std::string> beef = {
      "INV #001  BEEF",
      std::string(40, '_'),
      " BEGINNING INVENTORY              10.000",
      " RECEIPTS                         05.000",
      " TRANSFER INS                     01.000",
      " TRANSFER OUTS                    00.500",
      " RAW WASTE                        00.250",
      " THEORETICAL USAGE                01.725",
      " ACTUAL INVENTORY                 13.000",
      " ACTUAL USAGE                     02.250",  // 15.250 available - 13
      " ENDING INVENTORY                 13.000",
      " VALUE OF INVENTORY               32.500",
      " VARIANCE +/-                    -00.525",
      " VARIANCE COST                   -01.312",
      " EFFICIENCY %                    069.57%",  // 100 - 0.525 / 1.725
      " FOOD COST                        05.625",
      " FOOD COST %                      11.25%",  // 5.625 of 50.00
  };
  EXPECT_EQ(Block(lines, "INV #001  BEEF"), beef) << Dump(lines);
  // Without an actual inventory entry the whole available quantity is used
  // and nothing ends on hand.
  const std::vector<std::string> bun = Block(lines, "INV #002  BUN");
  ASSERT_EQ(bun.size(), 17u) << Dump(lines);
  EXPECT_EQ(bun[9], " ACTUAL USAGE                     20.000");
  EXPECT_EQ(bun[10], " ENDING INVENTORY                 00.000");
  EXPECT_EQ(bun[14], " EFFICIENCY %                    000.00%");
  EXPECT_TRUE(Block(lines, "INV #003  CHEESE").empty()) << "all zero and zero-skipped";
  const std::vector<std::string> totals(lines.end() - 8, lines.end());
  const std::vector<std::string> want = {
      "INVENTORY TOTAL",
      std::string(40, '_'),
      "PLU RECIPE SALES                  $50.00",
      "FOOD COST                         11.635",
      "FOOD COST %                       23.27%",
      "VALUE OF INVENTORY                35.500",  // BEEF 32.5 + BUN (20 - 10) x 0.3
      "VARIANCE COST                    -04.312",
      "",
  };
  EXPECT_EQ(totals, want) << Dump(lines);
}

TEST_F(InventoryTest, OptionsChooseTheIngredientsListed) {
  EXPECT_EQ(Heads(), (std::vector<std::string>{"INV #001  BEEF", "INV #002  BUN", "INV #004  SALT"}));
  ASSERT_EQ(SetOpt(report::kOnlyItemsWithActualInv, 1), 0);
  EXPECT_EQ(Heads(), (std::vector<std::string>{"INV #001  BEEF"}));
  ASSERT_EQ(SetOpt(report::kOnlyItemsWithActualInv, 0), 0);
  // Only what the listing shows on hand: BEEF counted 13; HERBS used 0.500
  // it never had (-0.500). BUN without a count used all it had and SALT
  // used it up: both end at 0 and are left out.
  Ingredient(5, "HERBS", 100);
  Inv(F_INV1, 5, {0, 0, 0, 0, 0, 500, 0});
  ASSERT_EQ(SetOpt(report::kOnlyItemsWithCurrentInv, 1), 0);
  EXPECT_EQ(Heads(), (std::vector<std::string>{"INV #001  BEEF", "INV #005  HERBS"}));
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipAllOther, 0), 0);
  EXPECT_EQ(Heads(), (std::vector<std::string>{"INV #001  BEEF", "INV #005  HERBS"}));
  ASSERT_EQ(SetOpt(report::kOnlyItemsWithCurrentInv, 0), 0);
  EXPECT_EQ(Heads().size(), 20u) << "without the options every ingredient is listed";
}

TEST_F(InventoryTest, WithoutActualInputTheEndingInventoryIsWrittenBack) {
  ASSERT_EQ(SetOpt(report::kInventoryWithoutActual, 1), 0);
  const std::vector<std::string> bun = Block(Run(kInventory), "INV #002  BUN");
  ASSERT_EQ(bun.size(), 17u);
  EXPECT_EQ(bun[8], " ACTUAL INVENTORY                 10.000");
  EXPECT_EQ(bun[9], " ACTUAL USAGE                     10.000");
  EXPECT_EQ(bun[10], " ENDING INVENTORY                 10.000");
  EXPECT_EQ(bun[14], " EFFICIENCY %                    100.00%");
  EXPECT_EQ(Actual(F_INV1, 2), 10000);

  // An ending inventory below zero has no place in the unsigned entry: it
  // stays empty and the ending shows with its sign.
  Inv(F_INV1, 3, {0, 0, 0, 0, 0, 760, 0});
  const std::vector<std::string> cheese = Block(Run(kInventory), "INV #003  CHEESE");
  ASSERT_EQ(cheese.size(), 17u);
  EXPECT_EQ(cheese[8], " ACTUAL INVENTORY                 00.000");
  EXPECT_EQ(cheese[10], " ENDING INVENTORY                -00.760");
  EXPECT_EQ(Actual(F_INV1, 3), 0);

  // A network X writes the collected copy only; a Z the terminal's too.
  Inv(kInvC, 2, {20000, 0, 0, 0, 0, 5000, 0});
  Inv(F_INV1, 2, {20000, 0, 0, 0, 0, 10000, 0});
  ASSERT_EQ(RunCollected(kInventory, 0), 0);
  EXPECT_EQ(Actual(kInvC, 2), 15000);
  EXPECT_EQ(Actual(F_INV1, 2), 0);
  Inv(kInvC, 2, {20000, 0, 0, 0, 0, 5000, 0});
  ASSERT_EQ(RunCollected(kInventory, 1), 0);
  EXPECT_EQ(Actual(kInvC, 2), 15000);
  EXPECT_EQ(Actual(F_INV1, 2), 15000);
}

TEST_F(InventoryTest, ActualEntriesAreClearedAfterTheReportUnlessKept) {
  Run(kInventory);
  EXPECT_EQ(Actual(F_INV1, 1), 13000);
  ASSERT_EQ(SetOpt(report::kRetainActualInvInX1, 0), 0);
  Run(kInventory);
  EXPECT_EQ(Actual(F_INV1, 1), 0);
}

}  // namespace
