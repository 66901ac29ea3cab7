// The report command key (function code 36). What it runs lies in the
// report engine, above the engine: the report engine installs the key's
// body at start-up (InstallReportKey). Until then the key is refused as a
// dropped event.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

using ReportKeyFn = int (*)(remote_global* ctx, key_event* ev);
void SetReportKey(ReportKeyFn fn);

// The print of the key trace (code 99), which the program listings install:
// `ask` then offers to empty the trace.
using KeyTracePrintFn = int (*)(uint8_t ask, uint8_t debug);
void SetKeyTracePrint(KeyTracePrintFn fn);
// Code 99 with the digit keyed: 0 prints the trace, 1 prints it and asks.
// 0; -302 for another digit or while no print is installed.
int RegFuncKeyTrace(remote_global* ctx, int digit);

// The service code 99 of the key (print the key trace), with the third
// digit keyed; the report engine runs code 98 (the backup) itself.
int RegFuncReportService(remote_global* ctx, int code, int digit);

// Key handlers of the state tables.
int RegFuncReport(remote_global* ctx, key_event* ev);
