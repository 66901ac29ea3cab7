// Programming backup and restore.
#include "reports/backup/pgm_backup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "devices/device_layer.h"
#include "devices/port_def.h"
#include "engine/handheld/handheld.h"
#include "platform/console.h"
#include "reports/backup/backup_io.h"
#include "reports/backup/backup_medium.h"
#include "reports/backup/rep_backup.h"
#include "reports/report_names.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"

using namespace backup_io;

// Copies the terminal's programming between memory and the store folder of a mounted medium. The
// one-step services mount the medium, run DoBackupCommon for one kind of work, unmount, and turn a
// plain 1 into the medium's file error. A backup writes its files to a staging folder that takes
// the store folder's place only at the end. A restore reads the saved file table first, holds the
// requested files against it, and only then writes to memory, converting records whose saved
// layout differs. A full restore goes through three mounts: a check, the memory allocation, then
// the files.
const char* const apubBackupDesc[kRestoreGroups] = {
    "ALL",           "PLU",          "PLU STATUS GROUP",     "GROUP",
    "FUNCTION KEY",  "P SYSTEM OPTION", "MESSAGE",           "MACRO",
    "TAX",           "EMPLOYEE",     "PRODUCT & INGREDIENT", "PROMOTION TABLE",
    "PRINTER & KV ROUTING", "DELIVERY", "REPORT OPTION",     "S SYSTEM OPTION",
    "MEMORY ALLOCATION", "KEY LINK & REALKEYBOARD LINK", "DEFINE PORT", "CHECK & CLERK INTERRUPT DATA",
    "PAID RECALL",   "PERIOD & TIME ACTIVATED", "PLU STOCK & MINIMUM LEVEL", "ETC",
};

