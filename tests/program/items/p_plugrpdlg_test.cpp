// The PLU status group editor: every option row writes its own bit or field
// of the record and nothing else, reserved bits survive, the record number
// and the pages follow the allocated count, and an option set here acts in
// the next sale.
#include "program/items/p_plugrpdlg.h"

#include <QCheckBox>
#include <QTabWidget>

#include "item_table_fixture.h"
#include "program/item_links.h"
#include "store/mem_alloc.h"

namespace {

// The tests click the editor's controls and read the status record back after each change, without
// closing first, because a change is stored at once. Status and Put take the group number from 1,
// while the file index and the dialog's record() count from 0. ClickOn brings up the right tab
// before it clicks, as the rows are spread over several pages. AllocateGroups changes how many
// groups exist and has to run before the dialog is made.
class PluGrpDlgTest : public ItemTableTest {
 protected:
  std::vector<uint8_t> Status(int n) { return Record(F_PLU_ST, n - 1, P_PluGrpDlg::kRecLen); }
  void Put(int n, const std::vector<uint8_t>& rec) {
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(n - 1), 1, rec.data(), rec.size()), 0);
  }
  void AllocateGroups(int count) {
    // Starts from the current allocation, so the other counts stay as they are.
    alloc_para a = *MemAllocRec();
    a.uwPluStatus = uint16_t(count);
    ASSERT_GE(Apply(a), 0);
  }
  // Shows the tab that holds `name` and clicks it.
  static void ClickOn(P_PluGrpDlg& dlg, const std::string& name) {
    // The tab is found by asking which page contains the control, so a row can move to another
    // page without changes here.
    auto* tabs = Find<QTabWidget>(&dlg, "PluGrp_TabMain");
    auto* w = Find<QWidget>(&dlg, name);
    for (int t = 0; t < tabs->count(); ++t)
      if (tabs->widget(t)->isAncestorOf(w)) tabs->setCurrentIndex(t);
    Click(&dlg, name);
  }
};

// The yes/no rows: option number, byte and bit.
struct YesNoCase {
  // The option number forms the button's name; byte is the offset in the record and bit the mask
  // within it.
  int option, byte;
  uint8_t bit;
};
// Bits do not follow the option order: option 6 is 0x20 and option 7 is 0x04. The byte 13 masks
// add up to 0xEE, which leaves 0x11, the two reserved bits the test sets beforehand.
constexpr YesNoCase kYesNo[] = {
    {4, 13, 0x02},  {5, 13, 0x08},  {6, 13, 0x20},  {7, 13, 0x04},  {8, 13, 0x40},  {9, 13, 0x80},
    {10, 14, 0x02}, {11, 19, 0x01}, {12, 14, 0x40}, {13, 14, 0x08}, {14, 14, 0x20}, {16, 14, 0x80},
    {18, 15, 0x02}, {19, 15, 0x04}, {20, 15, 0x08}, {21, 15, 0x20}, {22, 15, 0x40}, {23, 15, 0x80},
    {24, 16, 0x02}, {25, 16, 0x04}, {28, 19, 0x20}, {30, 17, 0x80}, {31, 19, 0x08}, {32, 18, 0x02},
    {33, 18, 0x04}, {34, 18, 0x08}, {35, 18, 0x20}, {36, 18, 0x40}, {37, 18, 0x80}, {38, 19, 0x02},
    {40, 19, 0x40}, {42, 19, 0x04}, {43, 19, 0x80}, {44, 18, 0x01}, {45, 12, 0x10},
};

TEST_F(PluGrpDlgTest, EachYesNoRowTogglesItsOwnBitAndReservedBitsSurvive) {
  // The reserved bits are set in the stored record before the dialog is made, so the editor starts
  // from a record that has them.
  std::vector<uint8_t> rec = Status(1);
  rec[13] |= 0x01 | 0x10;  // reserved
  rec[14] |= 0x04;
  rec[12] |= 0x01;  // option 46, never shown
  Put(1, rec);
  P_PluGrpDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_FALSE(Find<QWidget>(&dlg, "PluGrp_Opt46_Btn")->isVisibleTo(&dlg)) << "option 46 has no row";
  for (const YesNoCase& c : kYesNo) {
    SCOPED_TRACE(c.option);
    const std::string name = "PluGrp_Opt" + std::to_string(c.option) + "_Btn";
    // Read anew for each row, since the toggles of earlier rows stay in the record.
    const std::vector<uint8_t> before = Status(1);
    const bool was = before[size_t(c.byte)] & c.bit;
    EXPECT_EQ(Text(&dlg, name), was ? "YES" : "NO");
    ClickOn(dlg, name);
    // The whole record is compared after flipping one bit, so a click that touched any other byte
    // would fail as well.
    std::vector<uint8_t> expected = before;
    expected[size_t(c.byte)] ^= c.bit;
    EXPECT_EQ(Status(1), expected);
    EXPECT_EQ(Text(&dlg, name), was ? "NO" : "YES");
  }
  const std::vector<uint8_t> now = Status(1);
  EXPECT_EQ(now[13] & 0x11, 0x11);
  EXPECT_EQ(now[14] & 0x04, 0x04);
  EXPECT_EQ(now[12] & 0x01, 0x01);
}

