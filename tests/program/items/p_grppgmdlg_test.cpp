// The group editor: each field lands in its own bits of the group record,
// paging wraps over the 99 groups, a new name follows onto the quick set-up's
// screens only while they all carry the old one, and a renamed group prints
// its new name on the next receipt.
#include "program/items/p_grppgmdlg.h"

#include <QCheckBox>

#include "item_table_fixture.h"
#include "program/item_links.h"
#include "store/func_key.h"

namespace {

class GrpPgmDlgTest : public ItemTableTest {
 protected:
  std::vector<uint8_t> Group(int n) { return Record(F_GROUP, n - 1, P_GrpPgmDlg::kRecLen); }
  static std::string ScreenName(int screen) {
    const func_key k = ReadFuncKey(600 + screen);
    return std::string(k.acName, strnlen(k.acName, sizeof k.acName));
  }
  // Names screen `screen` as the quick set-up does: the group name over the
  // first 12 bytes, the last 4 kept.
  static void NameScreen(int screen, const char* name) {
    func_key k = ReadFuncKey(600 + screen);
    std::memset(k.acName, 0, 12);
    std::memcpy(k.acName, name, std::strlen(name));
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(600 + screen - 1), 1, &k, sizeof k), 0);
  }
};

TEST_F(GrpPgmDlgTest, FieldsLandInTheirBitsAndTheKeysPageAndClose) {
  std::vector<uint8_t> g2 = Group(2);
  g2[12] |= 0x01 | 0x80;  // unused bits set: they must stay
  ASSERT_EQ(PutFileRec(F_GROUP, 1, 1, g2.data(), g2.size()), 0);

  P_GrpPgmDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Text(&dlg, "GrpPgm_Title"), "GROUP# 1 PROGRAMMING");
  Click(&dlg, "GrpPgm_PageUp");
  EXPECT_EQ(Text(&dlg, "GrpPgm_Title"), "GROUP#99 PROGRAMMING") << "page up from group 1 wraps";
  Key(&dlg, Qt::Key_PageDown);
  EXPECT_EQ(dlg.group(), 0) << "page down from group 99 wraps";
  Key(&dlg, 1095);
  EXPECT_EQ(Text(&dlg, "GrpPgm_GrpNo_Btn"), "2");
  EXPECT_EQ(Text(&dlg, "GrpPgm_Desc_Btn"), "GROUP2");
  EXPECT_EQ(Text(&dlg, "GrpPgm_AddGrpTtl_Btn"), "YES");

  Answer({"5"});
  Click(&dlg, "GrpPgm_MealOrder_Btn");
  Click(&dlg, "GrpPgm_TaxableA2_Chk4");
  Click(&dlg, "GrpPgm_AddGrpTtl_Btn");
  EXPECT_EQ(Text(&dlg, "GrpPgm_AddGrpTtl_Btn"), "NO");
  Answer({"cancel"});
  Click(&dlg, "GrpPgm_MealOrder_Btn");  // cancelled: nothing changes
  std::vector<uint8_t> now = Group(2);
  EXPECT_EQ(now[12], 0x01 | 0x80 | (5 << 2)) << "meal order 5 as 0x14, ADD TO GROUP TOTAL cleared";
  EXPECT_EQ(now[13], 0x20) << "rate 4 is bit 0x20";
  EXPECT_EQ(Text(&dlg, "GrpPgm_MealOrder_Btn"), "5");

  Answer({"12"});
  Click(&dlg, "GrpPgm_GrpNo_Btn");
  EXPECT_EQ(Text(&dlg, "GrpPgm_Title"), "GROUP#12 PROGRAMMING");
  Key(&dlg, 1096);
  EXPECT_EQ(dlg.group(), 10) << "the keyboard's PAGE UP";
  const std::vector<std::string> shown = Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "num MEAL ORDER FOR KP(0~7) -> 5");
  EXPECT_EQ(shown[2], "num GROUP# -> 12");

  Key(&dlg, Qt::Key_Return);
  EXPECT_TRUE(dlg.isVisible()) << "Enter does nothing";
  ubMacroStop = 1;
  Key(&dlg, 1037);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0) << "DONE releases the macro hold-off";
}

