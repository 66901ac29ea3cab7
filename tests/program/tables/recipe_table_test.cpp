// The recipe table driven as an operator does: a recipe drawn with its
// lines, paging through both pages of every recipe, the bytes each entry
// writes and keeps, the refusals (a recipe that would contain itself,
// directly or through its sub-recipes; a number beyond the chosen kind),
// the keys that close it, and a recipe programmed here posting its
// ingredients' stock in a following sale.
#include "program/tables/p_rcptabledlg.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

#include "../items/item_dlg_fixture.h"
#include "engine/totals/report_kinds.h"
#include "program/item_links.h"
#include "program/items/record_list_form.h"
#include "store/bcd.h"
#include "store/plu.h"
#include "support/entry/answers.h"

namespace {

struct RcpTestLine {
  bool recipe;
  int number;
  int qty;  // thousandths
};

class RecipeTableTest : public ItemDlgTest {
 protected:
  void SetUp() override {
    ItemDlgTest::SetUp();
    Allocate([](alloc_para& a) {
      a.uwRecipes = 10;
      a.uwIngredients = 25;
    });
  }
  std::unique_ptr<P_RcpTableDlg> Open(int recipe = 0) {
    auto d = std::make_unique<P_RcpTableDlg>(nullptr);
    d->RcpTable_win_create(uint16_t(recipe), 0);
    d->show();
    return d;
  }
  static void PutRecipe(int n, const char* desc, std::initializer_list<RcpTestLine> lines) {
    uint8_t rec[172] = {};
    std::memcpy(rec, desc, std::strlen(desc));
    int i = 0;
    for (const RcpTestLine& l : lines) {
      uint8_t* at = rec + 12 + 8 * i++;
      at[0] = l.recipe ? 0x02 : 0x00;
      PutBcd(uint64_t(l.number), at + 1, 2);
      PutBcd(uint64_t(l.qty), at + 3, 3);
    }
    ASSERT_EQ(PutFileRec(F_RECIPE, uint16_t(n - 1), 1, rec, sizeof rec), 0);
  }
  static void PutIngredient(int n, const char* desc) {
    uint8_t rec[16] = {};
    std::memcpy(rec, desc, std::strlen(desc));
    ASSERT_EQ(PutFileRec(F_INGRED, uint16_t(n - 1), 1, rec, sizeof rec), 0);
  }
  std::vector<uint8_t> RecipeRec(int n) { return Record(F_RECIPE, n - 1); }
  // The 8 bytes of line `line` (1..20) of recipe n.
  std::vector<uint8_t> LineBytes(int n, int line) {
    const std::vector<uint8_t> r = RecipeRec(n);
    return {r.begin() + 12 + 8 * (line - 1), r.begin() + 20 + 8 * (line - 1)};
  }
  static std::string Cell(const char* column, int row) {
    return std::string("RcpTable_") + column + "_" + char('a' + row);
  }
};

TEST_F(RecipeTableTest, RecipeIsDrawnWithItsLinesAtTheWidthOfTheLargerCount) {
  PutIngredient(7, "CHEESE");
  PutRecipe(2, "TOPPING", {});
  PutRecipe(1, "PIZZA", {{false, 7, 1500}, {true, 2, 250}, {false, 0, 0}});
  auto d = Open();
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_EQ(d->windowTitle().toStdString(), "Recipe Table Programming");
  EXPECT_EQ(Text(d.get(), "RcpTable_Label"), "RECIPE#  1 PROGRAMMING");
  EXPECT_EQ(Text(d.get(), "RcpTable_RcpNo_Lbl"), "RECIPE#");
  EXPECT_EQ(Text(d.get(), "RcpTable_RcpNo_Btn"), "1");
  EXPECT_EQ(Text(d.get(), "RcpTable_Desc_Lbl"), "DESCRIPTOR");
  EXPECT_EQ(Text(d.get(), "RcpTable_Desc_Btn"), "PIZZA");
  EXPECT_EQ(Text(d.get(), "RcpTable_Type"), "ING/RECIPE");
  EXPECT_EQ(Text(d.get(), "RcpTable_No"), "#");
  EXPECT_EQ(Text(d.get(), "RcpTable_Dsc"), "DESCRIPTOR");
  EXPECT_EQ(Text(d.get(), "RcpTable_Qty"), "QTY");
  EXPECT_EQ(Text(d.get(), "RcpTable_PageUp"), "PAGE UP");
  EXPECT_EQ(Text(d.get(), "RcpTable_PageDn"), "PAGE DOWN");
  EXPECT_EQ(Text(d.get(), "RcpTable_Close"), "CLOSE");
  const char* want[3][5] = {{"01", "INGREDIENT", "07", "CHEESE", "01.500"},
                            {"02", "RECIPE", "02", "TOPPING", "00.250"},
                            {"03", "INGREDIENT", "00", "", "00.000"}};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    int c = 0;
    for (const char* column : {"Lbl", "Type", "No", "Dsc", "Qty"}) EXPECT_EQ(Text(d.get(), Cell(column, r)), want[r][c++]);
  }
  EXPECT_EQ(Text(d.get(), Cell("Lbl", 9)), "10");

