/*
 * Decides where each file of the battery-backed memory lies, from one allocation record of counts,
 * digit sizes and level bits, and keeps RAM copies of the totals files of levels 0 to 4 for two
 * contexts. A record is range-checked first, then laid out as a trial that writes no file entry,
 * and then laid out again into the live table; callers keep that order because the applying pass
 * writes entries before it knows that they fit. The same level layout serves the SRAM and the RAM
 * blocks, so that a copy is one move per file. On a normal start the RAM blocks stay empty until
 * their first use, and code about to change SRAM bytes they copy has to announce it beforehand.
 */
#include "store/mem_alloc.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "platform/console.h"
#include "platform/pwfail.h"
#include "platform/sram.h"
#include "platform/timer_wake.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/sysvars.h"

namespace {

// Set through SetMemAllocReinitHook and called by SetMemAllocOnProc after a new allocation is in
// force. While it is null that step is skipped.
ReinitHook g_reinit = nullptr;

// Bytes of a paid recall record ahead of its item lines. With the 56-byte lines, 50 lines give 606
// + 2800 = 3406 bytes a record.
constexpr uint32_t kPaidRecallHeadSize = 606;

// Totals file numbers of each report kind at levels 1..5 and C (0: none).
constexpr int kRepFileTab[RK_COUNT][6] = {
    {109, 152, 188, 221, 254, 287},  // group
    {0, 0, 0, 0, 0, 0},              // (empty row)
    {110, 153, 189, 222, 255, 288},  // financial
    {111, 154, 190, 223, 256, 289},  // time period
    {112, 155, 191, 224, 257, 290},  // employee
    {113, 156, 192, 225, 258, 291},  // time keeping
    {114, 157, 193, 226, 259, 292},  // PLU
    {0, 158, 0, 0, 0, 293},          // daily
    {115, 159, 194, 227, 260, 294},  // group by time period
    {116, 160, 195, 228, 261, 295},  // destination 1 by time
    {117, 161, 196, 229, 262, 296},  // destination 2
    {118, 162, 197, 230, 263, 297},  // destination 3
    {126, 170, 205, 238, 271, 305},  // track 1 by time
    {127, 171, 206, 239, 272, 306},  // track 2
    {128, 172, 207, 240, 273, 307},  // track 3
    {129, 173, 208, 241, 274, 308},  // track 4
    {130, 0, 0, 0, 0, 309},          // inventory
    {131, 174, 0, 0, 0, 310},        // product mix
    {132, 175, 0, 0, 0, 311},        // labour
    {133, 0, 0, 0, 0, 312},          // shift 1
    {134, 0, 0, 0, 0, 313},          // shift 2
    {135, 0, 0, 0, 0, 314},          // shift 3
    {136, 0, 0, 0, 0, 315},          // shift 4
    {137, 0, 0, 0, 0, 318},          // custom report
    {138, 0, 0, 0, 0, 319},          // station
    {139, 176, 209, 242, 275, 321},  // group by employee
    {140, 177, 210, 243, 276, 323},  // mix and match
    {119, 163, 198, 231, 264, 298},  // destination 4 by time
    {120, 164, 199, 232, 265, 299},  // destination 5
    {121, 165, 200, 233, 266, 300},  // destination 6
    {122, 166, 201, 234, 267, 301},  // destination 7
    {123, 167, 202, 235, 268, 302},  // destination 8
    {124, 168, 203, 236, 269, 303},  // destination 9
    {125, 169, 204, 237, 270, 304},  // destination 10
};

// Order in which a level's totals files are laid out.
constexpr int kLayoutOrder[] = {
    RK_GROUP,  RK_FIN,    RK_TIME,    RK_EMP,     RK_CLKIO,   RK_PLU,    RK_DAILY,  RK_GRTM,
    RK_DEST1,  RK_DEST2,  RK_DEST3,   RK_TRACK1,  RK_TRACK2,  RK_TRACK3, RK_TRACK4, RK_INV,
    RK_PMIX,   RK_LABOUR, RK_SHIFT1,  RK_SHIFT2,  RK_SHIFT3,  RK_SHIFT4, RK_CUSTOM, RK_STATION,
    RK_GRPEMP, RK_MNM,    RK_DEST4,   RK_DEST5,   RK_DEST6,   RK_DEST7,  RK_DEST8,  RK_DEST9,
    RK_DEST10, RK_STOCKC, RK_PROJECTION,
};

bool DestByTime(const alloc_para& a, int d) {  // d = 1..10
  switch (d) {
    case 1: return a.ubFlags1 & kAllocDest1Time;
    case 2: return a.ubFlags2 & 0x02;
    case 3: return a.ubFlags2 & 0x04;
    case 4: return a.ubFlags3 & kAllocDest4Time;
    default: return a.ubFlags3 & (0x04 << (d - 5));  // destinations 5..10: 0x04..0x80
  }
}

// A tracking file needs both its flag bit and a place within uwTrackFiles: with two files, t = 3
// is refused even if 0x40 is set. The bits are not consecutive (0x10 is skipped), hence the table,
// and t must be 1 to 4 because it indexes that table unchecked.
bool TrackByTime(const alloc_para& a, int t) {  // t = 1..4
  static constexpr uint8_t bits[4] = {0x08, 0x20, 0x40, 0x80};
  return (a.ubFlags2 & bits[t - 1]) && a.uwTrackFiles >= t;
}

// Record size and count of a totals file of a kind at a level.
void TotalsShape(int kind, int level, const alloc_para& a, uint32_t* size, uint32_t* count) {
  // One counter is the record size unless a case replaces it. With 7 count digits and 9 amount
  // digits, n is 4 and c is 9, so a group file takes 99 records of 9 bytes.
  const uint32_t c = uint32_t(CounterSize(a));
  const uint32_t n = uint32_t(CountSize(a));
  *size = c;
  *count = 0;
  switch (kind) {
    case RK_GROUP: *count = 99; break;
    case RK_FIN: *count = 250; break;
    case RK_TIME: case RK_DEST1: case RK_DEST2: case RK_DEST3: case RK_DEST4: case RK_DEST5:
    case RK_DEST6: case RK_DEST7: case RK_DEST8: case RK_DEST9: case RK_DEST10:
    case RK_TRACK1: case RK_TRACK2: case RK_TRACK3: case RK_TRACK4:
      *count = a.uwTimePeriods;
      break;
    case RK_EMP: *size = 123 * c; *count = a.uwEmployees; break;
    // Levels 0 and C hold the single time entries, 12 bytes each behind 52 bytes: 8 entries make a
    // 148-byte record. The levels between use a fixed 48-byte record that does not grow with
    // uwTimeEntries.
    case RK_CLKIO:
      *size = (level == 0 || level == kLevelC) ? 52 + 12u * a.uwTimeEntries : 48;
      *count = a.uwEmployees;
      break;
    // Two counts and then one counter, or one counter per price level if the flag is set: 2 * 4 +
    // 9 = 17 bytes with one level. The further counter per PLU that LayOutLevel reserves is not
    // part of this size, so code that moves the whole file has to add it.
    case RK_PLU:
      *size = 2 * n + c * ((a.ubFlags1 & kAllocPluByLevel) ? a.uwPriceLevels : 1);
      *count = a.ulPlus;
      break;
    case RK_DAILY: *count = 31; break;
    case RK_GRTM: *size = 100 * c; *count = a.uwTimePeriods; break;
    case RK_INV: *size = 28; *count = a.uwIngredients; break;
    case RK_PMIX: *size = c * a.uwPmixPeriods; *count = a.uwPmixGroups; break;
    // Zero records of zero bytes: the file still gets an entry, with an address, but takes no
    // room.
    case RK_LABOUR: *size = 0; *count = 0; break;
    case RK_SHIFT1: case RK_SHIFT2: case RK_SHIFT3: case RK_SHIFT4: *count = 250; break;
    case RK_CUSTOM: *count = 50; break;
    case RK_STATION: *count = 7; break;
    case RK_GRPEMP:
      *size = 30 * c;
      *count = (a.ubFlags1 & kAllocGrpByEmp) ? a.uwEmployees : 0;
      break;
    case RK_MNM: *count = a.uwMnmTables; break;
    case RK_STOCKC: *size = n; *count = a.ulPlus; break;
    case RK_PROJECTION: *size = n * a.uwPmixPeriods; *count = 29u * a.uwPmixGroups; break;
    default: *size = 0; break;
  }
}

// Stock and projection have no row in the table and must be answered before the bounds test. The
// result 0 means that the kind has no file at that level, and the layout passes over it.
int KindFile(int kind, int level) {
  if (kind == RK_STOCKC) return level == kLevelC ? 316 : 0;
  if (kind == RK_PROJECTION) return level == 0 ? 317 : level == kLevelC ? 320 : 0;
  if (kind < 0 || kind >= RK_COUNT || level < 0 || level > kLevelC) return 0;
  return kRepFileTab[kind][level];
}

// Lays out the totals files of one level. place(file, max, size, used, bytes)
// returns false when the room is exceeded; clear(file) empties an entry of a
// file that is not kept. Result: the bytes taken, or -34.
template <class Place, class Clear>
int64_t LayOutLevel(int level, const alloc_para& a, Place place, Clear clear) {
  int64_t total = 0;
  const int c = CounterSize(a);
  for (int kind : kLayoutOrder) {
    // The subtraction turns the kind into a track number from 1 to 4, which relies on the four
    // track kinds having consecutive values. The test stands ahead of IsRepValid because at level
    // C that function accepts every known file, whatever the number of tracking files.
    if (kind >= RK_TRACK1 && kind <= RK_TRACK4 && kind - RK_TRACK1 + 1 > a.uwTrackFiles) {
      // A track beyond the tracking files keeps no file: its entry must not
      // point into a layout that is being replaced.
      int f = KindFile(kind, level);
      if (f) clear(f);
      continue;
    }
    int file = KindFile(kind, level);
    if (file == 0) continue;
    if (IsRepValid(file, level, a) != 1) {
      clear(file);
      continue;
    }
    uint32_t size, count;
    TotalsShape(kind, level, a, &size, &count);
    // The product is formed in 64 bits. The allocation's range limits keep it and the 16-bit casts
    // below within their types, so an allocation has to pass CheckAllocRanges before it is laid
    // out.
    uint64_t bytes = uint64_t(count) * size;
    if (kind == RK_PLU) bytes += uint64_t(count) * c;  // extra counter per PLU behind the records
    // PLU and stock files start with no records in use, while the other totals files count as full
    // from the start, since their records are addressed by a fixed number such as a group or a
    // period.
    uint16_t used = (kind == RK_PLU || kind == RK_STOCKC) ? 0 : uint16_t(count);
    if (!place(file, uint16_t(count), uint16_t(size), used, total)) return kErrMemoryFull;
    total += GetEvenAdd(uint32_t(bytes));
    // File 0 is no file but a question: does the end of what was just placed still fit? The call
    // before it gave the file's start, so without this one the last file of a level could run past
    // the room unnoticed.
    if (!place(0, 0, 0, 0, total)) return kErrMemoryFull;
  }
  return total;
}

alloc_para* StoredAlloc() { return MemAllocRec(); }

}  // namespace

