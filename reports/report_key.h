// The report command key: a report named by the digits keyed before it
// (report number, X or Z, level, network scope, one parameter) printed on
// the report printers and, for a Z, reset. Also the PLU range of a report
// job and the stock reset of one PLU on the other registers.
#pragma once
#include <cstdint>

struct remote_global;
struct key_event;

// The key's body (the engine's RegFuncReport runs it once installed): 0 or
// the error for the key dispatcher to show.
int ReportKeyRun(remote_global* ctx, key_event* ev);

// Sets the job's PLU range from two codes of up to 18 ASCII digits: 0,
// -51 when FROM is above TO, -89 for a code of zero or that is no number,
// or an error of the PLU index search. A range that holds no PLU is from
// 1, to 0.
int SetRangePLU(const char* from, const char* to);

// Resets the stock of one PLU (9-byte code) on every other register of the
// polling range. Each register that does not reset is named on the screen
// and the others are still asked. 0, or the first error.
int ClearPluStock(const uint8_t code[9]);

// Installs the report key's body in the engine.
// Called once at start-up.
void InstallReportKey();
