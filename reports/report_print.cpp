// Report drivers: printers, electronic journal and report files.
#include "reports/report_print.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "devices/print.h"
#include "devices/print_hold.h"
#include "devices/report_file.h"
#include "engine/sale/sale_list.h"
#include "engine/tender/receipt.h"
#include "engine/tender/tend_print.h"
#include "reports/report_collect.h"
#include "reports/report_line.h"
#include "reports/report_names.h"
#include "reports/report_table.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

namespace {

// Runs the report described by the global job record xOptXz and steers its output to printers, the
// electronic journal or a file. The report itself is produced by RunJob in each case; the drivers
// choose the destination beforehand and wrap the run in a preamble and a postamble. Because the
// record is shared with the screen display, the drivers put back its page position and other
// borrowed fields afterwards. The print state travels through xOptXz.uwPrtState: stored before
// RunJob and fetched again after it.
constexpr uint32_t kReportTransKind = 0x400;
constexpr int kFinancial = 1, kMinStock = 59, kGroupsByEmployee = 16;

int RunJob() {
  return XZReportRun(xOptXz.uwRptNo, ModeLevel(xOptXz.ubJobMode), ModeNetwork(xOptXz.ubJobMode), xOptXz.ubXZ);
}

// One printer: job start, preamble, the report, trailer and end.
int PrintOn(remote_global* ctx, uint8_t dest, int side, int poll_head) {
  uint16_t state = 0;
  if (int rc = MakePrtStartEnd(ctx, dest, "", &state, kLineOpen, 0); rc < 0) return rc;
  if (int rc = SetReceipt(ctx, dest, &state, side == 0); rc < 0) return rc;
  const char start[2] = {char(kPcLogo), 0};
  if (int rc = MakePrtline(ctx, dest, start, &state, kLineNormal); rc < 0) return rc;
  state = uint16_t(state + kReportCounterBase);
  if (int rc = PrnPreamble(ctx, dest, &state, side); rc < 0) return rc;
  xOptXz.uwPrinter = dest;
  xOptXz.uwPrtState = state;
  // A failed poll head keeps the report from running but still reaches the closing code below.
  int rc = poll_head ? RptCollector().PollHead(xOptXz.uwRptNo) : 0;
  if (rc >= 0) rc = RunJob();
  // The report has moved the state on, so the trailer must continue from this value and not from
  // the one stored earlier.
  state = xOptXz.uwPrtState;
  if (rc < 0) {
    // Closes the job even after a failure; the result is ignored so that the caller gets the
    // report's own error.
    MakePrtline(ctx, dest, "", &state, kLineClose);
    return rc;
  }
  // A report held until its Z is committed carries the mark for the copy
  // that a start prints when the power went before it was wholly on paper.
  if (PrintHeld(ctx)) {
    constexpr int kTextReprint = 197;
    char caption[kRptLineSize] = {};
    const int len = GetSysDesc(caption, kTextReprint, 1);
    char line[kRptWidth + 1] = {};
    FillStar(caption, len, line, kRptWidth);
    if (rc = MakePrtCopyLine(ctx, dest, line, &state); rc < 0) return rc;
  }
  if (rc = PrnPostamble(ctx, dest, &state, side); rc < 0) return rc;
  if (const long feed = OptBcdValue(print::kReceiptFeedLines); feed > 0) {
    if (rc = PrnLfeed(ctx, int(feed), dest, &state); rc < 0) return rc;
  }
  return MakePrtline(ctx, dest, "", &state, kLineClose);
}

// The copy of the report in the electronic journal.
int JournalCopy(remote_global* ctx) {
  const uint8_t keep_xz = xOptXz.ubXZ;
  const uint32_t keep_kind = ctx->ulTransKind;
  const uint16_t keep_mask = ctx->uwTransKindMask;
  xOptXz.ubDest = kDestEj;
  ctx->ulTransKind = kReportTransKind;
  ctx->uwTransKindMask = uint16_t(kReportTransKind);
  xOptXz.ubJobState |= kJobStateEjWarn;
  uint16_t state = kReportCounterBase;
  int rc = PrnPreamble(ctx, 0, &state, 5);
  xOptXz.uwPrtState = state;
  if (rc >= 0) rc = RunJob();
  state = xOptXz.uwPrtState;
  if (rc >= 0) rc = PrnPostamble(ctx, 0, &state, 5);
  xOptXz.ubXZ = keep_xz;
  ctx->ulTransKind = keep_kind;
  ctx->uwTransKindMask = keep_mask;
  xOptXz.ubDest = kDestScreen;
  return rc;
}

// A file job: the preamble, the report and the end, with the job record's
// destination and page positions put back.
int SaveJob(remote_global* ctx, int report, int start_id, int end_id, bool box) {
  const uint8_t keep_dest = xOptXz.ubDest;
  const uint16_t keep_key = xOptXz.uwPageKey;
  const int32_t keep_next = xOptXz.slPageNext, keep_start = xOptXz.slPageStart;
  // Copied before the run, so that the file removed after a failure is the one this job started
  // with, even if SD_Filename has changed by then.
  const std::string path = SD_Filename;

  uint16_t state = 0;
  MakePrtStartEnd(ctx, uint8_t(start_id), "", &state, kLineOpen, 0);
  xOptXz.ubDest = kDestPrinter;
  PrnPreamble(ctx, kRptFilePrinter, &state, 0);
  xOptXz.ubJobMode &= uint8_t(~kJobModeDisplay);
  xOptXz.uwPrinter = kRptFilePrinter;
  xOptXz.uwPrtState = state;
  // The file takes the report from its beginning, wherever the screen was paging.
  xOptXz.slPageNext = xOptXz.slPageStart = 0;
  xOptXz.uwRptNo = uint16_t(report);
  const int rc = RunJob();
  state = xOptXz.uwPrtState;

  xOptXz.ubDest = keep_dest;
  xOptXz.uwPageKey = keep_key;
  xOptXz.slPageNext = keep_next;
  xOptXz.slPageStart = keep_start;
  xOptXz.uwPrinter = 0;
  if (rc < 0) {
    // A report that failed leaves no half-written file behind.
    MakePrtline(ctx, kRptFilePrinter, "", &state, kLineCancel);
    // The file is closed before it is unlinked.
    CloseSDFile();
    if (!path.empty()) ::unlink(path.c_str());
    return rc;
  }
  PrnPostamble(ctx, kRptFilePrinter, &state, 0);
  const int end = MakePrtline(ctx, uint8_t(end_id), "", &state, kLineClose);
  if (box) DspMessageBox(ctx, "REPORT SAVE", "COMPLETED", 0);
  return end;
}

}  // namespace

