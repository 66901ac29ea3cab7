// The Z reset and the Z counters.
#include "reports/report_reset.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "devices/print_hold.h"
#include "engine/remote/request_server.h"
#include "engine/remote/totals_collection.h"
#include "engine/tender/grand_totals.h"
#include "engine/tender/receipt.h"
#include "engine/timeclock/time_punch.h"
#include "net/irc_requests.h"
#include "net/ni_send.h"
#include "platform/pwfail.h"
#include "reports/report_collect.h"
#include "reports/report_print.h"
#include "reports/report_timeclock.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

namespace {

// Clears the totals behind a Z report, advances its Z counter and has the other registers do the
// same. ResetRep may ask for confirmation, then ResetRepMain checks for open orders and runs
// ResetLocal inside one PowerFailGuard, so totals, check numbers and counter change together.
// Network requests and reclocking wait in a ResetAfter list until FinishReset, outside that
// bracket. A reset that must survive a power loss is kept in a pending record in pxData and
// carried out later by RunPendingZReset. PrintAndResetZ joins printing and clearing, so that a
// failed print clears nothing.
StrRepMainFn g_strRepMain = nullptr;
// The job of the reset under way in this thread (a remote reset brings its
// own); the job record otherwise.
thread_local const xz_opt* t_resetJob = nullptr;

bool ChangedPlusOnly() { return ((t_resetJob ? t_resetJob : &xOptXz)->ubJobFlagA & kJobAChangedPlus) != 0; }

// Sets t_resetJob for the life of the object and puts back the previous pointer, so resets may
// nest. Copying is barred because a second destructor would restore the pointer again. The job
// pointed to must outlive the object.
class ResetJob {
 public:
  explicit ResetJob(const xz_opt* job) : before_(t_resetJob) { t_resetJob = job; }
  ~ResetJob() { t_resetJob = before_; }
  ResetJob(const ResetJob&) = delete;
  ResetJob& operator=(const ResetJob&) = delete;

