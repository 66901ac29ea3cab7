// The ingredient editor driven by clicks and keys: paging over the
// allocated ingredients, the bytes a descriptor or cost entry writes and
// keeps, the keys that close it, and an ingredient named and costed here
// in the inventory report.
#include "program/items/p_ingreddlg.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "item_dlg_fixture.h"

namespace {

class IngredDlgTest : public ItemDlgTest {
 protected:
  // Has no parent widget, so the returned pointer is the sole owner and the editor goes away with
  // it.
  std::unique_ptr<P_IngredDlg> Open() {
    auto d = std::make_unique<P_IngredDlg>(nullptr);
    d->show();
    return d;
  }
};

TEST_F(IngredDlgTest, PagesOfTenWrapAtBothEnds) {
  // 25 ingredients make pages 0, 1 and 2, the last with five rows. Page up from the first page
  // must land there with the sixth row hidden.
  Allocate([](alloc_para& a) { a.uwIngredients = 25; });
  auto d = Open();
  EXPECT_EQ(Text(d.get(), "Ingred_Title"), "INGREDIENT PROGRAMMING");
  EXPECT_EQ(Text(d.get(), "Ingred_No_Lbl"), "INGREDIENT#");
  EXPECT_EQ(Text(d.get(), "Ingred_Cost_Lbl"), "COST");
  EXPECT_EQ(Text(d.get(), "Ingred_PageDn"), "PAGE DOWN");
  Click(d.get(), "Ingred_PageUp");
  EXPECT_EQ(ShownRows(d.get(), "Ingred_No_"), (std::vector<std::string>{"021", "022", "023", "024", "025"}));
  EXPECT_FALSE(Shown(d.get(), "Ingred_Cost_5"));
  Click(d.get(), "Ingred_PageDn");
  EXPECT_EQ(Text(d.get(), "Ingred_No_0"), "001");
  Key(d.get(), 1095);  // the keyboard's PAGE DOWN
  EXPECT_EQ(Text(d.get(), "Ingred_No_0"), "011");
  Key(d.get(), Qt::Key_PageUp);
  EXPECT_EQ(d->page(), 0);

  // With 7 ingredients there is a single page, so paging in both directions comes back to page 0.
  // A new editor is opened after the allocation has changed.
  Allocate([](alloc_para& a) { a.uwIngredients = 7; });
  auto small = Open();
  Click(small.get(), "Ingred_PageDn");
  Click(small.get(), "Ingred_PageUp");
  EXPECT_EQ(small->page(), 0);
  EXPECT_EQ(ShownRows(small.get(), "Ingred_No_").size(), 7u);
}

TEST_F(IngredDlgTest, EachEntryWritesItsFieldAndKeepsTheRest) {
  // The record has 16 bytes: a name of 12, a cost of three BCD bytes in thousandths, and one more
  // byte. The 0x77 in that last byte is a marker that must outlive each entry below.
  uint8_t rec[16] = {};
  std::memcpy(rec, "FLOUR", 5);
  rec[12] = 0x00, rec[13] = 0x12, rec[14] = 0x50;  // 1.250
  rec[15] = 0x77;
  // Record numbers count from 0, so 11 is ingredient 12: the second page, second row, hence one
  // page down and the buttons ending in _1.
  ASSERT_EQ(PutFileRec(F_INGRED, 11, 1, rec, sizeof rec), 0);
  auto d = Open();
  Click(d.get(), "Ingred_PageDn");
  EXPECT_EQ(Text(d.get(), "Ingred_Dsc_1"), "FLOUR");
  EXPECT_EQ(Text(d.get(), "Ingred_Cost_1"), "1.250");

  // Fills the name up to its last byte. A terminator written behind it would land in byte 12, the
  // first of the cost.
  rec_.QueueAnswer("WHOLEMEAL FL");  // all 12 characters: no terminator
  Click(d.get(), "Ingred_Dsc_1");
  std::vector<uint8_t> now = Record(F_INGRED, 11);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(now.data()), 12), "WHOLEMEAL FL");
  EXPECT_EQ(now[13], 0x12);
  EXPECT_EQ(now[15], 0x77);

  struct Case {
    const char* entry;
    uint8_t b12, b13, b14;  // the cost bytes then
    const char* shown;
    bool refused;
  };
  // The cases run in order on one record, so the refused and cancelled ones expect the 0.075 left
  // by "75". "2.5" is 2500 thousandths, stored as 00 25 00. "1000.5" has too many digits before
  // the point and "1.2345" too many after it.
  const Case costs[] = {
      {"999.999", 0x99, 0x99, 0x99, "999.999", false},
      {"2.5", 0x00, 0x25, 0x00, "2.500", false},
      {"75", 0x00, 0x00, 0x75, "0.075", false},  // no point: thousandths
      {"1000.5", 0x00, 0x00, 0x75, "0.075", true},
      {"1.2345", 0x00, 0x00, 0x75, "0.075", true},
      {"cancel", 0x00, 0x00, 0x75, "0.075", false},
  };
  for (const Case& c : costs) {
    SCOPED_TRACE(c.entry);
    rec_.QueueAnswer(c.entry);
    Click(d.get(), "Ingred_Cost_1");
    now = Record(F_INGRED, 11);
    EXPECT_EQ(now[12], c.b12);
    EXPECT_EQ(now[13], c.b13);
    EXPECT_EQ(now[14], c.b14);
    EXPECT_EQ(Text(d.get(), "Ingred_Cost_1"), c.shown);
    // A cancelled entry leaves the bytes alone just as a refused one does, but it must not raise
    // an error box.
    EXPECT_EQ(Errors().size(), c.refused ? 1u : 0u);
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(now.data()), 12), "WHOLEMEAL FL");
  EXPECT_EQ(now[15], 0x77);
}

