// The report table, the job record, the run options and the run.
#include "reports/report_table.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "net/irc_requests.h"
#include "reports/report_bodies.h"
#include "reports/report_collect.h"
#include "reports/report_consol.h"
#include "reports/report_string.h"
#include "reports/report_timeclock.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"

// This record is shared by the whole run. CurHalf picks the X or Z options by its ubXZ, and the
// file lookups of report 52 read its uwShiftNo, so both must be set before those helpers are
// called.
xz_opt xOptXz{};
// Entry report - 1 belongs to a report. Go through RepOptOf rather than indexing directly, since
// reports 68 and 70 don't follow that rule.
rep_opt axRepOpt[kRepOptCount]{};
// A zero entry marks a register that took no part. A string report clears entries here so that
// only registers present in each of its collections stay listed.
uint16_t auwActiveReg[33]{};
// At 1, the next XZReportRun stores its register selection in xRegSel and moves this to 2. At 2,
// later runs take that selection over without asking.
uint8_t ubFtpIRC = 0;
// Only the first six bytes hold the register set, in the layout of SelectReg.
uint8_t xRegSel[8]{};
uint8_t ubGlPrinted = 0;
uint8_t ub_tmio[1000]{};

// Rows 0 to 66 are reports 1 to 67, but the last row is report 70. Reports 68 and 69 have no row,
// and ReportTitle names them itself. Names are padded to 33 characters plus the terminator.
const char xRepMenuX[68][34] = {
    "FINANCIAL                        ",  // 1
    "SALES BY TIME PERIODS            ",  // 2
    "ALL PLUS                         ",  // 3
    "FROM/TO PLUS                     ",  // 4
    "PLUS BY GROUP                    ",  // 5
    "PLUS BY GROUP FOR SELECTED GROUP ",  // 6
    "TOP 20 PLUS                      ",  // 7
    "PLU ZERO SALES                   ",  // 8
    "PLU ZERO SALES BY GROUP          ",  // 9
    "PLU SALES BY PRICE LEVEL         ",  // 10
    "MIX AND MATCH                    ",  // 11
    "NOT FOUND PLU                    ",  // 12
    "EMPLOYEES                        ",  // 13
    "INDIVIDUAL EMPLOYEE              ",  // 14
    "EMPLOYEE CURRENTLY SIGNED ON     ",  // 15
    "GROUPS BY EMPLOYEE               ",  // 16
    "GROUPS                           ",  // 17
    "FROM/TO GROUPS                   ",  // 18
    "SELECTIVE GROUP                  ",  // 19
    "DRAWER TOTALS                    ",  // 20
    "DRAWER 1/2                       ",  // 21
    "LABOR GROUPS                     ",  // 22
    "SALES AND LABOR %                ",  // 23
    "DAILY SALES                      ",  // 24
    "GROUPS BY TIME PERIODS           ",  // 25
    "DESTINATION1 BY TIME PERIODS     ",  // 26
    "DESTINATION2 BY TIME PERIODS     ",  // 27
    "DESTINATION3 BY TIME PERIODS     ",  // 28
    "DESTINATION4 BY TIME PERIODS     ",  // 29
    "DESTINATION5 BY TIME PERIODS     ",  // 30
    "DESTINATION6 BY TIME PERIODS     ",  // 31
    "DESTINATION7 BY TIME PERIODS     ",  // 32
    "DESTINATION8 BY TIME PERIODS     ",  // 33
    "DESTINATION9 BY TIME PERIODS     ",  // 34
    "DESTINATION10 BY TIME PERIODS    ",  // 35
    "TRACK 1 BY TIME PERIODS          ",  // 36
    "TRACK 2 BY TIME PERIODS          ",  // 37
    "TRACK 3 BY TIME PERIODS          ",  // 38
    "TRACK 4 BY TIME PERIODS          ",  // 39
    "OPEN CHECK FOR TRACK 1           ",  // 40
    "OPEN CHECK FOR TRACK 2           ",  // 41
    "OPEN CHECK FOR TRACK 3           ",  // 42
    "OPEN CHECK FOR TRACK 4           ",  // 43
    "OPEN CHECK FOR SELECTED EMPLOYEE ",  // 44
    "OPEN CHECK FOR CURRENT EMPLOYEE  ",  // 45
    "OPEN CHECK FOR TRACK 1,2,3,&4    ",  // 46
    "PRODUCT MIX                      ",  // 47
    "PRODUCT PROJECTIONS              ",  // 48
    "STATION TOTALS                   ",  // 49
    "ACTIVE EMPLOYEES                 ",  // 50
    "TIME KEEPING                     ",  // 51
    "DAY SHIFT                        ",  // 52
    "INVENTORY                        ",  // 53
    "PLU STOCK                        ",  // 54
    "STOCK BY PLU RANGE               ",  // 55
    "STOCK BY GROUP                   ",  // 56
    "STOCK BY INDIVIDUAL GROUP        ",  // 57
    "FOOD COST                        ",  // 58
    "PLU MINIMUM STOCK                ",  // 59
    "ELECTRONIC JOURNAL               ",  // 60
    "STRING REPORT #1                 ",  // 61
    "STRING REPORT #2                 ",  // 62
    "STRING REPORT #3                 ",  // 63
    "STRING REPORT #4                 ",  // 64
    "CUSTOM                           ",  // 65
    "PREPOLL                          ",  // 66
    "OUTSTANDING INTERRUPT BALANCES   ",  // 67
    "CLOCKED IN EMPLOYEES             ",  // 70
};

