// Network printer links: one TCP connection per Ethernet port, made with a
// bounded wait so that a printer that is off costs the cashier seconds, not
// the system's connect time-out.
#include "devices/net_printer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "devices/print.h"
#include "devices/serial_port.h"
#include "platform/settings.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"

int32_t fd_eth0 = 0, fd_eth1 = 0, fd_eth2 = 0, fd_eth3 = 0, fd_eth4 = 0, fd_eth5 = 0, fd_eth6 = 0;

namespace {

constexpr int kSlots = 7;
constexpr int kFirstNetPort = 6, kLastNetPort = 12;
constexpr int kConnectSeconds = 2;
constexpr int kStatusSeconds = 2;

int32_t* const kFd[kSlots] = {&fd_eth0, &fd_eth1, &fd_eth2, &fd_eth3, &fd_eth4, &fd_eth5, &fd_eth6};

// The printer type of a port, -1 when its definition cannot be read.
int PortType(int port) {
  uint8_t p[kPortRecSize];
  if (GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, p) < 0) return -1;
  return p[kPortType];
}

int PortRetries(int port) {
  uint8_t p[kPortRecSize];
  if (GetFileRec(F_PORT_TBL, uint16_t(port - 1), 1, p) < 0) return 1;
  return BcdByte(p[kPortRetry]);
}

// Waits until fd is ready for reading and/or writing or has an exception:
// >0 ready, 0 time-out, -1 failed wait or exception. seconds 0 waits without
// limit. poll, unlike select, takes a descriptor of any number.
int WaitFd(int fd, bool read, bool write, int seconds) {
  pollfd p{fd, short((read ? POLLIN : 0) | (write ? POLLOUT : 0)), 0};
  for (;;) {
    const int r = ::poll(&p, 1, seconds > 0 ? seconds * 1000 : -1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return r;
    // A reset or closed peer still lets a read see its end (0 bytes).
    if ((p.revents & (POLLERR | POLLNVAL)) || (!read && (p.revents & POLLHUP))) return -1;
    return r;
  }
}

// Writes all of data; a closed peer gives an error, never a signal.
int SendAll(int fd, const uint8_t* data, int length) {
  int done = 0;
  while (done < length) {
    const ssize_t n = ::send(fd, data + done, size_t(length - done), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += int(n);
  }
  return done;
}

}  // namespace

int NetPrinterTcpPort(int printer_type) {
  return printer_type == 1 ? int(SettingInt("netprinter.port_type1", 6001))
                           : int(SettingInt("netprinter.port", 6000));
}

int connect_nonb(int fd, const sockaddr* address, socklen_t length, int seconds) {
  int error = 0;
  const int flags = ::fcntl(fd, F_GETFL, 0);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    error = errno;
  } else if (::connect(fd, address, length) < 0) {
    error = errno;
    if (error == EINPROGRESS) {
      const int r = WaitFd(fd, true, true, seconds);
      socklen_t len = sizeof error;
      if (r == 0) error = ETIMEDOUT;
      else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) < 0) error = errno;
      else if (r < 0 && error == 0) error = ECONNREFUSED;  // an exception without a reason
    }
  }
  if (error) {
    ::close(fd);
    errno = error;
    return -1;
  }
  ::fcntl(fd, F_SETFL, flags);
  return 0;
}

int bixolon_open(unsigned char slot, unsigned char printer_type) {
  if (slot >= kSlots) return 1;
  int32_t& fd = *kFd[slot];
  bixolon_close(slot);  // a link still open would be lost with its socket
  uint8_t ip[4];
  // 0.0.0.0 is "no address": connecting to it would reach this machine.
  if (OptBytes(print::kNetPrinterAddress[slot], ip) != 4 || (ip[0] | ip[1] | ip[2] | ip[3]) == 0) return 1;
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", ip[0], ip[1], ip[2], ip[3]);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(uint16_t(NetPrinterTcpPort(printer_type)));
  if (::inet_pton(AF_INET, text, &sa.sin_addr) != 1) return 1;

  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return 1;
  if (connect_nonb(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa, kConnectSeconds) == 0) {
    // A printer that stops reading fails the write after this time instead
    // of holding the job, and the port's lock, for ever.
    const long ms = std::max(1L, SettingInt("netprinter.send_timeout_ms", 5000));
    const timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    fd = s;
    return 0;
  }
  return 1;  // connect_nonb closed the socket
}

int bixolon_close(unsigned char slot) {
  if (slot >= kSlots) return 0;
  int32_t& fd = *kFd[slot];
  if (fd > 0) ::close(fd);
  fd = 0;
  return 0;
}

int receive_nonb(int fd, uint8_t* buffer, int count, int seconds) {
  int got = 0;
  while (got < count) {
    if (WaitFd(fd, true, false, seconds) <= 0) return -1;
    const ssize_t n = ::recv(fd, buffer + got, size_t(count - got), MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n <= 0) return -1;  // failed read or the printer closed the link
    got += int(n);
  }
  return got;
}

int EtherWriteLine(int port, const uint8_t* data, int length) {
  if (port < kFirstNetPort || port > kLastNetPort) return kErrSystem;
  const int fd = *kFd[port - kFirstNetPort];
  if (fd <= 0) return kErrPrinterOffline;
  // After a failed send the printer may hold part of it: the link is closed
  // so that no later try adds bytes to a broken stream or waits again.
  auto broken = [port] {
    bixolon_close(uint8_t(port - kFirstNetPort));
    return kErrPrinterOffline;
  };
  if (PortType(port) == 1) {
    static constexpr uint8_t kAsk[3] = {0x10, 0x04, 0x02};
    if (SendAll(fd, kAsk, 3) < 0) return broken();
    uint8_t status = 0;
    if (receive_nonb(fd, &status, 1, kStatusSeconds) != 1) return kErrOffLine;
    if (status & 0x20) return kErrPaperEnd;
    if (status & 0x44) return kErrPrinterOffline;
  }
  const int n = SendAll(fd, data, length);
  return n < 0 ? broken() : n;
}

int EtherWrite(int port, const uint8_t* data, int length, int tries) {
  if (length <= 0) return 0;
  if (tries <= 0) tries = PortRetries(port);
  if (tries < 1) tries = 1;
  int rc = kErrPrinterOffline;
  for (int t = 0; t < tries; ++t) {
    rc = EtherWriteLine(port, data, length);
    if (rc > 0) break;
  }
  return rc > 0 ? 0 : kErrPrinterOffline;
}
