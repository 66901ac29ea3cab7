// String reports and the timed string reports.
#include "reports/report_string.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "devices/print.h"
#include "devices/print_hold.h"
#include "engine/core/time_act.h"
#include "engine/keys/employee.h"
#include "platform/data_root.h"
#include "platform/pwfail.h"
#include "reports/ftp/ftp_upload.h"
#include "reports/report_collect.h"
#include "reports/report_line.h"
#include "reports/report_names.h"
#include "reports/report_print.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/report_short_names.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

uint16_t auwTimeActStrRpt[4] = {};
uint8_t ubStrRptZFlag = 0;

namespace {

constexpr int kDailySales = 24, kTimeKeeping = 51, kFinancial = 1, kMinStock = 59, kGroupsByEmployee = 16;
constexpr int kMaxFtpRetries = 3;  // sends after the first one, for one whole run
constexpr int16_t kCodeEmployee = 40;
constexpr uint8_t kMainWindowReady = 0x08;
constexpr int kStepX = 0, kStepZ = 1, kStepChoice = 2;

// Set while hand-off code 11 runs the timed string reports (read by the
// timer task).
std::atomic<bool> g_timedRunning{false};

bool In(int r, std::initializer_list<int> list) {
  for (int x : list)
    if (x == r) return true;
  return false;
}
// Reports whose Z a string report never runs: a Z step of them is passed over.
bool ZStepPassedOver(int r) { return In(r, {7, 8, 9, 20, 21, 23, 48, 50}); }
// Reports that run as an X when the report selection dialog chose Z.
bool ChoiceRunsAsX(int r) { return ZStepPassedOver(r) || r == 70; }

// The track 1..4 of reports 36 to 39 has no totals by time period.
bool TrackByTimeMissing(int r) {
  if (r < 36 || r > 39) return false;
  const int file = 126 + (r - 36);  // T1_TM1..T4_TM1
  return paxFileTab == nullptr || paxFileTab[file].max == 0;
}

// Whether open checks or open clerk interrupts forbid a Z: 0, -172 or -181.
int OpenOrdersForbidZ(remote_global* ctx) {
  for (int t = 0; t < 4; ++t)
    if (!Opt(report::kAllowZWithOpenChecks[t]) && UseCheckNo(F_CHK_TBL1 + t) != 0) return kErrOpenOrders;
  if (!Opt(report::kAllowZWithOpenClerks)) {
    const int open = UseCheckNo(F_CLK_INT);
    if (open > (ctx->swEmpNo != 0 ? 1 : 0)) return kErrOpenClerks;
  }
  return 0;
}

void ShowError(remote_global* ctx, int rc) {
  if (rc < 0 && rc != kRptPageFull && rc != kRptCancelled) DispErr(ctx, rc);
}

// The short name of a step's report for its question.
std::string ShortName(int r) {
  if (r >= 1 && r <= kReportNameCount) {
    std::string name = apubRepName[r - 1];
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
  }
  char title[40];
  return ReportTitle(r, title, sizeof title);
}

// One run of one step's report: collection, body and follow-up reports.
// The collection's error ends the chain; the bodies' errors are shown.
int RunStep(remote_global* ctx, int r, int xz, bool first_collection, uint16_t active_before[33]) {
  if (!first_collection) std::memcpy(active_before, auwActiveReg, sizeof auwActiveReg);
  if (int rc = OpenDrwColnCon(xz, r); rc < 0) return rc;
  if (!first_collection) {
    // The header lists the registers that took part in every collection.
    for (int i = 0; i < 33; ++i)
      if (!active_before[i]) auwActiveReg[i] = 0;
  }
  ShowError(ctx, XZReportRunCont(r));
  if (r == kFinancial && Opt(rptprt::kMinStockAfterFinancial)) ShowError(ctx, XZReportRunCont(kMinStock));
  if (r >= 13 && r <= 15 && Opt(rptprt::kGroupsByEmployeeAfterEmployee))
    ShowError(ctx, XZReportRunCont(kGroupsByEmployee));
  return 0;
}

// The string report's chain, one pass.
int RunChain(int report, int reset, ResetAfter* after) {
  remote_global* ctx = RptContext();
  uint8_t rec[kStrRptSize] = {};
  if (int rc = GetFileRec(F_STR_REP, uint16_t(report - kStringReportFirst), 1, rec, sizeof rec); rc < 0) return rc;
  char title[26] = {};
  std::memcpy(title, rec + kStrRptNameAt, 25);
  const rep_half* own_half = CurHalf(report);
  const rep_half own = own_half ? *own_half : rep_half{};
  const int network = ModeNetwork(own.ubMode);
  const bool display = xOptXz.ubJobMode & kJobModeDisplay;

  char orders_text[48] = {}, clerks_text[48] = {};
  ErrorText(ctx, kErrOpenOrders, orders_text, sizeof orders_text);
  ErrorText(ctx, kErrOpenClerks, clerks_text, sizeof clerks_text);

  bool collected = false;
  uint16_t active_before[33] = {};
  int last_xz = -1;
  for (int step = 0; step < kStrRptSteps; ++step) {
    uint8_t* s = rec + 3 * step;
    const int r = BcdByte(s[2]);
    if (r == 0) continue;
    const int kind = (s[0] >> 1) & 0x03;
    const int choice = kind == kStepChoice ? GetRptXz() : 0;
    // A step that will be reset: the display dialog resets the string report.
    if ((kind == kStepZ && !ZStepPassedOver(r)) || (kind == kStepChoice && choice == 1 && !ChoiceRunsAsX(r)))
      ubStrRptZFlag = 1;
    if (ubTimeStrRepError) break;

    if (s[0] & kStepDeclined) {
      if (display) {
        s[0] &= uint8_t(~kStepDeclined);
        PutFileRec(F_STR_REP, uint16_t(report - kStringReportFirst), 1, rec, sizeof rec);
      }
      continue;
    }
    bool asked = false;
    if ((s[0] & kStepAsk) && reset == 0 && display) {
      const bool z = kind == kStepZ || (kind == kStepChoice && choice == 1);
      char question[96];
      std::snprintf(question, sizeof question, "[#%02d] [%c] [%s]\nTHIS REPORT IS POLLING?", step + 1, z ? 'Z' : 'X',
                    ShortName(r).c_str());
      uint8_t yes = 0;
      AreUSureWithMsgTitle(title, question, &yes, 0);
      if (yes != 1) {
        s[0] |= kStepDeclined;
        PutFileRec(F_STR_REP, uint16_t(report - kStringReportFirst), 1, rec, sizeof rec);
        continue;
      }
      asked = true;
    }
    const int level = BcdByte(s[1]);
    if ((level == 0 && r != kDailySales) || level > 5) continue;
    if ((r >= kStringReportFirst && r <= kStringReportLast) || r > kReportCount) continue;
    if (TrackByTimeMissing(r)) continue;

    int xz = 0;
    if (kind == kStepChoice) {
      if (xOptXz.ubJobFlagC & kJobCUpload) continue;
      xz = choice == 1 && !ChoiceRunsAsX(r) ? 1 : 0;
    } else if (kind == kStepZ) {
      xz = 1;
    }
    if (xz == 1) {
      if (int forbid = OpenOrdersForbidZ(ctx); forbid < 0) {
        if (reset == 0) {
          char line[kRptLineSize];
          std::snprintf(line, sizeof line, "%.30s #%d", forbid == kErrOpenOrders ? orders_text : clerks_text,
                        step + 1);
          PrintOneLine(ctx, line);
        }
        continue;
      }
      if (kind == kStepChoice) {
        std::memset(ub_tmio, 0, sizeof ub_tmio);
        if (r == kTimeKeeping && level == 1 && display && TimeKeepZGuard() < 0) continue;
      }
      if (kind == kStepZ && ZStepPassedOver(r)) continue;
    }
    xOptXz.ubXZ = uint8_t(xz);

    if (network == 0) {
      if (In(r, {22, 23, 49, 50, 51, 53})) continue;
      if (r != 15) xOptXz.uwEmpNo = 0;
    } else if (In(r, {12, 15, 60, 65})) {
      continue;
    }
    rep_half* half = RepHalf(r, xz);
    if (!half) continue;
    const rep_half kept = *half;
    half->ubMode = WithNetwork(half->ubMode, network);
    if (network != 0) std::memcpy(half->aubRegs, own.aubRegs, sizeof half->aubRegs);
    half->ubMode = uint8_t(WithLevel(half->ubMode, r == kDailySales ? 0 : level - 1) & ~0x80);
    last_xz = ChoiceRunsAsX(r) ? 0 : xz;

    int rc = 0;
    if (reset == 1 && xz == 1) {
      xz_opt job = xOptXz;
      ShowError(ctx, ResetRepMain(Rnum2Fnum(r), r, &job, 0, after));
    } else if (reset == 0 || display) {
      rc = RunStep(ctx, r, xz, !collected, active_before);
      collected = true;
    }
    // Put the step report's own options back whatever happened.
    *half = kept;
    if (rc < 0) return rc;
    if (asked) {
      ShowRpt();
      ClearRepOpt();
    }
  }
  if (last_xz >= 0) xOptXz.ubXZ = uint8_t(last_xz);
  xOptXz.uwPrinter = 0;
  return 0;
}

// The timed entry e (0..3) as programmed.
bool TimedEntry(int e, uint8_t rec[kTimeActStrSize]) {
  return GetFileRec(F_TIMEACT_STRING, uint16_t(e), 1, rec, kTimeActStrSize) >= 0;
}


// Signs the system-mode password on when nobody is signed on, as the
// employee key with the programmed password keyed.
void SignOnForReports(remote_global* ctx) {
  if (ctx->swEmpNo != 0 || ctx->ubSysPass) return;
  const long password = OptBcdValue(smode::kSystemClerkPassword);
  if (password <= 0) return;
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = kCodeEmployee;
  ev.swSubCode = kSubCodeNoSystemBox;
  std::snprintf(ev.acDigits, sizeof ev.acDigits, "%ld", password);
  RegFuncClerk(ctx, &ev);
}

void MakeStrRptFolder() {
  const std::string dir = ProgramDir() + "/strrpt";
  if (find_file(dir.c_str(), "", 0) != 0) ::mkdir(dir.c_str(), 0755);
}

// Prints, saves and sends one timed string report; false when its output
// failed. `out`, when given, is called once the report has left the
// terminal: with output 2 inside the bracket that holds its paper, and after
// each save, before the file is sent.
bool TimedOutput(remote_global* ctx, int output, int* retries, const std::function<void()>& out = {}) {
  if (output == 0 || output == 2) {
    const auto print = [&] {
      if (PrintXzReport(ctx, 0) < 0) ubTimeStrRepError = 1;
      if (!ubTimeStrRepError && out) out();
      return 0;
    };
    if (output == 2 && out) PrintCommitted(ctx, print);
    else print();
    if (ubTimeStrRepError) return false;
  }
  if (output == 1 || output == 2) {
    if (SaveXzReport(ctx, 0) < 0) {
      ubTimeStrRepError = 1;
      return false;
    }
    if (out) out();
    while (sendReptoFtp(0) <= 0 && *retries < kMaxFtpRetries) {
      ++*retries;
      if (SaveXzReport(ctx, 0) < 0) {
        ubTimeStrRepError = 1;
        return false;
      }
    }
  }
  return !ubTimeStrRepError;
}

}  // namespace

