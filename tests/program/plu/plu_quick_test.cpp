// The PLU quick registration driven by clicks and keys, opened as the
// program menu opens it; the PLUs it makes are rung at once in a sale of
// keyscript on the same data root.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "plu_more_fixture.h"
#include "program/plu/p_pluquickdlg.h"
#include "program/plu/p_plustockdlg.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/mem_alloc.h"

namespace {

using namespace plumore;

// Each test scripts a visit to the form through drive_, with the answers to its prompts queued on
// bridge_ beforehand in the order they will be asked. The form writes to the files of the data
// root, so the tests read the stored records back once it has closed, besides checking the button
// texts while it is open.
class PluQuickTest : public PluMoreTest {
 protected:
  void SetUp() override {
    PluMoreTest::SetUp();
    // Status groups 2 to 4 as the marks the form sets: stock, kitchen
    // printer, both.
    for (int s : {2, 3, 4}) {
      // Status group s is record s - 1. The record is read, changed and written back so that its
      // other bytes survive. Bit 0x80 of byte 14 marks stock and bit 0x20 of byte 19 the kitchen
      // printer: group 2 gets the first, group 3 the second, group 4 both. Group 1 is left as it
      // is, without stock.
      uint8_t st[36] = {};
      ASSERT_EQ(GetFileRec(F_PLU_ST, uint16_t(s - 1), 1, st, sizeof st), 1);
      if (s != 3) st[14] |= 0x80;
      if (s != 2) st[19] |= 0x20;
      ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(s - 1), 1, st, sizeof st), 0);
    }
  }

  // Steps are used up in the order dialogs open: the first drives the form, the next a dialog
  // opened on top of it, while the first step waits inside its click or key press.
  void Open(std::vector<Driver::Step> steps) {
    drive_.Run(std::move(steps), [] { EXPECT_EQ(RunPluQuick(nullptr), 0); });
    EXPECT_EQ(ubMacroStop.load(), 0) << "leaving released the macro hold-off";
  }
  // Rows count from 0, so row 2 is group 3. The click goes to the viewport because that is the
  // widget of an item view that receives mouse events.
  static void ChooseGroup(QDialog& d, int row) {
    auto* list = Child<QListWidget>(&d, "PluQuick_Grp_ListBox");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    ASSERT_EQ(list->currentRow(), row);
  }
  // An invisible button reads as "(hidden)", so an empty grid row can be compared like any other
  // text.
  static std::string Text(QDialog& d, const QString& name) {
    auto* b = Child<QAbstractButton>(&d, name);
    return b && b->isVisible() ? b->text().toStdString() : std::string("(hidden)");
  }
  // The row is the position on the current page, 0 to 9, not in the whole group: Row("Code", 0)
  // gives "PluQuick_Code_Btn_0".
  static QString Row(const char* column, int row) { return QString("PluQuick_%1_Btn_%2").arg(column).arg(row); }

  Driver drive_;
};

TEST_F(PluQuickTest, AddedPlusTakeTheNextCodesAreNamedPricedMarkedAndRingAtOnce) {
  // Each ADD takes two answers, descriptor then price. The price is keyed without a decimal point,
  // so "250" becomes 2.50.
  for (const char* a : {"COFFEE", "250", "TEA", "150"}) bridge_.QueueAnswer(a);
  Open({[&](QDialog& d) {
    EXPECT_EQ(ubMacroStop.load(), 1) << "held off while the form is open";
    ChooseGroup(d, 2);  // group 3: empty
    EXPECT_EQ(Text(d, Row("Code", 0)), "(hidden)");
    Click(&d, "PluQuick_Opt_Btn_0");  // ADD
    Press(&d, Qt::Key_F3);            // ADD again
    // The first code of a group is its number times 1000 plus 1, hence 3001 for group 3, shown
    // with 18 digits.
    EXPECT_EQ(Text(d, Row("Code", 0)), "000000000000003001");
    EXPECT_EQ(Text(d, Row("Desc", 0)), "COFFEE");
    EXPECT_EQ(Text(d, Row("Price", 0)), "2.50");
    EXPECT_EQ(Text(d, Row("Code", 1)), "000000000000003002");
    EXPECT_EQ(Text(d, Row("Price", 1)), "1.50");
    // The two marks together select the status group: stock and kitchen printer on row 0 lead to
    // group 4, the kitchen printer alone on row 1 to group 3.
    Click(&d, Row("Stock", 0));
    Click(&d, Row("Kp", 0));
    EXPECT_EQ(Text(d, Row("Stock", 0)), "YES");
    EXPECT_EQ(Text(d, Row("Kp", 0)), "YES");
    Click(&d, Row("Kp", 1));
    Press(&d, 1000 + 37);  // DONE
  }});
  price_plu_main p{};
  ASSERT_TRUE(FindPlu(3001, &p));
  EXPECT_EQ(DescOf(p), "COFFEE");
  EXPECT_EQ(PriceOf(p), 250);
  EXPECT_EQ(p.ubGroup, 0x03);
  EXPECT_EQ(StatusOf(p), 4) << "stock and kitchen printer";
  EXPECT_EQ(p.ubFlags & (kPluPreset | kPluOverride), kPluPreset | kPluOverride) << "a new PLU's defaults";
  ASSERT_TRUE(FindPlu(3002, &p));
  EXPECT_EQ(StatusOf(p), 3) << "kitchen printer only";
  EXPECT_EQ(Shown("str"), (std::vector<std::string>{"str DESCRIPTOR -> COFFEE", "str DESCRIPTOR -> TEA"}));

  const std::string sale = SaleOnRoot("plu 3001\nplu 3002\n");
  EXPECT_EQ(sale.find("err"), std::string::npos) << sale;
  // Cutting at the receipt heading keeps earlier output of the sale from satisfying the line
  // checks.
  const std::string receipt = sale.substr(sale.find("--- receipt"));
  EXPECT_TRUE(HasLine(receipt, "COFFEE", "$2.50")) << receipt;
  EXPECT_TRUE(HasLine(receipt, "TEA", "$1.50")) << receipt;
}

