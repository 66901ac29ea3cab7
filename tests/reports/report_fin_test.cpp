// The financial, drawer and shift reports over financial totals the test
// sets, read on the screen list: which lines print under the zero skip, the
// print marks, the function key names, the averages, the over/short
// lines, the currency symbols, and which file a local or network run reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/tender/grand_totals.h"
#include "reports/report_bodies.h"
#include "reports/report_fixture.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/sysvars.h"

namespace {

constexpr int kFinColl = 288, kShift1 = 133, kShift1Coll = 312;

class FinReportTest : public ReportEngineTest {
 protected:
  void SetUp() override {
    ReportEngineTest::SetUp();
    for (xz_func& f : XzFunc)
      if (f.uwRptNo == kFinancial) f.body = &XzRptFin;
    for (int file : {int(F_FIN1), kFinColl, kShift1, kShift1Coll}) Clear(file);
    // Currency symbols: "$" at home, "EU" and "GB" for currencies 1 and 2.
    Symbol(0, "EU");
    Symbol(1, "GB");
    xOptXz.ubJobMode = kJobModeDisplay;
    xOptXz.ubDest = kDestScreen;
    std::fill(std::begin(auwActiveReg), std::end(auwActiveReg), 0);
    Lines();
  }
  void TearDown() override {
    std::fill(std::begin(auwActiveReg), std::end(auwActiveReg), 0);
    ReportEngineTest::TearDown();
  }

  static void Clear(int file) {
    std::vector<uint8_t> zero(size_t(paxFileTab[file].size), 0);
    for (int i = 0; i < int(paxFileTab[file].used); ++i)
      ASSERT_GE(PutFileRec(file, uint16_t(i), 1, zero.data(), zero.size()), 0);
  }
  static void Set(int file, int c, int32_t count, int32_t amount) {
    const alloc_para* a = MemAllocRec();
    const int cb = a->uwCntDigits / 2 + 1, ab = a->uwAmtDigits / 2 + 1;
    std::vector<uint8_t> rec(size_t(cb + ab), 0);
    ASSERT_GE(BcdChg(LF, &count, 4, rec.data(), uint16_t(cb)), 0);
    ASSERT_GE(BcdChg(LF, &amount, 4, rec.data() + cb, uint16_t(ab)), 0);
    ASSERT_GE(PutFileRec(file, uint16_t(c), 1, rec.data(), rec.size()), 0);
  }
  // The symbol of converted currency n + 1 (three bytes of the printing options).
  static void Symbol(int n, const char* text) {
    const OptChars& o = print::kConvCurrencySymbol[n];
    std::vector<uint8_t> rec(size_t(paxFileTab[o.file].size), 0);
    ASSERT_GE(GetFileRec(o.file, 0, 1, rec.data(), rec.size()), 0);
    std::memset(rec.data() + o.byte, 0, o.size);
    std::memcpy(rec.data() + o.byte, text, std::strlen(text));
    ASSERT_GE(PutFileRec(o.file, 0, 1, rec.data(), rec.size()), 0);
  }
  static void Edit(int c, uint8_t flags) { ASSERT_GE(PutFileRec(F_EDIT_FIN_RPT, uint16_t(c), 1, &flags, 1), 0); }
  static void NameKey(int code, const char* name) {
    func_key k = ReadFuncKey(code);
    std::memset(k.acName, 0, sizeof k.acName);
    std::memcpy(k.acName, name, std::strlen(name));
    ASSERT_EQ(PutFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &k), 0);
  }

  // The report's lines below its column title, as the screen list shows them.
  std::vector<std::string> Run(int report, int network = 0) {
    if (network == 0) {
      EXPECT_EQ(XZReportRun(report, 0, 0, 0), 0);
    } else {
      xOptXz.ubXZ = 0;
      rep_half* h = CurHalf(report);
      h->ubMode = WithNetwork(WithLevel(h->ubMode, 0), network);
      EXPECT_EQ(XzFunc[report - 1].body(report), 0);
    }
    std::vector<std::string> lines = ReportLines();
    const auto title = std::find(lines.begin(), lines.end(), "rpt " + std::string(40, '_'));
    EXPECT_NE(title, lines.end());
    return title == lines.end() ? lines : std::vector<std::string>(title + 1, lines.end());
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static bool Starts(const std::vector<std::string>& lines, const std::string& head) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
  }
  // "rpt " + descriptor at 1, count ending at 27, amount ending at 40.
  static std::string Row(const std::string& name, const std::string& count, const std::string& amount) {
    std::string l(40, ' ');
    l.replace(0, name.size(), name);
    l.replace(27 - count.size(), count.size(), count);
    l.replace(40 - amount.size(), amount.size(), amount);
    while (!l.empty() && l.back() == ' ') l.pop_back();
    return "rpt " + l;
  }
  static const std::string kCut, kGap;
};
const std::string FinReportTest::kCut = "rpt " + std::string(40, '-');
const std::string FinReportTest::kGap = "rpt";

