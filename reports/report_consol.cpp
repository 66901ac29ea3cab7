// Consolidated reports and the pre-poll report list.
#include "reports/report_consol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/print.h"
#include "engine/core/drawer.h"
#include "engine/remote/pc_poll.h"
#include "engine/remote/totals_collection.h"
#include "net/ni_packet.h"
#include "reports/report_collect.h"
#include "reports/report_line.h"
#include "reports/report_print.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/pre_poll.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/shell_state.h"

uint8_t ubFromPpol = 0;
uint16_t uwSavedFrom = 0, uwSavedTo = 0;

namespace {

constexpr int kKindOne = 1, kKindAll = 2;
constexpr int kDrawerKey = 18;
constexpr int kOffLineDesc = 232;  // "REG#.. OFF LINE?" with the register
constexpr int kListKinds = 36;     // kind request bytes 0..35 make up the list
constexpr int kShiftKindFirst = 25, kShiftKindLast = 28;
constexpr int kDailyKind = 6;
constexpr int kTimeKeeping = 51;
constexpr int kFirstStringReport = 61, kLastStringReport = 64;

// The report of each kind of the pre-poll list.
constexpr uint8_t kListReport[kListKinds] = {
    17, 1,  2,  13, 51, 3,  24, 25,                  // 0-7
    26, 27, 28, 29, 30, 31, 32, 33, 34, 35,          // 8-17 destinations by time
    36, 37, 38, 39,                                  // 18-21 tracks by time
    53, 47, 23, 52, 52, 52, 52, 54, 65, 49, 48, 1,   // 22-33
    11, 12,                                          // 34, 35
};

int Kind() { return (xOptXz.ubCollect & kCollectKind) >> 1; }
void SetKind(int kind) { xOptXz.ubCollect = uint8_t((xOptXz.ubCollect & ~kCollectKind) | ((kind & 3) << 1)); }

ULONG RepConSem() { return EngineSemId(SEM_REPC); }

// The pre-poll record the list prints from: taken whole when the list
// starts, so that a new request of the PC cannot change it half-way.
pre_poll g_listed{};

uint16_t CollectCommand() { return xOptXz.ubXZ ? kColAddZ : kColAddX; }

// The register range of a collection: the pre-poll's during a pre-poll,
// else the polling range of the system options.
void Range(int* first, int* last) {
  if (ubFromPpol) {
    *first = uwSavedFrom;
    *last = uwSavedTo;
  } else {
    *first = int(OptBcdValue(smode::kIrcFromRegister));
    *last = int(OptBcdValue(smode::kIrcToRegister));
  }
}

// The report's totals file and its consolidation file: 0, or -69.
int Files(int report, int* file, int* col) {
  *file = Rnum2Fnum(report);
  *col = Rnum2ColNum(report);
  return *file == 0 || *col == 0 ? kErrWrongFile : 0;
}

// A begun consolidation, ended on every way out of the scope.
class Consolidation {
 public:
  Consolidation() : rc_(StartEndColnConReport(0, 1)) {}
  ~Consolidation() {
    if (rc_ == 0) StartEndColnConReport(0, 0);
  }
  Consolidation(const Consolidation&) = delete;
  Consolidation& operator=(const Consolidation&) = delete;
  int rc() const { return rc_; }