// In training mode without the print option, or with register number 0, nothing is printed and the
// result is 0, so the caller sees success.
int PrintXzReportOne(remote_global* ctx, int poll_head) {
  if (ctx->ubTrainMode && !Opt(train::kPrintReceipts)) return 0;
  if (GetRegNum() == 0) return 0;
  SetRptContext(ctx);
  const int32_t keep_next = xOptXz.slPageNext;
  xOptXz.slPageNext = 0;
  IncConsNo(ctx);

  int rc = 0;
  const int routes[2] = {F_RCPT_ROUTE, F_DETL_ROUTE};
  for (int side = 0; side < 2 && rc >= 0; ++side) {
    if (side == 1 && !Opt(journal::kDetailReports)) break;
    uint8_t printers[5] = {};
    // The routing record of register r is r - 1 and names up to five printers, with 0 for an empty
    // place. An unreadable record skips that side without an error.
    if (GetFileRec(routes[side], uint16_t(GetRegNum() - 1), 1, printers) < 0) continue;
    for (uint8_t dest : printers) {
      if (dest == 0) continue;
      rc = PrintOn(ctx, dest, side, poll_head);
      // The first printer that fails ends the job for the remaining printers and, through the loop
      // condition, for the other side.
      if (rc < 0) break;
    }
  }
  xOptXz.uwPrinter = 0;
  // Runs after the printers succeeded, or when none is routed, since rc is then still 0. Report
  // 60, which lists the journal, is not copied into it.
  if (rc >= 0 && Opt(journal::kActivateEj) && Opt(journal::kEjReports) && xOptXz.uwRptNo != 60) rc = JournalCopy(ctx);
  xOptXz.slPageNext = keep_next;
  SetRptContext(nullptr);
  return rc;
}