namespace {

constexpr char kFileTab[] = "file_tab.pgm";
// Read only when file_tab.pgm cannot be read; the backup writes the other name.
constexpr char kOldFileTab[] = "filetab.dat";
constexpr char kVersionFile[] = "version.txt";
// A PLU record is these 54 bytes, an extension of 0, 3, 6 or 9 bytes, then 7 bytes per level: 54 +
// 3 + 2 * 7 = 71 for the 3-byte extension and two levels.
constexpr int kPluFixed = 54;
constexpr int kLevelBytes = 7;
constexpr int kOwnPluCode = 1;  // this terminal: the 3-byte extension block
// Upper limit for the bytes RestoreOne copies into the S-mode options when the saved layout
// differs from the current one.
constexpr int kSmodeRecord = 300;

// Cleared at the start of each DoBackupCommon, so it describes the latest run only. A restore of a
// single group does not pass through there and leaves it as it was.
BackupOutcome g_outcome;

// Older table layout: 5 floors of 30 tables of 32 bytes, then 5 floor
// records of 28 bytes; now tables of 52 bytes and the floors at 7800.
constexpr int kFloors = 5, kTables = 30, kOldTable = 32, kNewTable = 52, kFloorRec = 28, kNewFloorsAt = 7800;

// Files of each restore group (group 0: every file).
const std::vector<int> kGroupFiles[kRestoreGroups] = {
    {},
    {83},
    {81},
    {1},
    {2},
    {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 38},
    {21, 22, 23, 24, 25, 26, 27, 28},
    {29},
    {31},
    {34, 35, 36, 57, 79, 85},
    {75, 76, 77, 78},
    {86},
    {46, 48, 49, 50, 51, 52},
    {87},
    {30, 44, 53, 54},
    {15},
    {55},
    {16, 17, 18, 19},
    {47},
    {88, 89, 90, 91, 92, 93, 94, 95, 98},
    {96},
    {20, 39, 41, 42, 43, 45, 80},
    {84, 97},
    {32, 33, 37, 58},
};

// Files restored record by record, so the saved and current record counts may differ; RestoreOne
// still demands the same record size.
bool CountTolerant(int n) { return (n >= 21 && n <= 24) || (n >= 75 && n <= 81) || n == 87; }
// Files whose record count and record size may both differ. RestoreOne asks this only after an
// exact layout match has failed.
bool SizeTolerant(int n) { return (n >= 88 && n <= 95) || n == F_CLK_INT; }
// These files are left out of the size check as well as the restore, and their result stays 0. The
// memory allocation has its own way in through LoadMemAlloc.
bool NeverRestored(int n) { return n == F_PLU_INX || n == F_EJ || n == F_MEM_ALLOC; }

std::string InStore(const char* name) { return StoreDir() + "/" + name; }

// ---- Backup ----

std::string VersionLine() {
  char line[96];
  // The model part depends on two settings: getSysRp() of 0 with key type 0 makes the line end in
  // "910FT"; any other key type puts an "R" in place of the "F".
  std::snprintf(line, sizeof line, "%s - ZOQ-9%d0%cT", kApplicationVersion, getSysRp() + 1,
                getKeyType() == 0 ? 'F' : 'R');
  return line;
}


// "PLU.pgm", "PLU_STK.pgm" and "PLU_MLVL.pgm" in the order of the PLU
// index, into `folder`.
int PLUBackup(const std::string& folder) {
  const std::string names[3] = {folder + "/" + RawFileName(F_PLU, 0), folder + "/" + RawFileName(F_PLU_STK, 0),
                                folder + "/" + RawFileName(F_PLU_MLVL, 0)};
  size_t plu_bytes = 0, stock_bytes = 0, min_bytes = 0;
  const uint8_t* plu = FileMemory(F_PLU, &plu_bytes);
  const uint8_t* stock = FileMemory(F_PLU_STK, &stock_bytes);
  const uint8_t* minimum = FileMemory(F_PLU_MLVL, &min_bytes);
  const size_t plu_size = paxFileTab[F_PLU].size;
  // Without stock memory the size is 0, and each stock record written below is the PLU code alone.
  const size_t stock_size = stock ? paxFileTab[F_PLU_STK].size : 0;
  const size_t min_size = minimum ? paxFileTab[F_PLU_MLVL].size : 0;
  std::vector<uint8_t> out[3];
  // With no PLU memory the count is 0, and three empty files are written.
  const int count = plu ? PluCount() : 0;
  for (int i = 0; i < count; ++i) {
    const int rec = Inx2Rec(i);
    // An index entry that leads outside the PLU memory ends the backup here, before any of the
    // three files is written.
    if (rec < 0 || size_t(rec + 1) * plu_size > plu_bytes) return kErrCheckSd;
    const uint8_t* p = plu + size_t(rec) * plu_size;
    out[0].insert(out[0].end(), p, p + plu_size);
    // The stock and minimum records are led by the PLU code because a PLU may sit in another slot
    // after a restore; StockRestore finds the slot again by this code.
    out[1].insert(out[1].end(), p, p + kPluCodeLen);
    out[2].insert(out[2].end(), p, p + kPluCodeLen);
    // A record beyond the stock memory is written as zeros, not left out, so that every saved
    // record keeps the same length and the file can be read in fixed steps.
    if (stock && size_t(rec + 1) * stock_size <= stock_bytes)
      out[1].insert(out[1].end(), stock + size_t(rec) * stock_size, stock + size_t(rec + 1) * stock_size);
    else out[1].insert(out[1].end(), stock_size, 0);
    if (minimum && size_t(rec + 1) * min_size <= min_bytes)
      out[2].insert(out[2].end(), minimum + size_t(rec) * min_size, minimum + size_t(rec + 1) * min_size);
    else out[2].insert(out[2].end(), min_size, 0);
  }
  const size_t expect[3] = {count * plu_size, count * (stock_size + kPluCodeLen), count * (min_size + kPluCodeLen)};
  for (int k = 0; k < 3; ++k) {
    if (!WriteWhole(names[k], out[k].data(), out[k].size())) return kErrCheckSd;
    // The size is read back from the medium, so a file that came out short fails the backup even
    // if the write reported success.
    if (GetFileSize(names[k].c_str()) != long(expect[k])) return kErrCheckSd;
  }
  return 0;
}

// Every programming file into `folder`: 0, or non-zero when one cannot be
// written whole.
int WritePgmFiles(const std::string& folder) {
  // The raw table entries give each file's record count and record size at the time of the backup.
  // Every later size check and layout conversion depends on them.
  if (!WriteWhole(folder + "/" + kFileTab, paxFileTab, sizeof(file_entry) * kSavedTabEntries)) return 1;
  if (WriteVersionFile(folder) != 0) return 1;
  for (int n = 0; n < kPgmFiles; ++n) {
    PauseBetweenFiles();
    // PLUBackup writes the stock and minimum files together with the PLU file; the PLU index and
    // the journal are not saved, and NeverRestored passes over both.
    if (n == F_PLU_INX || n == F_PLU_MLVL || n == F_PLU_STK || n == F_EJ) continue;
    if (n == F_PLU) {
      if (PLUBackup(folder) < 0) return 1;
      continue;
    }
    const std::string name = RawFileName(n, 0);
    if (name.empty()) return 1;
    const std::string path = folder + "/" + name;
    size_t bytes = 0;
    const uint8_t* mem = FileMemory(n, &bytes);
    // A file that has no memory now is still written, with 0 bytes, and the check below expects
    // that length.
    if (!WriteWhole(path, mem, mem ? bytes : 0)) return 1;
    if (GetFileSize(path.c_str()) != long(mem ? bytes : 0)) return 1;
  }
  return 0;
}

// The programming written beside the store folder's previous backup, which
// it replaces only when every file is written.
int BackupPgm() {
  const std::string store = StoreDir();
  std::string stage;
  if (BeginReplace(store, &stage) != 0) return 1;
  if (WritePgmFiles(stage) != 0) {
    ConsolePrintf("backup: the programming backup is not whole; the previous backup in %s is kept\n",
                  store.c_str());
    DropReplace(stage);
    return 1;
  }
  // Up to this rename the previous backup is still in place, so a failed write costs only the
  // staging folder.
  if (CommitReplace(stage, store) != 0) return 1;
  // Runs after the commit, and its result does not change the result of the backup.
  BackupSuperMacro(10);
  return 0;
}

// ---- Load of the memory allocation ----

int LoadMemAlloc() {
  std::vector<uint8_t> data;
  // A backup without this file is no error: the current allocation stays and the outcome records
  // no load.
  if (!ReadWhole(InStore(FileName[F_MEM_ALLOC]), &data)) return 0;
  // The bytes are copied straight over the structure, so only a file of exactly its size is taken.
  if (data.size() != sizeof(alloc_para)) {
    ConsolePrintf("backup: %s is not a memory allocation record\n", FileName[F_MEM_ALLOC]);
    return 1;
  }
  alloc_para a;
  std::memcpy(&a, data.data(), sizeof a);
  // The polling range stays out of the check and is put back afterwards.
  const long first = OptBcdValue(smode::kIrcFromRegister), last = OptBcdValue(smode::kIrcToRegister);
  SetOptBcd(smode::kIrcFromRegister, 0);
  SetOptBcd(smode::kIrcToRegister, 0);
  struct PutBack {
    long first, last;
    // The destructor restores the range on every way out, error returns included, so no return
    // added below needs to do it. The range stays 0 while SetMemAllocOnProc runs.
    ~PutBack() {
      SetOptBcd(smode::kIrcFromRegister, first);
      SetOptBcd(smode::kIrcToRegister, last);
    }
  } put_back{first, last};

  remote_global* ctx = GetECRpxgp();
  if (const int fault = AllocFault(a, nullptr); fault < 0) {
    // Two errors reach the operator: the lines-per-soft-check fault keeps its own code, and any
    // other fault is shown as memory full.
    const int err = fault == kErrUnderLinesPerSoftCheck ? kErrUnderLinesPerSoftCheck : kErrMemoryFull;
    DispErr(ctx, err);
    uint8_t yes = 0;
    AreUSureWithMsgTitle("MEMORY ALLOCATION", "YOU NEED TO CHANGE THE MEMORY?", &yes, 0);
    // Without a yes the current allocation stays and the error is returned. A full restore ignores
    // that result and goes on to the files.
    if (yes != 1) return err;
    if (ResetMemAlloc(reinterpret_cast<uint8_t*>(&a)) < 0) return kErrMemoryFull;
  }
  const alloc_para* now = MemAllocRec();
  // An allocation equal byte for byte to the current one is not applied again.
  if (now != nullptr && std::memcmp(now, &a, sizeof a) == 0) {
    g_outcome.alloc = BackupOutcome::kAllocUnchanged;
    return 0;
  }
  const int rc = SetMemAllocOnProc(&a);
  if (rc < 0) return rc;
  g_outcome.alloc = BackupOutcome::kAllocLoaded;
  return 0;
}

// ---- Restore ----

struct SavedTable {
  // Zeroed because a saved table may be shorter than this array; the entries it lacks then read as
  // no records of no size.
  file_entry e[kFileCount] = {};
};

// 0 read, 1 missing, -1 not a file table.
int ReadSavedTable(SavedTable* t) {
  std::vector<uint8_t> data;
  if (!ReadWhole(InStore(kFileTab), &data) && !ReadWhole(InStore(kOldFileTab), &data)) return 1;
  // Accepts whole entries only: at least one for each programming file, since callers index up to
  // kPgmFiles - 1, and no more than a backup writes.
  if (data.size() % sizeof(file_entry) != 0 || data.size() < sizeof(file_entry) * kPgmFiles ||
      data.size() > sizeof(file_entry) * kSavedTabEntries) {
    ConsolePrintf("backup: the saved file table has %zu bytes\n", data.size());
    return -1;
  }
  std::memcpy(t->e, data.data(), data.size());
  return 0;
}

// Whether a saved file agrees with its saved table entry; a missing file
// is not a damage (the file is only marked failed).
bool SavedFileSound(int n, const file_entry& saved) {
  const std::string path = FileNamed(n, 0);
  const long size = GetFileSize(path.c_str());
  // Only a size that contradicts the table refuses a restore; a missing file is left for
  // RestoreOne to deal with.
  if (size < 0) return true;
  bool sound;
  // The PLU backup holds only the PLUs in the index, so any whole number of records fits: with
  // 71-byte records 710 bytes pass and 715 do not. Other files, apart from stock and minimum, must
  // hold exactly max * size bytes.
  if (n == F_PLU) sound = saved.size > 0 ? size % saved.size == 0 : size == 0;
  else if (n == F_PLU_STK || n == F_PLU_MLVL) sound = size % (saved.size + kPluCodeLen) == 0;
  else sound = size == long(saved.max) * saved.size;
  if (!sound)
    ConsolePrintf("backup: %s has %ld bytes, its saved entry %u records of %u bytes\n", FileName[n], size,
                  unsigned(saved.max), unsigned(saved.size));
  return sound;
}

// Saved PLU record (saved layout) onto a zeroed record of this terminal's layout.
void ConvertPlu(const uint8_t* in, int in_code, int in_levels, uint8_t* out, int out_levels) {
  std::memcpy(out, in, kPluFixed);
  // Bit 0 of the code stands for the 3-byte block and bit 1 for the 6-byte block, as GetPluInfo
  // returns them.
  const int in_ext = (in_code & 1 ? 3 : 0) + (in_code & 2 ? 6 : 0);
  const int out_ext = (kOwnPluCode & 1 ? 3 : 0) + (kOwnPluCode & 2 ? 6 : 0);
  // The 3-byte block comes first, the 6-byte one after it.
  if ((in_code & 1) && (kOwnPluCode & 1)) std::memcpy(out + kPluFixed, in + kPluFixed, 3);
  if ((in_code & 2) && (kOwnPluCode & 2))
    std::memcpy(out + kPluFixed + (kOwnPluCode & 1 ? 3 : 0), in + kPluFixed + (in_code & 1 ? 3 : 0), 6);
  // Saved levels beyond the current number are dropped; levels the saved record lacks stay zero
  // from the caller's cleared buffer.
  const int levels = std::min(in_levels, out_levels);
  // The levels move when the extensions differ. A 68-byte saved record has no extension and two
  // levels: its 14 level bytes go from offset 54 to offset 57, and the three bytes between stay
  // zero.
  std::memcpy(out + kPluFixed + out_ext, in + kPluFixed + in_ext, size_t(levels) * kLevelBytes);
}

// Adds the saved PLUs one at a time through SramMngPLU instead of copying slots, since the saved
// records are in index order and may have another length.
int PLURestore(const file_entry& saved) {
  std::vector<uint8_t> data;
  if (!ReadWhole(FileNamed(F_PLU, 0), &data)) return kErrCheckSd;
  int in_levels = 0, in_ext = 0, out_levels = 0, out_ext = 0;
  const int in_code = GetPluInfo(saved.size, &in_levels, &in_ext);
  const int out_code = GetPluInfo(PluRecSize(), &out_levels, &out_ext);
  // The order of the tests matters: GetPluInfo refuses a size under 54, so the remainder is never
  // taken with a saved size of 0.
  if (in_code < 0 || out_code != kOwnPluCode || data.size() % saved.size != 0) return kErrFileNotFound;
  const size_t count = data.size() / saved.size;
  // Compared before the first record is added, so a backup with too many PLUs for the current
  // allocation changes nothing.
  if (count > paxFileTab[F_PLU].max) return kErrMemoryFull;
  PluWriteRun run;  // the PLU file stays open over the restored records
  int result = 0;
  for (size_t i = 0; i < count; ++i) {
    uint8_t rec[kPluMaxRecSize] = {};
    ConvertPlu(data.data() + i * saved.size, in_code, in_levels, rec, out_levels);
    // A record that fails does not stop the others; the last error is returned, and RestoreOne
    // then marks the whole file failed.
    if (const int rc = SramMngPLU(kPluOpAdd, rec); rc < 0) result = rc;
  }
  return result;
}

// The stock (97) or minimum stock (84) records, by PLU code.
int StockRestore(int file, const file_entry& saved) {
  if (GetFileSize(InStore(kVersionFile).c_str()) < 0) return kErrCheckSd;
  std::vector<uint8_t> data;
  if (!ReadWhole(FileNamed(file, 0), &data)) return kErrCheckSd;
  size_t bytes = 0;
  uint8_t* mem = FileMemory(file, &bytes);
  // One saved record is the PLU code followed by the stock data, in the saved size and not the
  // current one.
  const size_t step = kPluCodeLen + size_t(saved.size);
  if (mem == nullptr || data.size() % step != 0) return kErrCheckSd;
  const size_t size = paxFileTab[file].size;
  // The stock file has a second copy in the context, which gets the same bytes as the main memory
  // below.
  uint8_t* copy = file == F_PLU_STK ? ContextCopy(file) : nullptr;
  for (size_t at = 0; at < data.size(); at += step) {
    uint8_t plu[kPluMaxRecSize];
    int position = 0;
    // The slot comes from the PLUs now in memory, so the PLU file has to be restored before this
    // one. A code that is not found is skipped and is not counted as a failure.
    const int rec = SrhPLU(plu, data.data() + at, &position);
    if (rec < 0 || size_t(rec + 1) * size > bytes) continue;
    uint8_t* slot = mem + size_t(rec) * size;
    // Cleared first, so that a saved record shorter than the current one leaves zeros behind it
    // and not old data.
    std::memset(slot, 0, size);
    std::memcpy(slot, data.data() + at + kPluCodeLen, std::min(size, size_t(saved.size)));
    if (copy) std::memcpy(copy + size_t(rec) * size, slot, size);
  }
  return 0;
}

// Record i of the saved file into slot i for as many records as both hold:
// each record cut to or padded with zeros to the current record size.
int RecordsInto(int file, const file_entry& saved, const std::vector<uint8_t>& data) {
  size_t bytes = 0;
  uint8_t* mem = FileMemory(file, &bytes);
  if (mem == nullptr) return -1;
  const file_entry& cur = paxFileTab[file];
  // With 100 saved records and room for 60, the first 60 are loaded; with 60 saved and room for
  // 100, slots 60 to 99 keep what they hold.
  const size_t count = std::min<size_t>(cur.max, saved.max);
  for (size_t i = 0; i < count; ++i) {
    uint8_t* slot = mem + i * cur.size;
    std::memset(slot, 0, cur.size);
    // The read position is not checked against the data here: SavedFileSound must already have
    // found the file to be saved.max * saved.size bytes long.
    std::memcpy(slot, data.data() + i * saved.size, std::min<size_t>(cur.size, saved.size));
  }
  return 0;
}

// Spreads the packed 32-byte tables over the 52-byte ones and moves the floor records behind them.
// The saved file needs 5 * 30 * 32 + 5 * 28 = 4940 bytes, the memory 7800 + 140 = 7940.
int OlderTableLayout(const std::vector<uint8_t>& data) {
  size_t bytes = 0;
  uint8_t* mem = FileMemory(F_G_TABLE, &bytes);
  const size_t need = size_t(kFloors) * kTables * kOldTable + size_t(kFloors) * kFloorRec;
  if (mem == nullptr || data.size() < need || bytes < size_t(kNewFloorsAt) + kFloors * kFloorRec) return -1;
  for (int f = 0; f < kFloors; ++f) {
    // Table 0 of floor 1 goes from offset 960 to offset 1560. Only the first 32 bytes of a table
    // are written; the other 20 keep their contents.
    for (int k = 0; k < kTables; ++k)
      std::memcpy(mem + (f * kTables + k) * kNewTable, data.data() + (f * kTables + k) * kOldTable, kOldTable);
    std::memcpy(mem + kNewFloorsAt + f * kFloorRec, data.data() + kFloors * kTables * kOldTable + f * kFloorRec,
                kFloorRec);
  }
  return 0;
}

// One programming file: 1 restored, -1 failed, 0 left alone.
int RestoreOne(int n, const file_entry& saved, bool whole) {
  file_entry& cur = paxFileTab[n];
  if (n == F_PLU) return PLURestore(saved) < 0 ? -1 : 1;
  if (n == F_PLU_STK || n == F_PLU_MLVL) return StockRestore(n, saved) < 0 ? -1 : 1;
  const bool same = cur.max == saved.max && cur.size == saved.size;
  // A file with no room now and none when saved has nothing to restore and is reported as left
  // alone.
  if (same && (cur.max == 0 || cur.size == 0)) return 0;
  std::vector<uint8_t> data;
  const bool read = ReadWhole(FileNamed(n, 0), &data);
  // Tested before the exact match, so these files go record by record even when both layouts
  // agree.
  if (CountTolerant(n)) {
    if (!read || cur.size != saved.size) return -1;
    return RecordsInto(n, saved, data) < 0 ? -1 : 1;
  }
  if (same) {
    size_t bytes = 0;
    uint8_t* mem = FileMemory(n, &bytes);
    if (!read || mem == nullptr || data.size() != bytes) return -1;
    std::memcpy(mem, data.data(), bytes);
    // Capped, so that the used count cannot exceed the records the file has room for.
    cur.used = std::min(saved.used, cur.max);
    // The handheld data lives in memory and in its file of the program folder.
    if (n == F_ORDERMAN && PutFileRec(n, 0, cur.max, mem, bytes) < 0)
      ConsolePrintf("FILE OPEN ERROR=======================\n");
    return 1;
  }
  // The older table layout is accepted only in a restore of every group.
  if (n == F_G_TABLE && whole) {
    if (!read || OlderTableLayout(data) < 0) return -1;
    cur.used = std::min(saved.used, cur.max);
    return 1;
  }
  if (n == F_SMODE_OPT) {
    size_t bytes = 0;
    uint8_t* mem = FileMemory(n, &bytes);
    if (!read || mem == nullptr) return 0;
    // The shortest of the four lengths is copied, and option bytes past it keep their current
    // values: with 400 bytes of memory and a 250-byte saved record, bytes 250 to 399 stay.
    std::memcpy(mem, data.data(), std::min({bytes, data.size(), size_t(saved.size), size_t(kSmodeRecord)}));
    return 1;
  }
  if (SizeTolerant(n)) {
    if (!read) return 0;
    if (RecordsInto(n, saved, data) < 0) return -1;
    cur.used = std::min(saved.used, cur.max);
    return 1;
  }
  // Any other difference in layout fails the file without touching its memory.
  return -1;
}

// Group 0 has an empty entry in the table, so its list is built here in ascending file order. The
// group must already be in range.
std::vector<int> FilesOf(int group) {
  if (group != 0) return kGroupFiles[group];
  std::vector<int> all;
  for (int n = 0; n < kPgmFiles; ++n) all.push_back(n);
  return all;
}

}  // namespace

