// The printer and routing, macro key, custom report and string report
// listings: a first start's programming against its golden paper, and
// programmed printers, routes, macros and reports as printed.
#include "reports/listings/route_macro_report_listings.h"

#include <cstring>
#include <vector>

#include "optmodel/macro_steps.h"
#include "optmodel/prt_routing.h"
#include "reports/listings/scan_entries.h"
#include "smode_listing_fixture.h"
#include "store/func_key.h"
#include "store/reg_num.h"
#include "store/report_short_names.h"

namespace {

class RouteMacroReportListingTest : public SmodeListingTest {
 protected:
  // The lines of the receipt paper that `entry` printed, trailing blanks cut.
  std::vector<std::string> PrintedLines(int (*entry)()) {
    // NewPaper answers what was printed since its last call, so this first call drops older paper
    // and the second holds only what the entry printed.
    NewPaper(13);
    EXPECT_EQ(entry(), 0);
    std::vector<std::string> lines;
    std::stringstream s(NewPaper(13));
    for (std::string l; std::getline(s, l);) {
      while (!l.empty() && l.back() == ' ') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }
  // The line after the first line equal to `marker`, `offset` lines on.
  static std::string LineAfter(const std::vector<std::string>& lines, const std::string& marker, size_t offset) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == marker) return i + offset < lines.size() ? lines[i + offset] : std::string("<none>");
    return "<no " + marker + ">";
  }
  // For lines whose place on the paper does not matter; the whole line has to match, with trailing
  // blanks already cut by PrintedLines.
  static bool HasPrintedLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }
};

TEST_F(RouteMacroReportListingTest, AFirstStartPrintsItsGoldenPaper) {
  struct Case {
    const char* golden;
    int (*print)();
  };
  const Case cases[] = {
      {"route_printer_tables.txt", P_SCAN_Prt_PrtTblsKvRouting},
      {"macro_keys.txt", P_SCAN_Prt_Macro},
      {"report_custom.txt", P_SCAN_Prt_CustomRpt},
      {"report_string.txt", P_SCAN_Prt_StringRpt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    NewPaper(13);
    EXPECT_EQ(c.print(), 0);
    ExpectGoldenPaper(c.golden, NewPaper(13));
  }
}

TEST_F(RouteMacroReportListingTest, ProgrammedPrintersAndRoutesPrintAsProgrammed) {
  uint8_t printer[16] = {};
  std::memcpy(printer, "BAR PRT", 7);
  printer[10] = 0x02;  // main REG# 02
  printer[12] = 0x13;  // port 13: the internal receipt printer
  printer[11] = 0x03;  // backup REG# 03
  // The backup port, printed together with the backup register as "03-5".
  printer[13] = 0x05;
  // Records count from 0 and the listing from 1, so record 1 prints as "# 2".
  ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, 1, 1, printer, sizeof printer), 0);
  uint8_t kv[16] = {};
  std::memcpy(kv, "KV ONE", 6);
  kv[10] = 0x04;
  kv[11] = 0x07;
  // 0x06 shifted right by one is 3, which prints after the register as "04-3"; byte 11 fills the
  // last column.
  kv[12] = 0x06;  // port 3 in bits 1-3
  ASSERT_EQ(PutFileRec(F_KV_ROUTE, 0, 1, kv, sizeof kv), 0);
  // Register 1 to printers 1 and 2, register 2 to printer 1.
  const prt_route_pair receipt[] = {{1, 1}, {1, 2}, {2, 1}};
  ASSERT_EQ(PutPrtRouting(receipt, kRouteReceipt), 0);
  // A row takes ten bytes, the printer number and then nine KP cells, so row 2 starts at byte 10
  // and its KP#2 cell is byte 12. A cell prints the value stored in it.
  uint8_t kp[400] = {};
  kp[0] = 0x02;  // period 1 row 1: printer 2 for KP#1 and KP#9
  kp[1] = 0x01;
  kp[9] = 0x09;
  kp[12] = 0x02;  // row 2: no printer, KP#2 set
  ASSERT_EQ(PutFileRec(F_KP_ROUTE, 0, 1, kp, sizeof kp), 0);

  const std::string kpTitle = "KITCHEN PRINTER ROUTING         PERIOD#1";
  const auto lines = PrintedLines(P_SCAN_Prt_PrtTblsKvRouting);
  EXPECT_EQ(LineAfter(lines, "SYSTEM PRINTER CONFIGURATION", 5), "# 2     BAR PRT      02-I(R)    03-5");
  EXPECT_EQ(LineAfter(lines, "KITCHEN VIDEO ROUTING", 4), "# 1     KV ONE       04-3         07");
  EXPECT_EQ(LineAfter(lines, kpTitle, 4), "02 BAR PRT     1  0  0  0  0  0  0  0  9");
  EXPECT_EQ(LineAfter(lines, kpTitle, 5), "00             0  2  0  0  0  0  0  0  0");
  // Each line shows two register and printer pairs side by side. The third pair stands alone on
  // the second line, and unused places print as 00 down to the 20th line at offset 22.
  EXPECT_EQ(LineAfter(lines, "RECEIPT PRINTER ROUTING", 3), "   01        01        01        02");
  EXPECT_EQ(LineAfter(lines, "RECEIPT PRINTER ROUTING", 4), "   02        01        00        00");
  EXPECT_EQ(LineAfter(lines, "RECEIPT PRINTER ROUTING", 22), "   00        00        00        00");
  EXPECT_EQ(LineAfter(lines, "RECEIPT PRINTER ROUTING", 23), "");

  // Kitchen routing per register, on register 3 (its receipts on its own
  // port 13): record 2 prints, not record 0.
  ASSERT_EQ(SetOpt(kpkv::kKpRouterPerRegister, 1), 0);
  ASSERT_EQ(SetRegNum(3), 0);
  // The receipt printer's main register has to follow the change to register 3, and register 3
  // needs a route to printer 1; the listing then still lands on port 13, the paper PrintedLines
  // reads.
  uint8_t receiptPrt[16] = {};
  ASSERT_EQ(GetFileRec(F_SYS_PRT_ROUTE, 0, 1, receiptPrt, sizeof receiptPrt), 1);
  receiptPrt[10] = 0x03;
  ASSERT_EQ(PutFileRec(F_SYS_PRT_ROUTE, 0, 1, receiptPrt, sizeof receiptPrt), 0);
  const prt_route_pair third[] = {{3, 1}};
  ASSERT_EQ(PutPrtRouting(third, kRouteReceipt), 0);
  // Only KP#9 is set, with the value 3. Record 0 would print 1 and 9 in this row, so the expected
  // line tells the two records apart.
  uint8_t kp3[400] = {0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x03};
  ASSERT_EQ(PutFileRec(F_KP_ROUTE, 2, 1, kp3, sizeof kp3), 0);
  EXPECT_EQ(LineAfter(PrintedLines(P_SCAN_Prt_PrtTblsKvRouting), kpTitle, 4),
            "02 BAR PRT     0  0  0  0  0  0  0  0  3");
}