TEST_F(PluQuickTest, DeletingByPageAndAddingReusesTheFreedCode) {
  // Eleven PLUs fill the ten rows of page 0 and leave 3011 alone on page 1.
  for (int i = 1; i <= 11; ++i) AddPlu(3000 + i, ("ITEM" + std::to_string(i)).c_str(), 100 * i, 3);
  // One "yes" for each of the two deletions that go through, then descriptor and price for the
  // ADD. The DEL without a selection must take none, or the later answers would shift.
  for (const char* a : {"yes", "yes", "NEW", "5"}) bridge_.QueueAnswer(a);
  Open({[&](QDialog& d) {
    ChooseGroup(d, 2);
    Click(&d, "PluQuick_Opt_Btn_1");  // DEL with no row selected
    Click(&d, "PluQuick_PageDn");
    EXPECT_EQ(Text(d, Row("Code", 0)), "000000000000003011");
    EXPECT_EQ(Text(d, Row("Code", 1)), "(hidden)");
    Press(&d, Qt::Key_1);  // row 1 selected by its digit
    EXPECT_TRUE(Child<QCheckBox>(&d, "PluQuick_Sel_Btn_0")->isChecked());
    Press(&d, Qt::Key_F4);  // DEL: the only PLU of page 1
    EXPECT_EQ(Text(d, Row("Code", 9)), "000000000000003010") << "back on page 0";
    Click(&d, Row("Code", 2));  // 3003
    Click(&d, "PluQuick_Opt_Btn_1");
    // The rows close up after the deletion, so 3004 moves from row 3 to row 2.
    EXPECT_EQ(Text(d, Row("Code", 2)), "000000000000003004") << "page 0 stays";
    // Both 3003 and 3011 are free now; the lowest free code is taken and appears at its place in
    // code order.
    Click(&d, "PluQuick_Opt_Btn_0");  // ADD: 3003 again
    EXPECT_EQ(Text(d, Row("Code", 2)), "000000000000003003");
    EXPECT_EQ(Text(d, Row("Desc", 2)), "NEW");
    EXPECT_EQ(Text(d, Row("Price", 2)), "0.05");
    Press(&d, Qt::Key_Escape);
  }});
  price_plu_main p{};
  EXPECT_FALSE(FindPlu(3011, &p));
  ASSERT_TRUE(FindPlu(3003, &p));
  EXPECT_EQ(DescOf(p), "NEW");
  EXPECT_EQ(PriceOf(p), 5);
  EXPECT_EQ(Shown("box"), std::vector<std::string>{"box NOTIFICATION: SELECT A PLU."});
}

