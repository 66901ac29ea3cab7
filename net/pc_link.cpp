#include "net/pc_link.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>

#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "net/ni_packet.h"
#include "net/pc_ether.h"
#include "platform/settings.h"
#include "store/file_watch.h"
#include "store/options.h"
#include "store/record_files.h"

uint8_t ON_RPACK[kPcRpackLen];
uint8_t ON_TPACK[kPcTpackLen];
uint8_t ON_CLR_F = 0;
uint8_t ON_DLE_F = 0;
uint16_t uwFirst = 0, uwLast = 0;

namespace {

constexpr long kDefaultFrameWaitS = 30;
constexpr long kDefaultAnswerWaitS = 150;
constexpr long kDefaultFrameSends = 12;
constexpr int kScanLen = 1504;
// Without a polling port a caller that is not a kernel task (and so cannot
// wait for the port change event) looks again after this long.
constexpr ULONG kNoPortTicks = 100;
constexpr ULONG kAllPcEvents = 0x1 | 0x2 | 0x4 | 0x8 | kPcTcpEvent;
// Posted to "ONCM" when the port table or the S-mode options (the PC
// connection type) were written: the polling port may have come or gone.
constexpr ULONG kPcPortEvent = 0x10000;
// The S-mode store number as raw bytes: the id while the flash id is blank.
constexpr OptChars kStoreNoBytes{15, 1, 3};

// The CRC of each single bit of a byte, shifted through the 8 steps.
constexpr std::array<uint16_t, 8> crc16tbl = [] {
  std::array<uint16_t, 8> t{};
  for (int bit = 0; bit < 8; ++bit) {
    uint16_t v = uint16_t(1u << bit);
    for (int step = 0; step < 8; ++step) v = (v & 1) ? uint16_t((v >> 1) ^ 0xA001) : uint16_t(v >> 1);
    t[size_t(bit)] = v;
  }
  return t;
}();

using Clock = std::chrono::steady_clock;

// When the CRC test of the last frame received was done: its answer goes out
// 100 us after it.
Clock::time_point g_crc_tested;

// Waits until 100 us after the last CRC test. A sleep that short oversleeps
// by far more than it waits on a loaded machine (and the frame's own work
// may have taken the time already), so the rest is waited out on the clock.
void AnswerPause() {
  const Clock::time_point due = g_crc_tested + std::chrono::microseconds(100);
  while (Clock::now() < due) {
  }
}

// Bytes read from `g_rest_port` behind the unit a read ended on: the PC's
// next unit when it sent two before the task read (DLE EOT of a download
// and its next command at once). They are read again first.
uint8_t g_rest[kScanLen + kPcRpackLen];
int g_rest_len = 0;
int g_rest_port = -1;
// The port of the last read.
int g_read_port = -1;

// Keeps the last `count` of the bytes last read, behind the unit a reader
// ended on, to be read again ahead of any kept before (those came after
// them).
void KeepRest(const uint8_t* bytes, int count) {
  if (count <= 0) return;
  const int port = g_read_port;
  if (g_rest_port != port) g_rest_len = 0;
  count = std::min(count, int(sizeof g_rest) - g_rest_len);
  std::memmove(g_rest + count, g_rest, size_t(g_rest_len));
  std::memcpy(g_rest, bytes, size_t(count));
  g_rest_len += count;
  g_rest_port = port;
}

// The bytes kept for `port`: none once the PC that sent them has left over
// TCP, or for another port.
int Kept(int port) {
  if (g_rest_len > 0 && (g_rest_port != port || (port == kPcTcpPort && EtherPcLeft()))) g_rest_len = 0;
  return g_rest_len;
}

// Reads the bytes kept first, then the channel's. Reads `within` an exchange
// fail (kPcOffline) over TCP once the PC that began it has left: the next
// PC's frames are never taken into it.
int Read(int port, uint8_t* dst, int max, bool within) {
  g_read_port = port;
  const int kept = std::min(Kept(port), max);
  if (kept > 0) {
    std::memcpy(dst, g_rest, size_t(kept));
    g_rest_len -= kept;
    std::memmove(g_rest, g_rest + kept, size_t(g_rest_len));
    if (kept == max) return kept;
  }
  const int n = port == kPcTcpPort ? GetBytesEther(dst + kept, max - kept, within)
                                   : GetBytes232(port, dst + kept, max - kept);
  return n < 0 ? (kept > 0 ? kept : n) : kept + n;
}

int Waiting(int port) { return Kept(port) + (port == kPcTcpPort ? GetReadCntEther() : GetReadCnt232(port)); }

void PortsMayHaveChanged(int file) {
  if (file >= 0 && file != F_PORT_TBL && file != F_SMODE_OPT) return;
  ULONG oncm = 0;
  if (t_ident("ONCM", 0, &oncm) == ERR_OK) ev_send(oncm, kPcPortEvent);
}

// Waits until at least `min` bytes wait on the PC link's channel, looked up
// again on every pass (the channel may change meanwhile). The channel's
// port, or kPcOffline when there is none or the deadline passed (no
// deadline: ticks 0), or, for a wait `within` an exchange over TCP, once
// the PC that began it has left.
int WaitBytes(int min, ULONG ticks, bool within) {
  // Installed before the first look at the ports: a change after that look
  // stays pending as an event.
  static const bool watching = (AddFileChangeWatch(&PortsMayHaveChanged), true);
  (void)watching;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ticks * kTickMs);
  for (;;) {
    int port = 0;
    const int bit = Get232Mask(kDevPolling, &port);
    if (bit < 0) {
      // Without a port the idle wait lasts until the port table or the
      // options are written (or a channel's bytes or reset come); the task
      // then looks again.
      ULONG got = 0;
      if (ticks == 0 && ev_receive(kAllPcEvents | kPcPortEvent, EV_WAIT | EV_ANY, 0, &got) == ERR_OBJID)
        tm_wkafter(kNoPortTicks);
      return kPcOffline;
    }
    if (within && port == kPcTcpPort && EtherPcLeft()) return kPcOffline;
    if (Waiting(port) >= min) return port;
    ULONG left = 0;
    if (ticks != 0) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (ms <= 0) return kPcOffline;
      left = std::max<ULONG>(1, ULONG((ms + kTickMs - 1) / kTickMs));
    }
    ULONG got = 0;
    const ULONG rc = ev_receive(ULONG(bit), EV_WAIT | EV_ANY, left, &got);
    if (rc == ERR_OBJID) tm_wkafter(1);  // not a kernel task (a test): look again
  }
}

