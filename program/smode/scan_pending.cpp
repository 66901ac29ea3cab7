// The program-mode listings still to be built: each says so from the one
// list of screens not built and prints nothing. A listing that is built
// takes its entry out of here.
#include "gui/entry/not_available.h"
#include "program/smode/scan_entries.h"

namespace {

int Pending(const char* caption) {
  ShowNotAvailable(Missing::PModeScanListings, caption);
  return 0;
}

}  // namespace

int P_SCAN_Prt_PLUStsGrpRange(uint16_t, uint16_t) { return Pending("PLU STATUS GROUP BY RANGE"); }
int Do_Prt_GroupbyRange(uint16_t, uint16_t) { return Pending("GROUP BY RANGE"); }
int P_SCAN_Prt_Ingredient() { return Pending("INGREDIENT INVENTORY"); }
int P_SCAN_Prt_MnMTbl() { return Pending("MIX & MATCH TABLE"); }
int P_SCAN_Prt_NonPluCode() { return Pending("NON-PLU CODE"); }
int P_SCAN_Prt_TareWeight() { return Pending("TARE WEIGHTS"); }
int P_SCAN_Prt_DeliveryInfo() { return Pending("DELIVERY INFO"); }
