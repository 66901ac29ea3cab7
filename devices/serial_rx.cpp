/*
 * Carries bytes from the serial lines into one ring per port and wakes whoever consumes them. A
 * reader thread polls the open lines, stores each chunk with PutBytes232 and sends the port's
 * event to the task "SASR", which dispatches by the device kind in the port definition: it either
 * calls a receiver or passes the event to a waiting task. Consumers take the bytes with
 * GetBytes232, or block in WaitSerData first. Ring indexes and framing options share one lock,
 * which is not recursive, so handlers and the functions that take it must be called with it free.
 */
#include "devices/serial_rx.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "devices/liquor.h"
#include "devices/scanner.h"
#include "devices/serial_port.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/semaphores.h"
#include "store/sysvars.h"

// Indexed by port - 1: the task waiting for an answer on that port, 0 for none. Waiters register
// here and Process232InData reads it from another thread.
std::atomic<ULONG> aulTaskId[kSerRxPorts] = {};

ULONG ulSasrTid = 0;

namespace {

constexpr uint8_t kCr = 0x0D, kEtx = 0x03;
constexpr ULONG kSasrEvents = 0xFE0F;
constexpr ULONG kObrWaitTicks = 2000;
// Indexed by port - 1. Port 7 has 0x10000, so a bit cannot be computed by shifting; ports 13 and
// 14 have no bit.
constexpr ULONG kEventBits[12] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x10000, 0x200, 0x400, 0x800, 0x1000, 0x2000};

ser_data aubSerData[kSerRxPorts];
// The rings have one producer and one consumer per port; the lock makes the
// hand-over of the indexes and the bytes behind them visible across threads.
std::mutex g_ring_mu;
std::atomic<HandheldReceiver> g_handheld_rx{nullptr};
std::condition_variable g_ring_cv;

bool RingPort(int port) { return port >= 1 && port <= kSerRxPorts; }
ser_data& Block(int port) { return aubSerData[port - 1]; }
// The saved options are copied as one run of kSerOptLen bytes from ubDle on, so the order of these
// fields in ser_data is also the stored layout.
uint8_t* Options(ser_data& b) { return &b.ubDle; }

// Needs g_ring_mu held. Write index 5 and read index kSerRingLen - 3 give a negative difference,
// corrected to 8 bytes. Equal indexes mean empty, so at most kSerRingLen - 1 bytes can be
// reported.
int Waiting(const ser_data& b) {
  const int n = b.slWrite - int(b.uwRead);
  return n < 0 ? n + kSerRingLen : n;
}

uint8_t* PersistentOptions(int port) {
  if (pxData == nullptr) return nullptr;
  return pxData + sysvar::kSerOptTbl + uint32_t(kSerOptLen * (port - 1));
}

void ClearIndexes(ser_data& b) {
  b.uwRead = 0;
  b.slWrite = 0;
  std::memset(b.aubRxState, 0, sizeof b.aubRxState);
  std::memset(b.aubRxState2, 0, sizeof b.aubRxState2);
}

void PauseMicros(long us) {
  timespec ts{0, us * 1000};
  nanosleep(&ts, nullptr);
}

void Signal(int port) {
  const ULONG bit = SerEventBit(port);
  ULONG sasr = 0;
  // Until "SASR" runs (tests, the first moments of the start-up) the reader
  // hands the event over itself.
  if (bit != 0 && t_ident("SASR", 0, &sasr) == ERR_OK) ev_send(sasr, bit);
  else Process232InData(port);
}

// One chunk read from serial port 1..4. While the engine takes a scanner
// line or starts (ubObrOn) the line is drained; with an end byte set only a
// chunk holding it completes a frame.
void Received(int port, const uint8_t* data, int len) {
  // The chunk has already left the descriptor, so returning here drops it.
  if (*static_cast<volatile uint8_t*>(&ubObrOn) == 1) return;
  PutBytes232(port, data, len);
  uint8_t end;
  {
    // Only the copy of the end byte is made under the lock: Signal may run a receiver on this
    // thread, and that receiver takes the same lock to read the ring.
    std::lock_guard lock(g_ring_mu);
    end = Block(port).ubEnd;
  }
  // The bytes are stored either way. If "12" arrives and then "34" with the end byte, only the
  // second chunk signals, and the consumer finds the whole frame.
  if (end != 0 && std::memchr(data, end, size_t(len)) == nullptr) return;
  Signal(port);
}

// The serial part of the network monitor: it owns reading the lines of
// ports 1 to 4 and is the producer of their rings.
struct serial_reader {
  std::thread thread;
  int wake[2] = {-1, -1};
};
std::mutex g_reader_mu;
serial_reader g_reader;