 private:
  const xz_opt* before_;
};

// Lies just past the valid slots 0 to 98, so a report without a counter fails the range check as
// well.
constexpr int kNoSlot = 99;
constexpr int kZcntLevels = 5, kZcntSlots = 99;
// The highest value a counter reaches; the next Z takes it from 9998 to 0.
constexpr int kZcntMax = 9998;
constexpr int kTrackZ1Financial = 0, kTrackZ1OpenCheck = 1;
constexpr int kFileClkInt = F_CLK_INT, kFileDelivery = F_DELIVERY, kFileNfPlu = F_NFOUND_PLU;
constexpr int kRptFinancial = 1, kRptAllPlu = 3, kRptFromToPlu = 4, kRptPluSelGroup = 6, kRptEmployees = 13,
              kRptGrpByEmp = 16, kRptFromToGroup = 18, kRptSelGroup = 19, kRptActiveEmp = 50, kRptTimeKeep = 51,
              kRptInventory = 53, kRptStockRange = 55, kRptStockGroup = 57, kRptMinStock = 59, kRptEj = 60,
              kRptPrePoll = 66, kRptClockedIn = 70;
constexpr int kPluStatusByte = 36;
// The four kept bytes are the last of the 28-byte inventory record.
constexpr int kInvRecord = 28, kInvKept = 24, kInvKeptLen = 4;
constexpr int kDeliveryAccountLen = 5, kDeliverySalesAt = 658, kDeliverySalesLen = 11;
constexpr int kCheckNoLen = 5;
constexpr int kOriginReg = 0x20;

bool IsStringReport(int report) { return report >= 61 && report <= 64; }
bool IsCheckFile(int file) { return file >= F_CHK_TBL1 && file < F_CHK_TBL1 + 4; }
bool IsPluTotals(int file) { return IsPLURep(file) && file <= 286 && GetZinx(file) < 5; }
int TrackReset(int track) { return Opt(track::kResetCheck[track]); }
int ThisReg() { return GetRegNum(); }

// The PLU record at index position `position`, its record number into *record.
int PluAt(int position, price_plu_main* plu, int* record) {
  const int rec = Inx2Rec(position);
  if (rec < 0) return rec;
  *plu = price_plu_main{};
  const size_t size = size_t(PluRecSize());
  // At least as large as the structure, while only the configured record size is read. The copy
  // takes the smaller of the two, so the fields of *plu beyond a short record stay zero.
  std::vector<uint8_t> buf(std::max(size, sizeof *plu), 0);
  if (int rc = GetFileRec(F_PLU, uint16_t(rec), 1, buf.data(), size); rc < 0) return rc;
  std::memcpy(plu, buf.data(), std::min(size, sizeof *plu));
  *record = rec;
  return 0;
}

// Clears the PLU mark "changed" (status byte bit 0x01) of PLU record `record`.
int ClearPluChangeMark(int record) {
  const size_t size = size_t(PluRecSize());
  std::vector<uint8_t> buf(size, 0);
  if (int rc = GetFileRec(F_PLU, uint16_t(record), 1, buf.data(), size); rc < 0) return rc;
  // A record too short to hold the status byte, or one without the mark, is left unwritten.
  if (size <= size_t(kPluStatusByte) || !(buf[kPluStatusByte] & kPluChanged)) return 0;
  buf[kPluStatusByte] &= uint8_t(~kPluChanged);
  return PutFileRec(F_PLU, uint16_t(record), 1, buf.data(), size);
}

// The records of `file` of the PLUs whose records are listed, with their
// change marks first when asked.
int ZeroPluRecords(int file, const std::vector<int>& records, bool clear_marks) {
  for (int rec : records) {
    if (clear_marks)
      if (int rc = ClearPluChangeMark(rec); rc < 0) return rc;
    if (int rc = ZeroRec(file, rec, 1); rc < 0) return rc;
  }
  return 0;
}

// The records of `file` of every PLU of `group` (inactive PLUs passed over).
int ZeroPluGroup(int file, int group, bool clear_marks) {
  const int count = PluCount();
  std::vector<int> records;
  for (int pos = 0; pos < count; ++pos) {
    price_plu_main plu{};
    int rec = 0;
    if (int rc = PluAt(pos, &plu, &rec); rc < 0) return rc;
    if (plu.ubFlags & kPluInactive) continue;
    // The stored group is BCD and the parameter a plain number: 0x12 matches group 12.
    if (BcdByte(plu.ubGroup) != group) continue;
    records.push_back(rec);
  }
  return ZeroPluRecords(file, records, clear_marks);
}

// The records of `file` of the PLUs at index positions from..to: all
// positions are looked up before anything is cleared.
int ZeroPluPositions(int file, int from, int to, bool clear_marks) {
  std::vector<int> records;
  for (int pos = from; pos <= to; ++pos) {
    const int rec = Inx2Rec(pos);
    if (rec < 0) return rec;
    records.push_back(rec);
  }
  return ZeroPluRecords(file, records, clear_marks);
}

int ZeroEmployee(int file, int employee) {
  const alloc_para* a = MemAllocRec();
  // Employees count from 1 and records from 0: employee 7 is record 6. Without an allocation
  // record only the lower bound is checked.
  if (employee < 1 || (a != nullptr && employee > a->uwEmployees)) return kErrRangeOver;
  return ZeroRec(file, employee - 1, 1);
}

// The open-check Z of track `track` on this register.
int OpenCheckZ(int track) {
  if (TrackReset(track) != kTrackZ1OpenCheck) return 0;
  if (OptBcdValue(smode::kCheckRegister[track]) != ThisReg()) return kErrNoTrackingData;
  if (int rc = ZeroFile(F_CHK_TBL1 + track, 1); rc < 0) return rc;
  InitChkNum(track);
  return 0;
}

int ZeroWhole(int file) { return ZeroFile(file, IsCheckFile(file) ? 1 : 0); }

// The inventory Z with the network: the actual quantities stay, as the
// opening of the next period.
int InventoryNetworkZ() {
  if (Opt(report::kResetPluAtInventoryZ1)) {
    if (int rc = ZeroFile(F_PLU1, 0); rc < 0) return rc;
    if (int rc = IncZcnt(F_PLU1, kRptAllPlu); rc < 0) return rc;
  }
  uint8_t* base = FileAddr(F_INV1);
  if (base == nullptr) return kErrWrongFile;
  const file_entry& e = paxFileTab[F_INV1];
  if (e.size < kInvRecord) return kErrWrongFile;
  const int count = e.max;
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> rec(e.size, 0);
    if (int rc = GetFileRec(F_INV1, uint16_t(i), 1, rec.data(), rec.size()); rc < 0) {
      if (rc == kErrRangeOver) break;  // past the used records
      return rc;
    }
    // Move first, then clear: bytes 24 to 27 go to 0 to 3, and the fill of bytes 4 to 27 then
    // wipes the source. Bytes past the 28th are written back unchanged.
    std::memmove(rec.data(), rec.data() + kInvKept, kInvKeptLen);
    std::memset(rec.data() + kInvKeptLen, 0, kInvRecord - kInvKeptLen);
    if (int rc = PutFileRec(F_INV1, uint16_t(i), 1, rec.data(), rec.size()); rc < 0) return rc;
  }
  return 0;
}

