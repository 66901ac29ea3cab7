// Receiving on the ports: the rings and their indexes, the framing options
// and their saved copy, bytes from a device on a pseudo-terminal reaching a
// waiting task through "SASR", the printer status question, and the key lock.
#include "devices/serial_rx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "devices/impact_printer.h"
#include "devices/serial_port.h"
#include "platform/kernel.h"
#include "platform/pty_fixture.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/semaphores.h"
#include "store/store_fixture.h"

namespace {

std::string Take(int port, int max = 20000) {
  std::string out(size_t(max), '\0');
  out.resize(size_t(GetBytes232(port, reinterpret_cast<uint8_t*>(out.data()), max)));
  return out;
}

int Put(int port, const std::string& s) {
  return PutBytes232(port, reinterpret_cast<const uint8_t*>(s.data()), int(s.size()));
}

// Runs f in a new kernel task (one at a time); the future gives its answer.
struct task_run {
  std::function<int()> body;
  std::promise<int> done;
};
task_run* g_run = nullptr;
std::future<int> StartInTask(const char* name, std::function<int()> f) {
  static task_run run;
  run = task_run{std::move(f), {}};
  g_run = &run;
  ULONG tid = 0;
  const ULONG args[4] = {};
  EXPECT_EQ(t_create(name, 150, 0, 0, 0, &tid), ERR_OK);
  EXPECT_EQ(t_start(tid, 0, [](ULONG, ULONG, ULONG, ULONG) { g_run->done.set_value(g_run->body()); }, args), ERR_OK);
  return run.done.get_future();
}

class SerialRxTest : public StoreTest {
 protected:
  SerialRxTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    for (int port = 1; port <= kSerRxPorts; ++port) InitSerialPort(port);
  }
  void TearDown() override {
    CloseSerialPorts();
    StoreTest::TearDown();
  }
  static void SetPort(int port, int kind, int type, uint8_t prt_flags = 0) {
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kind);
    rec[kPortType] = uint8_t(type);
    rec[kPortPrtFlags] = prt_flags;
    rec[kPortRetry] = 0;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  // Port 1 on the pseudo-terminal, opened and read by the serial reader.
  void OpenOnPty(int kind, int type) {
    ASSERT_TRUE(pty_.ok());
    pty_.UseFor(1);
    SetPort(1, kind, type);
    InitSerialPorts();
  }
  void OpenPrinter(ImpactPrinter& printer, int type) {
    ASSERT_TRUE(printer.ok());
    printer.UseFor(1);
    SetPort(1, kDevPrinter, type);
    InitSerialPorts();
  }

  Pty pty_;
};

// A writer that wrapped past the end leaves the tail of the ring first, then
// the start, never beyond the write index.
TEST_F(SerialRxTest, TheRingWrapsInOrder) {
  const int port = 14;
  ASSERT_EQ(Put(port, std::string(kSerRingLen - 6, 'x')), kSerRingLen - 6);
  ASSERT_EQ(Take(port).size(), size_t(kSerRingLen - 6));
  EXPECT_EQ(Check232Data(port), 0);
  ASSERT_EQ(Put(port, "ABCDEFGHIJKL"), 12);
  EXPECT_EQ(GetReadCnt232(port), 12);
  EXPECT_EQ(Check232Data(port), 1);
  EXPECT_EQ(Take(port, 4), "ABCD");
  EXPECT_EQ(Take(port), "EFGHIJKL");
  EXPECT_EQ(Take(port), "");
  Put(port, "MN");
  InitBufCounter(port);
  EXPECT_EQ(GetReadCnt232(port), 0) << "discarded";
}

TEST_F(SerialRxTest, PortsWithoutARingGiveNothing) {
  for (int port : {0, 15, -1, 245}) {
    uint8_t b = 0;
    EXPECT_EQ(PutBytes232(port, &b, 1), 0) << port;
    EXPECT_EQ(GetBytes232(port, &b, 1), 0) << port;
    EXPECT_EQ(GetReadCnt232(port), 0) << port;
    EXPECT_EQ(Check232Data(port), 0) << port;
    EXPECT_EQ(SerEventBit(port), 0u) << port;
  }
  // The rings of neighbouring ports stay apart.
  Put(4, "four");
  EXPECT_EQ(GetReadCnt232(5), 0);
  EXPECT_EQ(SerEventBit(7), 0x10000u);
  EXPECT_EQ(SerEventBit(12), 0x2000u);
}

TEST_F(SerialRxTest, ControlBytes) {
  for (int c = 0; c < 256; ++c) {
    const bool want = c >= 1 && c <= 0x1F && c != 0x02 && c != 0x03 && c != 0x10;
    EXPECT_EQ(IsCntrChar(uint8_t(c)), want ? 1 : 0) << c;
  }
}

// The options are saved with the port definition's kind and come back after
// a restart; a disabled port clears its block but keeps the saved copy.
TEST_F(SerialRxTest, FramingOptionsOutliveARestart) {
  SetPort(9, kDevScale, 4);
  const uint8_t scale[12] = {kDevScale, 0, 0, 0, 0, 7};
  SerControl(9, scale);
  Put(9, "stale");
  const uint8_t off[12] = {kDevDisable};
  SerControl(9, off);
  EXPECT_EQ(GetReadCnt232(9), 0) << "the ring is emptied";
  EXPECT_EQ(GetSerOptions(9).ubEnd, 0);
  Restart();
  RestoreSerData(9);
  EXPECT_EQ(GetSerOptions(9).ubEnd, 0x0D);
  SetPort(9, kDevScale, 1);
  SerControl(9, scale);
  Restart();
  RestoreSerData(9);
  EXPECT_EQ(GetSerOptions(9).ubEnd, 0x03) << "other scale types end at ETX";
}

