// Record files: numbered arrays of fixed-size records described by the
// record file table at the start of the SRAM. Records are read and written
// whole; record numbers count from 0.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <shared_mutex>
#include <type_traits>

#pragma pack(push, 1)
// One entry of the record file table (stored format, little-endian).
struct file_entry {
  uint16_t max;   // maximum number of records (0: the file does not exist)
  uint16_t size;  // record size in bytes
  uint16_t used;  // records in use
  uint16_t rsv;
  uint32_t addr;  // SRAM offset of record 0 (0: not allocated), or kRamFileMark
};
#pragma pack(pop)
static_assert(sizeof(file_entry) == 12);

// Entry of a register context's own table: the same shape, pointing into the
// context's temporary report block in ordinary memory.
struct ram_file_entry {
  uint16_t max;
  uint16_t size;
  uint16_t used;
  uint16_t rsv;
  uint8_t* addr;
};

inline constexpr int kFileCount = 324;      // entries 0..323, files 1..323
inline constexpr int kFileNameCount = 349;  // names 324..348 name backup-only data sets
inline constexpr uint32_t kSramFileTab = 128;   // SRAM offset of the record file table
inline constexpr uint32_t kSramPgmData = 4016;  // SRAM offset of the programmed-data block
// Address mark of the files kept in ordinary memory (PLU file, handheld data).
inline constexpr uint32_t kRamFileMark = 0xFFFF0000u;

// File numbers named by the engine.
enum : int {
  F_GROUP = 1, F_FUNCKEY = 2, F_GENERAL_OPT = 3, F_TAX_OPT = 4, F_DRAWER_OPT = 5,
  F_TRAIN_OPT = 6, F_LEVEL_OPT = 7, F_TRACK_OPT = 8, F_KPKV_OPT = 9, F_VALID_OPT = 10,
  F_PRINT_OPT = 11, F_RPTPRT_OPT = 12, F_REPORT_OPT = 13, F_TIMEKEEP_OPT = 14,
  F_SMODE_OPT = 15, F_KEYLNK = 16, F_RKBDLNK = 17, F_NLU = 18, F_RKBDNLU = 19,
  F_KP_TIME = 20, F_DISP_MSG = 21, F_ERRMSG = 22, F_FINRPT_MSG = 23, F_CLKRPT_MSG = 24,
  F_LOGO_MSG = 25, F_VALID_MSG = 26, F_ENDORSE_MSG = 27, F_GUESTCHK_MSG = 28,
  F_MACRO = 29, F_STR_REP = 30, F_TAXTBL = 31, F_NON_PLU = 32, F_ORDERMAN = 33,
  F_AUTH_OPT = 34, F_JOBCODE = 35, F_PAYRATE = 36, F_TARE = 37, F_JOURNAL_OPT = 38,
  F_TIMEACT_KEYBD = 39, F_TIMEACT_REALKBD = 40, F_TIMEACT_PRICE = 41,
  F_TIMEACT_MACRO = 42, F_TIMEACT_STRING = 43, F_CUSTOM_RPT = 44, F_SHIFT_TIME = 45,
  F_PRT_DRIVER = 46, F_PORT_TBL = 47, F_SYS_PRT_ROUTE = 48, F_KP_ROUTE = 49,
  F_KV_ROUTE = 50, F_RCPT_ROUTE = 51, F_DETL_ROUTE = 52, F_EDIT_FIN_RPT = 53,
  F_EDIT_EMP_RPT = 54, F_MEM_ALLOC = 55, F_NFOUND_PLU = 56, F_EMP_CARD = 57,
  F_G_TABLE = 58, F_BAR_PRN = 59, F_AGE_VERIFY = 60, F_VOID_REASON = 62,
  F_PRC_LVL_TBL = 63,
  F_PMIX_GRP = 75, F_PMIX_TIM = 76, F_RECIPE = 77, F_INGRED = 78, F_CASHIER = 79,
  F_TIME_PER = 80, F_PLU_ST = 81, F_PLU_INX = 82, F_PLU = 83, F_PLU_MLVL = 84,
  F_GRP_BY_E = 85, F_MNM_TBL = 86, F_DELIVERY = 87, F_CHK_TBL1 = 88, F_PD_RECAL = 96,
  F_PLU_STK = 97, F_CLK_INT = 98, F_BIT_MAP = 99, F_EJ = 100,
  F_GRP1 = 109, F_FIN1 = 110, F_CLKIO1 = 113, F_PLU1 = 114, F_INV1 = 130,
  F_PMIXPRJ1 = 317, F_NFPLUC = 322,
  F_PLU1_EXTRA = 414,  // view of the extra counter per PLU behind PLU1
};

extern const std::array<file_entry, kFileCount> axFileTabConst;
extern const char* const FileName[kFileNameCount];

// Record file table and programmed-data block in the mapped SRAM.
extern file_entry* paxFileTab;
extern uint8_t* pxData;

// Points paxFileTab and pxData into the mapped SRAM.
void AttachPgmData(uint8_t* sram);

// Memory of record r of a file (nullptr when the file is not allocated or
// its entry is not sane). Bounds: the whole file lies inside its memory, and
// the entry has the shape (maximum, record size, address) its layout gave
// it: an entry changed since is refused, with one console line a file.
uint8_t* FileAddr(int file);

// The image area of file 99 (the bitmap images): a byte area the memory
// allocation sizes (its record count stays 0), so FileAddr has none. Its
// size into *bytes; nullptr (and 0) when no area is allocated.
uint8_t* BitmapArea(uint32_t* bytes);

// Takes the table as it stands as the laid-out one (after a layout, or once
// the start-up has checked it). Until then no entry is refused for its shape.
void TakeTableAsLaidOut();