// Gives a pointer into the SRAM, not a copy, so later writes there show through it. Null means
// that the file table is not set up or that its entry is empty or reaches past the end of the
// SRAM; callers test for it before using any size derived from the record.
alloc_para* MemAllocRec() {
  if (paxFileTab == nullptr || pxData == nullptr) return nullptr;
  const file_entry& e = paxFileTab[F_MEM_ALLOC];
  if (e.max == 0 || e.addr == 0 || e.addr + sizeof(alloc_para) > kSramSize) return nullptr;
  return reinterpret_cast<alloc_para*>(pubSram + e.addr);
}

// Fields not set here are zero, so the second tracking file exists but holds no checks. The values
// have to pass CheckAllocRanges and fit the memory, because a first start lays out exactly this
// record and gives up if it is refused.
alloc_para DefaultMemAlloc() {
  alloc_para a{};
  a.uwAmtDigits = 9;
  a.uwCntDigits = 7;
  a.ulPlus = 200;
  a.uwPluStatus = 10;
  a.uwPriceLevels = 1;
  a.uwEmployees = 5;
  a.uwTimeEntries = 8;
  a.uwCheckLines = 50;
  a.uwTrackFiles = 2;
  a.aulTrackChecks[0] = 10;
  a.uwTimePeriods = 24;
  a.uwPmixGroups = 10;
  a.uwPmixPeriods = 24;
  a.uwMnmItems = 10;
  a.uwRecipes = 10;
  a.uwIngredients = 20;
  a.ulEjLines = 0;
  a.uwPaidRecall = 10;
  a.uwDelivery = 0;
  a.uwTransLines = 50;
  a.ubFlags1 = 0x6E;
  a.ubFlags2 = 0;
  a.ubGrpTimeLvl = 0x02;
  a.ubFinLvl = 0x02;
  a.ubEmpLvl = 0x02;
  a.ubPluLvl = 0x02;
  a.ubGrpLvl = 0x02;
  a.ubTimeLvl = 0x02;
  a.ubClkLvl = 0;
  a.uwMnmTables = 0;
  a.ubFlags3 = 0x02;
  a.ubMnmLvl = 0;
  a.uwCategories = 10;
  a.uwHotLists = 10;
  a.ulBitmapBytes = 0;
  return a;
}

// Half the digits, rounded down, plus one byte: 7 digits take 4 bytes, 8 take 5 and 15 take 8. A
// counter is a count followed in size by an amount, so 7 and 9 digits take 4 + 5 = 9 bytes. A
// change here moves nearly every totals file.
int CountSize(const alloc_para& a) { return a.uwCntDigits / 2 + 1; }
int CounterSize(const alloc_para& a) { return a.uwCntDigits / 2 + 1 + a.uwAmtDigits / 2 + 1; }

// Rounds up to a multiple of four, not merely to an even number: 9 becomes 12, 12 stays 12 and 0
// stays 0. The SRAM layout and the RAM blocks both step by it, which keeps their offsets alike.
uint32_t GetEvenAdd(uint32_t n) { return (n + 3u) & ~3u; }

