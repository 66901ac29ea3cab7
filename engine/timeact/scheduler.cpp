/*
 * FuncTimeAct reads the clock once and runs the level, macro and string checks against that
 * minute. Each check compares its entries with the minute they were last examined, leaves what is
 * due in a slot or the queue, then advances that minute. Returning without advancing is how a
 * check postpones work: the same window is tested again on the next pass. One mutex covers the
 * slots and queue, which the GUI side empties through the functions here. TimeActQuiet tells
 * whether a pass could be skipped for the rest of the minute.
 */
#include "engine/timeact/scheduler.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "devices/clock_date.h"
#include "engine/core/time_act.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "store/sysvars.h"

uint16_t auwTimeAct[kTimeActSlots] = {};
uint16_t auwTimeMacro[kTimeMacroQueue] = {};
uint16_t uwMacroLayer = 0;

namespace {

std::mutex g_mu;  // auwTimeAct, auwTimeMacro, uwMacroLayer

constexpr int kTimeActRecLen = 8, kTimeMacroRecLen = 6;
constexpr int kPriceRecords = 20, kScreenRecords = 201, kKbdRecords = 5, kMacroRecords = 99;
constexpr int kFailNoticeEvery = 10;

bool MainReady() { return pxData != nullptr && (pxData[sysvar::kSysFlags] & sysvar::kSysMainReady); }
// ST_READY itself still counts as no sale; only states above it hold changes back.
bool SaleOpen(const remote_global* ctx) { return ctx->ubState > ST_READY; }

// One level table: its file, records, last-minute entry, slot, hand-off
// code, whether an end time closes the screen saver and what its end level
// hands over (the level itself, or the screen level + 1).
struct level_table {
  // last_min is the table's single last-examined entry, shared by all its records, whereas each
  // macro has an entry of its own.
  int file, records, last_min, slot, handoff;
  bool end_wakes;
  int end_plus;
};
constexpr level_table kPrice{F_TIMEACT_PRICE, kPriceRecords, kLastMinPrice, 0, HO_TIME_PRICE, true, 0};
constexpr level_table kScreen{F_TIMEACT_KEYBD, kScreenRecords, kLastMinScreen, 1, HO_TIME_SCREEN, false, 1};
constexpr level_table kKbd{F_TIMEACT_REALKBD, kKbdRecords, kLastMinKbd, 2, HO_TIME_KBD, false, 0};

// The checks read records at fixed byte offsets, so a table of another record length is treated as
// absent.
bool TableThere(int file, int rec_len) { return FileAddr(file) != nullptr && paxFileTab[file].size == rec_len; }
int MacroRecords() { return std::min<int>(kMacroRecords, paxFileTab[F_TIMEACT_MACRO].max); }

// Picks at most one change per table and pass. In a record, bytes 0-1 are the start time, 2 the
// weekdays, 3 the prompt flag, 4-5 the end time and 6-7 the BCD level to go to at the end.
int CheckLevels(remote_global* ctx, const level_table& t, int now, int weekday) {
  if (!MainReady()) return 0;
  const int16_t last = TimeActLastMin(t.last_min);
  if (!TableThere(t.file, kTimeActRecLen)) return 0;
  const uint8_t* recs = FileAddr(t.file);
  const int records = std::min<int>(t.records, paxFileTab[t.file].max);
  int best = -1;
  bool chosen = false;
  uint16_t value = 0;
  for (int i = 0; i < records; ++i) {
    uint8_t rec[kTimeActRecLen];
    std::memcpy(rec, recs + size_t(i) * kTimeActRecLen, sizeof rec);
    const int rank = GetActMin(rec);
    if (IsTimeActNow(rec, nullptr, int16_t(now), last, weekday, rec + 2)) {
      CloseScreenSaver();
      // Leaves before the last minute is advanced and before the slot is written, so this entry is
      // still due once the sale is closed.
      if (SaleOpen(ctx)) return kErrGeneral;
      // The highest rank wins: with levels 2 and 5 both due at ranks 480 and 660, value ends as 5.
      // The comparison is strict, so the lower record keeps a tie, and a record's start beats its
      // own end.
      if (rank > best) {
        value = uint16_t(i + 1);
        best = rank;
        chosen = true;
      }
    }
    if (IsTimeActNow(rec + 4, nullptr, int16_t(now), last, weekday, rec + 2)) {
      if (t.end_wakes) CloseScreenSaver();
      if (SaleOpen(ctx)) return kErrGeneral;
      if (rank > best) {
        uint16_t level = 0;
        // For screens, end level 0 becomes 1 and so selects screen 0; for price and keyboard it
        // stays 0. Digits that do not convert give 0 for every table.
        value = BcdChg(UI, rec + 6, 2, &level, 2) < 0 ? 0 : uint16_t(level + t.end_plus);
        best = rank;
        chosen = true;
      }
    }
  }
  // An end level of 0 is chosen like any other: it cancels a change still
  // waiting from an earlier pass.
  if (chosen) SetTimeActPending(t.slot, value);
  // A change not yet handed over is offered again on every later pass; a
  // full hand-off ring leaves it pending for the next one.
  if (TimeActPending(t.slot) != 0 && ubDelayStart == 0) PutEventBuff(uint8_t(t.handoff));
  AdvanceTimeActLastMin(t.last_min, now);
  return 0;
}

bool g_macroHandOffOwed = false;  // macros queued whose hand-off the ring refused

}  // namespace

