#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "devices/serial_port.h"
#include "devices/clock_date.h"
#include "devices/port_def.h"
#include "devices/serial_rx.h"
#include "engine/checks/check_open.h"
#include "engine/core/engine_state.h"
#include "engine/core/key_serve.h"
#include "engine/handheld/handheld.h"
#include "engine/handheld/handheld_lock.h"
#include "engine/handheld/ord_config.h"
#include "engine/sale/plu_codes.h"
#include "engine/sale/sale.h"
#include "engine/tender/sale_end.h"
#include "platform/clock.h"
#include "platform/kernel.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/bridge_display.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/key_event.h"
#include "store/semaphores.h"

uint8_t ubOrdPort = 0;
date_time xOrderWaitTimer = {};

namespace {

constexpr uint8_t kOrderRunning = 0x01;
constexpr uint8_t kAck = 0x06;
constexpr int kTypeBase = 0xA0, kTypeOther = 0xA2;
// How long a database row waits for its acknowledgement: 2^20 looks one
// microsecond apart.
constexpr auto kAckWait = std::chrono::microseconds(1048576);

std::mutex g_ack_mu;
std::condition_variable g_ack_cv;
bool g_ack = false;
uint8_t g_sem_held = 0;  // ubOrdermanSm

// The order task's wake when a handheld port gets defined (no serial
// port's receive bit).
constexpr ULONG kOrdInitEvent = 0x40000;

ULONG OrdTid() {
  ULONG tid = 0;
  return t_ident("ORDT", 0, &tid) == ERR_OK ? tid : 0;
}

void OrdTaskEntry(ULONG, ULONG, ULONG, ULONG);

// Ends an order whose table was refused: what the order registered goes
// without being posted, a check it held goes back as it was stored, and its
// clerk is signed off as the order's own end would have done. Split parts
// and the category counted while the order was taken were never replayed.
void EndRefusedOrder(remote_global* ctx) {
  RegClear(ctx, 0);
  DropSale(ctx);
  key_event sign_off{};
  sign_off.ulSource = 1;
  sign_off.swCode = 40;
  sign_off.acDigits[0] = '0';
  if (int rc = ServeKey(ctx, &sign_off, 0); rc < 0) DispRegErr(ctx, rc);
  RegClear(ctx, 0);
  InitRegLCD(ctx);
  std::lock_guard lock(OrdParseLock());
  uwSplitNum = 0;
  uwOrdCateg = 0;
}

}  // namespace

void SetOrdermanAck() {
  {
    std::lock_guard lock(g_ack_mu);
    g_ack = true;
  }
  g_ack_cv.notify_all();
}

void ClearOrdermanAck() {
  std::lock_guard lock(g_ack_mu);
  g_ack = false;
}

bool WaitOrdermanAck() {
  std::unique_lock lock(g_ack_mu);
  return g_ack_cv.wait_for(lock, kAckWait, [] { return g_ack; });
}

int WaitSemForOrderman() {
  for (int looks = 0; g_sem_held; ++looks) {
    if (looks >= 20) return kErrBusy;
    std::this_thread::sleep_for(std::chrono::microseconds(10));
  }
  g_sem_held = 0;
  const ULONG sem = EngineSemId(SEM_ORDSM);
  int failures = 0;
  for (int i = 0; i < 11; ++i) {
    const ULONG rc = sm_p(sem, SM_WAIT, 100);
    if (rc == ERR_OK) {
      Mysm_p(sem);
      g_sem_held = 1;
      return 0;
    }
    if (rc != ERR_TIMEOUT) ++failures;
  }
  return failures == 11 ? kErrSystem : kErrBusy;
}

void ReleaseOrdermanSm() {
  if (g_sem_held) Mysm_v(EngineSemId(SEM_ORDSM));
  g_sem_held = 0;
}

void ClrOrderVars(remote_global* ctx) {
  std::lock_guard lock(OrdParseLock());
  ubOrdErr = 0;
  xOrdKey.swCount = 0;
  xOrdKey.ubVoidMode = 0;
  // A printer chosen on the handheld serves its own order only.
  ubOrderPrtNum = 0;
  ctx->uwLastCode = 0;
  if ((ctx->ubFlags & kOrderRunning) && ubOrdClrChkNo) {
    std::memset(aubOrdChkNo, 0, sizeof aubOrdChkNo);
    ubOrdClrChkNo = 0;
  }
  ctx->ubFlags &= uint8_t(~kOrderRunning);
  ReleaseOrdermanSm();
}

