// Network printer links against printers listening on 127.0.0.1: the TCP
// port by printer type, links that cannot be made, the status question of
// printer type 1 and its answers, and reading with a time limit.
#include "devices/net_printer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "devices/print.h"
#include "devices/serial_port.h"
#include "platform/settings.h"
#include "printer_listener.h"
#include "store/errors.h"
#include "store/record_files.h"
#include "store/store_fixture.h"
#include "support/platform/wait.h"

namespace {

const std::string kAsk("\x10\x04\x02", 3);

class NetPrinterTest : public StoreTest {
 protected:
  NetPrinterTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    SetAddress(0, {127, 0, 0, 1});
  }
  void TearDown() override {
    for (int s = 0; s < 7; ++s) bixolon_close(uint8_t(s));
    StoreTest::TearDown();
  }
  static void SetAddress(int slot, std::array<uint8_t, 4> ip) {
    uint8_t* opt = FileAddr(F_PRINT_OPT);
    ASSERT_NE(opt, nullptr);
    std::memcpy(opt + 60 + 4 * slot, ip.data(), 4);
  }
  static void SetPort(int port, int type, uint8_t retries_bcd) {
    uint8_t rec[kPortRecSize] = {};
    ASSERT_GE(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
    rec[kPortKind] = kDevPrinter;
    rec[kPortType] = uint8_t(type);
    rec[kPortRetry] = retries_bcd;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  static void Listen(int type, const PrinterListener& l) {
    SetSetting(type == 1 ? "netprinter.port_type1" : "netprinter.port", std::to_string(l.port()));
  }
};

TEST_F(NetPrinterTest, PrinterType1HasAPortOfItsOwn) {
  PrinterListener type1, other;
  ASSERT_TRUE(type1.ok() && other.ok());
  Listen(1, type1);
  Listen(7, other);
  ASSERT_EQ(bixolon_open(0, 1), 0);
  EXPECT_GT(fd_eth0, 0);
  EXPECT_EQ(bixolon_close(0), 0);
  EXPECT_EQ(fd_eth0, 0);
  ASSERT_EQ(bixolon_open(0, 7), 0);
  ASSERT_EQ(bixolon_open(0, 7), 0);  // opening an open link closes the old one first
  bixolon_close(0);
  EXPECT_EQ(other.Received(), "");
  EXPECT_TRUE(WaitUntil([&] { return type1.Closed() >= 1 && other.Closed() >= 2; }, "the printers' links closed"));
  EXPECT_EQ(type1.Links(), 1);
  EXPECT_EQ(other.Links(), 2);
  EXPECT_EQ(type1.Closed(), 1);
  EXPECT_EQ(other.Closed(), 2);
}

// A printer that takes the link and then reads nothing: the write gives up
// after the send time-out and closes the link, so the job can move on.
TEST_F(NetPrinterTest, APrinterThatStopsReadingFailsTheWrite) {
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
  ASSERT_EQ(::listen(server, 1), 0);  // links wait unaccepted, unread
  ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr*>(&sa), &len), 0);
  SetSetting("netprinter.port", std::to_string(ntohs(sa.sin_port)));
  SetSetting("netprinter.send_timeout_ms", "200");
  SetPort(6, 7, 0x05);
  ASSERT_EQ(bixolon_open(0, 7), 0);
  const int fd = fd_eth0;

  const std::vector<uint8_t> data(64 << 20, 'X');  // more than the link buffers hold
  std::promise<int> result;
  std::thread writer([&] { result.set_value(EtherWrite(6, data.data(), int(data.size()), 0)); });
  auto done = result.get_future();
  const bool finished = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!finished) ::shutdown(fd, SHUT_RDWR);  // frees the writer so the test can end
  writer.join();
  ::close(server);
  ASSERT_TRUE(finished) << "the write never gave up";
  EXPECT_EQ(done.get(), kErrPrinterOffline);
  EXPECT_EQ(fd_eth0, 0);
}

// Descriptors past the 1024 that select() can watch are waited on as well.
TEST_F(NetPrinterTest, ReceivingWorksOnAHighDescriptor) {
  rlimit lim{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &lim), 0);
  if (lim.rlim_max < 2100) GTEST_SKIP() << "descriptor limit " << lim.rlim_max;
  const rlimit old = lim;
  lim.rlim_cur = 2100;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lim), 0);
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  const int high = ::dup2(sv[0], 2050);
  ASSERT_EQ(high, 2050);
  ASSERT_EQ(::send(sv[1], "Z", 1, 0), 1);
  uint8_t b = 0;
  EXPECT_EQ(receive_nonb(high, &b, 1, 1), 1);
  EXPECT_EQ(b, 'Z');
  EXPECT_EQ(receive_nonb(high, &b, 1, 1), -1);  // nothing more comes
  ::close(high);
  ::close(sv[0]);
  ::close(sv[1]);
  ::setrlimit(RLIMIT_NOFILE, &old);
}

