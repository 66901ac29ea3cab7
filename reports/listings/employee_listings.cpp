/*
 * Prints the programming listings for employees, job codes, pay rates, authority levels and groups
 * by employee. The P_SCAN_Prt functions start a run through RunListing, which supplies context,
 * route and pass to the matching PScanPrt function; that one reads the records and formats the
 * lines. Numbers on paper count from 1 while file records count from 0, hence the "- 1" at the
 * reads. Line formats are built to fill 40 columns, so a changed width has to be made up elsewhere
 * in the same line.
 */
#include "reports/listings/employee_listings.h"

#include <cstdio>
#include <cstring>

#include "optmodel/auth_rows.h"
#include "optmodel/employee_texts.h"
#include "reports/listings/listing_frame.h"
#include "reports/listings/pgm_helpers.h"
#include "reports/listings/scan_entries.h"
#include "store/bcd.h"
#include "store/options.h"
#include "store/record_files.h"

using namespace emptext;

namespace {

// The field offsets below cover these 60 bytes without a gap: name 0 to 11, social security 12 to
// 23, two 5-byte codes from 24, level 34, six job codes from 35, six pay rates from 41, then
// single bytes except for the screen level (49 and 50) and the 7-byte code at 52.
constexpr int kEmpRecLen = 60;
constexpr int kNameLen = 12;
constexpr int kCodeDigits = 10;
constexpr int kDallasLen = 7;
constexpr int kJobCodes = 20, kJobNameLen = 12;
constexpr int kPayRates = 50, kPayRateLen = 4;
constexpr int kLevels = 9, kAuthRecLen = 20, kAuthDescLen = 12;
// Each of the 30 slots is one byte holding a two-digit group number.
constexpr int kGroupSlots = 30, kGroupRecLen = 16, kGroupDescLen = 12;

// Employee record fields.
constexpr int kSocialSecAt = 12, kOperAt = 24, kClockAt = 29, kLevelAt = 34, kJobsAt = 35, kRatesAt = 41;
constexpr int kDrawerAt = 47, kFlagsAt = 48, kScreenAt = 49, kPriceAt = 51, kDallasAt = 52, kDrawerRegAt = 59;
constexpr uint8_t kFlagTraining = 0x02, kFlagManager = 0x04, kFlagMgrDallas = 0x08, kFlagMgrMcr = 0x20,
                  kFlagLeftHand = 0x80;

// The last two entries are format strings that take the job code or pay rate number.
constexpr const char* xPgm_Edit[] = {"JOB CODE PROGRAMMING", "PAY RATE PROGRAMMING", "JOB CODE%d", "PAY RATE%d"};
constexpr const char* apubAuthTitle = "AUTHORITY LEVEL PROGRAMMING";
constexpr const char* apubAuthLevel = "AUTHORITY LEVEL";
constexpr const char* kLevelDescription = "LEVEL %d DESCRIPTION";
constexpr const char* xPgm_GrpByEmp[] = {"GROUPS BY EMPLOYEE#%3d PROGRAMMING", "GROUPS BY EMPLOYEE#", "#", "GROUP#",
                                         "DESCRIPTOR"};
constexpr const char* apubSimpleYesNo[] = {"N", "Y"};

// The bool parameter turns a masked flag such as 0x20 into 1, so the table index stays 0 or 1.
const char* YesNo(bool on) { return apubSimpleYesNo[on ? 1 : 0]; }

// Text of a fixed field up to its first NUL.
void FieldText(const uint8_t* field, int width, char* out) {
  // A field that fills its width has no NUL of its own, so `out` needs width + 1 bytes.
  int n = 0;
  while (n < width && field[n] != 0) {
    out[n] = char(field[n]);
    ++n;
  }
  out[n] = '\0';
}

bool AllZero(const uint8_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

// A code of `digits` packed digits: asterisks, or its zeros when none is set.
void SecretDigits(const uint8_t* field, int digits, char* out) {
  // Two digits share a byte, rounded up: 10 digits take 5 bytes, 14 take 7. `out` needs digits + 1
  // bytes.
  const int bytes = (digits + 1) / 2;
  if (AllZero(field, bytes)) {
    std::memset(out, '0', size_t(digits));
  } else {
    std::memset(out, '*', size_t(digits));
  }
  out[digits] = '\0';
}

void PrintEmployee(ListingPrinter& out, int number, const uint8_t* rec) {
  char text[48], name[kNameLen + 1], social[kNameLen + 1], clock[kCodeDigits + 1], oper[kCodeDigits + 1];
  FieldText(rec, kNameLen, name);
  MaskSocialSecurity(rec + kSocialSecAt, social);
  // The listing shows the clock code before the operator code, although the record stores them the
  // other way round.
  SecretDigits(rec + kClockAt, kCodeDigits, clock);
  SecretDigits(rec + kOperAt, kCodeDigits, oper);
  out.Line("EMPLOYEE#%3d PROGRAMMING", number);
  out.Line("%-4.4s%-23.23s %12.12s", "1.", xPgm_EmpDesc[kName], name);
  out.Line("%-4.4s%-23.23s %12.12s", "2.", xPgm_EmpDesc[kSocialSec], social);
  out.Line("%-4.4s%-25.25s%11.11s", "3.", xPgm_EmpDesc[kClkCode], clock);
  out.Line("%-4.4s%-25.25s%11.11s", "4.", xPgm_EmpDesc[kOperCode], oper);
  char level[4];
  // Only the low four bits hold the level, so at most two digits are printed.
  std::snprintf(level, sizeof level, "%d", rec[kLevelAt] & 0x0F);
  out.Line("%-4.4s%-34.34s%2.2s", "5.", xPgm_EmpDesc[kLinkAutho], level);
  out.Line("%10s%5.5s%5.5s%5.5s%5.5s%5.5s%5.5s", "", "JOB1", "JOB2", "JOB3", "JOB4", "JOB5", "JOB6");
  // Two passes over the same layout, six job codes and then six pay rates, one packed byte each.
  // The column widths put each value's last digit under the last character of its JOB heading.
  for (int row = 0; row < 2; ++row) {
    const uint8_t* jobs = rec + (row == 0 ? kJobsAt : kRatesAt);
    char d[6][3];
    for (int j = 0; j < 6; ++j) Bcd2Str(d[j], jobs + j, 2);
    out.Line("%-4.4s%-8.8s%3.3s  %3.3s  %3.3s  %3.3s  %3.3s  %3.3s", row == 0 ? "6." : "7.",
             xPgm_EmpDesc[row == 0 ? kJobCode : kPayRate], d[0], d[1], d[2], d[3], d[4], d[5]);
  }
  out.Line("%-4.4s%-36.36s", "8.", xPgm_EmpDesc[kDrawer]);
  const int drawer = BcdByte(rec[kDrawerAt]);
  // A drawer value no editor writes prints no drawer text.
  std::snprintf(text, sizeof text, "REG# [%d] %s", BcdByte(rec[kDrawerRegAt]),
                drawer >= 0 && drawer < 8 ? xPgm_OpenDrawer[drawer] : "");
  out.Line("%40.40s", text);
  // This one byte feeds items 9, 12, 14, 15 and 16, each through its own mask.
  const uint8_t flags = rec[kFlagsAt];
  out.Line("%-4.4s%-34.34s%2.2s", "9.", xPgm_EmpDesc[kTrainMode], YesNo(flags & kFlagTraining));
  char price[3], screen[4];
  Bcd2Str(price, rec + kPriceAt, 2);
  Bcd2Str(screen, rec + kScreenAt, 3);
  out.Line("%-4.4s%-33.33s%3.3s", "10.", xPgm_EmpDesc[kPriceLevel], price);
  out.Line("%-4.4s%-32.32s%4.4s", "11.", xPgm_EmpDesc[kScreenLevel], screen);
  out.Line("%-4.4s%-34.34s%2.2s", "12.", xPgm_EmpDesc[kManager], YesNo(flags & kFlagManager));
  char dallas[2 * kDallasLen + 1];
  SecretDigits(rec + kDallasAt, 2 * kDallasLen, dallas);
  out.Line("%-4.4s%-22.22s%14.14s", "13.", xPgm_EmpDesc[kDallas], dallas);
  out.Line("%-4.4s%-34.34s%2.2s", "14.", xPgm_EmpDesc[kMgrMcr], YesNo(flags & kFlagMgrMcr));
  out.Line("%-4.4s%-34.34s%2.2s", "15.", xPgm_EmpDesc[kMgrDallas], YesNo(flags & kFlagMgrDallas));
  out.Line("%-4.4s%-26.26s%10.10s", "16.", xPgm_EmpDesc[kSaleArea],
           xSaleAreaDesc[(flags & kFlagLeftHand) ? 0 : 1]);
  out.Line("%40s", " ");
}

void PrintAuthority(ListingPrinter& out, const AuthRow& row, const uint8_t levels[kLevels][kAuthRecLen]) {
  const char* yn[kLevels];
  // One answer for each level, taken from the same byte and mask of that level's record. The byte
  // index must stay below the 20-byte record length.
  for (int l = 0; l < kLevels; ++l) yn[l] = YesNo(levels[l][row.byte] & row.mask);
  out.Line("%-30.30s %1.1s%1.1s%1.1s%1.1s%1.1s%1.1s%1.1s%1.1s%1.1s", row.caption, yn[0], yn[1], yn[2], yn[3], yn[4],
           yn[5], yn[6], yn[7], yn[8]);
}

}  // namespace

void MaskSocialSecurity(const uint8_t stored[12], char out[13]) {
  FieldText(stored, kNameLen, out);
  // Kept as a signed int: for a text shorter than four characters len - 4 is negative and the loop
  // does not run, where an unsigned length would wrap. "123456789" becomes "*****6789".
  const int len = int(std::strlen(out));
  for (int i = 0; i < len - 4; ++i) out[i] = '*';
}

int PScanPrt_EmployeeRange(remote_global* ctx, uint16_t from, uint16_t to, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    // The counter is wider than the range's 16 bits, so a `to` of 65535 still ends the loop. A
    // `from` of 0, or one above `to`, prints nothing.
    for (uint32_t n = from; n >= 1 && n <= to; ++n) {
      uint8_t rec[kEmpRecLen] = {};
      // The first record that cannot be read ends the range, so later employees are not tried.
      if (GetFileRec(F_CASHIER, uint16_t(n - 1), 1, rec, sizeof rec) != 1) break;
      PrintEmployee(out, int(n), rec);
    }
    return 0;
  });
}

