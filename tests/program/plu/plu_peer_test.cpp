// The PLU editor on terminal 1 (this process) with terminal 2 a running
// `zoq900 --headless` on 127.0.0.12, started, keyed and stopped by
// tests/net/plu_edit_peer_test.py, which sets ZOQ_PLU_PEER. Without it the
// tests are skipped.
#include <cstdlib>

#include "engine/remote/net_requests.h"
#include "platform/settings.h"
#include "program/plu/plu_edit_fixture.h"
#include "store/options.h"
#include "store/reg_num.h"

namespace {

constexpr uint64_t kPeerPlu = 5150;

class PluPeerTest : public PeditTest {
 protected:
  void SetUp() override {
    if (std::getenv("ZOQ_PLU_PEER") == nullptr) GTEST_SKIP() << "needs terminal 2 of tests/net/plu_edit_peer_test.py";
    PeditTest::SetUp();
    UseLoopbackNetwork(9034);
    ASSERT_EQ(SetRegNum(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
    InstallNetRequests();
  }
  void TearDown() override {
    if (std::getenv("ZOQ_PLU_PEER") == nullptr) return;
    PeditTest::TearDown();
  }
  static std::vector<std::string> Asked(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind("ask ", 0) == 0) out.push_back(l);
    return out;
  }
};

// Created, named and priced here: terminal 2 has it too (the script rings
// it there with the new descriptor and price). No terminal was missed.
TEST_F(PluPeerTest, AChangeOnTerminal1ReachesTerminal2) {
  NewPlu(kPeerPlu);
  rec_.QueueAnswer("PEER ITEM");
  rec_.QueueAnswer("3.75");
  Open(kPeerPlu, [&](P_PluPgmDlg& d) {
    Click(d, "PluPgm_Desc_Btn");
    Click(d, "PluPgm_Price_Btn_1");
    Click(d, "PluPgm_Close");
  });
  EXPECT_EQ(Asked(Lines()), std::vector<std::string>{});
  EXPECT_EQ(Price(Read(kPeerPlu)), 375);
}

// Terminal 2 stopped: each write names it in the question; the change is
// stored here all the same.
TEST_F(PluPeerTest, WithTerminal2StoppedTheEditorNamesIt) {
  price_plu_main p{};
  const auto c = Code(kPeerPlu);
  std::memcpy(p.aubPluCode, c.data(), 9);
  NewPluDftSet(&p);
  ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
  rec_.QueueAnswer("4.00");
  rec_.QueueAnswer("yes");
  rec_.QueueAnswer("no");
  Open(kPeerPlu, [&](P_PluPgmDlg& d) {
    Click(d, "PluPgm_Price_Btn_1");
    Click(d, "PluPgm_Close");
  });
  EXPECT_EQ(Asked(Lines()), (std::vector<std::string>{"ask REG#02 ERROR.UPDATE OTHER REG? -> yes",
                                                      "ask REG#02 ERROR.UPDATE OTHER REG? -> no"}));
  EXPECT_EQ(Price(Read(kPeerPlu)), 400);
}

}  // namespace