// Relies on the default contents of group 1: the YES and NO lists are the starting state, not
// something set here.
TEST_F(PluGrpDlgTest, DefaultRecordShowsItsOptionsAndTheSetsWriteTheirBits) {
  P_PluGrpDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(Text(&dlg, "PluGrp_Title"), "PLU STATUS GROUP#   1  PROGRAMMING");
  EXPECT_EQ(Text(&dlg, "PluGrp_Desc_Btn"), "PLU STS 1");
  for (int n : {19, 20, 21, 22, 32, 33, 34, 35, 36, 37, 40})
    EXPECT_EQ(Text(&dlg, "PluGrp_Opt" + std::to_string(n) + "_Btn"), "YES") << n;
  for (int n : {4, 5, 16, 28, 44, 45}) EXPECT_EQ(Text(&dlg, "PluGrp_Opt" + std::to_string(n) + "_Btn"), "NO") << n;
  EXPECT_EQ(Text(&dlg, "PluGrp_Opt17_Btn"), "000000000000000000");
  EXPECT_EQ(Text(&dlg, "PluGrp_Opt39_Btn"), "0");

  const std::vector<uint8_t> before = Status(1);
  // The two boxes land in different bytes, 0x02 of byte 17 and 0x20 of byte 12. Clicking the tax
  // box again clears its own bit and leaves the printer group bit set.
  ClickOn(dlg, "PluGrp_PrtKPGrp_Chk5");
  ClickOn(dlg, "PluGrp_Taxable_Chk4");
  std::vector<uint8_t> expected = before;
  expected[17] |= 0x02;
  expected[12] |= 0x20;
  EXPECT_EQ(Status(1), expected);
  ClickOn(dlg, "PluGrp_Taxable_Chk4");
  expected[12] &= uint8_t(~0x20);
  EXPECT_EQ(Status(1), expected);
}

TEST_F(PluGrpDlgTest, NumberRowsTakeTheirDigitsUncheckedAndTheDescriptorTwelveCharacters) {
  P_PluGrpDlg dlg(nullptr);
  dlg.show();
  // Answers go to options 15, 27, 39, 17, 2 and 3 and then the descriptor, in click order; the
  // cancel belongs to option 2.
  Answer({"25", "99", "7", "123456789012345678", "cancel", "42", "SOUPS"});
  ClickOn(dlg, "PluGrp_Opt15_Btn");  // caption says 0-20
  ClickOn(dlg, "PluGrp_Opt27_Btn");  // caption says 0-31
  ClickOn(dlg, "PluGrp_Opt39_Btn");
  ClickOn(dlg, "PluGrp_Opt17_Btn");
  ClickOn(dlg, "PluGrp_Opt2_Btn");  // cancelled
  ClickOn(dlg, "PluGrp_Opt3_Btn");
  Click(&dlg, "PluGrp_Desc_Btn");
  const std::vector<uint8_t> r = Status(1);
  // Typed digits are stored as packed decimal: 25 becomes byte 0x25, not 0x19. Byte 23 belongs to
  // the cancelled option 2 and stays 0.
  EXPECT_EQ(r[20], 0x25);
  EXPECT_EQ(r[21], 0x99);
  EXPECT_EQ(r[22], 0x07);
  EXPECT_EQ(r[23], 0x00);
  EXPECT_EQ(r[24], 0x42);
  // Nine bytes from offset 25 hold the 18 digits, two to a byte, first digit in the high half.
  const std::vector<uint8_t> link(r.begin() + 25, r.begin() + 34);
  EXPECT_EQ(link, (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78}));
  // Both strings are built with an explicit length of 12, so the zero filling behind SOUPS is
  // compared too.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data()), 12), std::string("SOUPS\0\0\0\0\0\0\0", 12));
  EXPECT_EQ(Text(&dlg, "PluGrp_Opt39_Btn"), "7");
  EXPECT_EQ(Text(&dlg, "PluGrp_Opt3_Btn"), "42");
  EXPECT_EQ(Text(&dlg, "PluGrp_Desc_Btn"), "SOUPS");
  const std::vector<std::string> shown = Shown();
  // The cancelled entry also leaves a line, which makes seven for seven answers and puts the
  // descriptor at index 6.
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[0], "num 15. AUTO TARE# (0-20) -> 25");
  EXPECT_EQ(shown[3], "num 17. LINK PLU# -> 123456789012345678");
  EXPECT_EQ(shown[6], "str DESCRIPTOR -> SOUPS");
}

