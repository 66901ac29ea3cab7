// The product mix item and promotion table editor driven by clicks and
// keys: paging, the bytes each entry writes, what a cancelled or refused
// entry leaves, the keys that close it, and a promotion table programmed
// here acting in a sale rung afterwards on the same data root.
#include "program/items/p_mnmdlg.h"

#include <cstring>
#include <memory>

#include "item_dlg_fixture.h"
#include "program/item_links.h"
#include "store/plu.h"
#include "support/entry/answers.h"

namespace {

// Serves both modes of the one editor, which write to different files: product mix items to
// F_PMIX_GRP, promotion tables to F_MNM_TBL.
class MnMDlgTest : public ItemDlgTest {
 protected:
  // The editor shown on `table` in `mode`, as its openers set it up.
  std::unique_ptr<P_MnMDlg> Open(int mode, int table = 0) {
    // The table number counts from 0 while the screen counts from 1, so Open(kMnMModePromotion, 1)
    // shows 002. MnM_win_create draws the chosen mode and table before the dialog is shown.
    auto dlg = std::make_unique<P_MnMDlg>(nullptr);
    dlg->setMode(mode);
    dlg->setTable(table);
    dlg->MnM_win_create(mode, 0, table);
    dlg->show();
    return dlg;
  }
  // Sets the number of tables and the items per table together. The tests call it before they open
  // the editor, whose pages and number entry depend on these counts.
  void Promotions(int tables, int items) {
    Allocate([&](alloc_para& a) {
      a.uwMnmTables = uint16_t(tables);
      a.uwMnmItems = uint16_t(items);
    });
  }
};

TEST_F(MnMDlgTest, ProductMixItemsPageTenAtATimeAndWrap) {
  // 25 items make three pages, the last with five rows, so two steps down reach 021 and a third
  // wraps to 001.
  Allocate([](alloc_para& a) { a.uwPmixGroups = 25; });
  auto d = Open(kMnMModePmix);
  EXPECT_EQ(Text(d.get(), "MnM_Title"), "PRODUCT MIX ITEM PROGRAMMING");
  EXPECT_EQ(Text(d.get(), "MnM_No_Lbl"), "ITEM#");
  EXPECT_EQ(Text(d.get(), "MnM_Lvl_Lbl"), "PCS/UNIT");
  EXPECT_FALSE(Shown(d.get(), "MnM_Header"));
  EXPECT_EQ(Text(d.get(), "MnM_PageUp"), "PAGE UP");
  EXPECT_EQ(Text(d.get(), "MnM_PageDn"), "PAGE DOWN");
  EXPECT_EQ(Text(d.get(), "MnM_Close"), "CLOSE");
  Click(d.get(), "MnM_PageDn");
  Click(d.get(), "MnM_PageDn");
  EXPECT_EQ(ShownRows(d.get(), "MnM_No_"), (std::vector<std::string>{"021", "022", "023", "024", "025"}));
  EXPECT_FALSE(Shown(d.get(), "MnM_Dsc_5"));
  Click(d.get(), "MnM_PageDn");
  EXPECT_EQ(Text(d.get(), "MnM_No_0"), "001") << "past the last page: the first";
  Click(d.get(), "MnM_PageUp");
  EXPECT_EQ(Text(d.get(), "MnM_No_0"), "021") << "before the first: the last";
  Key(d.get(), Qt::Key_PageDown);
  EXPECT_EQ(d->page(), 0);
  Key(d.get(), 1096);  // PAGE UP of the keyboard
  EXPECT_EQ(d->page(), 2);

  // Ten items fill exactly one page, the largest number for which the paging buttons stay hidden.
  Allocate([](alloc_para& a) { a.uwPmixGroups = 10; });
  auto small = Open(kMnMModePmix);
  EXPECT_FALSE(Shown(small.get(), "MnM_PageUp"));
  EXPECT_FALSE(Shown(small.get(), "MnM_PageDn"));
  Key(small.get(), Qt::Key_PageDown);  // one page: the PC key does nothing
  Key(small.get(), 1095);              // the keyboard's PAGE DOWN draws it again
  EXPECT_EQ(small->page(), 0);
  EXPECT_EQ(ShownRows(small.get(), "MnM_No_").size(), 10u);
}

TEST_F(MnMDlgTest, ProductMixEntriesWriteTheirFieldsAndKeepTheReservedBytes) {
  // The record has 20 bytes: a name of 12, a text of 4, the count in two BCD bytes, and two
  // reserved bytes. AB CD marks the reserved ones so that a write reaching them shows up.
  uint8_t rec[20] = {};
  std::memcpy(rec, "OLD", 3);
  rec[18] = 0xAB;
  rec[19] = 0xCD;
  ASSERT_EQ(PutFileRec(F_PMIX_GRP, 3, 1, rec, sizeof rec), 0);
  auto d = Open(kMnMModePmix);
  EXPECT_EQ(Text(d.get(), "MnM_Dsc_3"), "OLD");
  EXPECT_EQ(Text(d.get(), "MnM_Lvl_3"), "000");
  // One cancel for each of the three clicks. The whole record is compared afterwards, so even a
  // field rewritten in another form would be noticed.
  for (const char* answer : {"cancel", "cancel", "cancel"}) rec_.QueueAnswer(answer);
  Click(d.get(), "MnM_Dsc_3");
  Click(d.get(), "MnM_Lvl_3");
  Click(d.get(), "MnM_Prc_3");
  EXPECT_EQ(Hex(Record(F_PMIX_GRP, 3).data(), 20), Hex(rec, 20)) << "cancelled entries change nothing";

  for (const char* answer : {"BURGERS&FRY", "12", "BOX"}) rec_.QueueAnswer(answer);
  Click(d.get(), "MnM_Dsc_3");
  Click(d.get(), "MnM_Lvl_3");
  Click(d.get(), "MnM_Prc_3");
  const std::vector<uint8_t> now = Record(F_PMIX_GRP, 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(now.data()), 12), std::string("BURGERS&FRY\0", 12));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(now.data() + 12), 4), std::string("BOX\0", 4));
  // The count 12 is stored as 00 12, directly followed by the untouched AB CD.
  EXPECT_EQ(Hex(now.data() + 16, 4), "0012ABCD");
  // In Qt a single & in a button's text marks a shortcut letter and is not drawn, so the editor
  // doubles it on the button. The record itself keeps a single one.
  EXPECT_EQ(Text(d.get(), "MnM_Dsc_3"), "BURGERS&&FRY") << "an & shown as such on a button";
  EXPECT_EQ(Text(d.get(), "MnM_Lvl_3"), "012");
  EXPECT_EQ(Text(d.get(), "MnM_Prc_3"), "BOX");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(MnMDlgTest, PromotionHeaderEntriesAreStoredAndDrawnAgainFromPageOne) {
  // 99 items make ten pages with nine rows on the last, so a step up from the first page wraps to
  // 091 to 099.
  Promotions(3, 99);
  auto d = Open(kMnMModePromotion, 1);
  EXPECT_EQ(Text(d.get(), "MnM_Title"), "PROMOTION TABLE PROGRAMMING");
  EXPECT_EQ(Text(d.get(), "PromotionNumLbl"), "PROMOTION TABLE#");
  EXPECT_EQ(Text(d.get(), "PromotionNumBtn"), "002");
  EXPECT_EQ(Text(d.get(), "PromotionTypeCombo"), "MIX & MATCH");
  EXPECT_FALSE(Shown(d.get(), "MnM_List")) << "MIX & MATCH: the header only";
  EXPECT_FALSE(Shown(d.get(), "MnM_PageDn"));

  // The choice is written to byte 26 of the table's record at once, without closing the editor.
  Choose(d.get(), "PromotionTypeCombo", 1);  // MULTI BUY shows the list at once
  EXPECT_EQ(Record(F_MNM_TBL, 1)[26], 1);
  EXPECT_TRUE(Shown(d.get(), "MnM_List"));
  EXPECT_TRUE(Shown(d.get(), "MnM_PageDn"));
  Click(d.get(), "MnM_PageUp");
  EXPECT_EQ(ShownRows(d.get(), "MnM_No_"), (std::vector<std::string>{"091", "092", "093", "094", "095", "096", "097", "098", "099"}));

  struct Case {
    const char* entry;
    const char* stored;  // hex of the four price bytes, "" refused
    const char* shown;
  };
  // The amount is held in cents as eight BCD digits. "1.5" and "150" are both 150 cents, as an
  // entry without a point is taken as cents. "1.505" has a third decimal, and "1000000.5" would
  // need nine digits.
  const Case prices[] = {{"1.5", "00000150", "1.50"},
                         {"150", "00000150", "1.50"},
                         {"1.505", "", ""},
                         {"999999.99", "99999999", "999999.99"},
                         {"1000000.5", "", ""}};
  for (const Case& c : prices) {
    SCOPED_TRACE(c.entry);
    // Read again before each entry, as the refused ones must leave whatever the case before them
    // stored: 1.50 for the first refusal, 999999.99 for the second.
    const std::string before = Hex(Record(F_MNM_TBL, 1).data() + 22, 4);
    rec_.QueueAnswer(c.entry);
    Click(d.get(), "PromotionDiscBtn");
    const std::string after = Hex(Record(F_MNM_TBL, 1).data() + 22, 4);
    if (*c.stored) {
      EXPECT_EQ(after, c.stored);
      EXPECT_EQ(Text(d.get(), "PromotionDiscBtn"), c.shown);
      EXPECT_TRUE(Errors().empty());
    } else {
      EXPECT_EQ(after, before);
      EXPECT_EQ(Errors(), (std::vector<std::string>{"errbox -51 RANGE OVER"}));
    }
  }

  // The editor stood on the last page before the prices were entered, so page 0 here is their
  // doing.
  EXPECT_EQ(d->page(), 0) << "a header change draws the first page";
  // Moves off the first page again, so that the quantity entry is tested for the same return to
  // page 0.
  Click(d.get(), "MnM_PageDn");
  EXPECT_EQ(d->page(), 1);
  rec_.QueueAnswer("12");
  Click(d.get(), "PromotionQtyBtn");
  EXPECT_EQ(Hex(Record(F_MNM_TBL, 1).data() + 20, 2), "0012");
  EXPECT_EQ(Text(d.get(), "PromotionQtyBtn"), "12");
  EXPECT_EQ(d->page(), 0) << "a header change draws the first page";
  EXPECT_EQ(Text(d.get(), "MnM_No_0"), "001");

  rec_.QueueAnswer("HALF PRICE");
  Click(d.get(), "PromotionDescBtn");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Record(F_MNM_TBL, 1).data()), 11), std::string("HALF PRICE\0", 11));

  rec_.QueueAnswer("3");
  Click(d.get(), "PromotionNumBtn");
  // The entry and the button count from 1 and table() from 0, so 3 gives 2.
  EXPECT_EQ(d->table(), 2);
  EXPECT_EQ(Text(d.get(), "PromotionNumBtn"), "003");
  rec_.QueueAnswer("4");  // beyond the three tables: refused by the entry
  Click(d.get(), "PromotionNumBtn");
  EXPECT_EQ(d->table(), 2);
  // Reads the table edited first, now that another one is on the screen, to show that changing the
  // number carried nothing over into it.
  EXPECT_EQ(Record(F_MNM_TBL, 1)[26], 1) << "table 2 kept its own type";
}

