// The quick touch-key set-up: screens 81 to 200 made from the PLU groups,
// pages of 14 PLUs with arrows between them, the block arrows, the list
// keys named after the groups, and its two questions (every employee's
// default screen, the printer route).
#include "system/quick_menu_fixture.h"

namespace {

TEST_F(QuickMenuSetupTest, AGroupOfTwentyPlusFillsTwoPagesWithPageKeys) {
  ASSERT_GT(paxFileTab[F_CASHIER].used, 0) << "the terminal has employees";
  uint8_t group1[16] = {};
  std::memcpy(group1, "SOFT DRINKS ", 12);
  ASSERT_EQ(PutFileRec(F_GROUP, 0, 1, group1, sizeof group1), 0);
  for (int i = 0; i < 20; ++i) AddPlu(uint64_t(500 - i), 1);  // added out of order
  Run("yes", "no");

  const std::vector<int> page1 = {10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 22, 23, 25, 26};
  EXPECT_EQ(ShownPluKeys(81), page1);
  EXPECT_EQ(NluCode(81, 10), 481u) << "ascending code order";
  EXPECT_EQ(NluCode(82, 10), 495u);
  EXPECT_EQ(ShownPluKeys(82), (std::vector<int>{10, 11, 12, 13, 15, 16}));
  EXPECT_TRUE(ShownPluKeys(83).empty());
  EXPECT_TRUE(ShownPluKeys(84).empty());
  const func_list s81 = Screen(81), s82 = Screen(82);
  EXPECT_TRUE(Shown(s81, 28));
  EXPECT_EQ(s81.uwKeyCode[28], 682);
  EXPECT_EQ(Desc(s81, 28), "p_arrow_right.png");
  EXPECT_FALSE(Shown(s81, 27));
  EXPECT_TRUE(Shown(s82, 27));
  EXPECT_EQ(s82.uwKeyCode[27], 681);
  EXPECT_EQ(Desc(s82, 27), "p_arrow_left.png");
  EXPECT_FALSE(Shown(s82, 28));
  // Group 1's key on the whole block, in its own colour on its own pages.
  for (int s = 81; s <= 104; ++s) {
    const func_list r = Screen(s);
    EXPECT_TRUE(Shown(r, 0)) << s;
    EXPECT_EQ(r.uwKeyCode[0], 681) << s;
    EXPECT_EQ(r.ubColor[0], s <= 84 ? 1 : 6) << s;
    EXPECT_FALSE(Shown(r, 1)) << "group 2 has no PLU";
    EXPECT_FALSE(Shown(r, 3)) << "no block above block 0";
    EXPECT_FALSE(Shown(r, 8)) << "no group below group 1 has PLUs: no way down";
    EXPECT_TRUE(r.ubListOpt & kListDoneExit);
  }
  for (int code = 681; code <= 684; ++code) EXPECT_EQ(std::string(ReadFuncKey(code).acName, 12), "SOFT DRINKS ");
  EXPECT_EQ(Opt(level::kExitToMainAtDoneOnce), 1);
  EXPECT_EQ(Opt(level::kUseClerkDefaultScreenLevel), 1);
  cashier_rec e{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &e), 1);
  EXPECT_EQ(e.aubScreen[0], 0x00);
  EXPECT_EQ(e.aubScreen[1], 0x81);
  ASSERT_EQ(asked_.size(), 2u);
  EXPECT_NE(asked_[0].find("DEFAULT SCREEN"), std::string::npos) << asked_[0];
  EXPECT_NE(asked_[1].find("DO YOU WANT TO CONFIGURE PRINTERS?"), std::string::npos) << asked_[1];
}

// The down arrows lead only to blocks that hold groups with PLUs: with
// PLUs in groups 1 to 6 block 0 has none; with PLUs in group 7 block 0
// leads down to block 1, which has none.
TEST_F(QuickMenuSetupTest, DownArrowsStopAtTheBlockOfTheLastGroupWithPlus) {
  struct Case {
    std::vector<int> groups;
    int lastBlock;
  } cases[] = {{{1, 6}, 0}, {{7}, 1}, {{30}, 4}, {{}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastBlock);
    ClearPlus();
    for (int g : c.groups) AddPlu(uint64_t(1000 + g), g);
    Run("no", "no");
    for (int b = 0; b < 5; ++b) {
      const func_list r = Screen(81 + 24 * b + 5);
      EXPECT_EQ(Shown(r, 8), b < c.lastBlock) << "block " << b;
      if (b < c.lastBlock) {
        EXPECT_EQ(r.uwKeyCode[8], 600 + 81 + 24 * (b + 1)) << "the next block's first screen";
      }
      EXPECT_EQ(Shown(r, 3), b > 0) << "block " << b;
      if (b > 0) {
        EXPECT_EQ(r.uwKeyCode[3], 600 + 81 + 24 * (b - 1));
      }
    }
    if (c.groups == std::vector<int>{7}) {
      for (int s = 105; s <= 128; ++s) EXPECT_TRUE(Shown(Screen(s), 0)) << s;
      EXPECT_FALSE(Shown(Screen(81), 0)) << "group 1 has no PLU";
    }
  }
}

TEST_F(QuickMenuSetupTest, AGroupKeepsItsFirstFiftySixPlus) {
  for (int i = 1; i <= 60; ++i) AddPlu(uint64_t(2000 + i), 3);
  Run("no", "no");
  const int g = 2;  // group 3
  for (int p = 0; p < 4; ++p) EXPECT_EQ(ShownPluKeys(81 + 4 * g + p).size(), 14u) << p;
  EXPECT_EQ(NluCode(81 + 4 * g + 3, 26), 2056u) << "the 56th PLU is the last placed";
  EXPECT_FALSE(Shown(Screen(81 + 4 * g + 3), 28)) << "no fifth page";
}

// Answered no, the employees keep their own default screens (and the
// option that would send them there), and the printer routing stays.
TEST_F(QuickMenuSetupTest, NoKeepsTheEmployeesScreensAndThePrinterRoute) {
  ASSERT_GT(paxFileTab[F_CASHIER].used, 0);
  AddPlu(11, 1);
  cashier_rec e{};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &e), 1);
  e.aubScreen[0] = 0x00;
  e.aubScreen[1] = 0x07;
  ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &e), 0);
  ASSERT_EQ(SetOpt(level::kUseClerkDefaultScreenLevel, 0), 0);
  uint8_t before[400];
  ASSERT_EQ(GetFileRec(F_KP_ROUTE, 0, 1, before, sizeof before), 1);
  Run("no", "no");
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &e), 1);
  EXPECT_EQ(e.aubScreen[1], 0x07);
  EXPECT_EQ(Opt(level::kUseClerkDefaultScreenLevel), 0);
  uint8_t after[400];
  ASSERT_EQ(GetFileRec(F_KP_ROUTE, 0, 1, after, sizeof after), 1);
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);

  Run("no", "yes");
  ASSERT_EQ(GetFileRec(F_KP_ROUTE, 0, 1, after, sizeof after), 1);
  EXPECT_EQ(after[0], 0x01) << "system printer 1";
  EXPECT_EQ(after[1], 1) << "KP#1";
  EXPECT_EQ(std::memcmp(before + 2, after + 2, sizeof before - 2), 0) << "nothing else of the routing";
}

}  // namespace