// Bytes a device sends reach the ring, and a frame wakes the task that
// waits for the port; with an end byte only the chunk that holds it does.
TEST_F(SerialRxTest, ADeviceFrameWakesTheWaitingTask) {
  StartSasr();
  OpenOnPty(kDevScale, 4);
  std::atomic<int> stage{0};
  std::future<int> got = StartInTask("TSCL", [&] {
    ULONG self = 0;
    t_ident(nullptr, 0, &self);
    aulTaskId[0] = self;
    stage = 1;
    ULONG ev = 0;
    // The first chunk has no CR: no event for it.
    if (ev_receive(0x1, EV_ANY, 30, &ev) != ERR_TIMEOUT) return -1;
    stage = 2;
    if (ev_receive(0x1, EV_ANY, 500, &ev) != ERR_OK) return -2;
    aulTaskId[0] = 0;
    return int(ev);
  });
  while (stage != 1) std::this_thread::yield();
  ASSERT_TRUE(pty_.Write("12"));
  while (stage != 2) std::this_thread::yield();
  ASSERT_TRUE(pty_.Write(".5\r"));
  EXPECT_EQ(got.get(), 0x1);
  EXPECT_EQ(Take(1), "12.5\r");
}

// The printer's status byte decides; a silent printer is "no answer". The
// question is asked the same way from a task (through the receive event)
// and from any other thread.
TEST_F(SerialRxTest, PrinterStatus) {
  StartSasr();
  ImpactPrinter printer;
  OpenPrinter(printer, 9);
  const struct {
    int status, want;
  } cases[] = {{0x12, 0}, {0x32, -50}, {0x16, -151}, {0x52, -151}, {ImpactPrinter::kSilent, -1}};
  int n = 0;
  for (const auto& c : cases) {
    printer.SetStatus(c.status);
    EXPECT_EQ(CheckDotPrt(1), c.want) << c.status;
    const std::string name = "TP" + std::to_string(n++);
    EXPECT_EQ(StartInTask(name.c_str(), [] { return CheckDotPrt(1); }).get(), c.want) << "task " << c.status;
    EXPECT_EQ(aulTaskId[0], 0u);
  }
  EXPECT_EQ(printer.Printed(), "") << "only questions were sent";
  EXPECT_EQ(CheckDotPrt(13), 0);
  EXPECT_EQ(CheckDotPrt(5), -1);
}

// An impact printer is asked first and only a ready one gets the line.
TEST_F(SerialRxTest, AnImpactPrinterIsAskedBeforeEachWrite) {
  ImpactPrinter printer;
  OpenPrinter(printer, 9);
  const uint8_t line[] = {'H', 'I'};
  EXPECT_EQ(SerialWrite(1, line, 2, 0), 0);
  EXPECT_EQ(printer.Printed(2), "HI");
  printer.SetStatus(0x32);
  EXPECT_EQ(SerialWrite(1, line, 2, 0), -50);
  EXPECT_EQ(printer.Printed(), "") << "nothing follows a paper end";
  // The RF unit flag and other printer types skip the question.
  printer.SetStatus(ImpactPrinter::kSilent);
  for (auto [type, flags] : {std::pair{9, 0x80}, std::pair{1, 0x00}}) {
    SetPort(1, kDevPrinter, type, uint8_t(flags));
    EXPECT_EQ(SerialWrite(1, line, 2, 0), 0) << type;
    EXPECT_EQ(printer.Printed(2), "HI") << type;
  }
}

// SerialRead takes a device answer from the ring, whoever else waits.
TEST_F(SerialRxTest, SerialReadTakesTheAnswerFromTheRing) {
  OpenOnPty(kDevEft, 0);
  uint8_t buf[16] = {};
  EXPECT_EQ(SerialRead(1, buf, sizeof buf, 20), 0) << "nothing came";
  ASSERT_TRUE(pty_.Write("ACK"));
  EXPECT_EQ(SerialRead(1, buf, sizeof buf, 2000), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "ACK");
  EXPECT_EQ(GetReadCnt232(1), 0);
  ASSERT_TRUE(pty_.Write("old"));
  ASSERT_EQ(WaitSerData(1, 2000), 1);
  SerialDiscardInput(1);
  EXPECT_EQ(SerialRead(1, buf, sizeof buf, 20), 0);
  for (int port : {0, 5, 13}) EXPECT_EQ(SerialRead(port, buf, 1, 0), -1) << port;
}

TEST_F(SerialRxTest, TheScanLockIsTakenAndGivenBack) {
  ubObrSm = 0;
  ASSERT_EQ(WaitSemaphore4Obr(), 0);
  EXPECT_EQ(ubObrSm, 1);
  EXPECT_EQ(sm_p(ObrSem(), SM_NOWAIT, 0), ERR_NOSEM) << "held";
  ReleaseObrSm();
  EXPECT_EQ(ubObrSm, 0);
  ASSERT_EQ(sm_p(ObrSem(), SM_NOWAIT, 0), ERR_OK);
  sm_v(ObrSem());
}

}  // namespace
