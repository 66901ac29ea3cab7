// Drawer status: the controller's drawer byte, the drawer of a printer on a
// serial port (a pseudo-terminal playing the printer) and the drawer the
// signed-on employee works with, here or on another terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/device_layer.h"
#include "devices/drawer.h"
#include "devices/micom_ctl.h"
#include "devices/screen_fixture.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "platform/pty_fixture.h"
#include "platform/settings.h"
#include "store/employee_rec.h"
#include "store/options.h"
#include "store/record_files.h"
#include "support/platform/wait.h"

namespace {

const std::string kAsk = "\x1D\x72\x32";

// A printer on serial port `port` that answers each drawer status request
// with `answer` ("" for silence) and keeps what it was sent.
class DrawerPrinter {
 public:
  DrawerPrinter(int port, std::string answer) : answer_(std::move(answer)) {
    EXPECT_TRUE(pty_.ok());
    pty_.UseFor(port);
    uint8_t rec[kPortRecSize];
    EXPECT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kDevPrinter);
    rec[kPortType] = 0;
    EXPECT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    InitSerialPorts();
    thread_ = std::thread([this] {
      while (!stop_) {
        const std::string got = pty_.Read(kAsk.size(), 20);
        if (got.empty()) continue;
        received_ += got;
        if (got == kAsk && !answer_.empty()) pty_.Write(answer_);
      }
    });
  }
  ~DrawerPrinter() {
    Stop();
    CloseSerialPorts();
  }
  // What the printer was sent; call after the exchange.
  std::string Received() {
    Stop();
    return received_;
  }

 private:
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  Pty pty_;
  std::string answer_;
  std::string received_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

class DrawerStatusTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    MicomReset();
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);
    // The fake printer answers from another thread: room for a loaded machine.
    SetSetting("drawer.status_wait_ms", "1000");
  }
  void TearDown() override {
    SetSetting("drawer.status_wait_ms", "50");
    MicomReset();
    ScreenTest::TearDown();
  }
  static int Requests(int code) {
    const auto cmds = MicomCommands();
    return int(std::count_if(cmds.begin(), cmds.end(), [&](const micom_cmd& c) { return c.code == code; }));
  }
  // Signs employee 1 on with the given drawer and drawer register (BCD).
  void Employee(uint8_t drawer, uint8_t reg) {
    cashier_rec r{};
    ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &r), 1);
    r.ubDrawer = drawer;
    r.ubRegister = reg;
    ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &r), 0);
    ctx_->swEmpNo = 1;
  }
};

TEST_F(DrawerStatusTest, ControllerDrawersGiveTheWholeByte) {
  EXPECT_EQ(GetDrawerSts(0), 1);
  EXPECT_EQ(Requests(129), 0);  // drawer 0 asks nobody

  MicomSetDrawerClosed(2, false);
  for (int drawer : {1, 2, 3}) EXPECT_EQ(GetDrawerSts(drawer), 0x05) << drawer;
  EXPECT_EQ(Requests(129), 3);
  EXPECT_EQ(Requests(12), 3);

  MicomReset();  // the controller does not answer
  EXPECT_EQ(GetDrawerSts(1), -47);
}

// The stand-in latches the sensors when the status is asked: off the board
// nothing waits. The board's controller needs its latch time after the
// request, which its own watcher thread waits: the thread that asks (the
// key's) never sleeps, and the latch waits run elsewhere.
std::thread::id g_asker;
std::atomic<int> g_asker_sleeps{0}, g_latches{0};
std::mutex g_gate_mu;
std::condition_variable g_gate_cv;
bool g_gate_open = true;

void WatchedSleep(int ms) {
  if (std::this_thread::get_id() == g_asker) {
    ++g_asker_sleeps;
    return;
  }
  std::unique_lock lock(g_gate_mu);
  g_gate_cv.wait(lock, [] { return g_gate_open; });
  if (ms == 50) ++g_latches;
}

void Gate(bool open) {
  std::lock_guard lock(g_gate_mu);
  g_gate_open = open;
  g_gate_cv.notify_all();
}


