/*
 * Decides whether a report may run and whether a keyed mode password opens it. CheckRptLevel asks
 * CheckRptIrc about the network first, then applies the fixed level rules, and only for the
 * remaining reports reads the allocation record. A report covered by no rule is refused.
 * IsXzPassOk stands apart and compares passwords only.
 */
#include "reports/report_level.h"

#include <cstdint>

#include "engine/core/authority.h"
#include "store/mem_alloc.h"

namespace {

// Indexed by level index, not shifted: the masks jump from 0x08 to 0x20, so index 3 tests 0x20.
constexpr uint8_t kLevelBits[5] = {0x02, 0x04, 0x08, 0x20, 0x40};

// The report-enable byte of the allocation that governs `report`, or nullptr.
const uint8_t* EnableByte(const alloc_para& a, int report) {
  if (report == 1) return &a.ubFinLvl;
  if (report == 2 || (report >= 26 && report <= 39)) return &a.ubTimeLvl;
  if (report >= 3 && report <= 10) return &a.ubPluLvl;
  if (report == 11) return &a.ubMnmLvl;
  if ((report >= 13 && report <= 16) || report == 50) return &a.ubEmpLvl;
  if (report >= 17 && report <= 19) return &a.ubGrpLvl;
  if (report == 25) return &a.ubGrpTimeLvl;
  if (report == 51) return &a.ubClkLvl;
  return nullptr;
}

bool LevelOneOnly(int report) {
  return report == 12 || (report >= 20 && report <= 22) || (report >= 40 && report <= 46) || report == 48 ||
         report == 49 || (report >= 52 && report <= 70);
}

}  // namespace

int CheckRptIrc(int report, int network) {
  if (network == kRptAnyNetwork) return 1;
  if (report == 23 || report == 49 || report == 51) return network != 0 ? 1 : 0;
  if (report == 60) return network == 0 ? 1 : 0;
  return 1;
}

int CheckRptLevel(int report, int level, int network) {
  if (level < 0 || level > 4) return 0;
  if (!CheckRptIrc(report, network)) return 0;
  if (report == 24) return level == 1 ? 1 : 0;
  // Fixed rules return before MemAllocRec, so these reports need no allocation record.
  if (LevelOneOnly(report)) return level == 0 ? 1 : 0;
  if (report == 23 || report == 47) return level <= 1 ? 1 : 0;
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return 0;
  const uint8_t* enable = EnableByte(*a, report);
  return enable != nullptr && (*enable & kLevelBits[level]) ? 1 : 0;
}

int IsXzPassOk(int xz, int level, long value) {
  constexpr int kCandidates = 6;
  if (xz != 0 && (level < 0 || level > 4)) return 0;
  // Z at level index 2 starts at c = 3, compares GetXzPass(1, 2) first, and returns 4 on a match.
  for (int c = xz == 0 ? 0 : level + 1; c < kCandidates; ++c) {
    const long pass = c == 0 ? GetXzPass(0, 0) : GetXzPass(1, c - 1);
    if (pass == value) return c + 1;
  }
  return 0;
}
