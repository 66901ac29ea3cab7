// Memory allocation: the record that sizes the variable record files and the
// report totals, their layout in the SRAM, and the temporary report blocks of
// the register contexts.
#pragma once
#include <cstdint>
#include <string>

#include "store/record_files.h"

struct remote_global;

#pragma pack(push, 1)
// Memory allocation record (record file 55, stored and exchanged as is).
struct alloc_para {
  uint16_t uwAmtDigits;       // 0: digits of a counter's amount (A)
  uint16_t uwCntDigits;       // 2: digits of a counter's count (N)
  uint32_t ulPlus;            // 4: PLUs
  uint16_t uwPluStatus;       // 8: PLU status groups
  uint16_t uwPriceLevels;     // 10: price levels per PLU, 1..5
  uint16_t uwEmployees;       // 12
  uint16_t uwTimeEntries;     // 14: time entries per employee
  uint16_t uwCheckLines;      // 16: lines per check or clerk interrupt
  uint16_t uwTrackFiles;      // 18: check tracking files, 0..4
  uint32_t aulTrackChecks[4]; // 20: maximum checks in tracking file 1..4
  uint16_t uwTimePeriods;     // 36: 24, 48 or 96
  uint16_t uwPmixGroups;      // 38
  uint16_t uwPmixPeriods;     // 40: 24, 48 or 96
  uint16_t uwRsv42;
  uint16_t uwMnmItems;        // 44: items per promotion table, 0..99
  uint16_t uwRecipes;         // 46
  uint16_t uwIngredients;     // 48
  uint32_t ulEjLines;         // 50: electronic journal lines, 0..60000
  uint16_t uwPaidRecall;      // 54
  uint16_t uwDelivery;        // 56: 0..9999
  uint16_t uwTransLines;      // 58: lines per transaction, at most 1161
  uint8_t ubFlags1;           // 60: see kAlloc1*
  uint8_t ubFlags2;           // 61: destinations 2, 3 and tracks 1..4 by time
  uint8_t ubGrpTimeLvl;       // 62: levels of group by time period
  uint8_t aubRsv63[3];
  uint8_t ubFinLvl;           // 66
  uint8_t aubRsv67[3];
  uint8_t ubEmpLvl;           // 70
  uint8_t aubRsv71[3];
  uint8_t ubPluLvl;           // 74
  uint8_t aubRsv75[7];
  uint8_t ubGrpLvl;           // 82
  uint8_t aubRsv83[3];
  uint8_t ubTimeLvl;          // 86: also destinations and tracks by time
  uint8_t aubRsv87[3];
  uint8_t ubClkLvl;           // 90: time keeping
  uint8_t aubRsv91[3];
  uint16_t uwMnmTables;       // 94: promotion tables, 0..200
  uint8_t ubFlags3;           // 96: 0x01 destination 4 by time, 0x02 clerk interrupt, 0x04..0x80 destinations 5..10
  uint8_t ubMnmLvl;           // 97
  uint8_t aubRsv98[3];
  uint16_t uwCategories;      // 101: 0..255
  uint16_t uwHotLists;        // 103: 0..999
  uint32_t ulBitmapBytes;     // 105: 0..999999
  uint8_t aubRsv109[2];
};
#pragma pack(pop)
static_assert(sizeof(alloc_para) == 111);

// ubFlags1 bits.
inline constexpr uint8_t kAllocPluByLevel = 0x02;
inline constexpr uint8_t kAllocGrpByEmp = 0x04;
inline constexpr uint8_t kAllocSoftCheck = 0x08;
inline constexpr uint8_t kAllocProjection = 0x20;
inline constexpr uint8_t kAllocBitmap = 0x40;
inline constexpr uint8_t kAllocDest1Time = 0x80;
// ubFlags3 bits.
inline constexpr uint8_t kAllocDest4Time = 0x01;
inline constexpr uint8_t kAllocClerkInt = 0x02;

// Report levels 0..4 (levels 1..5) and 5 (consolidated level C).
inline constexpr int kLevelC = 5;
inline constexpr uint8_t kLevelBit[5] = {0x02, 0x04, 0x08, 0x20, 0x40};

// SRAM bytes reserved before and after the variable area.
inline constexpr uint32_t kSramReserved = 425504;

// Offset of the allocation record (file 55) in the programmed-data block.
inline constexpr uint32_t kMemAllocOffset = 382511;

// The stored allocation record.
alloc_para* MemAllocRec();
// Writes the record `a` in the programmed-data block, whatever the table
// says (its checks are the caller's).
void StoreMemAllocRec(const alloc_para& a);
alloc_para DefaultMemAlloc();

