// The rounding ranges: the table's checks in their order, the START-END-VALUE
// chain, a table stored only when it passes (the rest of the record kept),
// the editor opened from "10. ROUNDING SYSTEM", and a cash tender rounded
// with the table stored here.
#include "program/items/p_genrnddlg.h"

#include <QTabWidget>
#include <QTimer>
#include <array>

#include "item_table_fixture.h"
#include "program/options/sys_opt_dlg.h"
#include "store/bcd.h"
#include "store/options.h"
#include "support/entry/answers.h"

namespace {

// Compares raw bytes of the general options record with tables packed by hand, so both the
// editor's checks and the exact bytes it stores are tested.
class GenRndDlgTest : public ItemTableTest {
 protected:
  // The general options are one record of 132 bytes. Reading it whole lets a test show that the
  // bytes around the rounding ranges stay as they were.
  std::vector<uint8_t> General() { return Record(F_GENERAL_OPT, 0, 132); }
  std::vector<uint8_t> Ranges() {
    const std::vector<uint8_t> g = General();
    return {g.begin() + P_GenRndDlg::kFirstByte, g.begin() + P_GenRndDlg::kFirstByte + P_GenRndDlg::kBytes};
  }
  // Enters row `row` (1..5) through the chain from its START button.
  void EnterRow(P_GenRndDlg& dlg, int row, const char* start, const char* end, const char* value) {
    // The three answers must be queued before the click: one click on START goes on to END and
    // VALUE by itself and takes them in this order.
    Answer({start, end, value});
    Click(&dlg, "GenRnd_Start_Btn" + std::to_string(row));
  }
};

// Five ranges as start, end, value.
using Table = std::array<std::array<int, 3>, 5>;

// Packs a table into the record's form, four bytes a range: start and end in BCD, then the
// hundreds and the last two digits of the value. {50, 99, 100} becomes 50 99 01 00. The hundreds
// go in as a plain byte, which matches BCD for values up to 999. Rows left out of a Table are zero
// and so pack as unused ranges.
std::vector<uint8_t> Packed(const Table& t) {
  std::vector<uint8_t> out;
  for (const auto& r : t) {
    out.push_back(ToBcdByte(r[0]));
    out.push_back(ToBcdByte(r[1]));
    out.push_back(uint8_t(r[2] / 100));
    out.push_back(ToBcdByte(r[2] % 100));
  }
  return out;
}

// Calls the check on packed bytes without a dialog. Several tables break more than one rule, so
// the expected code also fixes which check speaks first.
TEST_F(GenRndDlgTest, TheChecksInTheirOrder) {
  struct Case {
    const char* name;
    Table table;
    int rc;
  };
  // The final end is checked before the bounds: in the table ending at 8, range 2 also runs from 3
  // down to 1, yet the answer is -137. A range holding just a value counts as used, so as the last
  // one its end of 0 is refused, while an earlier one with 0 to 0 passes. The digits 1 and 2 that
  // no range then covers are not complained of.
  const Case cases[] = {
      {"default: the nearest 5", {{{0, 2, 0}, {3, 7, 5}, {8, 9, 10}}}, 0},
      {"all zero", {}, 0},
      {"the nearest hundred", {{{0, 49, 0}, {50, 99, 100}}}, 0},
      {"last used range ends at 8", {{{0, 2, 0}, {3, 1, 5}, {2, 8, 10}}}, -137},
      {"start at or below an earlier start", {{{0, 2, 0}, {0, 9, 10}}}, -136},
      {"start within an earlier range", {{{0, 3, 0}, {2, 9, 10}}}, -136},
      {"start after its end", {{{5, 1, 0}, {6, 9, 10}}}, -135},
      {"only a value, last: refused", {{{0, 9, 0}, {0, 0, 5}}}, -137},
      {"only a value, earlier: no bounds", {{{0, 0, 5}, {3, 9, 10}}}, 0},
      {"a gap of unused ranges", {{{0, 4, 0}, {}, {}, {5, 9, 10}}}, 0},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = Packed(c.table);
    EXPECT_EQ(CheckRoundingTable(bytes.data()), c.rc) << c.name;
  }
}

TEST_F(GenRndDlgTest, ChainStoresOnlyAPassingTableAndKeepsTheRestOfTheRecord) {
  // Taken before the editor opens, as the base for the comparison of the whole record at the end.
  std::vector<uint8_t> general = General();
  const std::vector<uint8_t> old = Ranges();
  EXPECT_EQ(old, Packed({{{0, 2, 0}, {3, 7, 5}, {8, 9, 10}}})) << "the default table";
  P_GenRndDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Text(&dlg, "GenRnd_Title"), "ROUNDING SYSTEM");
  EXPECT_EQ(Text(&dlg, "GenRnd_Start_Btn2"), "03");
  EXPECT_EQ(Text(&dlg, "GenRnd_Value_Btn2"), "005");

