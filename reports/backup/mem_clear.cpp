#include "reports/backup/mem_clear.h"

#include <cstdint>
#include <initializer_list>

#include "devices/clock_date.h"
#include "engine/core/trace.h"
#include "engine/tender/receipt.h"
#include "platform/pwfail.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"

namespace {

constexpr int kFirstTotalsFile = 109, kLastTotalsFile = 286;
constexpr int kClockFiles[5] = {113, 156, 192, 225, 258};  // CLKIO1..CLKIO5
constexpr int kPluTotals[5] = {114, 157, 193, 226, 259};   // PLU1..PLU5
constexpr uint32_t kZCounterBytes = 5 * 99 * 2;
constexpr uint32_t kPrePollBytes = 175;
constexpr uint32_t kGrandTotalBytes = 30;

// A record file zeroed whole, in a bracket of its own; a file the current
// allocation does not hold is passed over.
void Zero(int file, bool resetCount) {
  PowerFailGuard guard;
  ZeroFile(file, resetCount ? 1 : 0);
}

void ZeroBytes(uint32_t offset, uint32_t n) {
  PowerFailGuard guard;
  guard.fill(pxData + offset, 0, n);
}

bool IsClockFile(int file) {
  for (int f : kClockFiles)
    if (f == file) return true;
  return false;
}

// A holder of 00 names no other register: the files are this terminal's.
bool HeldHere(const OptBcd& holder) {
  const long reg = OptBcdValue(holder);
  return reg <= 0 || reg == (GetRegNum() & 0xFF);
}

// A little-endian word of the programmed data, in a bracket of its own (or
// the caller's).
template <class T>
void PutWord(uint32_t offset, T value) {
  PowerFailGuard guard;
  guard.write(pxData + offset, &value, sizeof value);
}

// The journal file with its ring position and full flag (these also when
// the allocation keeps no journal).
void ClearEj() {
  PowerFailGuard guard;
  ZeroFile(F_EJ, 0);
  PutWord(sysvar::kEjRingPos, uint32_t(0));
  guard.fill(pxData + sysvar::kEjRingWrapped, 0, 1);
}

void ClearTotals() {
  for (int f = kFirstTotalsFile; f <= kLastTotalsFile; ++f)
    if (!IsClockFile(f)) Zero(f, false);
  Zero(F_PLU_STK, false);
  ZeroBytes(sysvar::kZCounters, kZCounterBytes);
  ClearEj();
}

void ClearGrandTotals() {
  ZeroBytes(sysvar::kGrandTotals, kGrandTotalBytes);
  ZeroBytes(sysvar::kGrandTotalsC, kGrandTotalBytes);
}

// Check file n (1..4) and its automatic check number, which starts again at 1.
int ClearTracking(int n) {
  if (!HeldHere(smode::kCheckRegister[n - 1])) return kErrNoTrackingData;
  PowerFailGuard guard;  // the file and its numbering together
  Zero(F_CHK_TBL1 + n - 1, true);
  const uint8_t one[5] = {0, 0, 0, 0, 0x01};
  guard.write(pxData + sysvar::kAutoCheckNo + 5 * uint32_t(n - 1), one, sizeof one);
  return 0;
}

void ClearProjections() {
  Zero(F_PMIXPRJ1, false);
  date_time now{};
  RTCRead(&now);
  PowerFailGuard guard;
  guard.fill(pxData + sysvar::kPrjDaySlot, 0, 1);
  PutWord(sysvar::kPrjDay, int32_t(CalcDay(&now)));
}

int ClearTimeKeeping() {
  if (!HeldHere(smode::kTimeInOutRegister)) return kErrNoTimeKeepData;
  for (int f : kClockFiles) Zero(f, false);
  return 0;
}

int ClearClerkInterrupt() {
  if (!HeldHere(smode::kClerkInterruptRegister)) return kErrNoClerkBuffer;
  const remote_global* own = GetECRpxgp();
  if (own != nullptr && own->ubClkChkOpen) return kErrSignOffRequired;
  Zero(F_CLK_INT, true);
  return 0;
}

void ClearPlus() {
  for (int f : {F_PLU, F_PLU_MLVL, F_PLU_STK}) Zero(f, true);
  for (int f : kPluTotals) Zero(f, true);
  PowerFailGuard guard;
  ZeroFile(F_PLU_INX, 1);
  PutWord(sysvar::kPluFreeHead, uint16_t(0xFFFF));
}

int ClearLevel(int level) {
  switch (level) {
    case 1: ClearTotals(); ClearGrandTotals(); return 0;
    case 2: ClearTotals(); return 0;
    case 3: ClearGrandTotals(); return 0;
    case 4: case 5: case 6: case 7: return ClearTracking(level - 3);
    case 8: Zero(F_PD_RECAL, true); return 0;
    case 9: ClearProjections(); return 0;
    case 10: return ClearTimeKeeping();
    case 11: return ClearClerkInterrupt();
    case 12: ZeroBytes(sysvar::kPrePoll, kPrePollBytes); return 0;
    case 13: ClearPlus(); return 0;
    case 14: ClearEj(); return 0;
    case 15: SetConsNo(GetECRpxgp(), 0); return 0;
    case 17: PutWord(sysvar::kGlobalOrderNo, uint32_t(0)); return 0;
    default: return 0;
  }
}

}  // namespace

int SmodeMemClear(int level, unsigned* passed_over) {
  if (passed_over != nullptr) *passed_over = 0;
  if (level < 1 || level > 17) return 0;
  SaveSuperMacro(level, TK_MEM_CLEAR);
  if (level != 16) return ClearLevel(level);
  // Everything of levels 1 and 4 to 11 this register holds; the files held
  // elsewhere are passed over, a clerk still signed on is reported last.
  int rc = 0;
  for (int l : {1, 4, 5, 6, 7, 8, 9, 10, 11}) {
    const int r = ClearLevel(l);
    if (r == kErrSignOffRequired) rc = r;
    else if (r < 0 && passed_over != nullptr) *passed_over |= 1u << l;
  }
  return rc;
}
