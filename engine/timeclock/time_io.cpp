/*
 * Runs one clock-in or clock-out from the key press to the stored punch. The key handler
 * identifies the employee, checks the setup and permissions, leaves the employee and the master in
 * shared state and opens the dialog. InitTmIO then loads the level-1 record into aubTempBuf, a
 * choice writes the time into the pair in hand without counting it, and SaveTmIO raises the punch
 * count and stores the result. The parity of that count drives the code: odd means clocked in, and
 * count / 2 is the index of the open pair or the next free one.
 */
#include "engine/timeclock/time_io.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/checks/check_details.h"
#include "engine/core/authority.h"
#include "engine/core/reg_checks.h"
#include "engine/core/setup_hint.h"
#include "engine/keys/employee.h"
#include "engine/tender/receipt.h"
#include "engine/tender/receipt_items.h"
#include "engine/core/validation.h"
#include "engine/timeclock/time_punch.h"
#include "net/irc_requests.h"
#include "platform/clock.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

uint8_t xTmioClk[kEmpRecSize];
namespace tmio {
uint16_t func_idx;
}
uint8_t aubTempBuf[kClkBufSize];

using tmio::func_idx;

namespace {

// "6.  EMPLOYEE TIME-IN/OUT".
constexpr int kByNumber = 0, kByCode = 1, kByFinger = 2;
// Display texts.
constexpr int kTxtTipsTitle = 34, kTxtListHead = 54, kTxtJobCode = 136, kTxtOutForBreak = 138, kTxtOut = 139,
              kTxtClockOut = 182, kTxtRcptIn = 30, kTxtRcptOut = 31, kTxtRcptBreak = 36;
// Permissions of the employee's level: byte of the record and bit.
struct Perm {
  int byte;
  uint8_t bit;
};
constexpr Perm kPermOutWithChecks{12, 0x08};  // "3.  CAN CLOCK-OUT WITH OPEN CHKS"
constexpr Perm kPermByCard{13, 0x40};         // "10. CLOCK IN/OUT USING MCR"
constexpr Perm kPermPaidBreaks{18, 0x02};     // "31. PAID BREAKS"
constexpr Perm kPermManager{18, 0x20};        // "32. MANAGER REQ. FOR CLOCK IN"
constexpr Perm kPermTips{18, 0x40};           // "33. COMPULSORY TIP ENTRY"
constexpr Perm kPermJobChange{18, 0x80};      // "34. JOB CODE CHANGE"

constexpr int kTendPrnTimeClock = 2;
constexpr uint8_t kValKindTimeClock = 14;

// The session of the dialog now open.
struct Session {
  int master = 0;
  int size = 0;     // level-1 record size
  int entries = 0;  // punch entries per employee
  bool chosen = false;
};
// RegFuncTmIO sets master, and InitTmIO sets the other fields from it and the file table. The
// choice and save steps rely on both having run, since entries bounds their access to aubTempBuf.
Session g;

// Overlays the record layout on raw bytes, so the buffer must hold a complete employee record.
const cashier_rec& Emp(const uint8_t* rec) { return *reinterpret_cast<const cashier_rec*>(rec); }

// Without an allocation record the count is 0, which makes ReadEmployee refuse any number.
int EmployeeCount() {
  const alloc_para* a = MemAllocRec();
  return a ? a->uwEmployees : 0;
}

// Employee numbers start at 1 and file records at 0. Success returns the number itself, so callers
// test for a negative result, not for zero.
int ReadEmployee(int number, uint8_t* rec) {
  if (number < 1 || number > EmployeeCount()) return kErrRangeOver;
  const int rc = GetFileRec(F_CASHIER, uint16_t(number - 1), 1, rec);
  return rc < 0 ? rc : number;
}

// The employee's authority level record; false for level 0 or a failed read.
bool ReadLevel(const uint8_t* emp, uint8_t auth[kAuthRecSize]) {
  // The record is cleared before the read and again after a failed one, so a caller that ignores
  // the result sees no permission bit set.
  std::memset(auth, 0, kAuthRecSize);
  const int level = BcdByte(Emp(emp).ubAuthLevel);
  if (level < 1 || level > 9) return false;
  if (GetFileRec(F_AUTH_OPT, uint16_t(level - 1), 1, auth) < 0) {
    std::memset(auth, 0, kAuthRecSize);
    return false;
  }
  return true;
}

// Tests one bit of the level record: kPermTips, for example, looks at byte 18 with mask 0x40.
bool Has(const uint8_t* auth, Perm p) { return (auth[p.byte] & p.bit) != 0; }

void DispText(int n, char* out) {
  if (GetDescriptors(kTblDispMsg, n, out) < 0) out[0] = '\0';
}

// k counts pairs from 0. One entry holds both the in and the out of a pair, so two punches share
// it.
uint8_t* PunchAt(int k) { return aubTempBuf + kClkDayHead + kPunchSize * k; }

// The clocks of the master; the title shows what the punch will take.
int MasterClock(date_time* now) { return IrcTmioReq(g.master, now, 0); }

void ShowClock(const date_time& now) {
  // Two texts of up to 47 characters, two blanks and the terminator need 97 bytes, which fit in
  // the 100 of line.
  char date[48] = {}, time[48] = {}, line[100];
  MakeDateMessage(&now, date, 40);
  MakeTimeMessage(&now, time, 40, 0);
  std::snprintf(line, sizeof line, "%s  %s", date, time);
  SetTmIOTitle(1, line);
}

// The clock-in code of a record as its decimal digits without leading zeros.
void CodeDigits(const uint8_t* code, char* out, size_t size) {
  // Each byte holds two decimal digits, so the value is shifted by 100 per byte: trailing bytes
  // 0x01 0x23 after zeros give "123". An all-zero code gives "0".
  unsigned long long v = 0;
  for (int i = 0; i < kOpCodeLen; ++i) v = v * 100 + BcdByte(code[i]);
  std::snprintf(out, size, "%llu", v);
}

}  // namespace

