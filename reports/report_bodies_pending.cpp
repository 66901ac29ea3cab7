// Report bodies still to be built: each answers -302 (nothing to show).
#include "reports/report_bodies.h"
#include "reports/report_table.h"

// Financial, drawer, station, daily and shift totals.
int XzRptDaiSal(int) { return kRptCancelled; }
int XzRptStaTot(int) { return kRptCancelled; }

// Employees, open checks, delivery accounts, clerk interrupts.
int XzRptEmp(int) { return kRptCancelled; }
int XzRptIndEmp(int) { return kRptCancelled; }
int XzRptEmpCurSigOn(int) { return kRptCancelled; }
int XzRptGrpByEmp(int) { return kRptCancelled; }
int XzRptActEmp(int) { return kRptCancelled; }
int XzRptEmpClockIn(int) { return kRptCancelled; }
int XzRptOpnChkTrk(int) { return kRptCancelled; }
int XzRptOpnChkForEmp(int) { return kRptCancelled; }
int XzRptDelivery(int) { return kRptCancelled; }
int XzRptClkInt(int) { return kRptCancelled; }

// Labour and time keeping.
int XzRptLabGrp(int) { return kRptCancelled; }
int XzRptSalLabPer(int) { return kRptCancelled; }
int XzRptTimeKeep(int) { return kRptCancelled; }