// The reverse of KindFile, by searching the table. The zeros in the table mean "no file", so file
// 0 must not match one of them. On false the two outputs are left as they were, and callers must
// not read them.
bool RepFileKind(int file, int* kind, int* level) {
  if (file == 316) { *kind = RK_STOCKC; *level = kLevelC; return true; }
  if (file == 317) { *kind = RK_PROJECTION; *level = 0; return true; }
  if (file == 320) { *kind = RK_PROJECTION; *level = kLevelC; return true; }
  if (file == 322) { *kind = RK_NFPLUC; *level = kLevelC; return true; }
  for (int k = 0; k < RK_COUNT; ++k)
    for (int l = 0; l <= kLevelC; ++l)
      if (kRepFileTab[k][l] == file && file != 0) {
        *kind = k;
        *level = l;
        return true;
      }
  return false;
}

int RepFileNum(int kind, int level) { return KindFile(kind, level); }

// Answers 1 if the allocation keeps the file, 0 if it does not and -1 for a number that is no
// totals file. Level C is kept for every known file, whatever the level bytes say. The level is
// taken from the caller and not compared with the file's own, so the two must belong together.
int IsRepValid(int file, int level, const alloc_para& a) {
  int kind, file_level;
  if (!RepFileKind(file, &kind, &file_level)) return -1;
  if (level == kLevelC) return 1;
  if (level < 0 || level > 4) return 0;
  const uint8_t bit = kLevelBit[level];
  switch (kind) {
    case RK_GROUP: return (a.ubGrpLvl & bit) ? 1 : 0;
    case RK_FIN: return (a.ubFinLvl & bit) ? 1 : 0;
    case RK_TIME: return (a.ubTimeLvl & bit) ? 1 : 0;
    case RK_EMP: case RK_GRPEMP: return (a.ubEmpLvl & bit) ? 1 : 0;
    case RK_CLKIO: return (a.ubClkLvl & bit) ? 1 : 0;
    case RK_PLU: return (a.ubPluLvl & bit) ? 1 : 0;
    case RK_GRTM: return (a.ubGrpTimeLvl & bit) ? 1 : 0;
    case RK_MNM: return (a.ubMnmLvl & bit) ? 1 : 0;
    case RK_DEST1: case RK_DEST2: case RK_DEST3:
      // Destinations and tracks have no level byte of their own: they follow the time period
      // levels, and in addition need their own flag.
      return ((a.ubTimeLvl & bit) && DestByTime(a, kind - RK_DEST1 + 1)) ? 1 : 0;
    case RK_DEST4: case RK_DEST5: case RK_DEST6: case RK_DEST7: case RK_DEST8: case RK_DEST9:
    case RK_DEST10:
      return ((a.ubTimeLvl & bit) && DestByTime(a, kind - RK_DEST4 + 4)) ? 1 : 0;
    case RK_TRACK1: case RK_TRACK2: case RK_TRACK3: case RK_TRACK4:
      return ((a.ubTimeLvl & bit) && TrackByTime(a, kind - RK_TRACK1 + 1)) ? 1 : 0;
    case RK_PMIX: case RK_LABOUR: return level <= 1 ? 1 : 0;
    case RK_DAILY: return level == 1 ? 1 : 0;
    case RK_INV: case RK_SHIFT1: case RK_SHIFT2: case RK_SHIFT3: case RK_SHIFT4:
    case RK_CUSTOM: case RK_STATION: case RK_NFPLUC:
      return level == 0 ? 1 : 0;
    case RK_STOCKC: return 0;
    case RK_PROJECTION: return (level == 0 && (a.ubFlags1 & kAllocProjection)) ? 1 : 0;
    default: return -1;
  }
}

// The bounds confine it to the numbers of the totals files, so a wrong number cannot wipe the
// entry of a programming file or of the allocation record itself.
void InitFileInfo(int file) {
  if (file < 109 || file > 323 || paxFileTab == nullptr) return;
  paxFileTab[file] = file_entry{};
}

void InitFileInfoRam(remote_global* ctx, int file) {
  if (file < 109 || file > 323 || ctx->paxRamFileTabRaw == nullptr) return;
  ctx->paxRamFileTabRaw[file] = ram_file_entry{};
}