// buf must hold width * kJobSlots bytes. Slots without a job from 1 to 20 stay empty strings,
// which ShowJobCode uses to hide their buttons. If the job record can't be read the slot number
// still appears, without a name, so the job can be chosen.
void GetJobDesc(const uint8_t* emp, char* buf, int width) {
  std::memset(buf, 0, size_t(width) * kJobSlots);
  for (int s = 1; s <= kJobSlots; ++s) {
    const int job = EmployeeJobCode(emp, s);
    if (job < 1 || job > 20) continue;
    char name[13] = {};
    uint8_t rec[64] = {};
    if (GetFileRec(F_JOBCODE, uint16_t(job - 1), 1, rec, sizeof rec) >= 0) std::memcpy(name, rec, 12);
    std::snprintf(buf + size_t(width) * (s - 1), size_t(width), "%d %s", s, name);
  }
}

namespace {

// Whether a job slot of the employee offers a job to clock in under.
bool HasJobCode(const uint8_t* emp) {
  for (int s = 1; s <= kJobSlots; ++s) {
    const int job = EmployeeJobCode(emp, s);
    if (job >= 1 && job <= 20) return true;
  }
  return false;
}

}  // namespace

void ShowJobCode(const uint8_t* emp) {
  constexpr int kWidth = 20;
  char jobs[kWidth * kJobSlots];
  GetJobDesc(emp, jobs, kWidth);
  char head[kDescriptorSize];
  DispText(kTxtJobCode, head);
  SetTmIOTitle(3, head);
  // Button i stands for slot i + 1, the same relation SetTmIOData uses to turn a choice into a
  // slot.
  for (int i = 0; i < kJobSlots; ++i) {
    const char* text = jobs + kWidth * i;
    SetTmIOButton(i, text, text[0] ? kTmIOShow : kTmIOHide);
  }
}

// Buttons 0 and 1 must stay in the order of kTmIOOutForBreak and kTmIOOut, because the button
// index comes back as the choice.
void ShowBreak() {
  char text[kDescriptorSize];
  DispText(kTxtOutForBreak, text);
  SetTmIOButton(0, text, kTmIOShow);
  DispText(kTxtOut, text);
  SetTmIOButton(1, text, kTmIOShow);
  DispText(kTxtClockOut, text);
  SetTmIOTitle(3, text);
  for (int i = 2; i < kJobSlots; ++i) SetTmIOButton(i, "", kTmIOHide);
}

