/*
 * Runs one hardware check per call and answers with a small result code, blocking the caller while
 * it sleeps, waits or asks the operator. Checks that disturb something put it back themselves: a
 * scope object restores the serial port's kind, wrappers close the sockets, an SRAM chunk is
 * rewritten from a local copy, and renamed program files are moved back when a step fails. Pauses
 * go through a replaceable sleep hook, and a second hook can disturb SRAM between write and
 * read-back; both are process-wide atomics.
 */
#include "devices/hw_test.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/device_layer.h"
#include "devices/micom_ctl.h"
#include "devices/print.h"
#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "platform/child.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "platform/pwfail.h"
#include "platform/settings.h"
#include "platform/sram.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/system_password.h"

constexpr const char* const kSampleReceipt[kSampleLines] = {
    "                                        ",
    "            VELTA GOOD LUCK MART        ",
    "                                        ",
    "========================================",
    " 1.COLA              10           $10.00",
    " 2.MILK              15            $5.00",
    " 3.APPLE             23          $230.00",
    " 4.WATER             22          $140.00",
    " 5.EGG               10          $150.00",
    " 6.BALL PEN          14         $1560.00",
    " 7.PRINTER            3          $370.00",
    " 8.COMPUTER           1          $680.00",
    " 9.SETS               5          $590.00",
    "10.BOOK1             55          $100.00",
    "11.MANUAL             3          $120.00",
    "12.MOUSE              1          $110.00",
    "13.PIZZA              2          $310.00",
    "14.CHEES              1          $410.00",
    "15.CUP                1          $110.00",
    "16.ANALYZER           2          $610.00",
    "17.BOOTS              3          $610.00",
    "18.CAMERA             4          $710.00",
    "19.ZOQ-9000           1          $910.00",
    "                                        ",
    "----------------------------------------",
    "                  Total         $1835.00",
};

// Printer_Test copies exactly kSampleWidth bytes of each line without looking for its end, so a
// shorter line would be read past its NUL and a longer one cut.
consteval bool SampleLinesAreFull() {
  for (const char* line : kSampleReceipt) {
    if (std::char_traits<char>::length(line) != kSampleWidth) return false;
  }
  return true;
}
static_assert(SampleLinesAreFull());

namespace {

constexpr int kLoopTicks = 100;        // each wait of the serial loopback: 1 s
constexpr int kIrcSendLen = 255;       // the pattern and NUL bytes
constexpr int kIrcWaitMs = 1000;       // connect, accept and receive
constexpr int kVersionLen = 40;
constexpr char kBootTag[] = "BOOTLOADER VERSION";
constexpr size_t kBootTagLen = sizeof kBootTag - 1;
// 18 characters of tag and the 5 that follow it.
constexpr size_t kBootTextLen = 23;
constexpr size_t kMiB = 1048576;
// At 255 bytes a chunk, the pattern 0 to 254 holds no value twice. A megabyte is 4112 full chunks
// (1048560 bytes) and a last one of 16.
constexpr size_t kSramChunk = 255;
// 2097152 - 100 = 2097052, so the quick test covers the tail of block 1.
constexpr size_t kQuickAt = 2 * kMiB - 100, kQuickLen = 100;
constexpr int kNandFiles = 10;
constexpr int kBusyReads = 912;
constexpr int kReceiptPort = 13, kJournalPort = 14;
constexpr uint8_t kPrinterReady = 0x80;
constexpr char kAgingLossQuestion[] = "ALL TOTALS AND PROGRAMMING\nWILL BE LOST. CONTINUE?";

std::atomic<void (*)(long)> g_sleep{nullptr};
std::atomic<SramTestFault> g_sram_fault{nullptr};

// The hook is loaded once into s, so a reset to nullptr from another thread cannot fall between
// the test and the call. Without a hook, 1500000 us becomes 1 s and 500000000 ns.
void SleepUs(long us) {
  if (auto* s = g_sleep.load()) {
    s(us);
    return;
  }
  timespec ts{us / 1000000, (us % 1000000) * 1000};
  // nanosleep writes the unslept rest back into ts, so a signal neither shortens the pause nor
  // starts it over.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// Runs f when the scope ends, whatever path leaves it.
class ScopeExit {
 public:
  explicit ScopeExit(std::function<void()> f) : f_(std::move(f)) {}
  ~ScopeExit() { f_(); }
  // A copy would run f a second time.
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  std::function<void()> f_;
};

// Owns one descriptor and closes it at scope end; a negative value means there is nothing to
// close. Copying is barred because two owners would close the same number twice.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads the whole port record, changes one byte and writes it back, so the port's other settings
// survive. Ports count from 1, records from 0.
bool SetKind(int port, uint8_t kind) {
  uint8_t rec[kPortRecSize];
  if (GetPortDef(port, rec) != 1) return false;
  rec[kPortKind] = kind;
  return PutFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec) == 0;
}

// True only when a wanted event arrived: a timeout gives rc 0, and a wake-up with just an error
// bit does not match the mask.
bool WaitFd(int fd, short events) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int rc = ::poll(&p, 1, kIrcWaitMs);
    if (rc < 0 && errno == EINTR) continue;
    return rc == 1 && (p.revents & events);
  }
}