namespace {

// One level's totals files laid out at `address` into `tab` (nullptr: only
// the size is computed).
int ReportLayout(file_entry* tab, uint32_t address, int64_t room, const alloc_para& a, int level, bool skip_test) {
  auto place = [&](int file, uint16_t max, uint16_t size, uint16_t used, int64_t at) {
    if (file == 0) return skip_test || at <= room;
    if (tab) tab[file] = file_entry{max, size, used, 0, uint32_t(address + at)};
    return true;
  };
  auto clear = [&](int file) {
    if (tab && file >= 109 && file <= 323) tab[file] = file_entry{};
  };
  return int(LayOutLevel(level, a, place, clear));
}

// Where the layout of an allocation puts the values it keeps in the
// programmed-data block.
struct LaidOutVars {
  uint32_t mnm_words = 0;  // kMnmItemWords
  uint32_t temp_blk = 0;   // kTempBlkSize
  uint32_t var_end = 0;    // kVarAreaEnd
};

// Lays out the variable files of `a` from `start` into `tab` (nullptr: only
// computes). Result: 0, -34 or -109 as CheckMemAlloc; *left the room left.
int LayOutVariable(const alloc_para& a, uint32_t start, int flag, file_entry* tab, LaidOutVars* vars,
                   int64_t* left) {
  // With other flags nothing is refused for lack of room, and *left may come out negative. The
  // room is compared with the bytes counted from `start`, so kSramReserved has to cover what lies
  // ahead of `start` if the fit test is to keep the files inside the SRAM.
  const bool test = flag == 0 || flag == 153;
  const int64_t room = int64_t(kSramSize) - kSramReserved;
  int64_t total = 0;
  bool over = false;

  // Places one file at start + total and advances by its size.
  auto place = [&](int file, uint32_t max, uint32_t size, uint32_t used, uint64_t bytes) {
    // The entry is written before the room is tested, so a refused layout leaves a partly
    // rewritten table. That is why the callers make a trial with a null table first.
    if (tab && file) tab[file] = file_entry{uint16_t(max), uint16_t(size), uint16_t(used), 0, uint32_t(start + total)};
    total += GetEvenAdd(uint32_t(bytes));
    if (test && total > room) over = true;
    return !over;
  };
  auto rec_size = [](int file) { return uint32_t(axFileTabConst[file].size); };

  if (tab) tab[F_G_TABLE].addr = kSramPgmData + sysvar::kGuestTable;

  // The row order is the order in memory. Moving a row, or any block below, shifts the addresses
  // of files already holding data under the same allocation.
  const struct {
    int file;
    uint32_t count;
  } fixed_size[] = {{F_DELIVERY, a.uwDelivery}, {F_PMIX_GRP, a.uwPmixGroups}, {F_PMIX_TIM, a.uwPmixPeriods},
                    {F_RECIPE, a.uwRecipes},    {F_INGRED, a.uwIngredients}, {F_CASHIER, a.uwEmployees},
                    {F_TIME_PER, a.uwTimePeriods}, {F_PLU_ST, a.uwPluStatus}};
  for (const auto& f : fixed_size)
    if (!place(f.file, f.count, rec_size(f.file), f.count, uint64_t(f.count) * rec_size(f.file))) return kErrMemoryFull;

  if (!place(F_PLU_INX, a.ulPlus, 4, 0, uint64_t(a.ulPlus) * 4)) return kErrMemoryFull;

  const uint32_t n = uint32_t(CountSize(a));
  if (!place(F_PLU_MLVL, a.ulPlus, n, 0, uint64_t(a.ulPlus) * n)) return kErrMemoryFull;
  {
    uint32_t count = (a.ubFlags1 & kAllocGrpByEmp) ? a.uwEmployees : 0;
    if (!place(F_GRP_BY_E, count, 30, count, uint64_t(count) * 30)) return kErrMemoryFull;
  }

  if (tab)
    for (int i = 0; i < 4; ++i) tab[F_CHK_TBL1 + i].addr = 0;
  // Without soft checks a record is the head alone; with them, 50 lines add 50 * 56 = 2800 bytes
  // to every check of every tracking file.
  const uint32_t chk_size = kCheckHeadSize + ((a.ubFlags1 & kAllocSoftCheck) ? kItemRecSize * a.uwCheckLines : 0);
  for (int i = 0; i < a.uwTrackFiles && i < 4; ++i)
    if (!place(F_CHK_TBL1 + i, a.aulTrackChecks[i], chk_size, 0, uint64_t(a.aulTrackChecks[i]) * chk_size))
      return kErrMemoryFull;
  if (tab)
    for (int i = a.uwTrackFiles; i < 4; ++i) tab[F_CHK_TBL1 + i] = file_entry{0, 468, 0, 0, 0};

  // FindRangeFault lets larger line counts through on purpose, so that they are answered here with
  // their own code instead of the general range error. The test precedes the paid recall size,
  // which must fit a 16-bit field.
  if (a.uwTransLines > kMaxTransLines) return kErrUnderLinesPerSoftCheck;

  {
    uint32_t size = kPaidRecallHeadSize + kItemRecSize * a.uwTransLines;
    if (!place(F_PD_RECAL, a.uwPaidRecall, size, 0, uint64_t(a.uwPaidRecall) * size)) return kErrMemoryFull;
  }
  // Kept for the size of the RAM block, which begins with a copy of the stocks: 200 PLUs at 4
  // bytes are 800.
  const uint32_t stock_bytes = GetEvenAdd(n * a.ulPlus);
  if (!place(F_PLU_STK, a.ulPlus, n, 0, uint64_t(a.ulPlus) * n)) return kErrMemoryFull;
  {
    uint32_t size = kCheckHeadSize + kItemRecSize * a.uwCheckLines;
    if (a.ubFlags3 & kAllocClerkInt) {
      if (!place(F_CLK_INT, a.uwEmployees, size, 0, uint64_t(a.uwEmployees) * size)) return kErrMemoryFull;
    } else if (tab) {
      tab[F_CLK_INT] = file_entry{0, uint16_t(size), 0, 0, 0};
    }
  }
  {
    // The entry's max stays 0 even when the buffer exists, so its length can be had from
    // ulBitmapBytes but not from the entry.
    bool on = a.ubFlags1 & kAllocBitmap;
    if (!place(F_BIT_MAP, 0, on ? 1 : 0, 0, on ? a.ulBitmapBytes : 0)) return kErrMemoryFull;
  }
  {
    uint16_t lines = uint16_t(a.ulEjLines & 0xFFFF);
    if (!place(F_EJ, lines, 45, lines, uint64_t(a.ulEjLines) * 45)) return kErrMemoryFull;
  }
  {
    uint32_t size = 27 + 11u * a.uwMnmItems;
    uint32_t tables = a.uwMnmTables;
    // Remembered before place() advances the total, as the word area lies behind the table records
    // inside the same reservation. With 10 items and 3 tables a record is 27 + 110 = 137 bytes, so
    // the words start 411 bytes after this point and take 60 bytes.
    int64_t at = total;
    if (!place(F_MNM_TBL, tables, size, tables, uint64_t(tables) * size + 2ull * a.uwMnmItems * tables))
      return kErrMemoryFull;
    vars->mnm_words = uint32_t(start + at + uint64_t(tables) * size);
  }

  const int64_t totals_start = total;
  for (int level = 0; level < 5; ++level) {
    int rc = ReportLayout(tab, uint32_t(start + total), room - total, a, level, !test);
    if (rc < 0) return kErrMemoryFull;
    total += rc;
  }
  // The RAM block needs room for the stocks and levels 0 to 4, plus 200 spare bytes. It is
  // computed before level C is laid out because the blocks hold no copy of level C.
  vars->temp_blk = uint32_t(total - totals_start + stock_bytes + 200);
  {
    int rc = ReportLayout(tab, uint32_t(start + total), room - total, a, kLevelC, !test);
    if (rc < 0) return kErrMemoryFull;
    total += rc;
  }
  vars->var_end = uint32_t(start + total);
  *left = room - total;
  return 0;
}

constexpr uint32_t kVarStart = kSramPgmData + sysvar::kVarFilesStart;

// The fixed files 1 to 65 at their places in the programmed-data block, the
// other entries as the constant table has them.
void FixedTable(file_entry* tab) {
  for (int f = 0; f < kFileCount; ++f) tab[f] = axFileTabConst[f];
  // These files follow each other without rounding, unlike the variable ones. An entry with no
  // records or no size adds nothing and keeps the address of the constant table. Two bytes are
  // left free after file 43; without them files 44 to 65 would all be found two bytes too low.
  uint32_t off = 0;
  for (int f = 1; f <= 65; ++f) {
    file_entry& e = tab[f];
    if (e.max != 0 && e.size != 0) e.addr = kSramPgmData + off;
    off += uint32_t(e.max) * e.size;
    if (f == 43) off += 2;
  }
}

constexpr file_entry kNotFoundPluC{99, 9, 99, 0, kSramPgmData + sysvar::kNfoundPluC};

}  // namespace

// Replaces the record alone. The file table still describes the former allocation until
// CheckMemAlloc is run with apply set, so the two calls belong together.
void StoreMemAllocRec(const alloc_para& a) {
  std::memcpy(pxData + kMemAllocOffset, &a, sizeof a);
  TimerWake();  // the timer task's parked-order scan follows the allocation
}

int ReportAlloc(remote_global*, uint32_t address, int64_t room, const alloc_para* alloc, int level, int apply,
                int skip_test) {
  return ReportLayout(apply ? paxFileTab : nullptr, address, room, *alloc, level, skip_test != 0);
}

int ReportRamAlloc(remote_global* ctx, uint8_t* address, int64_t room, const alloc_para* alloc, int level,
                   int apply) {
  // The offsets come from the same routine as those of the SRAM. Without apply nothing is written
  // and the address is not used, so a trial may pass a null one; with apply the context's table
  // must exist.
  auto place = [&](int file, uint16_t max, uint16_t size, uint16_t used, int64_t at) {
    if (file == 0) return at <= room;
    if (apply) ctx->paxRamFileTabRaw[file] = ram_file_entry{max, size, used, 0, address + at};
    return true;
  };
  auto clear = [&](int file) {
    if (apply) InitFileInfoRam(ctx, file);
  };
  return int(LayOutLevel(level, *alloc, place, clear));
}

