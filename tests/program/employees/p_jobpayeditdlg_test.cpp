// The job code, pay rate, tare and tax break-point editor: each table paged
// and edited as an operator does, the tax table converted both ways, a
// failed close keeping the stored record, and the hold-off of macro
// playback released however the editor is left.
#include "program/employees/p_jobpayeditdlg.h"

#include <cstring>
#include <memory>
#include <string>

#include "../items/item_table_fixture.h"
#include "store/bcd.h"

namespace {

// Two decimal digits go into a byte, right-aligned with leading zeros: 50 in three bytes becomes
// 00 00 50.
void PackJobPayBcd(int value, uint8_t* field, int bytes) {
  itemscreen::PutBcdDigits(field, 2 * bytes, std::to_string(value).c_str());
}

class JobPayEditTest : public ItemTableTest {
 protected:
  // ubTaxOpen is a global that outlives the dialog, so it is cleared here to keep a test that ends
  // with the tax table open from affecting the next one.
  void TearDown() override {
    ubTaxOpen = 0;
    ItemTableTest::TearDown();
  }
  std::vector<std::string> Captions(P_JobPayEditDlg& d) {
    std::vector<std::string> out;
    for (int r = 0; r < 10; ++r) out.push_back(Text(&d, std::string("JobPayEdit_Lbl_") + char('a' + r)));
    return out;
  }
  std::string Value(P_JobPayEditDlg& d, int row) { return Text(&d, std::string("JobPayEdit_Btn_") + char('a' + row)); }
  void Press(P_JobPayEditDlg& d, int row) { Click(&d, std::string("JobPayEdit_Btn_") + char('a' + row)); }
  // A tax table record with an untaxed amount and non-repeating widths.
  void StoreTaxTable(int table, int untaxed, std::vector<int> widths) {
    tax_rec r{};
    // The stored record is read first, so the fields not set below keep their values.
    ASSERT_EQ(GetFileRec(F_TAXTBL, uint16_t(table), 1, &r, sizeof r), 1);
    PackJobPayBcd(untaxed, r.aubNotaxAmt, 3);
    r.ubNrBreaks = ToBcdByte(int(widths.size()));
    r.ubRBreaks = 0;
    std::memset(r.aubBreaks, 0, sizeof r.aubBreaks);
    int sum = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
      PackJobPayBcd(widths[i], r.aubBreaks[i], 2);
      sum += widths[i];
    }
    // The total must agree with the widths: 10, 20 and 30 give 60, stored as 00 00 60.
    PackJobPayBcd(sum, r.aubNrTtl, 3);
    PackJobPayBcd(0, r.aubRTtl, 3);
    ASSERT_EQ(PutFileRec(F_TAXTBL, uint16_t(table), 1, &r, sizeof r), 0);
  }
  std::vector<uint8_t> TaxRecord(int table) { return Record(F_TAXTBL, table, sizeof(tax_rec)); }
};

// Builds and shows an editor as its caller would, with mode and table set before the window is
// created. The caller owns the dialog, which is destroyed when the pointer goes out of scope.
std::unique_ptr<P_JobPayEditDlg> Open(uint16_t mode, uint16_t table = 0) {
  auto d = std::make_unique<P_JobPayEditDlg>(nullptr);
  d->setMode(mode);
  d->setTable(table);
  d->JobPayEdit_win_create(table, 0);
  d->show();
  return d;
}

