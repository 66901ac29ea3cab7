// The tax, message, time period and time-activation listings: each listing
// of a first start against its golden paper; a programmed tax table, VAT
// rate, logo line, time period and time-activated string report as they
// print; a programmed error label that is no format.
#include "reports/listings/tax_msg_time_listings.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/sale/tax.h"
#include "reports/listings/scan_entries.h"
#include "smode_listing_fixture.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

// Each test programs records in the store, runs a listing onto the receipt paper and reads that
// paper back. NewPaper(13) brackets a run: the call before it drops what earlier steps printed,
// the call after it hands over the new text. A first start is compared whole with golden files.
// Programmed values are checked by finding a heading with LineAt among the lines from PaperLines
// and reading at fixed offsets below it. A record's index is one less than the number printed for
// it.
class TaxMsgTimeListingTest : public SmodeListingTest {
 protected:
  // Trailing blanks go so that expected lines need no padding, but a blank line stays as an empty
  // entry; dropping it would shift the offsets counted from a heading.
  static std::vector<std::string> PaperLines(const std::string& paper) {
    std::vector<std::string> lines;
    std::stringstream s(paper);
    for (std::string l; std::getline(s, l);) {
      while (!l.empty() && l.back() == ' ') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }
  // The index of the first line equal to `line` (trailing blanks aside), or -1.
  static int LineAt(const std::vector<std::string>& lines, const std::string& line) {
    // The whole line must match and the first match wins. Callers check for -1 before adding an
    // offset, since they index the vector without a range check.
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == line) return int(i);
    return -1;
  }
  // A text slot is 44 bytes and is cleared first so that no tail of a longer old text stays. The
  // length is not checked: up to 43 characters leave a closing zero.
  static void SetDescText(int n, const char* text) {
    uint8_t* at = pxData + sysvar::kDescTexts + n * 44;
    std::memset(at, 0, 44);
    std::memcpy(at, text, std::strlen(text));
  }
};