TEST_F(FinReportTest, AllZeroUnderTheZeroSkipLeavesOnlyTheGrandTotals) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipFinancial, 1), 0);
  ASSERT_EQ(SetOpt(rptprt::kPrintOpenCheckTotal, 1), 0);
  EXPECT_EQ(Run(kFinancial), (std::vector<std::string>{kGap, kCut, Row("GRAND TOTAL(NEG)", "", "$0.00"),
                                                         Row("GRAND TOTAL(NET)", "", "$0.00"),
                                                         Row("GRAND TOTAL(GROSS)", "", "$0.00")}));
  ASSERT_EQ(SetOpt(rptprt::kPrintGrandTotal, 0), 0);
  EXPECT_EQ(Run(kFinancial), (std::vector<std::string>{kGap, kCut}));
}

TEST_F(FinReportTest, WithoutZeroSkipEveryPrintedTotalShowsButFdsDeclared) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipFinancial, 0), 0);
  ASSERT_EQ(SetOpt(rptprt::kPrintGrandTotal, 0), 0);
  Set(F_FIN1, 150, 1, 500);  // FD/S DEC AMT never prints, whatever it holds
  Edit(150, 0x02);
  Edit(99, 0);  // no print mark: left out
  const std::vector<std::string> lines = Run(kFinancial);
  EXPECT_FALSE(Starts(lines, "rpt FD/S DEC AMT"));
  EXPECT_TRUE(Has(lines, Row("NET SALES", "0", "$0.00")));
  EXPECT_TRUE(Has(lines, Row("AVG. SALES", "0", "$0.00"))) << "total 170 as a plain line";
  EXPECT_TRUE(Has(lines, Row("AVG. SALES", "", "$"))) << "and the average of an empty NET SALES";
  EXPECT_TRUE(Has(lines, Row("AVG. GUEST", "", "$0.00")));
  // The order list less 150 and 99, the two averages, 7 cut and 12 blank lines.
  EXPECT_EQ(lines.size(), 182u - 2 + 2 + 7 + 12);
  // Destinations follow total 59; total 185 stands between 83 and 84.
  const auto at = [&](const std::string& head) {
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }) -
           lines.begin();
  };
  EXPECT_LT(at("rpt XMPTAX6 SALES"), at("rpt DESTINATION 1 "));
  EXPECT_LT(at("rpt DESTINATION 10"), at("rpt % 1"));
}

TEST_F(FinReportTest, ColumnsSymbolsAndMarksOfTheTotalLines) {
  ASSERT_EQ(SetOpt(rptprt::kPrintGrandTotal, 0), 0);
  Set(F_FIN1, 0, 250, 375);      // a quantity: 2.50
  Set(F_FIN1, 1, 300, 100);      // 3.00: the decimals dropped
  Set(F_FIN1, 42, 4, 1200);      // TAX1 SALES: no count
  Set(F_FIN1, 101, 3, 17);       // NO SALE: bare digits
  Set(F_FIN1, 102, 5, -250);     // CASH-IN-DRAWER: no count; negative: no symbol
  Set(F_FIN1, 122, 1, 1000);     // CONV2 CASH: currency 2
  Set(F_FIN1, 126, 1, 2000);     // CONV1 CHEQUE: currency 1
  Set(F_FIN1, 143, 6, 0);        // GUESTS: count only
  const std::vector<std::string> lines = Run(kFinancial);
  EXPECT_TRUE(Has(lines, Row("+PLU LVL1 TTL", "2.50", "$3.75")));
  EXPECT_TRUE(Has(lines, Row("-PLU LVL1 TTL", "3", "$1.00")));
  EXPECT_TRUE(Has(lines, Row("TAX1 SALES", "", "$12.00")));
  EXPECT_TRUE(Has(lines, Row("NO SALE/NON-ADD#", "3", "17")));
  EXPECT_TRUE(Has(lines, Row("CASH-IN-DRAWER", "", "-2.50")));
  EXPECT_TRUE(Has(lines, Row("CONV2 CASH", "", "GB10.00")));
  EXPECT_TRUE(Has(lines, Row("CONV1 CHEQUE", "", "EU20.00")));
  EXPECT_TRUE(Has(lines, Row("GUESTS", "6", "")));
}

