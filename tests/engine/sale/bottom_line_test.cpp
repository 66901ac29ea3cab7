// The register display lines under the sale list as the cashier sees them:
// the status line without and with an employee, the sale total, a cash
// tender with change, a foreign conversion, and the training and waste
// lines of the sale list.
#include "engine/sale/bottom_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/register_fixture.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/print_marks.h"
#include "engine/sale/sale.h"
#include "engine/core/key_codes.h"
#include "store/options.h"

namespace {

constexpr int kPluKey = 167;

std::string TrimRight(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class BottomLineTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    Lines();
  }
  void SignOn() {
    ASSERT_EQ(Key(40, "1"), 0);
    Lines();
  }
  std::string Line(int n) { return TrimRight(bridge_.RegLine(n)); }
};

TEST_F(BottomLineTest, WithoutAnEmployeeOnlyTheStatusLineShows) {
  ASSERT_EQ(SetOpt(gen::kReceiptStatusOnDisplay, 0), 0);
  ctx_->ubKbdLevel = 3;
  ctx_->ubPriceLevel = 2;
  ASSERT_EQ(SetRegNum(12), 0);
  EXPECT_EQ(ShowBottomLine(ctx_), 0);
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(Line(2), "K3P02                 REG12");
}

TEST_F(BottomLineTest, ReceiptStatusShowsWhenTheOptionAsks) {
  struct Case {
    int option, off;
    const char* want;
  } cases[] = {
      {0, 1, "K1P01                 REG01"},
      {1, 0, "K1P01            ROn  REG01"},
      {1, 1, "K1P01            ROff REG01"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetOpt(gen::kReceiptStatusOnDisplay, c.option), 0);
    ctx_->ubReceiptOff = uint8_t(c.off);
    ShowBottomLine(ctx_);
    EXPECT_EQ(Line(2), c.want) << c.option << c.off;
  }
}

TEST_F(BottomLineTest, ASaleShowsItsTotalOnLineOneAndInTheNotification) {
  SignOn();
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kPluKey, "2"), 0);
  EXPECT_EQ(Line(1), "TOTAL      2.00");
  EXPECT_EQ(bridge_.Notification(), "TOTAL      2.00");
  EXPECT_EQ(Line(2), "K1P01            ROn  REG01");
}

TEST_F(BottomLineTest, ItemCountFollowsTheTotalInTheNotification) {
  ASSERT_EQ(SetOpt(gen::kDisplayItemCount, 1), 0);
  SignOn();
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kPluKey, "2"), 0);
  EXPECT_EQ(bridge_.Notification(), "TOTAL      2.00              (2)");
}

TEST_F(BottomLineTest, CashWithChangeShowsTenderAndChange) {
  SignOn();
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kPluKey, "2"), 0);
  Lines();
  ASSERT_EQ(Key(kFcCash, "500"), 0);
  const auto shown = Tagged(Lines(), "line1");
  EXPECT_TRUE(Has(shown, "line1 TOTAL      2.00  CASH       5.00   CHANGE     3.00")) << ::testing::PrintToString(shown);
  EXPECT_EQ(ctx_->ubState, ST_READY);
}

// The sale is closed, the customer still waits for the change: it stays on
// the amount line and the notification line, with the total and the tender
// as the receipt prints them, until the next sale's first key. An exact
// tender stays the same way, with nothing owed.
TEST_F(BottomLineTest, TheChangeStaysInViewUntilTheNextSaleStarts) {
  struct Case {
    const char* name;
    std::vector<const char*> tenders;
    const char* line1;  // after the last tender
    const char* note;
  } cases[] = {
      {"over-tender", {"500"}, "TOTAL      2.00  CASH       5.00   CHANGE     3.00",
       "TOTAL      2.00    CHANGE     3.00"},
      // The receipt's last TOTAL is what was due before the closing tender.
      {"part, then over-tender", {"50", "300"}, "TOTAL      1.50  CASH       3.00   CHANGE     1.50",
       "TOTAL      1.50    CHANGE     1.50"},
      {"exact cash", {"200"}, "TOTAL      2.00  CASH       2.00", "TOTAL      2.00"},
  };
  SignOn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Key(kPluKey, "1"), 0);
    ASSERT_EQ(Key(kPluKey, "2"), 0);
    for (const char* amount : c.tenders) ASSERT_EQ(Key(kFcCash, amount), 0);
    ASSERT_EQ(ctx_->ubState, ST_READY);
    EXPECT_EQ(Line(1), c.line1);
    EXPECT_EQ(TrimRight(bridge_.Notification()), c.note);
    // The register number and levels stay on line 2.
    EXPECT_EQ(Line(2), "K1P01            ROn  REG01");
    // The next sale's first item shows that sale's total.
    ASSERT_EQ(Key(kPluKey, "1"), 0);
    EXPECT_EQ(Line(1), "TOTAL      1.00");
    EXPECT_EQ(TrimRight(bridge_.Notification()), "TOTAL      1.00");
    ASSERT_EQ(Key(kFcCash), 0);
  }
}