TEST_F(TaxMsgTimeListingTest, AFirstStartPrintsItsGoldenPaper) {
  struct Case {
    const char* golden;
    int (*print)();
  };
  // Captureless lambdas turn into plain function pointers, so listings with and without an
  // argument share one table.
  const Case cases[] = {
      {"tax_first_start.txt", [] { return P_SCAN_Prt_TaxPgm(); }},
      {"msg_0_logo.txt", [] { return P_SCAN_Prt_Message(0); }},
      {"msg_1_error.txt", [] { return P_SCAN_Prt_Message(1); }},
      {"msg_2_system.txt", [] { return P_SCAN_Prt_Message(2); }},
      {"msg_3_financial.txt", [] { return P_SCAN_Prt_Message(3); }},
      {"msg_4_employee.txt", [] { return P_SCAN_Prt_Message(4); }},
      {"msg_5_endorse.txt", [] { return P_SCAN_Prt_Message(5); }},
      {"msg_6_guest_logo.txt", [] { return P_SCAN_Prt_Message(6); }},
      {"msg_7_validation.txt", [] { return P_SCAN_Prt_Message(7); }},
      {"msg_8_alpha.txt", [] { return P_SCAN_Prt_Message(8); }},
      {"time_periods_63.txt", [] { return P_SCAN_Prt_TimePeriod(63); }},
      {"time_pmix_70.txt", [] { return P_SCAN_Prt_TimePeriod(70); }},
      {"time_activated.txt", [] { return P_SCAN_Prt_TimeActFunc(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    NewPaper(13);
    EXPECT_EQ(c.print(), 0);
    ExpectGoldenPaper(c.golden, NewPaper(13));
  }
  // 9 lies just past the last kind, 8, and 64 is neither 63 nor 70.
  NewPaper(13);
  P_SCAN_Prt_Message(9);
  P_SCAN_Prt_TimePeriod(64);
  EXPECT_EQ(NewPaper(13).find("PROGRAMMING"), std::string::npos) << "no such message kind or listing code";
}

TEST_F(TaxMsgTimeListingTest, AProgrammedTaxTableAndVatRatePrintAsProgrammed) {
  ASSERT_EQ(SetOpt(smode::kDecimalPosition, 0), 0);
  tax_rec table{};
  table.ubKind = TAX_TABLE << 1;
  table.aubNotaxAmt[2] = 0x05;
  table.ubNrBreaks = 0x04;
  // The steps are packed decimal 10, 20, 30 and 40. The paper shows running sums on top of the
  // non-taxable 5: 15, 35, 65 and 105.
  const uint8_t steps[4] = {0x10, 0x20, 0x30, 0x40};
  for (int i = 0; i < 4; ++i) table.aubBreaks[i][1] = steps[i];
  table.aubNrTtl[2] = 0x00;
  table.aubNrTtl[1] = 0x01;  // 100, the sum of the steps
  ASSERT_GE(PutFileRec(F_TAXTBL, 2, 1, &table, sizeof table), 0);
  tax_rec vat{};
  vat.ubKind = TAX_VAT << 1;
  vat.aubRate[1] = 0x75;  // 07.500
  ASSERT_GE(PutFileRec(F_TAXTBL, 1, 1, &vat, sizeof vat), 0);

  NewPaper(13);
  P_SCAN_Prt_TaxPgm();
  const auto lines = PaperLines(NewPaper(13));
  const int vatAt = LineAt(lines, "TAX #2 BY VAT");
  ASSERT_GE(vatAt, 0);
  EXPECT_EQ(lines[size_t(vatAt + 1)], "RATE                              07.500");
  const int at = LineAt(lines, "TAX #3 BY TAX TABLE");
  ASSERT_GE(at, 0);
  const std::vector<std::string> want = {
      "MAXIMUM NON-TAXABLE AMOUNT         00005",
      "FIRST TAX AMOUNT CHARGED            0000",
      "# OF NON REPEAT BREAKS                04",
      "# OF REPEAT BREAKS                    00",
      "BREAK POINT 1                       0015",
      "BREAK POINT 2                       0035",
      "BREAK POINT 3                       0065",
      "BREAK POINT 4                       0105",
      "",
      "TAX #4 BY ADD ON",
  };
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[size_t(at + 1) + i], want[i]) << i;
}

// A tax table the conversion refuses shows its error and still prints.
TEST_F(TaxMsgTimeListingTest, ATaxTableThatDoesNotConvertShowsItsErrorAndPrints) {
  tax_rec table{};
  table.ubKind = TAX_TABLE << 1;
  table.ubNrBreaks = 0x01;
  table.aubBreaks[0][1] = 0xFA;  // not a decimal digit
  ASSERT_GE(PutFileRec(F_TAXTBL, 0, 1, &table, sizeof table), 0);
  // Reading the errors empties the list, so the later check sees only what this listing raised.
  Errors();
  NewPaper(13);
  EXPECT_EQ(P_SCAN_Prt_TaxPgm(), 0);
  EXPECT_FALSE(Errors().empty());
  const auto lines = PaperLines(NewPaper(13));
  // The heading of the refused table and that of a later tax show that the listing goes on past
  // the error.
  EXPECT_GE(LineAt(lines, "TAX #1 BY TAX TABLE"), 0);
  EXPECT_GE(LineAt(lines, "TAX #6 BY ADD ON"), 0);
}

TEST_F(TaxMsgTimeListingTest, AProgrammedLogoLineAndTimePeriodPrintAsProgrammed) {
  // One option byte and ten lines of 40 characters make 401. Line index 6 starts at byte 1 + 240 =
  // 241.
  uint8_t logo[401] = {};
  logo[0] = 0x02;  // LEFT
  std::memcpy(logo + 1 + 40 * 6, "THANK YOU", 9);  // postamble #2
  ASSERT_GE(PutFileRec(F_LOGO_MSG, 0, 1, logo, sizeof logo), 0);
  NewPaper(13);
  P_SCAN_Prt_Message(0);
  auto lines = PaperLines(NewPaper(13));
  EXPECT_GE(LineAt(lines, "JUSTIFY :     LEFT"), 0);
  const int post = LineAt(lines, "POSTAMBLE #2:");
  ASSERT_GE(post, 0);
  EXPECT_EQ(lines[size_t(post + 1)], "THANK YOU");

  Allocate([](alloc_para& a) { a.uwTimePeriods = 48; });
  // Start and end are packed hours and minutes, so 0x11, 0x30 reads 11:30. In the fifth byte 0x02
  // prints as (Y) and 0 as (N).
  const uint8_t lunch[8] = {0x11, 0x30, 0x14, 0x00, 0x02}, off[8] = {0x99, 0x99, 0x99, 0x99, 0x00};
  ASSERT_GE(PutFileRec(F_TIME_PER, 1, 1, lunch, sizeof lunch), 0);
  ASSERT_GE(PutFileRec(F_TIME_PER, 4, 1, off, sizeof off), 0);
  ASSERT_GE(PutFileRec(F_TIME_PER, 47, 1, lunch, sizeof lunch), 0);
  NewPaper(13);
  P_SCAN_Prt_TimePeriod(63);
  lines = PaperLines(NewPaper(13));
  const int head = LineAt(lines, "# OF PERIODS SET IN MEMORY : 48");
  ASSERT_GE(head, 0);
  // Period 1 is directly below the heading, so period n of the first twelve is at head + n. The
  // left column is 20 characters wide.
  EXPECT_EQ(lines[size_t(head + 2)].substr(0, 20), " 2 (Y) 11:30-14:00  ");
  EXPECT_EQ(lines[size_t(head + 5)].substr(0, 20), " 5 (N) 99:99-99:99  ");
  // The second block pairs 25 with 37, ..., 36 with 48.
  EXPECT_EQ(lines[size_t(head + 13)].substr(0, 2), "25");
  EXPECT_EQ(lines[size_t(head + 13)].substr(20, 2), "37");
  // With twelve rows to a block, period 36 and its partner 48 are on row 12 + 12 = 24.
  EXPECT_EQ(lines[size_t(head + 24)].substr(20), "48 (Y) 11:30-14:00");
}

TEST_F(TaxMsgTimeListingTest, AStringReportOnASpecificDayPrintsItsIrcFields) {
  uint8_t rec[8] = {};
  rec[0] = 0x02;                   // IRC ALL
  rec[1] = 0x22, rec[2] = 0x15;    // 22:15
  rec[5] = 0x01 | (12 << 4);       // a specific date in December
  // The day fills the upper five bits, 24 << 3 = 0xC0, as the month fills the upper four bits of
  // the byte before, 12 << 4 = 0xC0.
  rec[6] = uint8_t(24 << 3) | 0x01;  // the 24th, with confirmation
  rec[7] = 0x05;                   // register 5
  ASSERT_GE(PutFileRec(F_TIMEACT_STRING, 1, 1, rec, sizeof rec), 0);
  NewPaper(13);
  P_SCAN_Prt_TimeActFunc();
  const auto lines = PaperLines(NewPaper(13));
  const int at = LineAt(lines, "TIME ACTIVATE STRING REPORT#2");
  ASSERT_GE(at, 0);
  const std::vector<std::string> want = {
      "ACTIVATE AT (99:99 = DISABLED)     22:15",
      "REPEAT EVERY MINUTES(0 = NO REPEAT)  000",
      "ACTIVATE AT SPECIFIC DAY(MM/DD) = 12/24",
      "IRC OPTION :                     IRC ALL",
      "REG# ISSUES IRC STRING RE             05",
      "PROMPT FOR CONFIRMATION = YES",
      "",
  };
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[size_t(at + 1) + i], want[i]) << i;
}

// The error labels come from a programmable text: its number field takes
// the error number and any other conversion in it prints as typed.
TEST_F(TaxMsgTimeListingTest, TheErrorLabelTextIsNeverAFormat) {
  // Taken as a printf format, %s would read and %n would write through arguments that were not
  // passed. The text has no number field, so each of the 220 error lines just starts with it as
  // typed.
  SetDescText(165, "%s%n");
  NewPaper(13);
  P_SCAN_Prt_Message(1);
  auto lines = PaperLines(NewPaper(13));
  ASSERT_GE(lines.size(), 3u);
  int labelled = 0;
  for (const std::string& l : lines) labelled += l.rfind("%s%n", 0) == 0;
  EXPECT_EQ(labelled, 220);

  SetDescText(165, "%s E%04d");
  NewPaper(13);
  P_SCAN_Prt_Message(1);
  lines = PaperLines(NewPaper(13));
  int first = -1, last = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("%s E0001  ", 0) == 0) first = int(i);
    if (lines[i].rfind("%s E0220  ", 0) == 0) last = int(i);
  }
  ASSERT_GE(first, 0) << "the number goes into its field";
  // 220 labels on consecutive lines put the last one 219 below the first.
  EXPECT_EQ(last - first, 219);
}

}  // namespace
