// Report counters of a transaction and their posting into the totals files.
// A sale adds into the context's counter arrays; ReportUpdate turns the
// finished transaction into totals in the context's copies of the totals
// files and writes them back into the SRAM in one guarded block copy.
#pragma once
#include <cstdint>

#include "engine/core/report_counters.h"
#include "platform/kernel.h"

struct remote_global;

// Group counters into the group-by-employee totals of the signed-on
// employee: 0, or the error of reading the employee's group slots.
int UpGrpByEmp(remote_global* ctx);
// Financial counters into the station totals: 1, 0 when they are not kept.
int UpStationRpt(remote_global* ctx);
// Financial counters named by the custom report lines into their totals
// (with trainingOnly only "TRAINING TOTAL"); negate set subtracts. 0, or a
// BCD error.
int UpCustomFinRpt(remote_global* ctx, uint8_t negate, int trainingOnly);
// Commits one counter array into the totals copies of every kept level:
// 1, -69 for an unknown kind, -144 in training without a training employee.
int UpGenRpt(remote_global* ctx, int kind, uint16_t employee);

// Takes "RPUP" for a tender: waits `ticks` (0: 10 s, 30 s in the handheld
// context); 0, or -7 when the holder does not let go. A lock that is held is
// never taken by force: its holder may be in the middle of a posting.
int LockReportUpdate(remote_global* ctx, ULONG ticks = 0);

// Posts the transaction: item lines first..end-1 and the counter arrays;
// lines that came with a stored check were posted at its store and give
// only what changed since (a void taken back). Takes "RPUP" when takeLock is
// set and always releases it. 0, or the first posting error, shown and
// journalled. After an error the other postings still go on and are saved,
// except when a total to be added into holds no number (-4, "BAD VALUE"):
// then nothing of the transaction is saved, so that no total holds a part
// of it.
int ReportUpdate(remote_global* ctx, uint16_t first, uint16_t end, uint8_t negate, uint8_t takeLock,
                 uint16_t employee);
