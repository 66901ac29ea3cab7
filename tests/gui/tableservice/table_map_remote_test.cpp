// The table map of terminal 2 (this process, on 127.0.0.12) over the checks
// of a check master that is another terminal: `zoq900 --headless` as
// terminal 1 on 127.0.0.11, started and keyed by tests/net/table_map_test.py,
// which sets ZOQ_TABLE_MAP_MASTER and reads the master's floor plan after.
// Without the master the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/remote/net_requests.h"
#include "gui/tableservice/table_map_fixture.h"
#include "platform/settings.h"
#include "store/reg_num.h"

namespace {

class RemoteTableMapTest : public TableMapTest {
 protected:
  void SetUp() override {
    if (std::getenv("ZOQ_TABLE_MAP_MASTER") == nullptr)
      GTEST_SKIP() << "needs the check master of tests/net/table_map_test.py";
    TableMapTest::SetUp();
    UseLoopbackNetwork(9034);
    // The installation id tests/net/terminals.py gives the master.
    SetSetting("net.installation_id", "5A3C17");
    ASSERT_EQ(SetRegNum(2), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
    InstallNetRequests();
  }
  void TearDown() override {
    if (std::getenv("ZOQ_TABLE_MAP_MASTER") == nullptr) return;
    SetCheckRemote(nullptr);
    TableMapTest::TearDown();
  }
};

// Terminal 1 holds check 12 (1.00, employee 1) for table 12; table 7 has
// no check. The map here shows both as the master keeps them; a touch on
// table 12 recalls the check from the master, and printing it sends the
// printed state to terminal 1.
TEST_F(RemoteTableMapTest, MapShowsTheChecksOfTheMasterAndPrintingReachesIt) {
  ASSERT_EQ(Key(kSignOn, "1"), 0);
  Answers drive;
  drive.CloseEveryBox().LetTimedBoxesPass().Then("TablePaymentDlg", [](QDialog& d) {
    EXPECT_EQ(State(d, kSlot12), kDspOpen);
    EXPECT_EQ(Text(d, kSlot12), "#12\n0\n$1.00\n1 EMPLOYEE");
    EXPECT_EQ(State(d, kSlot7), kDspFree);
    EXPECT_EQ(LabelText(d, "TablePayment_Msg_label"), "");
    Touch(d, kSlot12);
  });
  key_event ev{};
  ASSERT_EQ(OpenTableInfo(&ev, 0), 0);
  ASSERT_EQ(ProcessKeys(ctx_, &ev, 1), 0) << "the chosen table's key";
  EXPECT_EQ(CheckNo(), 12u);
  ASSERT_EQ(Key(kPrintCheck), 0);
  EXPECT_EQ(CheckState(Table(0, kSlot12)), 2);
  ASSERT_EQ(Key(kStore1), 0);
  EXPECT_EQ(Errors(drive), std::vector<std::string>{"SERVED"}) << "the store's own notice only";
  EXPECT_FALSE(drive.hung());
}

}  // namespace