ULONG Remaining(Clock::time_point deadline) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return ms <= 0 ? 0 : std::max<ULONG>(1, ULONG((ms + kTickMs - 1) / kTickMs));
}

// Reads up to kScanLen bytes of the exchange under way once at least 2
// wait, before the deadline: the count, or kPcOffline.
int ReadBefore(Clock::time_point deadline, uint8_t* buf) {
  const ULONG left = Remaining(deadline);
  if (left == 0) return kPcOffline;
  const int port = WaitBytes(2, left, true);
  return port < 0 ? kPcOffline : Read(port, buf, kScanLen, true);
}

int BuildFrame(uint16_t file, int counter, uint16_t first, uint16_t last, int length) {
  if (length < 0 || length + 14 > kPcTpackLen || counter < 0 || counter > 9999) return kPcFull;
  uint8_t* f = ON_TPACK;
  f[0] = kPcDle;
  f[1] = kPcStx;
  f[2] = uint8_t((counter / 1000) << 4 | (counter / 100) % 10);
  f[3] = uint8_t((counter / 10) % 10 << 4 | counter % 10);
  f[4] = uint8_t(file);
  f[5] = uint8_t(file >> 8);
  f[6] = uint8_t(first);
  f[7] = uint8_t(first >> 8);
  f[8] = uint8_t(last);
  f[9] = uint8_t(last >> 8);
  f[10 + length] = kPcDle;
  f[11 + length] = kPcEtx;
  const uint16_t crc = GetCrc(f + 2, 8 + length);
  f[12 + length] = uint8_t(crc);
  f[13 + length] = uint8_t(crc >> 8);
  return length + 14;
}

}  // namespace