void ReaderLoop(std::array<int, 4> fds, int wake) {
  std::array<pollfd, 5> p{};
  p[0] = {wake, POLLIN, 0};
  // poll skips negative descriptors, so a closed port keeps its slot and slot i + 1 is always port
  // i + 1.
  for (int i = 0; i < 4; ++i) p[size_t(i + 1)] = {fds[size_t(i)], POLLIN, 0};
  for (;;) {
    const int rc = ::poll(p.data(), p.size(), -1);
    if (rc < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Whatever happens on the wake pipe ends the thread, before the lines of this round are read.
    if (p[0].revents != 0) return;
    for (int i = 0; i < 4; ++i) {
      pollfd& q = p[size_t(i + 1)];
      if (q.fd < 0 || q.revents == 0) continue;
      // Input is tested before a hang-up, so bytes that arrived ahead of it are still delivered; a
      // later round then reads 0 or an error and drops the line.
      if (q.revents & POLLIN) {
        uint8_t buf[512];
        const ssize_t n = ::read(q.fd, buf, sizeof buf);
        if (n > 0) {
          Received(i + 1, buf, int(n));
          continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      }
      // The line hung up or failed: it is no longer polled, so a dead line
      // does not spin the reader.
      q.fd = -1;
    }
  }
}

// Needs g_reader_mu held. Does nothing when no reader runs.
void StopReaderLocked() {
  if (!g_reader.thread.joinable()) return;
  const uint8_t b = 1;
  while (::write(g_reader.wake[1], &b, 1) < 0 && errno == EINTR) {
  }
  // The thread must have ended before the pipe is closed, because it still polls the read end.
  g_reader.thread.join();
  ::close(g_reader.wake[0]);
  ::close(g_reader.wake[1]);
  g_reader = serial_reader{};
}

void SasrEntry(ULONG, ULONG, ULONG, ULONG) { SasrTask(); }

// Held by "SASR" while it dispatches an event, so that closing the ports can
// wait until no dispatch still reads the port definitions.
std::mutex g_dispatch_mu;

}  // namespace

ULONG SerEventBit(int port) { return port >= 1 && port <= 12 ? kEventBits[port - 1] : 0; }

// The write index does not look at the read index: input that laps the consumer overwrites unread
// bytes, and the result is still len.
int PutBytes232(int port, const uint8_t* src, int len) {
  if (!RingPort(port) || src == nullptr || len <= 0) return 0;
  {
    std::lock_guard lock(g_ring_mu);
    ser_data& b = Block(port);
    int w = b.slWrite;
    for (int i = 0; i < len; ++i) {
      b.aubRing[w] = src[i];
      if (++w >= kSerRingLen) w = 0;
    }
    b.slWrite = w;
  }
  // One condition variable serves all ports, so every waiter is woken and checks its own ring
  // again.
  g_ring_cv.notify_all();
  return len;
}

int GetBytes232(int port, uint8_t* dst, int len) {
  if (!RingPort(port) || dst == nullptr || len <= 0) return 0;
  std::lock_guard lock(g_ring_mu);
  ser_data& b = Block(port);
  const int n = std::min(len, Waiting(b));
  int r = b.uwRead;
  for (int i = 0; i < n; ++i) {
    dst[i] = b.aubRing[r];
    if (++r >= kSerRingLen) r = 0;
  }
  b.uwRead = uint16_t(r);
  return n;
}

int GetReadCnt232(int port) {
  if (!RingPort(port)) return 0;
  std::lock_guard lock(g_ring_mu);
  return Waiting(Block(port));
}

int Check232Data(int port) { return GetReadCnt232(port) > 0 ? 1 : 0; }

// Drops unread bytes by moving the read index up to the write index; the receive state arrays
// stay, unlike in InitSerialPort.
void InitBufCounter(int port) {
  if (!RingPort(port)) return;
  std::lock_guard lock(g_ring_mu);
  ser_data& b = Block(port);
  b.uwRead = uint16_t(b.slWrite);
}

void InitSerialPort(int port) {
  if (!RingPort(port)) return;
  std::lock_guard lock(g_ring_mu);
  ClearIndexes(Block(port));
}

// STX, ETX and DLE do not count as control characters here: 0x0D gives 1, 0x10 gives 0, and so
// does 0x00.
int IsCntrChar(uint8_t c) { return c >= 0x01 && c <= 0x1F && c != 0x02 && c != 0x03 && c != 0x10 ? 1 : 0; }

void SerDataInit(int port) {
  if (!RingPort(port)) return;
  std::lock_guard lock(g_ring_mu);
  ser_data& b = Block(port);
  ClearIndexes(b);
  b.ubEnd = 0;
  b.ubDle = 0;
  b.ubCts = 0;
  b.ubSpareOpt = 0;
}

void CopySerData(int port) {
  if (!RingPort(port)) return;
  uint8_t* dst = PersistentOptions(port);
  if (dst == nullptr) return;
  std::lock_guard lock(g_ring_mu);
  std::memcpy(dst, Options(Block(port)), kSerOptLen);
}

void RestoreSerData(int port) {
  if (!RingPort(port)) return;
  const uint8_t* src = PersistentOptions(port);
  if (src == nullptr) return;
  std::lock_guard lock(g_ring_mu);
  std::memcpy(Options(Block(port)), src, kSerOptLen);
}

// The kind comes from def, not from the stored definition, so a caller can apply a kind not yet
// stored. For a kind other than 0, def must hold at least 9 bytes, as def[8] is read.
void SerControl(int port, const uint8_t* def) {
  if (!RingPort(port) || def == nullptr) return;
  uint8_t rec[kPortRecSize];
  const int type = GetPortDef(port, rec) == 1 ? rec[kPortType] : 0;
  const int kind = def[0];
  // Takes g_ring_mu itself, so it has to run before the block below; CopySerData comes after the
  // block for the same reason.
  SerDataInit(port);
  {
    std::lock_guard lock(g_ring_mu);
    ser_data& b = Block(port);
    std::memset(Options(b), 0, kSerOptLen);
    switch (kind) {
      case kDevPrinter:
      case kDevVideo:
      case kDevLoopTest:
        b.ubCts = 1;
        break;
      case kDevPolling:
        b.ubDle = 1;
        break;
      case kDevScale:
        b.ubEnd = type == 4 ? kCr : kEtx;
        break;
      case kDevScanner:
        b.ubEnd = kCr;
        break;
      case kDevEtc:
        // The base station ends each frame with a CR.
        if (type == 0) b.ubEnd = kCr;
        break;
      case kDevPole:
        b.ubCts = type == 3 ? 0 : 1;
        break;
      case kDevLiquor:
        b.ubEnd = kEtx;
        b.ubCts = 1;
        break;
      default:
        break;
    }
    if (kind != kDevDisable) {
      b.ubCount = def[5];
      b.ubCntrl = def[8];
    }
  }
  // A disabled port keeps its saved options as they were.
  if (kind != kDevDisable) CopySerData(port);
}

ser_options GetSerOptions(int port) {
  if (!RingPort(port)) return {};
  std::lock_guard lock(g_ring_mu);
  const ser_data& b = Block(port);
  return {b.ubDle, b.ubCts, b.ubEnd};
}

// Bytes already in the ring end the wait at once, and nothing is consumed. A negative time-out
// counts as 0.
int WaitSerData(int port, int timeout_ms) {
  if (!RingPort(port)) return 0;
  std::unique_lock lock(g_ring_mu);
  const bool got = g_ring_cv.wait_for(lock, std::chrono::milliseconds(std::max(timeout_ms, 0)),
                                      [&] { return Waiting(Block(port)) > 0; });
  return got ? 1 : 0;
}

void StartSerialReader(const int fds[4]) {
  std::lock_guard lock(g_reader_mu);
  StopReaderLocked();
  std::array<int, 4> polled{};
  bool any = false;
  for (size_t i = 0; i < 4; ++i) {
    polled[i] = fds[i];
    any = any || fds[i] >= 0;
  }
  // With no open line, or when the pipe fails, the old reader is already stopped and none takes
  // its place.
  if (!any || ::pipe2(g_reader.wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_reader.thread = std::thread(ReaderLoop, polled, g_reader.wake[0]);
}

void StopSerialReader() {
  std::lock_guard lock(g_reader_mu);
  StopReaderLocked();
}

void StartSasr() {
  ULONG tid = 0;
  if (t_ident("SASR", 0, &tid) == ERR_OK) return;
  if (t_create("SASR", 100, 0, 0, 0, &tid) != ERR_OK) return;
  const ULONG args[4] = {0, 0, 0, 0};
  if (t_start(tid, 2, SasrEntry, args) == ERR_OK) ulSasrTid = tid;
}

void SasrTask() {
  for (;;) {
    PauseMicros(10);
    ULONG events = 0;
    if (ev_receive(kSasrEvents, EV_WAIT | EV_ANY, 0, &events) != ERR_OK) {
      // Gives up a tick so that a failing receive does not spin.
      tm_wkafter(1);
      continue;
    }
    // One receive can bring several bits: 0x5 dispatches port 1, then port 3.
    for (int port = 1; port <= kSerialPorts; ++port) {
      if (!(events & SerEventBit(port))) continue;
      std::lock_guard lock(g_dispatch_mu);
      // The descriptor is looked up under the dispatch lock, so an event for a port closed
      // meanwhile gives -1 and is ignored.
      SerialProc(port, SerialFd(port));
    }
  }
}

// Returns once a dispatch in progress has ended. Close the ports first, or a new dispatch may
// start right after.
void WaitSasrIdle() { std::lock_guard lock(g_dispatch_mu); }

void SerialProc(int port, int fd) {
  if (fd < 0) return;
  Process232InData(port);
}

int Process232InData(int port) {
  if (port == 13 || port == 14) return 0;
  uint8_t rec[kPortRecSize];
  const ULONG bit = SerEventBit(port);
  if (bit == 0 || GetPortDef(port, rec) != 1) return 0;
  ULONG tid = 0;
  switch (rec[kPortKind]) {
    case kDevPrinter:
      // With no task registered no event is sent, and the bytes stay in the ring.
      tid = aulTaskId[port - 1];
      break;
    case kDevPolling:
      if (t_ident("ONCM", 0, &tid) != ERR_OK) tid = 0;
      break;
    case kDevScale:
    case kDevEft:
    case kDevChanger:
    case kDevLoopTest:
      // The engine task waits for these answers; a waiter that registered
      // itself for the port (another thread playing the engine) comes first.
      tid = aulTaskId[port - 1];
      if (tid == 0 && t_ident("ECRT", 0, &tid) != ERR_OK) tid = 0;
      break;
    case kDevScanner:
      return ObrInData(port);
    case kDevEtc:
      if (rec[kPortType] == 0) {
        // Loaded once, so the pointer tested is the one called even if the receiver is replaced in
        // between.
        if (HandheldReceiver r = g_handheld_rx.load(); r != nullptr) r(port);
      }
      return 0;
    case kDevLiquor:
      return LiqInData(port);
    default:
      break;
  }
  if (tid != 0) ev_send(tid, bit);
  return 0;
}

void SetHandheldReceiver(HandheldReceiver receiver) { g_handheld_rx = receiver; }

int WaitSemaphore4Obr() {
  const ULONG sem = ObrSem();
  const ULONG rc = sm_p(sem, SM_WAIT, kObrWaitTicks);
  if (rc != ERR_OK) return rc == ERR_NOSEM ? kErrBusy : kErrSystem;
  Mysm_p(sem);
  // Set only once the lock is held. ObrInData raises it to 2 while it parses and sets it back to 1
  // for the hand-off.
  ubObrSm = 1;
  return 0;
}

void ReleaseObrSm() {
  Mysm_v(ObrSem());
  ubMacroStop = 0;
  ubObrSm = 0;
}

// A nonzero kind overrides port. Returns what is there after the first wait, not a full len: 4
// waiting bytes with len 10 give 4.
int Rcv232(int kind, uint8_t* dst, int len, int port, ULONG ticks) {
  if (dst == nullptr || len <= 0) return kErrRangeOver;
  if (kind != 0) {
    port = GetDevice(kind, 0);
    // The PC link over TCP (kPcTcpPort) has no ring here: the PC link reads it.
    if (port < 1 || port > kSerialPorts) return kErrOffLine;
  } else if (port < 1 || port > kSerialPorts) {
    return kErrRangeOver;
  }
  std::memset(dst, 0, size_t(len));
  ULONG self = 0;
  t_ident(nullptr, 0, &self);
  const ULONG bit = SerEventBit(port);
  // Registered before the wait, so the dispatcher sends the port's event here and not to "ECRT".
  // The wait itself is on the ring.
  if (self != 0) aulTaskId[port - 1] = self;
  const int got = WaitSerData(port, int(ticks * kTickMs)) == 1 ? GetBytes232(port, dst, len) : 0;
  if (self != 0) {
    ULONG stale = 0;
    // The bytes are already taken, so their event is removed lest it end a later wait of this
    // task.
    ev_receive(bit, EV_NOWAIT | EV_ANY, 0, &stale);
    ULONG mine = self;
    // Clears the entry only if it is still this task's; another waiter that registered meanwhile
    // keeps its place.
    aulTaskId[port - 1].compare_exchange_strong(mine, 0);
  }
  return got > 0 ? got : kErrOffLine;
}
