/*
 * Records punches on the master and spreads a clock-out over the allocated time-keeping levels.
 * XzTimeInOut reads the level-1 record, fills in the open or next free pair and raises the count;
 * a clock-in is then written directly, while an out goes on to CountOutOnLevels. That function
 * builds each level's new record in a batch, splitting time between regular and overtime, and
 * hands the whole batch over in one call. GetTmioStatus reads the same punch count to tell whether
 * an employee is clocked in.
 */
#include "engine/timeclock/time_punch.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "net/irc_requests.h"
#include "platform/clock.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

// The record size of the level-1 file, or 0 when it cannot hold a record.
int DayRecSize() {
  const int size = paxFileTab ? paxFileTab[F_CLKIO1].size : 0;
  return size >= kClkDayHead && size <= kClkBufSize ? size : 0;
}

// reg(slot) of a record.
uint8_t* Regular(uint8_t* rec, int slot) { return rec + kClkRegular + 3 * slot; }
// slot counts from 0 here and each value takes 3 bytes, so slot 2 starts 6 bytes into the block.
uint8_t* Overtime(uint8_t* rec, int slot) { return rec + kClkOvertime + 3 * slot; }

// When reg > limit: the excess (HHHH:MM) into cut and true.
bool Excess(const uint8_t* reg, const uint8_t limit[3], uint8_t cut[3]) {
  // Packed BCD with the highest digits first sorts like plain bytes, so memcmp compares the times.
  // Against a limit of 00 40 00 (40 hours), 00 41 30 leaves a cut of 00 01 30. A time equal to the
  // limit has no excess.
  if (std::memcmp(reg, limit, 3) <= 0) return false;
  return BcdTimeCal(reg, limit, cut, 3, 0) == 0;
}

// Turns the 1-based slot into an index. A slot outside the range, including the 0 of an absent
// break, falls back to index 0.
int SlotOf(const work_info& w) { return w.ubSlot >= 1 && w.ubSlot <= kJobSlots ? w.ubSlot - 1 : 0; }

}  // namespace

