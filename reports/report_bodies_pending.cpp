// Report bodies still to be built: each answers -302 (nothing to show).
#include "reports/report_bodies.h"
#include "reports/report_table.h"

// Financial, drawer, station, daily and shift totals.
int XzRptDaiSal(int) { return kRptCancelled; }
int XzRptStaTot(int) { return kRptCancelled; }

// Stock, product mix and projections, food cost and inventory, custom.
int XzRptInv(int) { return kRptCancelled; }
int XzRptPluStock(int) { return kRptCancelled; }
int XzRptStockByRange(int) { return kRptCancelled; }
int XzRptStockByGroup(int) { return kRptCancelled; }
int XzRptFoodCost(int) { return kRptCancelled; }
int XzRptPluMinStk(int) { return kRptCancelled; }
int XzRptProdMix(int) { return kRptCancelled; }
int XzRptProdProj(int) { return kRptCancelled; }
int XzRptCusRep(int) { return kRptCancelled; }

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
