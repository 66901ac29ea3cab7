// The program scan menu: its two pages of listings and the restore chooser's
// two pages of sections, paging and closing by touch and key, the ranges it
// refuses before anything prints, and the program-scan mark of the register
// context, which never outlives a listing or a cancelled question.
#include "program/p_pgmscandlg.h"

#include <QPushButton>
#include <algorithm>

#include <gtest/gtest.h>

#include "program/items/item_table_fixture.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "support/entry/answers.h"

namespace {

class PgmScanDlgTest : public ItemTableTest {
 protected:
  static QPushButton* Content(P_PgmScanDlg& d, int k) {
    return Find<QPushButton>(&d, "P_PgmScan_content" + std::to_string(k) + "_button");
  }
  static std::string Caption(P_PgmScanDlg& d, int k) { return Content(d, k)->text().toStdString(); }
  static bool Shows(P_PgmScanDlg& d, int k) { return !Content(d, k)->isHidden(); }
  // The error boxes shown since the last call.
  std::vector<std::string> Errors() {
    std::vector<std::string> errs;
    for (const std::string& l : Shown())
      if (l.rfind("errbox", 0) == 0) errs.push_back(l);
    return errs;
  }
};

TEST_F(PgmScanDlgTest, ListingPagesRestorePagesAndClosing) {
  {
    P_PgmScanDlg d(nullptr);
    d.show();
    EXPECT_EQ(ubMacroStop, 1);
    EXPECT_EQ(Text(&d, "P_PgmScan_Title_label"), "P-MODE PROGRAM SCAN PRINTING");
    EXPECT_EQ(Caption(d, 1), "PLU BY RANGE");
    EXPECT_EQ(Caption(d, 16), "INGREDIENT INVENTORY");
    Click(&d, "P_PgmScan_PageUp_button");  // page 0: nothing to go back to
    EXPECT_EQ(d.page(), 0u);
    Key(&d, 1095);
    EXPECT_EQ(d.page(), 1u);
    EXPECT_EQ(Caption(d, 1), "TIME ACTIVATED FUNCTIONS");
    EXPECT_EQ(Caption(d, 12), "DELIVERY INFO");
    EXPECT_TRUE(Shows(d, 12));
    EXPECT_FALSE(Shows(d, 13));
    Key(&d, Qt::Key_PageDown);  // the last page stays
    EXPECT_EQ(d.page(), 1u);
    Key(&d, 1037);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(ubMacroStop, 0);
  }
  P_PgmScanDlg d(nullptr);
  d.setMode(P_PgmScanDlg::kModeRestoreUsb);
  d.setMode(7);  // no such mode: it stays the USB chooser
  d.show();
  EXPECT_EQ(d.mode(), P_PgmScanDlg::kModeRestoreUsb);
  EXPECT_EQ(Text(&d, "P_PgmScan_Title_label"), "RESTORE PGM FROM USB");
  EXPECT_EQ(Caption(d, 1), "ALL");
  EXPECT_EQ(Caption(d, 16), "S SYSTEM OPTION");
  Click(&d, "P_PgmScan_PageDn_button");
  EXPECT_EQ(Caption(d, 1), "MEMORY ALLOCATION");
  EXPECT_FALSE(Content(d, 1)->isEnabled()) << "the allocation is never restored alone";
  EXPECT_EQ(Caption(d, 8), "ETC");
  EXPECT_FALSE(Shows(d, 9));
  Key(&d, Qt::Key_PageUp);
  EXPECT_EQ(Caption(d, 1), "ALL");
  EXPECT_TRUE(Content(d, 1)->isEnabled());
  EXPECT_TRUE(Shows(d, 16));
  Key(&d, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(ubMacroStop, 0);
}

// Each range is entered in the range dialog as an operator does: the values
// keyed (or left at their preset zeros) and YES.
TEST_F(PgmScanDlgTest, RangesRefusedBeforeAnythingPrints) {
  struct Case {
    int page, button;
    const char* from;  // nullptr: left at the preset zeros
    const char* to;
    bool refused;
  };
  const Case cases[] = {
      {0, 5, "3", "3", true},    // GROUP BY RANGE: a range of one group is refused
      {0, 5, "3", "4", false},
      {0, 4, "2", "2", false},   // PLU STATUS GROUP BY RANGE takes one group
      {0, 4, nullptr, nullptr, true},
      {0, 11, nullptr, nullptr, true},  // EMPLOYEE BY RANGE from 0
      {0, 11, "2", "2", false},
      {1, 11, "7", "3", true},   // GROUPS BY EMPLOYEE BY RANGE
      {1, 11, nullptr, "9", false},  // ... takes employee 0 as FROM
  };
  remote_global* ctx = GetECRpxgp();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.button) + " " + (c.from ? c.from : "0") + ".." +
                 (c.to ? c.to : "0"));
    P_PgmScanDlg d(nullptr);
    d.show();
    if (c.page == 1) Click(&d, "P_PgmScan_PageDn_button");
    if (c.from) Answer({c.from});
    if (c.to) Answer({c.to});
    Answers answers;
    answers.Then("FromToDlg", [&](QDialog& range) {
      if (c.from) ClickButtons(range, {"FromTo_From_button"});
      if (c.to) ClickButtons(range, {"FromTo_To_button"});
      ClickButtons(range, {"FromTo_Yes_button"});
    });
    Shown();
    QTest::mouseClick(Content(d, c.button), Qt::LeftButton);
    EXPECT_EQ(answers.shown().size(), 1u);
    const std::vector<std::string> errs = Errors();
    if (c.refused) {
      ASSERT_EQ(errs.size(), 1u);
      EXPECT_EQ(errs[0].rfind("errbox -51", 0), 0u) << errs[0];
    } else {
      EXPECT_TRUE(errs.empty()) << errs[0];
    }
    EXPECT_EQ(ctx->ulTransKind, 0u);
    EXPECT_EQ(ctx->uwTransKindMask, 0u);
    Key(&d, Qt::Key_Escape);
  }
}

// Questions left unanswered print nothing and leave the context unmarked;
// the price level entry takes 1 to 20 only.
TEST_F(PgmScanDlgTest, CancelledQuestionsLeaveNoMark) {
  remote_global* ctx = GetECRpxgp();
  P_PgmScanDlg d(nullptr);
  d.show();
  Answers answers;
  answers.Click("FromToDlg", {"FromTo_No_button"});
  Answer({"cancel"});  // the status group list
  QTest::mouseClick(Content(d, 2), Qt::LeftButton);
  Answer({"REPORT DESCRIPTORS", "cancel"});
  QTest::mouseClick(Content(d, 9), Qt::LeftButton);
  Answer({"0", "21", "cancel"});
  QTest::mouseClick(Content(d, 3), Qt::LeftButton);
  QTest::mouseClick(Content(d, 1), Qt::LeftButton);  // the range dialog, CANCEL
  EXPECT_EQ(answers.shown().size(), 1u);
  const std::vector<std::string> shown = Shown();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "list 33 -> cancel"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "menu REPORT DESCRIPTORS -> cancel"), shown.end());
  for (const char* level : {"0", "21"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::string("num PLU BY SELECTED PRICE LEVEL -> ") + level + " refused"),
              shown.end());
  EXPECT_TRUE(answers.boxTexts().empty()) << answers.boxTexts()[0];
  EXPECT_EQ(ctx->ulTransKind, 0u);
  EXPECT_EQ(ctx->uwTransKindMask, 0u);
}

}  // namespace