// This register took part in the consolidated report.
bool TookPart(int reg) {
  ReportCollector& c = RptCollector();
  if (c.PrePollRunning()) return c.PrePollTookPart(reg);
  return reg >= 1 && reg <= 32 && auwActiveReg[reg] != 0;
}

void RegisterRange(int* first, int* last) {
  ReportCollector& c = RptCollector();
  if (c.PrePollRunning()) {
    c.PrePollRange(first, last);
    return;
  }
  *first = int(OptBcdValue(smode::kIrcFromRegister));
  *last = int(OptBcdValue(smode::kIrcToRegister));
}

}  // namespace

// An offline register is also marked as off in the shell. Other errors go into a message box as
// the error text with " - REG:" and the number added.
void ShowRegFailure(int reg, int code) {
  remote_global* ctx = RptContext();
  if (code == kNiOffline) {
    Shell().SetOffReg(uint8_t(reg));
    DispErr(ctx, code);
    return;
  }
  char text[64] = "";
  ErrorText(ctx, code, text, sizeof text);
  char line[96];
  std::snprintf(line, sizeof line, "%s - REG:%d", text, reg);
  char title[40] = "";
  ErrorText(ctx, kErrGeneral, title, sizeof title);
  DspMessageBox(ctx, title, line, 0);
}