TEST_F(RouteMacroReportListingTest, AFullRoutingFileListsItsFirstFortyPairs) {
  // Every register routed to five printers: 160 pairs, more than the
  // listing shows.
  std::vector<prt_route_pair> all;
  for (int reg = 1; reg <= kRouteRegisters; ++reg)
    for (int s = 1; s <= kRouteSlots; ++s) all.push_back({int16_t(reg), int16_t(s + 10)});
  ASSERT_EQ(PutPrtRouting(all, kRouteDetail), 0);
  const auto lines = PrintedLines(P_SCAN_Prt_PrtTblsKvRouting);
  EXPECT_EQ(LineAfter(lines, "DETAIL PRINTER ROUTING", 3), "   01        11        01        12");
  // Twenty lines of two pairs make 40. At five pairs a register that ends with register 8, whose
  // printers 14 and 15 are pairs 39 and 40; register 9 would start with the 41st.
  EXPECT_EQ(LineAfter(lines, "DETAIL PRINTER ROUTING", 22), "   08        14        08        15");
  EXPECT_EQ(LineAfter(lines, "DETAIL PRINTER ROUTING", 23), "");
  EXPECT_FALSE(HasPrintedLine(lines, "   09        11        09        12"));
}

TEST_F(RouteMacroReportListingTest, AProgrammedMacroListsItsSteps) {
  uint8_t rec[120] = {};
  macrosteps::Steps steps{};
  steps[0] = 800;
  steps[1] = 1005;
  macrosteps::Encode(steps, rec);
  // The descriptor starts at byte 100, behind the encoded steps, and byte 116 holds the manager
  // flag that prints as Y.
  std::memcpy(rec + 100, "LUNCH SPECIAL", 13);
  rec[116] = 0x02;
  ASSERT_EQ(PutFileRec(F_MACRO, 1, 1, rec, sizeof rec), 0);
  const auto lines = PrintedLines(P_SCAN_Prt_Macro);
  // Macro 1 has no step: no step table before the blank line.
  EXPECT_EQ(LineAfter(lines, "MACRO KEY# 1 PROGRAMMING", 3), "");
  EXPECT_EQ(LineAfter(lines, "MACRO KEY# 1 PROGRAMMING", 4), "MACRO KEY# 2 PROGRAMMING");
  EXPECT_EQ(LineAfter(lines, "MACRO KEY# 2 PROGRAMMING", 1), "DESCRIPTOR              LUNCH SPECIAL");
  EXPECT_EQ(LineAfter(lines, "MACRO KEY# 2 PROGRAMMING", 2), "MANAGER REQUIRED?                      Y");
  EXPECT_EQ(LineAfter(lines, "MACRO KEY# 2 PROGRAMMING", 3), "#         KEY");
  // The expected name comes from the function key record, so the test does not depend on what key
  // 800 is called. The name may fill its array without a terminator, hence strnlen, and blanks are
  // cut as PrintedLines does.
  const func_key k800 = ReadFuncKey(800);
  std::string name(k800.acName, strnlen(k800.acName, sizeof k800.acName));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  EXPECT_EQ(LineAfter(lines, "MACRO KEY# 2 PROGRAMMING", 5), name.empty() ? "01" : "01  " + name);
  EXPECT_EQ(LineAfter(lines, "MACRO KEY# 2 PROGRAMMING", 6), "02  NLU5");
  // Step n stands at offset n + 4, so step 50 is at 54. Once a macro has a step, the unused ones
  // print too, with their number alone.
  EXPECT_EQ(LineAfter(lines, "MACRO KEY# 2 PROGRAMMING", 54), "50");
  EXPECT_EQ(LineAfter(lines, "MACRO KEY# 2 PROGRAMMING", 55), "");
}

