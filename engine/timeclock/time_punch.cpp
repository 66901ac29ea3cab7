#include "engine/timeclock/time_punch.h"

#include <cstring>
#include <mutex>

#include "net/irc_requests.h"
#include "platform/clock.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kErrRange = -51;
constexpr int kErrWrongFile = -69;

// The record size of the level-1 file, or 0 when it cannot hold a record.
int DayRecSize() {
  const int size = paxFileTab ? paxFileTab[F_CLKIO1].size : 0;
  return size >= kClkDayHead && size <= kClkBufSize ? size : 0;
}

// Adds the closed pair's time to the employee's records of every allocated
// level on the master: the overtime over the threshold is cut off at the
// day's level (per day) or at level 2 (per week) and carried as overtime
// into that level and the ones above. `day` is the level-1 record in hand.
int AddPairToLevels(int master, int employee, uint8_t* day, int day_size, const uint8_t* emp,
                    const work_info& info) {
  uint8_t worked[3];
  std::memcpy(worked, info.aubTime, 3);
  const int slot = info.ubSlot >= 1 && info.ubSlot <= kJobSlots ? info.ubSlot - 1 : 0;
  const int ot_level = Opt(timekeep::kOvertimePerWeek) ? 2 : 1;
  uint8_t limit[3] = {};
  const long hours = OptBcdValue(timekeep::kOvertimeHours);
  limit[0] = ToBcdByte(int(hours / 100 % 100));
  limit[1] = ToBcdByte(int(hours % 100));
  const bool has_limit = hours != 0;
  uint8_t excess[3] = {};
  bool over = false;
  int result = 0;
  for (int level = 1; level <= 5; ++level) {
    if (!ClkLevelPresent(level)) continue;
    uint8_t head[kClkHead] = {};
    uint8_t* rec = level == 1 ? day : head;
    const int size = level == 1 ? day_size : kClkHead;
    if (level > 1)
      if (int rc = IrcGetFileRec(master, kClkFile[level - 1], employee - 1, 1, size, rec, 0); rc < 0) return rc;
    uint8_t* reg = rec + kClkRegular + 3 * slot;
    if (int rc = BcdTimeCal(reg, worked, reg, 3, 1); rc < 0) return rc;
    if (level == ot_level && has_limit && std::memcmp(reg, limit, 3) > 0) {
      uint8_t cut[3];
      if (int rc = BcdTimeCal(reg, limit, cut, 3, 0); rc < 0) return rc;
      std::memcpy(reg, limit, 3);
      if (int rc = BcdTimeCal(worked, cut, worked, 3, 0); rc < 0) return rc;
      if (int rc = BcdTime2PerRate(cut, 3, excess); rc < 0) return rc;
      over = true;
    }
    if (over) {
      uint8_t* ot = rec + kClkOvertime + 3 * slot;
      if (int rc = BcdCal(AUUU, ot, 3, excess, 3, ot, 3); rc < 0) return rc;
    }
    if (int rc = CalcClkPay(rec, emp); rc < 0) return rc;
    result = IrcPutFileRec(master, kClkFile[level - 1], employee - 1, 1, size, rec, 0);
    if (result < 0) return result;
  }
  return result;
}

}  // namespace

int XzGetWorkTime(const uint8_t* rec, const uint8_t* emp, work_info* info) {
  const int count = ClkCount(rec);
  const int pair = ((count - 1) / 2) & 0xFF;
  *info = work_info{};
  if (pair < kMaxTimeEntries) FillWorkInfo(emp, rec + kClkDayHead + kPunchSize * pair, info);
  return 0;
}

int XzTimeInOut(int employee, uint8_t* job, int report_mark) {
  if (employee < 1 || paxFileTab == nullptr || employee > paxFileTab[F_CASHIER].used) return kErrRange;
  uint8_t emp[kEmpRecSize] = {};
  if (int rc = GetFileRec(F_CASHIER, uint16_t(employee - 1), 1, emp, sizeof emp); rc < 0) return rc;
  const int master = ClkMaster();
  if (master == 0) return kErrTimeInOutReg;
  const int size = DayRecSize();
  if (size == 0) return kErrWrongFile;

  std::lock_guard<std::recursive_mutex> lock(TimeClockLock());
  uint8_t rec[kClkBufSize] = {};
  if (int rc = IrcGetFileRec(master, F_CLKIO1, employee - 1, 1, size, rec, 0); rc < 0) return rc;
  const int entries = (size - kClkDayHead) / kPunchSize;
  const uint16_t count = ClkCount(rec);
  const bool clocked_in = (count & 1) != 0;
  const int pair = clocked_in ? (count - 1) / 2 : count / 2;
  if (pair >= std::min(entries, ClkTimeEntries())) return clocked_in ? kErrRange : kErrBufferFull;
  uint8_t* p = rec + kClkDayHead + kPunchSize * pair;
  if (clocked_in) {
    *job = uint8_t(PunchSlot(p));
  } else {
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

  work_info info{};
  XzGetWorkTime(rec, emp, &info);
  // The levels of one pair change together: a power failure part-way
  // leaves them as they were (this terminal being the master).
  PowerFailGuard guard;
  return AddPairToLevels(master, employee, rec, size, emp, info);
}

int GetTmioStatus(int employee) {
  const int master = ClkMaster();
  if (master == 0) return kErrTimeInOutReg;
  if (employee < 1) return kErrRange;
  const int size = DayRecSize();
  if (size == 0) return kErrWrongFile;
  uint8_t rec[kClkBufSize] = {};
  if (int rc = IrcGetFileRec(master, F_CLKIO1, employee - 1, 1, size, rec, 0); rc < 0) return rc;
  return ClkCount(rec) & 0x01;
}

int GetTmioStatus() {
  const remote_global* ctx = GetECRpxgp();
  if (ctx == nullptr || ctx->swEmpNo <= 0) return 0;
  return GetTmioStatus(ctx->swEmpNo);
}