// With a folder the line is written straight into it, as for a staging folder; with an empty
// string the version file of the current store folder is replaced.
int WriteVersionFile(const std::string& folder) {
  const std::string line = VersionLine();
  if (!folder.empty()) return WriteWhole(folder + "/" + kVersionFile, line.data(), line.size()) ? 0 : 1;
  return ReplaceWhole(InStore(kVersionFile), line.data(), line.size()) ? 0 : 1;
}

// Works out the layout from the record length alone, as the four extensions leave different
// remainders by 7: 0, 3, 6, and 2 for 9 bytes. For 71, 71 - 54 = 17 leaves 3, so the extension is
// 3, the code 1 and the levels 2. A length of 65 leaves 4 and is refused.
int GetPluInfo(int size, int* levels, int* extension) {
  if (size < kPluFixed) return INT32_MIN;
  int ext, code;
  switch ((size - kPluFixed) % kLevelBytes) {
    case 0: ext = 0, code = 0; break;
    case 3: ext = 3, code = 1; break;
    case 6: ext = 6, code = 2; break;
    case 2: ext = 9, code = 3; break;
    default: return INT32_MIN;
  }
  // A remainder can match by chance in a very short record: 56 leaves 2, which means a 9-byte
  // extension, but only 2 bytes are there.
  if (size - kPluFixed < ext) return INT32_MIN;
  if (levels) *levels = (size - kPluFixed - ext) / kLevelBytes;
  if (extension) *extension = ext;
  return code;
}