TEST_F(PluQuickTest, AFullGroupOrPluFileCreatesNothing) {
  // Group 1 holds the 119 PLUs of the defaults: 56 are listed, ADD refused.
  AddPlu(3001, "ONE", 100, 3);
  Open({[&](QDialog& d) {
    auto* self = static_cast<P_PluQuickDlg*>(&d);
    // 56 PLUs at ten a page make pages 0 to 5, the last with six rows.
    EXPECT_EQ(self->p_GrpPlu[0].count, 56);
    EXPECT_EQ(self->p_GrpPlu[0].lastPage, 5);
    Click(&d, "PluQuick_Opt_Btn_0");
    EXPECT_EQ(Shown("errbox"), std::vector<std::string>{"errbox -5 BUFFER FULL"});
    // The PLU file full: the add is refused and shown, the grid unchanged.
    const int used = PluCount();
    // The filler goes into group 40, so group 3 still holds one PLU and only the file's capacity
    // can refuse the next ADD.
    for (int i = used; i < int(MemAllocRec()->ulPlus); ++i) AddPlu(500000 + i, "FILL", 1, 40);
    ChooseGroup(d, 2);
    Click(&d, "PluQuick_Opt_Btn_0");
    // The earlier -5 is not in this list: a call to Shown yields just the messages since the
    // previous call for that kind.
    EXPECT_EQ(Shown("errbox"), std::vector<std::string>{"errbox -34 MEMORY FULL"});
    EXPECT_EQ(Text(d, Row("Code", 1)), "(hidden)");
    Click(&d, "PluQuick_Close");
  }});
  price_plu_main p{};
  EXPECT_FALSE(FindPlu(3002, &p));
}

TEST_F(PluQuickTest, APluDeletedElsewhereIsNeitherChangedNorMadeAgain) {
  AddPlu(3001, "ONE", 100, 3);
  bridge_.QueueAnswer("999");
  Open({[&](QDialog& d) {
    ChooseGroup(d, 2);
    uint8_t code[9];
    Code(3001, code);
    // The grid was loaded when the group was chosen and still lists 3001, so both clicks below act
    // on a row whose record is gone.
    ASSERT_EQ(SramMngPLU(kPluOpDelete, code), 0);  // as another terminal's delete arrives
    Click(&d, Row("Price", 0));
    Click(&d, Row("Stock", 0));
    EXPECT_EQ(Text(d, Row("Stock", 0)), "NO") << "not stored, not shown";
    Press(&d, 1000 + 37);
  }});
  EXPECT_EQ(Shown("errbox"), (std::vector<std::string>{"errbox -37 NO DATA", "errbox -37 NO DATA"}));
  price_plu_main p{};
  EXPECT_FALSE(FindPlu(3001, &p));
  EXPECT_EQ(bridge_.PendingAnswers(), 1u) << "the price was never asked";
}

TEST_F(PluQuickTest, GroupModeRenamesTheGroupAndItsTouchKeyScreens) {
  func_key before = ReadFuncKey(688);
  // The name fills 16 characters, so the test can tell the first 12, which the group name
  // replaces, from the last 4.
  std::memcpy(before.acName, "OLDSCREENNAME888", 16);
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 687, 1, &before, sizeof before), 0);
  bridge_.QueueAnswer("DRINKS");
  Open({[&](QDialog& d) {
    Press(&d, Qt::Key_F1);  // group mode
    EXPECT_FALSE(Child<QWidget>(&d, "PluQuick_Grp_ListBox")->isVisible());
    EXPECT_EQ(Text(d, Row("Code", 1)), "02");
    EXPECT_EQ(Text(d, Row("Stock", 1)), "YES");
    // If ADD prompted here, it would use up "DRINKS" and the rename below would have no answer.
    Press(&d, Qt::Key_F3);  // ADD does nothing here
    Click(&d, Row("Desc", 1));
    EXPECT_EQ(Text(d, Row("Desc", 1)), "DRINKS");
    // In group mode the Stock column shows and toggles the group's ADD TO GROUP TOTAL bit instead
    // of a PLU's stock mark.
    Click(&d, Row("Stock", 1));
    EXPECT_EQ(Text(d, Row("Stock", 1)), "NO");
    Press(&d, Qt::Key_PageDown);
    EXPECT_EQ(Text(d, Row("Code", 0)), "11");
    Press(&d, Qt::Key_F2);  // PLU mode again
    EXPECT_EQ(Child<QListWidget>(&d, "PluQuick_Grp_ListBox")->item(1)->text().toStdString(), "DRINKS");
    Press(&d, Qt::Key_Return);
  }});
  uint8_t group[16] = {};
  // Record 1 is group 2. The name takes the first 12 bytes, zero after its text, and byte 12 holds
  // the flags.
  ASSERT_EQ(GetFileRec(F_GROUP, 1, 1, group, sizeof group), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(group), 6), "DRINKS");
  EXPECT_EQ(group[6], 0);
  EXPECT_EQ(group[12] & 0x02, 0) << "ADD TO GROUP TOTAL cleared";
  // Group 2 has four touch key screens, codes 685 to 688, and the rename must reach each of them.
  for (int code = 685; code <= 688; ++code) {
    const func_key k = ReadFuncKey(code);
    EXPECT_EQ(std::string(k.acName, 6), "DRINKS") << code;
  }
  EXPECT_EQ(std::string(ReadFuncKey(688).acName + 12, 4), "E888") << "the last 4 characters stay";
  EXPECT_TRUE(Shown("errbox").empty());
}

