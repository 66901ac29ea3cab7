#include "devices/serial_port.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "devices/print.h"
#include "devices/serial_rx.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr uint8_t kDle = 0x10, kEot = 0x04;
constexpr int kErrNoAnswer = -1;
constexpr int kDefaultCtsPolls = 911;
constexpr int kRfCtsPolls = 1048575, kImpactCtsPolls = 268435455;
constexpr int kBusyPauseRounds = 70000;
constexpr int kEagainLimit = 2303, kEagainLimitPolling = 6909;
constexpr int kHwTestCtsPolls = 2047, kHwTestEagain = 2304, kHwTestErrTries = 4;
constexpr ULONG kStatusWaitTicks = 100;

constexpr const char* kDefaultPaths[kSerialPorts] = {"/dev/ttySAC1", "/dev/ttySAC2", "/dev/ttyS0", "/dev/ttyS1"};

// Opened and closed under g_mu; read without it by the receive task, which
// must not wait for a writer that waits for an answer.
std::array<std::atomic<int>, kSerialPorts> g_fds = {-1, -1, -1, -1};
// Guards opening and closing; a write holds it for the whole frame so frames
// of two tasks never interleave.
std::recursive_mutex g_mu;
// InitSerialPorts restarts the reader once, after all ports are open.
bool g_opening = false;

bool ValidPort(int port) { return port >= 1 && port <= kSerialPorts; }

bool ReadPortDef(int port, uint8_t rec[kPortRecSize]) { return ValidPort(port) && GetPortDef(port, rec) == 1; }


long Baud(const uint8_t* bcd) { return BcdByte(bcd[0]) * 10000L + BcdByte(bcd[1]) * 100L + BcdByte(bcd[2]); }

speed_t Speed(const uint8_t* bcd) {
  switch (Baud(bcd)) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;  // not a speed the ports take: the speed stays as it is
  }
}

bool ImpactType(int type) {
  switch (type) {
    case 2: case 4: case 8: case 9: case 13: case 14: case 15: return true;
    default: return false;
  }
}

// A busy loop, not a sleep: slow printers and radio links need the gap
// between bytes, which is shorter than a scheduler tick.
void BusyPause() {
  for (int i = 0; i < kBusyPauseRounds; ++i) asm volatile("" ::: "memory");
}

// The reader polls the ports that are terminals; a plain file stands for a
// printer whose bytes are captured and has nothing to read.
void RestartReader() {
  int fds[kSerialPorts];
  for (int i = 0; i < kSerialPorts; ++i) {
    const int fd = g_fds[size_t(i)];
    fds[i] = fd >= 0 && ::isatty(fd) ? fd : -1;
  }
  StartSerialReader(fds);
}

void ClosePort(int port) {
  const int fd = g_fds[size_t(port - 1)].exchange(-1);
  if (fd >= 0) ::close(fd);
}

int OpenPort(int port) {
  std::atomic<int>& fd = g_fds[size_t(port - 1)];
  if (fd >= 0) return fd;
  char key[32];
  std::snprintf(key, sizeof key, "serial.port%d.path", port);
  const std::string path = Setting(key, kDefaultPaths[port - 1]);
  // O_APPEND: a capture file opened again goes on after what it holds; a
  // serial line ignores it.
  fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | O_APPEND);
  return fd;
}

void PauseMicros(long us) {
  timespec ts{0, us * 1000};
  nanosleep(&ts, nullptr);
}

}  // namespace

int GetPortDef(int port, uint8_t rec[kPortRecSize]) {
  if (port < 1 || port > 14 || rec == nullptr || paxFileTab == nullptr || paxFileTab[F_PORT_TBL].size != kPortRecSize)
    return 0;
  return GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec) == 1 ? 1 : 0;
}

int SerialFd(int port) { return ValidPort(port) ? g_fds[size_t(port - 1)].load() : -1; }

int GetDevice(int kind, int flags) {
  kind &= 0xFF;
  flags &= 0xFF;
  if (kind == kDevPolling && Opt(smode::kPcEthernet)) return kPcTcpPort;
  uint8_t rec[kPortRecSize];
  for (int port = 1; port <= kSerialPorts; ++port) {
    if (!ReadPortDef(port, rec) || rec[kPortKind] != kind) continue;
    const int type = rec[kPortType];
    if (flags & 0x20) {
      const bool same = type == (flags & 0x0F);
      if ((flags & 0x40) ? same : !same) continue;
    } else if (kind == kDevPole && type == 3) {
      continue;
    }
    return port;
  }
  return 0;
}

int Get232Mask(int kind, int* port) {
  const int found = GetDevice(kind, 0);
  if (port != nullptr) *port = found;
  if (found == kPcTcpPort) return int(kPcTcpEvent);
  if (found == 0) return kErrOffLine;
  return int(SerEventBit(found));
}

int GetDeviceType(int port) {
  uint8_t rec[kPortRecSize];
  return ReadPortDef(port, rec) ? rec[kPortType] : -1;
}