namespace {

// The other registers' part of a reset: the time clock's register for the
// time keeping reports, this register's open checks or check tracks for
// reports 40 to 46, else every other selected register that took part.
int ComClr(int file, int report, const xz_opt& job) {
  uint8_t options[kJobOptionsSize];
  JobToOptions(job, options);
  if (report == 22 || report == 23 || report == kRptTimeKeep) {
    const int reg = int(OptBcdValue(smode::kTimeInOutRegister));
    if (reg >= 1 && reg <= 32 && reg != ThisReg()) {
      const int rc = ComZClr(reg, file, report, std::span<const uint8_t, kZOptionsSize>(options, kZOptionsSize),
                             kOriginReg);
      if (rc < 0) ShowRegFailure(reg, rc);
    }
    return 0;
  }
  if (report >= 40 && report <= 43) {
    // Check files are cleared here and not over the network, in a bracket of their own, as
    // ResetLocal's has closed by now.
    PowerFailGuard guard;
    return OpenCheckZ(report - 40);
  }
  if (report >= 44 && report <= 46) {
    PowerFailGuard guard;
    for (int t = 0; t < 4; ++t) {
      if (OptBcdValue(smode::kCheckRegister[t]) != ThisReg() || FileAddr(F_CHK_TBL1 + t) == nullptr) continue;
      if (int rc = ZeroFile(F_CHK_TBL1 + t, 1); rc < 0) return rc;
      if (TrackReset(t) == kTrackZ1OpenCheck) InitChkNum(t);
    }
    return 0;
  }
  const rep_half* half = RepHalf(report, job.ubXZ);
  if (half == nullptr) return 0;
  int first = 0, last = 0;
  RegisterRange(&first, &last);
  // The configured range is clamped to 1 to 32. This register is passed over because ResetLocal
  // has dealt with it.
  for (int reg = std::max(first, 1); reg <= std::min(last, 32); ++reg) {
    if (reg == ThisReg() || !IsSelectedReg(half->aubRegs, reg) || !TookPart(reg)) continue;
    const int rc =
        ComZClr(reg, file, report, std::span<const uint8_t, kZOptionsSize>(options, kZOptionsSize), kOriginReg);
    if (rc < 0) ShowRegFailure(reg, rc);
  }
  return 0;
}

// Open orders (and open clerk interrupts) that forbid the Z of `file`.
int OpenOrdersGuard(int file) {
  if (IsCheckFile(file)) {
    if (!Opt(report::kAllowZWithOpenChecks[file - F_CHK_TBL1]) && UseCheckNo(file) != 0) return kErrOpenOrders;
  } else if (file == kFileClkInt && !Opt(report::kAllowZWithOpenClerks)) {
    const int open = UseCheckNo(file);
    const bool signed_on = RptContext()->swEmpNo != 0;
    // A signed-on operator is allowed one open interrupt; with nobody signed on, a single one
    // already blocks the Z.
    if ((signed_on && open > 1) || (!signed_on && open > 0)) return kErrOpenOrders;
  }
  return 0;
}

// Report 16's totals file (GROUPS BY EMPLOYEE) at the level of `file`, the
// employee file of the Z; 0 for a level that has none.
int GroupByEmpFile(int file) {
  static constexpr int kGrEmp[5] = {139, 176, 209, 242, 275};
  const int level = GetZinx(file);
  return level < 5 ? kGrEmp[level] : 0;
}

// This register's part of a reset, inside the caller's bracket: check
// numbers, the totals the report and its options clear, the Z counters,
// and whether the other registers are to be asked (*ask_others).
int ResetLocal(int file, int report, const xz_opt& copy, int remote, bool* ask_others) {
  if (int rc = ResetCheckNum(file); rc < 0) return rc;
  if (report == kRptFinancial) {
    if (file == F_FIN1) {
      PowerFailGuard guard;
      if (int rc = UpResetStandGrand(file, guard); rc < 0) return rc;
    }
    if (Opt(report::kResetConsecutiveNo)) SetConsNo(GetECRpxgp(), 0);
    if (Opt(report::kResetGlobalOrderNo) && Opt(kpkv::kGlobalOrderNo)) {
      PowerFailGuard guard;
      const uint8_t zero[4] = {};
      guard.write(pxData + sysvar::kGlobalOrderNo, zero, sizeof zero);
    }
  }
  if (report == kRptAllPlu && Opt(report::kResetInventoryAtPluZ1)) {
    if (int rc = ZeroFile(F_INV1, 0); rc < 0) return rc;
    if (int rc = IncZcnt(F_INV1, kRptInventory); rc < 0) return rc;
  }
  if (report >= kRptEmployees && report <= 15 && Opt(rptprt::kGroupsByEmployeeAfterEmployee)) {
    const int grp = GroupByEmpFile(file);
    if (grp == 0) return kErrWrongFile;
    // Report 13 covers all employees and clears the whole file; 14 and 15 clear the record of the
    // job's one employee.
    const int rc = report == kRptEmployees ? ZeroFile(grp, 0) : ZeroEmployee(grp, copy.uwEmpNo);
    if (rc < 0) return rc;
    if (int r = IncZcnt(grp, kRptGrpByEmp); r < 0) return r;
  }
  const rep_half* zhalf = RepHalf(report, 1);
  const int network = zhalf ? ModeNetwork(zhalf->ubMode) : 0;
  // A request from another register ignores the network mode and leaves *ask_others as it was, so
  // a reset is not passed on from register to register.
  if (remote) {
    if (report == kRptInventory) {
      if (Opt(report::kResetPluAtInventoryZ1)) {
        if (int rc = ZeroFile(F_PLU1, 0); rc < 0) return rc;
        if (int rc = IncZcnt(F_PLU1, kRptAllPlu); rc < 0) return rc;
      }
      if (int rc = ZeroFile(F_INV1, 0); rc < 0) return rc;
      if (int rc = IncZcnt(F_INV1, kRptInventory); rc < 0) return rc;
    } else if (report != 22 && report != 23 && report != kRptTimeKeep) {
      if (int rc = ZeroRepIncZcnt(file, report, copy); rc < 0) return rc;
    }
  } else if (network == 0) {
    if (int rc = ZeroRepIncZcnt(file, report, copy); rc < 0) return rc;
  } else if (report == kRptInventory) {
    if (int rc = InventoryNetworkZ(); rc < 0) return rc;
    if (int rc = IncZcnt(F_INV1, kRptInventory); rc < 0) return rc;
    *ask_others = true;
  } else {
    // This register's totals stay if they were not part of the consolidated report; the others are
    // asked in either case.
    if (TookPart(ThisReg()))
      if (int rc = ZeroRepIncZcnt(file, report, copy); rc < 0) return rc;
    *ask_others = true;
  }
  // The journal starts again at the beginning of its ring, with the wrapped flag off.
  if (report == kRptEj) {
    PowerFailGuard guard;
    const uint8_t zero[4] = {};
    guard.write(pxData + sysvar::kEjRingPos, zero, 4);
    guard.write(pxData + sysvar::kEjRingWrapped, zero, 1);
  }
  if (report == 12 && paxFileTab != nullptr) {
    PowerFailGuard guard;
    const uint16_t zero = 0;
    // Setting the used count to 0 empties the not-found PLU file.
    guard.write(&paxFileTab[kFileNfPlu].used, &zero, sizeof zero);
  }
  return 0;
}

constexpr uint8_t kPendingMark = 0x5A;
// Layout of the pending record: mark at 0, report number in bytes 1 and 2 with the low byte first,
// then the job options and the report half. The assertion ties the total to the space reserved in
// pxData.
constexpr uint32_t kPendingReport = 1, kPendingJob = 3, kPendingHalf = kPendingJob + kJobOptionsSize;
static_assert(kPendingHalf + sizeof(rep_half) == sysvar::kPendingZResetLen);

// The report whose reset is pending, 0 none.
int PendingReport() {
  // Without the mark the bytes that follow mean nothing and are not read.
  if (pxData == nullptr || pxData[sysvar::kPendingZReset] != kPendingMark) return 0;
  return GetPgmU16(sysvar::kPendingZReset + kPendingReport);
}

}  // namespace