int XzRptStrRep(int report) { return XzRptStrRepMain(report, 0); }

int XzRptStrRepMain(int report, int reset, ResetAfter* after) {
  if (report < kStringReportFirst || report > kStringReportLast) return kErrWrongFile;
  xOptXz.ubJobFlagA |= kJobAStringReport;
  const int rc = RunChain(report, reset, after);
  xOptXz.ubJobFlagA &= uint8_t(~kJobAStringReport);
  return rc;
}

int PrintOneLine(remote_global* ctx, const char* text) {
  const int reg = GetRegNum();
  if (reg == 0) return 0;
  uint8_t printers[5] = {};
  if (GetFileRec(F_RCPT_ROUTE, uint16_t(reg - 1), 1, printers) < 0) return 0;
  for (uint8_t dest : printers) {
    if (dest == 0) continue;
    uint16_t state = 0;
    MakePrtStartEnd(ctx, dest, "", &state, kLineOpen, 0);
    SetReceipt(ctx, dest, &state, 1);
    PrnFilter(ctx, dest, text, &state, kLineOpen, -1, 0);
    MakePrtline(ctx, dest, "", &state, kLineClose);
  }
  return 0;
}

int TimeStringRep(remote_global* ctx, int now, int weekday) {
  if (!pxData || !(pxData[sysvar::kSysFlags] & kMainWindowReady)) return 0;
  if (ubTimeStrRepError || g_timedRunning) return 0;
  for (int e = 0; e < 4; ++e) {
    uint8_t rec[kTimeActStrSize] = {};
    if (!TimedEntry(e, rec)) continue;
    // A new date starts the day again (the time-activation pass does it
    // first); a clock set back within the day examines nothing twice.
    const int16_t last = TimeActLastMin(kLastMinStrings + e);
    const bool mine = !(rec[0] & kTimedAllRegs) || BcdByte(rec[7]) == GetRegNum();
    if (mine && IsTimeActNow(rec + 1, rec + 3, int16_t(now), last, weekday, rec + 5)) {
      CloseScreenSaver();
      if (ctx->ubState > ST_READY) return kErrGeneral;
      SignOnForReports(ctx);
      auwTimeActStrRpt[e] = uint16_t(kStringReportFirst + e);
    }
    AdvanceTimeActLastMin(kLastMinStrings + e, now);
  }
  // A report marked while another hand-off ran is queued on a later pass.
  bool marked = false;
  for (uint16_t r : auwTimeActStrRpt) marked = marked || r != 0;
  if (marked && ubDelayStart == 0) {
    PutEventBuff(HO_TIME_STRING);
    MakeStrRptFolder();
  }
  return 0;
}

