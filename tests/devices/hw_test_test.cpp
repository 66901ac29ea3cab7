// The hardware self-tests: serial loopback against a pseudo-terminal with and
// without a plug, the network loopback on 127.0.0.1, the SRAM test with a
// failing chunk, the flash file test, the NOR flash and version texts, the
// drawer test, the printer test on the internal printer and a serial port,
// the busy test and the switch to the aging program.
#include "devices/device_layer.h"
#include "devices/hw_test.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "devices/micom_ctl.h"
#include "devices/paper.h"
#include "devices/print_fixture.h"
#include "devices/printer_listener.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "platform/data_root.h"
#include "platform/pty_fixture.h"
#include "platform/settings.h"
#include "platform/sram.h"
#include "platform/test_support.h"
#include "store/options.h"
#include "support/platform/files.h"

namespace {

namespace fs = std::filesystem;

// Total of the microseconds the code under test asked to sleep. The drawer tests set it to zero
// before a run and compare it with an exact sum afterwards, so a wait added to or dropped from
// Drawer_Test changes their result.
std::atomic<long> g_slept_us{0};
void CountSleep(long us) { g_slept_us += us; }

void Spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The terminal's screen and internal printers, no real sleeping.
class HwTest : public PrintTest {
 protected:
  // The base fixture comes first, then the sleep hook, which returns at once and only adds up the
  // time. MicomReset leaves the controller closed, so a test that needs it has to call
  // MicomDevOpen itself.
  void SetUp() override {
    PrintTest::SetUp();
    g_slept_us = 0;
    SetHwTestSleep(CountSleep);
    MicomReset();
  }
  // The hooks are global to the process and would act on the next test if they were left set. The
  // ports are closed here, after the test body has ended and its local Pty is gone.
  void TearDown() override {
    CloseSerialPorts();
    SetHwTestSleep(nullptr);
    SetSramTestFault(nullptr);
    SetPaperTap(nullptr);
    MicomReset();
    PrintTest::TearDown();
  }
  // Gives -1 when the definition cannot be read. A kind is one unsigned byte, so a failed read can
  // never pass for a kind.
  static int Kind(int port) {
    uint8_t rec[kPortRecSize];
    return GetPortDef(port, rec) == 1 ? rec[kPortKind] : -1;
  }
  // Ports count from 1 and their records from 0. The record is read, changed and written back so
  // that its other fields stay as they are. Call this before InitSerialPorts; a failed ASSERT here
  // leaves only this helper, not the calling test.
  static void SetSerial(int port, int kind) {
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kind);
    rec[kPortType] = 0;
    rec[kPortPrtFlags] = 0;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec), 0);
  }
};

TEST_F(HwTest, SerialLoopbackPassesWithThePlugAndKeepsTheKind) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(2);
  // A scanner port: its framing waits for a CR the pattern never holds.
  SetSerial(2, kDevScanner);
  InitSerialPorts();
  LoopbackPlug plug(pty);
  // The argument counts from 0, so 1 tests port 2. The kind must be back afterwards, and none of
  // the echoed pattern may be left in the receive buffer for the port's normal user.
  EXPECT_EQ(loopback(1), 0);
  EXPECT_EQ(Kind(2), kDevScanner);
  EXPECT_EQ(GetReadCnt232(2), 0);
}

// The time is taken on the real clock, because the hooked sleep returns at once and could not
// account for the delay. The 900 ms bound leaves some room below the second. Draining the pty
// shows that the whole pattern went out once although nothing came back.
TEST_F(HwTest, SerialLoopbackWithoutThePlugFailsAfterASecond) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(1);
  SetSerial(1, kDevPrinter);
  InitSerialPorts();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(loopback_SerialTest(0), 1);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(Kind(1), kDevPrinter);
  EXPECT_EQ(pty.Drain(), kHwTestPattern);
}

// Two ports are of the test kind while the test runs, and only port 2 has the plug. The test
// passes only if the echo is looked for on the port that was asked for, not on the first one of
// that kind.
TEST_F(HwTest, SerialLoopbackIgnoresAnotherPortLeftInTestKind) {
  Pty other, pty;
  ASSERT_TRUE(other.ok() && pty.ok());
  other.UseFor(1);
  pty.UseFor(2);
  SetSerial(1, kDevLoopTest);  // left so by a test that was killed
  SetSerial(2, kDevPrinter);
  InitSerialPorts();
  LoopbackPlug plug(pty);
  EXPECT_EQ(loopback(1), 0);
  EXPECT_EQ(Kind(2), kDevPrinter);
}

