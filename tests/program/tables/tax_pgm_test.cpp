// The tax programming form driven as an operator does: each row drawn from
// its record, a type choice rewriting only its two bits, a rate stored as
// five digits (100 % and more refused), TAX TABLE opening the break-point
// editor on that tax, and the form left by CLOSE, DONE and Escape.
#include "program/tables/p_taxpgmdlg.h"

#include <cstring>
#include <memory>

#include "../items/item_dlg_fixture.h"
#include "program/employees/p_jobpayeditdlg.h"
#include "support/entry/answers.h"

namespace {

// The tests place tax records in F_TAXTBL, open the form over them, queue the operator's answers
// and click a row, then check both the record read back and the text drawn. An answer must be
// queued before the click that asks for it, because the click runs the whole entry. ubMacroStop is
// shared with the form: it reads 1 while the form is up and 0 once it has been left.
class TaxPgmDlgTest : public ItemDlgTest {
 protected:
  // ubTaxOpen is a global that outlives the fixture, so it is put back to 0 here for the next
  // test.
  void TearDown() override {
    ubTaxOpen = 0;
    ItemDlgTest::TearDown();
  }
  std::unique_ptr<P_TaxPgmDlg> Open() {
    auto d = std::make_unique<P_TaxPgmDlg>(nullptr);
    d->show();
    return d;
  }
  // Rows are lettered from a zero-based tax: column "Type" and tax 3 give "TaxPgm_Type_d", the row
  // labelled TAX #4.
  static std::string Row(const char* column, int tax) { return std::string("TaxPgm_") + column + "_" + char('a' + tax); }
  // EXPECT is used because ASSERT cannot return from a function that has a result. A failed read
  // therefore marks the test failed but still hands a record back.
  tax_rec Tax(int tax) {
    tax_rec r{};
    EXPECT_EQ(GetFileRec(F_TAXTBL, uint16_t(tax), 1, &r, sizeof r), 1);
    return r;
  }
  void PutTax(int tax, const tax_rec& r) { ASSERT_EQ(PutFileRec(F_TAXTBL, uint16_t(tax), 1, &r, sizeof r), 0); }
};

TEST_F(TaxPgmDlgTest, RowsShowEachTaxsTypeAndRate) {
  for (int t = 0; t < kTaxCount; ++t) PutTax(t, tax_rec{});
  tax_rec addon{};
  // The rate is packed decimal in thousandths of a percent: bytes 00 82 50 read 008250, drawn as
  // 08.250.
  addon.aubRate[1] = 0x82, addon.aubRate[2] = 0x50;  // 8.25 %
  PutTax(1, addon);
  tax_rec table{};
  table.aubRate[1] = 0x50;  // kept while hidden
  // The type sits in bits 1 and 2 as its menu number shifted left once: TAX TABLE is 1, giving
  // 0x02, and VAT is 2, giving 0x04.
  table.ubKind = 0x02;
  PutTax(2, table);
  tax_rec vat{};
  vat.aubRate[0] = 0x09, vat.aubRate[1] = 0x99, vat.aubRate[2] = 0x99;
  vat.ubKind = 0x04;
  PutTax(5, vat);
  auto d = Open();
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_EQ(d->windowTitle().toStdString(), "Tax Programming");
  EXPECT_EQ(Text(d.get(), "TaxPgm_Label"), "TAX PROGRAMMING");
  EXPECT_EQ(Text(d.get(), "TaxPgm_Lbl"), "TAX #");
  EXPECT_EQ(Text(d.get(), "TaxPgm_Type"), "TYPE");
  EXPECT_EQ(Text(d.get(), "TaxPgm_Rate"), "RATE");
  EXPECT_EQ(Text(d.get(), "TaxPgm_Close"), "CLOSE");
  const char* types[] = {"ADD ON", "ADD ON", "TAX TABLE", "ADD ON", "ADD ON", "VAT"};
  const char* rates[] = {"00.000", "08.250", nullptr, "00.000", "00.000", "99.999"};
  for (int t = 0; t < kTaxCount; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(Text(d.get(), Row("Lbl", t)), "TAX #" + std::to_string(t + 1));
    EXPECT_EQ(Text(d.get(), Row("Type", t)), types[t]);
    EXPECT_EQ(Shown(d.get(), Row("Rate", t)), rates[t] != nullptr);
    // A null entry stands for a hidden rate, which has no text to compare.
    if (rates[t]) {
      EXPECT_EQ(Text(d.get(), Row("Rate", t)), rates[t]);
    }
  }
}

TEST_F(TaxPgmDlgTest, TypeChoiceRewritesOnlyItsBitsAndShowsTheKeptRate) {
  tax_rec r{};
  r.aubRate[1] = 0x70;  // 7.000 %, kept under the table type
  // The byte starts as 0xFB. A choice may alter only the bits under 0x06, so ADD ON must leave
  // 0xF9.
  r.ubKind = 0xF9 | 0x02;  // every other bit of the byte set, TAX TABLE
  r.ubNrBreaks = 0x00;
  std::memset(r.aubRest, 0x5A, sizeof r.aubRest);
  PutTax(3, r);
  auto d = Open();
  EXPECT_FALSE(Shown(d.get(), Row("Rate", 3)));
  struct Case {
    const char* answer;
    uint8_t kind;
    const char* type;
  };
  const Case cases[] = {
      {"2", 0xFD, "VAT"},      // 0xF9 | 2 << 1
      {"cancel", 0xFD, "VAT"},
      {"0", 0xF9, "ADD ON"},
      {"0", 0xF9, "ADD ON"},  // the same type again
  };
  // The cases share one form and one record, so each starts from what the last one stored; the
  // cancelled case expects the VAT value of the case before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    rec_.QueueAnswer(c.answer);
    Click(d.get(), Row("Type", 3));
    tax_rec now = Tax(3);
    EXPECT_EQ(now.ubKind, c.kind);
    // The type byte of the copy is set back to its starting value, so that memcmp can cover the
    // whole record and catch a change in any other byte.
    now.ubKind = r.ubKind;
    EXPECT_EQ(std::memcmp(&now, &r, sizeof r), 0) << "only the type bits changed";
    EXPECT_EQ(Text(d.get(), Row("Type", 3)), c.type);
    EXPECT_TRUE(Shown(d.get(), Row("Rate", 3)));
    EXPECT_EQ(Text(d.get(), Row("Rate", 3)), "07.000");
  }
  const std::vector<std::string> seen = rec_.TakeLines();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], "menu TYPE -> 2");
}