void ShowTimeInOut(const uint8_t* rec, int whole) {
  const int count = ClkCount(rec);
  // Month and day in the order of the title's date ("20. DATE PRINT"): day
  // first for DD/MM/YYYY, month first for MM/DD/YYYY and YYYY/MM/DD.
  const bool day_first = Opt(print::kDatePrint) == 1;
  // The punch bytes are packed BCD, so printing them in hex gives the decimal digits: 0x08 and
  // 0x30 show as 08:30.
  auto text = [day_first](const uint8_t* p, bool out, char* buf) {
    const int m = out ? kPunchOutMonth : kPunchInMonth, d = out ? kPunchOutDay : kPunchInDay;
    const int h = out ? kPunchOutHour : kPunchInHour, mi = out ? kPunchOutMin : kPunchInMin;
    std::snprintf(buf, 16, "  %02x/%02x %02x:%02x", day_first ? p[d] : p[m], day_first ? p[m] : p[d], p[h], p[mi]);
  };
  auto show = [&](int k, bool with_out) {
    if (k < 0 || k >= g.entries) return;
    const uint8_t* p = rec + kClkDayHead + kPunchSize * k;
    char in[16], out[16] = "";
    text(p, false, in);
    if (with_out) text(p, true, out);
    SetTmIOList(k, in, out);
  };
  // With a count of 3 the whole list shows pair 0 with both times and pair 1 with its in only. The
  // other form runs after a choice, while the count is still the old one: 3 redraws pair 1 with
  // its new out, 2 redraws pair 1 with its new in.
  if (whole) {
    for (int k = 0; k < count / 2; ++k) show(k, true);
    if (count & 1) show(count / 2, false);
  } else {
    show(count / 2, (count & 1) != 0);
  }
}

int ShowTmIOTitle() {
  uint8_t emp[kEmpRecSize];
  if (int rc = ReadEmployee(func_idx, emp); rc < 0) return rc;
  date_time now{};
  if (int rc = MasterClock(&now); rc < 0) return rc;
  const func_key key = ReadFuncKey(kFcTimeClock);
  char name[kFuncNameLen + 1] = {}, emp_name[13] = {}, line[64];
  std::memcpy(name, key.acName, kFuncNameLen);
  std::memcpy(emp_name, Emp(emp).acName, 12);
  std::snprintf(line, sizeof line, "%s #%03d %s", name, int(func_idx), emp_name);
  SetTmIOTitle(0, line);
  ShowClock(now);
  return 0;
}

// Needs func_idx and g.master from the key handler. It clears the chosen mark, reloads the
// employee and the record, and picks job buttons or out buttons by the parity of the count.
int InitTmIO() {
  g.chosen = false;
  if (int rc = ReadEmployee(func_idx, xTmioClk); rc < 0) return rc;
  g.size = paxFileTab ? paxFileTab[F_CLKIO1].size : 0;
  if (g.size < kClkDayHead || g.size > kClkBufSize) return kIrcErrBadFile;
  // The usable entries are the smaller of the configured number and what the record size has room
  // for, so a pair index below g.entries stays inside the record.
  g.entries = std::min(ClkTimeEntries(), (g.size - kClkDayHead) / kPunchSize);
  std::memset(aubTempBuf, 0, sizeof aubTempBuf);
  if (int rc = GetTmioRec(g.master, F_CLKIO1, func_idx - 1, 1, aubTempBuf); rc < 0) return rc;
  const int count = ClkCount(aubTempBuf);
  // An open punch, or the next free one, must lie inside the record; a full
  // record leaves the dialog empty and unseen.
  if (count / 2 >= g.entries) return kErrBufferFull;
  if (int rc = ShowTmIOTitle(); rc < 0) return rc;
  if (count & 1) {
    ShowBreak();
  } else {
    ShowJobCode(xTmioClk);
    if (!HasJobCode(xTmioClk))
      SetupHint(kFcTimeClock, "P MODE, EMPLOYEE: SET A\nJOB CODE# OF JOB1",
                "employee %d has no job code to clock in under: in P mode, EMPLOYEE, EMPLOYEE, set a \"JOB CODE#\" "
                "of JOB1 to JOB6 (1 to 20)",
                int(func_idx));
  }
  ShowTimeInOut(aubTempBuf, 1);
  return 0;
}