 private:
  int rc_;
};

// A companion report collected in place of (or before) the requested one:
// its half takes the level (and, when asked, the register set) of the
// requested report's half for the collection and gets its own back after.
int ConsCompanion(int report, int companion, bool with_regs) {
  rep_half* from = CurHalf(report);
  rep_half* to = CurHalf(companion);
  if (!from || !to) return kErrWrongFile;
  const rep_half keep = *to;
  to->ubMode = WithLevel(to->ubMode, ModeLevel(from->ubMode));
  if (with_regs) std::memcpy(to->aubRegs, from->aubRegs, sizeof to->aubRegs);
  const int rc = ConsFunc(companion);
  *to = keep;
  return rc;
}

void OpenReportDrawer(int xz, int report) {
  if ((xOptXz.ubJobFlagC & kJobCUpload) || (report >= kFirstStringReport && report <= kLastStringReport)) return;
  if (!Opt(xz ? drawer::kOpenDuringZReports : drawer::kOpenDuringXReports)) return;
  if (xOptXz.ubJobState & kJobStateDrawer) return;
  remote_global* ctx = RptContext();
  OpenDrawer(ctx, kDrawerKey, EmployeeDrawer(ctx));
  xOptXz.ubJobState |= kJobStateDrawer;
}

int EmitLine(int report, const char* text) {
  char line[kRptLineSize];
  std::snprintf(line, sizeof line, "%s", text);
  return PrintMsg(report, 0, line, 0);
}

void PutAt(char* line, int col, const char* text) {
  for (int i = 0; text[i] && col - 1 + i < kRptWidth; ++i) line[col - 1 + i] = text[i];
}

class NetCollector final : public ReportCollector {
 public:
  int OpenDrwColnCon(int xz, int report) override { return ConsolOpenDrwColnCon(xz, report); }
  bool PrePollRunning() override { return ubFromPpol != 0; }
  void PrePollRange(int* first, int* last) override {
    *first = uwSavedFrom;
    *last = uwSavedTo;
  }
  bool PrePollTookPart(int reg) override {
    return reg == 0 || (reg >= 1 && reg <= 32 && g_listed.aubRegFlag[reg - 1] == kRegToCollect);
  }
  int PollHead(int report) override { return ::PollHead(report); }
};
NetCollector g_net;

int PrintList() { return XzRptPrePoll(1); }

// The Z reset of a collected report at `level` on `terminal`, for the back
// office's collection with reset.
int PrePollReset(int terminal, int file, int report, int level) {
  xz_opt job{};
  job.ubXZ = 1;
  job.ubJobMode = WithLevel(0, level);
  job.uwRptNo = uint16_t(report);
  if (terminal != GetRegNum()) {
    uint8_t options[kJobOptionsSize];
    JobToOptions(job, options);
    return ComZClr(terminal, file, report, std::span<const uint8_t, kZOptionsSize>(options, kZOptionsSize),
                   kNiOriginPc);
  }
  // This register's files only: every other terminal of the collection is
  // asked on its own, so the reset must not ask them again.
  const xz_opt keep = xOptXz;
  rep_half* half = RepHalf(report, 1);
  if (half == nullptr) return kErrWrongFile;
  const rep_half keep_half = *half;
  half->ubMode = WithNetwork(WithLevel(half->ubMode, level), 0);
  xOptXz = job;
  g_listed = GetPrePoll();
  uwSavedFrom = g_listed.ubFirstReg;
  uwSavedTo = g_listed.ubLastReg;
  ubFromPpol = 1;
  const int rc = ResetRep(file, report, &xOptXz, 0, 1);
  ubFromPpol = 0;
  *half = keep_half;
  xOptXz = keep;
  return rc;
}

}  // namespace

int StartEndColnConReport(int prepoll, int start) {
  const int kind = Kind();
  if (kind != kKindOne && kind != kKindAll) return 0;
  if (start) {
    if (prepoll == 0) {
      // The state is tested and set at once: a request of the PC that came
      // in between would otherwise be overwritten.
      bool busy = false;
      UpdatePrePoll([&](pre_poll& p) {
        if (p.ubState != PP_NONE) busy = true;
        else p.ubState = PP_CONSOLIDATING;
      });
      if (busy) return kErrNowPolling;
    }
    // Held elsewhere (the pre-poll list, a reset of the collection): this
    // consolidation does not run beside it.
    if (sm_p(RepConSem(), SM_NOWAIT, 0) != ERR_OK) {
      if (prepoll == 0) {
        UpdatePrePoll([](pre_poll& p) {
          if (p.ubState == PP_CONSOLIDATING) p.ubState = PP_NONE;
        });
      }
      return kErrNowPolling;
    }
    return 0;
  }
  if (prepoll == 0) {
    UpdatePrePoll([](pre_poll& p) {
      if (p.ubState == PP_CONSOLIDATING) p.ubState = PP_NONE;
    });
  }
  Mysm_v(RepConSem());
  return 0;
}

int ConsolOpenDrwColnCon(int xz, int report) {
  OpenReportDrawer(xz, report);
  SetKind(0);
  const rep_half* half = CurHalf(report);
  if (half == nullptr || ModeNetwork(half->ubMode) == 0) return 0;
  if ((report == 22 || report == 23 || report == 50 || report == kTimeKeeping) &&
      OptBcdValue(smode::kTimeInOutRegister) == 0)
    return kErrTimeInOutRegRequired;
  if (GetPrePoll().ubState != PP_NONE) return kErrNowPolling;
  if (report == 22 || report == 49 || (report >= 40 && report <= 46)) {
    // Their bodies fetch what they need from the registers that hold it.
    SetKind(kKindOne);
    Consolidation c;
    return c.rc();
  }
  std::fill(std::begin(auwActiveReg), std::end(auwActiveReg), 0);
  if (report > 59) return 0;
  const int kind = report == 50 ? kKindOne : kKindAll;
  SetKind(kind);
  Consolidation c;
  if (c.rc() < 0) return c.rc();
  return ColnConFunc(report, kind);
}

