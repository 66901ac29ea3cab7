#include "devices/card_reader.h"
#include "devices/drawer.h"
#include "devices/serial_port.h"
#include "engine/register/screen_keys.h"
#include "engine/register/timer_task.h"
#include "engine/handheld/handheld.h"
#include "engine/timeact/scheduler.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/remote/pc_poll.h"
#include "platform/clock.h"
#include "platform/timer_wake.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"

std::atomic<uint8_t> ubTimerJob{0};
std::atomic<uint16_t> uwTimerCnt{0};
std::atomic<uint8_t> ub_CheckPrtSts{0};

namespace {

constexpr int kSlowPasses = 49;       // the slow jobs run when the pass counter exceeds this
constexpr int kKeepAliveSecs = 17;    // handheld keep-alive after more seconds than this
constexpr uint8_t kAck = 0x06;
constexpr int kWatchdogWaiting = 4;   // a code not yet begun is dropped above this
constexpr int kWatchdogRunning = 40;  // any code is dropped above this
constexpr uint8_t kDelayRunning = 0xF0;
constexpr int kHandlerBitPasses = 50;
constexpr int kRetryPasses = 4;
constexpr int kOrderBlockSteps = 2;
constexpr int kParkScan = 5;          // DELIVERY records examined per pass
constexpr int kParkAlarmAfter = 1799;
constexpr int kPrjDays = 29;
constexpr uint8_t kFlagTaken = 0x01;    // xEventCon: a taken code is being run
constexpr uint8_t kFlagHandler = 0x02;  // xEventCon: a key handler runs or the screen saver is shown
constexpr uint8_t kDrawersClosed = 0x07;

// DELIVERY record fields.
constexpr int kDeliveryRecLen = 669;
constexpr int kDelParkTime = 9;     // four ASCII digits HHMM
constexpr int kDelOrderState = 657; // 0x01 parked, 0x02 park time reached
constexpr uint8_t kOrderParked = 0x01;
constexpr uint8_t kOrderDue = 0x02;

int ReadClock(const timer_state& st, date_time* dt) { return st.read_clock ? st.read_clock(dt) : RTCRead(dt); }

int DrawerStatus(const timer_state& st, remote_global* ctx) {
  return st.drawer_status ? st.drawer_status(ctx) : Drawer_status(ctx);
}

// A status byte in error: its printer is there, a report is present and it
// carries a condition.
bool InError(bool present, uint8_t status) { return present && (status & 0x80) && (status & 0x7F); }

void KeepAlive(const timer_state& st) {
  if (!(GetORDpxgp()->ubFlags & 0x01) || ubOrdPort == 0) return;
  date_time now{};
  ReadClock(st, &now);
  const int last = xOrderWaitTimer.second;
  const int elapsed = now.second > last ? now.second - last : now.second - last + 60;
  if (elapsed > kKeepAliveSecs) {
    SerialWrite(ubOrdPort, &kAck, 1, 0);
    xOrderWaitTimer = now;
  }
}

void Watchdog(remote_global* own) {
  if (uwTimerWatchdog == 0) return;
  const uint16_t count = ++uwTimerWatchdog;
  const uint8_t delay = ubDelayStart;
  const bool waiting = delay != 0 && delay != kDelayRunning;
  if (!((waiting && count > kWatchdogWaiting) || count > kWatchdogRunning)) return;
  ChkEventBuff();
  uwTimerWatchdog = 0;
  ubMacroStop = 0;
  ubDelayStart = 0;
  xTempSeialBuff.ubBusy = 0;
  slDelayedErr = 0;
  DisconnectRegMainTimer();
  std::memset(own->acEntry, 0, sizeof own->acEntry);
  own->ubEntryCnt = 0;
}

void SlowJobs(timer_state& st, remote_global* own) {
  KeepAlive(st);
  ChangeModePending();
  Watchdog(own);
  if (Shell().OrderBlock() != 0 && !(own->ubFlags & 0x01)) {
    if (++st.ubOrderBlock > kOrderBlockSteps) {
      Shell().SetOrderBlock(0);
      st.ubOrderBlock = 0;
    }
  }
  FuncTimeAct(own);
  PollPrs();
}

void DrawerAlarm(timer_state& st, remote_global* own) {
  if (!(ubTimerJob & kTimerJobDrawer)) return;
  ++st.uwDrawer;
  if ((DrawerStatus(st, own) & kDrawersClosed) == kDrawersClosed) {
    st.uwDrawer = 0;
  } else if (st.uwDrawer >= uwTimerCnt && ubDelayStart == 0) {
    slDelayedErr = kErrOpenDrawer;
    st.uwDrawer = 0;
    PutEventBuff(HO_DELAYED_ERR);
  }
}

// The serial line ring and the hand-off ring, one job a pass. False when
// the pass ends here (a key handler runs).
bool Rings(timer_state& st, remote_global* own) {
  temp_serial_buff& sr = xTempSeialBuff;
  if (sr.ubBusy == 0 && sr.uwMark != sr.uwRead) {
    ChkTempSerialBuff();
  } else if (Shell().DisplayBusy() != 2 && sr.ubBusy == 0 && sr.uwWrite != sr.uwRead) {
    GetTempSerialBuff(own);
  } else if (own->ubOffMode && ubDelayStart == 0 && sr.ubBusy && sr.uwMark != sr.uwRead) {
    sr.ubBusy = 0;
  } else if (xEventCon.ubFlags & kFlagHandler) {
    if (++st.uwHandlerBit > kHandlerBitPasses) {
      st.uwHandlerBit = 0;
      if (!own->ubPlayback && !ScreenSaverShown()) xEventCon.ubFlags &= uint8_t(~kFlagHandler);
    }
    return false;
  } else if (xEventCon.ubFlags & kFlagTaken) {
    if (ubDelayStart != 0 && ++st.uwRetry > kRetryPasses) {
      st.uwRetry = 0;
      if (!own->ubPlayback && ubDelayStart != 0 && DoSetMainTimer()) {
        DisconnectRegMainTimer();
        SetMainTimer();
      }
    }
    if (ubDelayStart == 0) ChkEventBuff();
  } else if (EventWaiting()) {
    GetEventBuff();
  }
  return true;
}

bool ParkTime(const uint8_t* p, int* hhmm) {
  int v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    v = v * 10 + (p[i] - '0');
  }
  *hhmm = v;
  return true;
}