  // A new allocation lays the files out anew.
  Allocate([](alloc_para& a) { a.uwIngredients = 150; });
  PutRecipe(1, "PIZZA", {{false, 7, 1500}});
  auto wide = Open();
  EXPECT_EQ(Text(wide.get(), Cell("No", 0)), "007");
  Allocate([](alloc_para& a) {
    a.uwRecipes = 10;
    a.uwIngredients = 5;  // ingredient 7 no longer allocated
  });
  PutRecipe(1, "PIZZA", {{false, 7, 1500}});
  auto narrow = Open();
  EXPECT_EQ(Text(narrow.get(), Cell("No", 0)), "07");
  EXPECT_EQ(Text(narrow.get(), Cell("Dsc", 0)), "");
}

TEST_F(RecipeTableTest, PagesRunThroughBothPagesOfEveryRecipe) {
  auto d = Open();
  auto at = [&] { return std::make_pair(int(d->recipe()), int(d->page())); };
  Click(d.get(), "RcpTable_PageUp");  // lines 1-10 of recipe 1: lines 11-20 of the last
  EXPECT_EQ(at(), std::make_pair(9, 1));
  EXPECT_EQ(Text(d.get(), Cell("Lbl", 0)), "11");
  EXPECT_EQ(Text(d.get(), "RcpTable_Label"), "RECIPE# 10 PROGRAMMING");
  Key(d.get(), 1095);  // PAGE DOWN on the last page of the last recipe
  EXPECT_EQ(at(), std::make_pair(0, 0));
  Key(d.get(), Qt::Key_PageDown);
  EXPECT_EQ(at(), std::make_pair(0, 1));
  Click(d.get(), "RcpTable_PageDn");
  EXPECT_EQ(at(), std::make_pair(1, 0));
  Key(d.get(), 1096);
  EXPECT_EQ(at(), std::make_pair(0, 1));
  Key(d.get(), Qt::Key_PageUp);
  EXPECT_EQ(at(), std::make_pair(0, 0));

  rec_.QueueAnswer("5");
  Key(d.get(), Qt::Key_PageDown);
  Click(d.get(), "RcpTable_RcpNo_Btn");
  EXPECT_EQ(at(), std::make_pair(4, 0)) << "a recipe chosen shows its lines 1-10";
  rec_.QueueAnswer("11");  // beyond the 10 recipes
  Click(d.get(), "RcpTable_RcpNo_Btn");
  EXPECT_EQ(at(), std::make_pair(4, 0));
  const std::vector<std::string> seen = rec_.TakeLines();
  EXPECT_NE(std::find(seen.begin(), seen.end(), "num RECIPE# -> 11 refused"), seen.end());

  Allocate([](alloc_para& a) { a.uwRecipes = 1; });
  auto one = Open();
  Click(one.get(), "RcpTable_PageDn");
  EXPECT_EQ(std::make_pair(int(one->recipe()), int(one->page())), std::make_pair(0, 1));
  Click(one.get(), "RcpTable_PageDn");
  EXPECT_EQ(std::make_pair(int(one->recipe()), int(one->page())), std::make_pair(0, 0));
}

