/*
 * Turns a time-clock edit into a printed record of the employee's figures before and after the
 * change. The text is built once as a list of lines, the old record's block followed by the new
 * one's, and that list is then sent to each routed printer and to the print filter. Level 1 lists
 * the day's punches, while other levels list regular time and overtime per job slot; both end with
 * the tips. Nothing here alters the time-clock records.
 */
#include "engine/timeclock/time_clock_print.h"

#include <cstdio>
#include <cstring>

#include "devices/print.h"
#include "engine/timeclock/time_clock.h"
#include "engine/tender/receipt.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

// The result is cut to 95 characters, the buffer less its terminator.
std::string Fmt(const char* f, auto... a) {
  char b[96];
  std::snprintf(b, sizeof b, f, a...);
  return b;
}

// Five packed-BCD bytes become ten digits, split at the decimal position and stripped of leading
// zeros. With two decimals, 00 00 01 23 45 gives "123.45" and an all-zero field gives "0.00".
std::string Amount(const uint8_t* bcd) {
  const int dec = int(Opt(smode::kDecimalPosition));
  std::string digits;
  for (int i = 0; i < 5; ++i) digits += Fmt("%02X", bcd[i]);
  std::string whole = dec > 0 ? digits.substr(0, digits.size() - size_t(dec)) : digits;
  const std::string frac = dec > 0 ? digits.substr(digits.size() - size_t(dec)) : "";
  const size_t first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
  return dec > 0 ? whole + "." + frac : whole;
}

void Block(std::vector<std::string>& out, int level, const uint8_t* rec, bool after, const uint8_t* emp,
           int employee, const char* date_text) {
  out.push_back(level == 1 ? "TIME CLOCK EDIT X/Z1(DAILY)" : Fmt("TIME CLOCK EDIT X/Z%d", level));
  out.push_back(after ? "AFTER" : "BEFORE");
  const alloc_para* a = MemAllocRec();
  const unsigned employees = a != nullptr ? a->uwEmployees : 0;
  // The number is padded to the width the allocated employee count needs: with 250 employees,
  // number 7 prints as #007.
  out.push_back(ClkEditEmployeeLine(employee, employees >= 100 ? 3 : employees >= 10 ? 2 : 1, emp));
  if (level == 1) {
    out.push_back(Fmt("DATE : %s", date_text != nullptr ? date_text : ""));
    const int n = ClkTimeEntries();
    for (int i = 0; i < n; ++i) {
      const uint8_t* p = rec + kClkDayHead + kPunchSize * i;
      // The flags byte is left out of this test, so an entry holding only a job slot or a break
      // mark is skipped.
      bool any = false;
      for (int f : {kPunchInHour, kPunchInMin, kPunchOutHour, kPunchOutMin, kPunchInMonth, kPunchInDay,
                    kPunchOutMonth, kPunchOutDay})
        any = any || p[f] != 0;
      if (!any) continue;
      const int slot = PunchSlot(p);
      const int code = slot != 0 ? EmployeeJobCode(emp, slot) : 0;
      // The last entry has no following punch for a break to lead to, so its break column stays
      // blank.
      const std::string brk = i == n - 1 ? "" : (p[kPunchFlags] & kPunchBreak ? "1" : "0");
      // Hex formatting shows packed BCD as its decimal digits, so 0x17 prints as 17. The asterisk
      // for an edited punch appears in the AFTER block only.
      out.push_back(Fmt("%c %-5.5s %-5.5s   %4.4s %5.5s  %s", after && (p[kPunchFlags] & kPunchEdited) ? '*' : ' ',
                        Fmt("%02X/%02X", p[kPunchInMonth], p[kPunchInDay]).c_str(),
                        Fmt("%02X:%02X", p[kPunchInHour], p[kPunchInMin]).c_str(), brk.c_str(),
                        Fmt("%02d", code).c_str(), JobCodeName(code).c_str()));
      out.push_back(Fmt("  - %-5.5s %-5.5s", Fmt("%02X/%02X", p[kPunchOutMonth], p[kPunchOutDay]).c_str(),
                        Fmt("%02X:%02X", p[kPunchOutHour], p[kPunchOutMin]).c_str()));
    }
  } else {
    for (int s = 0; s < kJobSlots; ++s) {
      const uint8_t* r = rec + kClkRegular + 3 * s;
      const uint8_t* o = rec + kClkOvertime + 3 * s;
      // The record counts slots from 0 but the employee lookup from 1, hence s + 1. Bytes 00 40 30
      // print as 0040:30 for regular time, and 00 02 50 as 0002.50 for overtime.
      out.push_back(Fmt(" %-12.12s %7.7s %5.5s %7.7s %5.5s", JobCodeName(EmployeeJobCode(emp, s + 1)).c_str(),
                        Fmt("%02X%02X:%02X", r[0], r[1], r[2]).c_str(), "REG",
                        Fmt("%02X%02X.%02X", o[0], o[1], o[2]).c_str(), "OT"));
    }
  }
  out.push_back(Fmt("  %s %11.11s", "TIPS :", Amount(rec + kClkTips).c_str()));
}