namespace {

// Report 70 has no entry of its own in axRepOpt; a run still stores its
// level and network scope for the header, so it keeps them here.
rep_opt g_repOpt70{};
// While this is null, RptContext falls back to GetECRpxgp.
remote_global* g_rptCtx = nullptr;

constexpr uint16_t kNone = 0;

// The files of one report: its totals by zero-based level, and the file its collection uses. A 0
// stands for no file.
struct report_files {
  uint16_t level[5];
  uint16_t col;
};
constexpr report_files Lv(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint16_t e, uint16_t col) {
  return {{a, b, c, d, e}, col};
}
// For reports that use the same file whatever level is chosen.
constexpr report_files All(uint16_t f, uint16_t col) { return {{f, f, f, f, f}, col}; }

// The five level files sit at the same place in each level set: 110 is one past 109, and 153 is
// one past 152. GetPinx relies on this regular spacing.
constexpr report_files kFin = Lv(110, 153, 189, 222, 255, 288);
constexpr report_files kPlu = Lv(114, 157, 193, 226, 259, 292);
constexpr report_files kCash = Lv(112, 155, 191, 224, 257, 290);
constexpr report_files kGrp = Lv(109, 152, 188, 221, 254, 287);
constexpr report_files kClkio = Lv(113, 156, 192, 225, 258, 291);
constexpr report_files kStock = All(97, 316);
constexpr report_files kNoFile = All(kNone, kNone);
// Reports 26 to 35 (DEST1..10 by time) and 52 (by shift) are computed.
constexpr report_files kComputed = kNoFile;

// Indexed by report - 1. Rnum2Fnum and Rnum2ColNum answer reports 26 to 35 and 52 by arithmetic
// before they get here, so those zero rows are not read by them.
constexpr report_files kFiles[kReportCount] = {
    kFin,                                 // 1
    Lv(111, 154, 190, 223, 256, 289),     // 2
    kPlu, kPlu, kPlu, kPlu, kPlu, kPlu, kPlu, kPlu,  // 3..10
    Lv(140, 177, 210, 243, 276, 323),     // 11
    All(56, 322),                         // 12
    kCash, kCash, kCash,                  // 13..15
    Lv(139, 176, 209, 242, 275, 321),     // 16
    kGrp, kGrp, kGrp,                     // 17..19
    kFin, kFin,                           // 20, 21
    kClkio,                               // 22
    All(113, 291),                        // 23
    All(158, 293),                        // 24
    Lv(115, 159, 194, 227, 260, 294),     // 25
    kComputed, kComputed, kComputed, kComputed, kComputed,  // 26..30
    kComputed, kComputed, kComputed, kComputed, kComputed,  // 31..35
    Lv(126, 170, 205, 238, 271, 305),     // 36
    Lv(127, 171, 206, 239, 272, 306),     // 37
    Lv(128, 172, 207, 240, 273, 307),     // 38
    Lv(129, 173, 208, 241, 274, 308),     // 39
    All(88, 88), All(89, 89), All(90, 90), All(91, 91),  // 40..43
    All(91, kNone), All(91, kNone), All(91, kNone),      // 44..46
    Lv(131, 174, kNone, kNone, kNone, 310),  // 47
    All(317, 320),                        // 48
    All(138, 319),                        // 49
    All(112, 290),                        // 50
    kClkio,                               // 51
    kComputed,                            // 52
    All(130, 309),                        // 53
    kStock, kStock, kStock, kStock,       // 54..57
    All(114, 292),                        // 58
    All(84, kNone),                       // 59
    All(100, kNone),                      // 60
    All(30, kNone), All(30, kNone), All(30, kNone), All(30, kNone),  // 61..64
    All(137, kNone),                      // 65
    kNoFile,                              // 66
    All(98, kNone),                       // 67
    All(114, kNone),                      // 68
    All(87, kNone),                       // 69
    All(79, kNone),                       // 70
};

// Z counter slot of each report (99 none); report 52 goes by its shift file.
constexpr uint8_t kZSlot[kReportCount] = {
    1,  2,  4,  39, 40, 41, 99, 99, 99, 42,  // 1..10
    57, 56, 3,  43, 48, 55, 0,  54, 44, 99,  // 11..20
    99, 45, 29, 22, 5,  6,  7,  8,  9,  10,  // 21..30
    11, 12, 13, 14, 15, 16, 17, 18, 19, 31,  // 31..40
    32, 33, 34, 35, 36, 37, 21, 24, 49, 99,  // 41..50
    46, 25, 20, 50, 51, 52, 53, 38, 30, 47,  // 51..60
    99, 99, 99, 99, 23, 99, 58, 99, 60, 99,  // 61..70
};

// Each byte of a register set holds six registers, and bits 0x01 and 0x10 stay unused. Register 8
// gives 7 / 6 = 1 and 7 % 6 = 1, so it is bit 0x04 of byte 1.
constexpr uint8_t kRegBits[6] = {0x02, 0x04, 0x08, 0x20, 0x40, 0x80};

// Report number of a file's place in its level set.
constexpr int kLevel1Rnum[34] = {17, 1,  2,  13, 51, 3,  25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                                 36, 37, 38, 39, 53, 47, 22, 52, 52, 52, 52, 65, 49, 16, 11, 68, 70};
// The second set has report 24 at place 6 (file 158), which moves the later reports one place on
// from the first set until report 53, which is absent here.
constexpr int kLevel2Rnum[26] = {17, 1,  2,  13, 51, 3,  24, 25, 26, 27, 28, 29, 30,
                                 31, 32, 33, 34, 35, 36, 37, 38, 39, 47, 22, 16, 11};
// Shared by the third, fourth and fifth level sets, whose files follow the same order.
constexpr int kLevelNRnum[23] = {17, 1,  2,  13, 51, 3,  25, 26, 27, 28, 29, 30,
                                 31, 32, 33, 34, 35, 36, 37, 38, 39, 16, 11};

constexpr int kTimeKeepReport = 51;
// Offset of a 16-bit punch count, low byte first. An odd count means a clock-in without its
// clock-out.
constexpr int kPunchCountAt = 46;

}  // namespace