class BoardDrawerTest : public DrawerStatusTest {
 protected:
  void SetUp() override {
    DrawerStatusTest::SetUp();
    g_asker = std::this_thread::get_id();
    g_asker_sleeps = 0;
    g_latches = 0;
    Gate(true);
    SetDeviceSleep(WatchedSleep);
    Employee(1, 0);
  }
  void TearDown() override {
    Gate(true);
    StopDrawerWatch();
    SetDeviceSleep(nullptr);
    SetSetting("platform.board", "0");
    HoldDrawersOpen(false);
    DrawerStatusTest::TearDown();
  }
};

TEST_F(BoardDrawerTest, TheLatchWaitNeverRunsOnTheAskingThread) {
  MicomSetDrawerClosed(1, false);
  SetSetting("platform.board", "0");
  EXPECT_EQ(GetDrawerSts(1), 0x06);
  EXPECT_EQ(Drawer_status(ctx_), 0x06);
  EXPECT_EQ(g_latches, 0);

  SetSetting("platform.board", "1");
  // Nothing read yet: nothing is known open.
  EXPECT_EQ(Drawer_status(ctx_), 0x07);
  EXPECT_TRUE(WaitUntil([&] { return Drawer_status(ctx_) == 0x06; }, "drawer status 0x06"));
  EXPECT_TRUE(WaitUntil([] { return GetDrawerSts(2) == 0x06; }, "drawer 2 status 0x06"));
  EXPECT_GE(g_latches, 1);
  EXPECT_EQ(g_asker_sleeps, 0);

  MicomReset();  // the controller stops answering
  EXPECT_TRUE(WaitUntil([] { return GetDrawerSts(1) == -47; }, "drawer 1 status -47"));
  EXPECT_EQ(Drawer_status(ctx_), 0x07);
  EXPECT_EQ(g_asker_sleeps, 0);
}

// Within the latch time: a drawer the controller has just opened reads open
// at once (the key after the tender is refused), and a drawer pushed shut is
// seen without a key having to ask.
TEST_F(BoardDrawerTest, OpeningsShowAtOnceAndAClosingIsSeenUnasked) {
  SetSetting("platform.board", "1");
  EXPECT_TRUE(WaitUntil([&] { return Drawer_status(ctx_) == 0x07 && g_latches >= 1; }, "drawer status 0x07, latched"));

  // The read asked after the opening cannot settle while the gate is shut.
  Gate(false);
  EXPECT_EQ(DrawerPulse(15, 50), 0);  // springs shut again: nothing holds it
  EXPECT_EQ(Drawer_status(ctx_), 0x06);
  EXPECT_EQ(GetDrawerSts(3), 0x06);
  Gate(true);
  EXPECT_TRUE(WaitUntil([&] { return Drawer_status(ctx_) == 0x07; }, "drawer status 0x07"));

  // While it stands open the watcher keeps reading, unasked.
  HoldDrawersOpen(true);
  EXPECT_EQ(DrawerPulse(15, 50), 0);
  EXPECT_EQ(Drawer_status(ctx_), 0x06);
  const int before = g_latches;
  EXPECT_TRUE(WaitUntil([&] { return g_latches >= before + 3; }, "three more latches"));
  EXPECT_EQ(Drawer_status(ctx_), 0x06);
  CloseDrawer(1);
  EXPECT_TRUE(WaitUntil([&] { return Drawer_status(ctx_) == 0x07; }, "drawer status 0x07"));
  EXPECT_EQ(g_asker_sleeps, 0);
}

