// The touch keys the quick set-up makes, used in a sale that keyscript
// rings on the same data root.
#include "store/keyscript_on_root.h"
#include "system/quick_menu_fixture.h"

namespace {

using QuickMenuSaleTest = QuickMenuSetupTest;

// The keys made ring their PLUs in a sale on the same data root: the
// second PLU key of screen 81 (NLU record 40 x 81 + 11, key event sub-code
// 3252) and the first of screen 82 (sub-code 3291).
TEST_F(QuickMenuSaleTest, TheMadeKeysRingTheirPlusInASale) {
  for (int i = 1; i <= 14; ++i) AddPlu(uint64_t(300 + i), 1, i == 2 ? "GREEN TEA" : "ITEM");
  AddPlu(400, 1, "LEMON CAKE");
  Run("no", "no");
  const KeyscriptRun run = KeyscriptOnRoot(
      root_.path(), "clock 2026-12-14 09:00\ndigits 1\nkey 40\nkey 1001 3252\nkey 1001 3291\nkey 18\n");
  EXPECT_NE(run.shown.find("row 0    1  GREEN TEA                    $0.75"), std::string::npos) << run.shown;
  EXPECT_NE(run.shown.find("row 1    1  LEMON CAKE                   $0.75"), std::string::npos) << run.shown;
  EXPECT_NE(run.shown.find("TOTAL      1.50  CASH       1.50"), std::string::npos);
}

}  // namespace