// Puts the stocks first and then levels 0 to 4, each behind the last, with the room shrinking by
// what was taken. The block stays the caller's: the entries point into it and must be cleared
// before it is freed.
int AllocTempReportBlks(remote_global* ctx, uint8_t* block, uint32_t size, const alloc_para* alloc) {
  const uint32_t n = uint32_t(CountSize(*alloc));
  const uint32_t stock = GetEvenAdd(n * alloc->ulPlus);
  if (stock > size) return kErrMemoryFull;
  ctx->paxRamFileTabRaw[F_PLU_STK] = ram_file_entry{uint16_t(alloc->ulPlus), uint16_t(n), 0, 0, block};
  uint8_t* at = block + stock;
  int64_t room = int64_t(size) - stock;
  for (int level = 0; level < 5; ++level) {
    int rc = ReportRamAlloc(ctx, at, room, alloc, level, 1);
    if (rc < 0) return kErrMemoryFull;
    at += rc;
    room -= rc;
  }
  return 0;
}

namespace {

// The first field of `a` out of its range: its offset, value and what it
// may be (kind 0 a range lo..hi, 1 a period count, 2 a level byte, 3 lines
// per check above lines per transaction, 4 a paid recall record too large).
struct RangeFault {
  int offset = -1;
  uint32_t value = 0, lo = 0, hi = 0;
  int kind = 0;
};

// The offsets are written by hand as byte positions in the record, and they choose the caption in
// FieldCaption, so a new row here needs a case there or its message says just "FIELD". The first
// fault found is returned, and the later tests rely on the plain ranges having been checked.
RangeFault FindRangeFault(const alloc_para& a) {
  struct Range {
    int offset;
    uint32_t value, lo, hi;
  };
  constexpr uint8_t kLevelMask = 0x6E;
  const Range ranges[] = {
      {0, a.uwAmtDigits, 1, 15},
      {2, a.uwCntDigits, 1, 15},
      {4, a.ulPlus, 1, 65000},
      {8, a.uwPluStatus, 1, 9999},
      {10, a.uwPriceLevels, 1, 5},
      {12, a.uwEmployees, 1, 999},
      {14, a.uwTimeEntries, 0, 24},
      {16, a.uwCheckLines, 1, 1161},
      {18, a.uwTrackFiles, 0, 4},
      {20, a.aulTrackChecks[0], 0, 65535},
      {24, a.aulTrackChecks[1], 0, 65535},
      {28, a.aulTrackChecks[2], 0, 65535},
      {32, a.aulTrackChecks[3], 0, 65535},
      {38, a.uwPmixGroups, 0, 999},
      {44, a.uwMnmItems, 0, 99},
      {46, a.uwRecipes, 0, 999},
      {48, a.uwIngredients, 0, 999},
      {50, a.ulEjLines, 0, 60000},
      {54, a.uwPaidRecall, 0, 99},
      {56, a.uwDelivery, 0, 9999},
      {58, a.uwTransLines, 1, 65535},  // above 1161 is answered with -109
      {94, a.uwMnmTables, 0, 200},
      {101, a.uwCategories, 0, 255},
      {103, a.uwHotLists, 0, 999},
      {105, a.ulBitmapBytes, 0, 999999},
  };
  for (const Range& r : ranges)
    if (r.value < r.lo || r.value > r.hi) return {r.offset, r.value, r.lo, r.hi, 0};
  auto periods_ok = [](uint16_t p) { return p == 24 || p == 48 || p == 96; };
  if (!periods_ok(a.uwTimePeriods)) return {36, a.uwTimePeriods, 24, 96, 1};
  if (!periods_ok(a.uwPmixPeriods)) return {40, a.uwPmixPeriods, 24, 96, 1};
  // The limit in `hi` is the other field's value, for use in the message: 60 lines per check with
  // 50 per transaction gives value 60 and hi 50.
  if (a.uwCheckLines > a.uwTransLines && a.uwTransLines <= 1161) return {16, a.uwCheckLines, 1, a.uwTransLines, 3};
  // A paid recall record of 1160 or 1161 lines would not fit the table's
  // 16-bit record size; without paid recall the size is never used.
  if (a.uwPaidRecall != 0 && a.uwTransLines <= kMaxTransLines &&
      kPaidRecallHeadSize + uint32_t(kItemRecSize) * a.uwTransLines > 0xFFFF)
    return {58, a.uwTransLines, 1, (0xFFFF - kPaidRecallHeadSize) / kItemRecSize, 4};
  const struct {
    int offset;
    uint8_t value;
  } levels[] = {{62, a.ubGrpTimeLvl}, {66, a.ubFinLvl}, {70, a.ubEmpLvl}, {74, a.ubPluLvl},
                {82, a.ubGrpLvl},     {86, a.ubTimeLvl}, {90, a.ubClkLvl}, {97, a.ubMnmLvl}};
  // Bits 1, 2, 3, 5 and 6 may be set. A value of 0x12 leaves 0x10 after the mask and is refused,
  // while 0 is valid and means that no level is kept.
  for (const auto& l : levels)
    if (l.value & ~kLevelMask) return {l.offset, l.value, 0, kLevelMask, 2};
  return {};
}

// The allocation listing's caption of a field, without its item number.
const char* FieldCaption(int offset) {
  switch (offset) {
    case 0: return "DIGITS OF A TOTALS AMOUNT";
    case 2: return "DIGITS OF A TOTALS COUNT";
    case 4: return "# OF PLU";
    case 8: return "# OF PLU STATUS GROUPS";
    case 10: return "# OF PRICE LEVELS PER PLU";
    case 12: return "# OF EMPLOYEES";
    case 14: return "# OF TIME ENTRIES PER EMPLOYEE";
    case 16: return "# OF LINES PER CHECK/INTERRUPT";
    case 18: return "# OF TRACKING FILES";
    case 20: return "MAXIMUM # OF CHECKS TRACK 1";
    case 24: return "MAXIMUM # OF CHECKS TRACK 2";
    case 28: return "MAXIMUM # OF CHECKS TRACK 3";
    case 32: return "MAXIMUM # OF CHECKS TRACK 4";
    case 36: return "# OF TIME PERIOD";
    case 38: return "# OF PRODUCT MIX GROUPS";
    case 40: return "# OF PRODUCT MIX TIME PERIOD";
    case 44: return "# OF ITEMS FOR PROMOTION TABLE";
    case 46: return "# OF RECIPE";
    case 48: return "# OF INVENTORY INGREDIENT";
    case 50: return "# OF LINES FOR ELECTRIC JOURNAL";
    case 54: return "# OF PAID RECALL TRANSACTIONS";
    case 56: return "DELIVERY TABLE";
    case 58: return "# OF LINES PER TRANSACTION";
    case 62: return "GROUP BY TIME PERIOD LEVELS";
    case 66: return "FINANCIAL LEVELS";
    case 70: return "EMPLOYEE LEVELS";
    case 74: return "PLU LEVELS";
    case 82: return "GROUP LEVELS";
    case 86: return "TIME PERIOD LEVELS";
    case 90: return "TIME KEEPING LEVELS";
    case 94: return "# OF PROMOTION TABLE";
    case 97: return "MIX & MATCH LEVELS";
    case 101: return "# OF CATEGORY";
    case 103: return "# OF HOT LIST";
    case 105: return "BITMAP NV BUFFER";
    default: return "FIELD";
  }
}

}  // namespace