// Returns 0 when the time keeping Z may run, otherwise a negative error. It reads the punch
// records from the programmed time in/out register and refuses at the first employee still clocked
// in. The string report chain calls it too and skips the step on an error.
int TimeKeepZGuard() {
  const long reg = OptBcdValue(smode::kTimeInOutRegister);
  if (reg == 0) return kErrTimeInOutRegRequired;
  // The option waives only the search for open punches; the register must be programmed even then.
  if (Opt(report::kTimeKeepingZ1WhileClockedIn)) return 0;
  const int size = paxFileTab ? paxFileTab[F_CLKIO1].size : 0;
  // Both count bytes, at 46 and 47, must lie inside the record, so fewer than 48 bytes is refused
  // before the buffer is read.
  if (size < kPunchCountAt + 2) return kErrWrongFile;
  // With no used records, last becomes -1, the loop doesn't run and the Z is allowed.
  int first = 0, last = int(paxFileTab[F_CLKIO1].used) - 1;
  // Employee numbers start at 1 and records at 0, so employee 7 checks record 6 alone.
  if (xOptXz.uwEmpNo != 0) first = last = xOptXz.uwEmpNo - 1;
  std::vector<uint8_t> rec(size_t(size), 0);
  for (int i = first; i <= last; ++i) {
    // A failed read refuses the Z, because the employee's state is then unknown.
    if (int rc = IrcGetFileRec(int(reg), F_CLKIO1, i, 1, size, rec.data(), 0); rc < 0) return rc;
    const uint16_t punches = uint16_t(rec[kPunchCountAt] | rec[kPunchCountAt + 1] << 8);
    if (punches & 0x01) return kErrZ1TimeKeeping;
  }
  return 0;
}

