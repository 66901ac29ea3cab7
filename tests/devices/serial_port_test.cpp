// Serial ports on pseudo-terminals: which port serves a device kind, the
// line settings taken from the port definition, DLE doubling, and ports
// whose device file is missing.
#include "devices/serial_port.h"

#include <termios.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "devices/serial_rx.h"
#include "platform/pty_fixture.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/store_fixture.h"
#include "support/platform/files.h"

namespace {

class SerialPortTest : public StoreTest {
 protected:
  SerialPortTest() { readyImage_ = true; }
  void TearDown() override {
    CloseSerialPorts();
    StoreTest::TearDown();
  }
  // Port definition of serial port `port`; `edit` changes the record.
  template <typename F>
  static void Def(int port, F edit) {
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    edit(rec);
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
  static void Kind(int port, int kind, int type) {
    Def(port, [&](uint8_t* r) {
      r[kPortKind] = uint8_t(kind);
      r[kPortType] = uint8_t(type);
    });
  }
};

TEST_F(SerialPortTest, GetDeviceFindsTheFirstPortOfAKindThatPassesTheTypeTest) {
  EXPECT_EQ(GetDevice(kDevPole, 0), 0) << "no port programmed";
  Kind(1, kDevPole, 3);
  Kind(2, kDevPole, 1);
  Kind(3, kDevScanner, 0);
  Kind(4, kDevScanner, 2);
  struct Case {
    int kind, flags, want;
  } cases[] = {
      {kDevPole, 0, 2},            // a pole of type 3 is passed over
      {kDevPole, 1, 2},            // without bit 0x20 too
      {kDevPole, 0x20 | 3, 1},     // asked for by its type
      {kDevScanner, 0, 3},
      {kDevScanner, 0x20 | 2, 4},  // the first of type 2
      {kDevScanner, 0x60 | 0, 4},  // the first not of type 0
      {kDevScanner, 0x20 | 5, 0},
      {kDevScanner + 0x100, 0x120 | 2, 4},  // only the low 8 bits count
      {kDevEft, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDevice(c.kind, c.flags), c.want) << c.kind << "/" << c.flags;
}

TEST_F(SerialPortTest, ThePcLinkIsThePollingPortOrTheTcpPseudoPort) {
  int port = -1;
  EXPECT_EQ(Get232Mask(kDevPolling, &port), -47);
  EXPECT_EQ(port, 0);
  Kind(3, kDevPolling, 0);
  EXPECT_EQ(Get232Mask(kDevPolling, &port), 4);
  EXPECT_EQ(port, 3);
  ASSERT_EQ(SetOpt(smode::kPcEthernet, 1), 0);
  EXPECT_EQ(GetDevice(kDevPolling, 0), kPcTcpPort) << "over TCP whatever the ports say";
  EXPECT_EQ(Get232Mask(kDevPolling, &port), 128);
  EXPECT_EQ(port, kPcTcpPort);
  uint8_t got[4];
  EXPECT_EQ(Rcv232(kDevPolling, got, sizeof got, 0, 1), -47) << "the pseudo port has no ring";
  EXPECT_EQ(GetDevice(kDevScanner, 0), 0) << "other kinds still look at the ports";
}

TEST_F(SerialPortTest, LineSettingsComeFromThePortDefinition) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(1);
  Def(1, [](uint8_t* r) {
    r[kPortKind] = kDevPrinter;
    r[kPortBaud] = 0x01;
    r[kPortBaud + 1] = 0x92;
    r[kPortBaud + 2] = 0x00;          // 019200
    r[kPortLine] = 0x04;              // 2 stop bits
  });
  InitSerialPorts();
  termios t{};
  const int fd = ::open(pty.slave().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(tcgetattr(fd, &t), 0);
  ::close(fd);
  EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
  // A pseudo-terminal keeps 8 data bits and no parity whatever it is told.
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
  EXPECT_FALSE(t.c_oflag & OPOST);
  EXPECT_EQ(SetSerialAttr(4), 1) << "the parallel port has no line settings";
}

// A polling port doubles a DLE inside the frame, but not the first byte nor
// one of the last four; other kinds, and a frame written as built, go as
// they are.
TEST_F(SerialPortTest, PollingPortDoublesDleInsideTheFrame) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(1);
  const uint8_t frame[] = {0x10, 'a', 0x10, 'b', 0x10, 'c', 'd', 0x10};
  const std::string sent(reinterpret_cast<const char*>(frame), sizeof frame);
  struct Case {
    int kind;
    bool as_built;
    std::string want;
  } cases[] = {
      {kDevPolling, false, std::string("\x10" "a\x10\x10" "b\x10" "cd\x10")},
      {kDevPolling, true, sent},
      {kDevPole, false, sent},
  };
  for (const Case& c : cases) {
    Kind(1, c.kind, 0);
    InitSerialPorts();
    ASSERT_EQ(SerialWrite(1, frame, sizeof frame, 0, c.as_built), 0);
    EXPECT_EQ(pty.Read(c.want.size()), c.want) << c.kind << " " << c.as_built;
  }
}

TEST_F(SerialPortTest, FramingOptionsFollowTheDeviceKind) {
  struct Case {
    int kind, type;
    ser_options want;
  } cases[] = {
      {kDevPrinter, 0, {0, 1, 0}}, {kDevPolling, 0, {1, 0, 0}}, {kDevScale, 4, {0, 0, 0x0D}},
      {kDevScale, 1, {0, 0, 0x03}}, {kDevScanner, 0, {0, 0, 0x0D}}, {kDevPole, 3, {0, 0, 0}},
      {kDevPole, 99, {0, 1, 0}},  {kDevLiquor, 0, {0, 1, 0x03}},  {kDevEft, 0, {0, 0, 0}},
      {kDevDisable, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Kind(1, c.kind, c.type);
    const uint8_t def[9] = {uint8_t(c.kind)};
    SerControl(1, def);
    const ser_options o = GetSerOptions(1);
    EXPECT_EQ(o.ubDle, c.want.ubDle) << c.kind << "/" << c.type;
    EXPECT_EQ(o.ubCts, c.want.ubCts) << c.kind << "/" << c.type;
    EXPECT_EQ(o.ubEnd, c.want.ubEnd) << c.kind << "/" << c.type;
  }
}

// Only serial lines have line settings; the network printer links answer
// 0 untouched, the parallel port and unknown numbers 1.
TEST_F(SerialPortTest, LineSettingsOfPortsThatHaveNone) {
  const struct {
    int n, want;
  } cases[] = {{-1, 1}, {4, 1}, {5, 0}, {11, 0}, {12, 1}, {13, 1}};
  for (const auto& c : cases) EXPECT_EQ(SetSerialAttr(c.n), c.want) << c.n;
  EXPECT_EQ(SerialFd(1), -1) << "nothing was opened";
}

// The printer test's writer sends every byte of an open port and gives the
// write error of one that is not open.
TEST_F(SerialPortTest, PrinterTestWriter) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(1);
  Kind(1, kDevPrinter, 1);
  InitSerialPorts();
  const uint8_t bytes[] = {'O', 'K', 0x10};
  EXPECT_EQ(HwTestSerWrite(1, bytes, sizeof bytes, 0), 0);
  EXPECT_EQ(pty.Read(3), std::string("OK\x10"));
  EXPECT_EQ(HwTestSerWrite(2, bytes, sizeof bytes, 0), -1);
  EXPECT_EQ(HwTestSerWrite(5, bytes, sizeof bytes, 0), -47);
}

// A plain file stands for a printer whose bytes are captured: it is written,
// never read, and opening the ports again goes on after what it holds.
TEST_F(SerialPortTest, APlainFileCapturesWhatThePortWrites) {
  const std::string path = root_.path() + "/port1.out";
  { std::ofstream(path.c_str()); }
  SetSetting("serial.port1.path", path);
  Kind(1, kDevPrinter, 1);
  for (const char* line : {"first\n", "second\n"}) {
    InitSerialPorts();
    ASSERT_EQ(SerialWrite(1, reinterpret_cast<const uint8_t*>(line), int(std::strlen(line)), 0), 0);
  }
  CloseSerialPorts();
  EXPECT_EQ(ReadText(path), "first\nsecond\n");
}

TEST_F(SerialPortTest, AMissingDeviceLeavesThePortAbsent) {
  SetSetting("serial.port1.path", root_.path() + "/no-such-tty");
  Kind(1, kDevPole, 99);
  InitSerialPorts();
  const uint8_t byte = 'x';
  EXPECT_EQ(SerialWrite(1, &byte, 1, 0), -47);
  EXPECT_EQ(SerialWrite(0, &byte, 1, 0), -47);
  EXPECT_EQ(SerialWrite(5, &byte, 1, 0), -47);
  SerialDiscardInput(1);  // nothing open: nothing happens
}

}  // namespace
