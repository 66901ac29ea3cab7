#include "engine/timeclock/time_clock.h"

#include <algorithm>
#include <cstring>

#include "net/irc_requests.h"
#include "platform/clock.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kPaidBreakByte = 18;
constexpr uint8_t kPaidBreakBit = 0x02;  // "31. PAID BREAKS"

// The value of n packed-BCD bytes; -4 when a nibble is not a digit.
int BcdValue(const uint8_t* p, int n, long* value) {
  long v = 0;
  for (int i = 0; i < n; ++i) {
    const int hi = p[i] >> 4, lo = p[i] & 0x0F;
    if (hi > 9 || lo > 9) return kErrBadValue;
    v = v * 100 + hi * 10 + lo;
  }
  *value = v;
  return 0;
}

// Writes v into n packed-BCD bytes; false when it does not fit.
bool PutBcd(long v, uint8_t* p, int n) {
  if (v < 0) return false;
  for (int i = n - 1; i >= 0; --i) {
    p[i] = ToBcdByte(int(v % 100));
    v /= 100;
  }
  return v == 0;
}

// A HHHH:MM duration of len bytes in minutes.
int DurationMinutes(const uint8_t* t, int len, long* minutes) {
  long hours = 0, mins = 0;
  if (int rc = BcdValue(t, len - 1, &hours); rc < 0) return rc;
  if (int rc = BcdValue(t + len - 1, 1, &mins); rc < 0) return rc;
  *minutes = hours * 60 + mins;
  return 0;
}

// Adds (add) or takes (not add, never below zero) two unsigned packed
// fields of n bytes into out.
int BcdAddSub(const uint8_t* a, const uint8_t* b, uint8_t* out, int n, bool add) {
  long x = 0, y = 0;
  if (int rc = BcdValue(a, n, &x); rc < 0) return rc;
  if (int rc = BcdValue(b, n, &y); rc < 0) return rc;
  long r = add ? x + y : std::max(0L, x - y);
  if (!PutBcd(r, out, n)) return kErrRangeOver;
  return 0;
}

}  // namespace

int EmployeeJobCode(const uint8_t* emp, int slot) { return slot >= 1 && slot <= kJobSlots ? BcdByte(emp[34 + slot]) : 0; }
int EmployeeRateNo(const uint8_t* emp, int slot) { return slot >= 1 && slot <= kJobSlots ? BcdByte(emp[40 + slot]) : 0; }

long PayRate(int rate_no) {
  if (rate_no <= 0 || paxFileTab == nullptr) return 0;
  const int size = paxFileTab[F_PAYRATE].size;
  if (size < 2 || size > 64) return 0;
  uint8_t rec[64] = {};
  if (GetFileRec(F_PAYRATE, uint16_t(rate_no - 1), 1, rec, sizeof rec) < 0) return 0;
  long rate = 0;
  return BcdValue(rec, 2, &rate) < 0 ? 0 : rate;
}

bool PaidBreaks(const uint8_t* emp) {
  const int level = BcdByte(emp[34]);
  if (level == 0) return false;
  uint8_t auth[kAuthRecSize] = {};
  if (GetFileRec(F_AUTH_OPT, uint16_t(level - 1), 1, auth, sizeof auth) < 0) return false;
  return (auth[kPaidBreakByte] & kPaidBreakBit) != 0;
}