int RunOrderman(remote_global* ctx) {
  const int port = GetDevice(kDevEtc, kTypeBase);
  if (port == 0 || GetDeviceType(port) != 0) return 0;
  ubOrdPort = uint8_t(port);
  TimerWake();  // the keep-alive runs on the timer task's slow steps
  SerialWrite(port, &kAck, 1, 0);
  slOrderOpenPrice = 0;
  RTCRead(&xOrderWaitTimer);
  // The order's <DB_REQ> was acknowledged as it was taken: its frame has had
  // its answer.
  bool answered = false;
  {
    std::lock_guard lock(OrdParseLock());
    for (int i = 0; i < xOrdKey.swCount && !answered; ++i) answered = xOrdKey.auwKey[i] == kOrdDbReq;
  }
  int refused = 0;
  for (int i = 0;; ++i) {
    uint16_t code;
    uint16_t cat;
    char data[kOrdDataLen];
    {
      std::lock_guard lock(OrdParseLock());
      if (i >= xOrdKey.swCount) break;
      code = xOrdKey.auwKey[i];
      cat = xOrdKey.auwCatLink[i];
      std::memcpy(data, xOrdKey.aacData[i], sizeof data);
    }
    data[kOrdDataLen - 1] = 0;
    switch (code) {
      case kOrdOpenPrice:
        slOrderOpenPrice = int32_t(std::strtol(data, nullptr, 10));
        continue;
      case kOrdRequest:
        if (!ubOrdErr) {
          answered = true;
          OrdermanSendGeneral(port, OT_ACK_E, 0);
          OrdermanSendGeneral(port, uint8_t(data[0]), 0);
        }
        continue;
      case kOrdDbReq:
        if (!ubOrdErr) RespDbReq(port, uint8_t(data[0]));
        continue;
      case kOrdOpenTables:
        if (!ubOrdErr) {
          answered = true;
          OrdermanSendGeneral(port, OT_ACK_E, 0);
          OrdermanSendGeneral(port, OT_OPENTABLES, std::strtol(data, nullptr, 10));
        }
        continue;
      default:
        break;
    }
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = int16_t(code);
    bool serve = false;
    if (code == 212) {
      if (ctx->ubSplitCnt != 0 || uwSplitNum == 0) continue;
      std::snprintf(data, sizeof data, "%d", uwSplitNum);
      uwSplitNum = 0;
    } else if (code == 247) {
      ev.swCode = 214;
      serve = true;
    }
    if (code >= 197 && code <= 200) {
      ord_cfg_view cfg;
      ReadOrdConfig(&cfg);
      char start[19];
      OrdCodeText(cfg.StartPlu(), start);
      uwCatStart = uint16_t(std::strtoul(start, nullptr, 10));
      uwCatEnd = uint16_t(uwCatStart + cfg.Categories());
      uwLocStart = uwCatEnd;
      uwLocEnd = uint16_t(uwLocStart + cfg.Locations());
      std::memset(auwLocs, 0, sizeof auwLocs);
    }
    if (code == 167) {
      const unsigned long n = std::strtoul(data, nullptr, 10);
      if (n >= uwLocStart && n < uwLocEnd && auwLocs[n - uwLocStart] != 0) continue;
    }
    if (ubOrdBackup) {
      if (ctx->ubState == ST_READY) InitAtStartOfSale(ctx, 24);
      if (ctx->ubSaleEnd) {
        ClrObrBuf();
        InitTendEnd(ctx, 24);
        ctx->ubSaleEnd = 1;
      }
      ubOrdBackup = 0;
    }
    if (!serve && code >= 214 && code <= 217 && ctx->ubState < ST_START) continue;
    if (ctx->ubSplitCnt != 0 && (code == 18 || code == 21 || (code >= 119 && code <= 134))) data[0] = 0;
    if (code == 249) {
      std::memcpy(ev.acDigits, data, sizeof data);
    } else {
      std::snprintf(ev.acDigits, sizeof ev.acDigits, "%s", data);
      if (const char* dot = std::strchr(ev.acDigits, '.')) {
        ev.ubFlags |= kKeyEvDecimalPoint;
        ev.uwDecimals = uint16_t(std::strlen(dot + 1));
      }
    }
    int rc;
    if (code == 24) {
      RegClear(ctx, 0);
      InitRegLCD(ctx);
      rc = 0;
    } else {
      if (code == 167 && cat != 0) uwCatLink4Prn = cat;
      rc = ServeKey(ctx, &ev, 0);
      uwCatLink4Prn = 0;
    }
    if (code == 167) slOrderOpenPrice = 0;
    if (rc < 0) ubOrdErr = 1;
    // A table whose check could not be recalled or opened takes nothing of
    // the order: what follows would land in a sale without a check, and with
    // the next table recalled, on that table's check.
    if (rc < 0 && ((code >= 197 && code <= 200) || code == 247)) {
      refused = rc;
      break;
    }
  }
  if (refused < 0) EndRefusedOrder(ctx);
  ClrOrderVars(ctx);
  return answered ? 0 : refused;
}