int SerialWriteByte(int port, uint8_t byte, int cts, int, int limit) {
  if (!ValidPort(port)) return -1;
  std::lock_guard lock(g_mu);
  const int fd = g_fds[size_t(port - 1)];
  if (fd < 0) return -1;
  if (limit <= 0) limit = kDefaultCtsPolls;
  uint8_t rec[kPortRecSize];
  bool pause = false;
  if (ReadPortDef(port, rec)) {
    if (rec[kPortPrtFlags] & 0x80) {
      limit = kRfCtsPolls;
      pause = true;
    } else if (rec[kPortKind] == kDevPrinter && ImpactType(rec[kPortType])) {
      limit = kImpactCtsPolls;
      pause = true;
    }
  }
  if (cts) {
    int polls = 0;
    for (;;) {
      int lines = 0;
      // A line without modem lines cannot hold the byte back.
      if (::ioctl(fd, TIOCMGET, &lines) < 0 || (lines & TIOCM_CTS)) break;
      if (++polls >= limit) return -1;
    }
  }
  const int rc = int(::write(fd, &byte, 1));
  if (pause) {
    const int saved = errno;
    BusyPause();
    errno = saved;
  }
  return rc;
}

int SerWriteLine(int port, const uint8_t* data, int len, int dle, int cts, int xon, int eagain_limit,
                 int cts_limit) {
  auto put = [&](uint8_t b, bool pause) {
    for (int tries = 0;;) {
      errno = 0;
      const int rc = SerialWriteByte(port, b, cts, xon, cts_limit);
      if (rc == 1) return 0;
      if (rc < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      if (++tries > eagain_limit) return kErrOffLine;
      if (pause) PauseMicros(50);
    }
  };
  for (int i = 0; i < len; ++i) {
    if (dle && data[i] == kDle && i != 0 && i < len - 4) {
      if (int rc = put(kDle, false); rc < 0) return rc;
    }
    if (int rc = put(data[i], true); rc < 0) return rc;
  }
  return 0;
}

int CheckDotPrt(int port) {
  if (port == 13 || port == 14) return 0;
  if (!ValidPort(port)) return kErrNoAnswer;
  std::lock_guard lock(g_mu);
  InitSerialPort(port);
  const ser_options o = GetSerOptions(port);
  const ULONG bit = SerEventBit(port);
  ULONG self = 0;
  t_ident(nullptr, 0, &self);
  // A kernel task waits for the port's event; any other thread (a test, the
  // key-script player) waits on the ring itself.
  if (self != 0) {
    ULONG stale = 0;
    ev_receive(bit, EV_NOWAIT | EV_ANY, 0, &stale);
    aulTaskId[port - 1] = self;
  }
  static constexpr uint8_t kAsk[] = {kDle, kEot, 2};
  bool got = SerWriteLine(port, kAsk, sizeof kAsk, 0, o.ubCts, 0, kEagainLimit, 0) == 0;
  if (got && self != 0) {
    // An event the receive task sent for an earlier answer may still come
    // in: only an event with a byte behind it ends the wait early.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStatusWaitTicks * kTickMs);
    got = false;
    while (!got) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      ULONG events = 0;
      const ULONG ticks = std::max<ULONG>(1, ULONG((left.count() + kTickMs - 1) / kTickMs));
      if (ev_receive(bit, EV_WAIT | EV_ANY, ticks, &events) != ERR_OK) break;
      got = Check232Data(port) == 1;
    }
  } else if (got) {
    got = WaitSerData(port, int(kStatusWaitTicks * kTickMs)) == 1;
  }
  if (self != 0) aulTaskId[port - 1] = 0;
  uint8_t status = 0;
  if (!got || GetBytes232(port, &status, 1) != 1) return kErrNoAnswer;
  if (status & 0x20) return kErrPaperEnd;
  if (status & 0x44) return kErrPrinterOffline;
  return 0;
}

int SerialWrite(int port, const uint8_t* data, int len, int retries, bool as_built) {
  if (!ValidPort(port) || data == nullptr || len < 0) return kErrOffLine;
  std::lock_guard lock(g_mu);
  if (g_fds[size_t(port - 1)] < 0) return kErrOffLine;
  uint8_t rec[kPortRecSize] = {};
  const bool have_def = ReadPortDef(port, rec);
  if (retries <= 0) retries = have_def ? BcdByte(rec[kPortRetry]) : 1;
  if (retries <= 0) retries = 1;
  const bool printer = have_def && rec[kPortKind] == kDevPrinter;
  const int type = rec[kPortType];
  const int eagain = (have_def && rec[kPortKind] == kDevPolling) ? kEagainLimitPolling : kEagainLimit;
  if (printer && !(rec[kPortPrtFlags] & 0x80) && ImpactType(type)) {
    if (int rc = CheckDotPrt(port); rc < 0) return rc;
  }
  int m = 3;
  if (printer) {
    switch (Baud(rec + kPortBaud)) {
      case 9600: m = 5; break;
      case 19200: m = 20; break;
      case 38400: m = 30; break;
      case 57600: m = 50; break;
      case 115200: m = 100; break;
      default: break;
    }
  }
  const int cts_limit = (printer && type == 0 ? 7936 : kDefaultCtsPolls) * m;
  const ser_options o = GetSerOptions(port);
  for (int i = 0; i < retries; ++i) {
    PauseMicros(50);
    if (SerWriteLine(port, data, len, as_built ? 0 : o.ubDle, o.ubCts, 0, eagain, cts_limit) == 0) return 0;
    if (printer) {
      // A printer that lost part of a line is set back to a known state.
      uint8_t init[8];
      const int n = SetPrtCmd(0, init, type, 0, 0);
      PauseMicros(10);
      if (n > 0) SerWriteLine(port, init, n, o.ubDle, o.ubCts, 0, eagain, cts_limit);
      PauseMicros(10);
    }
  }
  return kErrOffLine;
}

