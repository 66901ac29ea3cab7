// The inventory edit driven by clicks and keys: the ingredient number as
// wide as the allocated count, stepping round, each value written into its
// field of the inventory totals and the rest of the record kept, the mark
// CLOSE leaves for the Z1 check, the hold-off released on every way out,
// and a correction in the inventory report's totals.
#include "program/items/x_editinvendlg.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "item_dlg_fixture.h"
#include "store/options.h"

namespace {

// Each test sets the number of ingredients or the stored totals it needs, opens the editor and
// drives it with queued answers, then checks the file, the labels or the inventory report. Values
// are stored as they are entered; closing adds just the mark in xOptXz.ubCollect. That byte is
// global and would carry over from one test to the next, so SetUp clears it before anything is
// opened.
class EditInvenTest : public ItemDlgTest {
 protected:
  void SetUp() override {
    ItemDlgTest::SetUp();
    xOptXz.ubCollect = 0;
  }
  std::unique_ptr<X_EditInvenDlg> Open() {
    auto d = std::make_unique<X_EditInvenDlg>(nullptr);
    d->show();
    return d;
  }
};

TEST_F(EditInvenTest, NumberIsAsWideAsTheCountAndSteppingWraps) {
  struct Case {
    int count;
    const char* first;
    const char* last;
  };
  // The order matters: 250 comes last and stays allocated for the entry checks after the loop,
  // where 251 is one too many.
  for (const Case& c : {Case{25, "01", "25"}, Case{7, "1", "7"}, Case{250, "001", "250"}}) {
    SCOPED_TRACE(c.count);
    Allocate([&](alloc_para& a) { a.uwIngredients = uint16_t(c.count); });
    auto d = Open();
    EXPECT_EQ(Text(d.get(), "EditInven_ItemNo_Btn"), c.first);
    Click(d.get(), "EditInven_PageUp");
    EXPECT_EQ(Text(d.get(), "EditInven_ItemNo_Btn"), c.last);
    Click(d.get(), "EditInven_PageDn");
    EXPECT_EQ(Text(d.get(), "EditInven_ItemNo_Btn"), c.first);
    d->reject();
  }
  auto d = Open();
  rec_.QueueAnswer("251");  // refused by the entry itself
  rec_.QueueAnswer("120");
  Click(d.get(), "EditInven_ItemNo_Btn");
  // The index counts from 0 while the button shows the number from 1.
  EXPECT_EQ(d->index(), 119);
  EXPECT_EQ(Text(d.get(), "EditInven_ItemNo_Btn"), "120");
  rec_.QueueAnswer("cancel");
  Click(d.get(), "EditInven_ItemNo_Btn");
  EXPECT_EQ(d->index(), 119);
}

TEST_F(EditInvenTest, EachValueGoesToItsFieldAndTheRestOfTheRecordStays) {
  uint8_t ing[16] = {};
  std::memcpy(ing, "BEEF", 4);
  // The digits 0250 are read with three decimals, which gives the cost 0.250.
  ing[13] = 0x02, ing[14] = 0x50;  // 0.250
  ASSERT_EQ(PutFileRec(F_INGRED, 1, 1, ing, sizeof ing), 0);
  uint8_t inv[28];
  // Runs 00, 11 up to 88 and starts over, so neighbouring bytes differ and a value written at the
  // wrong offset shows up. Each byte is also valid packed decimal.
  for (int i = 0; i < 28; ++i) inv[i] = uint8_t(0x11 * (i % 9));  // every field different
  // The last half byte is D, a sign and not a digit; it has to survive edits of the fields around
  // it.
  inv[20] = 0x00, inv[23] = 0x5D;                                   // a signed theoretical usage
  ASSERT_EQ(PutFileRec(F_INV1, 1, 1, inv, sizeof inv), 0);
  auto d = Open();
  // One step from ingredient 1 leads to number 2, which is record 1 in the file, the one filled
  // above.
  Click(d.get(), "EditInven_PageDn");
  EXPECT_EQ(Text(d.get(), "EditInven_Title"), "EDIT INVENTORY ITEM");
  EXPECT_EQ(Text(d.get(), "EditInven_Desc_Lbl"), "BEEF");
  EXPECT_EQ(Text(d.get(), "EditInven_Cost_Lbl"), "$             0.250");
  EXPECT_EQ(Text(d.get(), "EditInven_Receipt_Lbl"), "RECEIPT");

  // Here at is the field's offset in the record and bytes its four bytes in hex. Values are kept
  // in thousandths as eight packed digits: 12.5 is 12500, stored as 00 01 25 00, and 99999.999 is
  // the largest that fits.
  struct Case {
    const char* button;
    int at;
    const char* entry;
    const char* bytes;
    const char* shown;
  };
  const Case cases[] = {
      {"EditInven_ActualInven_Btn", 24, "12.5", "00012500", "12.500"},
      {"EditInven_Receipt_Btn", 4, "3", "00000003", "0.003"},
      {"EditInven_TransferIn_Btn", 8, "99999.999", "99999999", "99999.999"},
      {"EditInven_TransferOut_Btn", 12, "0.25", "00000250", "0.250"},
      {"EditInven_RawWaste_Btn", 16, "7.", "00007000", "7.000"},
  };
  std::vector<uint8_t> want(inv, inv + 28);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    rec_.QueueAnswer(c.entry);
    Click(d.get(), c.button);
    // Takes two characters at a time as one hex byte. The expected record carries over between
    // cases, so each case also proves that earlier fields are still intact.
    for (int i = 0; i < 4; ++i) want[size_t(c.at + i)] = uint8_t(std::stoi(std::string(c.bytes + 2 * i, 2), nullptr, 16));
    EXPECT_EQ(Hex(Record(F_INV1, 1)), Hex(want));
    EXPECT_EQ(Text(d.get(), c.button), c.shown);
  }
  // Refused and cancelled entries change nothing.
  for (const char* entry : {"123456.5", "1.2345", "cancel"}) rec_.QueueAnswer(entry);
  for (int i = 0; i < 3; ++i) Click(d.get(), "EditInven_Receipt_Btn");
  EXPECT_EQ(Hex(Record(F_INV1, 1)), Hex(want));
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(EditInvenTest, CloseMarksTheActualInventoryOnlyWhenZ1EnforcesIt) {
  struct Case {
    bool enforce;
    bool escape;
    bool marked;
  };
  for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
    SCOPED_TRACE(std::to_string(c.enforce) + std::to_string(c.escape));
    ASSERT_EQ(SetOpt(report::kEnforceActualInvBeforeZ1, c.enforce), 0);
    // Another bit is set beforehand to show that the mark is added to it: 0x20 becomes 0x60.
    // Without the option, or on Escape, the byte stays 0x20.
    xOptXz.ubCollect = 0x20;
    auto d = Open();
    EXPECT_EQ(ubMacroStop, 1);
    if (c.escape) Key(d.get(), Qt::Key_Escape);
    else Click(d.get(), "EditInven_Close");
    EXPECT_TRUE(d->isHidden());
    EXPECT_EQ(ubMacroStop, 0) << "released on every way out";
    EXPECT_EQ(xOptXz.ubCollect, c.marked ? 0x60 : 0x20);
  }
}