uint16_t TimeActPending(int slot) {
  std::lock_guard lock(g_mu);
  return slot >= 0 && slot < kTimeActSlots ? auwTimeAct[slot] : 0;
}

void SetTimeActPending(int slot, uint16_t value) {
  std::lock_guard lock(g_mu);
  if (slot >= 0 && slot < kTimeActSlots) auwTimeAct[slot] = value;
}

void ClearTimeActPending(int slot, uint16_t value) {
  std::lock_guard lock(g_mu);
  // Suppose the GUI task took 3 and the timer stored 5 during the question: clearing with 3 then
  // leaves 5 in place.
  if (slot >= 0 && slot < kTimeActSlots && auwTimeAct[slot] == value) auwTimeAct[slot] = 0;
}

int TakeTimeMacros(uint16_t out[kTimeMacroQueue]) {
  std::lock_guard lock(g_mu);
  // The lock is held across copy and reset, so no macro can be queued between them and lost.
  const int n = std::min<int>(uwMacroLayer, kTimeMacroQueue);
  std::copy(auwTimeMacro, auwTimeMacro + n, out);
  std::fill(std::begin(auwTimeMacro), std::end(auwTimeMacro), 0);
  uwMacroLayer = 0;
  return n;
}

bool QueueTimeMacro(uint16_t n) {
  std::lock_guard lock(g_mu);
  if (uwMacroLayer >= kTimeMacroQueue) return false;
  auwTimeMacro[uwMacroLayer++] = n;
  return true;
}

void ClearTimeActState() {
  std::lock_guard lock(g_mu);
  std::fill(std::begin(auwTimeAct), std::end(auwTimeAct), 0);
  std::fill(std::begin(auwTimeMacro), std::end(auwTimeMacro), 0);
  uwMacroLayer = 0;
  g_macroHandOffOwed = false;
}

int TimePrcLvl(remote_global* ctx, int now, int weekday) { return CheckLevels(ctx, kPrice, now, weekday); }
int TimeRKbdLvl(remote_global* ctx, int now, int weekday) { return CheckLevels(ctx, kKbd, now, weekday); }
int TimeFuncList(remote_global* ctx, int now, int weekday) { return CheckLevels(ctx, kScreen, now, weekday); }

