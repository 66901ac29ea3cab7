#include "engine/core/report_key.h"

#include "engine/core/handlers.h"

namespace {
ReportKeyFn g_reportKey = nullptr;
KeyTracePrintFn g_keyTracePrint = nullptr;
constexpr int kKeyTrace = 99;
}  // namespace

void SetReportKey(ReportKeyFn fn) { g_reportKey = fn; }
void SetKeyTracePrint(KeyTracePrintFn fn) { g_keyTracePrint = fn; }

// 99 followed by 0 prints the key trace, by 1 prints it and offers to empty it.
int RegFuncKeyTrace(remote_global*, int digit) {
  if (g_keyTracePrint == nullptr || (digit != 0 && digit != 1)) return RegNotBuilt("RegFuncReport 99");
  g_keyTracePrint(uint8_t(digit), 0);
  return 0;
}

int RegFuncReport(remote_global* ctx, key_event* ev) {
  return g_reportKey ? g_reportKey(ctx, ev) : RegNotBuilt("RegFuncReport");
}
