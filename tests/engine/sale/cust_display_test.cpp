// The serial customer display as a customer meets it: a pseudo-terminal on
// port 1, programmed as a pole display of type 99, receives the exact
// commands while a sale is rung; other pole types only get the
// initialisation; no line letter ever falls outside the display.
#include "devices/micom_ctl.h"
#include "devices/pole_display.h"
#include "devices/pole_fixture.h"
#include "engine/plu_sale_fixture.h"
#include "engine/sale/cust_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/serial_port.h"
#include "engine/register_fixture.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/sale.h"
#include "engine/core/key_codes.h"
#include "platform/pty_fixture.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

constexpr int kPluKey = 167;
const std::string kInit = "\x1b\x33\x1b\x40";

std::string ItemLine(int n, const std::string& text20) {
  return std::string("\x1b\x51") + char(0x40 + n) + text20 + "\r";
}
std::string Bottom(const std::string& text40) { return std::string("\x1b\x31") + text40 + "\r"; }
std::string Blank(int n) { return std::string(size_t(n), ' '); }

class CustDisplayTest : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    pty_.UseFor(1);
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    SetPort(1, kDevPole, 99);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    pty_.Drain();
    Lines();
  }
  void TearDown() override {
    CloseSerialPorts();
    RegisterTest::TearDown();
  }

  // Programs serial port `port` and opens the ports again.
  static void SetPort(int port, int kind, int type) {
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kind);
    rec[kPortType] = uint8_t(type);
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    InitSerialPorts();
  }
  std::string Short(int i) { return std::string(ItemAux(ctx_->pxItemzTbl, i)->acShort, kQpdItemWidth); }
  std::string Long(int i) { return std::string(ItemAux(ctx_->pxItemzTbl, i)->acLong, kQpdBottomWidth); }

  Pty pty_;
};

TEST_F(CustDisplayTest, RingingSendsEachItemLineAndItsBottomLine) {
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kPluKey, "2"), 0);
  ASSERT_NE(Short(0).find("PLU1"), std::string::npos) << Short(0);
  const std::string want = ItemLine(0, Short(0)) + Bottom(Long(0)) + ItemLine(1, Short(1)) + Bottom(Long(1));
  EXPECT_EQ(pty_.Read(want.size()), want);
  EXPECT_EQ(pty_.Drain(), "");
}

// After a tender key the bottom line shows what is still due.
TEST_F(CustDisplayTest, APartTenderShowsTheAmountDueOnTheBottomLine) {
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kPluKey, "2"), 0);
  pty_.Drain();
  ASSERT_EQ(Key(kFcCash, "50"), 0);
  const std::string want = Bottom("AMT DUE" + Blank(29) + "1.50");
  const std::string sent = pty_.Drain();
  EXPECT_NE(sent.find(want), std::string::npos) << sent;
}

TEST_F(CustDisplayTest, ClearingTheRegisterDisplayInitialisesIt) {
  InitRegLCD(ctx_);
  EXPECT_EQ(pty_.Drain(), kInit);
}

TEST_F(CustDisplayTest, AnotherPoleTypeOnlyGetsTheInitialisation) {
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  SetPort(1, kDevPole, 0);
  pty_.Drain();
  DspQpd(ctx_, kQpdOneLine, 1, 0);
  DspQpdBottom(ctx_, "X");
  DspQpd(ctx_, kQpdClearLast, 0, 0);
  InitRegLCD(ctx_);
  EXPECT_EQ(pty_.Drain(), kInit);
}

TEST_F(CustDisplayTest, AnOpenCheckTitleDoesNotTakeADisplayLine) {
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  pty_.Drain();
  ctx_->ubChkOpen1 = 1;
  ctx_->ubCheckTrack = 0;  // RECALL CHK1 without "AUTO CHECK MANAGEMENT?"
  DspQpd(ctx_, kQpdOneLine, 2, 0);  // the second sale-list line
  EXPECT_EQ(pty_.Drain(), ItemLine(0, Short(0)));
}

// A removed line: the lines after it move up and the line below the last
// is blanked.
TEST_F(CustDisplayTest, RedrawAfterARemovedLineMovesTheRestUp) {
  for (const char* plu : {"1", "2", "3"}) ASSERT_EQ(Key(kPluKey, plu), 0);
  pty_.Drain();
  itemz_rec* second = ItemRec(ctx_->pxItemzTbl, 1);
  second->ubFlag2 |= kItm2Corrected;
  second->ubFlag4 |= kItm4Refresh;
  RemoveRegItem(ctx_, 1);
  DspQpd(ctx_, kQpdRedraw, 2, 1);
  EXPECT_EQ(pty_.Drain(), ItemLine(1, Short(2)) + ItemLine(2, Blank(kQpdItemWidth)));
}

// Line numbers past the display or above it: text lines stay on the last
// line, blank lines and lines above the first are not sent.
TEST_F(CustDisplayTest, LineLettersStayWithinTheDisplay) {
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  pty_.Drain();
  struct Case {
    int mode, line;
    std::string want;
  } cases[] = {
      {kQpdOneLine, kQpdLines, ItemLine(kQpdLines - 1, Short(0))},
      {kQpdOneLine, 500, ItemLine(kQpdLines - 1, Short(0))},
      {kQpdOneLine, 0, ""},      // n = -1
      {kQpdOneLine, -40, ""},
      {kQpdClearLast, 0, ItemLine(0, Blank(kQpdItemWidth))},  // one sale-list line
  };
  for (const Case& c : cases) {
    DspQpd(ctx_, c.mode, c.line, 0);
    EXPECT_EQ(pty_.Drain(), c.want) << c.mode << " " << c.line;
  }
  // A sale-list longer than the display: the blank lines beyond it are not sent.
  for (int i = 0; i < kQpdLines + 3; ++i) MngDisplayRegString(ctx_, -1, "x", 0);
  pty_.Drain();
  DspQpd(ctx_, kQpdClearLast, 0, 0);
  DspQpd(ctx_, kQpdRedraw, 0, 0);
  EXPECT_EQ(pty_.Drain(), "");
}