// Stores everything the reset needs besides the totals, so that it can run later without the job
// record of this moment. One write replaces any earlier pending reset.
void KeepPendingZReset(int report, const xz_opt& job) {
  if (pxData == nullptr) return;
  uint8_t rec[sysvar::kPendingZResetLen] = {};
  rec[0] = kPendingMark;
  rec[kPendingReport] = uint8_t(report);
  rec[kPendingReport + 1] = uint8_t(report >> 8);
  JobToOptions(job, rec + kPendingJob);
  // The half the reset reads: a Z's Z half; a string report's chain runs
  // under the half of the job's X/Z.
  if (const rep_half* h = RepHalf(report, job.ubXZ)) std::memcpy(rec + kPendingHalf, h, sizeof *h);
  PowerFailGuard guard;
  guard.write(pxData + sysvar::kPendingZReset, rec, sizeof rec);
}

bool PendingZReset() { return PendingReport() != 0; }

void DropPendingZReset() {
  if (!PendingZReset()) return;
  PowerFailGuard guard;
  guard.fill(pxData + sysvar::kPendingZReset, 0, sysvar::kPendingZResetLen);
}

// Returns 1 when nothing was pending, 0 when done and a negative error otherwise.
int RunPendingZReset() {
  const int report = PendingReport();
  if (report == 0) return 1;
  xz_opt job{};
  OptionsToJob(pxData + sysvar::kPendingZReset + kPendingJob, &job);
  // Puts back the report half as it was kept, so the network mode, level and register selection
  // are those of the original Z.
  if (rep_half* h = RepHalf(report, job.ubXZ))
    std::memcpy(h, pxData + sysvar::kPendingZReset + kPendingHalf, sizeof *h);
  const xz_opt kept = xOptXz;
  // The kept job becomes the global one for the duration, because parts of the reset path read
  // xOptXz directly.
  xOptXz = job;
  int rc = 0;
  if (IsStringReport(report)) {
    // A string report's steps do not take its pending mark with them: the
    // chain's resets and the mark go in one bracket, the other registers
    // are asked after it.
    ResetAfter after;
    {
      PowerFailGuard guard;
      rc = ResetRepMain(kStrRepFile, report, &job, 0, &after);
      DropPendingZReset();
    }
    if (rc >= 0) rc = FinishReset(after);
  } else {
    rc = ResetRep(Rnum2Fnum(report), report, &job, 0, 0);
  }
  xOptXz = kept;
  // The mark goes whatever the result, so a reset that fails is reported once and not tried again
  // at the next call.
  DropPendingZReset();
  if (rc < 0) DispErr(RptContext(), rc);
  return rc < 0 ? rc : 0;
}

void JobToOptions(const xz_opt& job, uint8_t out[kJobOptionsSize]) {
  // The job travels as a raw memory image, so it has to fit the fixed option block; the rest of
  // the block is zero.
  static_assert(sizeof(xz_opt) <= kJobOptionsSize);
  std::memset(out, 0, kJobOptionsSize);
  std::memcpy(out, &job, sizeof job);
}

void OptionsToJob(const uint8_t in[kJobOptionsSize], xz_opt* job) {
  std::memcpy(job, in, sizeof *job);
  // The bytes may come from another register or from stored memory, so both code texts are
  // terminated here.
  job->acFromCode[sizeof job->acFromCode - 1] = 0;
  job->acToCode[sizeof job->acToCode - 1] = 0;
}

int AskResetQuestion() {
  constexpr int kResetQuestion = 3;
  uint8_t yes = 0;
  if (int rc = AreUSure(RptContext(), kResetQuestion, 0, &yes, 0); rc < 0) return rc;
  return yes ? 1 : 0;
}