namespace {

int ReadEmployee(int employee, uint8_t emp[kEmpRecSize]) {
  if (employee < 1 || employee > 0xFFFF) return kErrRangeOver;
  const int rc = GetFileRec(F_CASHIER, uint16_t(employee - 1), 1, emp, kEmpRecSize);
  return rc < 0 ? rc : 0;
}

// The overtime threshold HHHH:00 (zero: no overtime).
void Threshold(uint8_t out[3]) {
  const long hours = OptBcdValue(timekeep::kOvertimeHours);
  std::memset(out, 0, 3);
  PutBcd(hours, out, 2);
}

bool IsZero(const uint8_t* p, int n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// When the regular time of the slot exceeds the threshold: the regular time
// becomes the threshold and the excess goes to the overtime in hundredths.
int CutOvertime(uint8_t* rec, int slot, const uint8_t limit[3]) {
  uint8_t* reg = rec + kClkRegular + 3 * slot;
  if (std::memcmp(reg, limit, 3) <= 0) return 0;
  uint8_t excess[3];
  if (int rc = BcdTimeCal(reg, limit, excess, 3, 0); rc < 0) return rc;
  std::memcpy(reg, limit, 3);
  if (int rc = BcdTime2PerRate(excess, 3, excess); rc < 0) return rc;
  uint8_t* ot = rec + kClkOvertime + 3 * slot;
  return BcdAddSub(ot, excess, ot, 3, true);
}

bool PunchEmpty(const uint8_t* p) {
  return p[kPunchInHour] == 0 && p[kPunchInMin] == 0 && p[kPunchOutHour] == 0 && p[kPunchOutMin] == 0 &&
         p[kPunchInMonth] == 0 && p[kPunchInDay] == 0 && p[kPunchOutMonth] == 0 && p[kPunchOutDay] == 0;
}

// The slot index 0..5 a punch's time goes to (none counts as slot 1).
int SlotIndex(const uint8_t* punch) {
  const int s = PunchSlot(punch);
  return s >= 1 && s <= kJobSlots ? s - 1 : 0;
}

}  // namespace

int ClkTimeEntries() {
  const alloc_para* a = MemAllocRec();
  return a ? std::min<int>(a->uwTimeEntries, kMaxTimeEntries) : 0;
}

bool ClkLevelPresent(int level) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || level < 1 || level > 5) return false;
  return (a->ubClkLvl & kClkLevelBit[level - 1]) != 0;
}

int ClkMaster() { return int(OptBcdValue(smode::kTimeInOutRegister)); }

std::recursive_mutex& TimeClockLock() {
  static std::recursive_mutex lock;
  return lock;
}

int BcdTimeCal(const uint8_t* a, const uint8_t* b, uint8_t* out, int len, int add) {
  if (len < 2 || len > 8) return kErrRangeOver;
  long ta = 0, tb = 0;
  if (int rc = DurationMinutes(a, len, &ta); rc < 0) return rc;
  if (int rc = DurationMinutes(b, len, &tb); rc < 0) return rc;
  const long t = add ? ta + tb : ta - tb;
  std::memset(out, 0, size_t(len));
  if (t <= 0) return 0;
  uint8_t tmp[8] = {};
  if (!PutBcd(t / 60, tmp, len - 1)) return 0;
  tmp[len - 1] = ToBcdByte(int(t % 60));
  std::memcpy(out, tmp, size_t(len));
  return 0;
}

