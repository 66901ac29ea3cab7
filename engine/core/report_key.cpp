#include "engine/core/report_key.h"

#include "engine/core/handlers.h"

namespace {
ReportKeyFn g_reportKey = nullptr;
}  // namespace

void SetReportKey(ReportKeyFn fn) { g_reportKey = fn; }

int RegFuncReport(remote_global* ctx, key_event* ev) {
  return g_reportKey ? g_reportKey(ctx, ev) : RegNotBuilt("RegFuncReport");
}
