// The stock dialog opened by the picker under PLU STOCK (ADD, OVERRIDE,
// SUBTRACT) and PLU MINIMUM STOCK: what it shows, what it stores, what it
// refuses; records of the allocation's count size; paging to stock PLUs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sale/stock_lookup.h"
#include "net/fake_terminal.h"
#include "store/options.h"
#include "plu_pick_fixture.h"
#include "program/plu/p_plustockdlg.h"
#include "store/mem_alloc.h"

namespace {

class PluStockTest : public PluPickFixture {
 protected:
  void SetUp() override {
    PluPickFixture::SetUp();
    StockGroup1();
  }
  // A stock or minimum stock record of PLU `n` on this terminal, in hundredths.
  static int32_t Stored(int file, uint64_t n) {
    uint8_t rec[16] = {};
    EXPECT_EQ(GetFileRec(file, uint16_t(Record(n)), 1, rec, sizeof rec), 1);
    long v = 0;
    EXPECT_EQ(BcdChg(FL, rec, paxFileTab[file].size, &v, sizeof v), 0);
    return int32_t(v);
  }
  static void Store(int file, uint64_t n, int32_t value) {
    uint8_t rec[16] = {};
    const long v = value;
    const uint16_t size = paxFileTab[file].size;
    ASSERT_EQ(BcdChg(LF, &v, sizeof v, rec, size), 0);
    ASSERT_EQ(PutFileRec(file, uint16_t(Record(n)), 1, rec, size), 0);
  }
  // Opens PLU `n` from the picker and enters `entry` on the value button;
  // the title and the value shown before and after.
  struct Seen {
    std::string title, before, after;
  };
  Seen Set(uint16_t menu, uint16_t cmd, uint64_t n, const std::string& entry) {
    Seen seen;
    EXPECT_TRUE(Pick(menu, cmd, {[&](QDialog& d) {
                                   Type(d, std::to_string(n));
                                   Click(d, "SelectPlu_OK");  // the stock dialog below
                                   EXPECT_EQ(ubMacroStop, 0) << "Escape on the stock dialog gives it back";
                                   Key(d, 1000 + 37);
                                 },
                                 [&](QDialog& d) {
                                   seen.title = Shown(d, "PluStock_Label");
                                   seen.before = Shown(d, "PluStock_StkLink_Btn");
                                   rec_.QueueAnswer(entry);
                                   Click(d, "PluStock_StkLink_Btn");
                                   seen.after = Shown(d, "PluStock_StkLink_Btn");
                                   Key(d, Qt::Key_Escape);
                                 }}));
    return seen;
  }
};

TEST_F(PluStockTest, CommandsSetTheStockAndMinimumStock) {
  const struct {
    uint16_t menu, cmd;
    int32_t start;
    const char* entry;
    const char* title;
    const char* before;
    const char* after;
    int32_t stored;
  } cases[] = {
      {35, 1, 600, "250", "PLU#000000000000000003 STOCK:(ADD)", "6", "8.50", 850},
      {35, 2, 600, "300", "PLU#000000000000000003 STOCK:(OVERRIDE)", "6", "3", 300},
      {35, 3, 600, "1000", "PLU#000000000000000003 STOCK:(SUBTRACT)", "6", "-4", -400},
      {35, 3, -9999000, "1000", "PLU#000000000000000003 STOCK:(SUBTRACT)", "-99990", "-99990", -9999000},
      {36, 0, 100, "350", "PLU#000000000000000003", "1", "3.50", 350},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title + std::string(" ") + c.entry);
    const int file = c.menu == 36 ? F_PLU_MLVL : F_PLU_STK;
    Store(F_PLU_STK, 3, 0);
    Store(file, 3, c.start);
    const Seen seen = Set(c.menu, c.cmd, 3, c.entry);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.before, c.before);
    EXPECT_EQ(seen.after, c.after);
    EXPECT_EQ(Stored(file, 3), c.stored);
    if (c.menu == 36) {
      EXPECT_EQ(Stored(F_PLU_STK, 3), 0) << "minimum stock leaves the stock alone";
    }
  }
  EXPECT_EQ(Tagged("errbox"), std::vector<std::string>{"errbox -51 RANGE OVER"}) << "the subtraction past -99999.99";
}