TEST_F(HwTest, SerialLoopbackOpensADisabledPortForTheTest) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(3);
  SetSerial(3, kDevDisable);
  InitSerialPorts();
  // InitSerialPorts leaves a disabled port without a descriptor. The pass below therefore shows
  // that the self-test opened the port itself, and the kind read afterwards that it is disabled
  // again.
  ASSERT_LT(SerialFd(3), 0);
  LoopbackPlug plug(pty);
  EXPECT_EQ(loopback_SerialTest(2), 0);
  EXPECT_EQ(Kind(3), kDevDisable);
}

// Runs without the fixture, so the range checks must come before any use of ports or records. The
// failure value depends on the function: 1 from the loopback and busy tests, -1 from the printer
// test and the version request.
TEST(HwTestArgs, OutOfRangeArgumentsFailWithoutTouchingAnything) {
  EXPECT_EQ(loopback(5), 1);
  EXPECT_EQ(loopback(-1), 1);
  EXPECT_EQ(loopback_SerialTest(4), 1);
  EXPECT_EQ(PrtBusy_Test(4), 1);
  EXPECT_EQ(Printer_Test(7), -1);
  char out[40];
  EXPECT_EQ(Req_version(4, out), -1);
  EXPECT_EQ(Req_version(1, nullptr), -1);
}

// Reading the directory opens a descriptor that is counted too. It is there in each count, so two
// results can be compared, but a single one is too high by one.
int OpenFds() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) n += e.path().empty() ? 0 : 1;
  return n;
}

// Argument 4 is the network loopback, the one after the four serial ports. Equal counts before and
// after show that no listening, connecting or accepted socket stays open.
TEST(HwTestNet, LoopbackPassesAndClosesEverySocket) {
  SetSetting("net.loopback_port", std::to_string(FreeLoopbackPort()));
  const int before = OpenFds();
  EXPECT_EQ(loopback(4), 0);
  EXPECT_EQ(OpenFds(), before);
}