// A completed set: the promotion line goes to the display line below the
// item, with the promotion line's own text.
TEST_F(CustDisplayTest, APromotionLineFollowsTheItemsWithItsOwnText) {
  alloc_para a = *MemAllocRec();
  a.uwMnmTables = 1;
  ASSERT_GE(Apply(a), 0);
  mnm_table table{};
  std::memcpy(table.acDesc, "ANY 2 SAVE", 10);
  table.aubQty[1] = 0x02;
  table.aubPrice[2] = 0x01;  // 1.00 off
  table.ubType = MNM_MIXMATCH;
  ASSERT_EQ(PutFileRec(F_MNM_TBL, 0, 1, &table), 0);
  price_plu_main plu{};
  ASSERT_EQ(GetFileRec(F_PLU, 0, 1, &plu), 1);
  plu.aubMnmTable[1] = 0x01;
  ASSERT_EQ(PutFileRec(F_PLU, 0, 1, &plu), 0);
  pty_.Drain();

  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  ASSERT_EQ(ctx_->pxVxItemz->count, 1);
  const std::string promo(ItemAux(ctx_->pxVxItemz, 0)->acMnmShort, kQpdItemWidth);
  EXPECT_EQ(promo, "ANY 2 SAVE     -1.00");
  const std::string sent = pty_.Drain();
  EXPECT_NE(sent.find(ItemLine(1, promo)), std::string::npos) << sent;
  EXPECT_EQ(sent.find(std::string("\x1b\x51") + char(0x42)), std::string::npos) << sent;
  // Settled by the tender, it keeps its line and its text.
  ASSERT_EQ(Key(kFcCash, "100"), 0);
  const std::string paid = pty_.Drain();
  EXPECT_NE(paid.find(ItemLine(1, promo)), std::string::npos) << paid;
}

TEST_F(CustDisplayTest, BottomLineIsFortyCharactersBlankPadded) {
  DspQpdBottom(ctx_, "TOTAL");
  DspQpdBottom(ctx_, std::string(60, 'x').c_str());
  EXPECT_EQ(pty_.Drain(), Bottom("TOTAL" + Blank(35)) + Bottom(std::string(40, 'x')));
}

}  // namespace

// The sale texts of the register on the customer displays: an item, the
// subtotal and a cash tender with change, on the rear display (the
// controller's spi2 log) and on a pole display (a pseudo-terminal).
namespace {

// The sale texts of the engine reach both displays.
class PoleSaleTest : public PluSaleTest {
 protected:
  void SetUp() override {
    PluSaleTest::SetUp();
    ASSERT_TRUE(pole_.ok());
    pole_.UseFor(1);
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, 0, 1, rec), 1);
    rec[kPortKind] = uint8_t(kDevPole);
    rec[kPortType] = uint8_t(kPoleEpson);
    ASSERT_EQ(PutFileRec(F_PORT_TBL, 0, 1, rec), 0);
    InitSerialPorts();
    MicomReset();
    MicomDevOpen(MicomDev::Spi2);
  }
  void TearDown() override {
    CloseSerialPorts();
    MicomReset();
    PluSaleTest::TearDown();
  }
  Pty pole_;
};

TEST_F(PoleSaleTest, AnItemShowsOnTheRearAndThePole) {
  Plu(12, 150);
  ASSERT_EQ(Ring(12), 0);
  const std::vector<uint8_t> w = MicomWritten(MicomDev::Spi2);
  const std::string rear(w.begin(), w.end());
  EXPECT_NE(rear.find("\x1b\x40ITEM"), std::string::npos) << rear;
  EXPECT_NE(rear.find("1.50"), std::string::npos) << rear;
  const std::string got = pole_.Drain(100);
  EXPECT_NE(got.find("\x1b\x40ITEM"), std::string::npos) << got;
  EXPECT_NE(got.find("1.50\n\r"), std::string::npos) << got;
}

TEST_F(PoleSaleTest, SubtotalThenACashTenderWithChange) {
  Plu(12, 150);
  ASSERT_EQ(Ring(12), 0);
  pole_.Drain(100);
  MicomClearLog();
  // 1.50 and 8.25% tax: 1.62 due.
  ASSERT_EQ(Key(218), 0);
  const std::string subtotal = kEsc40 + "SUBTOTAL\n\r" + Sp(15) + "$1.62\n\r";
  EXPECT_EQ(pole_.Read(subtotal.size(), 1000), subtotal);
  EXPECT_EQ(pole_.Drain(100), "");
  const std::vector<uint8_t> w = MicomWritten(MicomDev::Spi2);
  EXPECT_EQ(std::string(w.begin(), w.end()), kEsc40 + "SUBTOTAL" + Sp(8) + "\n" + Sp(11) + "$1.62");
  MicomClearLog();
  ASSERT_EQ(Key(kFcCash, "500"), 0);
  const std::string got = pole_.Drain(200);
  SCOPED_TRACE(::testing::PrintToString(got));
  // Blanked, the tender, the change, then the change again.
  const std::string blank = kEsc40 + Sp(16) + "\n\r";
  const std::string cash = kEsc40 + "CASH\n\r" + Sp(15) + "$5.00\n\r";
  const std::string change = kEsc40 + "CHANGE\n\r" + Sp(15) + "$3.38\n\r";
  EXPECT_EQ(got.substr(0, blank.size() + cash.size() + 2 * change.size()), blank + cash + change + change);
}

}  // namespace