TEST_F(PluGrpDlgTest, RecordNumberAndPagesFollowTheAllocatedCount) {
  struct Case {
    int count;
    const char* typed;  // a number past the count is refused by the entry
    int digits;
  };
  // The typed number is one past the count each time. With a single group, paging either way has
  // to stay on record 0.
  for (const Case c : {Case{1, "2", 1}, Case{50, "51", 2}, Case{9999, "10000", 4}}) {
    SCOPED_TRACE(c.count);
    AllocateGroups(c.count);
    P_PluGrpDlg dlg(nullptr);
    dlg.show();
    Click(&dlg, "PluGrp_PageUp");
    EXPECT_EQ(dlg.record(), c.count - 1) << "page up from the first shows the last";
    Key(&dlg, 1095);
    EXPECT_EQ(dlg.record(), 0) << "page down from the last shows the first";
    // One click uses both answers: the entry refuses the first and asks again.
    Answer({c.typed, std::to_string(c.count).c_str()});
    Click(&dlg, "PluGrp_GrpNo_Btn");
    EXPECT_EQ(dlg.record(), c.count - 1);
    EXPECT_EQ(Text(&dlg, "PluGrp_GrpNo_Btn"), std::to_string(c.count));
    const std::vector<std::string> shown = Shown();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown[0].find("refused"), std::string::npos) << shown[0];
    Key(&dlg, Qt::Key_PageUp);
    // From the last of 50 groups, record 49, page up gives 48; with one group it wraps back to 0.
    EXPECT_EQ(dlg.record(), c.count > 1 ? c.count - 2 : 0);
    Key(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ubMacroStop.load(), 0) << "Escape releases the macro hold-off";
  }
}

TEST_F(PluGrpDlgTest, AStatusGroupThatIsNotAllocatedOpensNothing) {
  // A PLU without a status group links number 0, record -1.
  links::RunStatusGroupEditor(nullptr, -1);
  // Valid records run from 0 to the count less one, so the count itself is the first one out of
  // range.
  links::RunStatusGroupEditor(nullptr, MemAllocRec()->uwPluStatus);
  EXPECT_EQ(ubMacroStop.load(), 0);
  P_PluGrpDlg dlg(nullptr);
  EXPECT_FALSE(dlg.PluGrp_win_create(MemAllocRec()->uwPluStatus));
  EXPECT_EQ(dlg.record(), 0);
  dlg.reject();
}

TEST_F(PluGrpDlgTest, PriceOffTheReceiptActsInTheNextSale) {
  // This sale is the baseline: it proves the exact receipt line with its price, so the later check
  // that the line is absent means something.
  SaleOnRoot("plu 1\nkey 18\n");
  EXPECT_NE(Receipt().find("PLU1                         $1.00"), std::string::npos) << Receipt();
  P_PluGrpDlg dlg(nullptr);
  dlg.show();
  // Option 37 is YES by default, so one click clears 0x80 in byte 18.
  ClickOn(dlg, "PluGrp_Opt37_Btn");  // "37. PRINT PRICE ON RECEIPT/DETAIL?" NO
  Click(&dlg, "PluGrp_Close");
  EXPECT_EQ(Status(1)[18] & 0x80, 0);
  const size_t printed = Receipt().size();
  SaleOnRoot("plu 1\nkey 18\n");
  // Only the text added by the second sale is searched. The item name has to be there still,
  // without the price behind it.
  const std::string second = Receipt().substr(printed);
  EXPECT_NE(second.find("PLU1"), std::string::npos) << second;
  EXPECT_EQ(second.find("PLU1                         $1.00"), std::string::npos) << second;
}

}  // namespace