// Changes only the copy in aubTempBuf and leaves the punch count alone, so nothing counts until
// SaveTmIO. A second choice is refused until InitTmIO runs again. The checks all come before the
// clock is read and the punch is touched, so a refusal leaves the record as it was.
int SetTmIOData(int choice) {
  remote_global* ctx = GetECRpxgp();
  const int count = ClkCount(aubTempBuf);
  if (g.chosen || choice < 0 || choice >= kJobSlots || count / 2 >= g.entries) return kErrWrongSequence;
  uint8_t auth[kAuthRecSize];
  const bool linked = ReadLevel(xTmioClk, auth);
  const bool clocked_in = (count & 1) != 0;
  uint8_t* p = PunchAt(count / 2);
  if (!clocked_in) {
    if (EmployeeJobCode(xTmioClk, choice + 1) < 1 || EmployeeJobCode(xTmioClk, choice + 1) > 20)
      return kErrWrongSequence;
    // Without the job change permission a new clock-in must use the slot of the pair before it:
    // with a count of 4, the slot in pair 1. The first punch of a record has no such pair and may
    // take any slot with a job.
    if (count > 0 && !Has(auth, kPermJobChange) && PunchSlot(PunchAt(count / 2 - 1)) != choice + 1) {
      DispErr(ctx, kErrJobCodeChangeNotAllowed);
      return kErrJobCodeChangeNotAllowed;
    }
  } else if (choice == kTmIOOut) {
    // The open check test is skipped for a level with the permission and for an employee flagged
    // as manager. Otherwise an open check stops the out, and so does a failed lookup, except for
    // kErrCheckTracking, which lets it go on.
    if (!Has(auth, kPermOutWithChecks) && !(Emp(xTmioClk).ubFlags & kEmpManager)) {
      const int rc = IsThereOpenCheck(ctx, func_idx);
      if (rc == 1) {
        DispErr(ctx, kErrOpenOrders);
        return kErrOpenOrders;
      }
      if (rc < 0 && rc != kErrCheckTracking) {
        DispErr(ctx, rc);
        return rc;
      }
    }
  } else if (choice == kTmIOOutForBreak) {
    // A break needs a linked authority level, and a level with the paid breaks bit is refused as
    // well.
    if (!linked || Has(auth, kPermPaidBreaks)) {
      DispErr(ctx, kErrInvalidAuthority);
      return kErrInvalidAuthority;
    }
  } else {
    return kErrWrongSequence;
  }
  // The punch takes the master's clock, the one the title shows.
  date_time now{};
  if (int rc = MasterClock(&now); rc < 0) {
    DispErr(ctx, rc);
    return rc;
  }
  ShowClock(now);
  const uint8_t month = ToBcdByte(now.month), day = ToBcdByte(now.day);
  const uint8_t hour = ToBcdByte(now.hour), minute = ToBcdByte(now.minute);
  if (!clocked_in) {
    for (int i = 0; i < kJobSlots; ++i) SetTmIOButton(i, nullptr, kTmIODisable);
    // The slot is kept from bit 1 upwards, beside the other flags: choice 2 is slot 3 and is
    // stored as 0x06. The old slot bits are cleared first, since they would otherwise mix with the
    // new ones.
    p[kPunchFlags] = uint8_t((p[kPunchFlags] & ~kPunchSlots) | ((choice + 1) << 1));
    p[kPunchInMonth] = month;
    p[kPunchInDay] = day;
    p[kPunchInHour] = hour;
    p[kPunchInMin] = minute;
  } else {
    // The break flag is set or cleared explicitly, because SaveTmIO reads it later to decide
    // whether to ask for tips.
    if (choice == kTmIOOut) p[kPunchFlags] &= uint8_t(~kPunchBreak);
    else p[kPunchFlags] |= kPunchBreak;
    SetTmIOButton(0, nullptr, kTmIODisable);
    SetTmIOButton(1, nullptr, kTmIODisable);
    p[kPunchOutMonth] = month;
    p[kPunchOutDay] = day;
    p[kPunchOutHour] = hour;
    p[kPunchOutMin] = minute;
  }
  ShowTimeInOut(aubTempBuf, 0);
  g.chosen = true;
  return 0;
}