// Mode 0 lists the 20 job codes and mode 1 the 50 pay rates; another mode prints no line.
int PScanPrt_JobPayRate(remote_global* ctx, uint16_t mode, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    char caption[24];
    if (mode == 0) {
      out.Title(xPgm_Edit[0]);
      for (int i = 1; i <= kJobCodes; ++i) {
        // Cleared for each record, so nothing of the previous name can carry over into this line.
        uint8_t rec[kJobNameLen] = {};
        GetFileRec(F_JOBCODE, uint16_t(i - 1), 1, rec, sizeof rec);
        char name[kJobNameLen + 1];
        FieldText(rec, kJobNameLen, name);
        std::snprintf(caption, sizeof caption, xPgm_Edit[2], i);
        out.Line("%-27.27s%-13.13s", caption, name);
      }
    } else if (mode == 1) {
      out.Title(xPgm_Edit[1]);
      const uint8_t decimals = uint8_t(Opt(smode::kDecimalPosition));
      for (int i = 1; i <= kPayRates; ++i) {
        uint8_t rec[kPayRateLen] = {};
        GetFileRec(F_PAYRATE, uint16_t(i - 1), 1, rec, sizeof rec);
        // Room for four digits and the terminator; DisplayNumber then applies the programmed
        // decimal position.
        char digits[5];
        Bcd2Str(digits, rec, 4);
        std::snprintf(caption, sizeof caption, xPgm_Edit[3], i);
        out.Line("%-35.35s%5.5s", caption, DisplayNumber(digits, 4, decimals, 0));
      }
    }
    return 0;
  });
}

