// Deposit entry as a waiter meets it: the DEPOSIT key on an open check, the
// amounts keyed by touch and by the terminal's keys, OK books them on the
// check; an amount that does not fit an amount is refused with RANGE OVER
// and the amounts stay as they were; CANCEL books nothing.
#include "gui/tableservice/deposit_dlg.h"

#include <QTest>

#include "check_screen_fixture.h"
#include "engine/checkfile/check_store.h"

namespace {

constexpr int kDepositKey = 201;

class DepositTest : public CheckScreenTest {
 protected:
  void SetUp() override {
    CheckScreenTest::SetUp();
    ASSERT_EQ(SetOpt(track::kDepositTracking[0], 1), 0);
    ASSERT_EQ(Key(kNewCheck1, "12"), 0);
    Ring({1});
  }
  const check_head& Head() const { return *reinterpret_cast<const check_head*>(ctx_->pubPbal); }
  // Touches on the keypad for the characters of `keys`.
  static void Keypad(QDialog& d, const char* keys) {
    for (const char* k = keys; *k; ++k) {
      if (*k == '.') Touch(d, "DepositDot");
      else Touch(d, ("Deposit" + std::string(1, *k)).c_str());
    }
  }
  static QString Amount(QDialog& d, const char* label) { return Text(d, label).trimmed(); }
};

TEST_F(DepositTest, AmountsKeyedAreAddedUpAndBookedOnTheCheck) {
  QString cash, cheque, charge, entry, total, before;
  Answers drive;
  drive.CloseEveryBox().Then("Deposit", [&](QDialog& d) {
    before = Amount(d, "DepositTotalAmt");
    Keypad(d, "1250");
    entry = Amount(d, "DepositInput");
    Touch(d, "DepositCash");
    Keypad(d, "12.5");
    Touch(d, "DepositCash");  // 12.50 + 12.50
    Keypad(d, "12.05");
    Touch(d, "DepositCheck");
    Touch(d, "DepositPlusMinus");
    Keypad(d, "1");
    Key(&d, 1134);  // MISC TEND16 on the keyboard: -0.01
    cash = Amount(d, "DepositCashAmt");
    cheque = Amount(d, "DepositCheckAmt");
    charge = Amount(d, "DepositChargeAmt");
    total = Amount(d, "DepositTotalAmt");
    Key(&d, 1037);  // DONE: OK
  });
  ASSERT_EQ(Key(kDepositKey), 0);
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_TRUE(drive.boxTexts().empty());
  EXPECT_EQ(entry, "12.50");
  EXPECT_EQ(cash, "25.00");
  EXPECT_EQ(cheque, "12.05");
  EXPECT_EQ(charge, "-0.01");
  EXPECT_EQ(before, "-1.00") << "nothing deposited, the check holds 1.00";
  EXPECT_EQ(total, "36.04");
  EXPECT_EQ(Head().aslDeposit[0], 2500);
  EXPECT_EQ(Head().aslDeposit[1], 1205);
  EXPECT_EQ(Head().aslDeposit[2], -1);
  EXPECT_FALSE(DialogOpenFlag());
}

// Keys that do not fit the entry are not taken.
TEST_F(DepositTest, EntryTakesNoMoreDecimalsThanTheSystemHas) {
  struct Case {
    const char* keys;
    const char* shown;
  } cases[] = {{"12.345", "12.34"}, {"12.00", "12.00"}, {"12.009", "12.00"}, {"..5", "0.05"}, {"5..", "5."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Deposit dlg;
    QString shown;
    Run(dlg, [&] {
      Keypad(dlg, c.keys);
      shown = Amount(dlg, "DepositInput");
      Touch(dlg, "DepositCancel");
    });
    EXPECT_EQ(shown, c.shown);
  }
}

// An amount beyond what an amount holds is refused whole, never wrapped or
// taken as nothing; the amounts keyed before stay.
TEST_F(DepositTest, AmountsThatDoNotFitAreRefused) {
  QString cash, cheque;
  Answers drive;
  drive.CloseEveryBox().Then("Deposit", [&](QDialog& d) {
    Keypad(d, "500");
    Touch(d, "DepositCash");
    Keypad(d, "2100000000");  // over the largest amount
    Touch(d, "DepositCash");
    Keypad(d, "99999999999999999999");  // beyond any group
    Touch(d, "DepositCheck");
    Keypad(d, "2000000000");
    Touch(d, "DepositCheck");
    Keypad(d, "2000000000");
    Touch(d, "DepositCheck");  // the cheque amount would leave the range
    cash = Amount(d, "DepositCashAmt");
    cheque = Amount(d, "DepositCheckAmt");
    Touch(d, "DepositOK");
  });
  ASSERT_EQ(Key(kDepositKey), 0);
  EXPECT_EQ(drive.boxTexts(), (std::vector<std::string>(3, "RANGE OVER")));
  EXPECT_EQ(cash, "5.00");
  EXPECT_EQ(cheque, "20000000.00");
  EXPECT_EQ(Head().aslDeposit[0], 500);
  EXPECT_EQ(Head().aslDeposit[1], 2000000000);
}

TEST_F(DepositTest, CancelBooksNothing) {
  const int lines = ctx_->pxItemzTbl->count;
  Answers drive;
  drive.CloseEveryBox().Then("Deposit", [&](QDialog& d) {
    Keypad(d, "500");
    Touch(d, "DepositCash");
    Key(&d, 1016);  // CANCEL on the keyboard
  });
  ASSERT_EQ(Key(kDepositKey), 0);
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_EQ(Head().aslDeposit[0], 0);
  EXPECT_EQ(ctx_->pxItemzTbl->count, lines);
}

}  // namespace