namespace {

// The clock receipt of the punch just counted.
void PrintClockReceipt(remote_global* ctx, int choice, const uint8_t* punch, bool out) {
  ClrTendPrn(ctx);
  const int job = EmployeeJobCode(xTmioClk, PunchSlot(punch));
  const int text = !out ? kTxtRcptIn : choice == kTmIOOutForBreak ? kTxtRcptBreak : kTxtRcptOut;
  const uint8_t hour = punch[out ? kPunchOutHour : kPunchInHour], minute = punch[out ? kPunchOutMin : kPunchInMin];
  // Packs four values into one number, lowest byte first: hour, minute, text number, job. A
  // clock-in at 08:30 on job 5 gives 0x051E3008, where 0x1E is text 30. A job outside 1 to 20 is
  // sent as 0.
  const own_receipt_head head{kTransKindEtc | kEtcTimeClock << 8, func_idx,
                              int32_t(uint32_t(hour) | uint32_t(minute) << 8 | uint32_t(text) << 16 |
                                      uint32_t(job > 0 && job <= 20 ? job : 0) << 24)};
  xValBuf.ubKind = kValKindTimeClock;
  xValBuf.ubFlags |= kValTextReq;
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = kFcTimeClock;
  IssueOwnReceipt(ctx, head, ev, kTendPrnTimeClock);
}

}  // namespace

// Works on the punch that SetTmIOData prepared. A clock-in writes the level-1 record alone, while
// an out goes through CountOutOnLevels to update every allocated level. The count is raised in
// memory first because the stored record must carry it, and is put back if the write fails.
int SaveTmIO(remote_global* ctx, int choice) {
  uint8_t emp[kEmpRecSize];
  if (int rc = ReadEmployee(func_idx, emp); rc < 0) {
    DispErr(ctx, rc);
    return rc;
  }
  // This is the count after the punch, so the pair index is taken from count - 1: going from 2 to
  // 3 opens pair 1, and going from 3 to 4 closes the same pair.
  const int count = ClkCount(aubTempBuf) + 1;
  if ((count - 1) / 2 >= g.entries) return kErrWrongSequence;
  const uint8_t* punch = PunchAt((count - 1) / 2);
  SetClkCount(aubTempBuf, uint16_t(count));
  const bool out = (count & 1) == 0;
  int rc = 0;
  {
    // XzTimeInOut takes the same lock, so its reads and writes of the levels can't interleave with
    // these.
    std::lock_guard<std::recursive_mutex> lock(TimeClockLock());
    if (!out) {
      ClkWrite day;
      day.file = F_CLKIO1;
      day.size = g.size;
      std::memcpy(day.data, aubTempBuf, size_t(g.size));
      rc = PutClkBatch(g.master, func_idx, &day, 1);
    } else {
      uint8_t auth[kAuthRecSize];
      ReadLevel(emp, auth);
      uint8_t tips[5] = {};
      // Tips are asked for on a final out, not on a break. If the input returns an error or an
      // empty entry, tips stays zero and adds nothing to the totals.
      if (!(punch[kPunchFlags] & kPunchBreak) && Has(auth, kPermTips)) {
        char title[kDescriptorSize], entry[16] = {}, initial[2] = "0";
        DispText(kTxtTipsTitle, title);
        if (GetNumInput(title, entry, sizeof entry, initial, 0, 99999999, 8, 0, 0, 0, 0) == 0 && entry[0] != '\0')
          BcdChg(AU, entry, 0, tips, 5);
      }
      work_info info[2] = {};
      rc = GetWorkTime(aubTempBuf, emp, info);
      if (rc >= 0) rc = CountOutOnLevels(g.master, func_idx, aubTempBuf, g.size, emp, info, tips);
    }
  }
  if (rc < 0) {
    // Not stored on the master: nothing of this punch counts.
    SetClkCount(aubTempBuf, uint16_t(count - 1));
    DispErr(ctx, rc);
    return rc;
  }
  // The receipt comes after the store has succeeded, so a refused punch prints none.
  if (Opt(print::kRcptOnClockInOut)) PrintClockReceipt(ctx, choice, punch, out);
  return 0;
}