// Returns -1 when the saved data is refused before anything is written, and 1 for a bad group, a
// missing table or at least one failed file. The store name must be set by the caller, as the
// table is read before GetStoreName runs here.
int RestorePgmFiles(int group, int results[kPgmFiles]) {
  std::fill(results, results + kPgmFiles, 0);
  if (group < 0 || group >= kRestoreGroups) return 1;
  SavedTable saved;
  if (const int rc = ReadSavedTable(&saved); rc != 0) return rc > 0 ? 1 : -1;
  // The whole list is checked before the first file is written, so one damaged file refuses the
  // restore and memory is not left half changed.
  const std::vector<int> files = FilesOf(group);
  for (int n : files)
    if (!NeverRestored(n) && !SavedFileSound(n, saved.e[n])) return -1;

  GetStoreName();
  // The S-mode record that names the store is about to change.
  ubProtectStoreChange = 1;
  bool failed = false;
  for (int n : files) {
    PauseBetweenFiles();
    if (NeverRestored(n)) continue;
    results[n] = RestoreOne(n, saved.e[n], group == 0);
    // A failed file does not stop the loop; the remaining files are still restored and each keeps
    // its own result.
    failed = failed || results[n] < 0;
  }
  SetPortParm(0);
  // A base station among the restored ports is served from now on.
  RmtDvcPortChk();
  return failed ? 1 : 0;
}