void ClearPrjSlot(int slot, int groups) { ZeroRec(F_PMIXPRJ1, slot * groups, groups); }

}  // namespace

void CheckPrtSts() {
  if (ubDelayStart != 0 && ub_CheckPrtSts == 0) return;
  const bool receipt = xSysCfg.ubSysRp != 0;
  const bool journal = xSysCfg.ubJournal != 0;
  const uint8_t r = ubReceiptSts, j = ubJournalSts;
  if (!InError(receipt, r) && !InError(journal, j)) {
    ub_CheckPrtSts = 0;
    return;
  }
  CloseScreenSaver();
  int number = 0;
  for (int i = 0; i < 6 && number == 0; ++i) {
    const uint8_t bit = uint8_t(1u << i);
    if ((receipt && (r & bit)) || (journal && (j & bit))) number = i + 1;
  }
  if (number != 0) {
    if (ub_CheckPrtSts != 0) return;
    ub_CheckPrtSts = uint8_t(number);
    ubSkipMode = 1;
    SetManPrtChkTimer();
    return;
  }
  // Only other conditions are reported: the latch goes, and with it the
  // keys pressed while the error stood and the pending hand-off.
  if (ub_CheckPrtSts != 0) xMsgQueue.uwRead = xMsgQueue.uwWrite;
  slDelayedErr = 0;
  ub_CheckPrtSts = 0;
  ubDelayStart = 0;
}

