/*
 * Simulates the controller in process memory, with device opens, command codes and byte writes on
 * one side and the window's inputs on the other. Both sides meet in the single g_ctl under g_mu: a
 * setter stores an input, and a later command reads it back or latches it. A device has to be
 * opened before its operations succeed, and MicomReset closes them all again. The installed
 * notification handlers are called after the mutex is released, so they may call back into these
 * functions.
 */
#include "devices/micom_ctl.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>

#include "devices/drawer.h"
#include "platform/console.h"
#include "platform/micom.h"

namespace {

constexpr size_t kLogMax = 256;  // commands and bytes kept for a reader
constexpr int kContrastSet = 176;
constexpr int kContrastEnd = 160;
constexpr int kContrastMax = 11;
constexpr uint8_t kStatusValid = 212;
constexpr uint8_t kGS = 0x1D, kDLE = 0x10, kENQ = 0x05;

// Holds what MicomReset restores, by assigning a fresh object. The two handlers are kept outside
// it and therefore survive a reset.
struct Ctl {
  micom_state st;
  uint8_t drawer_latch = 0x07;  // sensors as of the last status request 1
  int contrast_pending = 0;     // v of a 176 + v waiting for its 160 + v
  bool block_fresh = false;     // a status block waits for command 64
  std::deque<int> prtscreen_keys;
  std::deque<micom_cmd> log;
  std::deque<uint8_t> written[3];
  uint8_t version[kMicomVersionLen] = {};
};

std::mutex g_mu;
std::atomic<void (*)()> g_shownNotify{nullptr};
Ctl g_ctl;
std::atomic<void (*)(int)> g_notify{nullptr};

bool IsOpen(const Ctl& c, MicomDev dev) {
  switch (dev) {
    case MicomDev::Spi: return c.st.open_spi;
    case MicomDev::Spi2: return c.st.open_spi2;
    case MicomDev::PrtScreen: return c.st.open_prtscreen;
  }
  return false;
}

void Log(Ctl& c, MicomDev dev, int code, long arg) {
  c.log.push_back({dev, code, arg});
  if (c.log.size() > kLogMax) c.log.pop_front();
}

void Raise() {
  if (auto* h = g_notify.load()) h(29);  // SIGIO
}

void SetBuzzer(Ctl& c, bool on) {
  if (c.st.buzzer != on) ConsoleTrace("buzzer %s\n\r", on ? "on" : "off");
  c.st.buzzer = on;
}

// 160 + v after 176 + v ends a contrast change; otherwise 160 and 161 read
// the internal printers.
int StatusOrContrast(Ctl& c, int code) {
  // Code 161 has two meanings: after 177 it ends the change and sets contrast 1, otherwise it
  // reads the journal printer. After 181 only 165 completes the change, to contrast 5; a 161 in
  // between still reads the journal and leaves the change pending.
  const int v = code - kContrastEnd;
  if (v >= 1 && v == c.contrast_pending) {
    c.contrast_pending = 0;
    c.st.contrast = v;
    ConsoleTrace("lcd contrast %d\n\r", v);
    return 0;
  }
  if (code == 160) return c.st.receipt;
  if (code == 161) return c.st.journal;
  return -1;
}

// Runs with g_mu held by MicomIoctl, so nothing called from here may lock it again. Unknown codes
// answer -1.
int Command(Ctl& c, int code) {
  switch (code) {
    // Answers the sensors as command 129 last latched them, not as they are now.
    case 12: return c.drawer_latch;
    case 15:
    case 16:
    case 17:
      // The pulse width shapes the solenoid's current only.
      DrawerOpened(code - 14);
      c.st.drawers &= uint8_t(~(1u << (code - 15)));
      return 0;
    case 48: SetBuzzer(c, true); return 0;
    case 49: SetBuzzer(c, false); return 0;
    case 50: ++c.st.clicks; return 0;
    case 96:
    case 97:
      if (c.st.led != code) ConsoleTrace("led command %d\n\r", code);
      c.st.led = code;
      return 0;
    case 128:
      // A lock position of 0 is unknown and is not sent.
      if (c.st.mode_lock) MicomPushScan(c.st.mode_lock);
      return 0;
    case 129: c.drawer_latch = c.st.drawers; return 0;
    case 130:
    case 131:
    case 132: return 0;
    case 133: return c.st.status_value;
    default: break;
  }
  if (code > kContrastSet && code <= kContrastSet + kContrastMax) {
    c.contrast_pending = code - kContrastSet;
    return 0;
  }
  if (code >= kContrastEnd && code <= kContrastEnd + kContrastMax) return StatusOrContrast(c, code);
  return -1;
}

// Controller byte commands: GS a n on /dev/spi, DLE ENQ n on /dev/spi2.
void ParseBytes(Ctl& c, MicomDev dev, const uint8_t* b, size_t len) {
  // Each write is parsed on its own, so the three bytes of a command must arrive in one call.
  // Written as i + 2 < len, the test also holds for lengths below 2, where len - 2 would wrap
  // around. Skipping two more bytes keeps a parameter from being read as the start of a command.
  for (size_t i = 0; i + 2 < len; ++i) {
    if (dev == MicomDev::Spi && b[i] == kGS && b[i + 1] == 'a') {
      c.st.auto_status = b[i + 2] != 0;
      ConsoleTrace("automatic status %s\n\r", c.st.auto_status ? "on" : "off");
      i += 2;
    } else if (dev == MicomDev::Spi2 && b[i] == kDLE && b[i + 1] == kENQ) {
      c.st.display = b[i + 2];
      ConsoleTrace("display %s\n\r", b[i + 2] == 1 ? "on" : b[i + 2] == 0 ? "off" : "dark");
      i += 2;
    }
  }
}

}  // namespace

