// Open check reports: the checks open on the check master of each tracking
// file, by track or for one employee.
#include "reports/report_open_checks.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/checkfile/check_number.h"
#include "engine/checkfile/check_store.h"
#include "net/irc_requests.h"
#include "net/ni_send.h"
#include "reports/report_bodies.h"
#include "reports/report_body_util.h"
#include "reports/report_line.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

uint8_t aubActiveOpchk[4];

namespace {

constexpr int kTracks = 4;
constexpr char kColumnTitle[] = "TBL#  CHECK#  G# EMPLOYEE   TIME   TOTAL";
constexpr int kAllTracks = 46, kSelectedEmp = 44, kCurrentEmp = 45;
constexpr uint8_t kCompactForm = 0x80;

// Used records of `file` on `reg`, or the error of asking.
int UsedChecks(int reg, int file) {
  if (reg == GetRegNum()) return paxFileTab ? paxFileTab[file].used : 0;
  if (int rc = IRCFileInfo(file, reg, kNiOriginReg); rc < 0) return rc;
  const ni_packet& a = axAppNiRxbuff[0];
  return a.data[5] | a.data[6] << 8;
}

// A Z of reports 44 to 46 while checks are open, unless allowed: -90.
int ZPermission() {
  if (xOptXz.ubXZ != 1 || Opt(report::kAllowZOfOpenCheck)) return 0;
  for (int t = 0; t < kTracks; ++t)
    if (UseCheckNo(F_CHK_TBL1 + t) != 0) return kErrSystemOption;
  return 0;
}

// How a track is listed.
struct TrackRun {
  int report;      // the report being run
  bool by_employee;  // only the checks of `employee`
  int employee;
  bool go_on;      // a missing master or missing data prints a line and goes on
  bool blanks;     // blank lines after the second line, the slots and the total
  bool compact;    // no blank lines at all
};

int Out(const TrackRun& run, const char* text) {
  const int rc = PrintText(run.report, text);
  return rc == 1 && !run.compact ? 0 : rc;
}
int OutShared(const TrackRun& run) {
  const int rc = EmitLine(run.report);
  return rc == 1 && !run.compact ? 0 : rc;
}
int Blank(const TrackRun& run) {
  if (run.compact) return 0;
  const int rc = PrintBlank(run.report);
  return rc == 1 ? 0 : rc;
}

int TrackLine(const TrackRun& run, const char* format, int track, int reg) {
  char text[kRptLineSize];
  std::snprintf(text, sizeof text, format, track, reg % 100);
  return Out(run, text);
}

// The two lines of one check.
int CheckLines(const TrackRun& run, const check_head& h) {
  InitPrnBuffer();
  if (h.ubFlags & kChkFlagVoid) PutAt(aubPrtMsg, 35, "[V]");
  if (h.ubFlags & kChkFlagTraining) PutAt(aubPrtMsg, 38, "[T]");
  char text[kRptLineSize];
  std::snprintf(text, sizeof text, "%02x%02x", h.aubTable[0], h.aubTable[1]);
  Str2PrtMsg(37, aubPrtMsg, text, 0);
  std::snprintf(text, sizeof text, "%d", h.uwGuests);
  Str2PrtMsg(25, aubPrtMsg, text, 0);
  std::snprintf(text, sizeof text, "%02d:%02d", h.xOpened.hour % 100, h.xOpened.minute % 100);
  Str2PrtMsg(9, aubPrtMsg, text, 0);
  if (int rc = OutShared(run); rc != 0) return rc;

  InitPrnBuffer();
  char number[16] = {};
  MakeCheckNo(h.aubNumber, number);
  Str2PrtMsg(29, aubPrtMsg, number, 0);
  if (h.uwEmployee != 0) PutAt(aubPrtMsg, 18, EmployeeName(h.uwEmployee).c_str());
  Str2PrtMsg(1, aubPrtMsg, AmountText(h.slTotal).c_str(), 1);
  if (int rc = OutShared(run); rc != 0) return rc;
  return run.blanks ? Blank(run) : 0;
}

// One track: the register line, the checks and the track total. 0 to go
// on, or the report's answer.
int ListTrack(const TrackRun& run, int t) {
  const int file = Rnum2Fnum(39 + t);
  if (file == 0) return kErrWrongFile;
  const int master = int(OptBcdValue(smode::kCheckRegister[t - 1]));
  InitPrnBuffer();
  char text[24];
  std::snprintf(text, sizeof text, "IRC REG#%02d", master % 100);
  MsgToEdge(aubPrtMsg, kRptWidth, text);
  if (int rc = OutShared(run); rc != 0) return rc;
  if (master < 1 || master > 32) {
    if (!run.go_on) return kErrTrackingRegRequired;
    return TrackLine(run, "TRACK#%d CHECK REG#%02d REQUIRED        ", t, 0);
  }
  const int used = UsedChecks(master, file);
  if (used < 0) return used;

  // The total pass: a tracking file that cannot be read has no data.
  int64_t total = 0;
  const int pass = WalkChecks(master, file, used, [&](int, const check_head& h) {
    if (!run.by_employee || h.uwEmployee == run.employee) total += h.slTotal;
    return 0;
  });
  if (pass == kErrWrongFile || pass == kErrRangeOver) {
    if (!run.go_on) return kErrNoTrackingData;
    return TrackLine(run, "TRACK#%d NO DATA IN REG#%02d            ", t, master);
  }
  aubActiveOpchk[t - 1] = 1;

  const int listed = WalkChecks(master, file, used, [&](int, const check_head& h) {
    if (!CheckInUse(h) || (run.by_employee && h.uwEmployee != run.employee)) return 0;
    return CheckLines(run, h);
  });
  if (listed != 0) return listed;

  if (!run.compact) {
    if (int rc = Out(run, ""); rc != 0) return rc;
  }
  if (run.blanks) {
    if (int rc = Blank(run); rc != 0) return rc;
  }
  InitPrnBuffer();
  std::snprintf(text, sizeof text, "TRACK#%d TOTAL", t);
  PutAt(aubPrtMsg, 1, text);
  Str2PrtMsg(1, aubPrtMsg, AmountText(total).c_str(), 1);
  if (int rc = OutShared(run); rc != 0) return rc;
  return Blank(run);
}

// Runs tracks with the level and extra bit of `report`'s own run options
// lent to the report of each track for its run.
int ListTracks(const TrackRun& run, int first, int last, uint8_t lend_mask) {
  const rep_half* own = CurHalf(run.report);
  for (int t = first; t <= last; ++t) {
    rep_half* track = CurHalf(39 + t);
    const uint8_t kept = track ? track->ubMode : 0;
    if (track && own && run.report != 39 + t)
      track->ubMode = uint8_t((track->ubMode & ~lend_mask) | (own->ubMode & lend_mask));
    const int rc = ListTrack(run, t);
    if (track) track->ubMode = kept;
    if (rc != 0) return rc;
  }
  return 0;
}

}  // namespace

