// Report bodies still to be built: each answers -302 (nothing to show).
#include "reports/report_bodies.h"
#include "reports/report_table.h"

// Labour and time keeping.
int XzRptLabGrp(int) { return kRptCancelled; }
int XzRptSalLabPer(int) { return kRptCancelled; }
int XzRptTimeKeep(int) { return kRptCancelled; }