TEST_F(MnMDlgTest, PromotionItemsShowTheirPluAndQuantity) {
  Promotions(1, 10);
  auto d = Open(kMnMModePromotion);
  // The fresh table is of type 0, which shows the header alone. Another type is needed to bring up
  // the item rows.
  Choose(d.get(), "PromotionTypeCombo", 2);
  rec_.QueueAnswer("1");
  Click(d.get(), "MnM_Lvl_0");
  rec_.QueueAnswer("3");
  Click(d.get(), "MnM_Prc_0");
  std::vector<uint8_t> rec = Record(F_MNM_TBL, 0);
  // An item takes 11 bytes from byte 27 on: the PLU number in nine BCD bytes, then the quantity in
  // two. Item 2 therefore starts at byte 38, which is read below.
  EXPECT_EQ(Hex(rec.data() + 27, 11), "0000000000000000010003");
  EXPECT_EQ(Text(d.get(), "MnM_Dsc_0"), "PLU1");
  EXPECT_FALSE(Find(d.get(), "MnM_Dsc_0")->isEnabled());
  EXPECT_EQ(Text(d.get(), "MnM_Lvl_0"), "000000000000000001");
  EXPECT_EQ(Text(d.get(), "MnM_Prc_0"), "3");
  Click(d.get(), "MnM_Dsc_0");  // does nothing in this mode
  EXPECT_TRUE(Errors().empty());

  // The error box is a notice and not a refusal: the number stays in the record and on its button,
  // while the description is blank.
  rec_.QueueAnswer("123456");  // no such PLU: stored, and said so
  Click(d.get(), "MnM_Lvl_1");
  EXPECT_EQ(Hex(Record(F_MNM_TBL, 0).data() + 38, 9), "000000000000123456");
  EXPECT_EQ(Text(d.get(), "MnM_Dsc_1"), "");
  EXPECT_EQ(Text(d.get(), "MnM_Lvl_1"), "000000000000123456");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"errbox -37 NO DATA"}));

  // Entering 0 clears the item. The quantity button goes blank too, although no quantity was
  // entered.
  rec_.QueueAnswer("0");
  Click(d.get(), "MnM_Lvl_0");
  EXPECT_EQ(Hex(Record(F_MNM_TBL, 0).data() + 27, 9), "000000000000000000");
  for (const char* b : {"MnM_Dsc_0", "MnM_Lvl_0", "MnM_Prc_0"}) EXPECT_EQ(Text(d.get(), b), "") << b;

  // Drawn again, the PLU missing from the file leaves the rest of the page drawn.
  d->MnM_win_create(kMnMModePromotion, 0, 0);
  EXPECT_EQ(Text(d.get(), "MnM_Lvl_1"), "000000000000123456");
  EXPECT_EQ(ShownRows(d.get(), "MnM_No_").size(), 10u);
  EXPECT_TRUE(Shown(d.get(), "MnM_List"));
}