// With the employee signed off after each sale the change still shows on
// the amount line; the notification line asks for the next sign-on.
TEST_F(BottomLineTest, AfterTheEmployeePopsOffTheChangeStaysOnTheAmountLine) {
  ASSERT_EQ(SetOpt(gen::kEmployeePopUp, 1), 0);
  SignOn();
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kPluKey, "2"), 0);
  ASSERT_EQ(Key(kFcCash, "500"), 0);
  ASSERT_EQ(ctx_->swEmpNo, 0);
  EXPECT_EQ(Line(1), "TOTAL      2.00  CASH       5.00   CHANGE     3.00");
  EXPECT_EQ(TrimRight(bridge_.Notification()), "SIGN ON REQUIRED");
}

TEST_F(BottomLineTest, APartTenderShowsTheAmountStillDue) {
  SignOn();
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kPluKey, "2"), 0);
  ASSERT_EQ(Key(kFcCash, "50"), 0);
  EXPECT_EQ(Line(1), "TOTAL      2.00  CASH       0.50   AMT DUE    1.50");
}

// A conversion shows the currency's name (as much as fits beside the
// amount) and the foreign amount due.
TEST_F(BottomLineTest, AConversionShowsTheForeignNameAndAmountDue) {
  SignOn();
  func_key conv = ReadFuncKey(kFcCurrConv1);
  std::memcpy(conv.acName, "EUROPEAN DOLLARS", kFuncNameLen);
  ASSERT_EQ(PutFileRec(F_FUNCKEY, kFcCurrConv1 - 1, 1, &conv), 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ctx_->ubConvNo = 1;
  ctx_->slForeignDue = 1234;
  ctx_->uwLastCode = kFcCurrConv1;
  EXPECT_EQ(ShowBottomLine(ctx_), 0);
  EXPECT_EQ(Line(1), "TOTAL      1.00  EUROPEAN  12.34   AMT DUE   12.34");
}

TEST_F(BottomLineTest, NothingIsDrawnWhileTheDisplayIsHeld) {
  SignOn();
  ctx_->ubDispHold = 1;
  EXPECT_EQ(ShowBottomLine(ctx_), 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(BottomLineTest, TrainingLineIsShownOnceAndCountedOnce) {
  const std::string line = "           *****TRAINING*****";
  ASSERT_EQ(SetOpt(train::kPrintTraining, 0), 0);
  ctx_->ubTrainMode = 1;
  ShowTrainLogo(ctx_);
  EXPECT_TRUE(bridge_.SaleList().empty()) << "not without \"PRINT TRAINING\"";

  ASSERT_EQ(SetOpt(train::kPrintTraining, 1), 0);
  ShowTrainLogo(ctx_);
  ShowTrainLogo(ctx_);
  ASSERT_EQ(bridge_.SaleList().size(), 1u);
  EXPECT_EQ(TrimRight(bridge_.SaleList()[0]), line);
  EXPECT_EQ(ctx_->ubListFirstLine, 1);

  // The register display is cleared: the line comes back, the offset stays.
  ctx_->ubState = ST_READY;
  InitRegLCD(ctx_);
  ASSERT_EQ(bridge_.SaleList().size(), 1u);
  EXPECT_EQ(ctx_->ubListFirstLine, 1);
}

// Training by employee ends: only a training line that was shown gives its
// row back; a check title above the items keeps its place.
TEST_F(BottomLineTest, TrainingEndsWithoutTakingAnotherLinesRow) {
  ASSERT_EQ(SetOpt(train::kPrintTraining, 1), 0);
  struct Case {
    bool shown;
    int want;
  } cases[] = {{false, 1}, {true, 1}};
  for (const Case& c : cases) {
    ctx_->ubListFirstLine = 1;  // the check title
    ctx_->ubTrainLineShown = 0;
    ctx_->ubTrainByEmp = 1;
    ctx_->ubTrainMode = 1;
    if (c.shown) ShowTrainLogo(ctx_);
    TrainClkOnOff(ctx_, 0);
    EXPECT_EQ(ctx_->ubListFirstLine, c.want) << c.shown;
    EXPECT_EQ(ctx_->ubTrainLineShown, 0);
  }
}

TEST_F(BottomLineTest, WasteLineOnlyInWasteMode) {
  ShowWasteLogo(ctx_);
  EXPECT_TRUE(bridge_.SaleList().empty());
  ctx_->ubSaleMode |= kSaleModeWaste;
  ShowWasteLogo(ctx_);
  ASSERT_EQ(bridge_.SaleList().size(), 1u);
  EXPECT_EQ(TrimRight(bridge_.SaleList()[0]), "           ***** WASTE *****");
}

}  // namespace