// Saves a ring of 1000 two-byte entries, oldest first. With the index at 300 and the wrap flag
// set, entries 300 to 999 come before 0 to 299, 2000 bytes in all; without the flag only the first
// 300 are written, 600 bytes.
int BackupSuperMacro(int kind, const std::string& folder) {
  const std::string path = folder.empty() ? FileNamed(348, kind) : folder + "/" + RawFileName(348, kind);
  // Capped at the ring's length, so a larger stored index cannot make the copies run past its end.
  const unsigned index = std::min<unsigned>(GetPgmU16(sysvar::kSuperMacroIdx), 1000);
  std::vector<uint8_t> out;
  auto put = [&](unsigned from, unsigned to) {
    out.insert(out.end(), pxData + sysvar::kSuperMacro + 2 * from, pxData + sysvar::kSuperMacro + 2 * to);
  };
  if (GetPgmU16(sysvar::kSuperMacroWrap) != 0) put(index, 1000);
  put(0, index);
  return WriteWhole(path, out.data(), out.size()) ? 0 : 1;
}

const BackupOutcome& LastBackupOutcome() { return g_outcome; }

// The medium must be mounted already. Kind 0 loads the memory allocation, 1 saves the programming,
// 2 restores it and 3 saves the reports.
int DoBackupCommon(int kind, int medium) {
  GetStoreName();
  g_outcome = BackupOutcome{};
  g_outcome.folder = aubStoreName;
  ResetWriteTally();
  // Loading needs an existing store folder and fails without one; the other kinds make it.
  if (find_file(StoreDir().c_str(), "", 0) != 0) {
    if (kind == 0 || kind == 2) return 1;
    if (MakeStoreFolders() != 0) return 1;
  }
  // The files and bytes of a backup count only when it was written whole.
  const auto written = [](int rc) {
    if (rc == 0) {
      g_outcome.files = GetWriteTally().files;
      g_outcome.bytes = GetWriteTally().bytes;
    }
    return rc;
  };
  switch (kind) {
    case 0: return LoadMemAlloc();
    case 1: return written(BackupPgm());
    case 2: {
      int results[kPgmFiles];
      const int rc = RestorePgmFiles(0, results);
      if (rc < 0) return 1;  // refused: nothing was written
      doBuzzerSound(12, 0, 120);
      // The length passed is in bytes, not in results.
      ShowDspInfo(results, int(sizeof results));
      return rc;
    }
    case 3:
      g_outcome.folder += "/" + DatedFolderName();
      return written(BackupReports(medium));
    default: return kErrBadValue;
  }
}

