// Report totals backup and restore: the totals files of every level, the
// electronic journal and the operation trace saved into a dated report
// folder of the store folder; the totals brought back from such a folder.
//
// A restore reads and checks every saved totals file against the current
// layout before it writes: a missing or damaged file leaves all totals as
// they were. PLU totals come back onto the PLU of the same code.
#pragma once
#include <string>

inline constexpr int kFirstTotalsFile = 109, kLastTotalsFile = 323;
inline constexpr int kLastContextTotals = 286;  // files up to here have a copy in the context

// Kind 3 of the backup service on the mounted medium: "version.txt", every
// totals file, the journal copy and the trace. The dated report folder of
// the day is written beside the one already there and replaces it only
// when whole (BeginReplace). 0, or 1 when a file could not be made or
// written.
int BackupReports(int medium);
// A PLU totals file into `folder`: each PLU's code, then its totals
// record, in index order. 0, or -200 (SD) / -207 (USB).
int PLURepBackup(int file, int medium, const std::string& folder);
// The journal copy into `folder`, oldest record first: 0, -1 when it
// cannot be named, 1 on a short write, -200 when its size is wrong.
int EjBackup(const std::string& folder);

// Restores the totals from the dated folder "REP_" + date of the current
// store folder on the mounted medium: 0, or -200 (nothing changed) when a
// saved totals file is missing or does not fit the current layout.
int RestoreRep(const char* date);