// Searched by number, not by position: report 67 stands before 66. Reports that share a body are
// told apart by the number passed to it. The null entry ends both search loops and must stay last.
xz_func XzFunc[kReportCount + 1] = {
    {XzRptFin, 1},
    {XzRptSalByTimPer, 2},
    {XzRptAllPlu, 3},
    {XzRptAllPlu, 4},
    {XzRptAllPlu, 5},
    {XzRptAllPlu, 6},
    {XzRptAllPlu, 7},
    {XzRptAllPlu, 8},
    {XzRptAllPlu, 9},
    {XzRptAllPlu, 10},
    {XzRptMixMatch, 11},
    {XzRptNfPlu, 12},
    {XzRptEmp, 13},
    {XzRptIndEmp, 14},
    {XzRptEmpCurSigOn, 15},
    {XzRptGrpByEmp, 16},
    {XzRptGrp, 17},
    {XzRptGrp, 18},
    {XzRptSelectGrp, 19},
    {XzRptDrwTot, 20},
    {XzRptDrw123, 21},
    {XzRptLabGrp, 22},
    {XzRptSalLabPer, 23},
    {XzRptDaiSal, 24},
    {XzRptGrpByTimPer, 25},
    {XzRptEatInByTimPer, 26},
    {XzRptTakOutByTimPer, 27},
    {XzRptDriThrByTimPer, 28},
    {XzRptDriThrByTimPer, 29},
    {XzRptDriThrByTimPer, 30},
    {XzRptDriThrByTimPer, 31},
    {XzRptDriThrByTimPer, 32},
    {XzRptDriThrByTimPer, 33},
    {XzRptDriThrByTimPer, 34},
    {XzRptDriThrByTimPer, 35},
    {XzRptTra1ByTimPer, 36},
    {XzRptTra2ByTimPer, 37},
    {XzRptTra3ByTimPer, 38},
    {XzRptTra4ByTimPer, 39},
    {XzRptOpnChkTrk, 40},
    {XzRptOpnChkTrk, 41},
    {XzRptOpnChkTrk, 42},
    {XzRptOpnChkTrk, 43},
    {XzRptOpnChkForEmp, 44},
    {XzRptOpnChkForEmp, 45},
    {XzRptOpnChkTrk, 46},
    {XzRptProdMix, 47},
    {XzRptProdProj, 48},
    {XzRptStaTot, 49},
    {XzRptActEmp, 50},
    {XzRptTimeKeep, 51},
    {XzRptDayShift, 52},
    {XzRptInv, 53},
    {XzRptPluStock, 54},
    {XzRptStockByRange, 55},
    {XzRptStockByGroup, 56},
    {XzRptStockByGroup, 57},
    {XzRptFoodCost, 58},
    {XzRptPluMinStk, 59},
    {XzRptEJ, 60},
    {XzRptStrRep, 61},
    {XzRptStrRep, 62},
    {XzRptStrRep, 63},
    {XzRptStrRep, 64},
    {XzRptCusRep, 65},
    {XzRptClkInt, 67},
    {XzRptPrePoll, 66},
    {XzRptAllPlu, 68},
    {XzRptDelivery, 69},
    {XzRptEmpClockIn, 70},
    {nullptr, 0},
};