int TimeMacro(remote_global* ctx, int now, int weekday) {
  // Tested before the table is read, so an open sale gives the error even when no macro is due.
  if (SaleOpen(ctx)) return kErrGeneral;
  // During the start delay no macro is examined and no last minute moves. The level checks do go
  // on then, holding back only their hand-off.
  if (ubDelayStart != 0 || !MainReady()) return 0;
  if (!TableThere(F_TIMEACT_MACRO, kTimeMacroRecLen)) return 0;
  const uint8_t* recs = FileAddr(F_TIMEACT_MACRO);
  const int records = MacroRecords();
  bool queued = false;
  for (int n = 1; n <= records; ++n) {
    uint8_t rec[kTimeMacroRecLen];
    std::memcpy(rec, recs + size_t(n - 1) * kTimeMacroRecLen, sizeof rec);
    const int entry = kLastMinMacros + n - 1;
    // Macro records have their own layout: start time, end time at byte 2, weekdays at byte 4. The
    // separate last minute lets one macro stay due while the others advance.
    if (IsTimeActNow(rec, rec + 2, int16_t(now), TimeActLastMin(entry), weekday, rec + 4)) {
      CloseScreenSaver();
      // A full queue leaves the firing due: its window stays open until
      // the GUI task has played the queue.
      if (!QueueTimeMacro(uint16_t(n))) continue;
      queued = true;
    }
    AdvanceTimeActLastMin(entry, now);
  }
  // A non-zero result means the ring refused the code. The flag then repeats the hand-off on the
  // next pass even if nothing new fires.
  if (queued || g_macroHandOffOwed) g_macroHandOffOwed = PutEventBuff(HO_TIME_MACRO) != 0;
  return 0;
}

void FuncTimeAct(remote_global* ctx) {
  if (pxData == nullptr || ctx == nullptr) return;
  date_time dt{};
  const int weekday = RTCRead(&dt);
  if (dt.month == 0) return;  // no clock reading yet
  TimeActNewDay(dt);
  // Minutes since midnight: 14:05 gives 845.
  const int now = dt.hour * 60 + dt.minute;
  TimePrcLvl(ctx, now, weekday);
  TimeRKbdLvl(ctx, now, weekday);
  TimeMacro(ctx, now, weekday);
  RunTimedStringCheck(ctx, now, weekday);
  // Only the screen check's result decides about the failure notice; those of the other checks are
  // not used.
  const int rc = TimeFuncList(ctx, now, weekday);
  if (rc >= 0) {
    ubTimeActFail = 0;
  } else if (ubTimeActFail % kFailNoticeEvery == 0) {
    DspNotification(ctx, "TIME ACTIVATED OPERATION !!");
    ++ubTimeActFail;
  }
}

bool TimeActQuiet(const remote_global* ctx, const date_time& now_dt) {
  if (pxData == nullptr || ctx == nullptr) return true;
  if (now_dt.month == 0 || !MainReady() || ubTimeActFail != 0) return false;
  date_time dt = now_dt;
  const int day = CalcDay(&dt);
  // A stored day other than today's means the new-day step has yet to run, so a pass is needed.
  if (day < 0 || int32_t(GetPgmU32(sysvar::kTimeActDay)) != day) return false;
  {
    std::lock_guard lock(g_mu);
    // A waiting level keeps the passes going, because its hand-off has to be offered again until
    // the GUI task clears the slot.
    for (uint16_t v : auwTimeAct)
      if (v != 0) return false;
    if (g_macroHandOffOwed) return false;
  }
  // An entry examined up to this minute fires nothing before the next one.
  const int now = now_dt.hour * 60 + now_dt.minute;
  // Absent tables are skipped: their last minute is never advanced, and waiting for it would keep
  // the scheduler from ever being quiet.
  for (const level_table* t : {&kPrice, &kScreen, &kKbd})
    if (TableThere(t->file, kTimeActRecLen) && TimeActLastMin(t->last_min) < now) return false;
  if (TableThere(F_TIMEACT_MACRO, kTimeMacroRecLen))
    for (int n = 1; n <= MacroRecords(); ++n)
      if (TimeActLastMin(kLastMinMacros + n - 1) < now) return false;
  return TimedStringsQuietAt(now);
}
