// Programming backup and restore on the SD card or USB stick, and the
// backup service that the system menu and the report key call: kind 0
// loads the memory allocation from the store folder, 1 backs up the
// programming, 2 restores it, 3 saves the report totals.
//
// A restore reads the saved file table first and checks every file of the
// restore against it (the size of each saved file, the saved PLU record
// size, the PLU and stock files) before it writes anything: a damaged
// medium is refused and nothing changes. Files saved with another layout
// than this terminal's are marked failed one by one, and a restore in
// which any file failed answers an error.
#pragma once
#include <cstdint>
#include <string>

struct file_entry;

inline constexpr int kPgmFiles = 109;       // programming files 0..108
inline constexpr int kSavedTabEntries = 287;  // entries of "file_tab.pgm"
inline constexpr int kRestoreGroups = 24;
extern const char* const apubBackupDesc[kRestoreGroups];

// The service on the SD card (medium 0) or USB stick (1): mounts it
// (-196 / -208 when that fails), runs DoBackupCommon, unmounts; a result 1
// becomes -200 / -207.
int DoSramBackup(int kind);
int DoSramUSBBackup(int kind);
// What the last run of the service did, for the operator: the files and
// bytes it wrote and the folder of the medium they went to, relative to
// the backup folder (the store folder; for the report totals its dated
// report folder), or what the load of the memory allocation did.
struct BackupOutcome {
  enum Alloc { kNoAllocFile, kAllocUnchanged, kAllocLoaded };
  int files = 0;
  long long bytes = 0;
  std::string folder;
  Alloc alloc = kNoAllocFile;
};
const BackupOutcome& LastBackupOutcome();

// The service on the mounted medium: 0, 1 (a file could not be made,
// written or read, or the medium is refused) or a negative error. A
// programming backup is written beside the store folder's previous one and
// replaces it only when whole (BeginReplace): one that fails or is cut
// short leaves the previous backup as it was.
int DoBackupCommon(int kind, int medium);

// Restores one group of files (0 all: the memory allocation, then every
// programming file, with the result list) from the medium: 0, or a
// negative error (any file that failed gives -200 / -207).
int DoRestorePgm(int group, int medium);

// The restore of the programming files of a group (0: all) from the
// mounted medium's store folder. results[n]: 1 restored, -1 failed, 0 not
// touched. 0, 1 when a file failed or the saved table is missing, or -1
// when the medium was refused before anything was written.
int RestorePgmFiles(int group, int results[kPgmFiles]);

// Layout of a PLU record of `size` bytes: the code 0..3 (bit 0 the 3-byte
// extension block, bit 1 the 6-byte one) with the number of price levels
// and the extension bytes, or INT32_MIN for a size that is no PLU layout.
int GetPluInfo(int size, int* levels, int* extension);

// "version.txt" in `folder` (the store folder when empty; there it is
// replaced whole): the application version, the printer and keyboard kind.
// It also marks a backup whose stock files hold PLU codes. 0, or 1 when it
// cannot be written.
int WriteVersionFile(const std::string& folder = "");

// The operation trace, oldest entry first, into `folder` (the dated report
// folder of the store folder when empty; kind 0 ".REP", 10 ".PGM"): 0, or
// 1 when it cannot be written.
int BackupSuperMacro(int kind, const std::string& folder = "");

// The report key's backup (code 98): the programming and then the totals,
// on the SD card (digit 0) or the USB stick (1), in the terminal's own
// store folder. 0 (after "PGM SAVE" / "COMPLETED"), or the first error.
int RegFuncBackup(int digit);
