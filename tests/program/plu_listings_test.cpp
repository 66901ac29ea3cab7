// The PLU listings: a small programmed set of PLUs listed by code range in
// full and abridged, by status group, by price level, by stock and minimum
// stock against their golden paper; refused code ranges return their error,
// print nothing, and make the program scan menu show RANGE OVER.
#include "reports/listings/plu_listings.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "program/p_pgmscandlg.h"
#include "reports/listings/listing_frame.h"
#include "reports/listings/scan_entries.h"
#include "reports/listings/smode_listing_fixture.h"
#include "store/bcd.h"
#include "store/plu.h"
#include "support/entry/answers.h"

namespace {

class PluListingTest : public SmodeListingTest {
 protected:
  void SetUp() override {
    SmodeListingTest::SetUp();
    Allocate([](alloc_para& a) { a.uwPriceLevels = 3; });
    ClearPlus();
  }
  template <class W>
  static W* Find(QWidget* dialog, const std::string& name) {
    W* w = dialog->findChild<W*>(QString::fromStdString(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A key of the terminal's keyboard (1000 + function code) or a Qt key.
  static void Key(QWidget* dialog, int code) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &press);
  }
  // Takes out the PLUs of the first start.
  static void ClearPlus() {
    while (PluCount() > 0) {
      price_plu_main p{};
      ASSERT_GE(GetFileRec(F_PLU, uint16_t(Inx2Rec(0)), 1, &p, sizeof p), 0);
      ASSERT_GE(DelPLU(p.aubPluCode), 0);
    }
  }
  // `value` as `bytes` packed-BCD bytes.
  static void PackDigits(uint64_t value, uint8_t* out, int bytes) {
    for (int i = bytes - 1; i >= 0; --i, value /= 100) out[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
  }
  static void PluCodeOf(uint64_t code, uint8_t* out) { PackDigits(code, out, 9); }
  // PLU `code` named `name` in status group `status`, priced `prices`
  // (hundredths) at levels `levels` in its first entries.
  static void AddPlu(uint64_t code, const char* name, int status, std::initializer_list<int> prices,
                     std::initializer_list<int> levels, uint8_t flags = kPluPreset,
                     void (*more)(price_plu_main&) = nullptr) {
    price_plu_main p{};
    PluCodeOf(code, p.aubPluCode);
    std::memcpy(p.acDesc, name, std::strlen(name));
    p.ubGroup = 0x01;
    p.aubStatus[1] = ToBcdByte(status);
    p.ubFlags = flags;
    int i = 0;
    for (int price : prices) PackDigits(uint64_t(price), p.axLevel[i++].aubPrice, 4);
    i = 0;
    for (int level : levels) p.axLevel[i++].ubLevel = ToBcdByte(level);
    if (more) more(p);
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0) << code;
  }
  // The stock (file 97) or minimum stock (84) of the PLU `code`, hundredths.
  static void SetStock(int file, uint64_t code, int32_t hundredths) {
    uint8_t bcd[9] = {};
    PluCodeOf(code, bcd);
    int position = 0, record = 0;
    ASSERT_GE(BinSrh(bcd, &position, &record), 0);
    uint8_t rec[9] = {};
    const int n = std::min(int(paxFileTab[file].size), 9);
    ASSERT_GE(BcdChg(LF, &hundredths, sizeof hundredths, rec, uint16_t(n)), 0);
    ASSERT_EQ(PutFileRec(file, uint16_t(record), 1, rec, size_t(n)), 0);
  }
  static void StatusGroup(int n, const char* name, bool stock) {
    uint8_t rec[36] = {};
    GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, rec, sizeof rec);
    std::memset(rec, 0, 12);
    std::memcpy(rec, name, std::strlen(name));
    rec[14] = stock ? uint8_t(rec[14] | 0x80) : uint8_t(rec[14] & ~0x80);
    ASSERT_EQ(PutFileRec(F_PLU_ST, uint16_t(n - 1), 1, rec, sizeof rec), 0);
  }
  // PLUs 2 and 4 in stock group 3, 7 in group 5 that keeps no stock, 9
  // without a status group.
  void ProgramSet() {
    StatusGroup(3, "STOCKED", true);
    StatusGroup(5, "PLAIN", false);
    // Every other field of COFFEE set, each to a value of its own.
    AddPlu(2, "COFFEE", 3, {150, 175, 990}, {1, 3, 3}, kPluPreset | kPluOverride | kPluNvImage,
           [](price_plu_main& p) {
             PackDigits(123456789012345678ull, p.aubStockLink, 9);
             p.ubGroup = 0x12;
             PackDigits(7, p.aubPieces, 2);
             PackDigits(4, p.aubRecipe, 2);
             PackDigits(6, p.aubMnmTable, 2);
             PackDigits(8, p.aubPmix, 2);
             PackDigits(250, p.aubModQty, 2);
             PackDigits(42, p.aubFuncList, 2);
             PackDigits(15, p.axLevel[0].aubPoint, 2);
             PackDigits(9999, p.axLevel[2].aubPoint, 2);
           });
    AddPlu(4, "CAKE & CREAM", 3, {425}, {3}, kPluPreset | kPluInactive | kPluPriceChange);
    AddPlu(7, "WATER", 5, {100, 0, 120}, {1, 2, 3});
    AddPlu(9, "BAG", 0, {5}, {1});
    SetStock(F_PLU_STK, 2, -1250);
    SetStock(F_PLU_STK, 4, 0);
    SetStock(F_PLU_STK, 7, 300);
    SetStock(F_PLU_MLVL, 2, 500);
  }
};

TEST_F(PluListingTest, AProgrammedSetPrintsItsGoldenPaper) {
  ProgramSet();
  struct Case {
    const char* golden;
    int (*print)();
  };
  const Case cases[] = {
      {"plu_range_1_5.txt", [] { return P_SCAN_Prt_PLUProgram("1", "5"); }},
      {"plu_range_abridged.txt", [] { return P_SCAN_Prt_PLUSimple("1", "999"); }},
      {"plu_range_empty.txt", [] { return P_SCAN_Prt_PLUProgram("10", "20"); }},
      {"plu_status_group_3.txt", [] { return P_SCAN_Prt_PLUbyStatusGrp(3); }},
      {"plu_status_group_unlinked.txt", [] { return P_SCAN_Prt_PLUbyStatusGrp(4); }},
      {"plu_price_level_3.txt", [] { return P_SCAN_Prt_PriceLevel(3); }},
      {"plu_stock.txt", [] { return P_SCAN_Prt_PluStockByRange("1", "99", '#'); }},
      {"plu_min_stock.txt", [] { return P_SCAN_Prt_PluStockByRange("1", "99", '$'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    NewPaper(13);
    EXPECT_EQ(c.print(), 0);
    ExpectGoldenPaper(c.golden, NewPaper(13));
  }
}

TEST_F(PluListingTest, ALinkPrintsWithTheDigitsOfItsFile) {
  struct Case {
    uint16_t groups;
    const char* line;
  };
  const Case cases[] = {
      {9, "GROUP LINK #1     01 PLU STATUS GROUP  3"},
      {25, "GROUP LINK #1     01 PLU STATUS GROUP 03"},
      {1200, "GROUP LINK #1     01 PLU STATUS GROU0003"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    Allocate([&](alloc_para& a) { a.uwPluStatus = c.groups; });
    ClearPlus();
    AddPlu(2, "COFFEE", 3, {150}, {1});
    NewPaper(13);
    EXPECT_EQ(P_SCAN_Prt_PLUProgram("2", "2"), 0);
    EXPECT_NE(NewPaper(13).find(std::string(c.line) + "\n"), std::string::npos) << c.line;
  }
}

// A count beyond what the stock editor takes still prints with its sign.
TEST_F(PluListingTest, AHugeNegativeStockKeepsItsSign) {
  Allocate([](alloc_para& a) { a.uwCntDigits = 9; });
  ClearPlus();
  StatusGroup(3, "STOCKED", true);
  AddPlu(2, "COFFEE", 3, {150}, {1});
  SetStock(F_PLU_STK, 2, -10000000);
  NewPaper(13);
  EXPECT_EQ(P_SCAN_Prt_PluStockByRange("2", "2", '#'), 0);
  const std::string paper = NewPaper(13);
  EXPECT_NE(paper.find("STOCK:                        -100000.00\n"), std::string::npos) << paper;
}

TEST_F(PluListingTest, RefusedRangesPrintNothingAndShowRangeOver) {
  ProgramSet();
  struct Case {
    const char* from;
    const char* to;
    int error;
  };
  const Case cases[] = {{"0", "5", -89}, {"2", "0", -89}, {"6", "5", -51}, {"4", "2", -51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + ".." + c.to);
    NewPaper(13);
    EXPECT_EQ(P_SCAN_Prt_PLUProgram(c.from, c.to), c.error);
    EXPECT_EQ(P_SCAN_Prt_PLUSimple(c.from, c.to), c.error);
    EXPECT_EQ(P_SCAN_Prt_PluStockByRange(c.from, c.to, '#'), c.error);
    EXPECT_EQ(P_SCAN_Prt_PluStockByRange(c.from, c.to, '$'), c.error);
    EXPECT_EQ(NewPaper(13), "");
  }

  // The menu: PLU BY RANGE from 6 to 5, as an operator keys it.
  P_PgmScanDlg d(nullptr);
  d.show();
  rec_.QueueAnswer("6");
  rec_.QueueAnswer("5");
  Answers answers;
  answers.Click("FromToDlg", {"FromTo_From_button", "FromTo_To_button", "FromTo_Yes_button"});
  Errors();
  NewPaper(13);
  QTest::mouseClick(Find<QPushButton>(&d, "P_PgmScan_content1_button"), Qt::LeftButton);
  EXPECT_EQ(answers.shown().size(), 1u);
  const std::vector<std::string> errs = Errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_EQ(errs[0].rfind("errbox -51", 0), 0u) << errs[0];
  EXPECT_EQ(NewPaper(13), "");
  Key(&d, Qt::Key_Escape);
}

}  // namespace
