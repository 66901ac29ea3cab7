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

int P_SCAN_Prt_PLUProgram(const char*, const char*) { return Pending("PLU BY RANGE"); }
int P_SCAN_Prt_PLUSimple(const char*, const char*) { return Pending("PLU BY RANGE"); }
int P_SCAN_Prt_PLUbyStatusGrp(int) { return Pending("PLU BY PLU STATUS GROUP"); }
int P_SCAN_Prt_PriceLevel(uint8_t) { return Pending("PLU BY SELECTED PRICE LEVEL"); }
int P_SCAN_Prt_TaxPgm() { return Pending("TAXES"); }
int P_SCAN_Prt_Message(int) { return Pending("MESSAGES"); }
int P_SCAN_Prt_TimePeriod(uint16_t code) { return Pending(code == 70 ? "PRODUCT MIX GROUPS" : "TIME PERIOD"); }
int P_SCAN_Prt_PrtTblsKvRouting() { return Pending("PRINTER TABLES & KV ROUTING"); }
int P_SCAN_Prt_TimeActFunc() { return Pending("TIME ACTIVATED FUNCTIONS"); }
int P_SCAN_Prt_CustomRpt() { return Pending("CUSTOM REPORT"); }
int P_SCAN_Prt_StringRpt() { return Pending("STRING REPORT"); }
int P_SCAN_Prt_PluStockByRange(const char*, const char*, uint16_t mark) {
  return Pending(mark == '$' ? "PLU MINIMUM STOCK BY RANGE" : "PLU STOCK BY RANGE");
}
int P_SCAN_Prt_Macro() { return Pending("MACRO"); }