  // START cancelled asks nothing further; END cancelled keeps the new START.
  Answer({"cancel"});
  Click(&dlg, "GenRnd_Start_Btn1");
  // Leaves range 4 as 01 to 00. It is now the last used range, so the close below meets the final
  // end check first, although its start also lies above its end.
  Answer({"1", "cancel"});
  Click(&dlg, "GenRnd_Start_Btn4");
  EXPECT_EQ(Text(&dlg, "GenRnd_Start_Btn4"), "01");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"num START -> cancel", "num START -> 1", "num END -> cancel"}));

  // Range 4 = 01 to 00: the last used range does not end in 9 or 99.
  Click(&dlg, "GenRnd_Close");
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(Shown(), std::vector<std::string>{"errbox -137 FINAL END SHOULD BE 9 OR 99"});
  EXPECT_EQ(Ranges(), old) << "nothing stored";

  // The nearest hundred: ranges 1 and 2, the others emptied.
  EnterRow(dlg, 1, "0", "49", "0");
  EnterRow(dlg, 2, "50", "99", "100");
  // Range 3 still holds the default 08 to 09. Left in place it would start below range 2's 50 and
  // be refused as an overlap. Range 4 still has the 01 entered above.
  EnterRow(dlg, 3, "0", "0", "0");
  EnterRow(dlg, 4, "0", "0", "0");
  // Escape goes through the same check and store as the CLOSE button: the new table is in the
  // record afterwards.
  Key(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0) << "Escape releases the macro hold-off";
  const std::vector<uint8_t> stored = Packed({{{0, 49, 0}, {50, 99, 100}}});
  EXPECT_EQ(Ranges(), stored);
  // Lays the expected ranges over the record read at the start, so a change to a byte outside them
  // fails the comparison.
  std::copy(stored.begin(), stored.end(), general.begin() + P_GenRndDlg::kFirstByte);
  EXPECT_EQ(General(), general) << "only the ranges changed";
}

// Goes from one refusal to the next in the same editor, showing that the entered values stay on it
// and can be corrected one range at a time.
TEST_F(GenRndDlgTest, EachRefusalKeepsTheEditorOpenUntilTheTableIsRight) {
  const std::vector<uint8_t> old = Ranges();
  P_GenRndDlg dlg(nullptr);
  dlg.show();
  EnterRow(dlg, 2, "0", "9", "10");  // starts inside range 1
  // Throws away the lines the entry prompts left, so the next comparison sees what closing shows
  // and nothing else.
  Shown();
  Key(&dlg, 1037);
  EXPECT_EQ(Shown(), std::vector<std::string>{"errbox -136 RANGE OVERLAP"});
  EnterRow(dlg, 1, "5", "1", "0");
  EnterRow(dlg, 2, "6", "9", "10");
  // Empties range 3 so that range 2, ending at 9, is the last used one. The final end check then
  // passes and the reversed range 1, 5 to 1, is what gets reported.
  EnterRow(dlg, 3, "0", "0", "0");
  Shown();
  Key(&dlg, 1037);
  EXPECT_EQ(Shown(), std::vector<std::string>{"errbox -135 MUST BE START<=END IN RANGE"});
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(Ranges(), old);
  // Range 1 alone is corrected. With 0 to 5 and 6 to 9 the table passes and the editor closes.
  EnterRow(dlg, 1, "0", "5", "0");
  Shown();
  Key(&dlg, 1037);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Ranges(), Packed({{{0, 5, 0}, {6, 9, 10}}}));
}