int CountOutOnLevels(int master, int employee, uint8_t* day, int day_size, const uint8_t* emp, const work_info info[2],
                     const uint8_t tips[5]) {
  uint8_t worked[3], brk[3];
  std::memcpy(worked, info[0].aubTime, 3);
  std::memcpy(brk, info[1].aubTime, 3);
  const bool paid_break = info[1].ubSlot != 0;
  const int a = SlotOf(info[0]), b = SlotOf(info[1]);
  const bool weekly = Opt(timekeep::kOvertimePerWeek) != 0;
  uint8_t limit[3] = {};
  // The limit takes the HHHH:MM form of the regular times: 40 hours become 00 40 00. An option of
  // 0 turns the overtime split off.
  const long hours = OptBcdValue(timekeep::kOvertimeHours);
  limit[0] = ToBcdByte(int(hours / 100 % 100));
  limit[1] = ToBcdByte(int(hours % 100));
  const bool has_limit = hours > 0;
  bool found_w = false, found_b = false;
  uint8_t ot_w[3] = {}, ot_b[3] = {};

  // Every level is read and computed before anything is written.
  ClkWrite batch[5];
  int n = 0;
  // The levels must run upwards, because the threshold level shortens worked and brk for the
  // levels after it.
  for (int level = 1; level <= 5; ++level) {
    if (!ClkLevelPresent(level)) continue;
    ClkWrite& w = batch[n++];
    w.file = kClkFile[level - 1];
    w.size = level == 1 ? day_size : kClkHead;
    std::memset(w.data, 0, sizeof w.data);
    // The caller's day already holds the new out, so the master's stored copy is read separately
    // into before. The other levels have no punches here, just the head with its totals.
    if (level == 1) {
      if (int rc = IrcGetFileRec(master, w.file, employee - 1, 1, w.size, w.before, 0); rc < 0) return rc;
      std::memcpy(w.data, day, size_t(day_size));
    } else {
      if (int rc = IrcGetFileRec(master, w.file, employee - 1, 1, w.size, w.data, 0); rc < 0) return rc;
      std::memcpy(w.before, w.data, sizeof w.before);
    }
    uint8_t* rec = w.data;
    if (int rc = BcdTimeCal(Regular(rec, a), worked, Regular(rec, a), 3, 1); rc < 0) return rc;
    if (paid_break)
      if (int rc = BcdTimeCal(Regular(rec, b), brk, Regular(rec, b), 3, 1); rc < 0) return rc;
    // The time is first added in full, then cut back to the limit. With a daily limit of 8 hours,
    // 07:30 plus 01:15 makes 08:45: regular becomes 08:00, 00:45 goes to overtime, and worked
    // shrinks to 00:30, which is what later levels add.
    if (has_limit && level == (weekly ? 2 : 1)) {
      uint8_t cut[3];
      if (paid_break && Excess(Regular(rec, b), limit, cut)) {
        std::memcpy(Regular(rec, b), limit, 3);
        if (int rc = BcdTimeCal(brk, cut, brk, 3, 0); rc < 0) return rc;
        if (int rc = BcdTime2PerRate(cut, 3, ot_b); rc < 0) return rc;
        found_b = true;
      }
      if (Excess(Regular(rec, a), limit, cut)) {
        std::memcpy(Regular(rec, a), limit, 3);
        if (int rc = BcdTimeCal(worked, cut, worked, 3, 0); rc < 0) return rc;
        if (int rc = BcdTime2PerRate(cut, 3, ot_w); rc < 0) return rc;
        found_w = true;
      }
    } else if (has_limit && weekly && level == 1 && ClkLevelPresent(2)) {
      // The week so far is level 2's: what this out takes past the
      // threshold there is overtime today already.
      uint8_t week[kClkHead] = {};
      // A weekly limit of 40 hours with 39:00 so far and 03:00 worked gives 42:00, so 02:00 moves
      // from the day's regular time to overtime. worked itself stays whole here, because level 2
      // has yet to add it and make its own cut.
      if (int rc = IrcGetFileRec(master, kClkFile[1], employee - 1, 1, kClkHead, week, 0); rc < 0) return rc;
      uint8_t cut[3];
      if (paid_break) {
        if (int rc = BcdTimeCal(Regular(week, b), brk, Regular(week, b), 3, 1); rc < 0) return rc;
        if (Excess(Regular(week, b), limit, cut)) {
          if (int rc = BcdTime2PerRate(cut, 3, ot_b); rc < 0) return rc;
          if (int rc = BcdTimeCal(Regular(rec, b), cut, Regular(rec, b), 3, 0); rc < 0) return rc;
          found_b = true;
        }
      }
      if (int rc = BcdTimeCal(Regular(week, a), worked, Regular(week, a), 3, 1); rc < 0) return rc;
      if (Excess(Regular(week, a), limit, cut)) {
        if (int rc = BcdTime2PerRate(cut, 3, ot_w); rc < 0) return rc;
        if (int rc = BcdTimeCal(Regular(rec, a), cut, Regular(rec, a), 3, 0); rc < 0) return rc;
        found_w = true;
      }
    }
    // Once set, the flags and amounts carry over to the following levels, so these book the same
    // overtime.
    if (found_w)
      if (int rc = BcdCal(AUUU, Overtime(rec, a), 3, ot_w, 3, Overtime(rec, a), 3); rc < 0) return rc;
    if (found_b)
      if (int rc = BcdCal(AUUU, Overtime(rec, b), 3, ot_b, 3, Overtime(rec, b), 3); rc < 0) return rc;
    if (tips != nullptr)
      if (int rc = BcdCal(AUUU, rec + kClkTips, 5, tips, 5, rec + kClkTips, 5); rc < 0) return rc;
    // Pay is worked out from the totals, so this must follow the changes to regular time and
    // overtime.
    if (int rc = CalcClkPay(rec, emp); rc < 0) return rc;
  }
  // The day goes last: the out counts once every level holds it.
  if (n > 1) std::rotate(batch, batch + 1, batch + n);
  if (int rc = PutClkBatch(master, employee, batch, n); rc < 0) return rc;
  // After the rotation the level-1 record is the last of the batch. Copying it back gives the
  // caller the totals and pay as stored, and happens only after a successful write.
  if (n > 0 && ClkLevelPresent(1)) std::memcpy(day, batch[n - 1].data, size_t(day_size));
  return 0;
}