TEST_F(FinReportTest, AveragesOfSaleAndGuest) {
  struct Case {
    int32_t net_count, net_amount, service, guests;
    const char *sale, *guest;
  };
  for (const Case& c : {Case{4, 1001, 1000, 3, "$2.50", "$3.33"},  // truncated; rounded
                        Case{0, 500, 2000, 3, "$5.00", "$6.67"},   // no count: the amount itself
                        Case{-4, 1000, 0, 3, "$2.50", "$0.00"}}) { // the count's absolute value
    Set(F_FIN1, 73, c.net_count, c.net_amount);
    Set(F_FIN1, 146, 1, c.service);
    Set(F_FIN1, 143, c.guests, 0);
    const std::vector<std::string> lines = Run(kFinancial);
    EXPECT_TRUE(Has(lines, Row("AVG. SALES", "", c.sale))) << c.net_amount;
    EXPECT_TRUE(Has(lines, Row("AVG. GUEST", "", c.guest))) << c.service;
  }
  Clear(F_FIN1);
  Set(F_FIN1, 73, 1, 100);
  EXPECT_FALSE(Starts(Run(kFinancial), "rpt AVG. GUEST")) << "no guests, skipped";
}

TEST_F(FinReportTest, OverShortOfADeclaredTender) {
  Set(F_FIN1, 102, 0, 9850);   // cash in drawer
  Set(F_FIN1, 148, 1, 10000);  // cash declared
  Set(F_FIN1, 152, 1, 300);    // MISC2 declared, nothing tendered
  Set(F_FIN1, 103, 2, 5000);   // cheques tendered, nothing declared
  std::vector<std::string> lines = Run(kFinancial);
  EXPECT_TRUE(Has(lines, Row("CASH OVER/SHORT", "", "$1.50")));
  EXPECT_TRUE(Has(lines, Row("MISC2 OVER/SHORT", "", "$3.00")));
  EXPECT_FALSE(Starts(lines, "rpt CHEQUE OVER/SHORT"));

  ASSERT_EQ(SetOpt(rptprt::kUseFuncKeyDescriptor, 1), 0);
  NameKey(18, "BANKNOTES");
  Set(F_FIN1, 148, 1, 9000);
  lines = Run(kFinancial);
  EXPECT_TRUE(Has(lines, Row("BANKNOTES OVER/SHORT", "", "-8.50")));
  EXPECT_TRUE(Has(lines, Row("MISC TEND2 OVER/SHORT", "", "$3.00")));
}

TEST_F(FinReportTest, FunctionKeyNamesReplaceTheDescriptorsOfKeyTotals) {
  Set(F_FIN1, 63, 1, -100);  // "% 1": the key of function code 157
  Set(F_FIN1, 73, 1, 100);   // NET SALES: no key
  NameKey(157, "STAFF 10%");
  EXPECT_TRUE(Has(Run(kFinancial), Row("% 1", "1", "-1.00")));
  ASSERT_EQ(SetOpt(rptprt::kUseFuncKeyDescriptor, 1), 0);
  const std::vector<std::string> lines = Run(kFinancial);
  EXPECT_TRUE(Has(lines, Row("STAFF 10%", "1", "-1.00")));
  EXPECT_TRUE(Has(lines, Row("NET SALES", "1", "$1.00")));
}

TEST_F(FinReportTest, NegativeItemsNeedTheOptionAndTheirPrintMark) {
  Set(F_FIN1, 81, 1, -95);  // MDSE RETURN
  Set(F_FIN1, 84, 1, -200); // TRANS VOID
  Edit(84, 0);
  ASSERT_EQ(SetOpt(rptprt::kPrintNegativeItem, 1), 0);
  std::vector<std::string> lines = Run(kFinancial);
  EXPECT_TRUE(Has(lines, Row("MDSE RETURN", "1", "-0.95")));
  EXPECT_FALSE(Starts(lines, "rpt TRANS VOID"));
  ASSERT_EQ(SetOpt(rptprt::kPrintNegativeItem, 0), 0);
  EXPECT_FALSE(Starts(Run(kFinancial), "rpt MDSE RETURN"));
}