ULONG PcFrameWaitTicks() {
  const long s = SettingInt("pc.frame_wait_s", kDefaultFrameWaitS);
  return ULONG(std::clamp<long>(s, 1, 3600)) * (1000 / kTickMs);
}

ULONG PcAnswerWaitTicks() {
  const long s = SettingInt("pc.answer_wait_s", kDefaultAnswerWaitS);
  return ULONG(std::clamp<long>(s, 1, 3600)) * (1000 / kTickMs);
}

int PcFrameSends() { return int(std::clamp<long>(SettingInt("pc.frame_sends", kDefaultFrameSends), 1, 99)); }

uint16_t Crc16(uint8_t byte, uint16_t crc) {
  const uint8_t x = uint8_t(crc ^ byte);
  crc >>= 8;
  for (int bit = 0; bit < 8; ++bit)
    if (x & (1u << bit)) crc ^= crc16tbl[size_t(bit)];
  return crc;
}

uint16_t GetCrc(const uint8_t* data, int n) {
  uint16_t crc = 0;
  for (int i = 0; i < n; ++i) crc = Crc16(data[i], crc);
  return Crc16(kPcEtx, crc);
}

int PCwrite(int socket, const uint8_t* frame, int n) {
  int port = 0;
  if (Get232Mask(kDevPolling, &port) < 0) return 0;
  if (port == kPcTcpPort) return PCEtherWrite(socket, frame, n);
  return SerialWrite(port, frame, n, 0, true);
}

// The answer goes out 100 us after the CRC test of the frame it answers (at
// once when the frame's work took longer).
void OnAckNack(int result) {
  AnswerPause();
  const uint8_t answer[2] = {kPcDle, result < 0 ? kPcNak : kPcAck};
  PCwrite(EtherPCSocket, answer, 2);
}

void OnSendEot() {
  static constexpr uint8_t kAnswer[2] = {kPcDle, kPcEot};
  PCwrite(EtherPCSocket, kAnswer, 2);
}

int MakeRpack(int start, ULONG wait, int end, const uint8_t* bytes) {
  uint8_t chunk[kPcRpackLen];
  const uint8_t* src = bytes;
  int pos = start, n = end;
  int count = 0, trailer = 0;
  bool over = false;
  ON_DLE_F = 0;
  auto store = [&](uint8_t b) {
    if (count < kPcFrameMax) ON_RPACK[2 + count++] = b;
    else over = true;
  };
  for (;;) {
    while (pos < n) {
      const uint8_t b = src[pos++];
      if (trailer > 0) {
        if (over) {
          if (--trailer > 0) continue;
          KeepRest(src + pos, n - pos);
          g_crc_tested = Clock::now();  // answered as a frame with a bad CRC is
          return kPcFull;
        }
        store(b);
        if (--trailer > 0) continue;
        KeepRest(src + pos, n - pos);
        const uint16_t got = uint16_t(ON_RPACK[2 + count - 2] | ON_RPACK[2 + count - 1] << 8);
        const bool crc_ok = got == GetCrc(ON_RPACK + 2, count - 4);
        g_crc_tested = Clock::now();
        return crc_ok ? count : kPcCrcError;
      }
      if (!ON_DLE_F && b == kPcDle) {
        store(b);
        ON_DLE_F = 1;
      } else if (ON_DLE_F) {
        ON_DLE_F = 0;
        if (b == kPcDle) continue;  // doubled: one is kept
        if (b == kPcEtx) trailer = 2;
        store(b);
      } else {
        store(b);
      }
      // A frame whose CRC would not fit behind its ETX is too long as well.
      if (trailer == 2 && count + 2 > kPcFrameMax) over = true;
    }
    const int port = WaitBytes(1, wait, true);
    if (port < 0) return kPcOffline;
    n = Read(port, chunk, kPcRpackLen, true);
    if (n < 0) return kPcOffline;
    src = chunk;
    pos = 0;
  }
}

