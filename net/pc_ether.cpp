#include "net/pc_ether.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "devices/serial_port.h"
#include "net/link.h"
#include "net/monitor.h"
#include "net/ni_packet.h"
#include "platform/console.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "store/options.h"

std::atomic<int> EtherPCSocket{-1};

namespace {

constexpr uint8_t kDle = 0x10, kStx = 0x02, kEtx = 0x03, kEot = 0x04, kAck = 0x06, kNak = 0x15;
constexpr uint16_t kDefaultPcPort = 8027;
// Two whole link buffers: a unit always fits once the task has read the one
// before.
constexpr int kQueueLen = 2 * kNiPacketSize;
// A PC that stops reading does not hold the PC-link task for ever.
constexpr int kSendWaitMs = 5000;
constexpr int kFrameMax = 2632;

std::mutex g_queue_mu;
uint8_t g_queue[kQueueLen];
int g_queue_read = 0, g_queue_len = 0;
bool g_unit_held = false;  // the monitor holds a unit back for room
// The PC has left since the task last read outside an exchange: what the
// task began with that PC reads nothing more.
bool g_pc_left = false;

// Held while an answer goes out on EtherPCSocket, and while the monitor
// drops that socket, so that a closed descriptor is never written.
std::mutex g_send_mu;
// steady_clock of the last send to the PC, as a count since its epoch.
std::atomic<std::chrono::steady_clock::rep> g_last_sent{0};

void PauseMicros(long us) {
  timespec ts{0, us * 1000};
  nanosleep(&ts, nullptr);
}

int SendAll(int socket, const uint8_t* data, int length) {
  int sent = 0;
  while (sent < length) {
    const ssize_t n = ::send(socket, data + sent, size_t(length - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += int(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{socket, POLLOUT, 0};
      if (::poll(&p, 1, kSendWaitMs) > 0) continue;
    }
    return kNiOffline;
  }
  return 0;
}

}  // namespace

uint16_t PcLinkPort() {
  const long programmed = OptBcdValue(smode::kPcPort);
  if (programmed > 0) return uint16_t(programmed);
  const long port = SettingInt("pc.port", kDefaultPcPort);
  return port > 0 && port <= 0xFFFF ? uint16_t(port) : kDefaultPcPort;
}

bool PcLinkBindAddress(in_addr* address) {
  // Asked at every look of the listener: a value that is no address is said
  // once, until the setting changes.
  static std::mutex mu;
  static std::string said;
  const std::string text = Setting("pc.bind", "");
  const bool named = !text.empty() && ::inet_pton(AF_INET, text.c_str(), address) == 1;
  std::lock_guard lock(mu);
  if (!named && !text.empty() && said != text)
    ConsolePrintf("setting pc.bind: \"%s\" is not an IPv4 address: the terminal's own address used\n\r",
                  text.c_str());
  said = named ? "" : text;
  return named;
}

int CheckEtherInput(int count, const uint8_t* buffer) {
  if (count >= kPcHeadLen + 2 && buffer[kPcHeadLen] == kDle) {
    const uint8_t b = buffer[kPcHeadLen + 1];
    if (b == kAck || b == kNak || b == kEot) return kPcHeadLen + 2;
  }
  bool started = false;
  for (int i = kPcHeadLen; i + 1 < count; ++i) {
    if (buffer[i] != kDle) continue;
    const uint8_t b = buffer[i + 1];
    if (b == kDle) {
      ++i;  // a doubled DLE is one byte of the body
    } else if (b == kStx) {
      started = true;
      ++i;
    } else if (b == kEtx && started) {
      return i + 4 <= count ? i + 4 : 0;
    }
  }
  return 0;
}

bool PutEtherUnit(const uint8_t* bytes, int count) {
  if (count <= 0) return true;
  std::lock_guard lock(g_queue_mu);
  if (g_queue_len + count > kQueueLen) {
    g_unit_held = true;
    return false;
  }
  if (g_queue_read > 0) {
    std::memmove(g_queue, g_queue + g_queue_read, size_t(g_queue_len));
    g_queue_read = 0;
  }
  std::memcpy(g_queue + g_queue_len, bytes, size_t(count));
  g_queue_len += count;
  return true;
}

void ClearEther() {
  std::lock_guard lock(g_queue_mu);
  g_queue_read = g_queue_len = 0;
}

int GetBytesEther(uint8_t* destination, int maximum, bool within) {
  if (destination == nullptr || maximum <= 0 || !Opt(smode::kPcEthernet)) return 0;
  int n = 0;
  bool held = false;
  {
    std::lock_guard lock(g_queue_mu);
    // The bytes here are another PC's: they begin that PC's own exchange.
    if (within && g_pc_left) return kNiOffline;
    if (!within) g_pc_left = false;
    n = std::min(maximum, g_queue_len);
    std::memcpy(destination, g_queue + g_queue_read, size_t(n));
    g_queue_read += n;
    g_queue_len -= n;
    if (g_queue_len == 0) g_queue_read = 0;
    held = n > 0 && g_unit_held;
    if (held) g_unit_held = false;
  }
  // A unit held back for room may go on now; with none held the monitor
  // is not woken for nothing.
  if (held) NiWakeMonitor();
  return n;
}

bool EtherPcLeft() {
  std::lock_guard lock(g_queue_mu);
  return g_pc_left;
}

int GetReadCntEther() {
  std::lock_guard lock(g_queue_mu);
  return g_queue_len;
}

int PCEtherWrite(int socket, const uint8_t* frame, int length) {
  if (socket < 0 || frame == nullptr || length <= 0) return 0;
  if (length > kFrameMax) return kNiOffline;
  uint8_t out[2 * kFrameMax];
  int n = 0;
  for (int i = 0; i < length; ++i) {
    if (frame[i] == kDle && i != 0 && i < length - 4) out[n++] = kDle;
    out[n++] = frame[i];
  }
  std::lock_guard lock(g_send_mu);
  if (EtherPCSocket != socket) return 0;  // the PC has left
  const int rc = SendAll(socket, out, n);
  g_last_sent = std::chrono::steady_clock::now().time_since_epoch().count();
  return rc;
}

std::chrono::steady_clock::time_point PcLastSent() {
  return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(g_last_sent.load()));
}

int SendEtherNak(int socket) {
  static constexpr uint8_t kAnswer[2] = {kDle, kNak};
  PauseMicros(100);
  return SendAll(socket, kAnswer, sizeof kAnswer);
}

int PcEtherNak(int socket) {
  static constexpr uint8_t kAnswer[2] = {kDle, kNak};
  PauseMicros(100);
  return PCEtherWrite(socket, kAnswer, sizeof kAnswer);
}

void RemovePcLink(int socket) {
  {
    std::lock_guard lock(g_send_mu);
    int mine = socket;
    EtherPCSocket.compare_exchange_strong(mine, -1);
    RemoveLink(socket);
    std::lock_guard queue_lock(g_queue_mu);
    g_queue_read = g_queue_len = 0;
    g_pc_left = true;
  }
  // A task waiting on this PC in an exchange ends it now, not at its wait's end.
  ULONG oncm = 0;
  if (t_ident("ONCM", 0, &oncm) == ERR_OK) ev_send(oncm, kPcTcpEvent);
}