// A pulse opens the drawer; whether it then stands open until pushed shut
// depends on whether something can push it shut.
TEST_F(DrawerStatusTest, PulsedDrawerStaysOpenOnlyWhileHeldUntilClosed) {
  DrawerResetCounts();
  EXPECT_EQ(DrawerPulse(16, 200), 0);  // nothing to push it shut: springs back
  EXPECT_EQ(DrawerOpenCount(2), 1);
  EXPECT_FALSE(DrawerIsOpen(2));
  EXPECT_EQ(GetDrawerSts(2), 0x07);

  HoldDrawersOpen(true);
  EXPECT_EQ(DrawerPulse(16, 200), 0);
  EXPECT_EQ(DrawerOpenCount(2), 2);
  EXPECT_TRUE(DrawerIsOpen(2));
  EXPECT_FALSE(DrawerIsOpen(1));
  EXPECT_EQ(GetDrawerSts(2), 0x05);
  CloseDrawer(1);  // already shut: nothing changes
  CloseDrawer(9);
  EXPECT_EQ(GetDrawerSts(2), 0x05);
  CloseDrawer(2);
  EXPECT_FALSE(DrawerIsOpen(2));
  EXPECT_EQ(GetDrawerSts(2), 0x07);
  EXPECT_EQ(DrawerPulse(18, 200), -57);
  for (int d : {0, 4, 7}) EXPECT_FALSE(DrawerIsOpen(d)) << d;
  HoldDrawersOpen(false);
}

TEST_F(DrawerStatusTest, PrinterDrawerAnswers) {
  struct Case {
    std::string answer;
    int sts;
  };
  const Case cases[] = {{std::string(1, '\0'), 0}, {"\x01", 1}, {"\x12", 1}, {"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.answer.empty() ? -1 : uint8_t(c.answer[0])));
    DrawerPrinter printer(2, c.answer);
    EXPECT_EQ(GetDrawerSts(5), c.sts);
    EXPECT_EQ(printer.Received(), kAsk);
  }
  // No printer on the port, or no printer drawer of that number.
  EXPECT_EQ(GetPrtDrawerCheck(4), 1);
  EXPECT_EQ(GetPrtDrawerCheck(8), 1);
}

TEST_F(DrawerStatusTest, AStaleByteIsNotTakenForTheAnswer) {
  DrawerPrinter printer(1, std::string(1, '\0'));
  PutBytes232(1, reinterpret_cast<const uint8_t*>("\x01"), 1);
  EXPECT_EQ(GetPrtDrawerCheck(4), 0);
}

TEST_F(DrawerStatusTest, EmployeeDrawerInTheCallersTerms) {
  // Nobody signed on, or no drawer: the controller's byte.
  MicomSetDrawerClosed(1, false);
  ctx_->swEmpNo = 0;
  EXPECT_EQ(Drawer_status(ctx_), 0x06);
  Employee(0, 0);
  EXPECT_EQ(Drawer_status(ctx_), 0x06);
  EXPECT_EQ(Requests(129), 2);

  // A controller drawer of this terminal (register 0 or this one).
  Employee(2, 0);
  EXPECT_EQ(Drawer_status(ctx_), 0x06);
  Employee(3, 0x01);
  EXPECT_EQ(Drawer_status(ctx_), 0x06);

  // A printer drawer reads closed or open as the whole byte.
  {
    DrawerPrinter printer(1, "\x01");
    Employee(4, 0);
    EXPECT_EQ(Drawer_status(ctx_), 0x07);
  }
  {
    DrawerPrinter printer(1, std::string(1, '\0'));
    EXPECT_EQ(Drawer_status(ctx_), 0x00);
  }
  // A silent printer, or none on the port: its drawer may be open, so it
  // must not read closed.
  {
    DrawerPrinter printer(1, "");
    EXPECT_EQ(Drawer_status(ctx_), 0x00);
  }
  EXPECT_EQ(Drawer_status(ctx_), 0x00);
  // A drawer number no drawer has: the controller's byte, as for no drawer.
  Employee(9, 0);
  EXPECT_EQ(Drawer_status(ctx_), 0x06);

  // A drawer of terminal 2: never this controller's byte. Without the
  // option it is not watched; with it the unanswered request counts closed.
  Employee(1, 0x02);
  for (int option : {0, 1}) {
    SetOpt(drawer::kOpenRemoteDrawer, option);
    EXPECT_EQ(Drawer_status(ctx_), 0x07) << option;
  }

  // A controller that does not answer never blocks the sale.
  MicomReset();
  Employee(1, 0);
  EXPECT_EQ(Drawer_status(ctx_), 0x07);
  ctx_->swEmpNo = 0;
  EXPECT_EQ(Drawer_status(ctx_), 0x07);
}

}  // namespace