namespace {

// Days from a fixed origin to a date of the proleptic calendar.
long DayNumber(int y, int m, int d) {
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153L * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

bool ValidDate(int m, int d) { return m >= 1 && m <= 12 && d >= 1 && d <= 31; }

// Whether the dates of a punch let it count at all.
bool DatesCount(const uint8_t* p) {
  const uint8_t im = p[kPunchInMonth], id = p[kPunchInDay], om = p[kPunchOutMonth], od = p[kPunchOutDay];
  if (im == om && id == od) return true;
  if (im > om) return im == 0x12 && om == 0x01;  // the year end
  if (id > od) return true;                      // a month end was crossed
  return im == om;                               // same month, a later day
}

}  // namespace

void GetTimeDiff(const uint8_t* p, uint8_t out[3]) {
  const uint8_t im = p[kPunchInMonth], id = p[kPunchInDay], om = p[kPunchOutMonth], od = p[kPunchOutDay];
  if (!DatesCount(p)) return;
  const int in = BcdByte(p[kPunchInHour]) * 60 + BcdByte(p[kPunchInMin]);
  const int out_t = BcdByte(p[kPunchOutHour]) * 60 + BcdByte(p[kPunchOutMin]);
  long t;
  if (im == om && id == od) {
    // One day, or one midnight crossed when the out time is earlier.
    if (in == out_t) return;
    t = out_t > in ? out_t - in : 24 * 60 - in + out_t;
  } else {
    // Every midnight between the dates counts a whole day. The dates carry
    // no year: the out date is the last one on or before today's date, the
    // in date the last one on or before the out date.
    const int in_m = BcdByte(im), in_d = BcdByte(id), out_m = BcdByte(om), out_d = BcdByte(od);
    if (!ValidDate(in_m, in_d) || !ValidDate(out_m, out_d)) return;
    date_time now{};
    int year = ClockRead(&now) < 0 || now.year == 0 ? 2000 : now.year;
    if (out_m > now.month || (out_m == now.month && out_d > now.day)) --year;
    const int in_year = (in_m > out_m || (in_m == out_m && in_d > out_d)) ? year - 1 : year;
    const long days = DayNumber(year, out_m, out_d) - DayNumber(in_year, in_m, in_d);
    t = days * 24 * 60 + out_t - in;
    if (t <= 0) return;
  }
  uint8_t tmp[3] = {};
  if (!PutBcd(t / 60, tmp, 2)) return;
  tmp[2] = ToBcdByte(int(t % 60));
  std::memcpy(out, tmp, 3);
}

int BcdTime2Long(const uint8_t* t, int len, int32_t* value) {
  if (len < 2 || len > 8) return kErrRangeOver;
  long hours = 0, mins = 0;
  if (int rc = BcdValue(t, len - 1, &hours); rc < 0) return rc;
  if (int rc = BcdValue(t + len - 1, 1, &mins); rc < 0) return rc;
  *value = int32_t(hours * 100 + (mins * 100 + 30) / 60);
  return 0;
}

int BcdTime2PerRate(const uint8_t* t, int len, uint8_t* out) {
  int32_t v = 0;
  if (int rc = BcdTime2Long(t, len, &v); rc < 0) return rc;
  uint8_t tmp[8] = {};
  if (!PutBcd(v, tmp, len)) return kErrRangeOver;
  std::memcpy(out, tmp, size_t(len));
  return 0;
}

int CalcClkPay(uint8_t* rec, const uint8_t* emp) {
  const long factor = OptBcdValue(timekeep::kOvertimeFactor);
  // Thousandths of a minor unit: hundredths of an hour x rate x 10 for the
  // regular time, x factor (tenths) for the overtime.
  int64_t sum = 0;
  for (int s = 1; s <= kJobSlots; ++s) {
    const int rate_no = EmployeeRateNo(emp, s);
    if (rate_no == 0) continue;
    const long rate = PayRate(rate_no);
    int32_t regular = 0;
    long overtime = 0;
    if (int rc = BcdTime2Long(rec + kClkRegular + 3 * (s - 1), 3, &regular); rc < 0) return rc;
    if (int rc = BcdValue(rec + kClkOvertime + 3 * (s - 1), 3, &overtime); rc < 0) return rc;
    sum += int64_t(regular) * rate * 10 + int64_t(overtime) * rate * factor;
  }
  uint8_t pay[5] = {};
  if (!PutBcd(long((sum + 500) / 1000), pay, 5)) return kErrRangeOver;
  std::memcpy(rec + kClkPay, pay, 5);
  return 0;
}

void FillWorkInfo(const uint8_t* emp, const uint8_t* punch, work_info* info) {
  GetTimeDiff(punch, info->aubTime);
  int slot = PunchSlot(punch);
  if (slot == 0) slot = 1;
  info->ubSlot = uint8_t(slot);
  const int rate = EmployeeRateNo(emp, slot);
  info->ubRate = uint8_t(rate == 0 ? 1 : rate);
}

int GetWorkTime(const uint8_t* rec, const uint8_t* emp, work_info info[2]) {
  const int count = ClkCount(rec);
  const int last = count > 0 ? (count - 1) / 2 : 0;
  if (last >= kMaxTimeEntries) return kErrRangeOver;
  const uint8_t* closed = rec + kClkDayHead + kPunchSize * last;
  FillWorkInfo(emp, closed, &info[0]);
  if (BcdByte(emp[34]) == 0) return kErrAuthNotLinked;
  if (PaidBreaks(emp) && last > 0) {
    const uint8_t* prev = closed - kPunchSize;
    if (prev[kPunchFlags] & kPunchBreak) {
      uint8_t gap[kPunchSize] = {};
      gap[kPunchInHour] = prev[kPunchOutHour];
      gap[kPunchInMin] = prev[kPunchOutMin];
      gap[kPunchOutHour] = closed[kPunchInHour];
      gap[kPunchOutMin] = closed[kPunchInMin];
      gap[kPunchFlags] = uint8_t(prev[kPunchFlags] & kPunchSlots);
      FillWorkInfo(emp, gap, &info[1]);
    }
  }
  return 0;
}

int PutClkBatch(int master, int employee, ClkWrite* batch, int n) {
  if (employee < 1) return kErrRangeOver;
  std::lock_guard<std::recursive_mutex> lock(TimeClockLock());
  // On the master itself the writes share one bracket: a power failure part
  // way puts every record back as it was.
  PowerFailGuard guard;
  for (int k = 0; k < n; ++k) {
    ClkWrite& w = batch[k];
    int rc = IrcPutFileRec(master, w.file, employee - 1, 1, w.size, w.data, 0);
    if (rc < 0) {
      // The answer may be what was lost: a record that reads back as written
      // was stored.
      uint8_t back[kClkBufSize] = {};
      if (IrcGetFileRec(master, w.file, employee - 1, 1, w.size, back, 0) >= 0 &&
          std::memcmp(back, w.data, size_t(w.size)) == 0)
        continue;
      for (int u = k - 1; u >= 0; --u)
        IrcPutFileRec(master, batch[u].file, employee - 1, 1, batch[u].size, batch[u].before, 0);
      return rc;
    }
  }
  return 0;
}

namespace {

int ClkRecSize(int level) {
  if (level != 1) return kClkHead;
  const int size = paxFileTab ? paxFileTab[F_CLKIO1].size : 0;
  return size >= kClkDayHead && size <= kClkBufSize ? size : 0;
}

// Reads the employee's record of `level` from the master into w (data and
// before alike).
int ReadClkWrite(int master, int employee, int level, ClkWrite* w) {
  w->file = kClkFile[level - 1];
  w->size = ClkRecSize(level);
  if (w->size == 0) return kIrcErrBadFile;
  std::memset(w->data, 0, sizeof w->data);
  if (int rc = IrcGetFileRec(master, w->file, employee - 1, 1, w->size, w->data, 0); rc < 0) return rc;
  std::memcpy(w->before, w->data, sizeof w->before);
  return 0;
}

// The employee's records of the present levels above `level`, read from the
// master and changed by the difference of the two heads, appended to batch.
int CarryHigh(const uint8_t* new_head, const uint8_t* old_head, int master, int employee, int level,
              ClkWrite* batch, int* n) {
  if (employee < 1) return kErrRangeOver;
  // Magnitudes and decrease flags of the twelve times, the pay and the tips.
  uint8_t diff[kClkHead] = {};
  bool decrease[14] = {};
  for (int f = 0; f < 2 * kJobSlots; ++f) {
    const int at = 3 * f;
    const uint8_t *nw = new_head + at, *o = old_head + at;
    decrease[f] = std::memcmp(nw, o, 3) < 0;
    const uint8_t *big = decrease[f] ? o : nw, *small = decrease[f] ? nw : o;
    const int rc = f < kJobSlots ? BcdTimeCal(big, small, diff + at, 3, 0) : BcdAddSub(big, small, diff + at, 3, false);
    if (rc < 0) return rc;
  }
  for (int k = 0; k < 2; ++k) {
    const int at = k == 0 ? kClkPay : kClkTips;
    decrease[12 + k] = std::memcmp(new_head + at, old_head + at, 5) < 0;
    const uint8_t *big = decrease[12 + k] ? old_head + at : new_head + at;
    const uint8_t *small = decrease[12 + k] ? new_head + at : old_head + at;
    if (int rc = BcdAddSub(big, small, diff + at, 5, false); rc < 0) return rc;
  }
  uint8_t limit[3];
  Threshold(limit);
  const bool weekly = Opt(timekeep::kOvertimePerWeek) && !IsZero(limit, 3);

  for (int l = std::max(2, level + 1); l <= 5; ++l) {
    if (!ClkLevelPresent(l)) continue;
    ClkWrite& w = batch[(*n)++];
    if (int rc = ReadClkWrite(master, employee, l, &w); rc < 0) return rc;
    uint8_t* rec = w.data;
    for (int f = 0; f < 2 * kJobSlots; ++f) {
      uint8_t* v = rec + 3 * f;
      const uint8_t* d = diff + 3 * f;
      int rc;
      if (f < kJobSlots) rc = BcdTimeCal(v, d, v, 3, decrease[f] ? 0 : 1);
      else rc = BcdAddSub(v, d, v, 3, !decrease[f]);
      if (rc < 0) return rc;
    }
    if (level == 1 && l == 2 && weekly)
      for (int s = 0; s < kJobSlots; ++s)
        if (int rc = CutOvertime(rec, s, limit); rc < 0) return rc;
    for (int k = 0; k < 2; ++k) {
      const int at = k == 0 ? kClkPay : kClkTips;
      if (int rc = BcdAddSub(rec + at, diff + at, rec + at, 5, !decrease[12 + k]); rc < 0) return rc;
    }
  }
  return 0;
}

// The edited record and the levels above it, written together: the higher
// levels change by the difference between the edit and the record as the
// master holds it now, so a save repeated after a failure, or after it went
// through, never adds the difference twice.
int SaveWithHigh(int level, uint8_t* new_rec, int employee, int master, const uint8_t* stored_head) {
  ClkWrite batch[5];
  int n = 0;
  if (int rc = CarryHigh(new_rec, stored_head, master, employee, level, batch, &n); rc < 0) return rc;
  ClkWrite& own = batch[n++];
  if (int rc = ReadClkWrite(master, employee, level, &own); rc < 0) return rc;
  std::memcpy(own.data, new_rec, size_t(own.size));
  return PutClkBatch(master, employee, batch, n);
}

// The head of the employee's record of `level` as the master holds it.
int StoredHead(int master, int employee, int level, uint8_t head[kClkHead]) {
  if (employee < 1) return kErrRangeOver;
  ClkWrite w;
  if (int rc = ReadClkWrite(master, employee, level, &w); rc < 0) return rc;
  std::memcpy(head, w.data, kClkHead);
  return 0;
}

}  // namespace

int SaveTimeClockEdit(int level, uint8_t* new_rec, const uint8_t* old_rec, int employee, int master) {
  std::lock_guard<std::recursive_mutex> lock(TimeClockLock());
  uint8_t emp[kEmpRecSize] = {};
  if (level >= 2 && level <= 5) {
    if (int rc = ReadEmployee(employee, emp); rc < 0) return rc;
    uint8_t head[kClkHead];
    std::memcpy(head, new_rec, kClkHead);
    if (int rc = CalcClkPay(head, emp); rc < 0) return rc;
    uint8_t stored[kClkHead];
    if (int rc = StoredHead(master, employee, level, stored); rc < 0) return rc;
    std::memcpy(new_rec, head, kClkHead);
    (void)old_rec;
    return SaveWithHigh(level, new_rec, employee, master, stored);
  }
  if (level != 1) return kErrRangeOver;
  for (int i = 0; i < ClkTimeEntries(); ++i) {
    const uint8_t* p = new_rec + kClkDayHead + kPunchSize * i;
    if (!PunchEmpty(p) && PunchSlot(p) == 0) {
      DispErr(GetECRpxgp(), kErrJobCodeRequired);
      return kErrJobCodeRequired;
    }
  }
  return RecomputeClkDay(new_rec, old_rec, employee, master);
}

int RecomputeClkDay(uint8_t* new_rec, const uint8_t*, int employee, int master) {
  std::lock_guard<std::recursive_mutex> lock(TimeClockLock());
  uint8_t emp[kEmpRecSize] = {};
  const int n = ClkTimeEntries();
  const uint8_t* punches = new_rec + kClkDayHead;
  int j = n - 1;
  while (j >= 0 && PunchEmpty(punches + kPunchSize * j)) --j;
  if (int rc = ReadEmployee(employee, emp); rc < 0) return rc;

  uint8_t work[kClkDayHead];
  std::memcpy(work, new_rec, kClkDayHead);
  std::memset(work + kClkRegular, 0, 36);
  int count = 2 * (j + 1);
  if (j >= 0) {
    const uint8_t* p = punches + kPunchSize * j;
    if (p[kPunchOutMonth] == 0 && p[kPunchOutDay] == 0 && p[kPunchOutHour] == 0 && p[kPunchOutMin] == 0) {
      --count;  // still clocked in: the open punch is not timed
      --j;
    }
  }
  SetClkCount(work, uint16_t(count));
  for (int i = 0; i <= j; ++i) {
    const uint8_t* p = punches + kPunchSize * i;
    uint8_t t[3] = {};
    GetTimeDiff(p, t);
    uint8_t* reg = work + kClkRegular + 3 * SlotIndex(p);
    if (int rc = BcdTimeCal(reg, t, reg, 3, 1); rc < 0) return rc;
  }
  if (PaidBreaks(emp)) {
    for (int i = 1; i <= j; ++i) {
      const uint8_t* prev = punches + kPunchSize * (i - 1);
      if (!(prev[kPunchFlags] & kPunchBreak) || !DatesCount(prev)) continue;
      uint8_t gap[kPunchSize];
      std::memcpy(gap, prev, kPunchSize);
      gap[kPunchInHour] = prev[kPunchOutHour];
      gap[kPunchInMin] = prev[kPunchOutMin];
      gap[kPunchOutHour] = punches[kPunchSize * i + kPunchInHour];
      gap[kPunchOutMin] = punches[kPunchSize * i + kPunchInMin];
      // The gap is timed on the clock alone, on the day the break began.
      gap[kPunchInMonth] = gap[kPunchOutMonth] = prev[kPunchInMonth];
      gap[kPunchInDay] = gap[kPunchOutDay] = prev[kPunchInDay];
      uint8_t t[3] = {};
      GetTimeDiff(gap, t);
      uint8_t* reg = work + kClkRegular + 3 * SlotIndex(prev);
      if (int rc = BcdTimeCal(reg, t, reg, 3, 1); rc < 0) return rc;
    }
  }
  uint8_t limit[3];
  Threshold(limit);
  if (!Opt(timekeep::kOvertimePerWeek) && !IsZero(limit, 3)) {
    for (int s = 0; s < kJobSlots; ++s)
      if (int rc = CutOvertime(work, s, limit); rc < 0) return rc;
  }
  if (j >= 0)
    if (int rc = CalcClkPay(work, emp); rc < 0) return rc;
  uint8_t stored[kClkHead];
  if (int rc = StoredHead(master, employee, 1, stored); rc < 0) return rc;
  std::memcpy(new_rec, work, kClkDayHead);
  return SaveWithHigh(1, new_rec, employee, master, stored);
}

int UpdateTmKeepHigh(const uint8_t* new_head, const uint8_t* old_head, int master, int employee, int level) {
  std::lock_guard<std::recursive_mutex> lock(TimeClockLock());
  ClkWrite batch[4];
  int n = 0;
  if (int rc = CarryHigh(new_head, old_head, master, employee, level, batch, &n); rc < 0) return rc;
  return PutClkBatch(master, employee, batch, n);
}
