/*
 * Pages a shown report back, prints it, and carries out the reset a Z owes when the display
 * closes. One test, KeepsPendingZ, decides for both output paths whether a reset is kept pending,
 * and XzRptCloseJob later resets or refuses and drops what was pending. Closing comes last,
 * because it clears job bits and ubStrRptZFlag that the earlier steps and the question depend on.
 */
#include "reports/report_close.h"

#include <cstdint>

#include "devices/print_hold.h"
#include "reports/report_print.h"
#include "reports/report_reset.h"
#include "reports/report_string.h"
#include "reports/report_table.h"
#include "reports/report_timeclock.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/options.h"

namespace {

constexpr int kRptTimeKeeping = 51;
constexpr int kRptDelivery = 69;

bool IsStringReport(int report) { return report >= 61 && report <= 64; }

bool ResetsOnClose(const xz_opt& job, int report) {
  return (job.ubXZ == 1 || IsStringReport(report)) && report > 0 && report != kRptDelivery;
}

void EndJob(xz_opt* job) {
  job->ubJobFlagA &= uint8_t(~kJobACashDeclared);
  job->ubJobState &= uint8_t(~kJobStateDrawer);
  job->uwPrtState = 0;
}

// A Z shown on the screen that CLOSE resets, kept pending once it is out.
bool KeepsPendingZ(const xz_opt& job, int report) {
  // ResetsOnClose also accepts string reports, so they are ruled out here separately.
  return job.ubXZ == 1 && !IsStringReport(report) && !(job.ubJobFlagA & kJobAStringReport) && ResetsOnClose(job, report);
}

}  // namespace

int XzRptPrevPage(xz_opt* job) {
  if (job->slPageNext <= job->slPageStart) return 1;
  const int32_t length = job->slPageNext - job->slPageStart;
  // With start 80 and next 100, next becomes 60 and start 20; on the last page next becomes 80 and
  // start 40.
  if (!(job->ubJobState & kJobStateLastPage)) {
    job->slPageNext = job->slPageStart - length;
  } else {
    job->slPageNext = job->slPageStart;
    job->ubJobState &= uint8_t(~kJobStateLastPage);
  }
  job->slPageStart = job->slPageNext - 2 * length;
  if (job->slPageStart < 0) job->slPageStart = 0;
  if (job->slPageNext < 0) job->slPageNext = 0;
  return 0;
}

void XzRptShownZOut(const xz_opt& job, int report) {
  if (KeepsPendingZ(job, report)) KeepPendingZReset(report, job);
}

int XzRptPrintShown(remote_global* ctx, int report) {
  if (!KeepsPendingZ(xOptXz, report)) return PrintXzReport(ctx, 0);
  return PrintCommitted(ctx, [&] {
    const int rc = PrintXzReport(ctx, 0);
    // Recorded only after a print without error, inside the commit, so a failed print leaves no
    // new pending reset.
    if (rc >= 0) KeepPendingZReset(report, xOptXz);
    return rc;
  });
}

int XzRptCloseJob(xz_opt* job, int report, bool printed) {
  if (job->ubJobFlagA & kJobAStringReport) {
    EndJob(job);
    return 0;
  }
  remote_global* ctx = RptContext();
  const bool z = job->ubXZ == 1 || ubStrRptZFlag;
  bool yes = true;
  int asked = 0;
  if (!printed && z && Opt(report::kConfirmBeforeReset)) {
    char text[48] = {};
    ErrorText(ctx, kErrResetReport, text, sizeof text);
    // Starts as a refusal: unless the dialog writes 1, nothing is reset.
    uint8_t answer = 0;
    AreUSureWithMsg(text, 0, &answer, 0);
    yes = answer == 1;
    asked = 1;
  }
  int rc = 0;
  if (yes) {
    const int file = IsStringReport(report) ? kStrRepFile : Rnum2Fnum(report);
    if (ResetsOnClose(*job, report)) {
      rc = ResetRep(file, report, job, 0, asked);
    } else if (job->ubXZ == 0 && report == kRptTimeKeeping && TimeKeepXPending()) {
      rc = DoXTimeInOut4Report(1);
    }
    if (rc < 0) DispErr(ctx, rc);
  }
  // Runs after a refusal or a failed reset too, so no pending reset outlives the closed report.
  DropPendingZReset();
  EndJob(job);
  ubStrRptZFlag = 0;
  return yes ? 0 : -1;
}
