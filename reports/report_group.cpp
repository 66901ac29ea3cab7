// Group reports: every group, a range of groups, one selected group.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/errors.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

constexpr int kGroupCount = 99;
constexpr uint8_t kAddToGroupTotal = 0x02;  // group record byte 12
constexpr uint8_t kSelectGroupB = 0x40;     // ubJobFlagB: the select-group run
constexpr uint8_t kSelectGroupA = 0x20;     // ubJobFlagA: the group bodies' own
constexpr int kCountSum = 7, kAmountSum = 8;

}  // namespace

int XzRptGrp(int report) {
  const int c = RptCountBytes(), a = RptAmountBytes();
  InitPrnBuffer();
  const int file = RptTotalsFile(report);
  if (file == 0) return kErrWrongFile;
  int line = 0;
  // A nonzero return ends the report at the heading: a negative one is passed on as an error, a
  // positive one becomes 0.
  if (int rc = RepProLogo(report, &line, " # DESCRIPTOR   COUNT       TOTAL      %"); rc != 0) return rc < 0 ? rc : 0;

  const bool selected = xOptXz.ubJobFlagB & kSelectGroupB;
  int first = 1, last = kGroupCount;
  if (report == 18) {
    first = xOptXz.uwFromGroup;
    last = xOptXz.uwToGroup;
  } else if (report == 19) {
    first = last = xOptXz.uwGroup;
  }
  // After clamping, a stored group of 0 starts at 1. If last is then below first, neither loop
  // runs and only the total lines print.
  first = std::max(first, 1);
  last = std::min(last, kGroupCount);

  uint8_t count_sum[kCountSum] = {}, amount_sum[kAmountSum] = {};
  uint8_t rec[64], grp[32];
  // The sums need a pass of their own, because the share on the first printed line already divides
  // by the final amount total.
  for (int g = first; g <= last; ++g) {
    if (int rc = GetFileRec(F_GROUP, uint16_t(g - 1), 1, grp, sizeof grp); rc < 0) return rc;
    // A group without this flag stays out of both sums but still gets its line in the second pass.
    if (!(grp[12] & kAddToGroupTotal)) continue;
    std::memset(rec, 0, sizeof rec);
    if (int rc = GetFileRec(file, uint16_t(g - 1), 1, rec, sizeof rec); rc < 0) return rc;
    if (int rc = BcdAddTo(rec, c, count_sum, kCountSum); rc < 0) return rc;
    if (int rc = BcdAddTo(rec + c, a, amount_sum, kAmountSum); rc < 0) return rc;
  }

  for (int g = first; g <= last; ++g) {
    std::memset(rec, 0, sizeof rec);
    if (int rc = GetFileRec(file, uint16_t(g - 1), 1, rec, sizeof rec); rc < 0) return rc;
    // A selected-group run prints its line even when the counters are zero.
    if (!selected && ZeroSkip(file, rec, c + a, 0)) continue;
    if (int rc = GetFileRec(F_GROUP, uint16_t(g - 1), 1, grp, sizeof grp); rc < 0) return rc;
    char desc[13] = {};
    std::memcpy(desc, grp, 12);
    // NULs inside the 12 characters become spaces, so a short name keeps the full width; the 13th
    // byte stays the terminator.
    for (int i = 0; i < 12; ++i)
      if (desc[i] == 0) desc[i] = ' ';
    char text[48];
    InitPrnBuffer();
    std::snprintf(text, sizeof text, "%02d %s", g, desc);
    PutAtCol(1, text);
    if (int rc = MkBcdToStr(2, rec, text); rc < 0) return rc;
    Str2PrtMsg(20, aubPrtMsg, text, 0);  // ends in column 21
    if (int rc = MkBcdToStr(1, rec, text); rc < 0) return rc;
    Str2PrtMsg(8, aubPrtMsg, text, 1);  // ends in column 33
    char share[24] = {};
    // When CalRate gives no rate, the share column stays blank and the report goes on.
    if (CalRate(rec + c, a, amount_sum, kAmountSum, share, 2) == 0) Str2PrtMsg(1, aubPrtMsg, share, 0);
    if (int rc = EmitLine(report); rc < 0) return rc;
  }

  if (report != 19)
    if (int rc = EmitText(report, ""); rc < 0) return rc;
  InitPrnBuffer();
  if (int rc = TotToPrtMsg(aubPrtMsg, 2, count_sum, kCountSum, amount_sum, kAmountSum, 2); rc < 0) return rc;
  if (int rc = EmitLine(report); rc < 0) return rc;
  return 0;
}

int XzRptSelectGrp(int report) {
  xOptXz.ubJobFlagB |= kSelectGroupB;
  xOptXz.ubJobFlagA |= kSelectGroupA;
  const int rc = XzRptGrp(report);
  // Both flags are cleared before the result is looked at, so a failed run does not leave them set
  // for the next report.
  xOptXz.ubJobFlagB &= uint8_t(~kSelectGroupB);
  xOptXz.ubJobFlagA &= uint8_t(~kSelectGroupA);
  return rc < 0 ? rc : 0;
}