int CheckParkedOrder(timer_state& st) {
  const alloc_para* alloc = MemAllocRec();
  if (alloc == nullptr || alloc->uwDelivery == 0 || paxFileTab == nullptr) return 0;
  const file_entry& file = paxFileTab[F_DELIVERY];
  if (file.used == 0 || file.size != kDeliveryRecLen) return 0;
  const int used = file.used;
  if (st.uwParkNext >= used) {
    st.uwParkNext = 0;
    return 0;
  }
  date_time dt{};
  ReadClock(st, &dt);
  const int now = dt.hour * 100 + dt.minute;
  int r = st.uwParkNext;
  for (;; ++r) {
    ++st.uwParkAlarm;
    if (r >= st.uwParkNext + kParkScan || r >= used) break;
    uint8_t rec[kDeliveryRecLen];
    if (GetFileRec(F_DELIVERY, uint16_t(r), 1, rec) != 1) continue;
    if (!(rec[kDelOrderState] & (kOrderParked | kOrderDue))) continue;
    int park = 0;
    if (!ParkTime(rec + kDelParkTime, &park) || park > now) continue;
    // Due: announced once the alarm counter has run past its limit; the
    // scan stays on these records.
    if (st.uwParkAlarm > kParkAlarmAfter) {
      st.uwParkAlarm = 0;
      rec[kDelOrderState] = uint8_t((rec[kDelOrderState] & ~kOrderParked) | kOrderDue);
      PutFileRec(F_DELIVERY, uint16_t(r), 1, rec);
      doBuzzerSound(12, 1910, 1000);
      DspNotification(GetECRpxgp(), "ORDER IN PARK, PRESS LIST CHECK");
    }
    return 0;
  }
  st.uwParkNext = uint16_t(r >= used ? 0 : r);
  return 0;
}

void AdjPmixPrj() {
  // The timer task and a key script's clock step both roll the ring.
  static std::mutex roll;
  std::lock_guard lock(roll);
  date_time dt{};
  RTCRead(&dt);
  const int today = CalcDay(&dt);
  if (today < 0) return;
  const alloc_para* alloc = MemAllocRec();
  if (alloc == nullptr || !(alloc->ubFlags1 & kAllocProjection)) return;
  const int32_t stored = int32_t(GetPgmU32(sysvar::kPrjDay));
  if (today == stored) return;
  const int groups = alloc->uwPmixGroups;
  int slot = pxData[sysvar::kPrjDaySlot] % kPrjDays;
  if (today > stored) {
    slot = int((slot + (int64_t(today) - stored)) % kPrjDays);
    ClearPrjSlot(slot, groups);
  } else {
    const int64_t back = int64_t(stored) - today;
    if (back <= slot) {
      slot -= int(back);
    } else {
      slot = int(((slot - back) % kPrjDays + kPrjDays) % kPrjDays);
      ClearPrjSlot(slot, groups);
    }
  }
  SetPgmU32(sysvar::kPrjDay, uint32_t(today));
  pxData[sysvar::kPrjDaySlot] = uint8_t(slot);
}

void TimerPass(timer_state& st) {
  remote_global* own = GetECRpxgp();
  if (slBuzzerCount > 0 && --slBuzzerCount == 0) BuzzerOff();
  ++st.uwPass;
  CheckPrtSts();
  // The slow jobs keep their rhythm of one run per 50 passes even while a
  // pass ends early (Rings with a key handler running): the boundary is
  // taken here, and its drawer and projection work waits for the next pass
  // that gets that far.
  if (st.uwPass > kSlowPasses) {
    st.uwPass = 0;
    st.slow_due = true;
    SlowJobs(st, own);
  }
  CheckParkedOrder(st);
  if (!(xEventCon.ubFlags & kFlagHandler)) {
    if (DallasExist() == 0 && ubDelayStart == 0 && MainDlgHasFocus() && Shell().PageShown() == 0) {
      PutEventBuff(HO_DALLAS);
      if (ubDallasOld == 0) getDallasStruct(aubDallas);
    }
  }
  if (!Rings(st, own)) return;
  if (st.slow_due && !own->ubOffMode) {
    AdjPmixPrj();
    DrawerAlarm(st, own);
  }
  if ((IsMacroPlaying() || uwDeliverCnt != 0) && ubDelayStart == 0 && ubMacroStop == 0) PutEventBuff(HO_MACRO);
  st.slow_due = false;
}