TEST_F(EditInvenTest, NothingAllocatedShowsNothingAndStoresNothing) {
  Allocate([](alloc_para& a) { a.uwIngredients = 0; });
  auto d = Open();
  EXPECT_EQ(Text(d.get(), "EditInven_ItemNo_Btn"), "");
  // The button is disabled, so the click below must not open an entry; the recorded lines would
  // show one.
  EXPECT_FALSE(Find(d.get(), "EditInven_Receipt_Btn")->isEnabled());
  Click(d.get(), "EditInven_Receipt_Btn");
  EXPECT_TRUE(rec_.TakeLines().empty()) << "nothing asked";
}

TEST_F(EditInvenTest, CorrectionShowsInTheInventoryTotals) {
  auto d = Open();
  // With nothing else entered for this ingredient, usage is receipts less actual inventory: 10.000
  // - 6.500 = 3.500.
  rec_.QueueAnswer("10.");
  rec_.QueueAnswer("6.5");
  Click(d.get(), "EditInven_Receipt_Btn");
  Click(d.get(), "EditInven_ActualInven_Btn");
  Click(d.get(), "EditInven_Close");
  const std::vector<std::string> lines = InventoryReport();
  // rfind with position 0 tests for a prefix. The searches below start at this heading, so lines
  // before it cannot match.
  const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("INV #001", 0) == 0; });
  ASSERT_NE(at, lines.end());
  EXPECT_NE(std::find(at, lines.end(), " RECEIPTS                         10.000"), lines.end());
  EXPECT_NE(std::find(at, lines.end(), " ACTUAL INVENTORY                 06.500"), lines.end());
  EXPECT_NE(std::find(at, lines.end(), " ACTUAL USAGE                     03.500"), lines.end());
}

}  // namespace