TEST(HwTestNet, LoopbackFailsWhenThePortIsTaken) {
  const int port = FreeLoopbackPort();
  SetSetting("net.loopback_port", std::to_string(port));
  const int busy = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(busy, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // A listening socket keeps the port taken even for a bind with SO_REUSEADDR. It stays open
  // across both descriptor counts, so they differ only by what the failed test itself would leave
  // behind.
  ASSERT_EQ(::listen(busy, 1), 0);
  const int before = OpenFds();
  EXPECT_EQ(loopback_IrcTest(), 1);
  EXPECT_EQ(OpenFds(), before);
  ::close(busy);
}

// Returns a copy, so the bytes can still be compared after the test has written over pubSram.
std::vector<uint8_t> Sram(size_t at, size_t len) { return {pubSram + at, pubSram + at + len}; }

// Counts the chunks tested, as the fault hook is called once for each. It is a global because the
// hook lambda captures nothing.
std::atomic<int> g_fault_calls{0};

TEST_F(HwTest, SramTestLeavesMemoryAsItWas) {
  // Changes bytes spread over the whole memory, so that a restore which merely fills it with one
  // value would be noticed.
  for (size_t i = 0; i < kSramSize; i += 4093) pubSram[i] ^= uint8_t(i);
  const std::vector<uint8_t> before = Sram(0, kSramSize);
  SetSramTestFault([](uint8_t*, size_t, size_t) { ++g_fault_calls; });
  g_fault_calls = 0;
  EXPECT_EQ(Sram_Test(8), 0);
  EXPECT_EQ(Sram_Test(-1), 0);
  EXPECT_EQ(g_fault_calls, 0) << "blocks outside 0..7 and 99 touch nothing";
  EXPECT_EQ(Sram_Test(99), 0);
  EXPECT_EQ(g_fault_calls, 1);
  EXPECT_EQ(Sram_Test(1), 0);
  // A block is 1048576 bytes: 4112 * 255 = 1048560, which leaves 16 for the last, shorter chunk.
  // The 1 in the sum is the single chunk of the call with 99 before it.
  EXPECT_EQ(g_fault_calls, 1 + 4113) << "4112 chunks of 255 and one of 16";
  EXPECT_TRUE(Sram(0, kSramSize) == before);
}

// A failure in one chunk must last to the end of the block: the good chunks after it may not turn
// the result back to 0. The memory has to be restored after a failed run as well.
TEST_F(HwTest, SramTestFailsOnABadByteInTheFirstChunkOnly) {
  const std::vector<uint8_t> before = Sram(3 * 1048576, 1048576);
  // A stuck byte in the first chunk of block 3; every later chunk is sound.
  SetSramTestFault([](uint8_t* chunk, size_t offset, size_t) {
    // The offset counts from the start of the memory, not of the block. Block 3 starts at 3145728
    // and block 2 ends one byte before it, so Sram_Test(2) never meets the fault.
    if (offset == 3 * 1048576) chunk[17] ^= 0x40;
  });
  EXPECT_EQ(Sram_Test(3), 1);
  EXPECT_EQ(Sram_Test(2), 0);
  EXPECT_TRUE(Sram(3 * 1048576, 1048576) == before);
}

TEST_F(HwTest, SramTestKilledMidChunkLeavesMemoryAsItWasAfterRestart) {
  // The 100 bytes just below 2 MiB, from 2097052 on, are the ones Sram_Test(99) works on. Each is
  // filled with 0xA5 ^ i, which never equals i, so the pattern and the old contents differ in
  // every byte.
  constexpr size_t kAt = 2 * 1048576 - 100;
  for (size_t i = 0; i < 100; ++i) pubSram[kAt + i] = uint8_t(0xA5 ^ i);
  const std::vector<uint8_t> before = Sram(kAt, 100);
  // The child stands for a terminal that loses power. _exit skips destructors and exit handlers,
  // so nothing tidies up. Status 0 means that the hook was reached, 1 that Sram_Test came back
  // without it, and a hung child is ended by the alarm signal, which WIFEXITED reports as false.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(20);
    // Dies with the pattern in the memory, inside the power-fail guard.
    SetSramTestFault([](uint8_t*, size_t, size_t) { ::_exit(0); });
    Sram_Test(99);
    ::_exit(1);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The parent sees the child's write, so the memory is shared between the processes. The byte
  // held 0xA5 ^ 99 = 198 before; finding 99 proves that there is something for Restart to put
  // back.
  EXPECT_EQ(pubSram[kAt + 99], 99) << "the child died with the pattern written";
  EXPECT_FALSE(Restart());
  EXPECT_TRUE(Sram(kAt, 100) == before);
}

TEST_F(HwTest, NandTestWritesAndRemovesItsFiles) {
  const std::string dir = BackupDir();
  fs::remove_all(dir);
  Spit(DataRoot() + "/keep.bak", "x");
  // With an empty umask the folder gets exactly the permissions it is created with. That others
  // cannot write to it must then come from Nand_Test and not from the mask of the process.
  const mode_t mask = ::umask(0);
  EXPECT_EQ(Nand_Test(), 0);
  ::umask(mask);
  ASSERT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::others_write, fs::perms::none);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_TRUE(fs::exists(DataRoot() + "/keep.bak"));
}

// A failed run still removes the files it managed to write, and only those: a folder that bears
// one of the names and unrelated files in the same place survive.
TEST_F(HwTest, NandTestFailsWhenAFileCannotBeMade) {
  const std::string dir = BackupDir();
  // A folder in the place of test3.bak: files 0 to 2 are written, 3 fails;
  // the folder and what it holds are left alone.
  fs::create_directories(dir + "/test3.bak");
  Spit(dir + "/test3.bak/inner", "keep");
  Spit(dir + "/other.txt", "keep");
  EXPECT_EQ(Nand_Test(), 1);
  EXPECT_FALSE(fs::exists(dir + "/test0.bak"));
  EXPECT_EQ(ReadText(dir + "/test3.bak/inner"), "keep");
  EXPECT_TRUE(fs::exists(dir + "/other.txt"));

  // The backup folder is a plain file: nothing can be made.
  fs::remove_all(dir);
  Spit(dir, "not a folder");
  EXPECT_EQ(Nand_Test(), 1);
  EXPECT_EQ(ReadText(dir), "not a folder");
}