// Writes the report's name without its padding and returns out. An unknown number gives an empty
// text. The size must be at least 1, since the terminator is written in any case.
const char* ReportTitle(int report, char* out, int size) {
  const char* src = report >= 1 && report <= 67 ? xRepMenuX[report - 1]
                    : report == 68              ? "BUY1 GET1 FREE"
                    : report == 69              ? "DELIVERY"
                    : report == 70              ? xRepMenuX[67]
                                                : "";
  int n = int(strnlen(src, 33));
  while (n > 0 && src[n - 1] == ' ') --n;
  // Keeps room for the terminator: a size of 8 takes at most 7 characters.
  if (n > size - 1) n = size - 1;
  std::memcpy(out, src, size_t(n));
  out[n] = 0;
  return out;
}

// Report 68 shares the options of report 3, so a change made for one shows in the other. Numbers
// without options give null.
rep_opt* RepOptOf(int report) {
  if (report == 68) report = 3;
  if (report == 70) return &g_repOpt70;
  if (report < 1 || report > kRepOptCount) return nullptr;
  return &axRepOpt[report - 1];
}

// Points into the live options, not at a copy. The string reports change them for one run and
// therefore keep a copy to put back.
rep_half* RepHalf(int report, int xz) {
  rep_opt* o = RepOptOf(report);
  if (!o) return nullptr;
  return xz ? &o->z : &o->x;
}

rep_half* CurHalf(int report) { return RepHalf(report, xOptXz.ubXZ); }

// Report 70's options lie outside the array and would outlive the memset.
void ClearRepOpt() {
  std::memset(axRepOpt, 0, sizeof axRepOpt);
  g_repOpt70 = rep_opt{};
}

// Finds the totals file at the level stored in the current X or Z options, so ubXZ and that level
// must be set first. Returns 0 when there is no file.
int Rnum2Fnum(int report) {
  const rep_half* h = CurHalf(report);
  if (!h) return 0;
  const int level = ModeLevel(h->ubMode);
  if (level > 4) return 0;
  if (report >= 26 && report <= 35) {
    // Report 26 is file 116 at level 0 and 160 at level 1. These fill the gap between the files of
    // reports 25 and 36 in each set.
    static constexpr int kAdd[5] = {90, 134, 169, 202, 235};
    return report + kAdd[level];
  }
  if (report == 52) {
    // The shift picks the file here, not the level: shifts 1 to 4 are files 133 to 136.
    const int shift = xOptXz.uwShiftNo;
    return shift >= 1 && shift <= 4 ? 132 + shift : 0;
  }
  // For report 68 the level comes from report 3's options, but the file comes from its own row.
  return kFiles[report - 1].level[level];
}

// Collection files don't depend on the level. Reports 26 to 35 give 295 to 304, and the shifts of
// report 52 give 312 to 315.
int Rnum2ColNum(int report) {
  if (report < 1 || report > kReportCount) return 0;
  if (report >= 26 && report <= 35) return report + 269;
  if (report == 52) {
    const int shift = xOptXz.uwShiftNo;
    return shift >= 1 && shift <= 4 ? 311 + shift : 0;
  }
  return kFiles[report - 1].col;
}

// Tells which set a file belongs to: 0 to 4 for the levels, 5 for the collection files. Files
// below 109 also give 0, so a caller must check the lower bound itself.
int GetZinx(int file) {
  if (file < 152) return 0;
  if (file <= 187) return 1;
  if (file <= 220) return 2;
  if (file <= 253) return 3;
  if (file <= 286) return 4;
  return 5;
}