// A failed start returns at once. After that, a failing line is remembered but does not stop the
// loop, so the postamble and closing line are still issued; the first line error is returned.
int PrintOn(remote_global* ctx, uint8_t dest, const std::vector<std::string>& lines) {
  uint16_t counter = 0;
  if (int rc = MakePrtStartEnd(ctx, dest, "", &counter, kLineOpen, 0); rc < 0) return rc;
  SetReceipt(ctx, dest, &counter, 1);
  PrnPreamble(ctx, dest, &counter, 0);
  int result = 0;
  for (const std::string& l : lines)
    if (int rc = MakePrtline(ctx, dest, l.c_str(), &counter, kLineNormal); rc < 0 && result == 0) result = rc;
  PrnPostamble(ctx, dest, &counter, 0);
  MakePrtline(ctx, dest, "", &counter, kLineClose);
  return result;
}

}  // namespace

std::string ClkEditEmployeeLine(int employee, int digits, const uint8_t* emp) {
  // The name field may fill all 12 bytes without a terminator, so its length is bounded here.
  const std::string name(reinterpret_cast<const char*>(emp), strnlen(reinterpret_cast<const char*>(emp), 12));
  if (digits == 3) return Fmt("#%03d %s", employee, name.c_str());
  if (digits == 2) return Fmt("#%02d %s", employee, name.c_str());
  return Fmt("#%d %s", employee, name.c_str());
}

std::string JobCodeName(int code) {
  if (code <= 0) return {};
  uint8_t rec[64] = {};
  // Job codes count from 1 and records from 0. A read returning zero also counts as no name.
  if (GetFileRec(F_JOBCODE, uint16_t(code - 1), 1, rec, sizeof rec) < 1) return {};
  return std::string(reinterpret_cast<const char*>(rec), strnlen(reinterpret_cast<const char*>(rec), 12));
}

std::vector<std::string> TimeClockEditLines(int level, const uint8_t* old_rec, const uint8_t* new_rec, int employee,
                                            const char* date_text) {
  uint8_t emp[64] = {};
  // The result is not checked: the buffer starts zeroed, and zeros give an empty name and no job
  // codes. Both blocks share this one employee record.
  GetFileRec(F_CASHIER, uint16_t(employee - 1), 1, emp, sizeof emp);
  std::vector<std::string> out;
  Block(out, level, old_rec, false, emp, employee, date_text);
  Block(out, level, new_rec, true, emp, employee, date_text);
  return out;
}

int TimeClockEditXZ1Prt(int level, const uint8_t* old_rec, const uint8_t* new_rec, int employee,
                        const char* date_text) {
  remote_global* ctx = GetECRpxgp();
  const std::vector<std::string> lines = TimeClockEditLines(level, old_rec, new_rec, employee, date_text);
  const int own = GetRegNum();
  int result = 0;
  // Prints on each nonzero destination in this register's record of the given file. A failing
  // printer does not keep the others from being tried, and a destination listed twice prints
  // twice.
  auto route = [&](int file) {
    uint8_t printers[5] = {};
    if (own < 1 || GetFileRec(file, uint16_t(own - 1), 1, printers) < 0) return;
    for (uint8_t dest : printers)
      if (dest != 0)
        if (int rc = PrintOn(ctx, dest, lines); rc < 0 && result == 0) result = rc;
  };
  route(F_RCPT_ROUTE);
  if (Opt(journal::kDetailProgramScans)) route(F_DETL_ROUTE);
  uint16_t counter = 0;
  // This runs whatever the printers returned; the returned code reflects printer errors only.
  for (const std::string& l : lines) PrnFilter(ctx, 0, l.c_str(), &counter, kLineNormal, 0, 5);
  return result;
}