TEST_F(HwTest, NorSignatureAndBootVersion) {
  std::memset(pubNor, 0xFF, kNorSize);
  EXPECT_EQ(Nor_Test(), 1);
  std::memcpy(pubNor + 0xF0000, "ZOQ900 MAINBOARD", 16);
  EXPECT_EQ(Nor_Test(), 0);
  // Changes the last of the 16 signature bytes, at 0xF0000 + 15, from D to d. The comparison must
  // cover the full length and tell capitals from small letters.
  pubNor[0xF000F] = 'd';
  EXPECT_EQ(Nor_Test(), 1);

  char out[24];
  // The filler shows that a failed search really writes an empty string and does not just leave
  // the buffer alone.
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(GetBootVersion(out), -1);
  EXPECT_STREQ(out, "");

  // The result is 23 characters and a terminator, which fills out exactly: "BOOTLOADER VERSION" is
  // 18 long and the five after it are taken along, so " and more" is cut off.
  std::memcpy(pubNor + 0x1234, "BOOTLOADER VERSION 1.07 and more", 32);
  EXPECT_EQ(GetBootVersion(out), 0);
  EXPECT_STREQ(out, "BOOTLOADER VERSION 1.07");

  // At the very end of the image only what lies inside it is taken.
  std::memset(pubNor + 0x1234, 0xFF, 32);
  // Only 20 bytes are left from here to the end of the image, so the copy must stop after 20 and
  // not read on to 23. The earlier text had to be erased first, or the search would stop there.
  std::memcpy(pubNor + kNorSize - 20, "BOOTLOADER VERSION#2", 20);
  EXPECT_EQ(GetBootVersion(out), 0);
  EXPECT_STREQ(out, "BOOTLOADER VERSION#2");
}

// The result is a field of 40 bytes, filled up with zeros when the text is short and without a
// terminator when it is longer. That is why it is compared as 40 bytes and not as a C string.
// Versions 2 and 3 fail until their file exists.
TEST_F(HwTest, VersionTexts) {
  char out[40];
  EXPECT_EQ(Req_version(1, out), -1) << "the controller's display device is not open";
  MicomDevOpen(MicomDev::Spi2);
  SetSetting("micom.version", "CTL 2.10");
  ASSERT_EQ(Req_version(1, out), 0);
  EXPECT_EQ(std::string(out, 40), "CTL 2.10" + std::string(32, '\0'));

  EXPECT_EQ(Req_version(2, out), -1);
  Spit(EtcDir() + "/zoq9x0v.conf", "TERMINAL CONFIG 3.4 ............................ tail");
  ASSERT_EQ(Req_version(2, out), 0);
  EXPECT_EQ(std::string(out, 40), "TERMINAL CONFIG 3.4 ....................");

  EXPECT_EQ(Req_version(3, out), -1);
  Spit(LibDir() + "/xlib_ver.conf", "GFX 1.0\n");
  ASSERT_EQ(Req_version(3, out), 0);
  EXPECT_EQ(std::string(out, 40), "GFX 1.0\n" + std::string(32, '\0'));
}

// Both times are in milliseconds, low byte first: 300 is 0x012C, stored as 2C 01. The rest of the
// options record is written back as it was read.
void SetDrawerTimes(uint16_t width, uint16_t delay) {
  uint8_t rec[300];
  ASSERT_EQ(GetFileRec(F_SMODE_OPT, 0, 1, rec), 1);
  rec[60] = uint8_t(width);
  rec[61] = uint8_t(width >> 8);
  rec[62] = uint8_t(delay);
  rec[63] = uint8_t(delay >> 8);
  ASSERT_EQ(PutFileRec(F_SMODE_OPT, 0, 1, rec), 0);
}