// Records first..first+count-1 to or from a buffer of `bytes` bytes: -51 when
// they do not fit it, whatever record size the table gives. Writes of file 55
// (the memory allocation) go through SetMemAllocOnProc: its checks, then the
// new layout (a record equal to the stored one changes nothing). Inside a
// power-fail bracket of the caller the written bytes of the SRAM are kept
// first, so that the write joins the caller's bracket.
int GetFileRec(int file, uint16_t first, uint16_t count, void* buffer, size_t bytes);
int PutFileRec(int file, uint16_t first, uint16_t count, const void* buffer, size_t bytes);
// The same with a buffer sized for the records as laid out (count x the
// record size of the file's layout).
int GetFileRec(int file, uint16_t first, uint16_t count, void* buffer);
int PutFileRec(int file, uint16_t first, uint16_t count, const void* buffer);
// Arrays and pointers to record structures carry their own size (a pointer
// to `count` structures).
template <class B>
concept SizedRecordBuffer =
    std::is_array_v<std::remove_cvref_t<B>> ||
    (std::is_pointer_v<std::remove_cvref_t<B>> && std::is_class_v<std::remove_pointer_t<std::remove_cvref_t<B>>>);
template <SizedRecordBuffer B>
constexpr size_t RecordBufferBytes(const B& buffer, uint16_t count) {
  if constexpr (std::is_array_v<std::remove_cvref_t<B>>) return sizeof buffer;
  else return sizeof(*buffer) * count;
}
template <SizedRecordBuffer B>
int GetFileRec(int file, uint16_t first, uint16_t count, B&& buffer) {
  return GetFileRec(file, first, count, static_cast<void*>(buffer), RecordBufferBytes(buffer, count));
}
template <SizedRecordBuffer B>
int PutFileRec(int file, uint16_t first, uint16_t count, B&& buffer) {
  return PutFileRec(file, first, count, static_cast<const void*>(buffer), RecordBufferBytes(buffer, count));
}
// Whether the report job being reset covers the changed PLUs only: then a
// clear of the level-1 PLU totals first clears every PLU's changed mark
// (ResetPluChange). The report engine installs it; without it, never.
using PluChangeJobFn = bool (*)();
void SetPluChangeJob(PluChangeJobFn fn);
// Zeroes records (ZeroFile: every record; reset 1 also its used count).
// Inside a power-fail bracket of the caller the cleared bytes of the SRAM
// are kept first, so that the clear joins the caller's bracket.
int ZeroRec(int file, int first, int count);
int ZeroFile(int file, int reset);

inline constexpr int kCheckHeadSize = 468;
inline constexpr int kItemRecSize = 56;
int RdWrChkRec(int file, int record, int first_line, int line_count, void* buffer, int write);
inline int GetChkRec(int file, int record, int first_line, int line_count, void* buffer) {
  return RdWrChkRec(file, record, first_line, line_count, buffer, 0);
}
inline int PutChkRec(int file, int record, int first_line, int line_count, void* buffer) {
  return RdWrChkRec(file, record, first_line, line_count, buffer, 1);
}

int GetPLUCode(int record, uint8_t code[9]);
// Guards the PLU records and index against torn reads: readers share it,
// writers of records or index entries hold it alone (never across a call
// that takes it again).
std::shared_mutex& PluMemLock();
int IsPLURep(int file);
int ResetPluChange();

// Memory of the files kept in ordinary memory and written through to files
// in the program folder.
inline constexpr uint32_t kExtendSize = 65000;   // handheld extension data (file 33)
// The table entry of the handheld extension data, held in process memory.
inline constexpr file_entry kExtendEntry{uint16_t(kExtendSize), 1, uint16_t(kExtendSize), 0, kRamFileMark};
// Bytes of a PLU record with `price_levels` price levels.
inline constexpr uint16_t PluRecordSize(unsigned price_levels) { return uint16_t(57 + 7u * price_levels); }
inline constexpr uint32_t kOrdSideGrpOffset = 5271;
extern uint8_t* pxOrdTempAlloc;  // handheld order settings (start of file 33)
extern uint8_t* pxOrdSideGrp;    // 100 side groups of 560 bytes

// (Re)creates "plu.pgm" with `records` zero records of `size` bytes and the
// zeroed PLU memory, and "extend.pgm" with the zeroed extension memory; wires
// files 83 and 33 to them. 0, or a negative error when a file cannot be made
// (the memory is set up either way).
int CreatePluMemory(uint16_t records, uint16_t size);
int CreateExtendMemory();
// Reads "plu.pgm" and "extend.pgm" back at start. A missing or short file is
// not taken as data: the PLU file starts empty (index cleared) or the
// extension data zeroed, the bad file is kept as "<name>.bad" and the result
// is negative.
int LoadPluMemory();
int LoadExtendMemory();

// A run of PLU writes (a download, a restore of the PLU file): while one is
// alive, PutFileRec writes the PLU records through one open "plu.pgm" (one
// system call a write) instead of opening and closing it for each. The file
// is closed when the last run ends, and before it is made anew or set aside.
// Runs may nest and overlap between tasks.
class PluWriteRun {
 public:
  PluWriteRun();
  ~PluWriteRun();
  PluWriteRun(const PluWriteRun&) = delete;
  PluWriteRun& operator=(const PluWriteRun&) = delete;
};

// Little-endian and offset helpers on the programmed-data block.
uint16_t GetPgmU16(uint32_t offset);
void SetPgmU16(uint32_t offset, uint16_t v);
uint32_t GetPgmU32(uint32_t offset);
void SetPgmU32(uint32_t offset, uint32_t v);
