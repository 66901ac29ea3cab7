#include "net/ni_send.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "devices/device_layer.h"
#include "devices/net_printer.h"
#include "devices/net_setup.h"
#include "net/link.h"
#include "net/net_settings.h"
#include "platform/console.h"
#include "platform/kernel.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/options.h"
#include "store/reg_num.h"
#include "store/shell_state.h"

ni_packet axNiTxbuff[kNiTxBuffers];
ni_packet axAppNiRxbuff[kNiAnswerSlots];
uint8_t aubDummy[2048];

namespace {

// A lock one task may take again while it holds it, except while it waits
// for an answer under it.
class TaskLock {
 public:
  bool Lock() {
    std::unique_lock l(mu_);
    const auto me = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == me) {
      if (waiting_) return false;
      ++depth_;
      return true;
    }
    cv_.wait(l, [this] { return depth_ == 0; });
    owner_ = me;
    depth_ = 1;
    return true;
  }
  void Unlock() {
    std::lock_guard l(mu_);
    if (--depth_ == 0) {
      owner_ = {};
      waiting_ = false;
      cv_.notify_all();
    }
  }
  void SetWaiting(bool on) {
    std::lock_guard l(mu_);
    waiting_ = on;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::thread::id owner_;
  int depth_ = 0;
  bool waiting_ = false;
};

TaskLock g_tx_lock[kNiTxBuffers];
TaskLock g_rx_lock[kNiAnswerSlots];

// The answer slot that goes with a send buffer: the device layer's requests
// are answered in slot 0, as the register's.
int SlotOfBuffer(int buffer) { return buffer == 1 ? 1 : buffer == kNiSlotServer ? -1 : 0; }

int BufferOf(const ni_packet* p) {
  for (int i = 0; i < kNiTxBuffers; ++i)
    if (p == &axNiTxbuff[i]) return i;
  return -1;
}

// Takes a send buffer (when `buffer` is one) and an answer slot (when `slot`
// is one) for this task; Release gives back what was taken.
struct Holding {
  int buffer = -1, slot = -1;
  bool Take(int b, int s) {
    if (b >= 0) {
      if (!g_tx_lock[b].Lock()) return false;
      buffer = b;
    }
    if (s >= 0) {
      if (!g_rx_lock[s].Lock()) {
        Release();
        return false;
      }
      slot = s;
    }
    return true;
  }
  void Waiting(bool on) {
    if (buffer >= 0) g_tx_lock[buffer].SetWaiting(on);
    if (slot >= 0) g_rx_lock[slot].SetWaiting(on);
  }
  void Release() {
    if (slot >= 0) g_rx_lock[slot].Unlock();
    if (buffer >= 0) g_tx_lock[buffer].Unlock();
    slot = buffer = -1;
  }
  ~Holding() { Release(); }
};

// Commands noted per answer slot while a request of that slot waits.
uint16_t g_awaited[kNiAnswerSlots];

bool InRegisterTask() {
  ULONG me = 0, ecrt = 0;
  return t_ident(nullptr, 0, &me) == ERR_OK && me != 0 && t_ident("ECRT", 0, &ecrt) == ERR_OK && me == ecrt;
}

// While the register task waits for an answer its window keeps painting and
// says whom it waits for; the line is put back afterwards. An answer that
// comes within the first tick leaves the screen as it was.
class WaitNotice {
 public:
  WaitNotice(int dest, bool wanted) : dest_(dest), wanted_(wanted) {}
  ~WaitNotice() {
    if (shown_) DspNotification(GetECRpxgp(), saved_);
  }
  // The wait has lasted another tick.
  void Tick() {
    if (!wanted_) return;
    if (!asked_) {
      asked_ = true;
      on_ = InRegisterTask();
    }
    if (!on_) return;
    if (!shown_) {
      shown_ = true;
      std::snprintf(saved_, sizeof saved_, "%s", Shell().NotifyCopy().c_str());
      char text[kNotifyLen + 1];
      std::snprintf(text, sizeof text, "WAITING FOR REG:%d", dest_);
      DspNotification(GetECRpxgp(), text);
    }
    RefreshEvents(GetECRpxgp());
  }