int PScanPrt_Authority(remote_global* ctx, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    uint8_t levels[kLevels][kAuthRecLen] = {};
    // All nine levels are loaded before printing, because each authority row shows the nine levels
    // side by side.
    for (int l = 0; l < kLevels; ++l) GetFileRec(F_AUTH_OPT, uint16_t(l), 1, levels[l], kAuthRecLen);
    out.Title(apubAuthTitle);
    for (int l = 0; l < kLevels; ++l) {
      char caption[24], desc[kAuthDescLen + 1];
      std::snprintf(caption, sizeof caption, kLevelDescription, l + 1);
      FieldText(levels[l], kAuthDescLen, desc);
      out.Line("%-27.27s%-13.13s", caption, desc);
    }
    // The 28-column caption and " : " take 31 columns, the same as a row's caption and blank, so
    // each level digit stands above its own column of answers.
    out.Line("%28.28s : 123456789", apubAuthLevel);
    for (const AuthRow& row : kAuthRows) {
      PrintAuthority(out, row, levels);
      // The extra row belongs directly after item 38 and is tied to that caption's text: if the
      // number in the table changes, this test has to change with it.
      if (std::strncmp(row.caption, "38.", 3) == 0) PrintAuthority(out, kAuthRowSMode, levels);
    }
    out.Line("%40s", " ");
    return 0;
  });
}