bool CheckInUse(const check_head& h) {
  static constexpr uint8_t kFree[5] = {};
  return std::memcmp(h.aubNumber, kFree, sizeof kFree) != 0;
}

int GetAnyCheck(int reg, int file, int record, int, int, check_head* header) {
  if (reg == GetRegNum()) {
    uint8_t buffer[kCheckHeadSize];
    if (int rc = GetChkRec(file, record, 0, 0, buffer); rc < 0) return rc;
    std::memcpy(header, buffer, kCheckHeadSize);
    return 0;
  }
  const int rc = IrcGetFileRec(reg, file, record, 1, kCheckHeadSize, header, 0);
  return rc < 0 ? rc : 0;
}

int WalkChecks(int reg, int file, int used, const std::function<int(int, const check_head&)>& visit) {
  const bool own = reg == GetRegNum();
  const int slots = own ? (paxFileTab ? paxFileTab[file].max : 0) : 0xFFFF;
  int seen = 0;
  for (int slot = 0; slot < slots && (own || seen < used); ++slot) {
    check_head h{};
    if (int rc = GetAnyCheck(reg, file, slot, 0, 1, &h); rc < 0) {
      // Past the last slot of another terminal's file: the walk is done.
      if (!own && slot > 0 && rc == kErrRangeOver) return 0;
      return rc;
    }
    if (CheckInUse(h)) ++seen;
    if (int rc = visit(slot, h); rc != 0) return rc;
  }
  return 0;
}

int XzRptOpnChkTrk(int report) {
  std::memset(aubActiveOpchk, 0, sizeof aubActiveOpchk);
  InitPrnBuffer();
  const bool all = report == kAllTracks;
  if (all) {
    if (int rc = ZPermission(); rc < 0) return rc;
    xOptXz.ubCollect |= kCollectNoRegLine;
  } else {
    xOptXz.ubCollect &= uint8_t(~kCollectNoRegLine);
  }
  int line = 0;
  if (int rc = RepProLogo(report, &line, kColumnTitle); rc != 0) return rc;
  const TrackRun run{report, false, 0, all, false, false};
  const int rc = all ? ListTracks(run, 1, kTracks, 0x0E) : ListTracks(run, report - 39, report - 39, 0);
  return rc < 0 ? rc : 0;
}

int XzRptOpnChkForEmp(int report) {
  if (int rc = ZPermission(); rc < 0) return rc;
  std::memset(aubActiveOpchk, 0, sizeof aubActiveOpchk);
  InitPrnBuffer();
  int employee = xOptXz.uwEmpNo;
  if (report == kCurrentEmp) {
    employee = GetECRpxgp()->swEmpNo;
    if (employee <= 0) return kErrEnterEmployeeCode;
  }
  const rep_half* own = CurHalf(report);
  const bool compact = own && (own->ubMode & kCompactForm);
  xOptXz.ubCollect |= kCollectNoRegLine;
  int line = 0;
  if (int rc = RepProLogo(report, &line, kColumnTitle); rc != 0) return rc;
  const TrackRun run{report, true, employee, true, !compact, compact};
  const int rc = ListTracks(run, 1, kTracks, 0x0E | kCompactForm);
  if (rc == 1 && compact) return 1;
  return rc < 0 ? rc : 0;
}
