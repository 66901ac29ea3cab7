/*
 * Hands card tracks and Dallas keys from the input thread to the screens and the timer task. A
 * track waits in a one-slot buffer with a ready flag, so a later swipe replaces an unread one,
 * while key records queue in a ring and the last key is also kept as text. Tracks and keys have
 * separate locks, and no function here holds both. The locks are not recursive, so the track
 * handler, the nested queue call and the wake-up run after the lock is released.
 */
#include "devices/card_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/console.h"
#include "platform/timer_wake.h"
#include "store/bridge.h"
#include "store/shell_state.h"

std::atomic<uint8_t> ubDallasflag{0};
std::atomic<uint8_t> ubChkDallas{0};
std::atomic<uint8_t> ubDallasOld{0};
uint8_t aubDallas[kDallasRecLen] = {};

namespace {

constexpr int kDallasHexBytes = 8;

// The key input writes and the screens and timer task read from other
// threads: one lock for the card buffers, one for the Dallas key data.
std::mutex g_mcrMu;
uint8_t Mcr2Data[kMcr2DataLen];
uint8_t Mcr3Data[kMcr3DataLen];
uint8_t ubMcr2flag = 0, ubMcr3flag = 0;
std::atomic<void (*)()> g_trackNotify{nullptr};

std::mutex g_dallasMu;
uint8_t axDallasQ[kDallasRingLen][kDallasRecLen];
// uwDallasF is the next slot to write and uwDallasR the next to read. Equal indexes mean an empty
// ring, which is why one slot stays unused.
uint16_t uwDallasF = 0, uwDallasR = 0;
uint8_t aubDallas_data[kDallasKeyTextLen];

// Copy, wipe and flag change happen under one lock, so a swipe is taken by one reader and a new
// one cannot slip in between. dst must have room for len bytes.
int TakeTrack(uint8_t* buf, uint8_t& flag, int len, uint8_t* dst) {
  if (dst == nullptr) return 1;
  std::lock_guard lock(g_mcrMu);
  if (!flag) return 1;
  std::memcpy(dst, buf, size_t(len));
  std::memset(buf, 0, size_t(len));
  flag = 0;
  return 0;
}

}  // namespace

int PutMcrTrack(int track, const uint8_t* data, size_t len) {
  if (data == nullptr || track < 1 || track > 3) return -1;
  const int fill = track == 1 ? kTrack1Fill : track == 2 ? kTrack2Fill : kTrack3Fill;
  {
    std::lock_guard lock(g_mcrMu);
    uint8_t* buf = track == 2 ? Mcr2Data : Mcr3Data;
    // The whole buffer is wiped, not just the fill: an 80-byte track 1 after a 108-byte track 3
    // would otherwise keep bytes 80 to 107 of the old card.
    std::memset(buf, 0, track == 2 ? kMcr2DataLen : kMcr3DataLen);
    std::memcpy(buf, data, std::min(len, size_t(fill)));
    (track == 2 ? ubMcr2flag : ubMcr3flag) = 1;
  }
  // Called without g_mcrMu, so the handler may itself call McrTrackWaiting or getMcr2Data, which
  // lock it.
  if (auto* notify = g_trackNotify.load()) notify();
  return 0;
}

bool McrTrackWaiting(int track) {
  std::lock_guard lock(g_mcrMu);
  return (track == 2 ? ubMcr2flag : ubMcr3flag) != 0;
}

void McrSetTrackNotify(void (*handler)()) { g_trackNotify = handler; }

int mcr2Init() {
  std::lock_guard lock(g_mcrMu);
  std::memset(Mcr2Data, 0, sizeof Mcr2Data);
  ubMcr2flag = 0;
  return 0;
}

int mcr3Init() {
  std::lock_guard lock(g_mcrMu);
  std::memset(Mcr3Data, 0, sizeof Mcr3Data);
  ubMcr3flag = 0;
  return 0;
}

int getMcr2Data(uint8_t* dst) { return TakeTrack(Mcr2Data, ubMcr2flag, kMcr2DataLen, dst); }
int getMcr3Data(uint8_t* dst) { return TakeTrack(Mcr3Data, ubMcr3flag, kMcr3DataLen, dst); }

int PutDallasKey(const uint8_t* data, size_t len) {
  uint8_t rec[kDallasRecLen] = {};
  if (data) std::memcpy(rec, data, std::min(len, sizeof rec));
  {
    std::lock_guard lock(g_dallasMu);
    std::memset(aubDallas_data, 0, sizeof aubDallas_data);
    // Each call writes two digits and a terminator that the next call overwrites, so 8 bytes give
    // 16 characters: 0x0A becomes "0a".
    for (int i = 0; i < kDallasHexBytes; ++i) std::snprintf(reinterpret_cast<char*>(aubDallas_data) + 2 * i, 3, "%02x", rec[i]);
    ubDallasflag = 1;
  }
  // The text and ubDallasflag are already set here, so they describe this key even when a full
  // ring drops its record.
  return PutDallasQue(rec);
}

int PutDallasQue(const uint8_t* rec) {
  if (rec == nullptr) return 1;
  {
    std::lock_guard lock(g_dallasMu);
    // With uwDallasF at 19 and uwDallasR at 0, next wraps to 0 and the ring counts as full.
    const uint16_t next = uint16_t((uwDallasF + 1) % kDallasRingLen);
    if (next == uwDallasR) {
      ConsolePrintf("Dallas key queue full: key dropped\n\r");
      return 1;
    }
    std::memcpy(axDallasQ[uwDallasF], rec, kDallasRecLen);
    uwDallasF = next;
  }
  TimerWake();
  // On the registration page with the focus the timer task hands the key to
  // the engine; a dialog that reads keys takes it itself.
  if (!ubChkDallas && !(Shell().PageShown() == 0 && MainDlgHasFocus())) RunDallasComp();
  return 0;
}

int getDallasStruct(uint8_t* dst) {
  if (dst == nullptr) return 1;
  std::lock_guard lock(g_dallasMu);
  if (uwDallasR == uwDallasF) return 1;
  std::memcpy(dst, axDallasQ[uwDallasR], kDallasRecLen);
  uwDallasR = uint16_t((uwDallasR + 1) % kDallasRingLen);
  return 0;
}

int DallasExist() {
  std::lock_guard lock(g_dallasMu);
  // Keys touched while nobody reads them are not kept for later.
  if (Shell().PageShown() != 0 && !ubChkDallas) uwDallasR = uwDallasF;
  if (ubDallasOld) return 0;
  return uwDallasR == uwDallasF ? 1 : 0;
}

bool DallasKeyWaiting() {
  std::lock_guard lock(g_dallasMu);
  return uwDallasR != uwDallasF;
}

int getDallasData(uint8_t* dst) {
  if (dst == nullptr) return 1;
  std::lock_guard lock(g_dallasMu);
  if (!ubDallasflag) return 1;
  std::memcpy(dst, aubDallas_data, sizeof aubDallas_data);
  return 0;
}

int dallasInit() {
  std::lock_guard lock(g_dallasMu);
  std::memset(aubDallas_data, 0, sizeof aubDallas_data);
  ubDallasflag = 0;
  return 0;
}

// ubChkDallas, ubDallasOld and aubDallas keep their values.
void DallasReset() {
  std::lock_guard lock(g_dallasMu);
  uwDallasF = uwDallasR = 0;
  std::memset(aubDallas_data, 0, sizeof aubDallas_data);
  ubDallasflag = 0;
}