void MicomReset() {
  std::lock_guard lock(g_mu);
  g_ctl = Ctl{};
}

void PutMicomVersion(const uint8_t* data, size_t len) {
  std::lock_guard lock(g_mu);
  // Cleared first, so a shorter text leaves no tail of the previous one. A text of 100 bytes or
  // more fills the array without a terminating zero.
  std::memset(g_ctl.version, 0, sizeof g_ctl.version);
  if (data != nullptr) std::memcpy(g_ctl.version, data, std::min(len, sizeof g_ctl.version));
}

void GetMicomVersion(uint8_t out[kMicomVersionLen]) {
  std::lock_guard lock(g_mu);
  std::memcpy(out, g_ctl.version, kMicomVersionLen);
}

micom_state MicomState() {
  std::lock_guard lock(g_mu);
  return g_ctl.st;
}

std::vector<micom_cmd> MicomCommands() {
  std::lock_guard lock(g_mu);
  return {g_ctl.log.begin(), g_ctl.log.end()};
}

std::vector<uint8_t> MicomWritten(MicomDev dev) {
  std::lock_guard lock(g_mu);
  // The enumerator value is the index, so the order of MicomDev and the size of written belong
  // together.
  const auto& w = g_ctl.written[int(dev)];
  return {w.begin(), w.end()};
}

void MicomClearLog() {
  std::lock_guard lock(g_mu);
  g_ctl.log.clear();
  for (auto& w : g_ctl.written) w.clear();
}

int MicomDevOpen(MicomDev dev) {
  std::lock_guard lock(g_mu);
  switch (dev) {
    case MicomDev::Spi: g_ctl.st.open_spi = true; break;
    case MicomDev::Spi2: g_ctl.st.open_spi2 = true; break;
    case MicomDev::PrtScreen: g_ctl.st.open_prtscreen = true; break;
  }
  return 0;
}

int MicomIoctl(int code, long arg) {
  std::lock_guard lock(g_mu);
  if (!g_ctl.st.open_spi) return -1;
  // Logged before it is carried out, so refused codes appear in the log too. The argument is only
  // recorded and does not affect the command.
  Log(g_ctl, MicomDev::Spi, code, arg);
  return Command(g_ctl, code);
}

