// The backup medium: mounting the SD card or USB stick around an operation,
// the backup folder and its store folders, the dated report folders, and
// the small file services of the backups. Folders are made, listed and
// removed with file calls; a store or report folder name taken from the
// medium or the operator is checked first and never leaves its folder.
#pragma once
#include <string>
#include <vector>

#include "store/errors.h"

// Media of the backup services.
inline constexpr int kMediumSd = 0, kMediumUsb = 1;

// The error of a medium that cannot be mounted, and of a file on it.
inline int MountError(int medium) { return medium == kMediumUsb ? kErrInvalidUsb : kErrInvalidSd; }
inline int FileError(int medium) { return medium == kMediumUsb ? kErrCheckUsb : kErrCheckSd; }

// Mounts the medium (SD_Open, USB_Open(0)) and recovers the replacements
// cut short on it: 0, or MountError(medium).
int MountMedium(int medium);
void UnmountMedium(int medium);

// "<medium>/zoq900/backup" of the medium mounted last.
std::string MediaBackupDir();
// The current store folder (GetStoreName first): MediaBackupDir() + "/" + name.
std::string StoreDir();
// Makes the terminal's folder and the backup folder where missing: 0, or 1
// when one cannot be made.
int MakeBackupFolder();
// Makes the terminal's folder, the backup folder and the current store
// folder where missing: 0, or 1 when one cannot be made.
int MakeStoreFolders();

// A name that may stand for a folder inside the backup folder: 1 to 12
// printable characters, no "/", "\", no ".." and not beginning with ".".
bool StoreFolderNameOk(const std::string& name);
// The store folders of the backup folder (folders only, names that pass
// StoreFolderNameOk), as the folder listing yields them.
std::vector<std::string> ListStoreFolders();
// Makes or removes (with everything in it) the store folder `name`:
// 0, kErrBadValue for a name that does not pass the check, or 1 when
// the folder cannot be made or removed.
int MakeStoreFolder(const std::string& name);
int DeleteStoreFolder(const std::string& name);

// A backup folder (a store folder, a dated report folder) is replaced
// whole: the new backup is written into a hidden folder beside it
// (".NAME.new", which no listing takes for a store or report folder) and
// takes the folder's place only when every file of it is written. The old
// folder moves aside (".NAME.old"), the new one takes its name, what the
// old one held that the new backup did not write (the dated report folders
// of a store folder, the report texts) moves across, and the old one goes.
//
// The fresh staging folder beside `target` (any leftover of an earlier try
// removed first) into *stage: 0, or 1 when it cannot be made.
int BeginReplace(const std::string& target, std::string* stage);
// The staging folder takes the place of `target`: 0, or 1 when a rename
// fails (the previous folder then stays or is put back).
int CommitReplace(const std::string& stage, const std::string& target);
// Removes a staging folder that is not to be used.
void DropReplace(const std::string& stage);
// Finishes or undoes the replacements in `dir` that were cut short (a
// kill, a power failure, a pulled medium): a staging folder whose target
// has not moved aside was not written whole and goes; once the target has
// moved aside the staging folder is whole and the replacement completes.
// MountMedium runs it over the backup folder and every store folder.
void RecoverReplacements(const std::string& dir);

// Dated report folders ("REP_" + date) of the current store folder: their
// number, and the date part of the n-th (from 0, in listing order) into
// out (at least 16 bytes; untouched when there is none). Names that could
// leave the store folder are not counted.
int FindReportDir();
void GetRptDirName(char* out, int n);

// Size of a file in bytes, or -200 when it cannot be opened.
long GetFileSize(const char* path);
// Closes a file descriptor: the result of close().
int DoFileClose(int fd);
// Restarts the terminal (a host command: only on the board).
int DoRebootProgram();
