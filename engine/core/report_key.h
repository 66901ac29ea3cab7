// The report command key (function code 36). What it runs lies in the
// report engine, above the engine: the report engine installs the key's
// body at start-up (InstallReportKey). Until then the key is refused as a
// dropped event.
#pragma once

struct remote_global;
struct key_event;

using ReportKeyFn = int (*)(remote_global* ctx, key_event* ev);
void SetReportKey(ReportKeyFn fn);

// The service codes of the key: 98 (save the programming and the report
// files to the SD card or USB stick) and 99 (print the key trace), with the
// third digit keyed.
int RegFuncReportService(remote_global* ctx, int code, int digit);
