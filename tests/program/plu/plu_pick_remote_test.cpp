// Terminal 1 of a two-terminal installation: run by tests/net/plu_pick_test.py,
// which starts terminal 2 (zoq900 --headless on 127.0.0.12, range 1 to 2,
// status group 1 keeping stock, PLU 3 holding 4.00 there) and sets
// ZOQ_PLU_REMOTE. The stock is summed over both terminals and set here;
// a PLU deleted here is deleted there too (the script rings it on 2).
// With terminal 2 stopped (ZOQ_PLU_REMOTE=stopped) the stock is neither read
// nor set and the terminal is named; a delete asks whether to go on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/remote/net_requests.h"
#include "net/irc_requests.h"
#include "platform/settings.h"
#include "plu_pick_fixture.h"
#include "program/plu/p_pludeletedlg.h"
#include "program/plu/p_plustockdlg.h"
#include "store/options.h"

namespace {

bool RemoteIs(const char* state) {
  const char* s = std::getenv("ZOQ_PLU_REMOTE");
  return s != nullptr && std::string(s) == state;
}

class RemotePluPickTest : public PluPickFixture {
 protected:
  virtual const char* Terminal2() const { return "up"; }
  void SetUp() override {
    if (!RemoteIs(Terminal2())) GTEST_SKIP() << "needs terminal 2 of tests/net/plu_pick_test.py";
    PluPickFixture::SetUp();
    UseLoopbackNetwork(9034);
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
    InstallNetRequests();
    StockGroup1();
  }
  void TearDown() override {
    if (!RemoteIs(Terminal2())) return;
    PluPickFixture::TearDown();
  }
  static void StoreHere(uint64_t n, long value) {
    uint8_t rec[16] = {};
    ASSERT_EQ(BcdChg(LF, &value, sizeof value, rec, paxFileTab[F_PLU_STK].size), 0);
    ASSERT_EQ(PutFileRec(F_PLU_STK, uint16_t(Record(n)), 1, rec, paxFileTab[F_PLU_STK].size), 0);
  }
  static long StoredHere(uint64_t n) {
    uint8_t rec[16] = {};
    EXPECT_EQ(GetFileRec(F_PLU_STK, uint16_t(Record(n)), 1, rec, sizeof rec), 1);
    long v = 0;
    EXPECT_EQ(BcdChg(FL, rec, paxFileTab[F_PLU_STK].size, &v, sizeof v), 0);
    return v;
  }
  // Terminal 2's part of PLU `n`'s stock, in hundredths.
  static int32_t PartOf2(uint64_t n) {
    uint8_t buffer[18] = {};
    Code(n, buffer);
    EXPECT_GE(IrcStockReq(2, buffer, Record(n), 0), 0);
    long v = 0;
    EXPECT_EQ(BcdChg(FL, buffer, paxFileTab[F_PLU_STK].size, &v, sizeof v), 0);
    return int32_t(v);
  }
};

// 6.00 here and 4.00 on terminal 2; ADD 2.50 gives 12.50, all of it here.
TEST_F(RemotePluPickTest, StockSumsThePartsOfBothTerminals) {
  ASSERT_EQ(PartOf2(3), 400);
  StoreHere(3, 600);
  std::string before, after;
  ASSERT_TRUE(Pick(35, 1, {[&](QDialog& d) {
                             Type(d, "3");
                             Click(d, "SelectPlu_OK");  // the dialog below
                             Key(d, Qt::Key_Escape);
                           },
                           [&](QDialog& d) {
                             before = Shown(d, "PluStock_StkLink_Btn");
                             rec_.QueueAnswer("250");
                             Click(d, "PluStock_StkLink_Btn");
                             after = Shown(d, "PluStock_StkLink_Btn");
                             Key(d, Qt::Key_Escape);
                           }}));
  EXPECT_EQ(before, "10");
  EXPECT_EQ(after, "12.50");
  EXPECT_EQ(PartOf2(3), 0) << "terminal 2's part was reset";
  EXPECT_EQ(StoredHere(3), 1250);
  EXPECT_TRUE(Tagged("errbox").empty());
}

// PLU 40 deleted through the picker: gone here, and sent to terminal 2
// without a question about it.
TEST_F(RemotePluPickTest, PluDeletedHereIsSentToTerminal2) {
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3, {[&](QDialog& d) {
                                                    Type(d, "40");
                                                    Click(d, "SelectPlu_OK");  // the dialog below
                                                    Key(d, Qt::Key_Escape);
                                                  },
                                                  [&](QDialog& d) {
                                                    rec_.QueueAnswer("yes");
                                                    Click(d, "PluDelete_Delete");
                                                  }}));
  EXPECT_FALSE(Exists(40));
  const std::vector<std::string> asked = Tagged("ask");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].find("ERROR.UPDATE OTHER REG"), std::string::npos) << asked[0];
}

class RemotePluPickStoppedTest : public RemotePluPickTest {
 protected:
  const char* Terminal2() const override { return "stopped"; }
};

// Terminal 2 does not answer: the stock is not shown, the box names
// terminal 2, and nothing is set or reset.
TEST_F(RemotePluPickStoppedTest, StockIsRefusedNamingTheTerminalAndNothingIsSet) {
  StoreHere(3, 600);
  ASSERT_TRUE(Pick(35, 2, {[&](QDialog& d) {
                     Type(d, "3");
                     Click(d, "SelectPlu_OK");
                     EXPECT_EQ(QApplication::activeModalWidget(), &d) << "no stock dialog";
                     Key(d, Qt::Key_Escape);
                   }}));
  const std::vector<std::string> boxes = Tagged("errbox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("REG:2"), std::string::npos) << boxes[0];
  EXPECT_EQ(StoredHere(3), 600);
}

// A delete that cannot reach terminal 2 asks whether to go on; the PLU is
// deleted here.
TEST_F(RemotePluPickStoppedTest, DeleteAsksAboutTheTerminalItCannotReach) {
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3, {[&](QDialog& d) {
                                                    Type(d, "41");
                                                    Click(d, "SelectPlu_OK");  // the dialog below
                                                    Key(d, Qt::Key_Escape);
                                                  },
                                                  [&](QDialog& d) {
                                                    rec_.QueueAnswer("yes");
                                                    rec_.QueueAnswer("yes");
                                                    Click(d, "PluDelete_Delete");
                                                  }}));
  EXPECT_FALSE(Exists(41));
  const std::vector<std::string> asked = Tagged("ask");
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1].find("REG#02 ERROR.UPDATE OTHER REG?"), std::string::npos) << asked[1];
}

}  // namespace