TEST_F(FinReportTest, LocalRunReadsItsLevelFileNotWhatACollectionLeft) {
  Set(F_FIN1, 73, 1, 100);
  Set(kFinColl, 73, 9, 9900);  // left by an earlier network run
  uint8_t* consol = pxData + sysvar::kGrandTotalsC;
  std::memset(consol, 0x99, 3 * kGrandTotalLen);
  std::vector<std::string> lines = Run(kFinancial);
  EXPECT_TRUE(Has(lines, Row("NET SALES", "1", "$1.00")));
  EXPECT_TRUE(Has(lines, Row("GRAND TOTAL(NET)", "", "$1.00"))) << "this terminal's grand totals";

  // A network run reads the collected file and the grand totals of the
  // registers that took part: here this one alone.
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
  auwActiveReg[1] = 1;
  lines = Run(kFinancial, 1);
  EXPECT_TRUE(Has(lines, Row("NET SALES", "9", "$99.00")));
  EXPECT_TRUE(Has(lines, Row("GRAND TOTAL(NET)", "", "$1.00")));
}

TEST_F(FinReportTest, DrawerTotalsUnderTheZeroSkip) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipFinancial, 1), 0);
  EXPECT_TRUE(Run(20).empty());
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipFinancial, 0), 0);
  std::vector<std::string> lines = Run(20);
  EXPECT_EQ(lines.size(), 45u + 2);
  EXPECT_EQ(lines[13], kGap) << "after FD/S-IN-DRAWER";
  EXPECT_EQ(lines[30], kGap) << "after MISC16 TEND";

  ASSERT_EQ(SetOpt(rptprt::kZeroSkipFinancial, 1), 0);
  Set(F_FIN1, 89, 2, 1500);    // R/A 1
  Set(F_FIN1, 102, 4, 12345);  // CASH-IN-DRAWER: no count
  Set(F_FIN1, 127, 1, 700);    // CONV2 CHEQUE
  Set(F_FIN1, 167, 1, 50);     // COUPON SALES
  lines = Run(20);
  EXPECT_EQ(lines, (std::vector<std::string>{Row("R/A 1", "2", "$15.00"), Row("CASH-IN-DRAWER", "", "$123.45"),
                                              Row("CONV2 CHEQUE", "", "GB7.00"), Row("COUPON SALES", "1", "$0.50")}));
  ASSERT_EQ(SetOpt(rptprt::kUseFuncKeyDescriptor, 1), 0);
  NameKey(201, "DEPOSIT");
  EXPECT_EQ(Run(20)[0], Row("DEPOSIT", "2", "$15.00"));
}

TEST_F(FinReportTest, DrawersOneToThreeAlwaysPrint) {
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipFinancial, 1), 0);
  Set(F_FIN1, 137, 3, 4200);
  EXPECT_EQ(Run(21), (std::vector<std::string>{Row("DRAWER1 TOTAL", "", "$0.00"), Row("DRAWER2 TOTAL", "", "$42.00"),
                                               Row("DRAWER3 TOTAL", "", "$0.00")}));
}

TEST_F(FinReportTest, ShiftReportOfTheChosenShift) {
  xOptXz.uwShiftNo = 0;
  EXPECT_EQ(XZReportRun(52, 0, 0, 0), kErrWrongFile);
  xOptXz.uwShiftNo = 1;
  ASSERT_EQ(SetOpt(rptprt::kZeroSkipFinancial, 1), 0);
  Set(kShift1, 73, 2, 700);
  Set(kShift1, 150, 1, 100);   // never printed
  Set(kShift1, 123, 1, 300);   // CONV3 CASH: the fourth symbol
  Set(kShift1, 101, 1, 4);     // bare digits
  Set(F_FIN1, 74, 1, 100);     // another file
  Symbol(2, "CH");
  EXPECT_EQ(Run(52), (std::vector<std::string>{kGap, Row("NET SALES", "2", "$7.00"), Row("NO SALE/NON-ADD#", "1", "4"),
                                               Row("CONV3 CASH", "", "CH3.00"), kGap}));
  // A network run reads the collected shift file.
  Set(kShift1Coll, 73, 5, 900);
  EXPECT_EQ(Run(52, 1), (std::vector<std::string>{kGap, Row("NET SALES", "5", "$9.00"), kGap}));
}

}  // namespace
