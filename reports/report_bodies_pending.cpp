// Report bodies still to be built: each answers -302 (nothing to show).
#include "reports/report_bodies.h"
#include "reports/report_table.h"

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

// Labour and time keeping.
int XzRptLabGrp(int) { return kRptCancelled; }
int XzRptSalLabPer(int) { return kRptCancelled; }
int XzRptTimeKeep(int) { return kRptCancelled; }
