#include "reports/report_key.h"

#include <cstring>

#include "devices/print.h"
#include "engine/core/reg_checks.h"
#include "engine/core/report_key.h"
#include "engine/remote/totals_collection.h"
#include "reports/backup/pgm_backup.h"
#include "reports/report_level.h"
#include "reports/report_pmix.h"
#include "reports/report_print.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "reports/report_timeclock.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/reg_num.h"

namespace {

constexpr int kCodeDigits = 18;
constexpr int kKeyCodeDigits = 9;  // a PLU code keyed with report 04
constexpr int kMinDigits = 5, kMaxDigits = 9, kMaxUpToPoint = 19;
constexpr int kBackup = 98, kKeyTrace = 99;
constexpr int kFileStock = 97, kRptStockRange = 55, kRptFromToPlu = 4, kRptTimeKeeping = 51;
constexpr int kOriginReg = 0x20;
constexpr uint8_t kJobStateDialogs = 0x10;

// `text` (at most 18 digits) as a 9-byte packed code, and as 18 digits
// right-aligned in '0's with a terminator.
int CodeOf(const char* text, uint8_t code[9], char digits[19]) {
  const size_t n = strnlen(text, kCodeDigits + 1);
  if (n == 0 || n > size_t(kCodeDigits) || std::strspn(text, "0123456789") != n) return kErrWrongValue;
  std::memset(digits, '0', kCodeDigits);
  std::memcpy(digits + kCodeDigits - n, text, n);
  digits[kCodeDigits] = 0;
  if (BcdChg(AU, digits, kCodeDigits, code, 9) != 0) return kErrWrongValue;
  static constexpr uint8_t kZero[9] = {};
  return std::memcmp(code, kZero, 9) == 0 ? kErrWrongValue : 0;
}

// Z is refused while checks or clerk interrupts are open, unless allowed.
int OpenOrders() {
  for (int t = 0; t < 4; ++t)
    if (!Opt(report::kAllowZWithOpenChecks[t]) && UseCheckNo(F_CHK_TBL1 + t) != 0) return kErrOpenOrders;
  if (!Opt(report::kAllowZWithOpenClerks) && UseCheckNo(F_CLK_INT) != 0) return kErrOpenOrders;
  return 0;
}

bool NoZByKey(int report) {
  switch (report) {
    case 7: case 8: case 9: case 20: case 21: case 23: case 48: case 50: case 70: return true;
    default: return false;
  }
}

// The parameter of the report into the job; -51 when it is out of range.
int TakeParameter(int report, long param, const char* keyed) {
  switch (report) {
    case 6: case 19: case 57:
      if (param == 0) return kErrRangeOver;
      xOptXz.uwGroup = uint16_t(param);
      return 0;
    case 18: {
      const long from = param / 100, to = param % 100;
      if (from == 0 || to == 0 || to < from) return kErrRangeOver;
      xOptXz.uwFromGroup = uint16_t(from);
      xOptXz.uwToGroup = uint16_t(to);
      return 0;
    }
    case 14: case 44: {
      const alloc_para* a = MemAllocRec();
      if (param == 0 || a == nullptr || param > a->uwEmployees) return kErrRangeOver;
      xOptXz.uwEmpNo = uint16_t(param);
      return 0;
    }
    case 48:
      if (param > 7) return kErrRangeOver;
      uwProjDay = uint16_t(param);
      return 0;
    case 52:
      if (param < 1 || param > 4) return kErrRangeOver;
      xOptXz.uwShiftNo = uint16_t(param);
      return 0;
    case kRptFromToPlu: {
      // FROM after the five digits, up to the point; TO after it.
      const char* dot = std::strchr(keyed, '.');
      if (dot == nullptr) return kErrBadValue;
      const char* from = keyed + kMinDigits;
      const size_t from_len = size_t(dot - from), to_len = std::strlen(dot + 1);
      if (from_len > size_t(kKeyCodeDigits) || to_len > size_t(kKeyCodeDigits)) return kErrRangeOver;
      char a[kKeyCodeDigits + 1] = {}, b[kKeyCodeDigits + 1] = {};
      std::memcpy(a, from, from_len);
      std::memcpy(b, dot + 1, to_len);
      // A range that cannot be set is not run over what the job held before.
      return SetRangePLU(a, b);
    }
    case 60:
      SelectEJOption();
      return 0;
    default:
      return 0;
  }
}

// The report's first run takes its lines for a reprint as a receipt that is
// not printed automatically; the printout after it as one that is. Only this
// thread's print filter sees it, and only while the run lasts: the stored
// option "22. PRINT RECEIPT AUTOMATICALLY" is never changed for it.
class ReceiptAutomaticHere {
 public:
  explicit ReceiptAutomaticHere(int automatic) { SetRcptAutomaticHere(automatic); }
  ~ReceiptAutomaticHere() { SetRcptAutomaticHere(-1); }
  ReceiptAutomaticHere(const ReceiptAutomaticHere&) = delete;
  ReceiptAutomaticHere& operator=(const ReceiptAutomaticHere&) = delete;
  void Set(int automatic) { SetRcptAutomaticHere(automatic); }
};

int RunPrintReset(remote_global* ctx, int report, int level, int network, int xz) {
  ReceiptAutomaticHere receipt(0);
  // The run once as receipt lines (kept for a reprint), then the printout.
  if (int rc = XZReportRun(report, level, network, xz); rc < 0) return rc;
  receipt.Set(1);
  const bool string_report = report >= 61 && report <= 64;
  // A string report resets its Z steps whether the key asked for X or Z.
  if (xz == 1 || string_report) return PrintAndResetZ(ctx, string_report ? kStrRepFile : Rnum2Fnum(report), report);
  // A report that did not print shows its error.
  return PrintXzReport(ctx, 0) < 0 ? kRptCancelled : 0;
}

}  // namespace