TEST_F(HwTest, DrawerTestFiresEachDrawerTheProgrammedCount) {
  SetDrawerTimes(300, 700);
  MicomDevOpen(MicomDev::Spi);
  // A stored count of 7 or 0 is out of range: it fires each drawer once and is itself replaced by
  // 1. A count of 3 is used and kept.
  const struct {
    int stored, fired, kept;
  } cases[] = {{7, 1, 1}, {0, 1, 1}, {3, 3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_EQ(SetOpt(smode::kDrawerOpenCount, c.stored), 0);
    MicomClearLog();
    g_slept_us = 0;
    // All drawers start closed, so the result 0x00 can only come from a state that was read after
    // the pulses.
    for (int d = 1; d <= 3; ++d) MicomSetDrawerClosed(d, true);
    EXPECT_EQ(Drawer_Test(), 0x00) << "every drawer fired stands open";
    EXPECT_EQ(Opt(smode::kDrawerOpenCount), c.kept);
    std::vector<int> fired;
    for (const auto& m : MicomCommands()) {
      if (m.code >= 15 && m.code <= 17) {
        fired.push_back(m.code);
        EXPECT_EQ(m.arg, 300);
      }
    }
    std::vector<int> want;
    // The drawers are fired in rounds, 1, 2, 3 and then again from 1, not one drawer several times
    // in a row.
    for (int i = 0; i < c.fired; ++i) want.insert(want.end(), {15, 16, 17});
    EXPECT_EQ(fired, want);
    // One wait after each pulse and one more second per run: three rounds give 9 * 700000 +
    // 1000000 = 7300000.
    EXPECT_EQ(g_slept_us, 3L * c.fired * 700000 + 1000000);
  }
  MicomReset();
  EXPECT_EQ(Drawer_Test(), -1) << "the controller is not open";
}

// Drawer timing outside its range is used at its nearest end: pulses of
// 100 to 500 ms, waits of 100 to 1000 ms after each.
TEST_F(HwTest, DrawerTestKeepsTheDrawerTimesInsideTheirRange) {
  MicomDevOpen(MicomDev::Spi);
  ASSERT_EQ(SetOpt(smode::kDrawerOpenCount, 1), 0);
  // 0xFFFF must come out at the upper end. Read as a signed number it would be -1 and end up at
  // the lower one.
  const struct {
    int width, delay, pulse, wait_ms;
  } cases[] = {{0xFFFF, 0xFFFF, 500, 1000}, {0, 0, 100, 100}, {300, 700, 300, 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    SetDrawerTimes(c.width, c.delay);
    MicomClearLog();
    g_slept_us = 0;
    Drawer_Test();
    int pulses = 0;
    for (const auto& m : MicomCommands()) {
      if (m.code < 15 || m.code > 17) continue;
      ++pulses;
      EXPECT_EQ(m.arg, c.pulse);
    }
    EXPECT_EQ(pulses, 3);
    // The extra second is not subject to the range. The longest run is 3 * 1000 ms + 1 s =
    // 4000000, the shortest 3 * 100 ms + 1 s = 1300000.
    EXPECT_EQ(g_slept_us, 3L * c.wait_ms * 1000 + 1000000);
  }
}

std::string g_tapped;
// Keeps what goes to port 13, the receipt paper, and drops other ports, so that journal output
// cannot disturb the comparisons.
void Tap(int port, const uint8_t* data, int length) {
  if (port == 13) g_tapped.append(reinterpret_cast<const char*>(data), size_t(length));
}

// A status other than 0x80 comes back unchanged as the result, while 0 becomes -151, since
// returning it as it is would read as a pass. Tests 4 and 6 look at the receipt printer and 5 at
// the journal; nothing may reach the paper before that check.
TEST_F(HwTest, PrinterTestStopsAtAReceiptPrinterThatIsNotReady) {
  g_tapped.clear();
  SetPaperTap(Tap);
  ubJournalSts = 0x80;
  for (uint8_t status : {uint8_t(0x81), uint8_t(0x08)}) {
    ubReceiptSts = status;
    EXPECT_EQ(Printer_Test(4), status);
    EXPECT_EQ(Printer_Test(6), status);
  }
  // No status at all is no printer, never a pass.
  ubReceiptSts = 0;
  EXPECT_EQ(Printer_Test(4), -151);
  ubReceiptSts = 0x80;
  ubJournalSts = 0;
  EXPECT_EQ(Printer_Test(5), -151);
  EXPECT_EQ(g_tapped, "");
}

TEST_F(HwTest, PrinterTestPrintsTheSampleOnTheReceiptPrinter) {
  g_tapped.clear();
  SetPaperTap(Tap);
  ubReceiptSts = 0x80;
  ubJournalSts = 0x80;
  ConsoleCapture console;
  EXPECT_EQ(Printer_Test(4), 0);
  // The logo command ends in a zero byte, which a C string literal would drop, so it is added as a
  // string of length 1.
  const std::string logo = "\n\x1c\x70\x01" + std::string(1, '\0');
  ASSERT_NE(g_tapped.find(logo), std::string::npos);
  size_t at = g_tapped.find(logo) + logo.size();
  for (int i = 0; i < kSampleLines; ++i) {
    const std::string line = std::string(kSampleReceipt[i]) + "\n";
    // Each search starts behind the line found before. This checks the order too, and a line that
    // occurs twice in the sample must be printed twice.
    const size_t found = g_tapped.find(line, at);
    ASSERT_NE(found, std::string::npos) << "line " << i;
    at = found + line.size();
  }
  EXPECT_EQ(g_tapped.substr(g_tapped.size() - 9), "\n\n\n\n\n\n\x1d\x56\x31");
  EXPECT_NE(console.text().find("##print test line, 80, 80\n"), std::string::npos);
  EXPECT_NE(console.text().find("##print test line(25), 80\n"), std::string::npos);
  EXPECT_NE(Paper(13).find("                  Total         $1835.00"), std::string::npos);
}

// A serial printer gets the sample lines and six line feeds, without the logo and the cut that the
// internal one receives. No box or question may appear when every line succeeds.
TEST_F(HwTest, PrinterTestOnASerialPort) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(2);
  SetSerial(2, kDevPrinter);
  InitSerialPorts();
  std::string want;
  for (const char* line : kSampleReceipt) want += std::string(line) + "\n";
  want += std::string(6, '\n');
  EXPECT_EQ(Printer_Test(1), 0);
  EXPECT_EQ(pty.Read(want.size()), want);
  EXPECT_TRUE(bridge_.TakeLines().empty());
}

// "yes" goes on with the next line, which fails as well, and "no" ends the print: two failures,
// two boxes, two questions. The result is still 0, because the failure has already been shown to
// the operator.
TEST_F(HwTest, PrinterTestAsksAfterAFailedLine) {
  // Port 3 has no device: every line fails.
  bridge_.QueueAnswer("yes");
  bridge_.QueueAnswer("no");
  EXPECT_EQ(Printer_Test(2), 0);
  const auto lines = bridge_.TakeLines();
  int boxes = 0, asks = 0;
  for (const auto& l : lines) {
    boxes += l.rfind("errbox -151", 0) == 0;
    asks += l.rfind("ask ", 0) == 0;
  }
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(asks, 2);
}

TEST_F(HwTest, PrinterTestReportsAFailedCutAndLogoWrite) {
  ubReceiptSts = 0x80;
  // The receipt paper cannot be written: every write to port 13 fails.
  fs::create_directories(PaperPath(13));
  bridge_.QueueAnswer("no");
  EXPECT_EQ(Printer_Test(6), 0);
  bridge_.QueueAnswer("no");
  EXPECT_EQ(Printer_Test(4), 0);
  int boxes = 0, asks = 0;
  for (const auto& l : bridge_.TakeLines()) {
    boxes += l.rfind("errbox -151", 0) == 0;
    asks += l.rfind("ask ", 0) == 0;
  }
  EXPECT_EQ(boxes, 2) << "the cut, then the logo: the print ends there";
  EXPECT_EQ(asks, 2);
}

// Arguments count from 0, so 3 is port 4. The result 1 covers a port that is not open as well as a
// busy printer.
TEST_F(HwTest, BusyTest) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  pty.UseFor(4);
  SetSerial(4, kDevPrinter);
  InitSerialPorts();
  EXPECT_EQ(PrtBusy_Test(3), 0) << "a line without modem lines is clear";
  EXPECT_EQ(PrtBusy_Test(0), 1) << "port 1 is not open";
}