TEST_F(TaxPgmDlgTest, RateIsStoredAsFiveDigitsAndAHundredPercentIsRefused) {
  tax_rec r{};
  r.ubKind = 0xF0;
  r.aubRest[0] = 0x11;
  PutTax(0, r);
  auto d = Open();
  struct Case {
    const char* answer;
    uint8_t b0, b1, b2;
    const char* shown;
    bool refused;
  };
  // Order matters here too: a refused or cancelled entry expects the bytes of the last accepted
  // one, so 100.000 still finds 8.250 in the record.
  const Case cases[] = {
      {"99.999", 0x09, 0x99, 0x99, "99.999", false},
      {"8.25", 0x00, 0x82, 0x50, "08.250", false},
      {"100.000", 0x00, 0x82, 0x50, "08.250", true},
      {"150", 0x00, 0x01, 0x50, "00.150", false},  // no point: thousandths
      {"12.3456", 0x00, 0x01, 0x50, "00.150", true},
      {"cancel", 0x00, 0x01, 0x50, "00.150", false},
      {"0", 0x00, 0x00, 0x00, "00.000", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    rec_.QueueAnswer(c.answer);
    Click(d.get(), Row("Rate", 0));
    const tax_rec now = Tax(0);
    EXPECT_EQ(now.aubRate[0], c.b0);
    EXPECT_EQ(now.aubRate[1], c.b1);
    EXPECT_EQ(now.aubRate[2], c.b2);
    EXPECT_EQ(now.ubKind, 0xF0);
    EXPECT_EQ(now.aubRest[0], 0x11);
    EXPECT_EQ(Text(d.get(), Row("Rate", 0)), c.shown);
    // Taking the lines in every round empties the log, so seen[0] is this round's rate question.
    const std::vector<std::string> seen = rec_.TakeLines();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].find(" refused") != std::string::npos, c.refused) << seen[0];
  }
  rec_.QueueAnswer("12.5");
  Click(d.get(), Row("Rate", 0));
  const std::vector<std::string> seen = rec_.TakeLines();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], "num RATE -> 12.5") << "asked with the rate stored first";
}

// TAX TABLE opens the break-point editor on that tax, every time it is
// chosen; the type is stored before it opens.
TEST_F(TaxPgmDlgTest, TaxTableOpensTheBreakPointEditorOnThatTax) {
  PutTax(4, tax_rec{});
  auto d = Open();
  std::vector<std::string> titles;
  std::vector<uint8_t> kinds;
  // This runs while the form's click is still waiting on the editor. Reading the record here shows
  // that the type was already stored; read after the click, it could not tell the order.
  const auto edit = [&](QDialog& editor) {
    titles.push_back(Text(&editor, "JobPayEdit_Label"));
    kinds.push_back(Tax(4).ubKind);
    // Queued inside the handler, this answer comes after the menu has used up its "1" and so
    // reaches the editor's first button.
    rec_.QueueAnswer("0.40");  // the maximum non-taxable amount
    Click(&editor, "JobPayEdit_Btn_a");
    Key(&editor, 1037);
  };
  Answers answers;
  // One handler is lined up for each of the two rounds below.
  answers.Then("P_JobPayEditDlg", edit).Then("P_JobPayEditDlg", edit);
  for (int round = 0; round < 2; ++round) {
    rec_.QueueAnswer("1");
    Click(d.get(), Row("Type", 4));
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"TAX#5 BY TABLE", "TAX#5 BY TABLE"}));
  EXPECT_EQ(kinds, (std::vector<uint8_t>{0x02, 0x02}));
  EXPECT_EQ(Text(d.get(), Row("Type", 4)), "TAX TABLE");
  EXPECT_FALSE(Shown(d.get(), Row("Rate", 4)));
  const tax_rec now = Tax(4);
  // 0.40 is 40 cents, and those two decimal digits fill byte 2 of the amount.
  EXPECT_EQ(now.aubNotaxAmt[2], 0x40) << "the editor stored its table";
  EXPECT_EQ(ubMacroStop, 1) << "the form still holds macro playback off";
}

TEST_F(TaxPgmDlgTest, CloseDoneAndEscapeLeaveTheForm) {
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    auto d = Open();
    ASSERT_EQ(ubMacroStop, 1);
    if (how == 0) Click(d.get(), "TaxPgm_Close");
    else Key(d.get(), how == 1 ? 1037 : int(Qt::Key_Escape));
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(ubMacroStop, 0);
  }
  // A fresh form is needed, since those in the loop have all been closed.
  auto d = Open();
  Key(d.get(), 1095);  // PAGE DOWN: nothing to page
  EXPECT_TRUE(d->isVisible());
}

}  // namespace
