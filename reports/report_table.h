// The report engine's table of the 70 reports (body, titles, totals file by
// level, consolidation file), the job record of the report being run, the
// run options of every report, register sets, and the run itself.
//
// Reports run in one task at a time (the GUI task, or the timer task for the
// back office's pre-poll list): the job record and the run options are
// single globals without a lock.
#pragma once
#include <cstdint>

struct remote_global;

inline constexpr int kReportCount = 70;
inline constexpr int kRepOptCount = 69;  // report 70 keeps its options apart

inline constexpr int kRptPageFull = -301;      // the screen page is full (never shown)
inline constexpr int kRptCancelled = -302;     // cancelled, nothing to show (never shown)

// The job record: what is being run.
struct xz_opt {
  uint8_t ubJobFlagA;  // 0x01 changed PLUs only, 0x02 PLU columns, 0x08 cash declared, 0x20 group bodies, 0x80 string report
  uint8_t ubJobFlagB;  // 0x02 no column titles, 0x04/0x08 report 16 follows 14/15
  uint8_t ubJobFlagC;  // 0x20 next line red, 0x40 the report goes to an upload file
  uint8_t ubCollect;   // bits 1-2 collection kind, 0x08 no register line, 0x20 every register, 0x40 inventory edit
  uint8_t ubJobMode;   // bits 1-3 level index, bits 5-6 network choice, bit 7 lines to the display list
  uint8_t ubJobState;  // 0x02 E.J.-full warning pending, 0x10 dialogs' own, 0x20 last page shown, 0x40 drawer opened
  uint8_t ubDest;      // 0 screen list, 1 printer or file, 5 electronic journal copy
  uint8_t ubXZ;        // 0 X, 1 Z
  uint16_t uwPluLocFrom, uwPluLocTo;
  uint16_t uwRegNo;    // the other register whose files were collected
  char acFromCode[19], acToCode[19];
  uint16_t uwGroup, uwFromGroup, uwToGroup;
  uint16_t uwEmpNo;
  uint16_t uwShiftNo;
  uint16_t uwPrinter;   // the print destination byte (system printer, or 99 'c' the report file)
  uint16_t uwPrtState;  // the print job's line counter
  uint16_t uwRptNo;
  int32_t slPageNext, slPageStart;
  uint16_t uwLines;
  uint16_t uwPageKey;
};
extern xz_opt xOptXz;

// Flags of the job record.
inline constexpr uint8_t kJobAChangedPlus = 0x01, kJobAPluColumns = 0x02, kJobACashDeclared = 0x08,
                         kJobAStringReport = 0x80;
inline constexpr uint8_t kJobBNoTitles = 0x02, kJobBAfter14 = 0x04, kJobBAfter15 = 0x08;
inline constexpr uint8_t kJobCRed = 0x20, kJobCUpload = 0x40;
inline constexpr uint8_t kCollectKind = 0x06, kCollectNoRegLine = 0x08, kCollectAll = 0x20;
// The inventory edit closed while actual inventory entries are enforced before Z1.
inline constexpr uint8_t kCollectInvEdited = 0x40;
inline constexpr uint8_t kJobModeDisplay = 0x80;
inline constexpr uint8_t kJobStateEjWarn = 0x02, kJobStateLastPage = 0x20, kJobStateDrawer = 0x40;
inline constexpr uint8_t kDestScreen = 0, kDestPrinter = 1, kDestEj = 5;

// One half (X or Z) of a report's run options.
struct rep_half {
  uint8_t ubMode;     // bits 1-3 level index, bits 5-6 network mode, bit 7 the run's extra choice
  uint8_t ubOptions;  // the selection dialog's options of the report
  uint8_t aubRegs[6]; // the selected registers
};
struct rep_opt {
  rep_half x, z;
};
extern rep_opt axRepOpt[kRepOptCount];

// Mode byte fields (of a run-options half and of ubJobMode).
inline int ModeLevel(uint8_t mode) { return (mode >> 1) & 0x07; }
inline int ModeNetwork(uint8_t mode) { return (mode >> 5) & 0x03; }
inline uint8_t WithLevel(uint8_t mode, int level) { return uint8_t((mode & ~0x0E) | ((level & 0x07) << 1)); }
inline uint8_t WithNetwork(uint8_t mode, int net) { return uint8_t((mode & ~0x60) | ((net & 0x03) << 5)); }

// The run options of `report` (1..70; 68 shares report 3's), the half of
// `xz`; nullptr for any other number.
rep_opt* RepOptOf(int report);
rep_half* RepHalf(int report, int xz);
// The half of the job's X/Z.
rep_half* CurHalf(int report);
// Clears the run options of every report.
void ClearRepOpt();

// Registers whose totals were collected for the consolidated report.
extern uint16_t auwActiveReg[33];
// The register selection of a batch of report uploads: 0 none, 1 ask once, 2 use xRegSel.
extern uint8_t ubFtpIRC;
extern uint8_t xRegSel[8];
// The last print driver run printed the report.
extern uint8_t ubGlPrinted;
// One byte per employee: clocked out by the time-keeping Z.
extern uint8_t ub_tmio[1000];

// The report table: body and report number, then an all-zero end entry.
using XzBody = int (*)(int report);
struct xz_func {
  XzBody body;
  uint16_t uwRptNo;
};
extern xz_func XzFunc[kReportCount + 1];

// Printed titles (33 characters, blank-padded): reports 1..67, then 70.
extern const char xRepMenuX[68][34];
// The printed title of a report without trailing blanks; "" for none.
const char* ReportTitle(int report, char* out, int size);

// Totals files.
int Rnum2Fnum(int report);
int Rnum2ColNum(int report);
int Fnum2Rnum4ftp(int file);
int GetZinx(int file);
uint16_t GetPinx(int file);
// Z counter slot of a report's file (99 none), and the counter read (0..9998).
int GetZcntInx(int file, int report);
int ZcntValue(int level, int slot);

// Register sets: registers 1..32, six a byte in bits 0x02 0x04 0x08 0x20 0x40 0x80.
int SetAllReg(uint8_t set[6]);
int IsSelectedReg(const uint8_t set[6], int reg);
void SelectReg(uint8_t set[6], int reg);
int ChkAllPrtFail(const int32_t* results, int count);

// The context reports run on (the terminal's own unless a driver set another).
remote_global* RptContext();
void SetRptContext(remote_global* ctx);

// The level-1 time-keeping Z: -145 without a time-keeping register, -219
// while an employee is clocked in (unless the REPORT options allow it), a
// read error, or 0.
int TimeKeepZGuard();

// Runs `report` once to the destination of the job record.
int XZReportRun(int report, int level, int network, int xz);
// The body again for another screen page; -67 for a number not in the table.
int XZReportRunCont(int report);