// Takes the display bit off the job mode while printing and sets it again on both ways out.
int PrintXzReport(remote_global* ctx, int poll_head) {
  ctx->uwPrnLineCnt = 0;
  xOptXz.ubJobMode &= uint8_t(~kJobModeDisplay);
  xOptXz.ubDest = kDestPrinter;
  const int rc = PrintXzReportOne(ctx, poll_head);
  xOptXz.ubDest = kDestScreen;
  if (rc < 0) {
    xOptXz.ubJobMode |= kJobModeDisplay;
    ubGlPrinted = 0;
    DispErr(ctx, rc);
    return rc;
  }
  ubGlPrinted = 1;

  // Follow-up reports print as far as they can; their errors stay unshown.
  const uint16_t report = xOptXz.uwRptNo;
  // Lends the job record to another report: number and flag are set for one run and put back, so
  // the caller still finds its own report in xOptXz.
  auto follow = [&](int next, uint8_t flag) {
    xOptXz.uwRptNo = uint16_t(next);
    xOptXz.ubJobFlagB |= flag;
    xOptXz.ubDest = kDestPrinter;
    PrintXzReportOne(ctx, poll_head);
    xOptXz.ubDest = kDestScreen;
    xOptXz.ubJobFlagB &= uint8_t(~flag);
    xOptXz.uwRptNo = report;
  };
  if (report == kFinancial && Opt(rptprt::kMinStockAfterFinancial)) follow(kMinStock, 0);
  // Reports 14 and 15 pass a flag to report 16 telling it which one it follows; 13 passes none.
  if (report >= 13 && report <= 15 && Opt(rptprt::kGroupsByEmployeeAfterEmployee))
    follow(kGroupsByEmployee, report == 14 ? kJobBAfter14 : report == 15 ? kJobBAfter15 : 0);

  xOptXz.ubJobMode |= kJobModeDisplay;
  ctx->uwPrnLineCnt = 0;
  return 0;
}

int SaveXzReport(remote_global* ctx, int file) {
  SetRptContext(ctx);
  const bool upload = xOptXz.ubJobFlagC & kJobCUpload;
  ubUploadReport = upload ? 1 : 0;
  int report = xOptXz.uwRptNo;
  int rc;
  if (file == 0) {
    rc = SetFName("", Rnum2Fnum(report), upload ? 2 : 0) < 0 ? kErrCheckSd : 0;
  } else {
    // A copy, so that the argument does not alias the global SD_Filename.
    const std::string path = SD_Filename;
    rc = SetFName(path.c_str(), file, 2) < 0 ? kErrCheckSd : 0;
    // The file number decides both report and level here; the level goes into the report half and
    // into the job mode, from which RunJob takes it.
    report = Fnum2Rnum4ftp(file);
    const int level = GetZinx(file);
    if (rep_half* h = RepHalf(report, xOptXz.ubXZ)) h->ubMode = WithLevel(h->ubMode, level);
    xOptXz.ubJobMode = WithLevel(xOptXz.ubJobMode, level);
  }
  if (rc == 0) {
    // Checked after the mapping from file to report, before the number is used to run anything.
    if (report < 1 || report > kReportCount) rc = kErrWrongFile;
    else rc = SaveJob(ctx, report, kRptFilePrinter, file == 0 ? kRptFilePrinter : kRptUploadClose,
                      file == 0 && !upload);
  }
  ubUploadReport = 0;
  SetRptContext(nullptr);
  return rc;
}

int SaveXzReportUSB(remote_global* ctx) {
  SetRptContext(ctx);
  ubUploadReport = 0;
  const int report = xOptXz.uwRptNo;
  int rc = SetFName("", Rnum2Fnum(report), 1) < 0 ? kErrCheckUsb : 0;
  // Opens with the USB start id but ends as an ordinary report file; the completion box is shown
  // on success.
  if (rc == 0) rc = SaveJob(ctx, report, kRptUsbStart, kRptFilePrinter, true);
  SetRptContext(nullptr);
  return rc;
}
