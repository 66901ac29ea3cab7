// The Z reset: what a Z report covered is cleared after the report, its Z
// counter advances, and the other registers that took part in a
// consolidated report are asked to reset their own copies. Also the Z
// counter table, the check number resets tied to a file and the delivery
// reset.
//
// The local part of one reset (the totals it covers, the check numbers, the
// grand totals, the consecutive and order numbers and its Z counter) is one
// power-fail bracket: after a power failure at any point either all of it
// is done, with the counter advanced once, or none. Requests to other
// registers go out after the bracket has closed.
#pragma once
#include <cstdint>
#include <vector>

#include "reports/report_table.h"

inline constexpr int kStrRepFile = 30;           // the file argument of a string report's reset

// The report job options as a reset request carries them (84 bytes).
inline constexpr int kJobOptionsSize = 84;
void JobToOptions(const xz_opt& job, uint8_t out[kJobOptionsSize]);
void OptionsToJob(const uint8_t in[kJobOptionsSize], xz_opt* job);

// The Z reset of one report. file: Rnum2Fnum(report), or kStrRepFile for a
// string report; job: the job record of the run; remote 1: another register
// or the back office asked (no question, this register's files only);
// asked: the caller has already asked. 0 (also when the answer was no), or
// an error.
int ResetRep(int file, int report, xz_opt* job, int remote, int asked);
// The reset proper, without the question. With `after`, the steps that
// follow the reset's bracket (asking the other registers, the time
// keeping's clock-in) are added to it for FinishReset: the caller then holds
// a bracket of its own around the reset, and they must not go out before
// that bracket has closed. A string report adds those of each of its steps.
struct ResetFollowUp {
  bool ask_others = false;
  bool reclock = false;
  int file = 0;
  int report = 0;
  xz_opt job{};
};
using ResetAfter = std::vector<ResetFollowUp>;
int ResetRepMain(int file, int report, xz_opt* job, int remote, ResetAfter* after = nullptr);
// The steps that resets left in `after`, in order; 0 or the first
// clock-in's error.
int FinishReset(const ResetAfter& after);
// The question before a Z is reset, when the REPORT options ask it: 1 yes,
// 0 no, or the bridge's error.
int AskResetQuestion();
// A Z of the job in xOptXz printed and reset as one (file: Rnum2Fnum(report)
// or kStrRepFile). The question of the REPORT options is asked first (not
// for a string report); no prints the report without a reset. Then the
// report's paper is held while it prints, and its number, its journal copy,
// the reset and the paper's due mark are one power-fail bracket; the paper
// prints once it has closed, and the other registers are asked after it.
// A report that did not print is not reset. 0, kRptCancelled or an error.
int PrintAndResetZ(remote_global* ctx, int file, int report);
// Clears what the report covered in this register's file and advances its
// Z counter.
int ZeroRepIncZcnt(int file, int report, const xz_opt& job);
// Clears records from..to of `file` (PLU index positions in a PLU totals
// file): -51 when to < from.
int ZeroFrToIncZcnt(int file, int from, int to);
// Asks the other registers that took part to reset (one request each: a
// register resets a group's PLUs by its own PLU programming); 0 or -125.
// A register that does not reset is named on the screen.
int ComClrFunc(int report);

// Shows that register `reg` did not do what it was asked (`code`): the
// error text followed by " - REG:n".
void ShowRegFailure(int reg, int code);

// Z counters: counter (GetZinx(file), GetZcntInx(file, report)) advances,
// 9998 wraps to 0; after report 1 with "Z COUNTER" the whole table clears.
int IncZcnt(int file, int report);

// Check numbers: the resets tied to `file`; track 0..3 back to 1; the open
// checks (or open clerk interrupts) that `file` holds.
int ResetCheckNum(int file);
void InitChkNum(int track);
int UseCheckNo(int file);

// The Z of report 69: the delivery sales of every account.
int ResetDeliverySale();

// The string report reset, installed by the string reports:
// XzRptStrRepMain(report, 1, after). Without it a string report's reset answers
// -302.
using StrRepMainFn = int (*)(int report, int reset, ResetAfter* after);
void SetStrRepMain(StrRepMainFn fn);

// A Z shown on the screen that has been printed or saved is reset when its
// display closes; a Z whose file goes to the FTP server is reset once the
// server has confirmed it. Until then its reset is kept pending in
// battery-backed memory with the job and the report's run options of the
// job's X/Z (a Z's Z options), so that a terminal cut off before (power
// loss, a killed process) resets it once at its next start, never twice
// under one Z number: the reset that does it clears the pending mark in its
// own power-fail bracket. A string report (61 to 64) pending is reset as its
// chain's Z steps.
void KeepPendingZReset(int report, const xz_opt& job);
bool PendingZReset();
void DropPendingZReset();
// At start: the pending reset, if any, done once (ResetRep asks first when
// the REPORT options ask) and dropped whatever its result. 0, 1 when none
// was pending, or the reset's error (shown).
int RunPendingZReset();

// Installs the reset as the request server's answer to a reset request of
// another register or of the back office. Called once at start-up.
void InstallZReset();