TEST_F(PluStockTest, PluWithoutStockIsRefusedWithoutTheDialog) {
  price_plu_main plu{};
  ASSERT_GE(Record(5, &plu), 0);
  plu.aubStatus[1] = 0x02;  // status group 2 keeps no stock
  ASSERT_EQ(SramMngPLU(kPluOpChange, &plu), 0);
  ASSERT_TRUE(Pick(35, 1, {[&](QDialog& d) {
                     Type(d, "5");
                     Click(d, "SelectPlu_OK");
                     EXPECT_EQ(QApplication::activeModalWidget(), &d) << "no stock dialog";
                     Key(d, Qt::Key_Escape);
                   }}));
  EXPECT_EQ(Tagged("errbox"), std::vector<std::string>{"errbox -110 NO STOCK PLU"});
}

// A count size of 9 digits lays out records of 5 bytes: the stock is
// written whole in them and read back as written.
TEST_F(PluStockTest, StockRecordsHaveTheAllocationsCountSize) {
  alloc_para a = *MemAllocRec();
  a.uwCntDigits = 9;
  ASSERT_GE(Apply(a), 0);
  StockGroup1();
  ASSERT_EQ(paxFileTab[F_PLU_STK].size, 5);
  Store(F_PLU_STK, 3, 123456);
  const Seen seen = Set(35, 2, 3, "9876543");
  EXPECT_EQ(seen.before, "1234.56");
  EXPECT_EQ(seen.after, "98765.43");
  uint8_t rec[5] = {};
  ASSERT_EQ(GetFileRec(F_PLU_STK, uint16_t(Record(3)), 1, rec, sizeof rec), 1);
  const uint8_t want[5] = {0x00, 0x98, 0x76, 0x54, 0x3C};
  EXPECT_EQ(std::vector<uint8_t>(rec, rec + 5), std::vector<uint8_t>(want, want + 5));
  uint8_t code[9];
  Code(3, code);
  uint8_t count[9] = {};
  ASSERT_EQ(GetIrcStockCnt(code, count), 0);
  EXPECT_EQ(std::vector<uint8_t>(count, count + 5), std::vector<uint8_t>(want, want + 5));
}

TEST_F(PluStockTest, PagingShowsStockPlusOnlyAndWraps) {
  // PLU 2 keeps no stock: paging passes it.
  price_plu_main plu{};
  ASSERT_GE(Record(2, &plu), 0);
  plu.aubStatus[1] = 0x02;
  ASSERT_EQ(SramMngPLU(kPluOpChange, &plu), 0);
  std::vector<std::string> codes;
  const int last = PluCount();
  ASSERT_TRUE(Pick(35, 2, {[&](QDialog& d) {
                             Type(d, "50");
                             Click(d, "SelectPlu_OK");  // the stock dialog below
                             Key(d, Qt::Key_Escape);
                           },
                           [&](QDialog& d) {
                             const auto note = [&] { codes.push_back(Shown(d, "PluStock_PluNo_Btn")); };
                             note();
                             Key(d, Qt::Key_PageUp);  // right after opening: the last stock PLU
                             note();
                             Click(d, "PluStock_PageDn");  // wraps to the first
                             note();
                             Key(d, 1000 + 95);  // PLU 2 passed
                             note();
                             rec_.QueueAnswer("4711");  // not found: the PLU stays
                             Click(d, "PluStock_PluNo_Btn");
                             note();
                             Key(d, 1000 + 37);
                           }}));
  char lastCode[19];
  std::snprintf(lastCode, sizeof lastCode, "%018d", last);
  EXPECT_EQ(codes, (std::vector<std::string>{"000000000000000050", lastCode, "000000000000000001",
                                             "000000000000000003", "000000000000000003"}));
  EXPECT_EQ(Tagged("errbox"), std::vector<std::string>{"errbox -37 NO DATA"});
}

// Terminal 2 holds 4.00 and answers its stock, but refuses to reset it.
// OVERRIDE 25.00 names terminal 2 and keeps the total at 25.00: this
// terminal takes 21.00, not 25.00 on top of the part left on 2.
TEST_F(PluStockTest, TerminalThatCannotResetIsNamedAndTheTotalStaysRight) {
  FakeTerminal t2(2, [](const ni_packet& r) {
    if (r.command == 0x3807) {
      std::vector<uint8_t> p(r.data, r.data + 4);
      p.insert(p.end(), {0x00, 0x00, 0x40, 0x0C, 0x00});
      return NiReply(r, p);
    }
    return NiResult(r, -57);
  });
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
  Store(F_PLU_STK, 3, 600);
  const Seen seen = Set(35, 2, 3, "2500");
  EXPECT_EQ(seen.before, "10");
  EXPECT_EQ(seen.after, "25");
  EXPECT_EQ(Stored(F_PLU_STK, 3), 2100);
  const std::vector<std::string> boxes = Tagged("box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("REG:2"), std::string::npos) << boxes[0];
}

}  // namespace