// Remote requests, callers that have already asked, and string reports skip the question. A
// refusal returns 0, the same as a completed reset.
int ResetRep(int file, int report, xz_opt* job, int remote, int asked) {
  if (!remote && !asked && file != kStrRepFile && Opt(report::kConfirmBeforeReset)) {
    const int yes = AskResetQuestion();
    if (yes <= 0) return yes;
  }
  return ResetRepMain(file, report, job, remote);
}

// Runs all steps even after an error and returns the first reclocking error. Failures of other
// registers are shown by ComClr and do not reach the result.
int FinishReset(const ResetAfter& after) {
  int rc = 0;
  for (const ResetFollowUp& step : after) {
    if (step.ask_others) ComClr(step.file, step.report, step.job);
    if (step.reclock)
      if (const int clock = TimeKeepZClockIn(step.job); clock < 0 && rc == 0) rc = clock;
  }
  return rc;
}

int PrintAndResetZ(remote_global* ctx, int file, int report) {
  // Asked before printing, so the operator is not needed between paper and reset. Refusing still
  // prints the report.
  if (file != kStrRepFile && Opt(report::kConfirmBeforeReset)) {
    const int yes = AskResetQuestion();
    if (yes < 0) return yes;
    // Printed and not reset.
    if (yes == 0) return PrintXzReport(ctx, 0) < 0 ? kRptCancelled : 0;
  }
  ResetAfter after;
  // Printing and the local reset share the commit; the other registers are asked only after it has
  // succeeded, outside it.
  const int rc = PrintCommitted(ctx, [&] {
    // A Z whose report did not print is not reset: its error is shown.
    return PrintXzReport(ctx, 0) < 0 ? kRptCancelled : ResetRepMain(file, report, &xOptXz, 0, &after);
  });
  if (rc < 0) return rc;
  return FinishReset(after);
}

// With `after` given, the network part is queued there and the caller must run FinishReset once
// its own bracket is closed. With null it is done before returning.
int ResetRepMain(int file, int report, xz_opt* job, int remote, ResetAfter* after) {
  if (report < 1 || report > kReportCount) return kErrWrongSequence;
  if (file == kStrRepFile) return g_strRepMain ? g_strRepMain(report, 1, after) : kRptCancelled;
  // Report 66 is never reset; report 70 has no Z: the employee file it
  // lists is programming, not totals.
  if (report == kRptPrePoll || report == kRptClockedIn) return 0;
  if (pxData == nullptr || paxFileTab == nullptr) return kErrWrongFile;
  if (file == kFileDelivery) {
    PowerFailGuard guard;
    if (int rc = ResetDeliverySale(); rc < 0) return rc;
    return IncZcnt(file, report);
  }
  if (int rc = OpenOrdersGuard(file); rc < 0) return rc;
  // An open-check Z that this register cannot do changes nothing here,
  // not even the track's check number.
  if (report >= 40 && report <= 43 && TrackReset(report - 40) == kTrackZ1OpenCheck &&
      OptBcdValue(smode::kCheckRegister[report - 40]) != ThisReg())
    return kErrNoTrackingData;
  // A private copy, so ChangedPlusOnly and the clearing code see one unchanging job even if the
  // caller's record is altered during the reset.
  const xz_opt copy = *job;
  ResetJob current(&copy);
  bool ask_others = false;
  {
    // The totals, numbers and counter of this register change together,
    // and with them goes a reset that was pending for this report.
    PowerFailGuard guard;
    if (int rc = ResetLocal(file, report, copy, remote, &ask_others); rc < 0) return rc;
    // Clearing the mark byte alone cancels the record, as PendingReport looks at it first. A
    // remote reset leaves this register's pending one alone.
    if (!remote && PendingReport() == report) guard.fill(pxData + sysvar::kPendingZReset, 0, 1);
  }
  ResetFollowUp later;
  later.ask_others = ask_others;
  later.file = file;
  later.report = report;
  later.job = *job;
  if (report == kRptTimeKeep && Opt(timekeep::kReclockAroundZ1)) {
    const rep_half* h = RepHalf(report, job->ubXZ);
    // Reclocking applies to the Z at level 0 only.
    later.reclock = h != nullptr && ModeLevel(h->ubMode) == 0;
  }
  if (later.reclock) later.job = copy;
  if (after != nullptr) {
    after->push_back(later);
    return 0;
  }
  return FinishReset({later});
}