TEST_F(GenRndDlgTest, OpenedFromTheRoundingSystemItemOfTheGeneralOptions) {
  bool opened = false;
  P_SysOptDlg options(nullptr, 1);
  options.SysOpt_win_create();
  // exec() below blocks, so the clicks are put on the event loop first and run once it has
  // started. The rounding editor then runs inside the click on its item, and the answer for it has
  // to be in place before that.
  QTimer::singleShot(0, &options, [&] {
    // While the rounding editor runs: it stands over the option editor.
    Answers answers;
    answers.Then("QDialog", [&](QDialog& w) {
      opened = w.objectName() == "P_GenRndDlg";
      EXPECT_EQ(w.parentWidget(), &options);
      // A different dialog is rejected rather than left open, so a wrong link fails the test
      // instead of hanging it.
      if (opened) Click(&w, "GenRnd_Close");
      else w.reject();
    });
    // The rounding item is on the second tab, which is brought to the front before the click.
    Find<QTabWidget>(&options, "SysOpt_TabMain")->setCurrentIndex(1);
    Click(&options, "SysOpt_Btn_2e");  // "10. ROUNDING SYSTEM"
    Click(&options, "SysOpt_Close");
  });
  options.exec();
  EXPECT_TRUE(opened);
}

TEST_F(GenRndDlgTest, CashTenderRoundsWithTheStoredTableAndNeverWithARefusedOne) {
  ASSERT_EQ(SetOpt(gen::kActivateRoundingOnCash, 1), 0);
  const std::string price = "rec 83 0 57 00 00 02 37\n";  // PLU 1 at 2.37
  {
    // The block destroys the editor before SaleOnRoot unmaps the memory it works on.
    P_GenRndDlg dlg(nullptr);
    dlg.show();
    EnterRow(dlg, 1, "0", "49", "0");
    EnterRow(dlg, 2, "50", "99", "100");
    EnterRow(dlg, 3, "0", "0", "0");
    Click(&dlg, "GenRnd_Close");
    ASSERT_FALSE(dlg.isVisible());
  }
  // The cents of 2.37 are 37, which falls in 0 to 49 with value 0, so the cash line shows 2.00
  // while the item line keeps 2.37.
  SaleOnRoot("plu 1\nkey 18\n", price);
  std::string receipt = Receipt();
  EXPECT_NE(receipt.find("PLU1                         $2.37"), std::string::npos) << receipt;
  EXPECT_NE(receipt.find("CASH                         $2.00"), std::string::npos) << receipt;

  // Range 2 ending at 98 is refused; the sale still rounds to the hundred.
  {
    P_GenRndDlg dlg(nullptr);
    dlg.show();
    EnterRow(dlg, 2, "50", "98", "100");
    Click(&dlg, "GenRnd_Close");
    EXPECT_TRUE(dlg.isVisible());
    // Leaves the editor without a passing table. The table stored before stays in force, as the
    // second sale shows.
    dlg.reject();
  }
  // The receipt paper keeps growing from sale to sale. Cutting off what was there already stops
  // the first sale's CASH line from satisfying the check on the second.
  const size_t printed = receipt.size();
  SaleOnRoot("plu 1\nkey 18\n", price);
  receipt = Receipt().substr(printed);
  EXPECT_NE(receipt.find("CASH                         $2.00"), std::string::npos) << receipt;
}

}  // namespace
