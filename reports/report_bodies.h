// The bodies of the numbered reports, one function per body of the report
// table (XzFunc). Each takes the report number and answers 0 (or a positive
// value) for success, a negative error code otherwise; -301 and -302 are
// never shown.
#pragma once

// Financial, drawer, station, daily and shift totals.
int XzRptFin(int report);
int XzRptDrwTot(int report);
int XzRptDrw123(int report);
int XzRptDaiSal(int report);
int XzRptStaTot(int report);
int XzRptDayShift(int report);

// PLUs, groups, mix and match, time periods, electronic journal.
int XzRptAllPlu(int report);
int XzRptNfPlu(int report);
int XzRptGrp(int report);
int XzRptSelectGrp(int report);
int XzRptMixMatch(int report);
int XzRptSalByTimPer(int report);
int XzRptGrpByTimPer(int report);
int XzRptEatInByTimPer(int report);
int XzRptTakOutByTimPer(int report);
int XzRptDriThrByTimPer(int report);
int XzRptTra1ByTimPer(int report);
int XzRptTra2ByTimPer(int report);
int XzRptTra3ByTimPer(int report);
int XzRptTra4ByTimPer(int report);
int XzRptEJ(int report);

// Stock, product mix and projections, food cost and inventory, custom.
int XzRptInv(int report);
int XzRptPluStock(int report);
int XzRptStockByRange(int report);
int XzRptStockByGroup(int report);
int XzRptFoodCost(int report);
int XzRptPluMinStk(int report);
int XzRptProdMix(int report);
int XzRptProdProj(int report);
int XzRptCusRep(int report);

// Employees, open checks, delivery accounts, clerk interrupts.
int XzRptEmp(int report);
int XzRptIndEmp(int report);
int XzRptEmpCurSigOn(int report);
int XzRptGrpByEmp(int report);
int XzRptActEmp(int report);
int XzRptEmpClockIn(int report);
int XzRptOpnChkTrk(int report);
int XzRptOpnChkForEmp(int report);
int XzRptDelivery(int report);
int XzRptClkInt(int report);

// Labour and time keeping.
int XzRptLabGrp(int report);
int XzRptSalLabPer(int report);
int XzRptTimeKeep(int report);