TEST_F(RecipeTableTest, EachEntryWritesItsFieldAndKeepsTheRest) {
  PutIngredient(3, "FLOUR");
  PutRecipe(4, "BREAD", {});
  uint8_t rec[172] = {};
  ASSERT_EQ(GetFileRec(F_RECIPE, 3, 1, rec, sizeof rec), 1);
  rec[12 + 8 * 11] = 0x81;  // line 12: other kind bits set, spare bytes set
  rec[12 + 8 * 11 + 6] = 0x77;
  ASSERT_EQ(PutFileRec(F_RECIPE, 3, 1, rec, sizeof rec), 0);
  auto d = Open(3);
  Click(d.get(), "RcpTable_PageDn");  // lines 11-20: line 12 is row 1

  rec_.QueueAnswer("3");  // ingredient list
  Click(d.get(), Cell("No", 1));
  EXPECT_EQ(Hex(LineBytes(4, 12)), "8100030000007700");
  EXPECT_EQ(Text(d.get(), Cell("Dsc", 1)), "FLOUR");
  rec_.QueueAnswer("1.5");
  Click(d.get(), Cell("Qty", 1));
  EXPECT_EQ(Hex(LineBytes(4, 12)), "8100030015007700");
  EXPECT_EQ(Text(d.get(), Cell("Qty", 1)), "01.500");
  rec_.QueueAnswer("100.5");  // more than five digits
  Click(d.get(), Cell("Qty", 1));
  EXPECT_EQ(Hex(LineBytes(4, 12)), "8100030015007700");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"errbox -51 RANGE OVER"}));
  rec_.QueueAnswer("1");  // RECIPE
  Click(d.get(), Cell("Type", 1));
  EXPECT_EQ(Hex(LineBytes(4, 12)), "8300030015007700");
  EXPECT_EQ(Text(d.get(), Cell("Type", 1)), "RECIPE");
  EXPECT_EQ(Text(d.get(), Cell("Dsc", 1)), "");  // recipe 3 has no descriptor
  rec_.QueueAnswer("0");
  Click(d.get(), Cell("Type", 1));
  EXPECT_EQ(Hex(LineBytes(4, 12)), "8100030015007700");
  rec_.QueueAnswer("2.25");  // the quantity of an empty line
  Click(d.get(), Cell("Qty", 2));
  EXPECT_EQ(Hex(LineBytes(4, 13)), "0000000022500000");

  for (const char* cancel : {"RcpTable_RcpNo_Btn", "RcpTable_Desc_Btn"}) {
    rec_.QueueAnswer("cancel");
    Click(d.get(), cancel);
  }
  for (const char* column : {"Type", "No", "Qty"}) {
    rec_.QueueAnswer("cancel");
    Click(d.get(), Cell(column, 1));
  }
  EXPECT_EQ(Hex(LineBytes(4, 12)), "8100030015007700");
  EXPECT_EQ(d->page(), 1);

  rec_.QueueAnswer("WHOLEMEAL BR");  // all 12 characters: no terminator
  Click(d.get(), "RcpTable_Desc_Btn");
  std::vector<uint8_t> now = RecipeRec(4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(now.data()), 12), "WHOLEMEAL BR");
  rec_.QueueAnswer("RYE");
  Click(d.get(), "RcpTable_Desc_Btn");
  now = RecipeRec(4);
  EXPECT_EQ(Hex(now.data(), 12), "525945000000000000000000");
  EXPECT_EQ(Text(d.get(), "RcpTable_Desc_Btn"), "RYE");
  EXPECT_EQ(Hex(LineBytes(4, 12)), "8100030015007700");
}

// A recipe may not contain itself: not through a line naming it, nor through
// a sub-recipe that holds it at any depth. The same number on an ingredient
// line is an ingredient and is taken.
TEST_F(RecipeTableTest, ARecipeThatWouldContainItselfIsRefused) {
  PutRecipe(1, "A", {{true, 2, 1000}});
  PutRecipe(2, "B", {{false, 4, 100}, {true, 3, 1000}});
  PutRecipe(3, "C", {{false, 1, 100}, {true, 0, 0}, {false, 12, 0}});
  auto d = Open(2);  // recipe 3
  const std::vector<uint8_t> before = RecipeRec(3);
  struct Case {
    const char* column;
    int row;
    const char* answer;
    int error;  // 0: stored
  };
  const Case refused[] = {
      {"No", 1, "3", -4},    // itself
      {"No", 1, "1", -4},    // 1 holds 2, which holds 3
      {"No", 1, "2", -4},    // 2 holds 3
      {"Type", 0, "1", -4},  // ingredient 1 made recipe 1
      {"Type", 2, "1", -51}, // 12 is beyond the 10 recipes
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.column) + " " + c.answer);
    rec_.QueueAnswer(c.answer);
    Click(d.get(), Cell(c.column, c.row));
    EXPECT_EQ(RecipeRec(3), before);
    const std::vector<std::string> seen = rec_.TakeLines();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().rfind("errbox " + std::to_string(c.error), 0), 0u) << seen.back();
  }
  EXPECT_EQ(Text(d.get(), Cell("Type", 2)), "INGREDIENT");

  rec_.QueueAnswer("4");
  Click(d.get(), Cell("No", 1));
  EXPECT_EQ(Hex(LineBytes(3, 2)), "0200040000000000");
  rec_.QueueAnswer("3");  // recipe 3's own number as an ingredient
  Click(d.get(), Cell("No", 0));
  EXPECT_EQ(Hex(LineBytes(3, 1)), "0000030001000000");
  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(RecipeHolds(4, 3));
  EXPECT_TRUE(RecipeHolds(1, 3));

  // Stored some other way: the line is shown refused, its cells blank.
  PutRecipe(5, "SELF", {{true, 5, 1000}});
  auto self = Open(4);
  EXPECT_EQ(Text(self.get(), Cell("No", 0)), "");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"errbox -4 BAD VALUE"}));
}