 private:
  int dest_;
  bool wanted_, asked_ = false, on_ = false, shown_ = false;
  char saved_[kNotifyLen + 1] = {};
};

// Waits up to `ms` (< 0: no limit) for fd to become readable, calling
// notice.Tick every 50 ms when given. 1 ready, 0 time-out, -1 failed.
int WaitReadable(int fd, long ms, WaitNotice* notice) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    long slice = ms;
    if (ms >= 0) {
      slice = long(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                       .count());
      if (slice < 0) slice = 0;
    }
    if (notice && (slice < 0 || slice > 50)) slice = 50;
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, int(slice));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r > 0) return 1;
    if (ms >= 0 && std::chrono::steady_clock::now() >= end) return 0;
    if (notice) notice->Tick();
  }
}

// Reads exactly `count` bytes, waiting at most `ms` for each part. count,
// 0 when nothing came before the first wait ended (and first), -2 when the
// link closed or failed before any byte (and first), -1 when the link closed
// or failed or a later part did not come.
int ReadExact(int fd, uint8_t* out, int count, long ms, bool first, WaitNotice* notice) {
  int got = 0;
  while (got < count) {
    // What is there already is taken without a wait.
    const ssize_t n = ::recv(fd, out + got, size_t(count - got), MSG_DONTWAIT);
    if (n > 0) {
      got += int(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return got == 0 && first ? -2 : -1;
    const int w = WaitReadable(fd, ms, notice);
    if (w == 0 && got == 0 && first) return 0;
    if (w <= 0) return -1;
  }
  return count;
}

// The packet's size; -2 nothing came in time; -3 the link closed or failed,
// or the head is impossible; -4 the link closed or failed before any byte.
int ReadPacket(int fd, ni_packet* packet, long ms, WaitNotice* notice) {
  const int head = ReadExact(fd, packet->bytes(), kNiHeadLen, ms, true, notice);
  if (head == 0) return -2;
  if (head == -2) return -4;
  if (head < 0 || packet->length > kNiMaxPayload) return -3;
  if (ReadExact(fd, packet->data, packet->length, ms, false, notice) < 0) return -3;
  return kNiHeadLen + packet->length;
}

// Reads and drops stale bytes on a link used before: what is already
// waiting, then what follows within 10 ms windows.
void Drain(int fd) {
  int window_ms = 0;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, window_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;
    const ssize_t n = ::recv(fd, aubDummy, sizeof aubDummy, MSG_DONTWAIT);
    if (n <= 0) return;
    window_ms = 10;
  }
}

// A link leaves from this terminal's own address, the one it serves on, so
// that the peer knows the requester by it (several terminals may share a
// host). With the network setting on, or when the address is not local, the
// system picks the source.
void BindOwnAddress(int fd) {
  if (Opt(smode::kNetworkSetting)) return;
  sockaddr_in own{};
  own.sin_family = AF_INET;
  if (TerminalAddress(GetRegNum(), &own.sin_addr) != 0) return;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0 && errno != EADDRNOTAVAIL)
    ConsoleTrace("network: link not bound to its own address: %s\n\r", std::strerror(errno));
}