// Place of a file within its set: file 170 is in set 1, and 170 - 152 = 18. Collection files count
// from 287. A file below 109 wraps to a large number, such as 65535 for 108.
uint16_t GetPinx(int file) {
  static constexpr int kBase[5] = {109, 152, 188, 221, 254};
  const int z = GetZinx(file);
  return uint16_t(z < 5 ? file - kBase[z] : file - 287);
}

// Reverse lookup from a level file to one report. Where several reports share a file, only one is
// named: file 114 gives 3, although reports 4 to 10 read it too. Collection files and unlisted
// places give 0.
int Fnum2Rnum4ftp(int file) {
  if (file < 109 || file > 286) return 0;
  const int p = GetPinx(file);
  switch (GetZinx(file)) {
    case 0: return p < 34 ? kLevel1Rnum[p] : 0;
    case 1: return p < 26 ? kLevel2Rnum[p] : 0;
    default: return p < 23 ? kLevelNRnum[p] : 0;
  }
}

// Report 52 has one counter per shift: files 133 to 136 and their collection files 312 to 315 both
// give slots 25 to 28. A result of 99 means no counter.
int GetZcntInx(int file, int report) {
  if (report < 1 || report > kReportCount) return 99;
  if (report == 52) {
    if (file >= 133 && file <= 136) return 25 + file - 133;
    if (file >= 312 && file <= 315) return 25 + file - 312;
    return 99;
  }
  return kZSlot[report - 1];
}

int ZcntValue(int level, int slot) {
  if (level < 0 || level > 4 || slot < 0 || slot >= 99 || !pxData) return 0;
  // Each level has 99 two-byte counters in a row: level 1, slot 2 is counter 101, at byte 202 from
  // the start.
  return GetPgmU16(sysvar::kZCounters + 2 * uint32_t(level * 99 + slot));
}

// Selects the programmed register range, cut to 1 to 32, but returns the upper end as programmed.
// A range of 0 to 40 selects 1 to 32 and returns 40; a start above the end leaves the set empty.
int SetAllReg(uint8_t set[6]) {
  std::memset(set, 0, 6);
  const long first = OptBcdValue(smode::kIrcFromRegister), last = OptBcdValue(smode::kIrcToRegister);
  for (long r = std::max(1L, first); r <= std::min(32L, last); ++r) SelectReg(set, int(r));
  return int(last);
}

int IsSelectedReg(const uint8_t set[6], int reg) {
  // Register 0 is looked up as register 1. SelectReg makes no such change and ignores 0.
  if (reg == 0) reg = 1;
  if (reg < 1 || reg > 32) return 0;
  return (set[(reg - 1) / 6] & kRegBits[(reg - 1) % 6]) ? 1 : 0;
}

void SelectReg(uint8_t set[6], int reg) {
  if (reg >= 1 && reg <= 32) set[(reg - 1) / 6] |= kRegBits[(reg - 1) % 6];
}

// One positive result is enough for 0. Otherwise the last negative one is returned, so -5, 0, -7
// gives -7. Zeros alone or an empty list give 0.
int ChkAllPrtFail(const int32_t* results, int count) {
  int last = 0;
  for (int i = 0; i < count; ++i) {
    if (results[i] > 0) return 0;
    if (results[i] < 0) last = results[i];
  }
  return last;
}

remote_global* RptContext() { return g_rptCtx ? g_rptCtx : GetECRpxgp(); }
void SetRptContext(remote_global* ctx) { g_rptCtx = ctx; }

