// The PC-link task while no polling port is defined: it waits for the port
// table or the options to be written, not for a clock, and looks for its
// port again then.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "devices/serial_port.h"
#include "net/pc_link.h"
#include "platform/kernel.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/store_fixture.h"
#include "support/platform/wait.h"

namespace {

std::atomic<int> g_looks{0};
std::atomic<bool> g_stop{false};
std::atomic<bool> g_parked{false};

// The task's loop: one pass of the receiver after the other, each counted.
void LinkTask(ULONG, ULONG, ULONG, ULONG) {
  while (!g_stop) {
    RcvIdle();
    ++g_looks;
  }
  g_parked = true;
  for (;;) tm_wkafter(100);
}

void Kind(int port, int kind) {
  uint8_t rec[kPortRecSize];
  ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
  rec[kPortKind] = uint8_t(kind);
  rec[kPortType] = 0;
  ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
}

class PcIdleTest : public StoreTest {
 protected:
  PcIdleTest() { readyImage_ = true; }
  // The task of an earlier test is parked for good; this test's task counts
  // from nothing.
  void SetUp() override {
    StoreTest::SetUp();
    g_looks = 0;
    g_stop = false;
    g_parked = false;
  }
};

TEST_F(PcIdleTest, WithoutAPollingPortTheTaskWaitsForThePortTableOrTheOptions) {
  int port = 0;
  ASSERT_LT(Get232Mask(kDevPolling, &port), 0) << "a fresh memory defines no polling port";
  ULONG tid = 0;
  ASSERT_EQ(t_create("ONCM", 120, 0, 0, 0, &tid), ERR_OK);
  const ULONG args[4] = {};
  ASSERT_EQ(t_start(tid, 0, LinkTask, args), ERR_OK);
  using std::chrono::milliseconds;
  const auto looks = [](int n) { return [n] { return g_looks >= n; }; };

  // Another file written changes no port: over more than a second the task
  // does not come back (it used to look once a second). Real time: what is
  // shown is that no clock wakes the task.
  std::vector<uint8_t> opt(paxFileTab[F_PRINT_OPT].size);
  ASSERT_EQ(GetFileRec(F_PRINT_OPT, 0, 1, opt.data(), opt.size()), 1);
  ASSERT_EQ(PutFileRec(F_PRINT_OPT, 0, 1, opt.data(), opt.size()), 0);
  EXPECT_FALSE(WaitUntil(looks(1), "a look", milliseconds(1500))) << "the task looked again with nothing changed";

  // The PC connection set to TCP: the task comes back and waits on TCP.
  ASSERT_EQ(SetOpt(smode::kPcEthernet, 1), 0);
  ASSERT_TRUE(WaitUntil(looks(1), "the task looks again"));
  // Set back: the TCP wait ends on its reset event, and the task finds no port.
  ASSERT_EQ(SetOpt(smode::kPcEthernet, 0), 0);
  ResetPcComm(0x99);
  ASSERT_TRUE(WaitUntil(looks(2), "the task looks again"));

  // A port defined as the polling port in the port table.
  Kind(3, kDevPolling);
  ASSERT_TRUE(WaitUntil(looks(3), "the task looks again"));
  EXPECT_EQ(g_looks, 3);

  // The task leaves its loop once its port is gone and its wait ends.
  g_stop = true;
  Kind(3, kDevDisable);
  ResetPcComm(3);
  ASSERT_TRUE(WaitUntil([] { return g_parked.load(); }, "the task left its loop"));
}

}  // namespace