int RcvIdle() {
  uint8_t buf[kScanLen];
  for (;;) {
    const int port = WaitBytes(2, 0, false);
    if (port < 0) return kPcOffline;
    const int n = Read(port, buf, kScanLen, false);
    for (int i = 0; i + 1 < n; ++i) {
      if (buf[i] != kPcDle || buf[i + 1] != kPcStx) continue;
      ON_RPACK[0] = kPcDle;
      ON_RPACK[1] = kPcStx;
      return MakeRpack(i + 2, PcFrameWaitTicks(), n, buf);
    }
  }
}

int RcvDll(ULONG wait, ULONG chunk_wait) {
  uint8_t buf[kScanLen];
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait * kTickMs);
  for (;;) {
    const int n = ReadBefore(deadline, buf);
    if (n < 0) return kPcOffline;
    for (int i = 0; i + 1 < n; ++i) {
      if (buf[i] != kPcDle) continue;
      if (buf[i + 1] == kPcStx) {
        ON_RPACK[0] = kPcDle;
        ON_RPACK[1] = kPcStx;
        return MakeRpack(i + 2, chunk_wait, n, buf);
      }
      if (buf[i + 1] == kPcEot) {
        KeepRest(buf + i + 2, n - i - 2);
        ON_RPACK[0] = kPcDle;
        ON_RPACK[1] = kPcEot;
        return 2;
      }
    }
  }
}

int RcvResp(ULONG wait) {
  uint8_t buf[kScanLen];
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait * kTickMs);
  for (;;) {
    const int n = ReadBefore(deadline, buf);
    if (n < 0) return kPcOffline;
    if (n < 2 || buf[0] != kPcDle) continue;
    if (buf[1] == kPcAck || buf[1] == kPcNak) {
      KeepRest(buf + 2, n - 2);
      ON_RPACK[0] = kPcDle;
      ON_RPACK[1] = buf[1];
      return 2;
    }
    if (buf[1] == kPcStx) {
      ON_RPACK[0] = kPcDle;
      ON_RPACK[1] = kPcStx;
      return MakeRpack(2, PcFrameWaitTicks(), n, buf);
    }
  }
}

int MakeTpack(uint16_t file, int counter, uint16_t first, int count, int size, int extra) {
  if (count < 0 || size < 0 || extra < 0 || long(count) * size + extra > kPcTpackLen) return kPcFull;
  int last = 0;
  if (file != 0xFFFF) {
    last = int16_t(uint16_t(first + count - 1));
    if (last < 0) last = 0;
    if (last < first) last = first;
  }
  return BuildFrame(file, counter, first, uint16_t(last), count * size + extra);
}

int mk_tblpack(uint16_t number, int counter, uint16_t first, int count, int length) {
  return BuildFrame(number, counter, first, uint16_t(first + count - 1), length);
}

int CheckStoreId(const uint8_t* id) {
  if (id == nullptr) return -1;
  const InstallationId own = GetInstallationId();
  uint8_t want[3];
  if (own.blank()) OptBytes(kStoreNoBytes, want);
  else std::memcpy(want, own.id, sizeof want);
  return std::memcmp(id, want, sizeof want) == 0 ? 0 : -1;
}

void ResetPcComm(int port) {
  ULONG bit = 0;
  if (port == 0x99) bit = kPcTcpEvent;
  else if (port >= 1 && port <= 4) bit = 1u << (port - 1);
  else if (port >= 6 && port <= 12) bit = 1u << (port + 3);
  ULONG oncm = 0;
  if (bit != 0 && t_ident("ONCM", 0, &oncm) == ERR_OK) ev_send(oncm, bit);
}
