// The system option listing of a first start, all thirteen groups, compared
// byte for byte with its golden file; the card terminal's login password
// prints as asterisks; a heading the layout repeats prints once per copy.
#include "reports/listings/option_listings.h"

#include "smode_listing_fixture.h"
#include "store/func_key.h"

namespace {

class OptionListingTest : public SmodeListingTest {
 protected:
  // Counts a heading instead of just finding it, because a heading printed twice is as wrong here
  // as a missing one.
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

TEST_F(OptionListingTest, AllGroupsOfAFirstStartPrintTheirGoldenPaper) {
  NewPaper(13);
  EXPECT_EQ(P_SCAN_Prt_PgmSysOpt(kAllOptionGroups), 0);
  const std::string paper = NewPaper(13);
  ExpectGoldenPaper("sys_opt_all_groups.txt", paper);
  // One copy is printed, so a heading that the layout repeats must still appear once.
  for (const char* title : {"GENERAL FUNCTION OPTIONS", "TAX OPTIONS", "E.J. & DETAIL PRINTING OPTIONS"})
    EXPECT_EQ(Count(paper, title), 1u) << title;
  EXPECT_NE(paper.find("        1          "), std::string::npos) << "the rounding ranges\n" << paper;
}

TEST_F(OptionListingTest, TheCardTerminalLoginPasswordPrintsMasked) {
  ASSERT_EQ(SetOptBcd(gen::kGeldkartePassword, 314159), 0);
  NewPaper(13);
  P_SCAN_Prt_PgmSysOpt(0);
  const std::string paper = NewPaper(13);
  // The stored digits must be gone and asterisks present; the label checked last shows that the
  // option itself was listed.
  EXPECT_EQ(paper.find("314159"), std::string::npos) << paper;
  EXPECT_NE(paper.find("******"), std::string::npos) << paper;
  EXPECT_NE(paper.find("GELDKARTE LOGIN PASSWORD"), std::string::npos) << paper;
}

TEST_F(OptionListingTest, ARepeatedHeadingPrintsOncePerPrinter) {
  // Two of the five slots name the same printer, so both copies land on paper 13.
  const uint8_t two[5] = {0x01, 0x01, 0, 0, 0};
  ASSERT_EQ(PutFileRec(F_RCPT_ROUTE, 0, 1, two, sizeof two), 0);
  NewPaper(13);
  P_SCAN_Prt_PgmSysOpt(6);  // kitchen printing
  const std::string paper = NewPaper(13);
  // Two copies make two headings. More would mean that the heading was repeated within a copy,
  // fewer that the second copy left it out.
  EXPECT_EQ(Count(paper, "KITCHEN PRINTING/VIDEO OPTIONS"), 2u) << paper;
  EXPECT_EQ(Count(paper, "1.  PRINT AT KP:"), 2u) << paper;
}

}  // namespace

namespace {

// Adds no helpers; the class gives the function key tests a suite name of their own.
class FuncKeyListingTest : public SmodeListingTest {};

TEST_F(FuncKeyListingTest, KeysOfAFirstStartPrintTheirGoldenPaper) {
  NewPaper(13);
  // The bounds are record numbers from 0 with the end left out, while keys count from 1: (0, 40)
  // prints keys 1 to 40, and (146, 147) prints key 147 alone.
  EXPECT_EQ(P_SCAN_Prt_AllFuncKey(0, 40), 0);
  ExpectGoldenPaper("func_keys_1_40.txt", NewPaper(13));
  EXPECT_EQ(P_SCAN_Prt_AllFuncKey(146, 147), 0);
  ExpectGoldenPaper("func_key_147.txt", NewPaper(13));
}

TEST_F(FuncKeyListingTest, CodesOutsideTheProgrammableKeysPrintNothing) {
  NewPaper(13);
  // This range covers keys 281 to 600. They are passed over without an error, so the result is
  // still 0.
  EXPECT_EQ(P_SCAN_Prt_AllFuncKey(280, 600), 0);
  const std::string paper = NewPaper(13);
  EXPECT_EQ(paper.find("FUNCTION KEY #"), std::string::npos) << paper;
  // Key 601 lies beyond that gap and does print, so the programmable keys are not one unbroken
  // range.
  EXPECT_EQ(P_SCAN_Prt_AllFuncKey(600, 601), 0);
  const std::string screen = NewPaper(13);
  EXPECT_NE(screen.find("FUNCTION KEY #601 PROGRAMMING"), std::string::npos) << screen;
}

TEST_F(FuncKeyListingTest, APercentKeyPrintsItsRateWithThreeDecimalsUnlessItIsAnAmount) {
  func_key pct = ReadFuncKey(157);
  // The packed digits 1250 serve both halves of the test. Bit 0x20 of ubStatus2 decides how they
  // read: clear, they are a rate with three decimals, 1.250; set, an amount with two, 12.50.
  pct.aubAmount[2] = 0x12;
  pct.aubAmount[3] = 0x50;
  pct.ubStatus2 &= uint8_t(~0x20);  // PERCENT
  // Key 157 is stored in record 156, and the listing is asked for by record number.
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 156, 1, &pct), 0);
  NewPaper(13);
  P_SCAN_Prt_AllFuncKey(156, 157);
  const std::string percent = NewPaper(13);
  EXPECT_NE(percent.find("1.250"), std::string::npos) << percent;
  pct.ubStatus2 |= 0x20;  // AMOUNT
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 156, 1, &pct), 0);
  P_SCAN_Prt_AllFuncKey(156, 157);
  const std::string amount = NewPaper(13);
  EXPECT_NE(amount.find("12.50"), std::string::npos) << amount;
}

}  // namespace
