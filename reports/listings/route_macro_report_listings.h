// The printer, routing, macro and report listings of the program scan: the
// system printers with the kitchen video, kitchen printer, receipt and
// detail routing; the macro keys with their steps; the custom report lines;
// the string reports' steps. A body prints one pass over the routing record
// `route` (the listing frame runs it for the journal, the receipt printers
// and the detail printers).
#pragma once
#include <cstdint>

struct remote_global;

int PScanPrt_PrtTblsKvRouting(remote_global* ctx, const uint8_t* route, int pass);
int PScanPrt_Macro(remote_global* ctx, const uint8_t* route, int pass);
int PScanPrt_CustomRpt(remote_global* ctx, const uint8_t* route, int pass);
int PScanPrt_StringRpt(remote_global* ctx, const uint8_t* route, int pass);