// A new link to terminal `dest`, from this terminal's own address; -1 when
// it cannot be made within `wait_s`. A peer that stops reading fails a send
// on it after the same wait.
int OpenLink(int dest, int wait_s) {
  sockaddr_in peer{};
  if (NiPeerAddress(dest, &peer) != 0) return -1;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  BindOwnAddress(fd);
  if (connect_nonb(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer, wait_s) != 0) return -1;  // closed there
  const timeval tv{wait_s, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  return fd;
}

// Sends what is left of `count` bytes from `*done` on; false when the link
// failed or stalled, with `*done` where it stopped, so that a further try
// goes on from there instead of putting the first bytes on the stream twice.
bool SendRest(int fd, const uint8_t* data, int count, int* done) {
  while (*done < count) {
    const ssize_t n = ::send(fd, data + *done, size_t(count - *done), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    *done += int(n);
  }
  return true;
}

}  // namespace

NiBufferLock::NiBufferLock(int buffer) : buffer_(buffer), held_(false) {
  if (buffer < 0 || buffer >= kNiTxBuffers) return;
  if (!g_tx_lock[buffer].Lock()) return;
  const int slot = SlotOfBuffer(buffer);
  if (slot >= 0 && !g_rx_lock[slot].Lock()) {
    g_tx_lock[buffer].Unlock();
    return;
  }
  held_ = true;
}

NiBufferLock::~NiBufferLock() {
  if (!held_) return;
  const int slot = SlotOfBuffer(buffer_);
  if (slot >= 0) g_rx_lock[slot].Unlock();
  g_tx_lock[buffer_].Unlock();
}

int AppNiSend(ni_packet* answer, int socket, int wait, int dest, ni_packet* packet, int length, int slot, int close) {
  if (slot != kNiSlotServer) LED_Process(113);
  const int rc = AppNiSendSub(answer, socket, wait, dest, packet, length, slot, close);
  if (slot != kNiSlotServer) LED_Process(114);
  return rc;
}

namespace {

// AppNiSendSub; with `keep` given, a link this call opens is kept open on
// success and handed over in *keep. *lost tells a failure on a link given
// (not opened) that the peer had closed or reset before any answer byte.
int SendPacket(ni_packet* answer, int socket, int wait, int dest, ni_packet* packet, int length, int slot, int close,
               int* keep, bool* lost) {
  *lost = false;
  const int answer_slot = slot == 0 || slot == 1 ? slot : -1;
  Holding hold;
  if (!hold.Take(BufferOf(packet), answer_slot)) return kNiBusy;

  int fd = socket;
  // A link this call opened is closed at its end (nobody else knows it),
  // unless the caller keeps it.
  const bool opened = socket < 0;
  auto done = [&] {
    if (opened && keep != nullptr && !close) {
      *keep = fd;
      return 0;
    }
    if (close || opened) CloseConnection(fd);
    return 0;
  };
  auto fail = [&] {
    if (answer_slot >= 0) g_awaited[answer_slot] = 0;
    if (fd >= 0 && (close || opened)) CloseConnection(fd);
    Shell().SetOffReg(uint8_t(dest));
    return kNiOffline;
  };
  const int count = dest == 0 ? length : length + kNiHeadLen;
  if (packet == nullptr || length < 0 || (dest != 0 && length > kNiMaxPayload) || count > kNiPacketSize ||
      (wait && answer == nullptr))
    return fail();

  const int retries = NiRetries();
  const int wait_s = NiAnswerWaitSeconds();
  if (opened && (fd = OpenLink(dest, wait_s)) < 0) return fail();
  if (!opened) {
    // A peer that stops reading fails the send after the answer wait.
    const timeval tv{wait_s, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  }

  if (answer_slot >= 0) {
    const uint16_t c = packet->command;
    g_awaited[answer_slot] = c == 0x7A05 || c == 0x7A06 ? 0 : c;
  }
  // A server's answer goes on a link whose next requests may already wait
  // unread: only a requester drains stale bytes, and only on a link it was
  // given (nothing has been sent on one this call opened).
  if (slot != kNiSlotServer && !opened) Drain(fd);

  WaitNotice notice(dest, wait != 0);
  int attempts = 0, strangers = 0, sent = 0;
  while (!SendRest(fd, packet->bytes(), count, &sent)) {
    if (!opened && sent == 0 && (errno == EPIPE || errno == ECONNRESET)) *lost = true;
    if (++attempts > retries) return fail();
  }
  if (!wait) {
    if (close) CloseConnection(fd);
    return 0;
  }
  // The request goes out once. A server only slow to answer still serves
  // what it read, and the same bytes again on its link would be served again
  // (a paid check posted twice): a try without an answer waits on instead.
  for (;;) {
    hold.Waiting(true);
    const int r = ReadPacket(fd, answer, long(wait_s) * 1000, &notice);
    hold.Waiting(false);
    if (r == -2) {
      if (++attempts > retries) return fail();
      continue;
    }
    // A link that closed or failed before the whole answer is no answer.
    if (r < 0) {
      *lost = r == -4 && !opened && strangers == 0 && attempts == 0;
      return fail();
    }
    if (answer->command == packet->command) return done();
    // Somebody else's answer: wait again for ours.
    if (++strangers > retries) return fail();
  }
}

}  // namespace

int AppNiSendSub(ni_packet* answer, int socket, int wait, int dest, ni_packet* packet, int length, int slot,
                 int close) {
  bool lost;
  return SendPacket(answer, socket, wait, dest, packet, length, slot, close, nullptr, &lost);
}

namespace {

int Result(const ni_packet& answer) {
  if (answer.flags & kNiError) {
    int32_t result;
    std::memcpy(&result, answer.bytes() + 9, sizeof result);
    return result;
  }
  return 0;
}

}  // namespace

int PipeCom(int socket, int dest, int length, ni_packet* packet, int slot) {
  ni_packet& answer = axAppNiRxbuff[slot == 0 ? 0 : 1];
  const int rc = AppNiSend(&answer, socket, 1, dest, packet, length, slot, 1);
  if (rc < 0) return rc;
  return Result(answer);
}

int PipeComKept(int* link, int dest, int length, ni_packet* packet, int slot) {
  ni_packet& answer = axAppNiRxbuff[slot == 0 ? 0 : 1];
  int rc;
  for (;;) {
    const bool kept = *link >= 0;
    bool lost = false;
    int opened = -1;
    if (slot != kNiSlotServer) LED_Process(113);
    rc = SendPacket(&answer, *link, 1, dest, packet, length, slot, 0, &opened, &lost);
    if (slot != kNiSlotServer) LED_Process(114);
    if (rc == 0) {
      if (!kept) *link = opened;
      return Result(answer);
    }
    if (kept) {
      CloseConnection(*link);
      *link = -1;
    }
    // The peer had closed the kept link before it answered: the request
    // goes once more, on a new link.
    if (!kept || !lost || rc == kNiBusy) return rc;
  }
}

NiReadAhead::NiReadAhead(int dest, int slot)
    : dest_(dest), slot_(slot == 0 ? 0 : 1), retries_(NiRetries()), wait_s_(NiAnswerWaitSeconds()) {}

NiReadAhead::~NiReadAhead() { Close(); }

void NiReadAhead::Close() {
  if (fd_ >= 0) CloseConnection(fd_);
  fd_ = -1;
  on_link_ = 0;
}

bool NiReadAhead::Open() {
  fd_ = OpenLink(dest_, wait_s_);
  ++links_;
  answered_ = 0;
  on_link_ = put_ = 0;
  if (fd_ < 0) return false;
  // Requests go out as they are made, not held back until the last is
  // acknowledged.
  const int on = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return true;
}

void NiReadAhead::Pump() {
  while (fd_ >= 0 && on_link_ < waiting_.size() && on_link_ < limit_) {
    const std::vector<uint8_t>& bytes = waiting_[on_link_];
    LED_Process(113);
    int done = 0;
    const bool sent = SendRest(fd_, bytes.data(), int(bytes.size()), &done);
    LED_Process(114);
    // A send that fails is not the end: the link is opened again, and what
    // was not answered sent once more, when the answer is read.
    if (!sent) return Close();
    ++on_link_;
    ++put_;
  }
}

bool NiReadAhead::Reopen() {
  if (links_ > 0 && answered_ == 0) {
    // The link before ended without an answer. A terminal that takes one
    // request a link may reset a link on which more wait unread, its one
    // answer lost with it: from now on one request at a time. Otherwise the
    // terminal does not answer.
    if (put_ <= 1 || limit_ == 1) return false;
    limit_ = 1;
  }
  // Else the terminal closed the link after answering on it (it takes so
  // many requests a link, or the link sat idle for its link wait): what it
  // had not answered goes again on a new link.
  if (!Open()) return false;
  Pump();
  return true;
}

int NiReadAhead::Fail() {
  Close();
  waiting_.clear();
  g_awaited[slot_] = 0;
  Shell().SetOffReg(uint8_t(dest_));
  return kNiOffline;
}

int NiReadAhead::Send(const ni_packet& packet, int length) {
  if (length < 0 || length > kNiMaxPayload) return Fail();
  waiting_.emplace_back(packet.bytes(), packet.bytes() + kNiHeadLen + length);
  if (fd_ < 0 && links_ == 0 && !Open()) return Fail();
  Pump();  // a link that broke is opened again when the answer is read
  return 0;
}

bool NiReadAhead::Ready() const {
  if (fd_ < 0 || on_link_ == 0) return true;
  pollfd p{fd_, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

int NiReadAhead::Receive() {
  if (waiting_.empty()) return Fail();
  Holding hold;
  if (!hold.Take(slot_, slot_)) return kNiBusy;
  ni_packet& answer = axAppNiRxbuff[slot_];
  const uint16_t command = uint16_t(waiting_.front()[0] | waiting_.front()[1] << 8);
  g_awaited[slot_] = command;
  WaitNotice notice(dest_, true);
  int attempts = 0, strangers = 0;
  for (;;) {
    if (fd_ < 0 && !Reopen()) return Fail();
    if (fd_ < 0) continue;  // it broke as the requests went out
    hold.Waiting(true);
    const int r = ReadPacket(fd_, &answer, long(wait_s_) * 1000, &notice);
    hold.Waiting(false);
    if (r == -2) {
      if (++attempts > retries_) return Fail();
      continue;
    }
    if (r < 0) {
      Close();
      continue;
    }
    if (answer.command != command) {
      if (++strangers > retries_) return Fail();
      continue;
    }
    ++answered_;
    --on_link_;
    waiting_.pop_front();
    g_awaited[slot_] = 0;
    Pump();
    return Result(answer);
  }
}

int SendResult(int socket, uint16_t command, int dest, uint16_t origin, int32_t result, uint16_t extra) {
  NiBufferLock lock(kNiSlotServer);
  ni_packet& p = axNiTxbuff[kNiSlotServer];
  std::memset(p.data, 0, 9);
  std::memcpy(p.data + 1, &result, sizeof result);
  std::memcpy(p.data + 5, &extra, sizeof extra);
  const uint16_t flags = uint16_t((origin & kNiOrigins) | 0x0D | (result < 0 ? kNiError : 0));
  MkNiMhead(command, flags, &p, 9);
  return AppNiSend(nullptr, socket, 0, dest, &p, 9, kNiSlotServer, 0);
}

int recvtimeout(int socket, void* buffer, int size, int seconds, int microseconds) {
  auto* out = static_cast<uint8_t*>(buffer);
  const long first_ms = long(seconds) * 1000 + microseconds / 1000;
  const int w = WaitReadable(socket, first_ms, nullptr);
  if (w == 0) return -2;
  if (w < 0) return -3;
  int got = 0;
  while (got < size) {
    const ssize_t n = ::recv(socket, out + got, size_t(size - got), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return got > 0 ? got : -3;
    got += int(n);
    if (got >= size || WaitReadable(socket, 10, nullptr) <= 0) break;
  }
  return got;
}

int NiReadPacket(int socket, ni_packet* packet, int seconds) {
  const int r = ReadPacket(socket, packet, long(seconds) * 1000, nullptr);
  return r == -4 ? -3 : r;
}
