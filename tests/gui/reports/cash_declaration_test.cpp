// The cash declaration as the manager counts the drawer: the pads, the
// float kept between openings, the printout with the cash over or short,
// and what a printed declaration lets the reports do.
#include "gui/reports/cash_declaration_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <random>

#include "devices/drawer.h"
#include "engine/kill_child.h"
#include "gui/reports/display_fixture.h"
#include "platform/pwfail.h"
#include "reports/cash_declaration.h"
#include "store/errors.h"
#include "support/entry/answers.h"

namespace {

class CashDeclarationTest : public DisplayDialogTest {
 protected:
  static constexpr int kCashInDrawer = 102;
  // The level-1 cash-in-drawer amount, in cents.
  static void SetExpected(int32_t amount) {
    const alloc_para* a = MemAllocRec();
    const int c = a->uwCntDigits / 2 + 1, amt = a->uwAmtDigits / 2 + 1;
    std::vector<uint8_t> rec(size_t(c + amt), 0);
    const int32_t count = 1;
    ASSERT_GE(BcdChg(LF, &count, 4, rec.data(), uint16_t(c)), 0);
    ASSERT_GE(BcdChg(LF, &amount, 4, rec.data() + c, uint16_t(amt)), 0);
    ASSERT_EQ(PutFileRec(F_FIN1, kCashInDrawer, 1, rec.data(), rec.size()), 0);
  }
  // Touches pad keys: a digit, "00", "X" for X/TIME, or a denomination key
  // by its caption with a "$" before it ("$20", "$50c", "$FLOAT", "$CLR").
  static void Touch(QDialog& d, std::initializer_list<const char*> keys) {
    for (const std::string key : keys) {
      std::string name;
      if (key == "X") name = "XzCashDecBtnDot";
      else if (key == "$FLOAT") name = "XzCashDecWXNFloat";
      else if (key == "$CLR") name = "XzCashDecFunc20";
      else if (key[0] == '$') name = "XzCashDecWXN" + key.substr(1);
      else name = "XzCashDecBtn" + key;
      auto* b = d.findChild<QPushButton*>(QString::fromStdString(name));
      ASSERT_NE(b, nullptr) << name;
      QTest::mouseClick(b, Qt::LeftButton);
    }
  }
  // Keys the digits of `digits` one by one.
  static void Digits(QDialog& d, const std::string& digits) {
    for (char c : digits) Touch(d, {std::string(1, c).c_str()});
  }
  static std::string Cell(QDialog& d, int row, int col) {
    auto* t = d.findChild<QTableWidget*>("XzCashDecTable");
    return t->item(row, col)->text().toStdString();
  }
  static std::string Entry(QDialog& d) { return d.findChild<QLabel*>("XzCashDecLabel")->text().toStdString(); }
};

TEST_F(CashDeclarationTest, ThePadsCountPiecesAndTheFloatAsTheManagerKeysThem) {
  StoreDeclaredFloat(0);
  XzCashDecWXN dlg;
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_EQ(Cell(dlg, 0, 1), "0.00");
  Touch(dlg, {"3", "X"});
  EXPECT_EQ(Entry(dlg), "3 X/TIME");
  Touch(dlg, {"$20"});
  EXPECT_EQ(Cell(dlg, 4, 0), "3");
  EXPECT_EQ(Cell(dlg, 4, 1), "60.00");
  Touch(dlg, {"$20"});  // without X/TIME: one more note
  EXPECT_EQ(Cell(dlg, 4, 0), "4");
  EXPECT_EQ(Cell(dlg, 4, 1), "80.00");
  Touch(dlg, {"5", "$50c"});  // keyed digits without X/TIME count one piece
  EXPECT_EQ(Cell(dlg, 9, 0), "1");
  Touch(dlg, {"4", "X", "X", "$10"});  // the second X/TIME empties the number
  EXPECT_EQ(Cell(dlg, 5, 0), "0");
  EXPECT_EQ(Cell(dlg, 5, 1), "0.00");
  EXPECT_EQ(Cell(dlg, 16, 1), "80.50");
  Digits(dlg, "123456789");
  Touch(dlg, {"00"});
  EXPECT_EQ(Entry(dlg), "1234567.89") << "the entry holds nine digits at most";
  Touch(dlg, {"$CLR"});
  Digits(dlg, "1250");
  EXPECT_EQ(Entry(dlg), "12.50");
  Touch(dlg, {"$CLR"});
  Digits(dlg, "10000");
  Touch(dlg, {"$FLOAT"});
  EXPECT_EQ(Cell(dlg, 0, 1), "100.00");
  EXPECT_EQ(Cell(dlg, 16, 1), "-19.50");

  // Nine-digit counts of the largest note stay exact: the totals are 64-bit.
  Digits(dlg, "999999999");
  Touch(dlg, {"X", "$200"});
  EXPECT_EQ(Cell(dlg, 1, 1), "199999999800.00");
  EXPECT_EQ(dlg.declaration().total, 19999999980000LL + 8050);
}

TEST_F(CashDeclarationTest, TheFloatIsKeptUntilResetAndTheSystemDecimalsAreUsed) {
  {
    XzCashDecWXN dlg;
    Digits(dlg, "15000");
    Touch(dlg, {"$FLOAT"});
    Answers answers;
    answers.Click("XzCashDecWXN", {"XzCashDecOK"});
    EXPECT_EQ(dlg.exec(), 0);
    EXPECT_EQ(ubMacroStop, 0);
  }
  {
    XzCashDecWXN dlg;
    EXPECT_EQ(Cell(dlg, 0, 1), "150.00");
    EXPECT_EQ(Cell(dlg, 16, 1), "-150.00");
    Answers answers;
    answers.Click("XzCashDecWXN", {"XzCashDecReset"});
    EXPECT_EQ(dlg.exec(), 0);
  }
  XzCashDecWXN after;
  EXPECT_EQ(Cell(after, 0, 1), "0.00");

  // With three decimals a note of 20 is 20.000 and the float is keyed in
  // thousandths.
  ASSERT_EQ(SetOpt(smode::kDecimalPosition, 3), 0);
  XzCashDecWXN three;
  Touch(three, {"$20"});
  Digits(three, "1500");
  Touch(three, {"$FLOAT"});
  EXPECT_EQ(Cell(three, 4, 1), "20.000");
  EXPECT_EQ(Cell(three, 16, 1), "18.500");
}

TEST_F(CashDeclarationTest, OverShortAndAFailedReadOfTheExpectedCash) {
  StoreDeclaredFloat(0);
  for (const auto& [expected, line] : {std::pair{5000, "CASH SHORT :                      -20.00"},
                                       std::pair{1000, "CASH OVER  :                       20.00"},
                                       std::pair{3000, "EXACT MATCH IN CASH AMOUNT"}}) {
    SCOPED_TRACE(line);
    SetExpected(expected);
    ClearPaper();
    XzCashDecWXN dlg;
    Touch(dlg, {"$20", "$10"});
    ClickButtons(dlg, {"XzCashDecPrint"});
    const std::string paper = Paper();
    EXPECT_NE(paper.find(line), std::string::npos) << paper;
    EXPECT_NE(paper.find("20  Note                           20.00"), std::string::npos) << paper;
    EXPECT_NE(paper.find("TILL CASH                          30.00"), std::string::npos) << paper;
  }

  // Without the level-1 financial totals there is no expected cash: the
  // screen says so and the printout shows no over or short.
  paxFileTab[F_FIN1].max = 0;
  ClearPaper();
  std::unique_ptr<XzCashDecWXN> dlg;
  Answers answers;
  answers.CloseEveryBox();
  dlg = std::make_unique<XzCashDecWXN>();
  ASSERT_EQ(answers.boxTexts().size(), 1u);
  Touch(*dlg, {"$20"});
  ClickButtons(*dlg, {"XzCashDecPrint"});
  const std::string paper = Paper();
  EXPECT_EQ(paper.find("CASH OVER"), std::string::npos);
  EXPECT_EQ(paper.find("CASH SHORT"), std::string::npos);
  EXPECT_EQ(paper.find("EXACT MATCH"), std::string::npos);
  EXPECT_NE(paper.find("CASH IN DRAWER:"), std::string::npos) << paper;
}

// With "3.  CASH DECLARATION COMPULSORY" a report runs once the
// declaration has been printed, and a Z's close asks for a new one.
TEST_F(CashDeclarationTest, APrintedDeclarationLetsTheReportsRun) {
  ASSERT_EQ(SetOpt(report::kCashDeclCompulsory, 1), 0);
  ScreenJob(kFinancial, 0);
  EXPECT_EQ(XZReportRun(kFinancial, 0, 0, 0), kErrCashDeclaration);
  {
    XzCashDecWXN dlg;
    Answers answers;
    answers.Click("XzCashDecWXN", {"XzCashDecOK"});
    dlg.exec();
  }
  EXPECT_EQ(XZReportRun(kFinancial, 0, 0, 0), kErrCashDeclaration) << "a declaration not printed does not count";
  {
    XzCashDecWXN dlg;
    Answers answers;
    answers.Click("XzCashDecWXN", {"XzCashDecPrint", "XzCashDecOK"});
    dlg.exec();
  }
  EXPECT_EQ(XZReportRun(kFinancial, 0, 0, 0), 0);
}

TEST_F(CashDeclarationTest, TheDrawerOpensAsItsOptionSays) {
  ctx_->swEmpNo = 1;
  for (const int open : {0, 1}) {
    ASSERT_EQ(SetOpt(drawer::kOpenDuringCashDeclaration, open), 0);
    DrawerResetCounts();
    size_t steps = 0;
    Answers answers;
    answers.Then("XzCashDecWXN", [&](QDialog& d) {
      ++steps;
      ClickButtons(d, {"XzCashDecCancel"});
    });
    RunCashDeclaration(ctx_);
    int opened = 0;
    for (int d = 1; d <= 4; ++d) opened += DrawerOpenCount(d);
    EXPECT_EQ(opened, open) << "option " << open;
    EXPECT_EQ(steps, 1u);
  }
  ctx_->swEmpNo = 0;
}

// The float is stored whole or not at all, whenever the process dies.
TEST_F(CashDeclarationTest, TheStoredFloatIsNeverTorn) {
  std::mt19937 rng{std::random_device{}()};
  constexpr int64_t kA = 1111111111, kB = 8888888888;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SramUnmap();
    const kill_result run = KillChildAtRandom(
        [&](int fd) {
          bool first = false;
          if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
          LoadProgrammedData(0);
          for (int64_t v = kA;; v = v == kA ? kB : kA) {
            StoreDeclaredFloat(v);
            char done = 1;
            if (::write(fd, &done, 1) != 1) _exit(4);
          }
        },
        rng, 500);
    ASSERT_TRUE(run.killed);
    ASSERT_FALSE(Restart());
    const int64_t f = ReadDeclaredFloat();
    EXPECT_TRUE(f == kA || f == kB) << f;
  }
}

}  // namespace