int ColnConFunc(int report, int kind) {
  xOptXz.ubCollect &= uint8_t(~kCollectAll);
  const int self = GetRegNum();
  if (kind == kKindOne) {
    if (report >= 40 && report <= 46) {
      for (int track = 1; track <= 4; ++track) {
        const int reg = int(OptBcdValue(smode::kCheckRegister[track - 1]));
        if (reg == 0 || reg == self) continue;
        xOptXz.uwRegNo = uint16_t(reg);
        CollFunc(40 + track - 1, reg);
      }
      return 0;
    }
    if (report == 50) {
      const int reg = int(OptBcdValue(smode::kTimeInOutRegister));
      if (reg == 0) return kErrTimeInOutRegRequired;
      xOptXz.uwRegNo = uint16_t(reg);
      return CollFunc(50, reg);
    }
    return 0;
  }
  switch (report) {
    case kTimeKeeping:
    case 23: {
      // Collected from every register of the range, whatever the selection.
      SetKind(kKindOne);
      xOptXz.ubCollect |= kCollectAll;
      return ConsCompanion(report, report == kTimeKeeping ? 13 : 2, false);
    }
    case 53:
      if (int rc = ConsCompanion(report, 3, true); rc < 0) return rc;
      return ConsFunc(report);
    case 59: return ConsCompanion(report, 54, true);
    default: return ConsFunc(report);
  }
}

int ConsFunc(int report) {
  int first, last;
  Range(&first, &last);
  const int self = GetRegNum();
  if (first == 0 || last == 0 || self < first || self > last) return kErrSystemRegRequired;
  int file, col;
  if (int rc = Files(report, &file, &col); rc < 0) return rc;
  if (int rc = ZeroFile(col, 0); rc < 0) return rc;
  const rep_half* half = CurHalf(report);
  const bool every = (xOptXz.ubCollect & kCollectAll) != 0;
  std::vector<int> regs;
  for (int reg = std::max(first, 1); reg <= std::min(last, 32); ++reg)
    if (every || (half != nullptr && IsSelectedReg(half->aubRegs, reg))) regs.push_back(reg);
  // The registers are asked at once; their totals are added in turn.
  std::vector<int> results(regs.size(), 0);
  FileColEach(CollectCommand(), regs, file, col, 0, results);
  for (size_t i = 0; i < regs.size(); ++i) {
    if (results[i] == kErrOffLine) continue;
    if (results[i] < 0) return results[i];
    auwActiveReg[regs[i]] = 1;
  }
  return 0;
}

int CollFunc(int report, int reg) {
  int first, last;
  Range(&first, &last);
  if (first == 0 || last == 0) return kErrSystemRegRequired;
  int file, col;
  if (int rc = Files(report, &file, &col); rc < 0) return rc;
  if (int rc = ZeroFile(col, 0); rc < 0) return rc;
  const int rc = FileCol(CollectCommand(), reg, file, col, 0);
  if (rc != kErrOffLine) return std::min(rc, 0);
  // A timed string report asks no one: the register that does not answer is
  // passed over.
  if (!Shell().ScreenWatched()) return kRptPageFull;
  uint8_t yes = 0;
  if (AreUSure(RptContext(), kOffLineDesc, reg, &yes, 0) >= 0 && yes == 1) return kRptPageFull;
  return 0;
}