// TimeStringRep has nothing to do for the rest of minute `now`: no report
// is left marked and every programmed entry has been examined up to `now`.
bool TimeStringQuiet(int now) {
  if (!pxData || !(pxData[sysvar::kSysFlags] & kMainWindowReady)) return false;
  for (uint16_t r : auwTimeActStrRpt)
    if (r != 0) return false;
  for (int e = 0; e < 4; ++e) {
    uint8_t rec[kTimeActStrSize] = {};
    if (TimedEntry(e, rec) && TimeActLastMin(kLastMinStrings + e) < now) return false;
  }
  return true;
}

void TimeActRptProc(remote_global* ctx) {
  g_timedRunning = true;
  int retries = 0;
  for (int e = 0; e < 4; ++e) {
    const int report = auwTimeActStrRpt[e];
    if (report < kStringReportFirst || report > kStringReportLast) continue;
    uint8_t rec[kTimeActStrSize] = {};
    if (!TimedEntry(e, rec)) continue;
    if (rec[6] & 0x01) {
      char question[48];
      std::snprintf(question, sizeof question, "TIME ACTIVATE STRING REPORT#%d", e + 1);
      uint8_t yes = 0;
      AreUSureWithMsg(question, 0, &yes, 0);
      if (yes != 1) {
        auwTimeActStrRpt[e] = 0;
        continue;
      }
    }
    rep_half* x = RepHalf(report, 0);
    const rep_half kept = *x;
    const uint8_t kept_mode = xOptXz.ubJobMode;
    const int network = (rec[0] & kTimedAllRegs) ? 1 : 0;
    xOptXz.ubJobFlagC |= kJobCUpload;
    xOptXz.ubXZ = 0;
    x->ubMode = WithNetwork(x->ubMode, network);
    std::memset(x->aubRegs, 0, sizeof x->aubRegs);
    if (network) SetAllReg(x->aubRegs);
    xOptXz.ubJobMode = WithNetwork(xOptXz.ubJobMode, network);
    xOptXz.uwRptNo = uint16_t(report);
    ubTimeStrRepError = 0;
    Shell().SetScreenWatched(false);

    const int output = (rec[0] >> 2) & 0x03;
    bool ok = false;
    if (output == 0) {
      // Printed only: the paper is held until its resets are committed, as
      // for the report key (PrintAndResetZ).
      ResetAfter after;
      PrintCommitted(ctx, [&] {
        ok = TimedOutput(ctx, output, &retries);
        if (!ok) return 0;
        xOptXz.ubJobMode &= uint8_t(~kJobModeDisplay);
        return XzRptStrRepMain(report, 1, &after);
      });
      FinishReset(after);
    } else {
      // Saved and sent: the reset of the Z steps is pending from the moment
      // the report has left the terminal (on paper, or in the file waiting
      // to be sent) until it is done, so that a power failure in between
      // resets the chain once at the next start; the files wait in the
      // folder for the next run. No display dialog is open for a timed run:
      // the reset only resets.
      ok = TimedOutput(ctx, output, &retries, [&] {
        xz_opt job = xOptXz;
        job.ubJobMode &= uint8_t(~kJobModeDisplay);
        KeepPendingZReset(report, job);
      });
      if (ok) {
        xOptXz.ubJobMode &= uint8_t(~kJobModeDisplay);
        ResetAfter after;
        {
          PowerFailGuard whole;
          XzRptStrRepMain(report, 1, &after);
          DropPendingZReset();
        }
        FinishReset(after);
      } else {
        DropPendingZReset();
      }
    }
    *x = kept;
    xOptXz.ubJobMode = kept_mode;
    xOptXz.ubJobFlagC &= uint8_t(~kJobCUpload);
    Shell().SetScreenWatched(true);
    if (!ok) break;  // this one and the later ones stay marked
    auwTimeActStrRpt[e] = 0;
  }
  g_timedRunning = false;
}

void InstallStringReports() {
  SetTimedStringReports(&TimeStringRep, &TimeActRptProc, &TimeStringQuiet);
  SetStrRepMain(&XzRptStrRepMain);
}
