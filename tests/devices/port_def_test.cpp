// Storing and applying port definitions: the working copy goes to file
// PORT_TBL only when asked, every port but the parallel one gets its
// receive framing and line from its stored record, and a modem on a PC-link
// port is reset and set to answer.
#include "devices/port_def.h"

#include <termios.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devices/modem.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "platform/pty_fixture.h"
#include "store/record_files.h"
#include "store/store_fixture.h"

namespace {

class PortDefTest : public StoreTest {
 protected:
  PortDefTest() { readyImage_ = true; }
  void TearDown() override {
    CloseSerialPorts();
    StoreTest::TearDown();
  }
  static port_para Stored(int index) {
    port_para r{};
    EXPECT_EQ(GetFileRec(F_PORT_TBL, uint16_t(index), 1, &r), 1);
    return r;
  }
  static void Store(int index, const port_para& r) { ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(index), 1, &r), 0); }
  static termios LineOf(const Pty& pty) {
    termios t{};
    const int fd = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    return t;
  }
};

// Without save the stored records stay as they are, whatever the working
// copy holds, and they are what the ports follow.
TEST_F(PortDefTest, ApplyWithoutSaveLeavesTheFileAndFollowsIt) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(1);
  port_para p1 = Stored(0);
  p1.ubDevice = kDevPolling;
  std::memcpy(p1.aubBaud, "\x01\x92\x00", 3);  // 19200
  p1.ubLine = uint8_t(p1.ubLine | kLine2Stop);
  Store(0, p1);
  port_para before[kPortCount];
  ASSERT_EQ(GetFileRec(F_PORT_TBL, 0, kPortCount, before), 1);

  std::memset(axDefPort, 0x5A, sizeof axDefPort);
  SetPortParm(0);

  port_para after[kPortCount];
  ASSERT_EQ(GetFileRec(F_PORT_TBL, 0, kPortCount, after), 1);
  EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
  EXPECT_EQ(GetSerOptions(1).ubDle, 1) << "framing of the stored kind (polling)";
  const termios t = LineOf(pty);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
}

// With save every record, the parallel port's and the spare byte included,
// is stored; each port's line is set from its own new record.
TEST_F(PortDefTest, SaveStoresEveryRecordThenApplies) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(2);
  ASSERT_EQ(GetFileRec(F_PORT_TBL, 0, kPortCount, axDefPort), 1);
  for (int i = 0; i < kPortCount; ++i) axDefPort[i].ubSpare = uint8_t(0xA0 + i);
  std::memcpy(axDefPort[4].aubDesc, "PARALLEL", 8);
  axDefPort[4].ubDevice = kDevPrinter;
  axDefPort[1].ubDevice = kDevScanner;
  std::memcpy(axDefPort[1].aubBaud, "\x00\x24\x00", 3);  // 2400
  axDefPort[12].ubFeedAfter = 0x09;

  SetPortParm(1);

  port_para after[kPortCount];
  ASSERT_EQ(GetFileRec(F_PORT_TBL, 0, kPortCount, after), 1);
  EXPECT_EQ(std::memcmp(axDefPort, after, sizeof after), 0);
  EXPECT_EQ(GetSerOptions(2).ubEnd, 0x0D) << "a scanner frame ends with CR";
  const termios t = LineOf(pty);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B2400));
}

// The internal printers get their receive side reset for their kind like
// every other port; the parallel port is left as it is.
TEST_F(PortDefTest, InternalPrintersAreResetButNotTheParallelPort) {
  for (int port : {5, 13, 14}) {
    port_para r = Stored(port - 1);
    r.ubDevice = kDevPrinter;
    Store(port - 1, r);
    InitBufCounter(port);
    const uint8_t bytes[] = {'a', 'b'};
    ASSERT_EQ(PutBytes232(port, bytes, 2), 2);
  }
  SetPortParm(0);
  EXPECT_EQ(GetReadCnt232(5), 2);
  for (int port : {13, 14}) {
    EXPECT_EQ(GetReadCnt232(port), 0) << port;
    EXPECT_EQ(GetSerOptions(port).ubCts, 1) << port;
  }
  InitBufCounter(5);
}

TEST_F(PortDefTest, ModemIsResetThenSetToAnswer) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(2);
  port_para p2 = Stored(1);
  p2.ubDevice = kDevPolling;
  Store(1, p2);
  ASSERT_EQ(ConnectModem(1), 0);
  EXPECT_EQ(pty.Read(13, 3000), "ATZ\r\nATS0=1\r\n");

  SetSetting("serial.port3.path", "/nonexistent/tty");
  EXPECT_EQ(ConnectModem(2), -47) << "a port that does not open";
  EXPECT_EQ(ConnectModem(5), -47) << "not a serial port";
}

}  // namespace