class AgingTest : public HwTest {
 protected:
  void SetUp() override {
    HwTest::SetUp();
    bin_ = ProgramDir();
    fs::create_directories(bin_);
    Spit(bin_ + "/zoq900", "terminal");
    ASSERT_EQ(SetOptBcd(smode::kSystemClerkPassword, 4321), 0);
  }
  // The three answers that let the switch go ahead.
  void Confirm() {
    bridge_.QueueAnswer("yes");
    bridge_.QueueAnswer("4321");
    bridge_.QueueAnswer("yes");
  }
  void TearDown() override {
    // The board setting decides whether program files are really replaced, so it is turned off
    // again for the tests that follow.
    SetSetting("platform.board", "0");
    HwTest::TearDown();
  }
  std::string bin_;
};

TEST_F(AgingTest, DeclinedChangesNothing) {
  bridge_.QueueAnswer("no");
  EXPECT_EQ(runagingpgm(), 1);
  EXPECT_TRUE(SramInitialised());
  EXPECT_EQ(ReadText(bin_ + "/zoq900"), "terminal");
}

// Every way of stopping half-way must return 1 and leave the memory and both program files alone.
// No answer may be left over, which shows that the run got as far as the case intends and did not
// stop at an earlier question.
TEST_F(AgingTest, WithoutTheSystemPasswordAndTheSecondYesNothingIsTouched) {
  SetSetting("platform.board", "1");
  Spit(bin_ + "/agingpgm", "aging");
  const struct {
    const char* what;
    long password;  // programmed
    std::vector<const char*> answers;
    bool error;  // PASSWORD ERROR shown
  } cases[] = {
      {"wrong password", 4321, {"yes", "1234"}, true},
      {"password entry cancelled", 4321, {"yes", "cancel"}, false},
      {"no system password programmed", 0, {"yes", "0"}, true},
      {"loss not confirmed", 4321, {"yes", "4321", "no"}, false},
  };
  for (const auto& c : cases) {
    // A password of 0 counts as none programmed. Typing 0 would match the stored value, yet it
    // must be refused with the error.
    ASSERT_EQ(SetOptBcd(smode::kSystemClerkPassword, c.password), 0);
    bridge_.TakeLines();
    for (const char* a : c.answers) bridge_.QueueAnswer(a);
    EXPECT_EQ(runagingpgm(), 1) << c.what;
    EXPECT_EQ(bridge_.PendingAnswers(), 0u) << c.what;
    EXPECT_TRUE(SramInitialised()) << c.what;
    EXPECT_EQ(ReadText(bin_ + "/zoq900"), "terminal") << c.what;
    EXPECT_EQ(ReadText(bin_ + "/agingpgm"), "aging") << c.what;
    const std::vector<std::string> lines = bridge_.TakeLines();
    const bool error = std::any_of(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l == "errbox -194 PASSWORD ERROR"; });
    EXPECT_EQ(error, c.error) << c.what;
    // Only the case with three answers gets as far as the warning about the loss, and that must be
    // the last thing shown.
    if (c.answers.size() == 3) {
      EXPECT_NE(lines.back().find("ALL TOTALS AND PROGRAMMING"), std::string::npos) << lines.back();
    }
  }
}