TEST_F(IngredDlgTest, DoneEscapeAndCloseReleaseTheMacroHoldOff) {
  // Runs three ways of closing through the same checks. The 0 is no key but stands for a click on
  // the CLOSE button.
  for (int key : {1037, int(Qt::Key_Escape), 0}) {
    SCOPED_TRACE(key);
    auto d = Open();
    EXPECT_EQ(ubMacroStop, 1);
    if (key != 0) Key(d.get(), key);
    else Click(d.get(), "Ingred_Close");
    EXPECT_EQ(ubMacroStop, 0);
    EXPECT_TRUE(d->isHidden());
  }
  auto d = Open();
  // By default a QDialog answers Enter by pressing its default button, which here could close the
  // editor or start an entry.
  Key(d.get(), Qt::Key_Return);
  EXPECT_FALSE(d->isHidden()) << "Enter presses no button";
}

TEST_F(IngredDlgTest, NamedAndCostedIngredientShowsInTheInventoryReport) {
  {
    auto d = Open();
    // Queued in the order of the clicks below: the name for the descriptor, then the cost.
    for (const char* answer : {"BEEF", "2.5"}) rec_.QueueAnswer(answer);
    Click(d.get(), "Ingred_Dsc_0");
    Click(d.get(), "Ingred_Cost_0");
    Click(d.get(), "Ingred_Close");
  }
  uint8_t inv[28] = {};
  inv[2] = 0x40;   // a beginning inventory of 4.000
  inv[26] = 0x30;  // 3.000 counted
  // Record 0 belongs to the same ingredient that was named and costed in row 0. The report brings
  // the two files together by that number.
  ASSERT_EQ(PutFileRec(F_INV1, 0, 1, inv, sizeof inv), 0);
  const std::vector<std::string> lines = InventoryReport();
  const auto at = std::find(lines.begin(), lines.end(), "INV #001  BEEF");
  // Must hold before the searches below, which start at this line so that the amounts are found
  // after BEEF's heading and not in an earlier entry.
  ASSERT_NE(at, lines.end());
  // 1.000 used at 2.500, the 3.000 left worth 7.500.
  EXPECT_NE(std::find(at, lines.end(), " FOOD COST                        02.500"), lines.end());
  EXPECT_NE(std::find(at, lines.end(), " VALUE OF INVENTORY               07.500"), lines.end());
}

}  // namespace