// The last pair follows from the count: both 3 and 4 give pair 1. Past kMaxTimeEntries the info
// stays cleared.
int XzGetWorkTime(const uint8_t* rec, const uint8_t* emp, work_info* info) {
  const int count = ClkCount(rec);
  const int pair = ((count - 1) / 2) & 0xFF;
  *info = work_info{};
  if (pair < kMaxTimeEntries) FillWorkInfo(emp, rec + kClkDayHead + kPunchSize * pair, info);
  return 0;
}

int XzTimeInOut(int employee, uint8_t* job, int report_mark) {
  if (employee < 1 || paxFileTab == nullptr || employee > paxFileTab[F_CASHIER].used) return kErrRangeOver;
  uint8_t emp[kEmpRecSize] = {};
  if (int rc = GetFileRec(F_CASHIER, uint16_t(employee - 1), 1, emp, sizeof emp); rc < 0) return rc;
  const int master = ClkMaster();
  if (master == 0) return kErrTimeInOutRegRequired;
  const int size = DayRecSize();
  if (size == 0) return kErrWrongFile;

  std::lock_guard<std::recursive_mutex> lock(TimeClockLock());
  uint8_t rec[kClkBufSize] = {};
  if (int rc = IrcGetFileRec(master, F_CLKIO1, employee - 1, 1, size, rec, 0); rc < 0) return rc;
  const int entries = (size - kClkDayHead) / kPunchSize;
  const uint16_t count = ClkCount(rec);
  const bool clocked_in = (count & 1) != 0;
  // A count of 3 closes pair 1, and a count of 4 opens pair 2.
  const int pair = clocked_in ? (count - 1) / 2 : count / 2;
  if (pair >= std::min(entries, ClkTimeEntries())) return clocked_in ? kErrRangeOver : kErrBufferFull;
  uint8_t* p = rec + kClkDayHead + kPunchSize * pair;
  // job works in both directions: an out hands back the slot of the open pair, and an in takes it.
  // Passing the value on to the next call therefore resumes the same job.
  if (clocked_in) {
    *job = uint8_t(PunchSlot(p));
  } else {
    // Replaces the slot in bits 1 to 5 and keeps the three named flags: slot 3 becomes 0x06.
    p[kPunchFlags] = uint8_t((p[kPunchFlags] & (kPunchBreak | kPunchEdited | kPunchReport)) | ((*job & 0x1F) << 1));
  }
  date_time now{};
  if (int rc = IrcTmioReq(master, &now, 0); rc < 0) return rc;
  const uint8_t hour = ToBcdByte(now.hour), minute = ToBcdByte(now.minute);
  const uint8_t month = ToBcdByte(now.month), day = ToBcdByte(now.day);
  if (clocked_in) {
    p[kPunchOutHour] = hour;
    p[kPunchOutMin] = minute;
    p[kPunchOutMonth] = month;
    p[kPunchOutDay] = day;
    if (report_mark) p[kPunchFlags] |= kPunchReport;
  } else {
    p[kPunchInHour] = hour;
    p[kPunchInMin] = minute;
    p[kPunchInMonth] = month;
    p[kPunchInDay] = day;
  }
  SetClkCount(rec, uint16_t(count + 1));
  p[kPunchFlags] &= uint8_t(~kPunchBreak);
  if (!clocked_in) return IrcPutFileRec(master, F_CLKIO1, employee - 1, 1, size, rec, 0);

  // The second entry stays zero, so CountOutOnLevels sees slot 0 and adds no paid break.
  work_info info[2] = {};
  XzGetWorkTime(rec, emp, &info[0]);
  // The levels of one pair change together: whole or not at all.
  return CountOutOnLevels(master, employee, rec, size, emp, info, nullptr);
}

int GetTmioStatus(int employee) {
  const int master = ClkMaster();
  if (master == 0) return kErrTimeInOutRegRequired;
  if (employee < 1) return kErrRangeOver;
  const int size = DayRecSize();
  if (size == 0) return kErrWrongFile;
  uint8_t rec[kClkBufSize] = {};
  if (int rc = IrcGetFileRec(master, F_CLKIO1, employee - 1, 1, size, rec, 0); rc < 0) return rc;
  // An odd count means an in without its out: 3 gives 1, 4 gives 0.
  return ClkCount(rec) & 0x01;
}

int GetTmioStatus() {
  const remote_global* ctx = GetECRpxgp();
  if (ctx == nullptr || ctx->swEmpNo <= 0) return 0;
  return GetTmioStatus(ctx->swEmpNo);
}
