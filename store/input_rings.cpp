/*
 * Passes one-byte codes and scanner lines between tasks through two fixed rings, each with its own
 * mutex. Equal read and write indices mean empty, so one slot stays unused, and a full ring
 * refuses new input. TakeEventBuff leaves the code in ubDelayStart and sets flag 0x01, which
 * ChkEventBuff clears. A scanner line either runs at once in PutTempSerialBuff, when
 * Shell().PageShown() is nonzero, or waits in the ring until GetTempSerialBuff feeds it to
 * SetObrData.
 */
#include "store/input_rings.h"

#include <cstring>
#include <mutex>
#include <string>

#include "platform/console.h"
#include "platform/timer_wake.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/shell_state.h"

msg_queue xMsgQueue;
event_con xEventCon;
std::atomic<uint8_t> ubDelayStart{0};
temp_serial_buff xTempSeialBuff;
uint8_t ubBlockDallas = 0;
uint8_t ubObrSm = 0;
uint8_t ubObrOn = 0;
uint8_t ubSkipMode = 0;
uint8_t ubScannerFlag = 0;
uint16_t uwNoBeep = 0;
std::atomic<uint8_t> ubMacroStop{0};
std::atomic<uint16_t> uwTimerWatchdog{0};
std::atomic<int32_t> slDelayedErr{0};

namespace {

// The rings are written by several tasks: each operation is whole.
std::mutex g_eventMu;
std::mutex g_serialMu;

}  // namespace

int PutEventBuff(uint8_t code) {
  std::lock_guard lock(g_eventMu);
  // The index wraps from 99 to 0. With write at 99 and read at 0 the ring is full, holding 99
  // codes.
  uint8_t next = uint8_t((xEventCon.ubWrite + 1) % kEventRingLen);
  if (next == xEventCon.ubRead) {
    ConsolePrintf("hand-off ring full: code %d refused\n\r", code);
    return kErrBufferFull;
  }
  xEventCon.aubCode[xEventCon.ubWrite] = code;
  xEventCon.ubWrite = next;
  TimerWake();
  return 0;
}

bool TakeEventBuff(uint8_t* read, uint8_t* write) {
  std::lock_guard lock(g_eventMu);
  *read = xEventCon.ubRead;
  *write = xEventCon.ubWrite;
  if (xEventCon.ubRead == xEventCon.ubWrite) {
    if (xEventCon.ubRead >= kEventRingLen) xEventCon.ubRead = 0;
    return false;
  }
  ubDelayStart = xEventCon.aubCode[xEventCon.ubRead];
  xEventCon.aubCode[xEventCon.ubRead] = 0;
  xEventCon.ubRead = uint8_t((xEventCon.ubRead + 1) % kEventRingLen);
  xEventCon.ubFlags |= 0x01;
  TimerWake();
  return true;
}

void ChkEventBuff() {
  std::lock_guard lock(g_eventMu);
  xEventCon.ubFlags &= uint8_t(~0x01);
}

bool EventWaiting() {
  std::lock_guard lock(g_eventMu);
  return xEventCon.ubRead != xEventCon.ubWrite;
}

// Drops the waiting codes only: ubFlags and ubDelayStart keep the state of a code already taken.
void ClearEventBuff() {
  std::lock_guard lock(g_eventMu);
  std::memset(xEventCon.aubCode, 0, sizeof xEventCon.aubCode);
  xEventCon.ubRead = xEventCon.ubWrite = 0;
}

int PutTempSerialBuff(remote_global* ctx, const char* data, int len) {
  if (len < 0) return kErrRangeOver;
  // A line must fit the entry buffer it ends up in.
  if (len > kEntryLen) {
    ConsolePrintf("scanner line of %d characters refused\n\r", len);
    DispRegErr(ctx, kErrRangeOver);
    return kErrRangeOver;
  }
  // This path skips the ring: the line replaces the current entry and runs in the caller's own
  // task before the function returns.
  if (Shell().PageShown() != 0) {
    ctx->ubEntryCnt = 0;
    std::memcpy(ctx->acEntry, data, size_t(len));
    ctx->acEntry[len] = '\0';
    ctx->ubEntryCnt = uint8_t(len);
    ubObrOn = 1;
    SetObrData(ctx, ctx->acEntry);
    ubObrOn = 0;
    return 0;
  }
  {
    std::lock_guard lock(g_serialMu);
    // Lines not yet taken out are never overwritten: a line that does not
    // fit the free room (its CR included) is refused whole.
    const int used = (xTempSeialBuff.uwWrite + kSerialRingLen - xTempSeialBuff.uwRead) % kSerialRingLen;
    // With write 5 and read 190, used is 15, leaving 184 places: a line of 183 characters plus its
    // CR still fits.
    if (len + 1 <= kSerialRingLen - 1 - used) {
      for (int i = 0; i <= len; ++i) {
        xTempSeialBuff.acData[xTempSeialBuff.uwWrite] = i < len ? data[i] : '\r';
        xTempSeialBuff.uwWrite = uint16_t((xTempSeialBuff.uwWrite + 1) % kSerialRingLen);
      }
      TimerWake();
      return 0;
    }
  }
  ConsolePrintf("scanner ring full: line of %d characters refused\n\r", len);
  DispRegErr(ctx, kErrBufferFull);
  return kErrBufferFull;
}

void GetTempSerialBuff(remote_global* ctx) {
  // While hand-off code 1 (HO_MACRO) is in ubDelayStart the line stays queued for a later call.
  if (ubDelayStart == 1) return;
  {
    std::lock_guard lock(g_serialMu);
    xTempSeialBuff.ubBusy = 1;
    xTempSeialBuff.uwMark = xTempSeialBuff.uwRead;
    if (Shell().PageShown() != 0) ctx->ubEntryCnt = 0;
    const uint16_t start = xTempSeialBuff.uwRead;
    std::string line;
    while (xTempSeialBuff.uwRead != xTempSeialBuff.uwWrite) {
      char c = xTempSeialBuff.acData[xTempSeialBuff.uwRead];
      xTempSeialBuff.acData[xTempSeialBuff.uwRead] = 0;
      xTempSeialBuff.uwRead = uint16_t((xTempSeialBuff.uwRead + 1) % kSerialRingLen);
      // One line per call; later lines stay in the ring.
      if (c == '\r') break;
      // Characters beyond kEntryLen are still consumed from the ring but not entered.
      if (ctx->ubEntryCnt < kEntryLen) ctx->acEntry[ctx->ubEntryCnt++] = c;
      line += c;
    }
    ConsoleTrace("[%d]*** aubReadBuff [%s] ***\n\r", start, line.c_str());
    ctx->acEntry[ctx->ubEntryCnt] = '\0';
  }
  // The mutex is released by now because it is not recursive: drivers can queue lines while the
  // engine works.
  ubObrOn = 1;
  SetObrData(ctx, ctx->acEntry);
  ubObrOn = 0;
  xTempSeialBuff.ubBusy = 0;
}

void ChkTempSerialBuff() {
  std::lock_guard lock(g_serialMu);
  xTempSeialBuff.uwMark = xTempSeialBuff.uwRead;
}

void ClearTempSerialBuff() {
  std::lock_guard lock(g_serialMu);
  xTempSeialBuff = temp_serial_buff{};
}
