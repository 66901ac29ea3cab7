#include "engine/core/report_key.h"


namespace {
ReportKeyFn g_reportKey = nullptr;
KeyTracePrintFn g_keyTracePrint = nullptr;
constexpr int kKeyTrace = 99;
// A dropped key event, never shown: a code that does nothing, or a body
// that this program did not install.
constexpr int kDropped = -302;
}  // namespace

void SetReportKey(ReportKeyFn fn) { g_reportKey = fn; }
void SetKeyTracePrint(KeyTracePrintFn fn) { g_keyTracePrint = fn; }

// 99 followed by 0 prints the key trace, by 1 prints it and offers to empty it.
int RegFuncKeyTrace(remote_global*, int digit) {
  if (g_keyTracePrint == nullptr || (digit != 0 && digit != 1)) return kDropped;
  g_keyTracePrint(uint8_t(digit), 0);
  return 0;
}

// The report key's key trace print (99); its backup (98) is run by the
// report engine itself.
int RegFuncReportService(remote_global* ctx, int code, int digit) {
  return code == kKeyTrace ? RegFuncKeyTrace(ctx, digit) : kDropped;
}

int RegFuncReport(remote_global* ctx, key_event* ev) { return g_reportKey ? g_reportKey(ctx, ev) : kDropped; }