// The aging program is moved, not copied, and the terminal program is kept as zoq900_2 for the way
// back. The file made by the test is not executable, so mode 0755 shows that the switch sets it.
TEST_F(AgingTest, OnTheBoardTheAgingProgramTakesThePlace) {
  SetSetting("platform.board", "1");
  Spit(bin_ + "/agingpgm", "aging");
  Confirm();
  EXPECT_EQ(runagingpgm(), 0);
  EXPECT_FALSE(SramInitialised());
  EXPECT_EQ(ReadText(bin_ + "/zoq900"), "aging");
  EXPECT_EQ(ReadText(bin_ + "/zoq900_2"), "terminal");
  EXPECT_FALSE(fs::exists(bin_ + "/agingpgm"));
  struct stat st {};
  ASSERT_EQ(::stat((bin_ + "/zoq900").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
}

// A missing program must be noticed before the memory is given up and before the terminal program
// is renamed; otherwise the terminal could not start again.
TEST_F(AgingTest, AMissingAgingProgramKeepsTheTerminalAndItsMemory) {
  SetSetting("platform.board", "1");
  Confirm();
  EXPECT_EQ(runagingpgm(), -1);
  EXPECT_TRUE(SramInitialised());
  EXPECT_EQ(ReadText(bin_ + "/zoq900"), "terminal");
  EXPECT_FALSE(fs::exists(bin_ + "/zoq900_2"));
}

// The memory is given up here just as on the board; only the file commands are held back and
// written to the console.
TEST_F(AgingTest, OffTheBoardTheCommandsAreOnlyLogged) {
  ConsoleCapture console;
  Confirm();
  EXPECT_EQ(runagingpgm(), 0);
  EXPECT_FALSE(SramInitialised());
  EXPECT_EQ(ReadText(bin_ + "/zoq900"), "terminal");
  EXPECT_NE(console.text().find("chmod 755 " + bin_ + "/zoq900"), std::string::npos);
}

}  // namespace
