// Payment by seat as a waiter meets it: the seat lines of the open check on
// the screen, seat 2 touched and paid by CASH, the rest of the check stored
// from the screen; the receipt holds seat 2 alone. And the screen's keypad:
// the result each touch sequence hands the seat payment handler.
#include "gui/tableservice/seat_pay.h"

#include <QTest>
#include <cstring>

#include "check_screen_fixture.h"
#include "store/plu.h"
#include "store/tender_data.h"

namespace {

constexpr int kSeatKey = 209;

class SeatPayTest : public CheckScreenTest {
 protected:
  void RingOnSeats(std::initializer_list<std::pair<int, int>> items) {
    for (auto [seat, plu] : items) {
      ASSERT_EQ(Key(kSeatKey, std::to_string(seat).c_str()), 0) << seat;
      Ring({plu});
    }
  }
  static std::string PluName(int plu) {
    price_plu_main rec{};
    uint8_t code[kPluCodeLen] = {};
    code[kPluCodeLen - 1] = uint8_t((plu / 10) << 4 | plu % 10);
    int position = 0;
    EXPECT_GE(SrhPLU(&rec, code, &position), 0);
    return std::string(rec.acDesc, strnlen(rec.acDesc, sizeof rec.acDesc));
  }
};

TEST_F(SeatPayTest, SeatTwoPaidByCashIsAloneOnTheReceipt) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  RingOnSeats({{1, 1}, {2, 2}, {3, 3}});
  ASSERT_EQ(Key(kSubtotal), 0);
  const size_t before = Paper(13).size();
  QStringList first, second;
  Answers drive;
  drive.CloseEveryBox()
      .LetTimedBoxesPass()
      .Then("SeatPay",
            [&](QDialog& d) {
              first = Rows(d, "SeatPayList");
              TouchRow(d, "SeatPayList", 1);
              Touch(d, "PayCash");
            })
      .Then("SeatPay", [&](QDialog& d) {
        second = Rows(d, "SeatPayList");
        Touch(d, "PayMiscNum");  // STORE CHECK: the rest stays on the check
      });
  EXPECT_EQ(Key(kSeatKey), 0);
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_EQ(drive.boxTexts(), std::vector<std::string>{"SERVED"});
  ASSERT_EQ(first.size(), 3);
  EXPECT_TRUE(first[1].startsWith("SEAT#02")) << first[1].toStdString();
  ASSERT_EQ(second.size(), 2);
  EXPECT_TRUE(second[0].startsWith("SEAT#01") && second[1].startsWith("SEAT#03"));
  EXPECT_EQ(ubMacroStop, 0);

  const std::string receipt = Paper(13).substr(before);
  EXPECT_NE(receipt.find(PluName(2)), std::string::npos) << receipt;
  EXPECT_EQ(receipt.find(PluName(1)), std::string::npos) << receipt;
  EXPECT_EQ(receipt.find(PluName(3)), std::string::npos) << receipt;
  // The seats left are on the check.
  ASSERT_GE(Key(kRecallChk1, "12"), 0);
  std::vector<int> unpaid;
  for (int i = 0; i < ctx_->pxItemzTbl->count; ++i) {
    const itemz_rec* r = ItemRec(ctx_->pxItemzTbl, i);
    if (r->ubType == ITM_PLU && !(r->ubFlag7 & kItm7PaidMask)) unpaid.push_back(r->aubCode[8]);
  }
  EXPECT_EQ(unpaid, (std::vector<int>{1, 3}));
}

// STORE CHECK before any seat is paid stores the check whole.
TEST_F(SeatPayTest, StoreCheckBeforeAnyPaymentStoresTheWholeCheck) {
  ASSERT_EQ(Key(kNewCheck1, "12"), 0);
  RingOnSeats({{1, 1}, {2, 2}});
  ASSERT_EQ(Key(kSubtotal), 0);
  Answers drive;
  drive.CloseEveryBox().LetTimedBoxesPass().Then("SeatPay", [](QDialog& d) { Touch(d, "PayMiscNum"); });
  EXPECT_EQ(Key(kSeatKey), 0);
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_EQ(ctx_->ubState, ST_READY);
  EXPECT_FALSE(ctx_->ulTendFlags & kTfPaySeat);
  ASSERT_GE(Key(kRecallChk1, "12"), 0);
  EXPECT_EQ(Plus(), (std::vector<int>{1, 2}));
}

