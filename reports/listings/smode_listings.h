// The system-mode listings: the memory allocation, the program version, the
// system-mode options, the printer command sets, the device of each port,
// the port settings and the map of the physical keyboard. Each body prints
// one pass in the listing frame (reports/listings/listing_frame.h); each entry
// runs the passes on this terminal and returns 0.
#pragma once
#include <cstdint>

#include "store/sys_cfg.h"  // kApplicationVersion

struct remote_global;

int SScanPrt_MemAlloc(remote_global* ctx, const uint8_t* route, int pass);
int SScanPrt_PgmVersion(remote_global* ctx, const uint8_t* route, int pass);
// The passwords print as asterisks.
int SScanPrt_SysOpt(remote_global* ctx, const uint8_t* route, int pass);
int SScanPrt_PrtDrv(remote_global* ctx, const uint8_t* route, int pass);
int SScanPrt_SerialSel(remote_global* ctx, const uint8_t* route, int pass);
int SScanPrt_SerialParm(remote_global* ctx, const uint8_t* route, int pass);
// `choice` 0 all five keyboard levels, 1..5 that level only.
int SScanPrt_PgmRealKey(int choice, const uint8_t* route, int pass);

int S_SCAN_Prt_MemAlloc();
int S_SCAN_Prt_PgmVersion();
int S_SCAN_Prt_SysOpt();
int S_SCAN_Prt_PrtDrv();
int S_SCAN_Prt_SerialSel();
int S_SCAN_Prt_SerialParm();
int S_SCAN_Prt_PgmRealKey(int choice);