namespace {

// Once the mount has succeeded, the medium is unmounted whatever the work returned. Only a result
// of 1 becomes the file error of the medium; other codes pass through unchanged.
int Service(int kind, int medium) {
  if (MountMedium(medium) != 0) return MountError(medium);
  const int rc = DoBackupCommon(kind, medium);
  UnmountMedium(medium);
  return rc == 1 ? FileError(medium) : rc;
}

}  // namespace

int DoSramBackup(int kind) { return Service(kind, kMediumSd); }
int DoSramUSBBackup(int kind) { return Service(kind, kMediumUsb); }

int DoRestorePgm(int group, int medium) {
  if (group < 0 || group >= kRestoreGroups) return kErrBadValue;
  if (MountMedium(medium) != 0) return MountError(medium);
  GetStoreName();
  // Either table name will do, matching the fallback in ReadSavedTable.
  const bool table = find_file(StoreDir().c_str(), kFileTab, 0) == 0 || find_file(StoreDir().c_str(), kOldFileTab, 0) == 0;
  if (!table) {
    UnmountMedium(medium);
    return FileError(medium);
  }
  if (group == 0) {
    // A damaged medium is refused before the memory allocation changes.
    SavedTable saved;
    bool sound = ReadSavedTable(&saved) == 0;
    for (int n = 0; sound && n < kPgmFiles; ++n) sound = NeverRestored(n) || SavedFileSound(n, saved.e[n]);
    // Unmounted here because each Service call below mounts the medium for itself.
    UnmountMedium(medium);
    if (!sound) return FileError(medium);
    // The programming comes back whatever the load of the allocation gave
    // (its refusal has been shown).
    Service(0, medium);
    return Service(2, medium);
  }
  int results[kPgmFiles];
  const int rc = RestorePgmFiles(group, results);
  UnmountMedium(medium);
  // A refused restore and one with failed files both come back as the medium's file error; the
  // results of the single files are not passed on.
  return rc == 0 ? 0 : FileError(medium);
}

int RegFuncBackup(int digit) {
  if (digit != kMediumSd && digit != kMediumUsb) return kErrBadValue;
  // Lifts the flag that RestorePgmFiles sets, before the services look up the store name.
  ubProtectStoreChange = 0;
  auto run = digit == kMediumSd ? DoSramBackup : DoSramUSBBackup;
  // The programming goes first and the reports follow only when it succeeded, so the dated report
  // folder is added to the store folder just put in place. Each run mounts the medium anew.
  if (const int rc = run(1); rc != 0) return rc;
  if (const int rc = run(3); rc != 0) return rc;
  DspMessageBox(GetECRpxgp(), "PGM SAVE", "COMPLETED", 0);
  return 0;
}
