// Electronic journal report: the journal read back, oldest line first, for
// the transaction kinds chosen in the report's selection.
#include <algorithm>
#include <cstring>

#include "devices/print.h"
#include "engine/core/authority.h"
#include "reports/report_bodies.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/shell_state.h"

namespace {

constexpr int kEjKinds = 14;
constexpr int kAuthEjByte = 15;
constexpr uint8_t kAuthEjBit = 0x80;  // "23. ALLOW PRINT & RESET OF E.J"
constexpr uint8_t kPagedOnce = 0x10;  // ubJobState: the first page has been shown

// The kind bits the selection asks for.
uint32_t SelectedKinds() {
  const std::array<uint8_t, 4> ej = Shell().EjPrint();
  uint32_t kinds = 0;
  for (int j = 0; j < kEjKinds; ++j) {
    const bool on = j < 8 ? (ej[1] & (0x80 >> j)) : (ej[0] & (1 << (15 - j)));
    if (on) kinds |= 1u << j;
  }
  return kinds;
}

bool ManagerSignedOn(const remote_global* ctx) {
  if (ctx->swEmpNo <= 0) return false;
  cashier_rec emp;
  std::memcpy(&emp, ctx->aubEmpRec, sizeof emp);
  return emp.ubFlags & kEmpManager;
}

}  // namespace

int XzRptEJ(int report) {
  if (!Opt(journal::kActivateEj)) return kErrEjInactive;
  remote_global* ctx = RptContext();
  if (!ManagerSignedOn(ctx)) {
    GetNowAuth(ctx);
    if (!(ctx->aubAuth[kAuthEjByte] & kAuthEjBit)) return kErrInvalidAuthority;
  }
  if (Rnum2Fnum(report) == 0) return kErrWrongFile;

  int line = 0;
  int rc = RepProLogo(report, &line, "");
  if (rc != 0) return rc < 0 ? rc : 0;

  // A lapped ring starts at the write index, its oldest line.
  const uint32_t capacity = EjCapacity();
  const uint32_t index = EjWriteIndex();
  const bool lapped = EjLapped();
  const int32_t count = lapped ? int32_t(capacity) : int32_t(std::min(index, capacity));
  const uint32_t offset = lapped ? index : 0;

  int32_t start = 0;
  if (xOptXz.ubDest == kDestScreen) {
    if (xOptXz.ubJobState & kPagedOnce) start = xOptXz.slPageNext;
    else xOptXz.ubJobState |= kPagedOnce;
  }
  xOptXz.uwLines = 0;
  const uint32_t kinds = SelectedKinds();
  for (int32_t j = start; j < count; ++j) {
    ej_record rec;
    if (!ReadEjRecord((uint32_t(j) + offset) % capacity, &rec)) return kErrWrongFile;
    if (!(rec.ulKind & kinds)) continue;
    if (CheckRptRange(report, 0, j, count - 1) == kRptPageFull) return 0;
    char text[kRptLineSize] = {};
    std::memcpy(text, rec.acText, sizeof rec.acText);
    if (rc = PrintMsg(report, line++, text, 0); rc < 0) return rc;
  }
  // The end of the journal is the last page, whether or not its newest line
  // was of a chosen kind.
  if (xOptXz.ubDest == kDestScreen) xOptXz.ubJobState |= kJobStateLastPage;
  return 0;
}