// Checks the values alone, not whether the files fit. *field is written on a fault and left alone
// otherwise.
int CheckAllocRanges(const alloc_para& a, int* field) {
  const RangeFault f = FindRangeFault(a);
  if (f.offset < 0) return 0;
  if (field) *field = f.offset;
  return kErrRangeOver;
}

// Gives the same refusals as a trial CheckMemAlloc from the usual start, but in words and without
// touching the contexts. The ranges come first, since the trial layout is not meaningful with
// values outside them. `text` may be null if just the code is wanted.
int AllocFault(const alloc_para& a, std::string* text) {
  char line[160];
  const RangeFault f = FindRangeFault(a);
  if (f.offset >= 0) {
    const char* caption = FieldCaption(f.offset);
    switch (f.kind) {
      case 0:
        std::snprintf(line, sizeof line, "%s IS %lu, NOT %lu-%lu (BYTE %d)", caption, (unsigned long)f.value,
                      (unsigned long)f.lo, (unsigned long)f.hi, f.offset);
        break;
      case 1:
        std::snprintf(line, sizeof line, "%s IS %lu, NOT 24/48/96 (BYTE %d)", caption, (unsigned long)f.value,
                      f.offset);
        break;
      case 2:
        std::snprintf(line, sizeof line, "%s ARE 0x%02lX, BITS OUTSIDE 0x%02lX (BYTE %d)", caption,
                      (unsigned long)f.value, (unsigned long)f.hi, f.offset);
        break;
      case 3:
        std::snprintf(line, sizeof line, "%s IS %lu, ABOVE # OF LINES PER TRANSACTION %lu (BYTE %d)", caption,
                      (unsigned long)f.value, (unsigned long)f.hi, f.offset);
        break;
      default:
        std::snprintf(line, sizeof line, "%s IS %lu, ABOVE %lu WITH PAID RECALL (BYTE %d)", caption,
                      (unsigned long)f.value, (unsigned long)f.hi, f.offset);
        break;
    }
    if (text) *text = line;
    return kErrRangeOver;
  }
  LaidOutVars vars;
  int64_t left = 0;
  const int rc = LayOutVariable(a, kVarStart, 0, nullptr, &vars, &left);
  if (rc == kErrUnderLinesPerSoftCheck) {
    std::snprintf(line, sizeof line, "# OF LINES PER TRANSACTION IS %u, ABOVE %d (BYTE 58)", unsigned(a.uwTransLines),
                  kMaxTransLines);
    if (text) *text = line;
    return kErrUnderLinesPerSoftCheck;
  }
  if (rc < 0) {
    if (text) *text = "THE FILES DO NOT FIT THE MEMORY (MEMORY FULL)";
    return kErrMemoryFull;
  }
  return 0;
}

// Returns the bytes left or a negative error. An applying call should follow a trial with the same
// arguments: on lack of room it would return with the live table half rewritten and the steps
// below not done.
int CheckMemAlloc(remote_global* ctx, const alloc_para* alloc, int apply, uint32_t start, int flag) {
  (void)ctx;
  const alloc_para& a = *alloc;
  if (int rc = CheckAllocRanges(a); rc < 0) return rc;
  LaidOutVars vars;
  int64_t left = 0;
  if (int rc = LayOutVariable(a, start, flag, apply ? paxFileTab : nullptr, &vars, &left); rc < 0) return rc;
  if (apply) {
    CreatePluMemory(uint16_t(a.ulPlus), PluRecordSize(a.uwPriceLevels));
    CreateExtendMemory();
    // These three results of the layout cannot be read from the file table, so they are stored for
    // later use; SetDefaultMemAlloc takes the size of the RAM blocks from kTempBlkSize.
    SetPgmU32(sysvar::kMnmItemWords, vars.mnm_words);
    SetPgmU32(sysvar::kTempBlkSize, vars.temp_blk);
    SetPgmU32(sysvar::kVarAreaEnd, vars.var_end);
    paxFileTab[F_NFPLUC] = kNotFoundPluC;
    TakeTableAsLaidOut();
  }

  // Wiring of both contexts; the capacity follows the stored record until a
  // new one is applied, so computing a candidate changes nothing in use. A
  // stored record out of its ranges gives no capacity.
  const bool clear = apply || flag == 153;
  const alloc_para* stored = StoredAlloc();
  const bool stored_ok = stored != nullptr && CheckAllocRanges(*stored) == 0 && stored->uwTransLines <= kMaxTransLines;
  // Three cases: the new count when applying, the stored count during a trial, and the candidate's
  // own when no usable record is stored. With 50 stored and 200 on trial, the capacity stays 50.
  const uint16_t lines = apply ? a.uwTransLines : stored_ok ? stored->uwTransLines : a.uwTransLines;
  for (remote_global* c : {&xEcrGP, &xOrdGP}) {
    if (c->pxItemzTbl == nullptr) continue;
    WireContextBuffers(c, clear);
    c->pxItemzTbl->capacity = lines;
    if (clear || c->pubReprint == nullptr || c->uwReprintCap != lines) AllocReprintBuf(c);
  }
  SetPgmU32(sysvar::kSerDataAddr, 0);
  if (apply) SetPgmU16(sysvar::kLinesPerTrans, a.uwTransLines);
  // With the fit test skipped the shortfall may be beyond an int.
  return int(std::max<int64_t>(left, INT32_MIN));
}

// Builds the table an allocation would have, in the caller's array of kFileCount entries, without
// touching the live one. It repeats the steps of FixedTable and an applying CheckMemAlloc, so a
// change to the entries set there must be made here too. The array is left alone if the allocation
// is refused.
int LaidOutTable(const alloc_para& a, file_entry* tab, uint32_t* mnm_words, uint32_t* temp_blk, uint32_t* var_end) {
  if (int rc = AllocFault(a, nullptr); rc < 0) return rc;
  FixedTable(tab);
  LaidOutVars vars;
  int64_t left = 0;
  if (int rc = LayOutVariable(a, kVarStart, 0, tab, &vars, &left); rc < 0) return rc;
  tab[F_PLU] = file_entry{uint16_t(a.ulPlus), PluRecordSize(a.uwPriceLevels), 0, 0, kRamFileMark};
  tab[F_ORDERMAN] = kExtendEntry;
  tab[F_NFPLUC] = kNotFoundPluC;
  if (mnm_words) *mnm_words = vars.mnm_words;
  if (temp_blk) *temp_blk = vars.temp_blk;
  if (var_end) *var_end = vars.var_end;
  return 0;
}