int ReportKeyRun(remote_global* ctx, key_event* ev) {
  xOptXz.ubJobMode &= uint8_t(~kJobModeDisplay);
  xOptXz.uwPrinter = 0;
  ClearRepOpt();
  uint8_t sizes[2] = {};
  if (int rc = ChkInput(ev, sizes, nullptr, 1); rc < 0) return rc;
  const char* keyed = ev->acDigits;
  const size_t len = strnlen(keyed, sizeof ev->acDigits);
  if (len < 2 || keyed[0] < '0' || keyed[0] > '9' || keyed[1] < '0' || keyed[1] > '9') return kErrBadValue;
  const int report = (keyed[0] - '0') * 10 + (keyed[1] - '0');
  if (report == kRptFromToPlu) {
    if (sizes[1] == 0 || sizes[0] > kMaxUpToPoint || sizes[0] < kMinDigits + 1) return kErrBadValue;
  } else if (sizes[1] != 0 || sizes[0] < kMinDigits || sizes[0] > kMaxDigits) {
    return kErrBadValue;
  }
  if (report == kBackup) return RegFuncBackup(keyed[2] - '0');
  if (report == kKeyTrace) return RegFuncReportService(ctx, report, keyed[2] - '0');

  const int xz = keyed[2] - '0', level = keyed[3] - '0', network = keyed[4] - '0';
  long param = 0;
  if (report != kRptFromToPlu)
    for (size_t i = kMinDigits; i < len; ++i) param = param * 10 + (keyed[i] - '0');
  if (report == 0 || report > kReportCount || xz > 1) return kErrBadValue;
  if (xz == 1)
    if (int rc = OpenOrders(); rc < 0) return rc;
  if (level > 5) return kErrRangeOver;
  if (network > 2) return kErrBadValue;
  if (report == kRptStockRange) return kErrNotAllowed;
  if (xz == 1 && NoZByKey(report)) return kErrNotAllowed;
  if (!CheckRptLevel(report, level - 1, network)) return kErrNotAllowed;
  if (network == 0 && (report == 23 || report == 49 || report == 50 || report == 53)) return kErrChooseIrc;

  xOptXz.ubJobMode = WithNetwork(WithLevel(xOptXz.ubJobMode, level - 1), network);
  xOptXz.uwRptNo = uint16_t(report);
  xOptXz.ubXZ = uint8_t(xz);
  if (int rc = TakeParameter(report, param, keyed); rc < 0) return rc;
  xOptXz.ubJobState &= uint8_t(~(kJobStateDialogs | kJobStateLastPage | kJobStateDrawer));
  xOptXz.uwPageKey = 0;
  xOptXz.slPageNext = xOptXz.slPageStart = 0;

  int rc = RunPrintReset(ctx, report, level - 1, network, xz);
  xOptXz.uwPrinter = 0;
  // The pairs the X run closed for the report are opened again.
  if (report == kRptTimeKeeping && TimeKeepXPending()) {
    const int undo = DoXTimeInOut4Report(1);
    if (rc >= 0) rc = undo;
  }
  if (rc < 0) return rc;
  if (xz == 1) xOptXz.ubJobFlagA &= uint8_t(~kJobACashDeclared);
  return 0;
}

int SetRangePLU(const char* from, const char* to) {
  uint8_t a[9], b[9];
  char from_digits[kCodeDigits + 1], to_digits[kCodeDigits + 1];
  if (int rc = CodeOf(from, a, from_digits); rc < 0) return rc;
  if (int rc = CodeOf(to, b, to_digits); rc < 0) return rc;
  int first = 0, last = 0;
  if (int rc = PluRangePositions(a, b, &first, &last); rc < 0) return rc;
  std::memcpy(xOptXz.acFromCode, from_digits, sizeof xOptXz.acFromCode);
  std::memcpy(xOptXz.acToCode, to_digits, sizeof xOptXz.acToCode);
  xOptXz.uwPluLocFrom = uint16_t(first);
  xOptXz.uwPluLocTo = uint16_t(last);
  return std::strcmp(from_digits, to_digits) > 0 ? kErrRangeOver : 0;
}

int ClearPluStock(const uint8_t code[9]) {
  xz_opt job{};
  char digits[kCodeDigits + 1] = {};
  Bcd2Str(digits, code, kCodeDigits);
  std::memcpy(job.acFromCode, digits, sizeof job.acFromCode);
  std::memcpy(job.acToCode, digits, sizeof job.acToCode);
  uint8_t options[kJobOptionsSize];
  JobToOptions(job, options);
  const int first = int(OptBcdValue(smode::kIrcFromRegister)), last = int(OptBcdValue(smode::kIrcToRegister));
  if (first <= 0 || last <= 0 || last < first) return 0;
  int result = 0;
  for (int reg = first; reg <= last && reg <= 32; ++reg) {
    if (reg == GetRegNum()) continue;
    const int rc = ComZClr(reg, kFileStock, kRptStockRange,
                           std::span<const uint8_t, kZOptionsSize>(options, kZOptionsSize), kOriginReg);
    if (rc < 0) {
      ShowRegFailure(reg, rc);
      if (result == 0) result = rc;
    }
  }
  return result;
}

void InstallReportKey() { SetReportKey(&ReportKeyRun); }