int MicomReadStatusBlock(uint8_t* buf, size_t len) {
  std::lock_guard lock(g_mu);
  if (!g_ctl.st.open_spi) return -1;
  Log(g_ctl, MicomDev::Spi, 64, 0);
  // A block is handed out once; a buffer that is too short gets 0 and leaves the block for the
  // next call.
  if (!g_ctl.block_fresh || len < 5) return 0;
  g_ctl.block_fresh = false;
  buf[0] = 0x10 | 0x20;
  buf[1] = g_ctl.st.receipt;
  buf[2] = g_ctl.st.journal;
  buf[3] = g_ctl.st.drawers;
  buf[4] = 0;
  return kStatusValid;
}

int MicomWrite(MicomDev dev, const uint8_t* bytes, size_t len) {
  std::lock_guard lock(g_mu);
  if (!IsOpen(g_ctl, dev) || dev == MicomDev::PrtScreen) return -1;
  auto& w = g_ctl.written[int(dev)];
  w.insert(w.end(), bytes, bytes + len);
  while (w.size() > kLogMax) w.pop_front();
  ParseBytes(g_ctl, dev, bytes, len);
  return int(len);
}

int PrtScreenIoctl(int code) {
  std::lock_guard lock(g_mu);
  if (!g_ctl.st.open_prtscreen) return -1;
  Log(g_ctl, MicomDev::PrtScreen, code, 0);
  // Code 11 takes the oldest key press, or 0 when none waits; 12 and 13 are accepted without
  // effect.
  if (code != 11) return code == 12 || code == 13 ? 0 : -1;
  if (g_ctl.prtscreen_keys.empty()) return 0;
  const int key = g_ctl.prtscreen_keys.front();
  g_ctl.prtscreen_keys.pop_front();
  return key;
}

void MicomSetNotify(void (*handler)(int)) { g_notify = handler; }

void MicomSetDrawerClosed(int drawer, bool closed) {
  if (drawer < 1 || drawer > 3) return;
  bool changed = false;
  {
    std::lock_guard lock(g_mu);
    const uint8_t bit = uint8_t(1u << (drawer - 1));
    // A set bit means closed: opening drawer 3 clears 0x04 and turns 0x07 into 0x03.
    const uint8_t now = closed ? uint8_t(g_ctl.st.drawers | bit) : uint8_t(g_ctl.st.drawers & ~bit);
    changed = now != g_ctl.st.drawers;
    g_ctl.st.drawers = now;
  }
  if (changed) MicomShownChanged();
}

void MicomSetPrinterStatus(uint8_t receipt, uint8_t journal) {
  bool raise;
  {
    std::lock_guard lock(g_mu);
    g_ctl.st.receipt = receipt;
    g_ctl.st.journal = journal;
    raise = g_ctl.st.auto_status;
    // With automatic status off this also withdraws a block not yet read. With it on, each call
    // offers a new block and raises the notification, even for unchanged values.
    g_ctl.block_fresh = raise;
  }
  if (raise) Raise();
}

void MicomSetModeLock(uint8_t scan) {
  bool changed = false;
  {
    std::lock_guard lock(g_mu);
    changed = g_ctl.st.mode_lock != scan;
    g_ctl.st.mode_lock = scan;
  }
  if (changed) MicomShownChanged();
}

void MicomSetShownNotify(void (*handler)()) { g_shownNotify.store(handler); }

void MicomShownChanged() {
  if (auto* handler = g_shownNotify.load()) handler();
}

void MicomSetStatusValue(uint8_t value) {
  std::lock_guard lock(g_mu);
  g_ctl.st.status_value = value;
}

void PrtScreenPress(int code) {
  {
    std::lock_guard lock(g_mu);
    // A press while the device is closed is dropped without a notification, not kept for a later
    // open.
    if (!g_ctl.st.open_prtscreen) return;
    g_ctl.prtscreen_keys.push_back(code);
  }
  Raise();
}