// The full run of one report: time keeping checks, cash declaration, options, register selection,
// collection, then the body. A negative result from an earlier stage ends the run before the later
// ones. The first check reads xOptXz.ubXZ as the caller left it.
int XZReportRun(int report, int level, int network, int xz) {
  if (report < 1 || report > kReportCount) return kErrWrongSequence;
  if (xOptXz.ubXZ == 1 && report == kTimeKeepReport && level == 0) {
    // Comes before TimeKeepZClockOut, so a refused Z returns without calling it.
    if (int rc = TimeKeepZGuard(); rc < 0) return rc;
    if (Opt(timekeep::kReclockAroundZ1))
      if (int rc = TimeKeepZClockOut(xOptXz); rc < 0) return rc;
  } else if (report == kTimeKeepReport && level == 0) {
    // The open pairs are closed for the run; the caller reopens them.
    if (int rc = DoXTimeInOut4Report(0); rc < 0) return rc;
  }
  // BUY1 GET1 FREE runs on report 3's options and never collects.
  const int opt_report = report == 68 ? 3 : report;
  if (Opt(report::kCashDeclCompulsory) && !(xOptXz.ubJobFlagA & kJobACashDeclared)) return kErrCashDeclaration;

  // Must be stored before CurHalf is called, which chooses the options by it.
  xOptXz.ubXZ = uint8_t(xz ? 1 : 0);
  rep_half* half = CurHalf(opt_report);
  // Rnum2Fnum reads the level back from here.
  half->ubMode = WithLevel(half->ubMode, level);
  // Reports not listed leave the setting as it was.
  switch (opt_report) {
    case 5: case 9: XzRptSetEnable(1); break;
    case 3: case 4: case 6: case 8: case 10: case 54: case 59: case 60: XzRptSetEnable(0); break;
    default: break;
  }

  if ((network != 0 && report != 68) || ubFtpIRC != 0) {
    // Registers are asked for only when the options hold no network scope and no selection is
    // carried over. Options that already have a scope keep their registers.
    if (ModeNetwork(half->ubMode) == 0 && ubFtpIRC != 2) {
      // The scope is set before the question, so a cancelled or empty selection must put the old
      // options back. Otherwise the next run would find a scope and not ask.
      const rep_half before = *half;
      std::memset(half->aubRegs, 0, sizeof half->aubRegs);
      half->ubMode = WithNetwork(half->ubMode, 1);
      // A selection that names no register is no selection; either way the
      // next run asks again instead of running over an empty set.
      static constexpr uint8_t kEmpty[6] = {};
      const int chosen = GetRegSelect(RptContext(), half->aubRegs, uint8_t(network));
      if (chosen < 0 || std::memcmp(half->aubRegs, kEmpty, 6) == 0) {
        *half = before;
        // A polling range that names no terminal is the installer's to mend: said, not cancelled.
        return chosen == kErrSystemRegRequired ? chosen : kRptCancelled;
      }
    }
    // The first run of a series saves its registers, and each later one copies them, so all of
    // them cover the same terminals.
    if (ubFtpIRC == 1) {
      std::memcpy(xRegSel, half->aubRegs, 6);
      ubFtpIRC = 2;
    } else if (ubFtpIRC == 2) {
      std::memcpy(half->aubRegs, xRegSel, 6);
      half->ubMode = WithNetwork(half->ubMode, 1);
    }
  } else {
    // A local run drops any earlier selection, so a later network run asks again.
    std::memset(half->aubRegs, 0, sizeof half->aubRegs);
    half->ubMode = WithNetwork(half->ubMode, 0);
  }

  if (report != 68) {
    // The body runs only after a successful collection.
    if (int rc = OpenDrwColnCon(xz, report); rc < 0) return rc;
  }

  // Stays the result when no entry with a body matches.
  int rc = kErrWrongSequence;
  for (const xz_func* f = XzFunc;; ++f) {
    if (f->uwRptNo == report && f->body) {
      // Report 66 is the one body that gets 0 instead of its number.
      rc = f->body(report == 66 ? 0 : report);
      break;
    }
    if (f->uwRptNo == 0 && f->body == nullptr) break;
  }
  // Cleared before the result is checked, so a failed body doesn't leave it set.
  ubGlPrinted = 0;
  if (rc < 0) return rc;
  // Report 66 ends as cancelled even when its body succeeds, so callers must not take that code as
  // a failure.
  return report == 66 ? kRptCancelled : rc;
}

// Runs the body alone, without checks, register selection or collection. The caller must have set
// the options and collected first, as RunStep does for a step; its follow-up reports then reuse
// that collection.
int XZReportRunCont(int report) {
  for (const xz_func* f = XzFunc; f->body; ++f)
    if (f->uwRptNo == report) return f->body(report);
  return kErrWrongSequence;
}