// The result of the screen for each touch sequence: the payment key, the
// keyed digits and the seat line (over all pages); the engine preselects
// line 3.
TEST_F(SeatPayTest, KeypadSequencesAndTheirResult) {
  remote_global* ctx = ctx_;
  for (int i = 0; i < 12; ++i) std::snprintf(ctx->aacSeatList[i % 20], 33, "SEAT#%02d %20d", i + 1, 100 * (i + 1));
  struct Case {
    const char* what;
    std::vector<const char*> touches;  // "row N" chooses a row, "down"/"up" page
    int displayOnly;
    int code;
    const char* digits;
    int line;
  } cases[] = {
      {"second row of page 1 by CASH", {"down", "row 1", "PayCash"}, 0, 18, "", 11},
      {"2500 by CHEQUE", {"row 4", "Num2", "Num5", "Num00", "PayCheck"}, 0, 21, "2500", 4},
      {"MISC TEND3 with 1000", {"Num3", "PayMisc5", "Num1", "Num0", "Num00", "PayMisc5"}, 0, 121, "1000", 3},
      {"tender 17 refused, then CASH", {"Num1", "Num7", "PayMisc5", "PayCash"}, 0, 18, "", 3},
      {"a tender number, then CASH", {"Num2", "PayMisc5", "Num5", "PayCash"}, 0, 0, "", 3},
      {"a ninth digit clears", {"Num1", "Num00", "Num00", "Num00", "Num1", "Num9", "Num4", "PayCash"}, 0, 18, "4", 3},
      {"part paid: the engine's line", {"row 5", "PayCash"}, 1, 18, "", 3},
      {"part paid, paged: the page's first", {"down", "PayCash"}, 1, 18, "", 10},
      {"store the check", {"row 1", "PayMiscNum"}, 0, 214, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SeatPay dlg;
    dlg.SetContext(ctx);
    dlg.SetLineCount(12);
    dlg.win_create(0, 3);
    dlg.SetSelection(c.displayOnly);
    bool pageShown = true;
    Run(dlg, [&] {
      auto* list = Child<QListWidget>(&dlg, "SeatPayList");
      pageShown = list->count() == 10 && !Child<QPushButton>(&dlg, "SeatPay_Page_Up")->isEnabled();
      for (const char* t : c.touches) {
        if (std::strncmp(t, "row ", 4) == 0) TouchRow(dlg, "SeatPayList", std::atoi(t + 4));
        else if (std::strcmp(t, "down") == 0) Touch(dlg, "SeatPay_Page_Dn");
        else Touch(dlg, t);
      }
    });
    EXPECT_TRUE(pageShown);
    const key_event& r = dlg.Result();
    EXPECT_EQ(r.ulSource, 1u);
    EXPECT_EQ(r.swCode, c.code);
    EXPECT_STREQ(r.acDigits, c.digits);
    EXPECT_EQ(r.swSubCode, c.line);
  }
}

TEST_F(SeatPayTest, TheSecondPageHoldsTheRestAndTheKeyboardPays) {
  SeatPay dlg;
  dlg.SetContext(ctx_);
  dlg.SetLineCount(12);
  dlg.win_create(0, 0);
  dlg.SetSelection(0);
  int rows = -1;
  bool down = true, up = false;
  Run(dlg, [&] {
    Touch(dlg, "SeatPay_Page_Dn");
    rows = Child<QListWidget>(&dlg, "SeatPayList")->count();
    down = Child<QPushButton>(&dlg, "SeatPay_Page_Dn")->isEnabled();
    up = Child<QPushButton>(&dlg, "SeatPay_Page_Up")->isEnabled();
    for (int code : {1005, 1010, 1999, 1021}) Key(&dlg, code);  // 5, 0, an unknown key, CHEQUE
  });
  EXPECT_EQ(rows, 2);
  EXPECT_FALSE(down);
  EXPECT_TRUE(up);
  EXPECT_EQ(dlg.Result().swCode, 21);
  EXPECT_STREQ(dlg.Result().acDigits, "50");
  EXPECT_EQ(dlg.Result().swSubCode, 10);
}

}  // namespace