TEST_F(PluQuickTest, StatusGroupAndMakeMenuOpenTheirScreens) {
  AddPlu(3001, "ONE", 100, 3);
  bridge_.QueueAnswer("yes");
  Open({[&](QDialog& d) {
    ChooseGroup(d, 2);
    Press(&d, Qt::Key_1);
    Press(&d, Qt::Key_F8);  // STOCK: status group 1 is no stock PLU
    // The editor opens inside this key press, so the second step runs and closes it before MAKE
    // MENU is clicked.
    Press(&d, Qt::Key_F6);  // STS GRP
    Click(&d, "PluQuick_MakeMenu");
  }, [](QDialog& g) {  // the status group editor, on the PLU's status group
    EXPECT_STREQ(g.metaObject()->className(), "P_PluGrpDlg");
    Press(&g, Qt::Key_Escape);
  }});
  EXPECT_EQ(Shown("errbox"), std::vector<std::string>{"errbox -110 NO STOCK PLU"});
  EXPECT_EQ(drive_.boxes, (std::vector<std::string>{"MAKE MENU\nNOT AVAILABLE"}));
}

TEST_F(PluQuickTest, StockOpensTheStockDialogOnTheSelectedPlu) {
  AddPlu(3001, "ONE", 100, 3);
  Open({[&](QDialog& d) {
    ChooseGroup(d, 2);
    Press(&d, Qt::Key_1);
    // The PLU starts in status group 1, where STOCK is refused with -110; this click moves it to a
    // group that keeps stock.
    Click(&d, Row("Stock", 0));
    Click(&d, "PluQuick_Opt_Btn_3");  // STOCK
    Press(&d, Qt::Key_Escape);
  }, [](QDialog& s) {  // overriding the stock of the selected PLU
    EXPECT_STREQ(s.metaObject()->className(), "P_PluStockDlg");
    EXPECT_EQ(static_cast<P_PluStockDlg&>(s).PluStock_cmd, P_PluStockDlg::kCmdOverride);
    Press(&s, Qt::Key_Escape);
  }});
  EXPECT_TRUE(Shown("errbox").empty());
  EXPECT_TRUE(drive_.boxes.empty());
}

TEST_F(PluQuickTest, PermissionFortyThreeRefusesWithoutShowingTheForm) {
  remote_global* ctx = GetECRpxgp();
  ctx->swEmpNo = 1;
  uint8_t level[20] = {};
  const int authLevel = 1;
  ASSERT_EQ(GetFileRec(F_AUTH_OPT, authLevel - 1, 1, level, sizeof level), 1);
  level[18] |= 0x04;  // "43. DO NOT ALLOW EDIT PLU QUICK REGIST"
  ASSERT_EQ(PutFileRec(F_AUTH_OPT, authLevel - 1, 1, level, sizeof level), 0);
  uint8_t emp[64] = {};
  ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, emp, sizeof emp), 1);
  // The refusal depends on a chain: employee 1 is cashier record 0, its byte 34 names authority
  // level 1, and that level's record 0 carries the bit set above.
  emp[34] = authLevel;
  ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, emp, sizeof emp), 0);
  ctx->ubSysPass = 0;
  bool shown = false;
  // No steps are given because no dialog may open; the refusal has to come from RunPluQuick
  // itself.
  drive_.Run({}, [&] { EXPECT_EQ(RunPluQuick(nullptr), -83); });
  EXPECT_EQ(Shown("errbox"), std::vector<std::string>{"errbox -83 INVALID AUTHORITY LEVEL"});
  // The level's bit stays set, so opening the form now rests on ubSysPass alone.
  ctx->ubSysPass = 1;  // the system password passes
  drive_.Run({[&](QDialog& d) {
               shown = d.objectName() == "P_PluQuickDlg";
               d.reject();
             }},
             [&] { EXPECT_EQ(RunPluQuick(nullptr), 0); });
  EXPECT_TRUE(shown);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

}  // namespace