TEST_F(JobPayEditTest, EachTablePagesRoundAndStoresWhatIsKeyed) {
  struct Case {
    uint16_t mode;
    const char* title;
    const char* firstOfLastPage;  // PAGE UP from page 0
    int file;
    const char* answer;
    std::vector<uint8_t> stored;  // the first bytes of record 0
    const char* shown;
  };
  // With ten rows a page, a last page that starts at 11 means two pages and one that starts at 41
  // means five. A keyed 12.5 is stored as 12 50, and a tare of 1.5 as the digits 00 15 00.
  const Case cases[] = {
      {P_JobPayEditDlg::kModeJobCode, "JOB CODE PROGRAMMING", "JOB CODE11", F_JOBCODE, "COOK", {'C', 'O', 'O', 'K', 0},
       "COOK"},
      {P_JobPayEditDlg::kModePayRate, "PAY RATE PROGRAMMING", "PAY RATE41", F_PAYRATE, "12.5", {0x12, 0x50, 0, 0},
       "12.50"},
      {P_JobPayEditDlg::kModeTare, "TARE WEIGHT PROGRAMMING", "TARE 11", F_TARE, "1.5", {0x00, 0x15, 0x00, 0},
       "01.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto d = Open(c.mode);
    EXPECT_EQ(ubMacroStop, 1);
    EXPECT_EQ(Text(d.get(), "JobPayEdit_Label"), c.title);
    Answer({c.answer});
    Press(*d, 0);
    const std::vector<uint8_t> rec = Record(c.file, 0, c.mode == 0 ? 12 : 4);
    // Only the leading bytes given in the case are compared; for COOK these include the zero after
    // the name.
    EXPECT_EQ(std::vector<uint8_t>(rec.begin(), rec.begin() + long(c.stored.size())), c.stored);
    EXPECT_EQ(Value(*d, 0), c.shown);
    Key(d.get(), Qt::Key_PageUp);
    EXPECT_EQ(Captions(*d)[0], c.firstOfLastPage);
    Key(d.get(), 1095);  // PAGE DOWN from the last page: page 0
    EXPECT_EQ(d->page(), 0);
    EXPECT_EQ(Value(*d, 0), c.shown);
    Key(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(ubMacroStop, 0) << "left with Escape";
  }
}

TEST_F(JobPayEditTest, TaxTableShownAbsoluteAndStoredAsIncrements) {
  StoreTaxTable(0, 50, {10, 20, 30});
  auto d = Open(P_JobPayEditDlg::kModeTaxTable, 0);
  EXPECT_EQ(Text(d.get(), "JobPayEdit_Label"), "TAX#1 BY TABLE");
  // Rows e, f and g hold the first three break points as running sums on top of the untaxed 0.50:
  // 0.50 + 0.10 = 0.60, + 0.20 = 0.80, + 0.30 = 1.10.
  EXPECT_EQ(Value(*d, 4), "0.60");
  EXPECT_EQ(Value(*d, 5), "0.80");
  EXPECT_EQ(Value(*d, 6), "1.10");
  // The first page has room for six break points below its four header rows, and later pages hold
  // ten. Page 10 therefore starts at 7 + 9 x 10 = 97, and its rows after break point 100 are
  // hidden.
  for (int p = 0; p < 10; ++p) Key(d.get(), Qt::Key_PageDown);
  EXPECT_EQ(Captions(*d)[0], "BREAK POINT 97");
  EXPECT_EQ(Captions(*d)[3], "BREAK POINT 100");
  EXPECT_TRUE(Find(d.get(), "JobPayEdit_Btn_e")->isHidden());
  Key(d.get(), 1037);
  EXPECT_FALSE(d->isVisible());
  tax_rec r{};
  ASSERT_EQ(GetFileRec(F_TAXTBL, 0, 1, &r, sizeof r), 1);
  // Closing turns the absolute amounts back into widths, so an unedited table must come out as it
  // went in.
  EXPECT_EQ(r.aubBreaks[0][1], 0x10);
  EXPECT_EQ(r.aubBreaks[1][1], 0x20);
  EXPECT_EQ(r.aubBreaks[2][1], 0x30);
  EXPECT_EQ(r.aubNrTtl[2], 0x60);
  EXPECT_EQ(ubTaxOpen, 0);
}

TEST_F(JobPayEditTest, FailedCloseKeepsTheStoredTableAndTheEditorOpen) {
  StoreTaxTable(1, 50, {10, 20, 30});
  const std::vector<uint8_t> before = TaxRecord(1);
  auto d = Open(P_JobPayEditDlg::kModeTaxTable, 1);
  // Widths are differences between neighbours, and 0.55 - 0.60 would be negative. The entry itself
  // is accepted; the error comes only when the close converts the table.
  Answer({"0.55"});  // break point 2 below break point 1 (0.60)
  Press(*d, 5);
  // Empties the list, so that the last line read below comes from the failed close.
  Shown();
  Key(d.get(), Qt::Key_Escape);
  EXPECT_TRUE(d->isVisible());
  const std::vector<std::string> seen = Shown();
  ASSERT_FALSE(seen.empty());
  EXPECT_NE(seen.back().find("errbox -171"), std::string::npos) << seen.back();
  EXPECT_EQ(TaxRecord(1), before) << "the stored record is as it was";
  EXPECT_EQ(ubMacroStop, 1);
  Key(d.get(), Qt::Key_PageDown);
  Key(d.get(), Qt::Key_PageUp);
  EXPECT_EQ(Value(*d, 5), "0.55") << "paging shows the values being edited";
  // 0.70 lies between its neighbours 0.60 and 1.10. Break point 3 keeps its absolute amount, so
  // its width grows from 0.30 to 0.40.
  Answer({"0.70"});
  Press(*d, 5);
  Key(d.get(), 1037);
  EXPECT_FALSE(d->isVisible());
  tax_rec r{};
  ASSERT_EQ(GetFileRec(F_TAXTBL, 1, 1, &r, sizeof r), 1);
  EXPECT_EQ(r.aubBreaks[1][1], 0x10);  // 0.70 - 0.60
  EXPECT_EQ(r.aubBreaks[2][1], 0x40);  // 1.10 - 0.70
  EXPECT_EQ(ubMacroStop, 0);
}

TEST_F(JobPayEditTest, BreakCountsBeyondTheHundredBreakPointsAreRefused) {
  StoreTaxTable(2, 0, {});
  auto d = Open(P_JobPayEditDlg::kModeTaxTable, 2);
  Answer({"60"});
  Press(*d, 2);
  EXPECT_EQ(Value(*d, 2), "60");
  // The sum of both counts is checked, not each alone: 60 + 41 = 101 is refused and the old 0
  // stays, while 60 + 40 = 100 just fits.
  Answer({"41"});
  Press(*d, 3);
  EXPECT_EQ(Value(*d, 3), "0") << "60 + 41 is past the 100 break points";
  const std::vector<std::string> seen = Shown();
  EXPECT_NE(seen.back().find("errbox -51"), std::string::npos) << seen.back();
  Answer({"40"});
  Press(*d, 3);
  EXPECT_EQ(Value(*d, 3), "40");
  Answer({"5"});
  Press(*d, 2);
  // The count is read from the editing buffer, since nothing has been saved yet at this point.
  tax_rec* buffer = &px_TaxTable;
  EXPECT_EQ(buffer->ubNrBreaks, 0x05) << "a count keyed as 5 is stored as 05";
  d->reject();
}

}  // namespace