int PollRepFunc(int kind, int mode, int report) {
  const xz_opt keep = xOptXz;
  xOptXz = xz_opt{};
  xOptXz.uwShiftNo = keep.uwShiftNo;
  xOptXz.ubXZ = g_listed.uwMode == kPrePollReset ? 1 : 0;
  rep_half* half = CurHalf(report);
  if (half == nullptr) {
    xOptXz = keep;
    return kErrWrongFile;
  }
  const int level = kind == kDailyKind ? 1 : (g_listed.aubKindReq[kind] & kKindReqLevelMask) >> 1;
  half->ubMode = WithNetwork(WithLevel(uint8_t(half->ubMode & ~0x80), level), 2);
  xOptXz.ubJobMode = WithLevel(0, level);
  xOptXz.uwRptNo = uint16_t(report);
  if (GetRegNum() == 0) {
    xOptXz = keep;
    return 0;
  }
  RptContext()->uwPrnLineCnt = 0;
  xOptXz.ubJobFlagB &= uint8_t(~0x80);
  ubGlNowPol = uint8_t(mode);
  if (xOptXz.ubXZ == 1 && report == kTimeKeeping && level == 0 && paxFileTab) {
    // The punches must all be readable before the time keeping is reset.
    const int size = paxFileTab[F_CLKIO1].size;
    std::vector<uint8_t> rec(size_t(std::max(size, 1)), 0);
    for (int i = 0; i < int(paxFileTab[F_CLKIO1].used); ++i) {
      if (int rc = GetFileRec(F_CLKIO1, uint16_t(i), 1, rec.data(), rec.size()); rc < 0) {
        DispRegErr(RptContext(), rc);
        ubGlNowPol = 0;
        xOptXz = keep;
        return rc;
      }
    }
  }
  const int rc = PrintXzReport(RptContext(), 1);
  ubGlNowPol = 0;
  constexpr uint8_t kCarried = 0x0E | 0x60 | 0x80;  // level, network, the extra choice
  half->ubMode = uint8_t((half->ubMode & ~kCarried) | (xOptXz.ubJobMode & kCarried));
  xOptXz = keep;
  return std::min(rc, 0);
}

int XzRptPrePoll(int mode) {
  g_listed = GetPrePoll();
  if (mode == 0 && g_listed.ubState != PP_DONE) return kErrNoData;
  // From the menu the list holds the semaphore itself, so that no
  // back-office collection starts while it prints; from the back office's
  // collection the collection already holds it.
  if (mode == 0 && sm_p(RepConSem(), SM_NOWAIT, 0) != ERR_OK) return kErrNowPolling;
  const uint8_t keep_xz = xOptXz.ubXZ;
  int rc = 0;
  for (int kind = 0; kind < kListKinds; ++kind) {
    const uint8_t req = g_listed.aubKindReq[kind];
    if (!(req & kKindReqOn) || (mode == 1 && !(req & kKindReqPrint))) continue;
    if (kind >= kShiftKindFirst && kind <= kShiftKindLast) xOptXz.uwShiftNo = uint16_t(kind - kShiftKindFirst + 1);
    ubFromPpol = 1;
    uwSavedFrom = g_listed.ubFirstReg;
    uwSavedTo = g_listed.ubLastReg;
    rc = PollRepFunc(kind, mode, kListReport[kind]);
    ubFromPpol = 0;
    if (mode == 1) xOptXz.ubJobFlagB &= uint8_t(~0x80);
    if (rc == kErrPrinterOffline) {
      rc = 0;
      break;
    }
    if (rc < 0) break;
  }
  if (mode == 0) Mysm_v(RepConSem());
  if (rc == 0) xOptXz.ubXZ = keep_xz;
  return rc;
}

int PollHead(int report) {
  char line[kRptLineSize];
  InitPrnBuffer();
  std::memcpy(line, aubPrtMsg, sizeof line);
  PutAt(line, 1, "CONSOLIDATED");
  char range[24];
  std::snprintf(range, sizeof range, "REG#%02d - REG#%02d", uwSavedFrom % 100, uwSavedTo % 100);
  MsgToEdge(line, kRptWidth + 1, range);
  if (int rc = EmitLine(report, line); rc < 0) return rc;

  static constexpr int kFailCols[4] = {17, 22, 27, 32};
  int on_line = 0;
  bool named = false;
  for (int reg = std::max<int>(uwSavedFrom, 1); reg <= std::min<int>(uwSavedTo, 32); ++reg) {
    if (g_listed.aubRegFlag[reg - 1] != kRegFailed) continue;
    if (on_line == 4) {
      if (int rc = EmitLine(report, line); rc < 0) return rc;
      on_line = 0;
    }
    if (on_line == 0) {
      InitPrnBuffer();
      std::memcpy(line, aubPrtMsg, sizeof line);
    }
    if (!named) PutAt(line, 1, "REG# COMM.FAIL!!");
    named = true;
    char num[8];
    std::snprintf(num, sizeof num, "(%02d)", reg);
    PutAt(line, kFailCols[on_line], num);
    ++on_line;
  }
  if (on_line > 0)
    if (int rc = EmitLine(report, line); rc < 0) return rc;
  std::string stars(kRptWidth, '*');
  return EmitLine(report, stars.c_str());
}

void InstallReportConsolidation() {
  SetReportCollector(&g_net);
  SetPrePollReports({&PrintList, &PrePollReset});
}