int HwTestSerWrite(int port, const uint8_t* data, int len, int) {
  if (!ValidPort(port) || data == nullptr || len < 0) return kErrOffLine;
  std::lock_guard lock(g_mu);
  for (int i = 0; i < len; ++i) {
    int errors = 0, busy = 0;
    for (;;) {
      errno = 0;
      const int rc = SerialWriteByte(port, data[i], 1, 0, kHwTestCtsPolls);
      if (rc == 1) break;
      if (rc < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (++busy > kHwTestEagain) return kErrOffLine;
        PauseMicros(50);
        continue;
      }
      if (++errors >= kHwTestErrTries) return rc < 0 ? rc : kErrOffLine;
    }
  }
  return 0;
}

int SetSerialAttr(int n, bool open_disabled) {
  if (n >= 5 && n <= 11) return 0;  // network printer links have no line settings
  if (n < 0 || n >= kSerialPorts) return 1;
  const int port = n + 1;
  std::lock_guard lock(g_mu);
  uint8_t rec[kPortRecSize];
  if (!ReadPortDef(port, rec)) return 0;
  const bool was_open = g_fds[size_t(port - 1)] >= 0;
  // A disabled port's device file is left alone.
  if (!was_open && rec[kPortKind] == kDevDisable && !open_disabled) return 0;
  const int fd = OpenPort(port);
  if (fd < 0) return 0;
  termios old{};
  const bool is_tty = ::tcgetattr(fd, &old) == 0;
  termios t{};
  t.c_cflag = CREAD | CLOCAL;
  t.c_cflag |= (rec[kPortLine] & 0x02) ? CS7 : CS8;
  if (rec[kPortLine] & 0x04) t.c_cflag |= CSTOPB;
  const int parity = (rec[kPortLine] >> 5) & 0x03;
  if (parity == 1 || parity == 2) {
    t.c_cflag |= PARENB;
    if (parity == 2) t.c_cflag |= PARODD;
    t.c_iflag |= INPCK;
  }
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  speed_t speed = Speed(rec + kPortBaud);
  if (speed == B0 && is_tty) speed = cfgetospeed(&old);
  if (speed != B0) {
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
  }
  if (is_tty) {
    ::tcflush(fd, TCIFLUSH);
    ::tcsetattr(fd, TCSANOW, &t);
  }
  if (!was_open && !g_opening) RestartReader();
  return 0;
}

void InitSerialPorts() {
  std::lock_guard lock(g_mu);
  StopSerialReader();
  for (int port = 1; port <= kSerialPorts; ++port) ClosePort(port);
  for (int port = 1; port <= kSerRxPorts; ++port) {
    InitSerialPort(port);
    RestoreSerData(port);
  }
  g_opening = true;
  for (int port = 1; port <= kSerialPorts; ++port) {
    uint8_t rec[kPortRecSize];
    if (!ReadPortDef(port, rec) || rec[kPortKind] == kDevDisable) continue;
    // The options follow the definition as it stands now.
    const uint8_t def[9] = {rec[kPortKind]};
    SerControl(port, def);
    SetSerialAttr(port - 1);
  }
  g_opening = false;
  RestartReader();
}

void CloseSerialPorts() {
  std::lock_guard lock(g_mu);
  StopSerialReader();
  for (int port = 1; port <= kSerialPorts; ++port) ClosePort(port);
  // A frame the reader signalled just before it stopped may still be in
  // dispatch; the caller may unmap the port definitions next.
  WaitSasrIdle();
}

void SerialDiscardInput(int port) {
  if (ValidPort(port)) InitBufCounter(port);
}

int SerialRead(int port, uint8_t* buf, int max, int timeout_ms, int gap_ms) {
  if (!ValidPort(port) || buf == nullptr || max <= 0) return -1;
  if (SerialFd(port) < 0) return -1;
  int n = 0;
  // No lock is held while waiting, so writers of other ports are not held
  // up for the whole answer time.
  while (n < max && WaitSerData(port, n == 0 ? timeout_ms : gap_ms) == 1) n += GetBytes232(port, buf + n, max - n);
  return n;
}
