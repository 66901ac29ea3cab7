// What a report run needs of the totals collection over the network: the
// drawer and the collection of other registers' totals before the body, and
// the pre-poll state the header reads. The network consolidation
// (reports/report_consol.h) installs its collector here at start-up; without
// it the local path runs: a report over this register only collects nothing,
// and a report over other registers is refused with "OFF LINE!" rather than
// printed from this register's totals alone.
#pragma once
#include <cstdint>

class ReportCollector {
 public:
  virtual ~ReportCollector() = default;
  // Drawer and collection before a run: 0, or an error code.
  virtual int OpenDrwColnCon(int xz, int report);
  // A back-office pre-poll is being printed: its register range, and
  // whether register `reg` took part (register 0 always does).
  virtual bool PrePollRunning();
  virtual void PrePollRange(int* first, int* last);
  virtual bool PrePollTookPart(int reg);
  // The consolidated poll head printed before a pre-polled report: 0 or an
  // output error.
  virtual int PollHead(int report);
};

// Installs the collector (nullptr the local path).
void SetReportCollector(ReportCollector* collector);
ReportCollector& RptCollector();

int OpenDrwColnCon(int xz, int report);