namespace {

// Temporary report block of a context: one zeroed allocation.
void FreeTempBlock(remote_global* ctx) {
  delete[] ctx->pubTempRpt;
  ctx->pubTempRpt = nullptr;
  ctx->ulTempRptSize = 0;
  ctx->ubTempRptWaiting = 0;
  // The entries point into the block just freed, so they are cleared with it; a null address makes
  // the copy routines pass over the file.
  if (ctx->paxRamFileTabRaw)
    for (int f = 0; f < kFileCount; ++f) ctx->paxRamFileTabRaw[f] = ram_file_entry{};
}

void RestoreCopies(remote_global* ctx, bool skip_timely);

// The block of `size` bytes zeroed, laid out for `a` and filled from the SRAM.
int FillTempBlock(remote_global* ctx, uint32_t size, const alloc_para* a) {
  // The size is passed by value because this call zeroes ulTempRptSize, which is where
  // FillTempRptBlks takes it from. If a later step fails the new block stays with the context, to
  // be released by the next FreeTempBlock.
  FreeTempBlock(ctx);
  ctx->pubTempRpt = new (std::nothrow) uint8_t[size ? size : 1]();
  if (ctx->pubTempRpt == nullptr) return kErrMemoryFull;
  ctx->ulTempRptSize = size;
  if (int rc = AllocTempReportBlks(ctx, ctx->pubTempRpt, size, a); rc < 0) return rc;
  // Calls the inner routine and not RestoreRptBlks, which goes through RamFileTab. During a first
  // use the waiting flag is still set and g_tempMu is held, so that path would try to lock the
  // same mutex twice and hang.
  RestoreCopies(ctx, false);
  return 0;
}

// A normal start leaves the blocks to their first use, which lays them out
// and fills them: a start need not zero and fill two blocks of several MB
// that the first posting refreshes anyway. Nothing but RamFileTab() reaches
// them, and whatever changes the SRAM bytes they copy calls BeforeSramChange
// first, so a copy filled late holds what one filled at the start would hold.
// The flag spares every use the lock.
std::mutex g_tempMu;
std::atomic<bool> g_tempWaiting{false};
// The SRAM bytes the waiting blocks copy lie within [g_copiedLo, g_copiedHi).
std::atomic<const uint8_t*> g_copiedLo{nullptr}, g_copiedHi{nullptr};

// Every file a block copies, with its SRAM memory and its bytes (the PLU
// totals of level 1 with their extra counters).
template <typename F>
void ForEachCopiedFile(F each) {
  // Has to name the same files as ForEachCopy. A file copied there but missing here could lie
  // outside the watched range, and a write to it would then not fill the waiting blocks in time.
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || paxFileTab == nullptr) return;
  const uint64_t c = uint64_t(CounterSize(*a));
  auto one = [&](int file, bool with_counters) {
    const file_entry& e = paxFileTab[file];
    if (uint8_t* sram = FileAddr(file)) each(file, sram, uint64_t(e.max) * (e.size + (with_counters ? c : 0)));
  };
  for (int file = 109; file <= 286; ++file) {
    one(file, false);
    if (file == 151) one(F_PLU1, true);
  }
  one(F_PLU_STK, false);
  one(F_PMIXPRJ1, false);
}

// Whether a block of `size` takes the layout of `a` (the block's first use
// cannot refuse the start any more).
bool TempBlockFits(remote_global* ctx, uint32_t size, const alloc_para* a) {
  // A dry run of AllocTempReportBlks with the same subtractions, so the two must be changed
  // together.
  const uint32_t stock = GetEvenAdd(uint32_t(CountSize(*a)) * a->ulPlus);
  if (stock > size) return false;
  int64_t room = int64_t(size) - stock;
  for (int level = 0; level < 5; ++level) {
    const int rc = ReportRamAlloc(ctx, nullptr, room, a, level, 0);
    if (rc < 0) return false;
    room -= rc;
  }
  return true;
}

}  // namespace

void FillTempRptBlks() {
  if (!g_tempWaiting.load(std::memory_order_acquire)) return;
  std::lock_guard lock(g_tempMu);
  // Asked again under the lock, since another thread may have filled the blocks while this one
  // waited for it. Filling twice would free memory that the other thread is already using.
  if (!g_tempWaiting.load(std::memory_order_relaxed)) return;
  const alloc_para* a = MemAllocRec();
  for (remote_global* ctx : {&xEcrGP, &xOrdGP}) {
    if (!ctx->ubTempRptWaiting || a == nullptr) continue;
    if (FillTempBlock(ctx, ctx->ulTempRptSize, a) < 0) {
      ConsolePrintf("memory: the temporary report block cannot be laid out\n\r");
      // Leaves the context with an empty table, so saving and restoring find nothing to copy. The
      // flag is cleared all the same, and the fill is not tried again at each use.
      FreeTempBlock(ctx);
    }
  }
  // Cleared after both contexts are done. The release pairs with the acquire at the top, so a
  // thread that sees false without locking also sees the finished blocks.
  g_tempWaiting.store(false, std::memory_order_release);
}

void BeforeSramChange(const void* p, size_t n) {
  if (!g_tempWaiting.load(std::memory_order_acquire)) return;
  const auto* b = static_cast<const uint8_t*>(p);
  // Must run before the bytes change, or a block filled later would copy the new values. Both
  // ranges exclude their end: if the copied bytes start at 1000, a write of 10 bytes at 990 does
  // not fill the blocks, and one of 11 does.
  if (b + n > g_copiedLo.load(std::memory_order_relaxed) && b < g_copiedHi.load(std::memory_order_relaxed))
    FillTempRptBlks();
}

// The way for other code to reach the table: reading paxRamFileTabRaw directly could find it still
// empty after a normal start. The result may be null.
ram_file_entry* RamFileTab(remote_global* ctx) {
  FillTempRptBlks();
  return ctx->paxRamFileTabRaw;
}