TEST_F(MnMDlgTest, NoTableAllocatedShowsAnEmptyHeaderAndStoresNothing) {
  // Without a table there is no record to hold an entry. The two clicks below bring up a single
  // error box between them, and no answers are queued for them.
  Promotions(0, 10);
  auto d = Open(kMnMModePromotion);
  EXPECT_EQ(Text(d.get(), "PromotionDescBtn"), "");
  EXPECT_FALSE(Shown(d.get(), "MnM_List"));
  Click(d.get(), "PromotionDescBtn");
  Click(d.get(), "PromotionNumBtn");
  EXPECT_EQ(Errors(), (std::vector<std::string>{"errbox -86 MEMORY NOT ALLOCATED"}));
}

TEST_F(MnMDlgTest, DoneEscapeAndCloseReleaseTheMacroHoldOff) {
  for (int key : {1037, int(Qt::Key_Escape), 0}) {
    SCOPED_TRACE(key);
    auto d = Open(kMnMModePmix);
    EXPECT_EQ(ubMacroStop, 1);
    if (key != 0) Key(d.get(), key);
    else Click(d.get(), "MnM_Close");
    EXPECT_EQ(ubMacroStop, 0);
    EXPECT_TRUE(d->isHidden());
  }
  auto d = Open(kMnMModePmix);
  Key(d.get(), Qt::Key_Return);  // other keys are not the dialog's
  // A function key the editor has no use for. The macro hold-off must stay at 1 as well, since the
  // editor is still open.
  Key(d.get(), 1018);
  EXPECT_FALSE(d->isHidden());
  EXPECT_EQ(ubMacroStop, 1);
}

