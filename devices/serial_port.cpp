#include "devices/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "engine/record_files.h"
#include "platform/settings.h"

namespace {

constexpr uint8_t kDle = 0x10, kCr = 0x0D, kEtx = 0x03;
constexpr int kErrBusy = -47;
constexpr int kDefaultCtsPolls = 911;
constexpr int kEagainLimit = 2303, kEagainLimitPolling = 6909;
constexpr int kCtsLimit = 911 * 3;

constexpr const char* kDefaultPaths[kSerialPorts] = {"/dev/ttySAC1", "/dev/ttySAC2", "/dev/ttyS0", "/dev/ttyS1"};

struct port_state {
  int fd = -1;
  ser_options opt{};
};

std::array<port_state, kSerialPorts> g_ports;
// Guards the descriptors and options; a write holds it for the whole frame
// so frames of two tasks never interleave.
std::recursive_mutex g_mu;

bool ValidPort(int port) { return port >= 1 && port <= kSerialPorts; }

bool ReadPortDef(int port, uint8_t rec[kPortRecSize]) {
  if (!ValidPort(port) || paxFileTab == nullptr || paxFileTab[F_PORT_TBL].size != kPortRecSize) return false;
  return GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, rec) == 1;
}

int BcdByte(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }

speed_t Speed(const uint8_t* bcd) {
  const long baud = BcdByte(bcd[0]) * 10000L + BcdByte(bcd[1]) * 100L + BcdByte(bcd[2]);
  switch (baud) {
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

ser_options OptionsOf(int kind, int type) {
  ser_options o{};
  switch (kind) {
    case kDevPrinter:
    case kDevVideo:
    case kDevLoopTest:
      o.ubCts = 1;
      break;
    case kDevPolling:
      o.ubDle = 1;
      break;
    case kDevScale:
      o.ubEnd = type == 4 ? kCr : kEtx;
      break;
    case kDevScanner:
      o.ubEnd = kCr;
      break;
    case kDevPole:
      o.ubCts = type == 3 ? 0 : 1;
      break;
    case kDevLiquor:
      o.ubEnd = kEtx;
      o.ubCts = 1;
      break;
    default:
      break;
  }
  return o;
}

void ClosePort(int port) {
  port_state& p = g_ports[size_t(port - 1)];
  if (p.fd >= 0) ::close(p.fd);
  p = port_state{};
}

int OpenPort(int port) {
  port_state& p = g_ports[size_t(port - 1)];
  if (p.fd >= 0) return p.fd;
  char key[32];
  std::snprintf(key, sizeof key, "serial.port%d.path", port);
  const std::string path = Setting(key, kDefaultPaths[port - 1]);
  p.fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return p.fd;
}

void PauseMicros(long us) {
  timespec ts{0, us * 1000};
  nanosleep(&ts, nullptr);
}

}  // namespace

int GetDevice(int kind, int flags) {
  uint8_t rec[kPortRecSize];
  for (int port = 1; port <= kSerialPorts; ++port) {
    if (!ReadPortDef(port, rec) || rec[kPortKind] != kind) continue;
    if (kind == kDevPole && flags == 0 && rec[kPortType] == 3) continue;
    return port;
  }
  return 0;
}

int GetDeviceType(int port) {
  uint8_t rec[kPortRecSize];
  return ReadPortDef(port, rec) ? rec[kPortType] : -1;
}

int SerialWriteByte(int port, uint8_t byte, int cts, int, int limit) {
  if (!ValidPort(port)) return -1;
  const int fd = g_ports[size_t(port - 1)].fd;
  if (fd < 0) return -1;
  if (cts) {
    if (limit <= 0) limit = kDefaultCtsPolls;
    int polls = 0;
    for (;;) {
      int lines = 0;
      // A line without modem lines cannot hold the byte back.
      if (::ioctl(fd, TIOCMGET, &lines) < 0 || (lines & TIOCM_CTS)) break;
      if (++polls >= limit) return -1;
    }
  }
  return int(::write(fd, &byte, 1));
}

int SerWriteLine(int port, const uint8_t* data, int len, int dle, int cts, int xon, int eagain_limit,
                 int cts_limit) {
  auto put = [&](uint8_t b, bool pause) {
    for (int tries = 0;;) {
      errno = 0;
      const int rc = SerialWriteByte(port, b, cts, xon, cts_limit);
      if (rc == 1) return 0;
      if (rc < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      if (++tries > eagain_limit) return kErrBusy;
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

int SerialWrite(int port, const uint8_t* data, int len, int retries) {
  if (!ValidPort(port) || data == nullptr || len < 0) return kErrBusy;
  std::lock_guard lock(g_mu);
  const port_state& p = g_ports[size_t(port - 1)];
  if (p.fd < 0) return kErrBusy;
  uint8_t rec[kPortRecSize] = {};
  const bool have_def = ReadPortDef(port, rec);
  if (retries <= 0) retries = have_def ? BcdByte(rec[kPortRetry]) : 1;
  if (retries <= 0) retries = 1;
  const int eagain = (have_def && rec[kPortKind] == kDevPolling) ? kEagainLimitPolling : kEagainLimit;
  for (int i = 0; i < retries; ++i) {
    PauseMicros(50);
    if (SerWriteLine(port, data, len, p.opt.ubDle, p.opt.ubCts, 0, eagain, kCtsLimit) == 0) return 0;
  }
  return kErrBusy;
}

int SetSerialAttr(int n) {
  if (n < 0 || n >= kSerialPorts) return 1;
  const int port = n + 1;
  std::lock_guard lock(g_mu);
  uint8_t rec[kPortRecSize];
  if (!ReadPortDef(port, rec)) return 0;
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
  return 0;
}

void SerControl(int port, const uint8_t* def) {
  if (!ValidPort(port) || def == nullptr) return;
  std::lock_guard lock(g_mu);
  const int type = GetDeviceType(port);
  g_ports[size_t(port - 1)].opt = OptionsOf(def[0], type < 0 ? 0 : type);
}

ser_options GetSerOptions(int port) {
  if (!ValidPort(port)) return {};
  std::lock_guard lock(g_mu);
  return g_ports[size_t(port - 1)].opt;
}

void InitSerialPorts() {
  std::lock_guard lock(g_mu);
  for (int port = 1; port <= kSerialPorts; ++port) {
    ClosePort(port);
    uint8_t rec[kPortRecSize];
    // A disabled port's device file is left alone.
    if (!ReadPortDef(port, rec) || rec[kPortKind] == kDevDisable) continue;
    const uint8_t def[9] = {rec[kPortKind]};
    SerControl(port, def);
    SetSerialAttr(port - 1);
  }
}

void CloseSerialPorts() {
  std::lock_guard lock(g_mu);
  for (int port = 1; port <= kSerialPorts; ++port) ClosePort(port);
}

void SerialDiscardInput(int port) {
  if (!ValidPort(port)) return;
  std::lock_guard lock(g_mu);
  if (const int fd = g_ports[size_t(port - 1)].fd; fd >= 0) ::tcflush(fd, TCIFLUSH);
}

int SerialRead(int port, uint8_t* buf, int max, int timeout_ms, int gap_ms) {
  if (!ValidPort(port) || buf == nullptr || max <= 0) return -1;
  int fd;
  {
    std::lock_guard lock(g_mu);
    fd = g_ports[size_t(port - 1)].fd;
  }
  if (fd < 0) return -1;
  int n = 0;
  // The descriptor is not held under the lock while waiting, so writers of
  // other ports are not held up for the whole answer time.
  while (n < max) {
    pollfd p{fd, POLLIN, 0};
    // A negative wait would be poll's endless one.
    const int rc = ::poll(&p, 1, std::max(n == 0 ? timeout_ms : gap_ms, 0));
    if (rc < 0 && errno == EINTR) continue;
    if (rc <= 0 || !(p.revents & POLLIN)) break;
    const ssize_t got = ::read(fd, buf + n, size_t(max - n));
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) break;
    n += int(got);
  }
  return n;
}
