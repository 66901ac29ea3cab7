// Report bodies still to be built: each answers -302 (nothing to show).
#include "reports/report_bodies.h"
#include "reports/report_table.h"

// Financial, drawer, station, daily and shift totals.
int XzRptDaiSal(int) { return kRptCancelled; }
int XzRptStaTot(int) { return kRptCancelled; }

// PLUs, groups, mix and match, time periods, electronic journal.
int XzRptAllPlu(int) { return kRptCancelled; }
int XzRptNfPlu(int) { return kRptCancelled; }
int XzRptGrp(int) { return kRptCancelled; }
int XzRptSelectGrp(int) { return kRptCancelled; }
int XzRptMixMatch(int) { return kRptCancelled; }
int XzRptSalByTimPer(int) { return kRptCancelled; }
int XzRptGrpByTimPer(int) { return kRptCancelled; }
int XzRptEatInByTimPer(int) { return kRptCancelled; }
int XzRptTakOutByTimPer(int) { return kRptCancelled; }
int XzRptDriThrByTimPer(int) { return kRptCancelled; }
int XzRptTra1ByTimPer(int) { return kRptCancelled; }
int XzRptTra2ByTimPer(int) { return kRptCancelled; }
int XzRptTra3ByTimPer(int) { return kRptCancelled; }
int XzRptTra4ByTimPer(int) { return kRptCancelled; }
int XzRptEJ(int) { return kRptCancelled; }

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