TEST_F(MnMDlgTest, LinkOfAPluOpensItsPromotionTable) {
  Promotions(3, 10);
  std::string shown;
  Answers answers;
  // RunMixMatchEditor returns when the editor closes, so the answer is set up before the call. It
  // reads the number and then presses DONE, without which the call would not come back.
  answers.Then("QDialog", [&](QDialog& w) {
    shown = Text(&w, "PromotionNumBtn");
    Key(&w, 1037);
  });
  // The link counts tables from 0, so 1 opens the table shown as 002.
  links::RunMixMatchEditor(nullptr, kMnMModePromotion, 1);
  EXPECT_EQ(shown, "002");
  EXPECT_EQ(ubMacroStop, 0);
}

TEST_F(MnMDlgTest, PromotionTableProgrammedHereActsInTheNextSale) {
  RootOfTheTool();
  Promotions(1, 10);
  // Ties PLU 1 and PLU 2 to the same table. The key is nine BCD bytes with the lowest digits last,
  // so the code goes into key[8].
  for (uint8_t code : {1, 2}) {
    uint8_t key[9] = {};
    key[8] = code;
    price_plu_main plu{};
    int position = 0;
    // Reads the PLU's present record first, so that the change below alters its table number and
    // hands the other fields back as they were.
    ASSERT_GE(SrhPLU(&plu, key, &position), 0);
    // A PLU counts promotion tables from 1, so this is the table the editor opens as 0.
    plu.aubMnmTable[1] = 0x01;  // promotion table 1
    ASSERT_EQ(MngPLU(kPluOpChange, &plu), 0);
  }
  {
    auto d = Open(kMnMModePromotion);
    // In the order of the clicks: description, quantity, amount. The type stays at MIX & MATCH,
    // which has no item list, so the table number in each PLU is what brings it into the
    // promotion.
    for (const char* answer : {"ANY 2 SAVE", "2", "1.00"}) rec_.QueueAnswer(answer);
    Click(d.get(), "PromotionDescBtn");
    Click(d.get(), "PromotionQtyBtn");
    Click(d.get(), "PromotionDiscBtn");
    Click(d.get(), "MnM_Close");
  }
  // One each of PLU 1 and PLU 2 together reach the quantity of 2, so the saving must come without
  // two of the same item. The editor has already been closed and destroyed by the end of the block
  // above.
  const std::string shown = KeyScriptOnRoot(
      "clock 2026-12-13 10:30\ndigits 1\nkey 40\nplu 1\nplu 2\ndigits 500\nkey 18\n");
  EXPECT_NE(shown.find("ANY 2 SAVE                   -1.00"), std::string::npos) << shown;
  const std::string receipt = Paper("receipt.txt");
  EXPECT_NE(receipt.find("ANY 2 SAVE                   -1.00"), std::string::npos) << receipt;
  // The saving has to lower the amount due and not merely be printed: 1.00 remains after the 1.00
  // taken off.
  EXPECT_NE(receipt.find("TOTAL                        $1.00"), std::string::npos) << receipt << shown;
}

}  // namespace