// A card, or an option set to code or fingerprint, makes the digits a clock-in code to look up.
// Otherwise they are the employee number itself, at most four digits. An entry of 0 passes the
// digit loop and is refused by the range check in ReadEmployee.
int GetTimeClkNum(key_event* ev, uint8_t* emp) {
  if ((ev->ubFlags & kKeyEvDecimalPoint) || std::strchr(ev->acDigits, '.') != nullptr) return kErrWrongSequence;
  const int how = int(Opt(timekeep::kEmployeeTimeInOut));
  int n;
  if (how == kByCode || how == kByFinger || (ev->ubFlags & kKeyEvFromCard)) {
    uint8_t code[kOpCodeLen];
    if (!PackCode(ev->acDigits, code)) return kErrIncorrectCode;
    n = FindSecretClk(code, emp, 1);
    if (n < 0) return n;
  } else {
    const size_t len = strnlen(ev->acDigits, sizeof ev->acDigits);
    long v = 0;
    if (len == 0 || len > 4) return kErrRangeOver;
    for (size_t i = 0; i < len; ++i) {
      if (ev->acDigits[i] < '0' || ev->acDigits[i] > '9') return kErrRangeOver;
      v = v * 10 + (ev->acDigits[i] - '0');
    }
    n = int(v);
  }
  return ReadEmployee(n, emp);
}

// First settles who is clocking, by digits, card or fingerprint, then checks memory, master and
// authority level, and opens the dialog last. Each failed check returns before TimeInOut, so the
// dialog opens only with g.master, func_idx and xTmioClk set.
int RegFuncTmIO(remote_global* ctx, key_event* ev) {
  const int how = int(Opt(timekeep::kEmployeeTimeInOut));
  if (ev->acDigits[0] == '\0' && how != kByFinger) {
    if (!Opt(gen::kCardReaderEnable)) return kErrSystemOption;
    if (int rc = GetMcrClerk(ev, 0); rc < 0) return rc;
  }
  if (how == kByFinger) {
    const int n = ReadFingerprint(0);
    uint8_t rec[kEmpRecSize];
    if (n < 1 || n > EmployeeCount()) return kErrRangeOver;
    if (int rc = ReadEmployee(n, rec); rc < 0) return rc;
    // The fingerprint yields a number, but GetTimeClkNum looks up a code in this mode. The
    // employee's own clock-in code is therefore put in as if it had been keyed.
    CodeDigits(Emp(rec).aubClockIn, ev->acDigits, sizeof ev->acDigits);
  }
  uint32_t amount = 0;
  if (int rc = ChkFuncStatus(ctx, kFcTimeClock, &amount, 0); rc < 0) return rc;
  uint8_t sizes[2] = {};
  int32_t value = 0;
  if (int rc = ChkInput(ev, sizes, &value, 1); rc < 0) return rc;

  uint8_t emp[kEmpRecSize];
  const int n = GetTimeClkNum(ev, emp);
  if (n < 0) return n;
  std::memcpy(xTmioClk, emp, kEmpRecSize);
  func_idx = uint16_t(n);

  if (!ClkLevelPresent(1)) {
    SetupHint(kFcTimeClock, "S MODE, MEMORY ALLOCATION,\nOPTION#5 29. TIME KEEPING",
              "time keeping has no memory: in S mode, MEMORY ALLOCATION, OPTION#5, \"29. REPORT SELECTION TABLE\", "
              "tick Z1 of TIME KEEPING (the new allocation lays the memory out anew: program the PLUs after it)");
    return kErrInactive;
  }
  g.master = ClkMaster();
  if (g.master == 0) {
    SetupHint(kFcTimeClock, "S MODE, SYSTEM OPTIONS,\nOPTION#2, 9. TIME IN/OUT",
              "no register holds the time clock records: in S mode, SYSTEM OPTIONS, OPTION#2, set "
              "\"9.  REG# HOLDS TIME IN/OUT DATA\" (this register is %d)",
              GetRegNum());
    return kErrTimeInOutRegRequired;
  }
  uint8_t auth[kAuthRecSize];
  if (!ReadLevel(emp, auth)) {
    SetupHint(kFcTimeClock, "P MODE, EMPLOYEE: LINK\nTO AUTHORITY LEVEL",
              "employee %d has no authority level: in P mode, EMPLOYEE, EMPLOYEE, set \"LINK TO AUTHORITY LEVEL\"", n);
    return kErrAuthNotLinked;
  }
  if (Has(auth, kPermManager) && !IsManager(ctx, 1)) return kErrManagerRequired;
  // With this bit the employee must use the card, so a number or code keyed by hand is turned away
  // even when it is correct.
  if (Has(auth, kPermByCard) && !(ev->ubFlags & kKeyEvFromCard)) return kErrMcrRequired;
  TimeInOut(ctx);
  return 0;
}