int PScanPrt_GroupByEmployeeByRange(remote_global* ctx, uint16_t from, uint16_t to, const uint8_t* route, int pass) {
  return ListOnPrinters(ctx, route, pass, [&](ListingPrinter& out) {
    for (uint32_t n = from; n >= 1 && n <= to; ++n) {
      uint8_t rec[kGroupSlots] = {};
      if (GetFileRec(F_GRP_BY_E, uint16_t(n - 1), 1, rec, sizeof rec) != 1) break;
      out.Line(xPgm_GrpByEmp[0], int(n));
      out.Line("%-13.13s%-16.16s%-11.11s", xPgm_GrpByEmp[2], xPgm_GrpByEmp[3], xPgm_GrpByEmp[4]);
      out.Line("--           ------         ------------");
      for (int i = 0; i < kGroupSlots; ++i) {
        // The descriptor starts as a blank and stays so when the slot is empty or its group record
        // cannot be read.
        char digits[3], desc[kGroupDescLen + 1] = " ";
        Bcd2Str(digits, rec + i, 2);
        // Slot value 12 prints as "12" and takes its descriptor from group record 11; 0 means no
        // group and reads nothing.
        if (const int g = Chgto10(rec[i]); g > 0) {
          uint8_t group[kGroupRecLen] = {};
          if (GetFileRec(F_GROUP, uint16_t(g - 1), 1, group, sizeof group) == 1) FieldText(group, kGroupDescLen, desc);
        }
        out.Line("%02d             %-2.2s           %-12.12s", i + 1, digits, desc);
      }
      out.Line("%40s", " ");
    }
    return 0;
  });
}

// The range is captured by value for the callback. The result is 0 whatever the listing run
// returned, as in the three entries below.
int P_SCAN_Prt_EmployeeRange(uint16_t from, uint16_t to) {
  RunListing([=](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_EmployeeRange(ctx, from, to, route, pass);
  });
  return 0;
}

// `which` is passed on as the mode: 0 for job codes, 1 for pay rates.
int P_SCAN_Prt_JobPayRate(uint16_t which) {
  RunListing([=](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_JobPayRate(ctx, which, route, pass);
  });
  return 0;
}

int P_SCAN_Prt_Authority() {
  RunListing([](remote_global* ctx, const uint8_t* route, int pass) { return PScanPrt_Authority(ctx, route, pass); });
  return 0;
}

// As with the employee range, a `from` of 0 prints nothing and the first unreadable record ends
// the listing.
int P_SCAN_Prt_GroupByEmployeeByRange(uint16_t from, uint16_t to) {
  RunListing([=](remote_global* ctx, const uint8_t* route, int pass) {
    return PScanPrt_GroupByEmployeeByRange(ctx, from, to, route, pass);
  });
  return 0;
}
