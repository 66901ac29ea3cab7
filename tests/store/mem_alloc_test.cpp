/*
 * Exercises the sizing, range checks and application of a memory allocation record, and then
 * audits the file layout that results. Most tests build a candidate from the defaults, ask Compute
 * how many bytes it would leave, and pass the same record to Apply, whose result must agree.
 * ExpectSoundLayout then reads the shared file table, the stored allocation record and both
 * contexts, so it has to run after a successful Apply or on the fixture's starting layout. Refused
 * candidates go through ExpectRefused instead, which compares SRAM and the PLU file before and
 * after. Negative results are error codes, except when the skip flag turns them into a shortfall
 * in bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/sram.h"
#include "platform/test_support.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/store_fixture.h"
#include "store/sysvars.h"

namespace {

constexpr uint32_t kVarStart = kSramPgmData + sysvar::kVarFilesStart;
// Upper limit for the end of the variable area. The bytes left that CheckMemAlloc returns and
// kVarAreaEnd add up to this value, and several tests rely on that sum.
constexpr uint32_t kSramUsable = kSramSize - 56;

int Max(int f) { return paxFileTab[f].max; }
int Size(int f) { return paxFileTab[f].size; }
int Used(int f) { return paxFileTab[f].used; }
uint32_t Addr(int f) { return paxFileTab[f].addr; }

std::vector<uint8_t> SramCopy() { return std::vector<uint8_t>(pubSram, pubSram + kSramSize); }

// Picks the files that need CounterSize extra bytes per record on top of Size(f). Both extent
// calculations depend on it: a number missing here would make extents too short and let an overlap
// pass unnoticed.
bool IsPluTotals(int f) {
  for (int p : {114, 157, 193, 226, 259, 292})
    if (f == p) return true;
  return false;
}

// Half-open byte range: end is the first byte after the file, so two files that touch are not an
// overlap. 64 bits keep max * size from wrapping.
struct Extent {
  int file;
  uint64_t begin, end;
};

// Fails when two extents overlap.
void ExpectDisjoint(std::vector<Extent> v, const char* where) {
  // Once sorted by start, comparing neighbours is enough: if each range ends before the next
  // begins, no pair further apart can overlap. The vector is taken by value, so the caller's order
  // is untouched.
  std::sort(v.begin(), v.end(), [](const Extent& a, const Extent& b) { return a.begin < b.begin; });
  for (size_t i = 1; i < v.size(); ++i)
    EXPECT_LE(v[i - 1].end, v[i].begin) << where << ": file " << v[i - 1].file << " overlaps file " << v[i].file;
}

alloc_para Def() { return DefaultMemAlloc(); }

// Everything that can be switched on, within the ranges.
alloc_para Rich() {
  // Starting from the defaults keeps the fields not set here in range. The values must also agree
  // with each other: uwCheckLines (100) may not exceed uwTransLines (200).
  alloc_para a = Def();
  a.ulPlus = 3000;
  a.uwPriceLevels = 5;
  a.uwEmployees = 30;
  a.uwTimeEntries = 24;
  a.uwTrackFiles = 4;
  a.aulTrackChecks[0] = 20;
  a.aulTrackChecks[1] = 5;
  a.aulTrackChecks[2] = 3;
  a.aulTrackChecks[3] = 1;
  a.uwTimePeriods = 96;
  a.uwPmixPeriods = 48;
  a.uwMnmTables = 20;
  a.uwMnmItems = 99;
  a.ulEjLines = 1000;
  a.uwDelivery = 5;
  a.uwTransLines = 200;
  a.uwCheckLines = 100;
  a.ubFlags1 = 0xEE;
  // 1001 is not a multiple of 4, so the layout has to pad after the bitmap for the alignment check
  // in ExpectSoundLayout to hold for what follows.
  a.ulBitmapBytes = 1001;
  a.ubFlags2 = 0xEE;
  a.ubFlags3 = 0xFF;
  // 0x6E sets bits 1, 2, 3, 5 and 6, one for each of the five levels. Bits 0 and 4 must stay
  // clear, because CheckAllocRanges refuses a level byte that has either of them.
  for (uint8_t* l : {&a.ubGrpTimeLvl, &a.ubFinLvl, &a.ubEmpLvl, &a.ubPluLvl, &a.ubGrpLvl, &a.ubTimeLvl,
                     &a.ubClkLvl, &a.ubMnmLvl})
    *l = 0x6E;
  return a;
}

class MemAllocTest : public StoreTest {
 protected:
  // Sizes a candidate without putting it into use. The result is the number of bytes left, or a
  // negative code such as -34 for memory full; with flag 1 a candidate that does not fit gives the
  // negative shortfall instead.
  int Compute(const alloc_para& a, int flag = 0) { return CheckMemAlloc(&xEcrGP, &a, 0, kVarStart, flag); }

  // SRAM extent of each allocated variable or totals file.
  std::vector<Extent> SramExtents() {
    const alloc_para* a = MemAllocRec();
    std::vector<Extent> v;
    for (int f = 75; f < kFileCount; ++f) {
      // F_PLU is left out because its records are kept in plu.pgm, so its size says nothing about
      // SRAM. An address of 0 marks a file that has no place in the layout.
      if (f == F_PLU || f == F_NFPLUC || Addr(f) == 0) continue;
      uint64_t bytes = uint64_t(Max(f)) * Size(f);
      // With the default 9-byte counter, 500 PLUs add 4500 bytes here that max * size does not
      // show.
      if (IsPluTotals(f)) bytes += uint64_t(Max(f)) * CounterSize(*a);
      // The promotion table file carries 2 bytes per item and table behind its records: 99 items
      // in 20 tables add 3960 bytes.
      if (f == F_MNM_TBL) bytes += 2ull * a->uwMnmItems * a->uwMnmTables;
      // The bitmap's length comes straight from the allocation record and replaces the product
      // rather than adding to it.
      if (f == F_BIT_MAP && (a->ubFlags1 & kAllocBitmap)) bytes = a->ulBitmapBytes;
      // An empty file can share its start with the next one. The sort gives no order among equal
      // starts, so an empty range could land behind its neighbour and be reported as an overlap.
      if (bytes == 0) continue;
      v.push_back({f, Addr(f), Addr(f) + bytes});
    }
    return v;
  }

  // Audits the layout in use, not a candidate: sizes come from paxFileTab and MemAllocRec. Files
  // must lie between kVarStart and the recorded end, start on 4-byte boundaries and not overlap;
  // the same totals must then reappear, with equal dimensions, in each context's temporary block.
  void ExpectSoundLayout() {
    const uint32_t end = GetPgmU32(sysvar::kVarAreaEnd);
    EXPECT_LE(end, kSramUsable);
    const std::vector<Extent> v = SramExtents();
    for (const Extent& e : v) {
      EXPECT_GE(e.begin, kVarStart) << "file " << e.file;
      EXPECT_LE(e.end, end) << "file " << e.file;
      EXPECT_EQ(e.begin % 4, 0u) << "file " << e.file;
    }
    ExpectDisjoint(v, "SRAM");

    // Each context's block mirrors the SRAM totals, PLU stock and projection.
    const uint32_t size = GetPgmU32(sysvar::kTempBlkSize);
    for (remote_global* ctx : {&xEcrGP, &xOrdGP}) {
      SCOPED_TRACE(ctx == &xEcrGP ? "own context" : "handheld context");
      // The ASSERT checks leave this helper at once, so the pointers used below are known to be
      // non-null.
      ASSERT_NE(RamFileTab(ctx), nullptr);
      ASSERT_NE(ctx->pubTempRpt, nullptr);
      EXPECT_EQ(ctx->ulTempRptSize, size);
      std::vector<Extent> blk;
      for (int f = F_PLU_STK; f <= F_PMIXPRJ1; ++f) {
        // Only three groups are mirrored: F_PLU_STK itself, files 109 to 286, and F_PMIXPRJ1. The
        // numbers between them are skipped.
        if ((f > F_PLU_STK && f < 109) || (f > 286 && f != F_PMIXPRJ1)) continue;
        const ram_file_entry& r = RamFileTab(ctx)[f];
        const bool in_sram = Addr(f) != 0 && Max(f) != 0;
        const bool in_ram = r.addr != nullptr && r.max != 0;
        // A file must be present in both tables or absent from both. A report file that exists
        // only in SRAM would have no temporary copy to work with.
        ASSERT_EQ(in_ram, in_sram) << "file " << f;
        if (!in_sram) continue;
        const int rmax = r.max, rsize = r.size;
        EXPECT_EQ(rmax, Max(f)) << "file " << f;
        EXPECT_EQ(rsize, Size(f)) << "file " << f;
        uint64_t bytes = uint64_t(r.max) * r.size;
        if (IsPluTotals(f)) bytes += uint64_t(r.max) * CounterSize(*MemAllocRec());
        // Offsets count from the start of this context's own block, so they can be compared with
        // its size and with one another.
        const uint64_t begin = uint64_t(r.addr - ctx->pubTempRpt);
        EXPECT_LE(begin + bytes, size) << "file " << f;
        blk.push_back({f, begin, begin + bytes});
      }
      ExpectDisjoint(blk, "temporary block");
    }
    // The contexts may not share a block, or a report in one would overwrite the totals gathered
    // in the other.
    EXPECT_NE(xEcrGP.pubTempRpt, xOrdGP.pubTempRpt);
  }

  // SetMemAllocOnProc refuses `a` with `expect` and leaves everything as it was.
  void ExpectRefused(const alloc_para& a, int expect) {
    // The whole SRAM is compared, not just the allocation record, so a refusal that had already
    // moved a file or cleared a total would show. The default PLU table holds 119 records.
    const std::vector<uint8_t> sram = SramCopy();
    const long long plu = FileSize(ProgramDir() + "/plu.pgm");
    EXPECT_EQ(Apply(a), expect);
    EXPECT_TRUE(SramCopy() == sram);
    EXPECT_EQ(FileSize(ProgramDir() + "/plu.pgm"), plu);
    EXPECT_EQ(PluCount(), 119);
  }
};

TEST_F(MemAllocTest, DefaultAllocationLeavesRoom) {
  const alloc_para def = Def();
  const int left = Compute(def);
  EXPECT_GT(left, 0);
  // Compute changes nothing in SRAM, so kVarAreaEnd still belongs to the layout the fixture set
  // up. The sums agree only if that layout was made from the same default record.
  EXPECT_EQ(uint32_t(left), kSramUsable - GetPgmU32(sysvar::kVarAreaEnd));
  EXPECT_EQ(GetPgmU16(sysvar::kLinesPerTrans), 50);
  // Default counters: 4 count bytes and 5 amount bytes.
  EXPECT_EQ(CountSize(def), 4);
  EXPECT_EQ(CounterSize(def), 9);
  ExpectSoundLayout();
}

TEST_F(MemAllocTest, AppliedLayoutsStayInsideTheSramAndMirrorIntoContexts) {
  alloc_para big_plus = Def();
  big_plus.ulPlus = 15000;
  big_plus.uwPriceLevels = 3;
  big_plus.ubPluLvl = 0x6E;
  alloc_para no_tracks = Def();
  no_tracks.uwTrackFiles = 0;
  no_tracks.ubFlags1 = 0;
  no_tracks.ubFlags3 = 0;
  const struct {
    const char* name;
    alloc_para a;
  } cases[] = {{"rich", Rich()}, {"big PLU", big_plus}, {"no tracks", no_tracks}, {"default", Def()}};
  // The layouts are applied one over another, from rich to default, so each must also come out
  // right when it replaces a larger or smaller one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int computed = Compute(c.a);
    ASSERT_GE(computed, 0);
    ASSERT_EQ(Apply(c.a), computed);
    EXPECT_EQ(std::memcmp(MemAllocRec(), &c.a, sizeof c.a), 0);
    EXPECT_EQ(uint32_t(computed), kSramUsable - GetPgmU32(sysvar::kVarAreaEnd));
    ExpectSoundLayout();
  }
}

TEST_F(MemAllocTest, IsRepValidByKindLevelAndFlags) {
  const alloc_para def = Def();
  alloc_para dest = Def();
  dest.ubFlags1 |= kAllocDest1Time;
  dest.ubFlags3 = kAllocDest4Time | 0x80;  // destinations 4 and 10
  // Bit 0x40 asks for track 3, but the default has two tracking files, so file 128 still has to
  // come back as 0.
  dest.ubFlags2 = 0x08 | 0x40;             // tracks 1 and 3 (only 2 tracking files)
  dest.ubMnmLvl = 0x04;
  alloc_para noprj = Def();
  noprj.ubFlags1 &= uint8_t(~kAllocProjection);
  const struct {
    const char* what;
    const alloc_para& a;
    // Levels count from 0, so a row labelled L2 passes 1; kLevelC is passed by name. The expected
    // result is 1 for a report that is on, 0 for one that is off, and -1 for a file number that is
    // not a report at all.
    int file, level, expect;
  } cases[] = {
      {"group L1", def, 109, 0, 1},          {"group L2 off", def, 152, 1, 0},
      {"group C", def, 287, kLevelC, 1},     {"time keeping off", def, 113, 0, 0},
      {"PLU L1", def, 114, 0, 1},            {"PLU L5 off", def, 259, 4, 0},
      {"grp by emp", def, 139, 0, 1},        {"mnm off", def, 140, 0, 0},
      {"mnm L2", dest, 177, 1, 1},             {"dest1 off", def, 116, 0, 0},
      {"dest1", dest, 116, 0, 1},              {"dest2 off", dest, 117, 0, 0},
      {"dest4", dest, 119, 0, 1},              {"dest10", dest, 125, 0, 1},
      {"dest10 L2 off", dest, 169, 1, 0},      {"track1", dest, 126, 0, 1},
      {"track3 > files", dest, 128, 0, 0},     {"track C", dest, 307, kLevelC, 1},
      {"pmix L2", def, 174, 1, 1},           {"pmix L3", def, 131, 2, 0},
      {"daily L2", def, 158, 1, 1},          {"daily L1", def, 158, 0, 0},
      {"inventory L1", def, 130, 0, 1},      {"inventory L2", def, 130, 1, 0},
      {"shift L1", def, 133, 0, 1},          {"station L1", def, 138, 0, 1},
      {"stock C", def, 316, kLevelC, 1},     {"stock L1", def, 316, 0, 0},
      {"projection", def, 317, 0, 1},        {"projection off", noprj, 317, 0, 0},
      {"not-found C", def, 322, kLevelC, 1}, {"group file", def, 1, 0, -1},
      {"PLU file", def, 83, 0, -1},          {"never allocated", def, 141, 0, -1},
      {"no file", def, 0, 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRepValid(c.file, c.level, c.a), c.expect) << c.what;
}

TEST_F(MemAllocTest, TooManyPlusIsMemoryFullAndChangesNothing) {
  alloc_para a = Def();
  a.uwPriceLevels = 5;
  a.ubPluLvl = 0x6E;  // PLU totals by price level on all five levels
  // prev starts above any possible result so the first comparison passes. hi stays 0 until a count
  // fails, which the ASSERT after the loop uses to tell that none did.
  int prev = 1 << 30, lo = 1, hi = 0;
  for (uint32_t n : {1000u, 5000u, 10000u, 20000u, 40000u, 65000u}) {
    a.ulPlus = n;
    const int left = Compute(a);
    if (left < 0) {
      EXPECT_EQ(left, -34) << n << " PLUs";
      hi = int(n);
      break;
    }
    EXPECT_LT(left, prev) << n << " PLUs";
    prev = left;
    lo = int(n);
  }
  ASSERT_GT(hi, 0) << "65000 PLUs with totals on every level must not fit";
  // Throughout the search lo fits and hi does not, and it ends with hi == lo + 1. A gap of 20000
  // closes in at most 15 halvings.
  while (hi - lo > 1) {  // largest count that fits
    int mid = (lo + hi) / 2;
    a.ulPlus = uint32_t(mid);
    (Compute(a) >= 0 ? lo : hi) = mid;
  }
  a.ulPlus = uint32_t(hi);
  EXPECT_EQ(Compute(a), -34);
  const int over = Compute(a, 1);  // the skip flag tells how far over
  EXPECT_LT(over, 0);
  // hi is just one PLU past the largest count that fits, so the shortfall cannot exceed what a
  // single PLU costs across its files. A large number here would mean the skip flag miscounts.
  EXPECT_GT(over, -1000);
  ExpectRefused(a, -34);

  a.ulPlus = uint32_t(lo);
  const int left = Compute(a);
  ASSERT_GE(left, 0);
  // When the candidate fits, the skip flag must make no difference.
  EXPECT_EQ(Compute(a, 1), left);
  ASSERT_EQ(Apply(a), left);
  EXPECT_EQ(GetPgmU32(sysvar::kVarAreaEnd), kSramUsable - uint32_t(left));
  ExpectSoundLayout();
}

TEST_F(MemAllocTest, SkipFlagNeverReportsRoomThatIsNotThere) {
  // Four soft tracking files of the largest checks: gigabytes over.
  alloc_para a = Def();
  a.uwTransLines = 1161;
  a.uwCheckLines = 1161;
  a.uwPaidRecall = 0;
  a.uwTrackFiles = 4;
  // Four files of 65535 checks with 1161 lines each make 304,344,540 lines. At 8 bytes a line that
  // already passes the range of a signed 32-bit number, so a total that wrapped could come back as
  // free room.
  for (uint32_t& c : a.aulTrackChecks) c = 65535;
  EXPECT_EQ(Compute(a), -34);
  EXPECT_LT(Compute(a, 1), 0);
}

TEST_F(MemAllocTest, LinesPerTransactionAbove1161) {
  alloc_para a = Def();
  a.uwTransLines = 1162;
  EXPECT_EQ(Compute(a), -109);
  // The line limit has its own code, -109, and the skip flag does not suppress it; the flag only
  // affects the memory full result.
  EXPECT_EQ(Compute(a, 1), -109);
  ExpectRefused(a, -109);
}

TEST_F(MemAllocTest, RangeChecksRejectEveryOutOfRangeField) {
  using Set = std::function<void(alloc_para&)>;
  // Each row spoils a default record and names the field offset that must be reported. 51 lines
  // per check fail because the default transaction has 50. For paid recall the record takes 606 +
  // 56 * lines bytes: 1160 lines give 65566, above 65535, while 1159 give 65510 and pass in the
  // table of good values.
  const struct {
    const char* what;
    Set set;
    int offset;
  } bad[] = {
      {"price levels 0", [](alloc_para& a) { a.uwPriceLevels = 0; }, 10},
      {"price levels 6", [](alloc_para& a) { a.uwPriceLevels = 6; }, 10},
      {"PLUs 0", [](alloc_para& a) { a.ulPlus = 0; }, 4},
      {"PLUs 65001", [](alloc_para& a) { a.ulPlus = 65001; }, 4},
      {"employees 0", [](alloc_para& a) { a.uwEmployees = 0; }, 12},
      {"lines per check > per transaction", [](alloc_para& a) { a.uwCheckLines = 51; }, 16},
      {"tracking files 5", [](alloc_para& a) { a.uwTrackFiles = 5; }, 18},
      {"time periods 30", [](alloc_para& a) { a.uwTimePeriods = 30; }, 36},
      {"pmix periods 0", [](alloc_para& a) { a.uwPmixPeriods = 0; }, 40},
      {"items per promotion 100", [](alloc_para& a) { a.uwMnmItems = 100; }, 44},
      {"EJ lines 60001", [](alloc_para& a) { a.ulEjLines = 60001; }, 50},
      {"delivery 10000", [](alloc_para& a) { a.uwDelivery = 10000; }, 56},
      {"promotion tables 201", [](alloc_para& a) { a.uwMnmTables = 201; }, 94},
      {"categories 256", [](alloc_para& a) { a.uwCategories = 256; }, 101},
      {"hot lists 1000", [](alloc_para& a) { a.uwHotLists = 1000; }, 103},
      {"bitmap 1000000", [](alloc_para& a) { a.ulBitmapBytes = 1000000; }, 105},
      {"checks of track 1 65536", [](alloc_para& a) { a.aulTrackChecks[0] = 65536; }, 20},
      {"amount digits 0", [](alloc_para& a) { a.uwAmtDigits = 0; }, 0},
      // A paid recall transaction of 1160 lines needs more than a 16-bit record size.
      {"paid recall of 1160 lines",
       [](alloc_para& a) { a.uwTransLines = 1160; a.uwPaidRecall = 1; }, 58},
  };
  const struct {
    int offset;
    uint8_t alloc_para::*level;
  } levels[] = {{62, &alloc_para::ubGrpTimeLvl}, {66, &alloc_para::ubFinLvl}, {70, &alloc_para::ubEmpLvl},
                {74, &alloc_para::ubPluLvl},     {82, &alloc_para::ubGrpLvl},  {86, &alloc_para::ubTimeLvl},
                {90, &alloc_para::ubClkLvl},     {97, &alloc_para::ubMnmLvl}};
  const std::vector<uint8_t> sram = SramCopy();
  auto check = [&](const char* what, const alloc_para& a, int offset) {
    SCOPED_TRACE(what);
    // -1 matches none of the expected offsets, so a check that fails without naming a field is
    // noticed.
    int field = -1;
    EXPECT_EQ(CheckAllocRanges(a, &field), -51);
    EXPECT_EQ(field, offset);
    EXPECT_EQ(Apply(a), -51);
  };
  for (const auto& b : bad) {
    alloc_para a = Def();
    b.set(a);
    check(b.what, a, b.offset);
  }
  for (const auto& l : levels) {
    for (uint8_t bit : {uint8_t(0x01), uint8_t(0x10)}) {
      alloc_para a = Def();
      // 0x02 is a valid level bit, so only the added 0x01 or 0x10 can be the cause of the refusal.
      a.*l.level = uint8_t(0x02 | bit);
      check(("level byte " + std::to_string(l.offset)).c_str(), a, l.offset);
    }
  }
  // One comparison after the loops covers every refused Apply above, since a change made by any of
  // them would still be there.
  EXPECT_TRUE(SramCopy() == sram);
  EXPECT_EQ(PluCount(), 119);

  const struct {
    const char* what;
    Set set;
  } good[] = {
      {"price levels 1..5", [](alloc_para& a) { a.uwPriceLevels = 5; }},
      {"PLUs 1", [](alloc_para& a) { a.ulPlus = 1; }},
      {"PLUs 65000", [](alloc_para& a) { a.ulPlus = 65000; }},
      {"periods 48 and 96", [](alloc_para& a) { a.uwTimePeriods = 48; a.uwPmixPeriods = 96; }},
      {"items 99, tables 200", [](alloc_para& a) { a.uwMnmItems = 99; a.uwMnmTables = 200; }},
      {"EJ 60000", [](alloc_para& a) { a.ulEjLines = 60000; }},
      {"tracking files 0", [](alloc_para& a) { a.uwTrackFiles = 0; }},
      {"tracking files 4", [](alloc_para& a) { a.uwTrackFiles = 4; }},
      {"delivery 9999, categories 255, hot lists 999",
       [](alloc_para& a) { a.uwDelivery = 9999; a.uwCategories = 255; a.uwHotLists = 999; }},
      {"bitmap 999999", [](alloc_para& a) { a.ulBitmapBytes = 999999; }},
      {"check lines = transaction lines", [](alloc_para& a) { a.uwCheckLines = 50; a.uwTransLines = 50; }},
      {"1161 lines, no paid recall", [](alloc_para& a) { a.uwTransLines = 1161; a.uwPaidRecall = 0; }},
      {"1159 lines with paid recall", [](alloc_para& a) { a.uwTransLines = 1159; }},
      {"all levels", [](alloc_para& a) { a.ubPluLvl = a.ubFinLvl = a.ubMnmLvl = 0x6E; }},
  };
  // Only the ranges are tested here. Whether such a record also fits into SRAM is for Compute to
  // decide.
  for (const auto& g : good) {
    alloc_para a = Def();
    g.set(a);
    EXPECT_EQ(CheckAllocRanges(a), 0) << g.what;
  }
}

TEST_F(MemAllocTest, ApplyingRelaysFilesAndReloadsDefaults) {
  // Marks a totals record with a non-zero pattern. It must read back as zeros after Apply, which
  // shows that a new layout clears the totals.
  std::vector<uint8_t> fin(Size(F_FIN1), 0x42);
  ASSERT_EQ(PutFileRec(F_FIN1, 3, 1, fin.data()), 0);
  alloc_para a = Def();
  a.ulPlus = 500;
  a.uwPriceLevels = 2;
  a.uwTransLines = 100;
  a.uwPaidRecall = 3;
  const int left = Compute(a);
  ASSERT_GT(left, 0);
  ASSERT_EQ(Apply(a), left);

  EXPECT_EQ(std::memcmp(MemAllocRec(), &a, sizeof a), 0);
  EXPECT_EQ(Max(F_PLU), 500);
  EXPECT_EQ(Size(F_PLU), 57 + 7 * 2);
  // The PLU file is resized to the new maximum: 57 + 7 * 2 = 71 bytes a record, 35500 bytes in
  // all. extend.pgm keeps its 65000 bytes whatever the PLU count.
  EXPECT_EQ(FileSize(ProgramDir() + "/plu.pgm"), 500 * 71);
  EXPECT_EQ(FileSize(ProgramDir() + "/extend.pgm"), 65000);
  EXPECT_EQ(PluCount(), 119);
  EXPECT_EQ(Used(F_PLU), 119);
  std::vector<uint8_t> rec(71);
  for (int r : {0, 118}) {
    ASSERT_EQ(GetFileRec(F_PLU, uint16_t(r), 1, rec.data()), 1);
    // Records count from 0, so record 118 holds PLU119. The name starts at byte 9 and is read up
    // to its terminating zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rec.data()) + 9), "PLU" + std::to_string(r + 1));
  }
  // PLU totals by price level: two counts and a counter per level.
  EXPECT_EQ(Max(F_PLU1), 500);
  EXPECT_EQ(Size(F_PLU1), 2 * 4 + 2 * 9);
  EXPECT_EQ(Used(F_PLU1), 119);
  EXPECT_EQ(Size(F_PD_RECAL), 606 + 56 * 100);
  EXPECT_EQ(Max(F_PD_RECAL), 3);
  EXPECT_EQ(GetPgmU16(sysvar::kLinesPerTrans), 100);
  // The item tables of both contexts must follow the new line count, or a transaction of 100 lines
  // would not fit one of them.
  EXPECT_EQ(xEcrGP.pxItemzTbl->capacity, 100);
  EXPECT_EQ(xOrdGP.pxItemzTbl->capacity, 100);
  ASSERT_EQ(GetFileRec(F_FIN1, 3, 1, fin.data()), 1);
  EXPECT_EQ(fin, std::vector<uint8_t>(fin.size(), 0));
  ExpectSoundLayout();

  // Computing a candidate leaves the layout in use alone.
  alloc_para b = a;
  b.uwTransLines = 300;
  const std::vector<uint8_t> sram = SramCopy();
  ASSERT_GE(Compute(b), 0);
  EXPECT_TRUE(SramCopy() == sram);
  EXPECT_EQ(xEcrGP.pxItemzTbl->capacity, 100);
}

TEST_F(MemAllocTest, UnwritablePluFileDoesNotStopTheLayout) {
  const std::string plu = ProgramDir() + "/plu.pgm";
  ASSERT_TRUE(std::filesystem::remove(plu));
  // A directory with the file's name makes opening plu.pgm for writing fail, whatever rights the
  // test runs with.
  ASSERT_TRUE(std::filesystem::create_directory(plu));
  alloc_para a = Def();
  a.ulPlus = 300;
  // The capture has to exist before Apply, which prints the error while it runs. The failed file
  // is only reported; the result and the rest of the layout stay as usual.
  ConsoleCapture console;
  ASSERT_GE(Apply(a), 0);
  EXPECT_NE(console.text().find("FILE OPEN ERROR=======================\r"), std::string::npos) << console.text();
  EXPECT_EQ(Max(F_PLU), 300);
  EXPECT_EQ(FileSize(ProgramDir() + "/extend.pgm"), 65000);
  ExpectSoundLayout();
}

TEST_F(MemAllocTest, LevelWithoutPluReportHasNoPluTotalsFile) {
  alloc_para a = Def();
  a.ubPluLvl = 0x04;  // level 2 only
  ASSERT_GE(Apply(a), 0);
  std::vector<uint8_t> buf(64);
  // Level 1 is off, so its file has neither an SRAM address nor a context copy and reads give -69.
  // Level 2's file, 157, exists and already counts the 119 default PLUs.
  EXPECT_EQ(Addr(F_PLU1), 0u);
  EXPECT_EQ(GetFileRec(F_PLU1, 0, 1, buf.data()), -69);
  EXPECT_EQ(RamFileTab(&xEcrGP)[F_PLU1].addr, nullptr);
  EXPECT_EQ(GetFileRec(157, 0, 1, buf.data()), 1);
  EXPECT_EQ(Used(157), 119);
  for (int f : {193, 226, 259}) EXPECT_EQ(GetFileRec(f, 0, 1, buf.data()), -69) << "file " << f;
}

TEST_F(MemAllocTest, RestartKeepsTheLayout) {
  alloc_para a = Rich();
  ASSERT_GE(Apply(a), 0);
  std::vector<file_entry> tab(kFileCount);
  // The table is copied out before the restart because paxFileTab is read again afterwards;
  // comparing it with itself would prove nothing.
  std::memcpy(tab.data(), paxFileTab, sizeof(file_entry) * kFileCount);
  ASSERT_FALSE(Restart());
  EXPECT_EQ(std::memcmp(tab.data(), paxFileTab, sizeof(file_entry) * kFileCount), 0);
  EXPECT_EQ(xEcrGP.pxItemzTbl->capacity, 200);
  ExpectSoundLayout();
}

}  // namespace