namespace {

// The slow steps an idle wait passes over fall at least this much before
// the clock's minute can move on (the tick and the clock may drift apart a
// little while the task waits), and within the longest wait (a host clock
// stepped on while the task waits is noticed within it).
constexpr int kMinuteMarginMs = 1000;
constexpr int kLongestQuietMs = 10000;

// Whether the slow jobs and the boundary's drawer and projection work would
// do nothing at every slow step until the clock's minute `now` moves on.
// Whatever arms one of them wakes the task (TimerWake): a handheld order or
// its port (keep-alive), a mode request, a hand-off start (watchdog), the
// drawer alarm, a back-office report request or collection, a clock set, a
// memory allocation or time-activation reset, the main window's start.
bool SlowJobsQuiet(const remote_global* own, const date_time& now) {
  if ((GetORDpxgp()->ubFlags & 0x01) && ubOrdPort != 0) return false;
  if (ModeChangeWaiting()) return false;
  if (uwTimerWatchdog != 0 || Shell().OrderBlock() != 0) return false;
  if (ubTimerJob & kTimerJobDrawer) return false;
  if (!PollPrsQuiet() || !TimeActQuiet(own, now)) return false;
  const alloc_para* alloc = MemAllocRec();
  if (alloc != nullptr && (alloc->ubFlags1 & kAllocProjection)) {
    date_time dt = now;
    const int today = CalcDay(&dt);
    if (today < 0 || today != int32_t(GetPgmU32(sysvar::kPrjDay))) return false;
  }
  return true;
}

// Ticks of the idle wait that starts `first` ticks before the next
// boundary: up to that boundary, and on over every later one whose slow
// step would do nothing.
ULONG IdleTicks(const remote_global* own, ULONG first) {
  date_time now{};
  RTCRead(&now);
  if (now.month == 0 || !SlowJobsQuiet(own, now)) return first;
  // The minute moves on more than 59 - second seconds from now.
  const long long quiet_ms = std::min<long long>((59LL - now.second) * 1000 - kMinuteMarginMs, kLongestQuietMs);
  const long long step_ms = (kSlowPasses + 1) * kTickMs;
  const long long first_ms = static_cast<long long>(first) * kTickMs;
  if (quiet_ms < first_ms) return first;
  return first + ULONG((quiet_ms - first_ms) / step_ms + 1) * (kSlowPasses + 1);
}

}  // namespace

bool TimerIdle(const timer_state& st) {
  // A boundary's drawer and projection work still waits for its pass.
  if (st.slow_due) return false;
  if (slBuzzerCount > 0 || ub_CheckPrtSts != 0) return false;
  if (InError(xSysCfg.ubSysRp != 0, ubReceiptSts) || InError(xSysCfg.ubJournal != 0, ubJournalSts)) return false;
  // The scan counts its passes even when no order is due: it keeps the tick.
  const alloc_para* alloc = MemAllocRec();
  if (alloc != nullptr && alloc->uwDelivery != 0) return false;
  if (xEventCon.ubFlags & (kFlagTaken | kFlagHandler)) return false;
  const temp_serial_buff& sr = xTempSeialBuff;
  if (sr.ubBusy != 0 || sr.uwMark != sr.uwRead || sr.uwWrite != sr.uwRead) return false;
  if (ubDallasOld != 0 || DallasKeyWaiting()) return false;
  if (IsMacroPlaying() || uwDeliverCnt != 0) return false;
  return !EventWaiting();
}

void TimerStep(timer_state& st) {
  if (st.uwPass <= kSlowPasses && TimerIdle(st)) {
    // The passes before the first boundary that may have work would only
    // have counted; that boundary's pass runs on its own tick. A wake brings
    // the pass of its tick, and the count stays on the 50-pass rhythm.
    const ULONG waited = TimerIdleWait(IdleTicks(GetECRpxgp(), ULONG(kSlowPasses + 1 - st.uwPass)));
    st.uwPass = uint16_t((st.uwPass + waited - 1) % (kSlowPasses + 1));
  } else {
    tm_wkafter(1);
  }
  TimerPass(st);
}

void TimerTask(ULONG, ULONG, ULONG, ULONG) {
  timer_state st;
  for (;;) TimerStep(st);
}

void SetDrawerAlarm(int on) {
  const long time = OptTime(drawer::kOpenAlarmTime, drawer::kOpenAlarmRange);
  if (on && Opt(drawer::kActivateOpenAlarm) && time > 0) {
    uwTimerCnt = uint16_t(time);
    ubTimerJob |= kTimerJobDrawer;
    TimerWake();  // the alarm counts from the next slow step
  } else {
    ubTimerJob &= uint8_t(~kTimerJobDrawer);
    uwTimerCnt = 0;
  }
}