TEST_F(GrpPgmDlgTest, EscapeClosesAndReleasesTheMacroHoldOff) {
  P_GrpPgmDlg dlg(nullptr);
  dlg.show();
  Key(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(GrpPgmDlgTest, NewNameFollowsOntoTheSetUpScreensOnlyWhileAllFourCarryTheOldOne) {
  // The quick set-up's screens: group 1 owns 81 to 84, group 2 85 to 88.
  for (int s = 81; s <= 88; ++s) NameScreen(s, s <= 84 ? "GROUP1" : "GROUP2");
  NameScreen(89, "GROUP2");  // group 3's first screen, by chance the same name
  const std::string s90 = ScreenName(90);
  P_GrpPgmDlg dlg(nullptr);
  dlg.show();
  ASSERT_TRUE(dlg.GrpPgm_win_create(1));
  Answer({"DRINKS"});
  Click(&dlg, "GrpPgm_Desc_Btn");
  EXPECT_EQ(Text(&dlg, "GrpPgm_Desc_Btn"), "DRINKS");
  for (int s = 85; s <= 88; ++s) EXPECT_EQ(ScreenName(s), "DRINKS") << s;
  for (int s = 81; s <= 84; ++s) EXPECT_EQ(ScreenName(s), "GROUP1") << s;
  EXPECT_EQ(ScreenName(89), "GROUP2");
  EXPECT_EQ(ScreenName(90), s90);
  const std::vector<uint8_t> g = Group(2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.data()), 12), std::string("DRINKS\0\0\0\0\0\0", 12));

  // One of the four renamed since: none follows.
  NameScreen(86, "BAR");
  Answer({"WINES"});
  Click(&dlg, "GrpPgm_Desc_Btn");
  EXPECT_EQ(ScreenName(85), "DRINKS");
  EXPECT_EQ(ScreenName(86), "BAR");

  // Group 31 owns no screen; a 12-character name fills the field.
  NameScreen(81, "GROUP31");
  ASSERT_TRUE(dlg.GrpPgm_win_create(30));
  Answer({"ABCDEFGHIJKL"});
  Click(&dlg, "GrpPgm_Desc_Btn");
  EXPECT_EQ(ScreenName(81), "GROUP31");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Group(31).data()), 12), "ABCDEFGHIJKL");
  EXPECT_EQ(Group(31)[12], 0x02) << "the flags stay";

  // A cancelled entry writes nothing.
  Answer({"cancel"});
  Click(&dlg, "GrpPgm_Desc_Btn");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Group(31).data()), 12), "ABCDEFGHIJKL");
}

TEST_F(GrpPgmDlgTest, AGroupOutsideTheFileIsRefused) {
  P_GrpPgmDlg dlg(nullptr);
  EXPECT_FALSE(dlg.GrpPgm_win_create(99));
  EXPECT_FALSE(dlg.GrpPgm_win_create(-1));
  EXPECT_EQ(dlg.group(), 0);
  dlg.reject();
  // The PLU editor's link to group 0 (no group) opens nothing.
  links::RunGroupEditor(nullptr, -1);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(GrpPgmDlgTest, RenamedGroupPrintsOnTheReceiptByGroup) {
  P_GrpPgmDlg dlg(nullptr);
  dlg.show();
  Answer({"SNACKS"});
  Click(&dlg, "GrpPgm_Desc_Btn");
  Key(&dlg, 1037);
  // Receipt items by group, with the group's name.
  SaleOnRoot("plu 1\nkey 18\n", "rec 11 0 0 08\nrec 11 0 4 02\n");
  const std::string receipt = Receipt();
  EXPECT_NE(receipt.find("*** SNACKS ***"), std::string::npos) << receipt;
}

}  // namespace
