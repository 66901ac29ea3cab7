// The authority level editor: each toggle lands in its own bit of the level
// shown, paging wraps over the nine levels, a permission switched off for
// the signed-on employee's level refuses at once in the next sale, and no
// one gives their own level a right or edits without the right at that
// moment.
#include "engine/core/authority.h"
#include "program/employees/p_authoritydlg.h"

#include <QPushButton>
#include <algorithm>

#include "program/items/item_table_fixture.h"
#include "store/context.h"
#include "store/employee_rec.h"

namespace {

// "30. ALLOW NOSALE" and "28. ALLOW AUTHORITY LEVEL EDIT".
constexpr int kNoSaleByte = 17;
constexpr uint8_t kNoSaleBit = 0x08;
constexpr int kEditByte = 16;
constexpr uint8_t kEditBit = 0x40;
// #/NOSALE allowed as a no-sale (the keyscript case's patch).
constexpr const char* kNoSaleKey = "rec 2 146 20 06\nrec 2 146 21 04\n";

class AuthorityDlgTest : public ItemTableTest {
 protected:
  void SetUp() override {
    ItemTableTest::SetUp();
    SignOn(1, 0);
  }
  void TearDown() override {
    remote_global* ctx = GetECRpxgp();
    ctx->swEmpNo = 0;
    ctx->ubSysPass = 0;
    std::memset(ctx->aubAuth, 0, sizeof ctx->aubAuth);
    ItemTableTest::TearDown();
  }
  // Employee `emp` signed on at this terminal's keyboard, with the system
  // password mark when `sysPass`.
  static void SignOn(int emp, uint8_t sysPass) {
    remote_global* ctx = GetECRpxgp();
    ctx->swEmpNo = int16_t(emp);
    ctx->ubSysPass = sysPass;
    GetNowAuth(ctx);
  }
  static void SetEmployeeLevel(int emp, int level) {
    cashier_rec e{};
    ASSERT_EQ(GetFileRec(F_CASHIER, uint16_t(emp - 1), 1, &e), 1);
    e.ubAuthLevel = uint8_t(level);
    ASSERT_EQ(PutFileRec(F_CASHIER, uint16_t(emp - 1), 1, &e), 0);
  }
  std::vector<uint8_t> Level(int n) { return Record(F_AUTH_OPT, n - 1, P_AuthorityDlg::kRecLen); }
  void PutLevel(int n, const std::vector<uint8_t>& rec) {
    ASSERT_EQ(PutFileRec(F_AUTH_OPT, uint16_t(n - 1), 1, rec.data(), rec.size()), 0);
  }
  bool Refused() {
    const std::vector<std::string> lines = Shown();
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& l) { return l.rfind("errbox -83", 0) == 0; });
  }
  // Shows level `n` through the level number entry.
  void ShowLevel(P_AuthorityDlg& dlg, int n) {
    Answer({std::to_string(n).c_str()});
    Click(&dlg, "Authority_LvlNo_Btn");
    ASSERT_EQ(dlg.level(), n - 1);
  }
};

TEST_F(AuthorityDlgTest, TogglesLandInTheirBitsAndPagingWraps) {
  std::vector<uint8_t> l3 = Level(3);
  l3[14] |= 0x01 | 0x10;  // never used: they must stay
  l3[17] |= 0x80;         // reserved
  PutLevel(3, l3);
  const std::vector<uint8_t> l2 = Level(2), l4 = Level(4);

  P_AuthorityDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Text(&dlg, "Authority_Label"), "AUTHORITY LEVEL PROGRAMMING");
  EXPECT_EQ(Text(&dlg, "Authority_LvlNo_Btn"), "1");
  Click(&dlg, "Authority_PageUp");
  EXPECT_EQ(Text(&dlg, "Authority_LvlNo_Btn"), "9") << "page up from level 1 wraps";
  Key(&dlg, Qt::Key_PageDown);
  EXPECT_EQ(dlg.level(), 0) << "page down from level 9 wraps";
  Key(&dlg, 1095);
  Key(&dlg, 1095);
  ASSERT_EQ(dlg.level(), 2);
  EXPECT_EQ(Text(&dlg, "Authority_EditChks_Lbl"), "12. ALLOW EDIT ANY CHECKS");
  EXPECT_EQ(Text(&dlg, "Authority_EditChks_TBtn"), "YES");

  Click(&dlg, "Authority_EditChks_TBtn");  // 12: byte 14, 0x02 off
  Click(&dlg, "Authority_AllowPgm_TBtn");  // 41: byte 17, 0x40 on
  EXPECT_EQ(Text(&dlg, "Authority_EditChks_TBtn"), "NO");
  EXPECT_EQ(Text(&dlg, "Authority_AllowPgm_TBtn"), "YES");
  std::vector<uint8_t> want = l3;
  want[14] &= uint8_t(~0x02);
  want[17] |= 0x40;
  EXPECT_EQ(Level(3), want) << "only the two bits changed; unused and reserved bits kept";
  EXPECT_EQ(Level(2), l2);
  EXPECT_EQ(Level(4), l4);

  // 43 flips the stored bit whatever the button shows, and the button follows.
  auto* quick = Find<QPushButton>(&dlg, "Authority_NotPluQuickPgm_TBtn");
  quick->setChecked(true);  // out of step with the record (bit off)
  Click(&dlg, "Authority_NotPluQuickPgm_TBtn");
  EXPECT_TRUE(Level(3)[18] & 0x04);
  EXPECT_TRUE(quick->isChecked());
  EXPECT_EQ(quick->text().toStdString(), "YES");

  Answer({"ABCDEFGHIJKL"});
  Click(&dlg, "Authority_Desc_Btn");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Level(3).data()), 12), "ABCDEFGHIJKL");
  EXPECT_EQ(Text(&dlg, "Authority_Desc_Btn"), "ABCDEFGHIJKL");
  Answer({"cancel"});
  Click(&dlg, "Authority_LvlNo_Btn");
  EXPECT_EQ(dlg.level(), 2) << "a cancelled entry changes nothing";

  Key(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0) << "Escape releases the macro hold-off";
}