TEST_F(NetPrinterTest, LinksThatCannotBeMadeLeaveTheSlotClosed) {
  SetSetting("netprinter.port", std::to_string(FreeLoopbackPort()));
  EXPECT_EQ(bixolon_open(0, 7), 1);  // refused
  EXPECT_EQ(fd_eth0, 0);
  SetAddress(1, {0, 0, 0, 0});
  EXPECT_EQ(bixolon_open(1, 7), 1);  // no address programmed
  EXPECT_EQ(fd_eth1, 0);
  EXPECT_EQ(bixolon_open(7, 7), 1);  // no such slot
  EXPECT_EQ(bixolon_close(7), 0);
  EXPECT_EQ(bixolon_close(1), 0);  // closing a closed link changes nothing

  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sa.sin_port = htons(uint16_t(FreeLoopbackPort()));
  errno = 0;
  EXPECT_EQ(connect_nonb(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa, 2), -1);
  EXPECT_EQ(errno, ECONNREFUSED);
}

TEST_F(NetPrinterTest, StatusAnswersOfPrinterType1) {
  const std::string data = "HELLO\n";
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  const struct {
    int type;
    int status;
    int rc;
    std::string got;
  } cases[] = {
      {1, 0x00, 6, kAsk + data},
      {1, 0x12, 6, kAsk + data},  // bits other than 2, 5 and 6 are no error
      {1, 0x20, kErrPaperEnd, kAsk},
      {1, 0x04, kErrPrinterOffline, kAsk},
      {1, 0x40, kErrPrinterOffline, kAsk},
      {1, PrinterListener::kSilent, kErrOffLine, kAsk},
      {7, PrinterListener::kSilent, 6, data},  // other types are not asked
  };
  for (const auto& c : cases) {
    PrinterListener printer(c.status);
    ASSERT_TRUE(printer.ok());
    Listen(c.type, printer);
    SetPort(6, c.type, 0x01);
    ASSERT_EQ(bixolon_open(0, uint8_t(c.type)), 0);
    EXPECT_EQ(EtherWriteLine(6, bytes, int(data.size())), c.rc) << c.type << " " << c.status;
    EXPECT_EQ(printer.Received(c.got.size()), c.got) << c.type << " " << c.status;
    bixolon_close(0);
  }
}

TEST_F(NetPrinterTest, WritesTryThePortsRetriesAndNeedAnOpenLink) {
  const uint8_t data[2] = {'A', '\n'};
  EXPECT_EQ(EtherWriteLine(5, data, 2), kErrSystem);
  EXPECT_EQ(EtherWriteLine(13, data, 2), kErrSystem);
  SetPort(6, 1, 0x03);
  EXPECT_EQ(EtherWriteLine(6, data, 2), kErrPrinterOffline);  // link not open

  PrinterListener paper_end(0x20);
  Listen(1, paper_end);
  ASSERT_EQ(bixolon_open(0, 1), 0);
  EXPECT_EQ(EtherWrite(6, data, 2, 0), kErrPrinterOffline);
  EXPECT_EQ(paper_end.Received(9), kAsk + kAsk + kAsk);
  EXPECT_EQ(EtherWrite(6, data, 2, 1), kErrPrinterOffline);
  EXPECT_EQ(paper_end.Received(12), kAsk + kAsk + kAsk + kAsk);
  // Through the port's write: a failure is the printer being offline.
  EXPECT_EQ(WritePrtPacket(6, data, 2, 0), kErrPrinterOffline);
}

TEST_F(NetPrinterTest, ReceivingWaitsForEveryByteWithinItsTime) {
  int sv[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  std::thread peer([&] {  // real time: the bytes come apart within the receive time
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)::send(sv[1], "AB", 2, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    (void)::send(sv[1], "C", 1, 0);
  });
  uint8_t buf[4] = {};
  EXPECT_EQ(receive_nonb(sv[0], buf, 3, 2), 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "ABC");
  peer.join();
  EXPECT_EQ(receive_nonb(sv[0], buf, 1, 1), -1);  // nothing comes
  ::close(sv[1]);
  EXPECT_EQ(receive_nonb(sv[0], buf, 1, 1), -1);  // the peer closed the link
  ::close(sv[0]);
}

}  // namespace