// Clears just the records the report covered and then counts the Z. An error on the way returns
// before IncZcnt, so the counter does not advance for a failed clear.
int ZeroRepIncZcnt(int file, int report, const xz_opt& job) {
  PowerFailGuard guard;
  int rc = 0;
  switch (report) {
    case 14: case 15:
      rc = ZeroEmployee(file, job.uwEmpNo);
      break;
    case kRptTimeKeep:
      rc = job.uwEmpNo != 0 ? ZeroEmployee(file, job.uwEmpNo) : ZeroWhole(file);
      break;
    case kRptFromToPlu:
      rc = ZeroFrToIncZcnt(file, job.uwPluLocFrom, job.uwPluLocTo);
      break;
    case kRptPluSelGroup: case kRptStockGroup:
      // Change marks are cleared for the PLU group report and never for the stock group report,
      // which shares this branch.
      rc = ZeroPluGroup(file, job.uwGroup, report == kRptPluSelGroup && (job.ubJobFlagA & kJobAChangedPlus));
      break;
    case kRptFromToGroup:
      if (job.uwFromGroup < 1 || job.uwToGroup < job.uwFromGroup) return kErrRangeOver;
      // Groups count from 1: groups 3 to 5 clear three records starting at record 2.
      rc = ZeroRec(file, job.uwFromGroup - 1, job.uwToGroup - job.uwFromGroup + 1);
      break;
    case kRptSelGroup:
      if (job.uwGroup < 1) return kErrRangeOver;
      rc = ZeroRec(file, job.uwGroup - 1, 1);
      break;
    case kRptStockRange:
      // An empty range clears nothing and still counts as a Z, whereas report 4 rejects it in
      // ZeroFrToIncZcnt.
      rc = job.uwPluLocTo < job.uwPluLocFrom ? 0 : ZeroPluPositions(file, job.uwPluLocFrom, job.uwPluLocTo, false);
      break;
    case kRptActiveEmp: {
      const alloc_para* a = MemAllocRec();
      const int n = a ? a->uwEmployees : 0;
      for (int emp = 1; emp <= n && rc >= 0; ++emp)
        if (GetTmioStatus(emp) != 0) rc = ZeroRec(file, emp - 1, 1);
      break;
    }
    case 40: case 41: case 42: case 43:
      rc = OpenCheckZ(report - 40);
      break;
    case 44: case 45: case 46:
      for (int t = 0; t < 4 && rc >= 0; ++t) {
        if (TrackReset(t) != kTrackZ1OpenCheck || FileAddr(F_CHK_TBL1 + t) == nullptr) continue;
        rc = ZeroFile(F_CHK_TBL1 + t, 1);
        if (rc >= 0) InitChkNum(t);
      }
      break;
    case kRptMinStock:
      // The minimum stock levels are programming: the Z only counts.
      break;
    case kRptClockedIn:
    case kRptPrePoll:
      return 0;
    default:
      rc = ZeroWhole(file);
      break;
  }
  if (rc < 0) return rc;
  return IncZcnt(file, report);
}

// Does not touch a Z counter itself; ZeroRepIncZcnt does that afterwards. For PLU totals from and
// to are index positions, for other files record numbers, both ends included: 10 to 12 is three
// records.
int ZeroFrToIncZcnt(int file, int from, int to) {
  if (to < from) return kErrRangeOver;
  PowerFailGuard guard;
  if (IsPluTotals(file)) return ZeroPluPositions(file, from, to, ChangedPlusOnly());
  const int rc = ZeroRec(file, from, to - from + 1);
  return rc < 0 ? rc : 0;
}

int ComClrFunc(int report) { return ComClr(Rnum2Fnum(report), report, xOptXz); }

int IncZcnt(int file, int report) {
  if (pxData == nullptr) return kErrWrongFile;
  PowerFailGuard guard;
  const int slot = GetZcntInx(file, report);
  const int level = GetZinx(file);
  if (slot != kNoSlot && slot >= 0 && slot < kZcntSlots && level < kZcntLevels) {
    // Counters are two bytes each, 99 per level: level 1, slot 3 is entry 102, at byte offset 204.
    const uint32_t at = sysvar::kZCounters + 2 * uint32_t(level * kZcntSlots + slot);
    uint16_t v = GetPgmU16(at);
    v = v >= kZcntMax ? 0 : uint16_t(v + 1);
    const uint8_t le[2] = {uint8_t(v), uint8_t(v >> 8)};
    guard.write(pxData + at, le, sizeof le);
  }
  // Comes after the increment on purpose of order: with this option the financial Z ends with all
  // counters of the five levels at 0, its own included.
  if (report == kRptFinancial && Opt(report::kResetZCounter))
    guard.fill(pxData + sysvar::kZCounters, 0, 2 * kZcntLevels * kZcntSlots);
  return 0;
}