TEST_F(RouteMacroReportListingTest, ProgrammedReportsPrintAsProgrammed) {
  uint8_t custom[24] = {};
  // Seventeen bytes of name fill the space up to byte 17. The paper shows 14 of them, because the
  // columns before the name take 26 of the line's 40.
  std::memcpy(custom, "NET SALES TOTAL ALL", 17);
  custom[17] = 0x02;
  custom[18] = 0x01;  // total 123
  custom[19] = 0x23;
  custom[20] = 0x02 | (2 << 2);  // RED, subtracted
  ASSERT_EQ(PutFileRec(F_CUSTOM_RPT, 2, 1, custom, sizeof custom), 0);
  const auto c = PrintedLines(P_SCAN_Prt_CustomRpt);
  EXPECT_TRUE(HasPrintedLine(c, "03  2  123  Y   -(SUB)    NET SALES TOTA")) << LineAfter(c, "CUSTOM REPORT PROGRAMMING", 6);
  EXPECT_TRUE(HasPrintedLine(c, "50  0  000  N   NONADD")) << "every line prints";

  uint8_t str[100] = {};
  // A step takes three bytes: the kind shifted left by one, a number printed in the third column,
  // and the report number in BCD. Step 2 thus starts at byte 3, and its 0x12 means report 12, not
  // 18.
  str[0] = 1 << 1;  // Z
  str[1] = 0x03;
  str[2] = 0x01;    // report 1
  str[3] = 2 << 1;  // CURRENT
  str[5] = 0x12;
  std::memcpy(str + 72, "CLOSING", 7);
  ASSERT_EQ(PutFileRec(F_STR_REP, 1, 1, str, sizeof str), 0);
  const auto s = PrintedLines(P_SCAN_Prt_StringRpt);
  EXPECT_EQ(LineAfter(s, "STRING REPORT#2 PROGRAMMING", 1), "DESCRIPTOR     CLOSING");
  // Report numbers start at 1 and the name table at 0, so report 1 takes entry 0. Thirteen
  // characters of the name fill the line to 40 columns.
  const std::string name1 = std::string(apubRepName[0]).substr(0, 13);
  std::string step1 = "01    Z        3     01    " + name1;
  while (step1.back() == ' ') step1.pop_back();
  EXPECT_EQ(LineAfter(s, "STRING REPORT#2 PROGRAMMING", 5), step1);
  const std::string name12 = std::string(apubRepName[11]).substr(0, 13);
  std::string step2 = "02    CUR      0     12    " + name12;
  while (step2.back() == ' ') step2.pop_back();
  EXPECT_EQ(LineAfter(s, "STRING REPORT#2 PROGRAMMING", 6), step2);
  // An unprogrammed step still prints: kind 0 shows as X, and report 00 has no name.
  EXPECT_EQ(LineAfter(s, "STRING REPORT#2 PROGRAMMING", 7), "03    X        0     00");
}

}  // namespace