// 1000 ms becomes 1 s and 0 us. On Linux the send timeout also bounds connect, so the client needs
// it before connecting.
void SetTimeouts(int fd) {
  timeval tv{kIrcWaitMs / 1000, (kIrcWaitMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool ReadHead(const std::string& path, char* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char buf[kVersionLen] = {};
  in.read(buf, kVersionLen);
  // A file shorter than 40 bytes sets eof and fail but not bad, so it still succeeds, padded by
  // the zeroed rest of buf.
  if (in.bad()) return false;
  std::memcpy(out, buf, kVersionLen);
  return true;
}

// One chunk of the SRAM test; true when it read back as written.
bool SramChunk(size_t at, size_t len) {
  uint8_t* p = pubSram + at;
  uint8_t keep[kSramChunk];
  uint8_t pattern[kSramChunk];
  uint8_t back[kSramChunk];
  for (size_t i = 0; i < len; ++i) pattern[i] = uint8_t(i);
  // The contents are saved and handed to the guard before the first pattern byte lands. They go
  // back before the comparison, so a chunk that fails is rewritten as well.
  std::memcpy(keep, p, len);
  {
    PowerFailGuard guard;
    guard.keep(p, len);
    std::memcpy(p, pattern, len);
    if (auto* fault = g_sram_fault.load()) fault(p, at, len);
    // Read the memory itself, not what the compiler remembers storing.
    const volatile uint8_t* v = p;
    for (size_t i = 0; i < len; ++i) back[i] = v[i];
    std::memcpy(p, keep, len);
  }
  return std::memcmp(back, pattern, len) == 0;
}

// Sends one line of the printer test; a negative result when it failed.
int SendLine(int n, const uint8_t* data, int len) {
  if (n < 4) return HwTestSerWrite(n + 1, data, len, 0);
  return SpiWrite(n == 4 ? kReceiptPort : kJournalPort, data, len, 0);
}

// The status that stops the test before a line on an internal printer, 0
// when it may print: the receipt printer must be ready or silent, the
// journal printer ready.
int StatusBefore(int n) {
  if (n == 4) {
    // Copied once, so the value tested is the value returned even if the status changes meanwhile.
    const uint8_t s = ubReceiptSts;
    return s == 0 || s == kPrinterReady ? 0 : s;
  }
  if (n == 5) {
    const uint8_t s = ubJournalSts;
    return s == kPrinterReady ? 0 : s;
  }
  return 0;
}

// A failed send: the error box, then whether to go on. True: go on.
bool GoOnAfterFailure() {
  remote_global* ctx = GetECRpxgp();
  DispErr(ctx, kErrPrinterOffline);
  // Starts as no, so a question that stores no answer stops the test.
  uint8_t yes = 0;
  AreUSure(ctx, 146, 0, &yes, 0);
  return yes == 1;
}

bool HostOk(const std::vector<std::string>& argv) {
  const int rc = RunHostCommand(argv);
  if (rc != 0) ConsolePrintf("%s failed (%d)\n\r", argv[0].c_str(), rc);
  return rc == 0;
}

}  // namespace

void SetHwTestSleep(void (*sleep_us)(long)) { g_sleep = sleep_us; }
void SetSramTestFault(SramTestFault fault) { g_sram_fault = fault; }

int loopback(int n) {
  if (n >= 0 && n <= 3) return loopback_SerialTest(n);
  if (n == 4) return loopback_IrcTest();
  return 1;
}

int loopback_SerialTest(int n) {
  if (n < 0 || n > 3) return 1;
  const int port = n + 1;
  uint8_t rec[kPortRecSize];
  if (GetPortDef(port, rec) != 1) return 1;
  const uint8_t kind = rec[kPortKind];
  // The receive task hands the port's bytes to the waiting test meanwhile.
  if (!SetKind(port, kDevLoopTest)) return 1;
  // Set up before the port is reopened, so every later return passes through it. The kind goes
  // back first, so the port is initialised again with its own record in place.
  ScopeExit restore([&] {
    SetKind(port, kind);
    InitSerialPort(port);
  });
  InitSerialPort(port);
  if (SerialFd(port) < 0) SetSerialAttr(n);
  const int fd = SerialFd(port);
  if (fd < 0) return 1;
  if (::write(fd, kHwTestPattern, kHwTestPatternLen) != kHwTestPatternLen) return 1;
  uint8_t got[kHwTestPatternLen];
  int have = 0;
  // The echo may come in pieces, say 40 bytes and then 22; each call asks only for the rest and
  // gets its own wait. An offline result ends the loop, and the short count then fails the test.
  while (have < kHwTestPatternLen) {
    // By number, not by kind: another port left at kind 99 (a test that was
    // killed) must not answer for this one.
    const int rc = Rcv232(0, got + have, kHwTestPatternLen - have, port, kLoopTicks);
    if (rc == kErrOffLine) break;
    if (rc < 0) return 1;
    have += rc;
  }
  return have == kHwTestPatternLen && std::memcmp(got, kHwTestPattern, kHwTestPatternLen) == 0 ? 0 : 1;
}

int loopback_IrcTest() {
  const long port = SettingInt("net.loopback_port", 2009);
  // Checked while still a long: cast to 16 bits, 65537 would turn into port 1.
  if (port <= 0 || port > 65535) return 1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

  Fd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (listener.get() < 0) return 1;
  // Lets the test bind again while connections of an earlier run linger in TIME_WAIT.
  const int on = 1;
  ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return 1;
  if (::listen(listener.get(), 32) != 0) return 1;

  Fd client(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (client.get() < 0) return 1;
  SetTimeouts(client.get());
  // One thread plays both ends: the kernel completes the connection from the listen queue, so
  // connect can return before accept is called.
  if (::connect(client.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return 1;
  // The listener blocks and has no timeout set, so the wait for accept4 is bounded here.
  if (!WaitFd(listener.get(), POLLIN)) return 1;
  Fd served(::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
  if (served.get() < 0) return 1;
  SetTimeouts(served.get());

  char out[kIrcSendLen] = {};
  std::memcpy(out, kHwTestPattern, kHwTestPatternLen);
  // 62 pattern characters and 193 NULs go out. MSG_NOSIGNAL turns a closed peer into an error
  // return instead of a SIGPIPE.
  if (::send(client.get(), out, sizeof out, MSG_NOSIGNAL) != ssize_t(sizeof out)) return 1;
  // One zeroed byte more than can arrive, so strcmp finds an end whatever was received. The
  // comparison stops at the pattern's NUL; later bytes do not affect the verdict.
  char in[kIrcSendLen + 1] = {};
  size_t have = 0;
  while (have < kIrcSendLen) {
    const ssize_t r = ::recv(served.get(), in + have, kIrcSendLen - have, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    have += size_t(r);
  }
  return std::strcmp(in, kHwTestPattern) == 0 ? 0 : 1;
}

// A text of 40 or more characters leaves no NUL in out, so the result must be handled by length.
// On -1 out is untouched.
int Req_version(int type, char* out) {
  if (out == nullptr) return -1;
  switch (type) {
    case 1: {
      if (!MicomState().open_spi2) return -1;
      const std::string text = Setting("micom.version", kMicomVersionDefault);
      char buf[kVersionLen] = {};
      std::memcpy(buf, text.data(), std::min(text.size(), size_t(kVersionLen)));
      std::memcpy(out, buf, kVersionLen);
      return 0;
    }
    case 2: return ReadHead(EtcDir() + "/zoq9x0v.conf", out) ? 0 : -1;
    case 3: return ReadHead(LibDir() + "/xlib_ver.conf", out) ? 0 : -1;
    default: return -1;
  }
}

int GetBootVersion(char* out) {
  if (out == nullptr) return -1;
  out[0] = '\0';
  if (pubNor == nullptr) return -1;
  // The length is given explicitly so that the search runs on across NUL bytes in the image.
  const std::string_view nor(reinterpret_cast<const char*>(pubNor), kNorSize);
  const size_t at = nor.find(std::string_view(kBootTag, kBootTagLen));
  if (at == std::string_view::npos) return -1;
  // A tag near the end of the image gives what lies inside it, no more.
  const size_t n = std::min(kBootTextLen, kNorSize - at);
  std::memcpy(out, pubNor + at, n);
  // n lies between 18, where the tag ends the image, and 23. With n = 20 four zeros follow; with
  // 23 just the terminator.
  std::memset(out + n, 0, kBootTextLen + 1 - n);
  return 0;
}

int Drawer_Test() {
  int count = Opt(smode::kDrawerOpenCount);
  if (count == 0 || count > 5) {
    SetOpt(smode::kDrawerOpenCount, 1);
    count = 1;
  }
  const int width = int(OptTime(smode::kDrawerOpenTime, smode::kDrawerOpenTimeRange));
  const long delay_us = OptTime(smode::kDrawerOpenDelay, smode::kDrawerOpenDelayRange) * 1000;
  // A count of 2 sends 15, 16, 17, 15, 16, 17: the drawers take turns instead of one firing
  // repeatedly.
  for (int i = 0; i < count; ++i) {
    for (int code = 15; code <= 17; ++code) {
      MicomIoctl(code, width);
      SleepUs(delay_us);
    }
  }
  SleepUs(1000000);
  // The results of the drawer pulses are not looked at; only this call and the next decide the
  // answer.
  if (MicomIoctl(129) < 0) return -1;
  return MicomIoctl(12);
}

// Block 3 covers 3145728 up to 4194304. An unknown block returns before the SRAM pointer is looked
// at, so it gives 0 even without SRAM.
int Sram_Test(int block) {
  size_t from, len;
  if (block >= 0 && block <= 7) {
    from = size_t(block) * kMiB;
    len = kMiB;
  } else if (block == 99) {
    from = kQuickAt;
    len = kQuickLen;
  } else {
    return 0;
  }
  if (pubSram == nullptr || from + len > kSramSize) return 1;
  bool bad = false;
  // A bad chunk does not end the loop; the rest of the range is still tested.
  for (size_t at = from; at < from + len; at += kSramChunk) {
    if (!SramChunk(at, std::min(kSramChunk, from + len - at))) bad = true;
  }
  return bad ? 1 : 0;
}

int Nand_Test() {
  namespace fs = std::filesystem;
  const std::string dir = BackupDir();
  std::error_code ec;
  // create_directories answers true only when it made the folder, so an existing one keeps its
  // permissions.
  if (!fs::is_directory(dir, ec) && fs::create_directories(dir, ec)) {
    // Never writable by others, whatever the umask.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec, ec);
  }
  int result = 0;
  for (int i = 0; i < kNandFiles && result == 0; ++i) {
    const std::string path = dir + "/test" + std::to_string(i) + ".bak";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      result = 1;
      break;
    }
    ssize_t wrote;
    {
      // The guard covers just this write of 36 bytes, not the pause or the close.
      PowerFailGuard guard;
      wrote = ::write(fd, kNandTestData, sizeof kNandTestData - 1);
    }
    if (wrote == ssize_t(sizeof kNandTestData - 1)) SleepUs(100);
    else result = 1;
    // A delayed write error may surface only at close, so its result counts too.
    if (::close(fd) != 0) result = 1;
  }
  // Only plain files of the test's name go; nothing is removed recursively.
  // A failing flash may fail a directory read too: end the listing, never throw.
  std::vector<fs::path> old;
  // Names are collected first and removed afterwards, because it is unspecified whether an
  // iterator sees changes made to the folder meanwhile. This runs after a failed write too, and
  // also takes matching files of earlier runs.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code type_ec;
    if (!it->is_directory(type_ec) && fnmatch("test*.bak", name.c_str(), FNM_PERIOD) == 0) old.push_back(it->path());
  }
  PowerFailGuard guard;
  // Removal errors leave the result alone; it speaks for the writes.
  for (const auto& path : old) fs::remove(path, ec);
  return result;
}

int Nor_Test() {
  if (pubNor == nullptr) return 1;
  return std::memcmp(pubNor + kBoardSignatureAt, kBoardSignature, kBoardSignatureLen) == 0 ? 0 : 1;
}

// An operator who stops after a failed send gets 0, having already seen the error box; other
// results mean a printer that is not ready or a bad n.
int Printer_Test(int n) {
  if (n < 0 || n > 6) return -1;
  uint8_t logo[5];
  PrintLogo(1, logo);  // FS p 1 0: the first four bytes
  uint8_t cut[3];
  const int cut_len = RcpCut(cut);
  ConsoleTrace("##print test line, %x, %x\n", unsigned(ubReceiptSts), unsigned(ubJournalSts));

  if (n >= 4) {
    const uint8_t s = n == 5 ? ubJournalSts.load() : ubReceiptSts.load();
    // A status of 0 is a printer that reports nothing: not a pass.
    if (s != kPrinterReady) return s == 0 ? kErrPrinterOffline : s;
  }
  if (n == 4 || n == 5) {
    const uint8_t head[5] = {'\n', logo[0], logo[1], logo[2], logo[3]};
    const int rc = SpiWrite(n == 4 ? kReceiptPort : kJournalPort, head, sizeof head, 0);
    if (rc < 0 && !GoOnAfterFailure()) return 0;
  }
  if (n == 6) {
    // Room for three newlines and a cut command of at most 3 bytes, the size of cut.
    uint8_t feed_cut[3 + sizeof cut] = {'\n', '\n', '\n'};
    std::memcpy(feed_cut + 3, cut, size_t(cut_len));
    if (SpiWrite(kReceiptPort, feed_cut, 3 + cut_len, 0) < 0) GoOnAfterFailure();
    return 0;
  }

  for (int i = 0; i < kSampleLines; ++i) {
    // Looked at before each line, so an internal printer that reports trouble midway stops the
    // test with its status.
    if (int s = StatusBefore(n)) return s;
    if (n == 4) ConsoleTrace("##print test line(%d), %x\n", i, unsigned(ubReceiptSts));
    // 41 bytes: the newline takes the place of the NUL, and the send goes by length.
    uint8_t line[kSampleWidth + 1];
    std::memcpy(line, kSampleReceipt[i], kSampleWidth);
    line[kSampleWidth] = '\n';
    const int rc = SendLine(n, line, sizeof line);
    SleepUs(500);
    if (rc < 0 && !GoOnAfterFailure()) return 0;
  }

  if (int s = StatusBefore(n)) return s;
  uint8_t tail[6 + sizeof cut] = {'\n', '\n', '\n', '\n', '\n', '\n'};
  int tail_len = 6;
  // Only the receipt printer gets the cut, which makes its tail 6 + cut_len bytes.
  if (n == 4) {
    std::memcpy(tail + 6, cut, size_t(cut_len));
    tail_len += cut_len;
  }
  const int rc = SendLine(n, tail, tail_len);
  SleepUs(500);
  // Nothing is left to print, so either answer ends in 0.
  if (rc < 0) GoOnAfterFailure();
  return 0;
}

// Takes the port as it stands and does not open it; a closed port gives 1. The reads follow one
// another without a pause.
int PrtBusy_Test(int n) {
  if (n < 0 || n > 3) return 1;
  const int fd = SerialFd(n + 1);
  if (fd < 0) return 1;
  for (int i = 0; i < kBusyReads; ++i) {
    int lines = 0;
    // A line without modem lines (ENOTTY, EINVAL) never holds data back.
    if (::ioctl(fd, TIOCMGET, &lines) < 0) return errno == ENOTTY || errno == EINVAL ? 0 : 1;
    if (lines & TIOCM_CTS) return 0;
  }
  return 1;
}

int runagingpgm() {
  uint8_t yes = 0;
  AreUSureWithMsg("CHANGE PROGRAM?", 0, &yes, 0);
  if (yes != 1) return 1;
  // The next start lays the memory out anew: only the system password opens
  // the switch, and a second question says what goes.
  if (!AskSystemPassword(false)) return 1;
  // The first yes is still in this variable; without the reset it could pass for an answer to the
  // second question.
  yes = 0;
  AreUSureWithMsg(kAgingLossQuestion, 0, &yes, 0);
  if (yes != 1) return 1;
  const std::string bin = ProgramDir();
  const std::string program = bin + "/zoq900", saved = bin + "/zoq900_2", aging = bin + "/agingpgm";
  // A failed step puts back what the earlier ones moved: the terminal keeps
  // a program that starts, and its memory, whatever fails.
  if (!HostOk({"mv", program, saved})) return -1;
  SleepUs(100);
  // The terminal program has to leave its name first, or this move would overwrite it.
  if (!HostOk({"mv", aging, program})) {
    HostOk({"mv", saved, program});
    return -1;
  }
  SleepUs(100);
  if (!HostOk({"chmod", "755", program})) {
    // Undone in reverse order: the aging program must leave the name before the saved one returns
    // to it.
    HostOk({"mv", program, aging});
    HostOk({"mv", saved, program});
    return -1;
  }
  // Comes last, because a failure in any earlier step must return with the memory untouched.
  // Without SRAM the switch still counts as done.
  if (pubSram != nullptr) {
    PowerFailGuard guard;
    guard.fill(pubSram, 0, 4);
  }
  SleepUs(1000000);
  return 0;
}