// The stock posting follows sub-recipes eight levels deep: a line that would
// make a chain deeper is refused, whichever end of the chain it joins.
TEST_F(RecipeTableTest, AChainOfSubRecipesDeeperThanThePostingFollowsIsRefused) {
  ASSERT_EQ(kMaxRecipeDepth, 8);
  for (int r = 2; r <= 7; ++r) PutRecipe(r, "", {{true, r + 1, 1000}});  // 2 > 3 > ... > 8: seven levels
  PutRecipe(8, "", {{false, 1, 1000}});
  auto d = Open(0);  // recipe 1 above recipe 2: eight levels
  rec_.QueueAnswer("1");
  Click(d.get(), Cell("Type", 0));  // the empty line made a recipe line first
  rec_.QueueAnswer("2");
  Click(d.get(), Cell("No", 0));
  EXPECT_EQ(Hex(LineBytes(1, 1)), "0200020000000000");
  EXPECT_TRUE(Errors().empty());
  auto last = Open(7);  // recipe 8 at the bottom: one more level is too deep
  rec_.QueueAnswer("9");
  Click(last.get(), Cell("No", 1));  // an ingredient line: taken
  rec_.QueueAnswer("1");
  Click(last.get(), Cell("Type", 1));
  EXPECT_EQ(Hex(LineBytes(8, 2)), "0000090000000000");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"errbox -51 RANGE OVER"}));
  auto top = Open(9);  // recipe 10 above recipe 1: too deep as well
  rec_.QueueAnswer("1");
  Click(top.get(), Cell("Type", 0));
  rec_.QueueAnswer("1");
  Click(top.get(), Cell("No", 0));
  EXPECT_EQ(Hex(LineBytes(10, 1)), "0200000000000000");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"errbox -51 RANGE OVER"}));
}

TEST_F(RecipeTableTest, CloseDoneAndEscapeLeaveTheTable) {
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    auto d = Open();
    ASSERT_EQ(ubMacroStop, 1);
    if (how == 0) Click(d.get(), "RcpTable_Close");
    else Key(d.get(), how == 1 ? 1037 : int(Qt::Key_Escape));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(ubMacroStop, 0);
  }
}

// From the PLU editor's link: the editor opens at the linked recipe; with no
// recipe allocated it does not open.
TEST_F(RecipeTableTest, LinkOpensTheRecipeItNames) {
  int shown = -1;
  Answers answers;
  answers.Then("P_RcpTableDlg", [&](QDialog& d) {
    shown = static_cast<P_RcpTableDlg&>(d).recipe();
    Key(&d, 1037);
  });
  links::RunRecipeEditor(nullptr, 6);
  EXPECT_EQ(shown, 6);
  shown = -1;
  Allocate([](alloc_para& a) { a.uwRecipes = 0; });
  links::RunRecipeEditor(nullptr, 0);
  EXPECT_EQ(shown, -1);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"errbox -86 MEMORY NOT ALLOCATED"}));
}

// A recipe programmed here posts its ingredients' usage when its PLU is sold.
TEST_F(RecipeTableTest, ProgrammedRecipePostsItsIngredientsInASale) {
  RootOfTheTool();
  Allocate([](alloc_para& a) {
    a.uwRecipes = 10;
    a.uwIngredients = 25;
  });
  ASSERT_NE(FileAddr(F_INV1), nullptr);
  {
    auto d = Open(1);  // recipe 2: ingredient 5, 0.250, and recipe 3
    for (const char* answer : {"5", "0.25", "1", "3", "2.0"}) rec_.QueueAnswer(answer);
    Click(d.get(), Cell("No", 0));
    Click(d.get(), Cell("Qty", 0));
    Click(d.get(), Cell("Type", 1));
    Click(d.get(), Cell("No", 1));
    Click(d.get(), Cell("Qty", 1));
    Key(d.get(), 1037);
  }
  PutRecipe(3, "SAUCE", {{false, 6, 100}});
  uint8_t key[9] = {};
  key[8] = 1;
  price_plu_main plu{};
  int position = 0;
  ASSERT_GE(SrhPLU(&plu, key, &position), 0);
  plu.aubRecipe[1] = 0x02;  // recipe 2
  ASSERT_EQ(MngPLU(kPluOpChange, &plu), 0);
  KeyScriptOnRoot("clock 2026-12-13 10:30\ndigits 1\nkey 40\nplu 1\nplu 1\nkey 18\n");
  auto used = [&](int ingredient) {
    const std::vector<uint8_t> inv = Record(F_INV1, ingredient - 1);
    return Hex(inv.data() + 20, 4);
  };
  EXPECT_EQ(used(5), "0000500C");  // 2 x 0.250
  EXPECT_EQ(used(6), "0000400C");  // 2 x 2 x 0.100
}

}  // namespace