TEST_F(AuthorityDlgTest, PermissionSwitchedOffRefusesInTheNextSaleAtOnce) {
  EXPECT_NE(SaleOnRoot("key 147\n", kNoSaleKey).find("box NOTIFICATION: #/NOSALE"), std::string::npos)
      << "level 1 starts with NOSALE";
  SignOn(1, 0);
  ASSERT_TRUE(GetECRpxgp()->aubAuth[kNoSaleByte] & kNoSaleBit);
  {
    P_AuthorityDlg dlg(nullptr);
    dlg.show();
    ASSERT_EQ(Text(&dlg, "Authority_Nosale_TBtn"), "YES");
    Click(&dlg, "Authority_Nosale_TBtn");  // taking a right from one's own level is allowed
    EXPECT_FALSE(Refused());
    EXPECT_TRUE(GetECRpxgp()->aubAuth[kNoSaleByte] & kNoSaleBit) << "the copy still holds before closing";
    Key(&dlg, 1037);
    EXPECT_FALSE(GetECRpxgp()->aubAuth[kNoSaleByte] & kNoSaleBit) << "close reloads the signed-on level";
    EXPECT_EQ(ubMacroStop.load(), 0);
  }
  EXPECT_FALSE(Level(1)[kNoSaleByte] & kNoSaleBit);
  const std::string shown = SaleOnRoot("key 147\n", kNoSaleKey);
  EXPECT_NE(shown.find("INVALID AUTHORITY LEVEL"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("box NOTIFICATION: #/NOSALE"), std::string::npos) << shown;
}

TEST_F(AuthorityDlgTest, NobodyGrantsTheirOwnLevelOrEditsWithoutTheRightNow) {
  const std::vector<uint8_t> l1 = Level(1);
  ASSERT_FALSE(l1[12] & 0x80) << "5. PAYMENT OF OWN GUEST CHECK starts off";
  P_AuthorityDlg dlg(nullptr);
  dlg.show();

  Click(&dlg, "Authority_OwnGChk_TBtn");
  EXPECT_TRUE(Refused()) << "granting one's own level";
  EXPECT_EQ(Level(1), l1);
  EXPECT_EQ(Text(&dlg, "Authority_OwnGChk_TBtn"), "NO");
  EXPECT_FALSE(Find<QPushButton>(&dlg, "Authority_OwnGChk_TBtn")->isChecked());
  Click(&dlg, "Authority_NotPluQuickPgm_TBtn");  // setting a "do not allow" takes a right: allowed
  EXPECT_FALSE(Refused());
  Click(&dlg, "Authority_NotPluQuickPgm_TBtn");  // clearing it again gives one back: refused
  EXPECT_TRUE(Refused());
  EXPECT_TRUE(Level(1)[18] & 0x04);

  ShowLevel(dlg, 2);
  Click(&dlg, "Authority_OwnGChk_TBtn");
  EXPECT_FALSE(Refused()) << "another level may be granted";
  EXPECT_TRUE(Level(2)[12] & 0x80);

  // Paging back and switching off one's own edit right: the next change is
  // refused, whichever level is shown.
  Key(&dlg, 1096);
  ASSERT_EQ(dlg.level(), 0);
  Click(&dlg, "Authority_AuthoEdit_TBtn");
  EXPECT_FALSE(Level(1)[kEditByte] & kEditBit);
  Key(&dlg, 1095);
  const std::vector<uint8_t> l2 = Level(2);
  Click(&dlg, "Authority_OwnGChk_TBtn");
  EXPECT_TRUE(Refused()) << "the edit right is read at the moment of the change";
  Answer({"X"});
  Click(&dlg, "Authority_Desc_Btn");
  EXPECT_TRUE(Refused());
  EXPECT_EQ(Level(2), l2);

  // A sign-on with the system password passes, also on one's own level.
  GetECRpxgp()->ubSysPass = 1;
  Key(&dlg, 1096);
  Click(&dlg, "Authority_AuthoEdit_TBtn");
  EXPECT_FALSE(Refused());
  EXPECT_TRUE(Level(1)[kEditByte] & kEditBit);
  GetECRpxgp()->ubSysPass = 0;

  // An employee linked to no level has no right left from before.
  SetEmployeeLevel(1, 0);
  Key(&dlg, 1095);
  Click(&dlg, "Authority_OwnGChk_TBtn");
  EXPECT_TRUE(Refused()) << "level 0";
  EXPECT_EQ(Level(2), l2);
  GetECRpxgp()->swEmpNo = 0;
  Click(&dlg, "Authority_OwnGChk_TBtn");
  EXPECT_TRUE(Refused()) << "nobody signed on";
  EXPECT_EQ(Level(2), l2);
  dlg.reject();
  EXPECT_EQ(ubMacroStop.load(), 0);
}

}  // namespace