// Size of a totals counter's count field and of a whole counter.
int CountSize(const alloc_para& a);
int CounterSize(const alloc_para& a);

uint32_t GetEvenAdd(uint32_t n);
int IsRepValid(int file, int level, const alloc_para& alloc);
// The report kind and level of a totals file; false for other files.
bool RepFileKind(int file, int* kind, int* level);
// Totals file number of a kind at a level (0 when the kind has no file there).
int RepFileNum(int kind, int level);

// Report kinds (rows of the report file table).
enum RepKind : int {
  RK_GROUP = 0, RK_EMPTY, RK_FIN, RK_TIME, RK_EMP, RK_CLKIO, RK_PLU, RK_DAILY, RK_GRTM,
  RK_DEST1, RK_DEST2, RK_DEST3, RK_TRACK1, RK_TRACK2, RK_TRACK3, RK_TRACK4, RK_INV,
  RK_PMIX, RK_LABOUR, RK_SHIFT1, RK_SHIFT2, RK_SHIFT3, RK_SHIFT4, RK_CUSTOM, RK_STATION,
  RK_GRPEMP, RK_MNM, RK_DEST4, RK_DEST5, RK_DEST6, RK_DEST7, RK_DEST8, RK_DEST9, RK_DEST10,
  RK_COUNT,
  RK_STOCKC = 100, RK_PROJECTION, RK_NFPLUC,
};

int CheckMemAlloc(remote_global* ctx, const alloc_para* alloc, int apply, uint32_t start, int flag);
int ReportAlloc(remote_global* ctx, uint32_t address, int64_t room, const alloc_para* alloc, int level,
                int apply, int skip_test);
int ReportRamAlloc(remote_global* ctx, uint8_t* address, int64_t room, const alloc_para* alloc, int level,
                   int apply);
int AllocTempReportBlks(remote_global* ctx, uint8_t* block, uint32_t size, const alloc_para* alloc);
void InitFileInfo(int file);
void InitFileInfoRam(remote_global* ctx, int file);
int SetDefaultMemAlloc(int mode);
// The one way a new allocation record is written: checked as a whole
// (AllocFault; nothing changes when it fails), stored, laid out. Every writer
// of record file 55 ends here (PutFileRec hands its record on).
int SetMemAllocOnProc(const alloc_para* alloc);
void InitOrdVars(remote_global* ctx);

// Engine initialisation hook run by SetMemAllocOnProc after a new layout
// (the start-up installs InitSmsMain(2, 0)).
using ReinitHook = void (*)();
void SetMemAllocReinitHook(ReinitHook hook);

// Bounds-checked range checks of the allocation record (callers: allocation
// dialog, back-office link, backup restore). 0, or -51 naming the first
// field out of range through *field (its byte offset) when not null.
int CheckAllocRanges(const alloc_para& a, int* field = nullptr);

// Every check an allocation record must pass before it is laid out: the
// ranges, the lines per transaction (-109) and the fit (-34). 0, or the
// negative result with *text (when not null) saying what is wrong in the
// allocation listing's words.
int AllocFault(const alloc_para& a, std::string* text);

// The record file table (kFileCount entries) that the fixed files and
// allocation `a` lay out, and the values the layout keeps in the
// programmed-data block; AllocFault's result when `a` fails its checks.
int LaidOutTable(const alloc_para& a, file_entry* tab, uint32_t* mnm_words, uint32_t* temp_blk, uint32_t* var_end);

// A context's record file table over its temporary report block: the copies
// of the SRAM totals, PLU stock and projection that postings work on. A
// normal start leaves both contexts' blocks for their first use, which lays
// them out and fills them from the SRAM; every reader and writer of a copy
// goes through here.
ram_file_entry* RamFileTab(remote_global* ctx);
// Fills the blocks still left by the start.
void FillTempRptBlks();
// Fills them first when SRAM bytes [p, p+n) that they copy are about to
// change: the record file writes and every power-fail bracket's kept bytes
// come here, so that a copy filled late holds what one filled at the start
// would hold.
void BeforeSramChange(const void* p, size_t n);

// Context copies <-> SRAM totals. RestoreRptBlks leaves the timely files out
// when skipTimely is set. SaveRptBlks must run inside a power-fail bracket.
void SaveRptBlks(remote_global* ctx);
int RestoreRptBlks(remote_global* ctx, int skipTimely);
void CopyStocks(remote_global* ctx);
// Time-period, destination and tracking by time, custom report files.
int IsTimelyRpt(int file);
