// The local path of the report collection.
#include "reports/report_collect.h"

#include "reports/report_table.h"
#include "store/errors.h"

namespace {

ReportCollector g_local;
// Never null: it starts at the local collector and SetReportCollector turns nullptr back into it,
// so callers use it unchecked.
ReportCollector* g_collector = &g_local;

}  // namespace

int ReportCollector::OpenDrwColnCon(int, int report) {
  // Cleared before any return, so a collection kind set by an earlier run cannot carry over into
  // this one.
  xOptXz.ubCollect &= uint8_t(~kCollectKind);
  const rep_half* h = CurHalf(report);
  if (!h || ModeNetwork(h->ubMode) == 0) return 0;
  return kErrOffLine;
}

bool ReportCollector::PrePollRunning() { return false; }
void ReportCollector::PrePollRange(int* first, int* last) { *first = *last = 0; }
bool ReportCollector::PrePollTookPart(int reg) { return reg == 0; }
int ReportCollector::PollHead(int) { return 0; }

void SetReportCollector(ReportCollector* collector) { g_collector = collector ? collector : &g_local; }
ReportCollector& RptCollector() { return *g_collector; }

int OpenDrwColnCon(int xz, int report) { return g_collector->OpenDrwColnCon(xz, report); }
