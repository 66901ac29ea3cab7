// The Z reset and the Z counters.
#include "reports/report_reset.h"

#include <cstring>

namespace {
StrRepMainFn g_strRepMain = nullptr;
}  // namespace

void JobToOptions(const xz_opt& job, uint8_t out[kJobOptionsSize]) {
  static_assert(sizeof(xz_opt) <= kJobOptionsSize);
  std::memset(out, 0, kJobOptionsSize);
  std::memcpy(out, &job, sizeof job);
}

void OptionsToJob(const uint8_t in[kJobOptionsSize], xz_opt* job) { std::memcpy(job, in, sizeof *job); }

int ResetRep(int, int, xz_opt*, int, int) { return kRptCancelled; }
int ResetRepMain(int, int, xz_opt*, int) { return kRptCancelled; }
int ZeroRepIncZcnt(int, int, const xz_opt&) { return kRptCancelled; }
int ZeroFrToIncZcnt(int, int, int) { return kRptCancelled; }
int ComClrFunc(int) { return kRptCancelled; }
int ComPluZByOneGrp(int, int, int, xz_opt*) { return kRptCancelled; }
int IncZcnt(int, int) { return kRptCancelled; }
int ResetCheckNum(int) { return 0; }
void InitChkNum(int) {}
int UseCheckNo(int) { return 0; }
int ResetDeliverySale() { return kRptCancelled; }
void SetStrRepMain(StrRepMainFn fn) { g_strRepMain = fn; }
void InstallZReset() {}