// Each track restarts its check numbers at one of two events, the financial Z or the Z of its own
// check file, as its option says.
int ResetCheckNum(int file) {
  if (file == F_FIN1) {
    for (int t = 0; t < 4; ++t)
      if (TrackReset(t) == kTrackZ1Financial) InitChkNum(t);
  } else if (IsCheckFile(file)) {
    const int t = file - F_CHK_TBL1;
    if (TrackReset(t) == kTrackZ1OpenCheck) InitChkNum(t);
  }
  return 0;
}

void InitChkNum(int track) {
  if (pxData == nullptr || track < 0 || track > 3) return;
  const uint8_t one[kCheckNoLen] = {0, 0, 0, 0, 1};
  PowerFailGuard guard;
  // The tracks' five-byte numbers lie one after another, so track 2 starts at offset 10. Each
  // restarts at 1.
  guard.write(pxData + sysvar::kAutoCheckNo + kCheckNoLen * uint32_t(track), one, sizeof one);
}

int UseCheckNo(int file) {
  int reg = 0;
  if (IsCheckFile(file)) reg = int(OptBcdValue(smode::kCheckRegister[file - F_CHK_TBL1]));
  else if (file == kFileClkInt) reg = int(OptBcdValue(smode::kClerkInterruptRegister));
  else return 0;
  if (reg <= 0 || reg > 32) return 0;
  // A count above 255 reads 255, never as none.
  auto narrow = [](int n) { return std::clamp(n, 0, 255); };
  if (reg == ThisReg()) {
    const int used = paxFileTab ? paxFileTab[file].used : 0;
    if (used == 0) return 0;
    // A local check file reports just 1 for "in use", while clerk interrupts need the real number
    // because OpenOrdersGuard compares it with 1.
    return file == kFileClkInt ? narrow(used) : 1;
  }
  if (file == kFileClkInt) {
    uint16_t used = 0;
    // A failed request counts as no open interrupts, so it does not hold up the Z.
    if (IrcClkIntReq(reg, &used, 0) < 0) return 0;
    return narrow(used);
  }
  // Here a failed request counts as in use, so an unreachable check register blocks the Z unless
  // the option allows open checks.
  if (IRCFileInfo(file, reg, kOriginReg) < 0) return 1;
  const ni_packet& a = axAppNiRxbuff[0];
  // The count arrives low byte first: 0x2C, 0x01 is 300, which is then narrowed to 255.
  return narrow(a.data[5] | a.data[6] << 8);
}

int ResetDeliverySale() {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || a->uwDelivery == 0 || FileAddr(kFileDelivery) == nullptr) return kErrMemoryNotAllocated;
  const file_entry& e = paxFileTab[kFileDelivery];
  // The sales field ends at byte 669; a shorter record would be overrun by the fill below.
  if (e.size < kDeliverySalesAt + kDeliverySalesLen) return kErrWrongFile;
  PowerFailGuard guard;
  std::vector<uint8_t> rec(e.size, 0);
  for (int i = 0; i < e.used; ++i) {
    if (int rc = GetFileRec(kFileDelivery, uint16_t(i), 1, rec.data(), rec.size()); rc < 0) return rc;
    static constexpr uint8_t kNoAccount[kDeliveryAccountLen] = {};
    // An account number of all zeros marks an empty record. In the others the sales field alone is
    // cleared and the remaining data is written back.
    if (std::memcmp(rec.data(), kNoAccount, kDeliveryAccountLen) == 0) continue;
    std::memset(rec.data() + kDeliverySalesAt, 0, kDeliverySalesLen);
    if (int rc = PutFileRec(kFileDelivery, uint16_t(i), 1, rec.data(), rec.size()); rc < 0) return rc;
  }
  return 0;
}

void SetStrRepMain(StrRepMainFn fn) { g_strRepMain = fn; }

namespace {

// Rebuilds the job from the sender's option block and runs it as remote, which means no question
// to the operator here and no further requests to other registers.
int RemoteReset(int file, int report, uint8_t* options) {
  xz_opt job{};
  OptionsToJob(options, &job);
  return ResetRep(file, report, &job, 1, 0);
}

}  // namespace

// Hands out the two callbacks. ChangedPlusOnly answers for the reset running in the calling
// thread, since t_resetJob is thread-local, and falls back to xOptXz when there is none.
void InstallZReset() {
  SetRemoteReset(&RemoteReset);
  SetPluChangeJob(&ChangedPlusOnly);
}