void OrdermanReceive(int port) {
  uint8_t chunk[512];
  for (int n; (n = GetBytes232(port, chunk, sizeof chunk)) > 0;) PutOrdermanBuf(chunk, n);
  if (!ubOrdInit) {
    OrdermanSendGeneral(port, OT_NAK2, kErrOffLine);
    return;
  }
  {
    // Whether the order task works is looked at under the parsers' lock: the
    // task clears its lock only under it, once it found no frame left.
    std::lock_guard lock(OrdParseLock());
    if (ubOrdLock) {
      OrdermanBusy(port);
      return;
    }
  }
  if (const ULONG tid = OrdTid(); tid != 0) ev_send(tid, SerEventBit(port));
}

namespace {

void OrdTaskEntry(ULONG, ULONG, ULONG, ULONG) {
  remote_global* ctx = GetORDpxgp();
  // Until a base station's port is defined there is nothing to serve:
  // RmtDvcPortChk, the one place that sets ubOrdInit, wakes the task when
  // one is (an event sent before the wait stays pending for it).
  while (!ubOrdInit) {
    ULONG woke = 0;
    if (ev_receive(kOrdInitEvent, EV_WAIT | EV_ANY, 0, &woke) != ERR_OK) tm_wkafter(1);
  }
  ctx->ubDisplayOff = 1;
  ULONG bits = 0;
  for (int p = 1; p <= 4; ++p) bits |= SerEventBit(p);
  for (;;) {
    ULONG got = 0;
    if (ev_receive(bits, EV_WAIT | EV_ANY, 0, &got) != ERR_OK) {
      tm_wkafter(1);
      continue;
    }
    // The base station's port is looked up at every event: the port dialog
    // or a programming restore may have moved it since the last frame. A
    // base station of another type only has its events taken.
    const int port = GetDevice(kDevEtc, kTypeBase);
    if (port == 0) continue;
    ubOrdLock = 1;
    // Every frame that waits in the ring is served before the next event.
    for (;;) {
      int c;
      bool took = false;
      char id[kOrdTextLen];
      {
        // Finding the ring without a frame and clearing the lock is one step
        // under the parsers' lock, so a frame the receive task leaves here
        // meanwhile is taken by the next look.
        std::lock_guard lock(OrdParseLock());
        c = OrdermanTakeFrame(port, 0, &took);
        if (!took) {
          ubOrdLock = 0;
          break;
        }
        // Frames taken while the order runs (the rows' acknowledgements)
        // keep their own IDs: the answer names this frame.
        std::memcpy(id, xOrdBuf.acId, sizeof id);
        id[kOrdTextLen - 1] = 0;
      }
      if (c == kErrCancelled) continue;  // dropped without an answer
      if (c >= 0 && (ctx->ubFlags & kOrderRunning)) c = RunOrderman(ctx);
      if (c >= 0) {
        OrdermanSendAck(port, id);
      } else {
        OrdermanSendGeneral(port, OT_NAK2, c);
      }
    }
  }
}

}  // namespace

void RmtDvcPortChk() {
  if (GetDevice(kDevEtc, kTypeBase) == 0 && GetDevice(kDevEtc, kTypeOther) == 0) return;
  ubOrdInit = 1;
  if (const ULONG tid = OrdTid(); tid != 0) ev_send(tid, kOrdInitEvent);
}

void StartOrdTask() {
  ULONG tid = 0;
  if (t_ident("ORDT", 0, &tid) == ERR_OK) return;
  SetHandheldReceiver(OrdermanReceive);
  RmtDvcPortChk();
  if (t_create("ORDT", 150, 0, 0, 0, &tid) != ERR_OK) return;
  const ULONG args[4] = {0, 0, 0, 0};
  if (t_start(tid, 2, OrdTaskEntry, args) == ERR_OK) ulInitOrdTid = tid;
}

void ResetOrdermanState() {
  std::lock_guard lock(OrdParseLock());
  xOrdKey.swCount = 0;
  xOrdKey.ubVoidMode = 0;
  ubBillPrice = 0;
  uwSplitNum = 0;
  ubOrdBackup = 0;
  uwOrdCateg = 0;
  ubOrdErr = 0;
  ubOrderPrtNum = 0;
  ubOrdClrChkNo = 0;
  std::memset(aubOrdChkNo, 0, sizeof aubOrdChkNo);
  InitOrdermanBuf();
  ClearOrdermanAck();
}
