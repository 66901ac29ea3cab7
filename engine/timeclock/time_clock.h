// Time-clock records and their arithmetic: the stored record of one
// employee per report level (regular time and overtime per job slot, pay,
// tips, and on level 1 the day's punches), the packed-BCD durations, the
// pay, and the saving of an edited record with its difference carried to
// the higher levels.
//
// Durations are 3 packed-BCD bytes: regular and worked time as four hour
// digits and two minute digits (HHHH:MM), overtime as hours with two
// decimals (HHHH.hh). A punch keeps times of day (hour, minute) and dates
// (month, day) as packed-BCD bytes.
//
// Every record of the shop lives on the time-keeping master; this terminal
// reaches it through the remote record requests (locally when it is the
// master itself).
#pragma once
#include <cstdint>
#include <mutex>

// Record layout (clkio_file).
inline constexpr int kClkRegular = 0;    // 6 x 3: regular time of job slots 1..6
inline constexpr int kClkOvertime = 18;  // 6 x 3: overtime of job slots 1..6
inline constexpr int kClkPay = 36;       // 5: unsigned packed BCD
inline constexpr int kClkTips = 41;      // 5: unsigned packed BCD
inline constexpr int kClkCount = 46;     // u16 little-endian: punch events, odd = clocked in
inline constexpr int kClkHead = 48;      // the record of levels 2..5
inline constexpr int kClkDayHead = 52;   // level 1: the head, 4 reserved bytes, then the punches
inline constexpr int kPunchSize = 12;
inline constexpr int kMaxTimeEntries = 24;
inline constexpr int kClkBufSize = kClkDayHead + kPunchSize * kMaxTimeEntries;  // 340
inline constexpr int kJobSlots = 6;

// Time-clock files of levels 1..5.
inline constexpr int kClkFile[5] = {113, 156, 192, 225, 258};
// Memory allocation bits of the levels in its time-keeping byte.
inline constexpr uint8_t kClkLevelBit[5] = {0x02, 0x04, 0x08, 0x20, 0x40};

// Punch layout (clkio_punch).
inline constexpr int kPunchInHour = 0, kPunchInMin = 1, kPunchOutHour = 2, kPunchOutMin = 3, kPunchFlags = 4,
                     kPunchInMonth = 5, kPunchInDay = 6, kPunchOutMonth = 7, kPunchOutDay = 8;
inline constexpr uint8_t kPunchBreak = 0x01;   // closed by OUT FOR BREAK
inline constexpr uint8_t kPunchSlots = 0x3E;   // job slot 1..6 shifted left by one
inline constexpr uint8_t kPunchEdited = 0x40;  // changed in the daily time clock edit
inline constexpr uint8_t kPunchReport = 0x80;  // closed by a report's clock-out

// What one punch pair worked.
struct work_info {
  uint8_t aubTime[3];  // HHHH:MM
  uint8_t ubSlot;      // job slot 1..6
  uint8_t ubRate;      // pay-rate number of the slot (1 when none)
  uint8_t aubRsv[3];
};

inline uint16_t ClkCount(const uint8_t* rec) { return uint16_t(rec[kClkCount] | rec[kClkCount + 1] << 8); }
inline void SetClkCount(uint8_t* rec, uint16_t n) {
  rec[kClkCount] = uint8_t(n);
  rec[kClkCount + 1] = uint8_t(n >> 8);
}
inline int PunchSlot(const uint8_t* punch) { return (punch[kPunchFlags] & kPunchSlots) >> 1; }

// Time entries per employee of the memory allocation (at most 24), and
// whether level 1..5 has its time-clock file.
int ClkTimeEntries();
bool ClkLevelPresent(int level);
// The time-keeping master (0 none).
int ClkMaster();

// The job code number and the pay-rate number of job slot 1..6 of an
// employee (CASHIER record), 0 for none.
int EmployeeJobCode(const uint8_t* emp, int slot);
int EmployeeRateNo(const uint8_t* emp, int slot);
// The rate of pay rate rate_no (minor units per hour), 0 when there is none.
long PayRate(int rate_no);
// Whether the employee's authority level pays breaks.
bool PaidBreaks(const uint8_t* emp);

// Held while one employee's time-clock records are read, changed and
// written, so that two tasks of this terminal never interleave their
// updates.
std::recursive_mutex& TimeClockLock();

// out = a + b (add 1) or a - b (add 0) for HHHH:MM durations of len bytes
// (hours in len - 1 bytes); out may be a or b. A result of zero or less, or
// one whose hours do not fit, is stored as zero. 0, or -4 (out untouched)
// when a or b is not packed BCD.
int BcdTimeCal(const uint8_t* a, const uint8_t* b, uint8_t* out, int len, int add);
// The worked time of one punch into out (zeroed by the caller): the dates
// decide whether the punch counts at all (a month or year end crossed
// counts), the times of day give the time, one midnight crossed included.
void GetTimeDiff(const uint8_t* punch, uint8_t out[3]);
// A HHHH:MM duration as hundredths of an hour (minutes rounded half up).
int BcdTime2Long(const uint8_t* t, int len, int32_t* value);
// The same as len bytes of unsigned packed BCD (HHHH.hh); out may be t.
int BcdTime2PerRate(const uint8_t* t, int len, uint8_t* out);
// Recomputes the record's pay (bytes 36-40) from its times and the
// employee's pay rates (CASHIER record `emp`): 0 or an error (pay unchanged).
int CalcClkPay(uint8_t* rec, const uint8_t* emp);
// The work info of one punch.
void FillWorkInfo(const uint8_t* emp, const uint8_t* punch, work_info* info);
// The last closed punch of a level-1 record into info[0] and the paid break
// before it into info[1] (the caller zeroed both); -156 for an employee
// without an authority level.
int GetWorkTime(const uint8_t* rec, const uint8_t* emp, work_info info[2]);

// One employee record for the master, with the record as the master held it
// before (put back when a later write of the same batch fails).
struct ClkWrite {
  int file = 0;
  int size = 0;
  uint8_t data[kClkBufSize];
  uint8_t before[kClkBufSize];
};
// Writes a batch of the employee's records to the master, in order, whole
// or not at all as far as the master answers: on the master itself one
// power-fail bracket holds every write; otherwise a failed write (one that
// does not read back as written) puts the records already written back,
// last first. 0 or the first error.
int PutClkBatch(int master, int employee, ClkWrite* batch, int n);

// Brings an edited record of `level` into order (level 1: times, overtime,
// punch count and pay from its punches; levels 2..5: the pay) and carries
// the difference from `old_rec` into the employee's higher levels on the
// master, then writes the edited record and those levels together. The
// difference is taken from the record as the master holds it when the save
// starts (old_rec is the dialog's copy of it), so that a save repeated after
// a failure or after it went through never adds a difference twice. 0 or a
// negative code.
int SaveTimeClockEdit(int level, uint8_t* new_rec, const uint8_t* old_rec, int employee, int master);
// The level-1 part of it without the job check: a punch without a job slot
// counts on slot 1 (a report taking its own clock-out back).
int RecomputeClkDay(uint8_t* new_rec, const uint8_t* old_rec, int employee, int master);
// Adds the difference of two 48-byte heads to every present level above
// `level` of the employee on the master.
int UpdateTmKeepHigh(const uint8_t* new_head, const uint8_t* old_head, int master, int employee, int level);