// Mode 0 keeps the table found in the SRAM and leaves the RAM blocks waiting. Mode 1 wipes the
// memory and lays out the defaults. Mode 2 keeps the table just applied and fills the blocks at
// once. Any other mode lays the files out again from the stored record.
int SetDefaultMemAlloc(int mode) {
  AttachPgmData(pubSram);
  if (xEcrGP.pxItemzTbl == nullptr) InitContexts();

  if (mode != 0 && mode != 2) {
    alloc_para def = DefaultMemAlloc();
    if (mode == 1) {
      // A first start keeps nothing but the hardware header.
      std::memset(pubSram + kSramFileTab, 0, kSramSize - kSramFileTab);
    }
    alloc_para stored = mode == 1 ? def : *reinterpret_cast<alloc_para*>(pxData + kMemAllocOffset);
    FixedTable(paxFileTab);
    ConsoleTrace("ADDR0=%08ld\n\r", long(kSramPgmData));
    if (mode == 1) StoreMemAllocRec(stored);
    SetPgmU16(sysvar::kLinesPerTrans, stored.uwTransLines);
    SetPgmU32(sysvar::kSramAddr, 0);
    // The trial comes first so that an allocation that does not fit is refused before its variable
    // files are written to the table. The result of the second call is not tested, as the same
    // values have just passed.
    if (CheckMemAlloc(&xEcrGP, &stored, 0, kVarStart, 0) < 0) return kErrMemoryFull;
    CheckMemAlloc(&xEcrGP, &stored, 1, kVarStart, 0);
  }

  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return kErrMemoryFull;
  const uint32_t size = GetPgmU32(sysvar::kTempBlkSize);
  SetPowerFailKeepHook(BeforeSramChange);
  std::lock_guard lock(g_tempMu);
  g_tempWaiting = false;
  for (remote_global* ctx : {&xEcrGP, &xOrdGP}) {
    if (mode != 0) {
      if (int rc = FillTempBlock(ctx, size, a); rc < 0) return rc;
    } else {
      // Comes before the two assignments below because it zeroes both the size and the waiting
      // mark.
      FreeTempBlock(ctx);
      if (!TempBlockFits(ctx, size, a)) return kErrMemoryFull;
      ctx->ulTempRptSize = size;
      ctx->ubTempRptWaiting = 1;
    }
    InitOrdVars(ctx);
  }
  if (mode == 0) {
    // The bounds start crossed over, so the first file found sets both. If there is none they stay
    // crossed, and no write within the SRAM counts as overlapping.
    const uint8_t* lo = pubSram + kSramSize;
    const uint8_t* hi = pubSram;
    ForEachCopiedFile([&](int, const uint8_t* sram, uint64_t bytes) {
      if (bytes == 0) return;
      lo = std::min(lo, sram);
      hi = std::max(hi, sram + bytes);
    });
    g_copiedLo = lo;
    g_copiedHi = hi;
    // Set after the bounds: whoever sees the flag also sees the range that belongs to it, although
    // BeforeSramChange loads the bounds without ordering.
    g_tempWaiting = true;
  }
  return 0;
}

// The order matters: a trial that refuses before anything is stored, then the record, the live
// table, the RAM blocks, the hook, and last the copies. Returns the bytes left, as the trial found
// them.
int SetMemAllocOnProc(const alloc_para* alloc) {
  int left = CheckMemAlloc(&xEcrGP, alloc, 0, kVarStart, 0);
  if (left < 0) return left;
  // Taken before the store, so the values applied below stay the same even if the caller's pointer
  // leads into the memory being rewritten.
  const alloc_para copy = *alloc;
  StoreMemAllocRec(copy);
  SetPgmU16(sysvar::kLinesPerTrans, copy.uwTransLines);
  CheckMemAlloc(&xEcrGP, &copy, 1, kVarStart, 0);
  if (SetDefaultMemAlloc(2) < 0) return kErrSystem;
  if (g_reinit) g_reinit();
  // The blocks were already filled by the mode 2 call, but before the hook ran. Copying again
  // brings in whatever totals the hook changed in the SRAM.
  RestoreRptBlks(&xEcrGP, 0);
  RestoreRptBlks(&xOrdGP, 0);
  return left;
}

void SetMemAllocReinitHook(ReinitHook hook) { g_reinit = hook; }

void InitOrdVars(remote_global* ctx) {
  ctx->ubRedispatch = 0;
  ctx->ubFuncListChange = 0;
}

namespace {

// The files copied between the SRAM and a context, in order; 0 ends.
template <typename F>
void ForEachCopy(remote_global* ctx, bool skip_timely, F copy) {
  // Pairs each SRAM file with its RAM copy and leaves the direction to `copy`, so saving and
  // restoring cover the same files. It reads the raw table without filling waiting blocks, because
  // it also runs while they are being filled; other callers have to fill them first.
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || ctx->paxRamFileTabRaw == nullptr || paxFileTab == nullptr) return;
  const uint64_t c = uint64_t(CounterSize(*a));
  auto one = [&](int file, bool with_counters) {
    const ram_file_entry& r = ctx->paxRamFileTabRaw[file];
    uint8_t* sram = FileAddr(file);
    if (r.addr == nullptr || sram == nullptr) return;
    const file_entry& e = paxFileTab[file];
    // A copy laid out for another allocation is not touched.
    if (e.max != r.max || e.size != r.size) return;
    copy(sram, r.addr, uint64_t(e.max) * (e.size + (with_counters ? c : 0)));
  };
  // Numbers 109 to 286 hold the totals of levels 0 to 4; level C starts at 287 and has no copy.
  // The stocks and the projection lie outside that range and are named separately.
  for (int file = 109; file <= 286; ++file) {
    if (!(skip_timely && IsTimelyRpt(file))) one(file, false);
    // The record size leaves out the extra counter per PLU, so this pass adds it: 200 PLUs of 17
    // bytes with 9-byte counters are 200 * 26 = 5200 bytes.
    if (file == 151) one(F_PLU1, true);
  }
  one(F_PLU_STK, false);
  one(F_PMIXPRJ1, false);
}

}  // namespace

// Covers time periods, destinations, tracks and the custom report at levels 0 to 4. Group by time
// period is not among them, so a restore that skips timely files still overwrites it.
int IsTimelyRpt(int file) {
  int kind = 0, level = 0;
  if (!RepFileKind(file, &kind, &level) || level < 0 || level > 4) return 0;
  switch (kind) {
    case RK_TIME: case RK_CUSTOM:
    case RK_DEST1: case RK_DEST2: case RK_DEST3: case RK_DEST4: case RK_DEST5:
    case RK_DEST6: case RK_DEST7: case RK_DEST8: case RK_DEST9: case RK_DEST10:
    case RK_TRACK1: case RK_TRACK2: case RK_TRACK3: case RK_TRACK4:
      return 1;
    default:
      return 0;
  }
}

namespace {

void RestoreCopies(remote_global* ctx, bool skip_timely) {
  ForEachCopy(ctx, skip_timely, [](uint8_t* sram, uint8_t* copy, uint64_t bytes) { std::memcpy(copy, sram, bytes); });
}

}  // namespace

void SaveRptBlks(remote_global* ctx) {
  PowerFailGuard guard;
  // Waiting blocks have empty tables, and nothing would be saved from them. Filled first, they
  // hold what the SRAM holds, and the save writes back equal bytes.
  FillTempRptBlks();
  ForEachCopy(ctx, false, [&](uint8_t* sram, uint8_t* copy, uint64_t bytes) { guard.write(sram, copy, bytes); });
}

int RestoreRptBlks(remote_global* ctx, int skipTimely) {
  // RamFileTab is called for its effect as well as its result: it fills waiting blocks, without
  // which the copy below would find no entries.
  if (MemAllocRec() == nullptr || RamFileTab(ctx) == nullptr) return kErrWrongFile;
  RestoreCopies(ctx, skipTimely != 0);
  return 0;
}

void CopyStocks(remote_global* ctx) {
  if (RamFileTab(ctx) == nullptr) return;
  const ram_file_entry& r = ctx->paxRamFileTabRaw[F_PLU_STK];
  uint8_t* sram = FileAddr(F_PLU_STK);
  if (r.addr == nullptr || sram == nullptr) return;
  const file_entry& e = paxFileTab[F_PLU_STK];
  // The copy is made if both entries agree in count and size; otherwise the RAM stocks stay as
  // they are, since the SRAM length could run past their place in the block.
  if (e.max == r.max && e.size == r.size) std::memcpy(r.addr, sram, size_t(e.max) * e.size);
}
