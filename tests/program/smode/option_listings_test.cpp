// The system option listing of a first start, all thirteen groups, compared
// byte for byte with its golden file; the card terminal's login password
// prints as asterisks; a heading the layout repeats prints once per copy.
#include "program/smode/option_listings.h"

#include "smode_listing_fixture.h"

namespace {

class OptionListingTest : public SmodeListingTest {
 protected:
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
  for (const char* title : {"GENERAL FUNCTION OPTIONS", "TAX OPTIONS", "E.J. & DETAIL PRINTING OPTIONS"})
    EXPECT_EQ(Count(paper, title), 1u) << title;
  EXPECT_NE(paper.find("        1          "), std::string::npos) << "the rounding ranges\n" << paper;
}

TEST_F(OptionListingTest, TheCardTerminalLoginPasswordPrintsMasked) {
  ASSERT_EQ(SetOptBcd(gen::kGeldkartePassword, 314159), 0);
  NewPaper(13);
  P_SCAN_Prt_PgmSysOpt(0);
  const std::string paper = NewPaper(13);
  EXPECT_EQ(paper.find("314159"), std::string::npos) << paper;
  EXPECT_NE(paper.find("******"), std::string::npos) << paper;
  EXPECT_NE(paper.find("GELDKARTE LOGIN PASSWORD"), std::string::npos) << paper;
}

TEST_F(OptionListingTest, ARepeatedHeadingPrintsOncePerPrinter) {
  const uint8_t two[5] = {0x01, 0x01, 0, 0, 0};
  ASSERT_EQ(PutFileRec(F_RCPT_ROUTE, 0, 1, two, sizeof two), 0);
  NewPaper(13);
  P_SCAN_Prt_PgmSysOpt(6);  // kitchen printing
  const std::string paper = NewPaper(13);
  EXPECT_EQ(Count(paper, "KITCHEN PRINTING/VIDEO OPTIONS"), 2u) << paper;
  EXPECT_EQ(Count(paper, "1.  PRINT AT KP:"), 2u) << paper;
}

}  // namespace
