// The exact bytes printers receive for a short receipt job: a serial
// printer on a pseudo-terminal, a network printer listening on 127.0.0.1
// and a parallel printer that is a plain file; a job moving to the backup
// printer when the network printer fails; upside-down jobs.
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "devices/net_printer.h"
#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "platform/settings.h"
#include "print_fixture.h"
#include "printer_listener.h"
#include "store/shell_state.h"
#include "support/platform/files.h"
#include "support/platform/wait.h"

namespace {

const std::string kAsk("\x10\x04\x02", 3);
const std::string kInit = "\x1b@";
// Expanded and reverse off, then upright (types 0, 1, 3 and 7 only).
const std::string kHead("\x1b!\0\x1d" "B\0", 6), kUpright("\x1b{\0", 3), kUpsideDown("\x1b{\x01", 3);

// The receipt: text, an expanded line, a feed of 3 lines; the port feeds 2
// lines after the job, cuts and kicks the drawer.
const std::vector<std::string> kLines = {"HELLO", "\x0e" "BIG", "\x0c\x03"};

// The writes of the receipt on a printer type with (or without) the
// upside-down select; each write asked for the status first on `ask`.
std::string Receipt(bool updown, const std::string& ask) {
  const std::string h = kHead + (updown ? kUpright : "");
  const std::string writes[] = {
      kInit + h + "HELLO\n",
      h + "\x1b!\x20" "BIG\n" + kInit,
      h + "\x1b" "d\x03\n",
      h + "\x1b" "d\x02",                 // feed after
      h + "\x1d" "V1",                    // cut
      h + "\x1bp000",                     // drawer kick
  };
  std::string out;
  for (const auto& w : writes) out += ask + w;
  return out;
}

class PrinterBytesTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    uint8_t* opt = FileAddr(F_PRINT_OPT);
    ASSERT_NE(opt, nullptr);
    const uint8_t loopback[4] = {127, 0, 0, 1};
    std::memcpy(opt + 60, loopback, 4);  // Ethernet port 1 = port 6
    SetSetting("parallel.path", root_.path() + "/lp");
    EmptyParallel();
  }
  void TearDown() override {
    CloseSerialPorts();
    for (int s = 0; s < 7; ++s) bixolon_close(uint8_t(s));
    PrintTest::TearDown();
  }
  // A printer port: cut (flag 0x08) or upside down (0x80), drawer kick,
  // 2 lines fed after, one try.
  static void Printer(int port, int type, uint8_t flags = 0x08, uint8_t kick = 0x40, uint8_t after = 0x02) {
    uint8_t rec[24] = {};
    ASSERT_GE(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    rec[15] = flags;
    rec[16] = kick;
    rec[17] = 0x01;
    rec[18] = 0;
    rec[19] = after;
    rec[21] = 1;
    rec[22] = uint8_t(type);
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  void SerialOn(int port) {
    pty_.UseFor(port);
    InitSerialPorts();
  }
  // The parallel port's device is a plain file here; it must exist, as a
  // device file does.
  void EmptyParallel() const { std::ofstream(root_.path() + "/lp", std::ios::trunc); }
  std::string Parallel() const { return ReadText(root_.path() + "/lp"); }

  Pty pty_;
};

TEST_F(PrinterBytesTest, AReceiptOnEachKindOfPort) {
  PrinterListener network;
  ASSERT_TRUE(network.ok());
  SetSetting("netprinter.port_type1", std::to_string(network.port()));
  const struct {
    const char* name;
    int port;
    int type;
    std::string want;
  } cases[] = {
      {"serial, type 7", 2, 7, Receipt(true, "")},
      {"network, type 1", 6, 1, Receipt(true, kAsk)},
      {"parallel, type 18", 5, 18, Receipt(false, "")},
  };
  for (const auto& c : cases) {
    Printer(c.port, c.type);
    if (c.port == 2) SerialOn(2);
    SetPrinter(3, 1, c.port);
    ASSERT_EQ(Job(0x03, kLines), 0) << c.name;
    const std::string got = c.port == 2   ? pty_.Read(c.want.size())
                            : c.port == 6 ? network.Received(c.want.size())
                                          : Parallel();
    EXPECT_EQ(got, c.want) << c.name;
    EXPECT_TRUE(PortFree(c.port)) << c.name;
  }
  // The network link lived for the job only.
  EXPECT_EQ(fd_eth0, 0);
  EXPECT_EQ(network.Links(), 1);
}

TEST_F(PrinterBytesTest, AFailingNetworkPrinterPassesTheJobToTheBackup) {
  PrinterListener paper_end(0x20);
  ASSERT_TRUE(paper_end.ok());
  const struct {
    const char* name;
    std::string tcp_port;
  } cases[] = {
      {"nothing listening", "1"},  // a port below 1024 that no test opens
      {"paper end", std::to_string(paper_end.port())},
  };
  Printer(2, 7);
  SerialOn(2);
  Printer(6, 1);
  SetPrinter(3, 1, 6, 1, 2);
  for (const auto& c : cases) {
    SetSetting("netprinter.port_type1", c.tcp_port);
    Shell().ForgetOffline();
    ASSERT_EQ(Job(0x03, kLines), 0) << c.name;
    const std::string want = Receipt(true, "");
    EXPECT_EQ(pty_.Read(want.size()), want) << c.name;
    EXPECT_EQ(Shell().OffReg(), 1) << c.name;
    EXPECT_EQ(Shell().OffPort(), 6) << c.name;
    EXPECT_EQ(fd_eth0, 0) << c.name;
    EXPECT_TRUE(PortFree(6) && PortFree(2)) << c.name;
  }
  // The paper-end printer was asked once and got nothing to print.
  EXPECT_EQ(paper_end.Received(3), kAsk);
}

TEST_F(PrinterBytesTest, UpsideDownJobsPrintTheirLinesLastFirst) {
  Printer(5, 7, 0x80, 0, 0);
  SetPrinter(3, 1, 5);
  ASSERT_EQ(Job(0x03, {"ONE", "TWO", "THREE"}), 0);
  const std::string h = kHead + kUpsideDown;
  EXPECT_EQ(Parallel(), kInit + h + "THREE\n" + h + "TWO\n" + h + "ONE\n");
  EXPECT_EQ(ubUDFlag, 0);

  // Printer types without the select print upright, in order.
  EmptyParallel();
  Printer(5, 18, 0x80, 0, 0);
  ASSERT_EQ(Job(0x03, {"ONE", "TWO"}), 0);
  EXPECT_EQ(Parallel(), kInit + kHead + "ONE\n" + kHead + "TWO\n");
}

TEST_F(PrinterBytesTest, AnUpsideDownJobTooLongToHoldPrintsInOrder) {
  Printer(5, 7, 0x80, 0, 0);
  SetPrinter(3, 1, 5);
  std::vector<std::string> lines;
  for (int i = 0; i < 1001; ++i) lines.push_back("L" + std::to_string(i));
  ASSERT_EQ(Job(0x03, lines), 0);
  std::string want = kInit;
  for (const auto& l : lines) want += kHead + kUpright + l + "\n";
  EXPECT_EQ(Parallel(), want);
}

// The operator's RETRY? is answered after the printer came back.
class MendingBridge : public RecordingBridge {
 public:
  std::function<void()> mend;
  int AreUSure(remote_global* ctx, int desc, int value, uint8_t* answer, int flag) override {
    if (mend) mend();
    return RecordingBridge::AreUSure(ctx, desc, value, answer, flag);
  }
};

TEST_F(PrinterBytesTest, ARetriedUpsideDownJobPrintsEachLineOnce) {
  Printer(5, 7, 0x80, 0, 0);
  SetPrinter(3, 1, 5);
  MendingBridge bridge;
  SetBridge(&bridge);
  bridge.mend = [this] { SetSetting("parallel.path", root_.path() + "/lp"); };
  bridge.QueueAnswer("yes");

  // The first packet of 49 lines is held; the printer fails before the last.
  std::vector<std::string> lines;
  uint16_t counter = 0;
  for (int i = 0; i < 51; ++i) {
    lines.push_back("L" + std::to_string(i));
    if (i == 49) SetSetting("parallel.path", root_.path() + "/no/such/lp");
    ASSERT_EQ(MakePrtline(ctx_, 0x03, lines.back().c_str(), &counter, i == 0 ? kLineOpen : kLineNormal), 0);
  }
  ASSERT_EQ(MakePrtStartEnd(ctx_, 0x03, "", &counter, kLineClose, 0), 0);
  SetBridge(&bridge_);

  std::string want = kInit;  // the port taken again starts from a known state
  for (int i = 50; i >= 0; --i) want += kHead + kUpsideDown + lines[size_t(i)] + "\n";
  EXPECT_EQ(Parallel(), want);
  EXPECT_EQ(ubUDFlag, 0);
}

// A network printer that fails in the second packet of a job and is mended
// before the operator's retry: the retry opens a new link and the job ends.
TEST_F(PrinterBytesTest, ARetryLaterInTheJobReopensTheNetworkLink) {
  PrinterListener network;
  ASSERT_TRUE(network.ok());
  SetSetting("netprinter.port_type1", std::to_string(network.port()));
  Printer(6, 1, 0x00, 0x00, 0x00);
  SetPrinter(3, 1, 6);
  MendingBridge bridge;
  SetBridge(&bridge);
  bridge.mend = [&network] { network.SetStatus(0x00); };
  bridge.QueueAnswer("yes");

  uint16_t counter = 0;
  for (int i = 0; i < 50; ++i) {
    if (i == 49) network.SetStatus(0x20);  // paper end before the second packet
    ASSERT_EQ(MakePrtline(ctx_, 0x03, ("L" + std::to_string(i)).c_str(), &counter, i == 0 ? kLineOpen : kLineNormal), 0);
  }
  EXPECT_EQ(MakePrtStartEnd(ctx_, 0x03, "", &counter, kLineClose, 0), 0);
  SetBridge(&bridge_);

  const std::string tail = kAsk + kInit + kHead + kUpright + "L49\n";
  EXPECT_TRUE(WaitUntil([&] { return network.Received().find(tail) != std::string::npos; }, "the last line on the printer"));
  EXPECT_NE(network.Received().find(tail), std::string::npos);
  EXPECT_EQ(network.Links(), 2);
  EXPECT_EQ(fd_eth0, 0);
  EXPECT_TRUE(PortFree(6));
}

}  // namespace
