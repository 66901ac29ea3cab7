/*
 * Exercises the calls that move, clear and count records in the files which a table in SRAM
 * describes by address, record size, maximum and records in use. A PLU write goes to memory and to
 * plu.pgm together, and a failed file write must leave both memory and counts alone; the handheld
 * data in extend.pgm is written to the file only and reaches memory at a restart. Totals also have
 * copies in the contexts xEcrGP and xOrdGP, which clears and some writes must reach. The tests
 * damage files or table entries, apply new allocations or restart, then compare raw SRAM, file
 * bytes and return codes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/pwfail.h"
#include "platform/sram.h"
#include "platform/test_support.h"
#include "store/context.h"
#include "store/default_pgm.h"
#include "store/file_watch.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/store_fixture.h"
#include "store/sysvars.h"
#include "support/platform/files.h"

namespace {

// Table fields are read into plain values: the table is packed and the
// entries sit at odd addresses.
int Max(int f) { return paxFileTab[f].max; }
int Size(int f) { return paxFileTab[f].size; }
int Used(int f) { return paxFileTab[f].used; }
// An offset from the start of the SRAM, not a pointer; a file without memory has 0 here.
uint32_t Addr(int f) { return paxFileTab[f].addr; }

// Taken before and after calls that must be refused, so that a stray write to another file or to
// the table shows up as well.
std::vector<uint8_t> SramCopy() { return std::vector<uint8_t>(pubSram, pubSram + kSramSize); }

std::string PluPath() { return ProgramDir() + "/plu.pgm"; }
std::string ExtendPath() { return ProgramDir() + "/extend.pgm"; }

// Record r of a file straight from its memory.
std::vector<uint8_t> Raw(int file, int r) {
  // The file must have memory, since FileAddr gives null for one that is not allocated. The
  // record's place follows from the table's current size, so a new allocation moves it.
  const uint8_t* p = FileAddr(file) + size_t(r) * Size(file);
  return std::vector<uint8_t>(p, p + Size(file));
}

bool AllBytes(const uint8_t* p, size_t n, uint8_t v) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != v) return false;
  return true;
}

std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  // The bytes step by 7 and wrap at 256. As 7 is odd, no value comes back within 256 bytes, so
  // data copied a few bytes or one short record off its place does not compare equal.
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
  return v;
}

price_plu_main MakePlu(uint64_t number, const char* desc) {
  price_plu_main p{};
  // Packs the number two decimal digits to a byte, the last pair in byte 8: 999 gives 0x99 in byte
  // 8, 0x09 in byte 7 and zeros before them. Nine bytes hold 18 digits; higher ones are dropped.
  for (int i = 8; i >= 0; --i, number /= 100) p.aubPluCode[i] = uint8_t((number % 100 / 10) << 4 | number % 10);
  // Copies the text without its ending zero; the rest of the field is zero from the
  // initialisation. The text must fit acDesc, as nothing here cuts it.
  std::memcpy(p.acDesc, desc, std::strlen(desc));
  p.ubGroup = 0x01;
  p.aubStatus[1] = 0x01;
  return p;
}

class RecordFilesTest : public StoreTest {
 protected:
  // Both sizes are worked out from the allocation record at each call, so they stay right after a
  // test applies another allocation.
  int CounterBytes() { return CounterSize(*MemAllocRec()); }
  int CountBytes() { return CountSize(*MemAllocRec()); }
  // The extra counter of PLU r behind the level-1 PLU totals records.
  uint8_t* Extra(int r) { return FileAddr(F_PLU1) + size_t(Max(F_PLU1)) * Size(F_PLU1) + size_t(r) * CounterBytes(); }

  // Returns a copy, so a test can change fields without touching the record in force until it
  // hands the copy to Apply.
  alloc_para Stored() {
    alloc_para a;
    std::memcpy(&a, MemAllocRec(), sizeof a);
    return a;
  }
  // Applies an allocation without the default PLUs, so the PLU file starts empty.
  void ApplyEmpty(const alloc_para& a) {
    // The flag is global and must go back to 0 after the allocation, or later ones would make no
    // default PLUs either.
    ubDoNotMakePlu = 1;
    ASSERT_GE(Apply(a), 0);
    ubDoNotMakePlu = 0;
    ASSERT_EQ(Used(F_PLU), 0);
  }

  // A failed write-through of the PLU file changes neither memory nor counts.
  void ExpectPluWriteRefused(const std::function<void()>& damage) {
    // The record and the counts are taken before the damage, as they are what memory must still
    // hold after the refused writes.
    const std::vector<uint8_t> rec0 = Raw(F_PLU, 0);
    const int used[] = {Used(F_PLU), Used(F_PLU_MLVL), Used(F_PLU_STK), Used(F_PLU1)};
    damage();
    price_plu_main p = MakePlu(999, "NEW");
    EXPECT_LT(PutFileRec(F_PLU, 0, 1, &p), 0);
    EXPECT_EQ(Raw(F_PLU, 0), rec0);
    // With the default allocation 119 records are in use and 200 fit, so record 150 is a write
    // that would raise the counts of the PLU file and its dependent files. The one to record 0
    // above would only overwrite.
    EXPECT_LT(PutFileRec(F_PLU, 150, 1, &p), 0);
    EXPECT_TRUE(AllBytes(FileAddr(F_PLU) + 150 * Size(F_PLU), Size(F_PLU), 0));
    const int after[] = {Used(F_PLU), Used(F_PLU_MLVL), Used(F_PLU_STK), Used(F_PLU1)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], used[i]) << "count " << i;
  }

  // A damaged program file at a restart is set aside and not taken as data.
  void RestartWithDamaged(const std::string& path, const std::function<void()>& damage, bool kept) {
    damage();
    // Measured between the damage and the restart, because the restart puts a new file at this
    // path. The size then tells whether the .bad file is the damaged one, moved aside as it was.
    const long long damaged_size = FileSize(path);
    ConsoleCapture console;
    EXPECT_FALSE(Restart());
    // Only the file name is looked for, so the message may give the path in another form.
    EXPECT_NE(console.text().find(std::filesystem::path(path).filename().string()), std::string::npos)
        << console.text();
    // FileSize gives -1 for a file that does not exist, which is right when the damage was to
    // remove it: nothing is left to set aside.
    EXPECT_EQ(FileSize(path + ".bad"), kept ? damaged_size : -1);
  }
};

TEST_F(RecordFilesTest, FirstStartLaysOutTableAndFixedFiles) {
  EXPECT_EQ(reinterpret_cast<uint8_t*>(paxFileTab), pubSram + kSramFileTab);
  EXPECT_EQ(pxData, pubSram + kSramPgmData);
  const struct {
    int file;
    uint32_t offset;
  } cases[] = {{F_GROUP, 0},          {F_SMODE_OPT, 21444}, {F_KEYLNK, 21744},    {F_ERRMSG, 329204},
               {F_MEM_ALLOC, 382511}, {F_BAR_PRN, 391463},  {F_VOID_REASON, 392013},
               {F_G_TABLE, 409564},   {F_NFPLUC, 394476}};
  // The offsets count from the start of the program data, while the table's addresses count from
  // the start of the SRAM, hence the added kSramPgmData. File 15 shows how they follow on: 21444
  // plus its 300 bytes is 21744, where F_KEYLNK begins.
  for (const auto& c : cases) EXPECT_EQ(Addr(c.file), kSramPgmData + c.offset) << "file " << c.file;
  // The last fixed file takes 10 * 31 = 310 bytes and must end exactly where the fixed area does.
  EXPECT_EQ(Addr(F_PRC_LVL_TBL) - kSramPgmData + 10 * 31, sysvar::kFixedFilesEnd);
  for (int f : {61, 64, 65, 70, 74, 92, 95, 101, 108, 141, 286}) EXPECT_EQ(Max(f), 0) << "file " << f;

  // Entry 15 as stored: max 1, size 300, in use 1, reserved 0, address, little-endian.
  const uint32_t addr = kSramPgmData + 21444;
  // The size 300 is 0x012C and so is stored as 2C 01. The address takes four bytes, and its
  // highest one is 0 because the SRAM offset fits in three.
  const uint8_t expect[12] = {1, 0, 0x2C, 0x01, 1, 0, 0, 0, uint8_t(addr), uint8_t(addr >> 8), uint8_t(addr >> 16), 0};
  EXPECT_EQ(std::memcmp(pubSram + kSramFileTab + 12 * 15, expect, 12), 0);

  const alloc_para def = DefaultMemAlloc();
  EXPECT_EQ(std::memcmp(pxData + 382511, &def, sizeof def), 0);
}

TEST_F(RecordFilesTest, RangeErrorsChangeNothing) {
  enum Op { Get, Put, Zero, ZeroAll };
  // Reads are bounded by the records in use and give -51, writes by the file's maximum and give
  // -34; a file that does not exist or has no memory gives -69 for either. So F_PLU refuses a read
  // at 119 but a write only from 200 on. Clears, even of F_PLU1 with fewer records in use, go by
  // the maximum. First 65535 with count 2 would wrap to 1 in 16 bits, so the sum has to be formed
  // in a wider type.
  const struct {
    Op op;
    int file, first, count, expect;
  } cases[] = {
      {Get, 0, 0, 1, -69},       {Get, 324, 0, 1, -69},     {Get, 61, 0, 1, -69},  // no such file
      {Get, 92, 0, 1, -69},      {Get, 157, 0, 1, -69},     {Get, 89, 0, 1, -69},  // not allocated
      {Get, 1, 98, 2, -51},      {Get, 1, 65535, 2, -51},   {Get, F_PLU, 119, 1, -51},
      {Get, F_PLU1, 119, 1, -51}, {Get, 292, 200, 1, -51},
      {Put, 0, 0, 1, -69},       {Put, 324, 0, 1, -69},     {Put, 61, 0, 1, -69},
      {Put, 1, 99, 1, -34},      {Put, 1, 98, 2, -34},      {Put, F_PLU, 200, 1, -34},
      {Put, F_PLU, 199, 2, -34}, {Put, F_ORDERMAN, 64999, 2, -34},
      {Zero, 0, 0, 1, -69},      {Zero, 324, 0, 1, -69},    {Zero, 1, -1, 1, -51},
      {Zero, 1, 98, 2, -51},     {Zero, 1, 0, -1, -51},     {Zero, F_PLU1, 199, 2, -51},
      {ZeroAll, 0, 0, 0, -69},   {ZeroAll, 324, 0, 0, -69}, {ZeroAll, F_EJ, 0, 0, -69},
  };
  // Filled with 0x5A so that a write wrongly let through leaves bytes that differ from the zeros
  // of unused records.
  std::vector<uint8_t> buf(1 << 16, 0x5A);
  const std::vector<uint8_t> sram = SramCopy();
  const std::vector<uint8_t> plu = ReadBytes(PluPath());
  for (const auto& c : cases) {
    int rc = 0;
    switch (c.op) {
      case Get: rc = GetFileRec(c.file, uint16_t(c.first), uint16_t(c.count), buf.data()); break;
      case Put: rc = PutFileRec(c.file, uint16_t(c.first), uint16_t(c.count), buf.data()); break;
      case Zero: rc = ZeroRec(c.file, c.first, c.count); break;
      case ZeroAll: rc = ZeroFile(c.file, 1); break;
    }
    EXPECT_EQ(rc, c.expect) << "op " << c.op << " file " << c.file << " first " << c.first << " count " << c.count;
  }
  // Compared once after all the cases, since no case may change anything; the PLU file is checked
  // too because PLU writes go through to it.
  EXPECT_TRUE(SramCopy() == sram);
  EXPECT_TRUE(ReadBytes(PluPath()) == plu);
}

TEST_F(RecordFilesTest, RecordsMoveWholeAndZeroFileResetsUse) {
  // Records 97 and 98 are the last two of the file's 99, so the copies run right up to its end. A
  // write answers 0 on success, a read or a clear 1.
  const std::vector<uint8_t> recs = Pattern(2 * 16, 1);
  const std::vector<uint8_t> before96 = Raw(F_GROUP, 96);
  ASSERT_EQ(PutFileRec(F_GROUP, 97, 2, recs.data()), 0);
  std::vector<uint8_t> out(2 * 16);
  ASSERT_EQ(GetFileRec(F_GROUP, 97, 2, out.data()), 1);
  EXPECT_EQ(out, recs);
  EXPECT_EQ(Raw(F_GROUP, 96), before96);

  ASSERT_EQ(ZeroRec(F_GROUP, 97, 1), 1);
  EXPECT_TRUE(AllBytes(FileAddr(F_GROUP) + 97 * 16, 16, 0));
  EXPECT_EQ(Raw(F_GROUP, 98), std::vector<uint8_t>(recs.begin() + 16, recs.end()));

  // The second argument decides about the use count: with 0 the 99 records stay in use and read as
  // zeros, with 1 the count drops to 0 and a read of record 0 is then refused.
  ASSERT_EQ(ZeroFile(F_GROUP, 0), 1);
  EXPECT_TRUE(AllBytes(FileAddr(F_GROUP), 99 * 16, 0));
  EXPECT_EQ(Used(F_GROUP), 99);
  ASSERT_EQ(ZeroFile(F_GROUP, 1), 1);
  EXPECT_EQ(Used(F_GROUP), 0);
  EXPECT_EQ(GetFileRec(F_GROUP, 0, 1, out.data()), -51);

  // Consolidated files are bounded by their maximum, not their use.
  ASSERT_EQ(Used(292), 0);
  EXPECT_EQ(GetFileRec(292, 0, 1, out.data()), 1);
  EXPECT_EQ(GetFileRec(292, uint16_t(Max(292) - 1), 1, out.data()), 1);
}

// The write count of a file moves with each write that can change what its
// records read (a record put, a clear, an emptying, a new layout) and with
// no write of another file; a read leaves it.
TEST_F(RecordFilesTest, WriteCountMovesWithEveryWriteOfItsFileOnly) {
  const std::vector<uint8_t> rec = Pattern(16, 3);
  std::vector<uint8_t> out(16);
  // The order matters little to the count but not to the file: the emptying leaves no record in
  // use, and the put after the loop has to bring record 5 into use again before it can be read.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"put", [&] { ASSERT_EQ(PutFileRec(F_GROUP, 5, 1, rec.data()), 0); }},
      {"clear", [&] { ASSERT_EQ(ZeroRec(F_GROUP, 5, 1), 1); }},
      {"empty", [&] { ASSERT_EQ(ZeroFile(F_GROUP, 1), 1); }},
      {"layout", [&] { TakeTableAsLaidOut(); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    const uint32_t before = FileWrites(F_GROUP);
    write();
    // Only a change is asked for, not a step of one, as a single call may count more than once.
    EXPECT_NE(FileWrites(F_GROUP), before);
  }
  const uint32_t before = FileWrites(F_GROUP);
  ASSERT_EQ(PutFileRec(F_GROUP, 5, 1, rec.data()), 0);
  const uint32_t after_put = FileWrites(F_GROUP);
  GetFileRec(F_GROUP, 5, 1, out.data());
  // Writes the record's own bytes back, so the other file gets a real write while its contents
  // stay the same.
  ASSERT_EQ(PutFileRec(F_PLU_ST, 0, 1, Raw(F_PLU_ST, 0).data()), 0);
  EXPECT_NE(after_put, before);
  EXPECT_EQ(FileWrites(F_GROUP), after_put) << "a read and another file's write";
}

TEST_F(RecordFilesTest, PluRecordIntoEmptyFileGrowsDependentFiles) {
  alloc_para a = Stored();
  a.ubPluLvl = 0x02 | 0x04;  // PLU totals at levels 1 and 2, not 3
  ApplyEmpty(a);
  std::vector<uint8_t> buf(128);
  EXPECT_EQ(GetFileRec(F_PLU, 0, 1, buf.data()), -51);
  // File 193 holds the PLU totals of level 3, left out of the allocation above, so it has no
  // memory. The write below must pass it by.
  ASSERT_EQ(FileAddr(193), nullptr);

  const int grown[] = {F_PLU1, 157, F_PLU_STK, F_PLU_MLVL};
  // Marks eight records in each dependent file although none is in use. After a write to record 5
  // the first six must be zero and the seventh still 0xEE, which shows that the clearing stops at
  // the new count.
  for (int f : grown) std::memset(FileAddr(f), 0xEE, size_t(8) * Size(f));
  std::memset(Extra(0), 0xEE, size_t(8) * CounterBytes());

  const price_plu_main p = MakePlu(55, "FIVE");
  // Writing record 5 into the empty file brings records 0 to 5 into use at once, so the count
  // becomes 6 and not 1.
  ASSERT_EQ(PutFileRec(F_PLU, 5, 1, &p), 0);
  EXPECT_EQ(Used(F_PLU), 6);
  for (int f : grown) {
    EXPECT_EQ(Used(f), 6) << "file " << f;
    EXPECT_TRUE(AllBytes(FileAddr(f), size_t(6) * Size(f), 0)) << "file " << f;
    EXPECT_TRUE(AllBytes(FileAddr(f) + size_t(6) * Size(f), Size(f), 0xEE)) << "file " << f;
  }
  EXPECT_TRUE(AllBytes(Extra(0), size_t(6) * CounterBytes(), 0));
  EXPECT_TRUE(AllBytes(Extra(6), CounterBytes(), 0xEE));
  EXPECT_EQ(Used(193), 0);

  const std::vector<uint8_t> file = ReadBytes(PluPath());
  // The program file holds room for the maximum from the start, not just for the records in use,
  // so each record lies at its number times the record size.
  ASSERT_EQ(file.size(), size_t(Max(F_PLU)) * Size(F_PLU));
  EXPECT_EQ(std::memcmp(file.data() + 5 * Size(F_PLU), &p, Size(F_PLU)), 0);

  // A write inside the records in use clears nothing.
  std::memset(FileAddr(F_PLU1) + 3 * Size(F_PLU1), 0x11, Size(F_PLU1));
  const price_plu_main q = MakePlu(22, "TWO");
  ASSERT_EQ(PutFileRec(F_PLU, 2, 1, &q), 0);
  EXPECT_EQ(Used(F_PLU), 6);
  EXPECT_TRUE(AllBytes(FileAddr(F_PLU1) + 3 * Size(F_PLU1), Size(F_PLU1), 0x11));
}

TEST_F(RecordFilesTest, ExtraPluCounterView) {
  // The caller's buffer has room for the counts of all the records first and the counters behind
  // them. The read fills only the counters, so for two records it starts at byte 2 * n and leaves
  // the bytes before and after at 0xAB.
  const int n = CountBytes(), c = CounterBytes();
  const std::vector<uint8_t> counters = Pattern(2 * size_t(c), 3);
  std::memcpy(Extra(3), counters.data(), counters.size());
  std::vector<uint8_t> buf(64, 0xAB);
  ASSERT_EQ(GetFileRec(F_PLU1_EXTRA, 3, 2, buf.data()), 1);
  EXPECT_TRUE(AllBytes(buf.data(), 2 * n, 0xAB));
  EXPECT_EQ(std::memcmp(buf.data() + 2 * n, counters.data(), counters.size()), 0);
  EXPECT_TRUE(AllBytes(buf.data() + 2 * n + counters.size(), 8, 0xAB));
  EXPECT_EQ(GetFileRec(F_PLU1_EXTRA, uint16_t(Used(F_PLU1)), 1, buf.data()), -51);

  // Clearing a record of the totals file also clears its extra counter, which lies outside that
  // record, and must not touch the one of record 4 next to it.
  ASSERT_EQ(ZeroRec(F_PLU1, 3, 1), 1);
  EXPECT_TRUE(AllBytes(Extra(3), c, 0));
  EXPECT_EQ(std::memcmp(Extra(4), counters.data() + c, c), 0);

  alloc_para a = Stored();
  // Keeps level 2 only. The extra counters hang on the level-1 totals file, so they go with it and
  // the view has no file any more.
  a.ubPluLvl = 0x04;
  ASSERT_GE(Apply(a), 0);
  EXPECT_EQ(GetFileRec(F_PLU1_EXTRA, 0, 1, buf.data()), -69);
}

TEST_F(RecordFilesTest, ClearingTotalsReachesContextCopies) {
  const int f = F_FIN1, size = Size(F_FIN1);
  // The same bytes go into the SRAM and into both context copies by hand, so a clear that missed
  // one of the three would leave 0x33 there.
  std::memset(FileAddr(f) + 3 * size, 0x33, size);
  for (remote_global* ctx : {&xEcrGP, &xOrdGP}) {
    ASSERT_NE(RamFileTab(ctx)[f].addr, nullptr);
    std::memset(RamFileTab(ctx)[f].addr + 3 * size, 0x33, size);
  }
  ASSERT_EQ(ZeroRec(f, 3, 1), 1);
  EXPECT_TRUE(AllBytes(FileAddr(f) + 3 * size, size, 0));
  for (remote_global* ctx : {&xEcrGP, &xOrdGP}) EXPECT_TRUE(AllBytes(RamFileTab(ctx)[f].addr + 3 * size, size, 0));

  // An inventory write is mirrored into this terminal's own context only.
  const std::vector<uint8_t> rec = Pattern(Size(F_INV1), 9);
  ASSERT_EQ(PutFileRec(F_INV1, 2, 1, rec.data()), 0);
  EXPECT_EQ(std::memcmp(RamFileTab(&xEcrGP)[F_INV1].addr + 2 * rec.size(), rec.data(), rec.size()), 0);
  EXPECT_TRUE(AllBytes(RamFileTab(&xOrdGP)[F_INV1].addr + 2 * rec.size(), rec.size(), 0));
}

TEST_F(RecordFilesTest, ZeroFileEmptiesJournalAndItsRing) {
  alloc_para a = Stored();
  // The journal has no memory by default, so lines must be allocated before there is anything to
  // empty.
  a.ulEjLines = 100;
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(Max(F_EJ), 100);
  ASSERT_EQ(Used(F_EJ), 100);
  const std::vector<uint8_t> line = Pattern(45, 5);
  for (int reset : {0, 1}) {
    // Written again in each round. Round 0 must come first: it keeps all 100 lines in use, while
    // round 1 leaves none.
    ASSERT_EQ(PutFileRec(F_EJ, 40, 1, line.data()), 0);
    SetPgmU32(sysvar::kEjRingPos, 41);
    pxData[sysvar::kEjRingWrapped] = 1;
    ASSERT_EQ(ZeroFile(F_EJ, reset), 1);
    EXPECT_TRUE(AllBytes(FileAddr(F_EJ), 100 * 45, 0));
    EXPECT_EQ(GetPgmU32(sysvar::kEjRingPos), 0u);
    EXPECT_EQ(pxData[sysvar::kEjRingWrapped], 0);
    EXPECT_EQ(Used(F_EJ), reset ? 0 : 100);
  }
}

TEST_F(RecordFilesTest, BitmapBufferIsClearedByItsSize) {
  EXPECT_EQ(ZeroFile(F_BIT_MAP, 0), -69);  // no buffer by default
  alloc_para a = Stored();
  a.ulBitmapBytes = 1001;
  ASSERT_GE(Apply(a), 0);
  ASSERT_NE(Addr(F_BIT_MAP), 0u);
  uint8_t* p = pubSram + Addr(F_BIT_MAP);
  std::memset(p, 0xEE, 1001);
  // Record 0 with count 0 clears the whole buffer: its length comes from the allocation's 1001
  // bytes, not from a record range.
  EXPECT_EQ(ZeroRec(F_BIT_MAP, 0, 0), 1);
  EXPECT_TRUE(AllBytes(p, 1001, 0));
}

// Check records: default tracking is soft with 50 lines per check; track 1
// holds 10 checks, track 2 none.
TEST_F(RecordFilesTest, SoftCheckRecordsMoveHeaderAndLineRange) {
  const int rec_size = kCheckHeadSize + 50 * kItemRecSize;
  ASSERT_EQ(Size(F_CHK_TBL1), rec_size);
  ASSERT_EQ(Max(F_CHK_TBL1), 10);
  const std::vector<uint8_t> whole = Pattern(rec_size, 1);
  ASSERT_EQ(PutChkRec(F_CHK_TBL1, 3, 0, 50, const_cast<uint8_t*>(whole.data())), 0);
  std::vector<uint8_t> out(rec_size, 0xAB);
  ASSERT_EQ(GetChkRec(F_CHK_TBL1, 3, 0, 50, out.data()), 0);
  EXPECT_EQ(out, whole);

  // Lines 10..14 land right behind the header.
  std::fill(out.begin(), out.end(), 0xAB);
  ASSERT_EQ(GetChkRec(F_CHK_TBL1, 3, 10, 5, out.data()), 0);
  EXPECT_EQ(std::memcmp(out.data(), whole.data(), kCheckHeadSize), 0);
  EXPECT_EQ(std::memcmp(out.data() + kCheckHeadSize, whole.data() + kCheckHeadSize + 10 * kItemRecSize,
                        5 * kItemRecSize), 0);
  EXPECT_TRUE(AllBytes(out.data() + kCheckHeadSize + 5 * kItemRecSize, kItemRecSize, 0xAB));

  // A ranged write puts the header at the start and the lines at their place.
  std::vector<uint8_t> part = Pattern(kCheckHeadSize + 2 * kItemRecSize, 77);
  ASSERT_EQ(PutChkRec(F_CHK_TBL1, 4, 7, 2, part.data()), 0);
  const std::vector<uint8_t> r4 = Raw(F_CHK_TBL1, 4);
  EXPECT_EQ(std::memcmp(r4.data(), part.data(), kCheckHeadSize), 0);
  EXPECT_TRUE(AllBytes(r4.data() + kCheckHeadSize, 7 * kItemRecSize, 0));
  EXPECT_EQ(std::memcmp(r4.data() + kCheckHeadSize + 7 * kItemRecSize, part.data() + kCheckHeadSize,
                        2 * kItemRecSize), 0);

  const struct {
    int file, record, first, count;
  } bad[] = {
      {F_CHK_TBL1, 3, 0, 51},  {F_CHK_TBL1, 3, 49, 2},  // beyond the lines of a check
      {F_CHK_TBL1, 3, -1, 1},  {F_CHK_TBL1, 3, 0, -1},
      {F_CHK_TBL1, 10, 0, 1},  {F_CHK_TBL1, -1, 0, 1},  // no such check
      {F_CHK_TBL1 + 1, 0, 0, 1},                        // track 2 holds no checks
      {0, 0, 0, 1},            {324, 0, 0, 1},          {F_GROUP, 0, 0, 0},
  };
  // Larger than a whole check by four lines, so even the request for 51 lines has valid memory to
  // read from if it were let through.
  std::vector<uint8_t> big(rec_size + 4 * kItemRecSize, 0xCD);
  const std::vector<uint8_t> sram = SramCopy();
  for (const auto& b : bad) {
    EXPECT_EQ(PutChkRec(b.file, b.record, b.first, b.count, big.data()), -51)
        << "file " << b.file << " record " << b.record << " lines " << b.first << "+" << b.count;
  }
  EXPECT_TRUE(SramCopy() == sram);
}

TEST_F(RecordFilesTest, HardCheckRecordsMoveOnlyTheHeader) {
  alloc_para a = Stored();
  // Without the soft check flag a check record shrinks to its header, and no room is left for
  // lines.
  a.ubFlags1 &= uint8_t(~kAllocSoftCheck);
  ASSERT_GE(Apply(a), 0);
  ASSERT_EQ(Size(F_CHK_TBL1), kCheckHeadSize);
  std::vector<uint8_t> in = Pattern(kCheckHeadSize + 60 * kItemRecSize, 2);
  for (auto [first, count] : {std::pair{0, 5}, std::pair{3, 5}, std::pair{0, 60}, std::pair{49, 2}}) {
    ASSERT_EQ(PutChkRec(F_CHK_TBL1, 1, first, count, in.data()), 0) << first << "+" << count;
    EXPECT_EQ(Raw(F_CHK_TBL1, 1), std::vector<uint8_t>(in.begin(), in.begin() + kCheckHeadSize));
    // Record 2 starts right behind the header of record 1, so lines copied by mistake would land
    // in it.
    EXPECT_TRUE(AllBytes(FileAddr(F_CHK_TBL1) + 2 * kCheckHeadSize, kCheckHeadSize, 0));
    std::vector<uint8_t> out(in.size(), 0xAB);
    ASSERT_EQ(GetChkRec(F_CHK_TBL1, 1, first, count, out.data()), 0);
    EXPECT_EQ(std::memcmp(out.data(), in.data(), kCheckHeadSize), 0);
    EXPECT_TRUE(AllBytes(out.data() + kCheckHeadSize, out.size() - kCheckHeadSize, 0xAB));
  }

  // Clerk interrupt checks keep their lines whatever the tracking method.
  ASSERT_EQ(Size(F_CLK_INT), kCheckHeadSize + 50 * kItemRecSize);
  ASSERT_EQ(PutChkRec(F_CLK_INT, 0, 0, 2, in.data()), 0);
  EXPECT_EQ(std::memcmp(FileAddr(F_CLK_INT), in.data(), kCheckHeadSize + 2 * kItemRecSize), 0);
  EXPECT_EQ(GetChkRec(F_CLK_INT, 0, 49, 2, in.data()), -51);
}

TEST_F(RecordFilesTest, TracksBeyondTheTrackingFilesHaveNoFile) {
  alloc_para a = Stored();
  // With a single tracking file the allocation gives tracks 2 and up no memory. Asking for totals
  // by time on track 2 does not change that, as file 127 shows below.
  a.uwTrackFiles = 1;
  a.ubFlags2 = 0x08 | 0x20;  // tracks 1 and 2 by time period
  ASSERT_GE(Apply(a), 0);
  std::vector<uint8_t> buf(kCheckHeadSize + 50 * kItemRecSize);
  EXPECT_EQ(GetChkRec(F_CHK_TBL1, 0, 0, 1, buf.data()), 0);
  for (int f = F_CHK_TBL1 + 1; f <= F_CHK_TBL1 + 3; ++f) {
    EXPECT_EQ(Addr(f), 0u) << "file " << f;
    // The same lack of memory has two codes: the check calls answer -51 where the plain record
    // read answers -69.
    EXPECT_EQ(GetChkRec(f, 0, 0, 1, buf.data()), -51) << "file " << f;
    EXPECT_EQ(GetFileRec(f, 0, 1, buf.data()), -69) << "file " << f;
  }
  EXPECT_NE(FileAddr(126), nullptr);  // track 1 by time
  EXPECT_EQ(FileAddr(127), nullptr);  // track 2 by time: no track 2
}

TEST_F(RecordFilesTest, PluHelpers) {
  uint8_t code[9];
  ASSERT_EQ(GetPLUCode(0, code), 0);
  EXPECT_EQ(std::memcmp(code, FileAddr(F_PLU), 9), 0);
  // 118 is the last of the 119 records in use; the next one and a negative number are out of
  // range.
  EXPECT_EQ(GetPLUCode(118, code), 0);
  EXPECT_EQ(GetPLUCode(119, code), -51);
  EXPECT_EQ(GetPLUCode(-1, code), -51);

  for (int f : {114, 157, 193, 226, 259, 97}) EXPECT_EQ(IsPLURep(f), 1) << "file " << f;
  for (int f : {83, 84, 292, 316, 113, 414}) EXPECT_EQ(IsPLURep(f), 0) << "file " << f;

  // Changed marks are cleared, except on records that keep theirs (bit 1).
  constexpr int kFlags = 36;
  for (int r : {0, 1}) {
    std::vector<uint8_t> rec = Raw(F_PLU, r);
    // Both records get the changed mark, and record 1 also the bit that makes it keep its mark, so
    // one reset shows both outcomes.
    rec[kFlags] |= uint8_t(kPluChanged | (r == 1 ? kPluInactive : 0));
    ASSERT_EQ(PutFileRec(F_PLU, uint16_t(r), 1, rec.data()), 0);
  }
  ASSERT_EQ(ResetPluChange(), 0);
  EXPECT_EQ(Raw(F_PLU, 0)[kFlags] & kPluChanged, 0);
  EXPECT_NE(Raw(F_PLU, 1)[kFlags] & kPluChanged, 0);
  // Offset 36 in the file is the flag byte of record 0, so this checks that the reset also went
  // through to the file.
  EXPECT_EQ(ReadBytes(PluPath())[kFlags] & kPluChanged, 0);
}

TEST_F(RecordFilesTest, RemovedPluFileRefusesWrites) {
  ExpectPluWriteRefused([] { ASSERT_EQ(::unlink(PluPath().c_str()), 0); });
  EXPECT_EQ(FileSize(PluPath()), -1);  // never created by a write
}

// Within a run of PLU writes the PLU file stays open; a write after the file
// was made anew or set aside goes to the file that is there now, and once the
// run is over the file is let go (a removed file refuses writes again).
TEST_F(RecordFilesTest, PluWritesOfARunGoToTheFileThatIsThere) {
  const struct {
    const char* what;
    std::function<void()> replace;
  } cases[] = {
      {"set aside at a restart",
       [this] { RestartWithDamaged(PluPath(), [] { std::ofstream(PluPath(), std::ios::app) << 'x'; }, true); }},
      {"made anew by an allocation",
       [this] {
         alloc_para a = Stored();
         // Ten PLUs fewer give the file another size, so a handle kept from before the allocation
         // would lead to a file of the old length.
         a.ulPlus -= 10;
         ApplyEmpty(a);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what an earlier case set aside, so a .bad file found below belongs to this case.
    std::filesystem::remove(PluPath() + ".bad");
    {
      // The inner block bounds the run: it ends at the closing brace, before the file is removed
      // and writes must be refused again.
      PluWriteRun run;
      const price_plu_main before = MakePlu(11, "BEFORE");
      ASSERT_EQ(PutFileRec(F_PLU, 0, 1, &before), 0);
      // Read while the run is still open, so the bytes must already be visible in the file and not
      // wait for the run's end.
      EXPECT_EQ(std::memcmp(ReadBytes(PluPath()).data(), &before, size_t(Size(F_PLU))), 0);
      c.replace();
      const std::vector<uint8_t> aside = ReadBytes(PluPath() + ".bad");
      const price_plu_main after = MakePlu(12, "AFTER");
      ASSERT_EQ(PutFileRec(F_PLU, 0, 1, &after), 0);
      const std::vector<uint8_t> file = ReadBytes(PluPath());
      EXPECT_EQ(file.size(), size_t(Max(F_PLU)) * Size(F_PLU));
      // Guards the comparison below, which would read past the vector if the file were shorter
      // than a record.
      ASSERT_GE(file.size(), size_t(Size(F_PLU)));
      EXPECT_EQ(std::memcmp(file.data(), &after, size_t(Size(F_PLU))), 0);
      EXPECT_EQ(ReadBytes(PluPath() + ".bad"), aside) << "a file set aside is not written";
    }
    ExpectPluWriteRefused([] { ASSERT_EQ(::unlink(PluPath().c_str()), 0); });
    EXPECT_EQ(FileSize(PluPath()), -1);
    // The check above removed the file, and the next case begins with a write that needs one; it
    // is made again with the sizes the table has now.
    ASSERT_EQ(CreatePluMemory(paxFileTab[F_PLU].max, paxFileTab[F_PLU].size), 0);
  }
}

TEST_F(RecordFilesTest, PluFileReplacedByFolderRefusesWrites) {
  ExpectPluWriteRefused([] {
    ASSERT_EQ(::unlink(PluPath().c_str()), 0);
    // A folder at this path cannot be opened for writing, not even by root, whom a mere change of
    // permissions would not stop.
    ASSERT_EQ(::mkdir(PluPath().c_str(), 0755), 0);
  });
}

TEST_F(RecordFilesTest, RestartKeepsPlusTotalsAndHandheldData) {
  const price_plu_main p = MakePlu(1, "CHANGED");
  ASSERT_EQ(PutFileRec(F_PLU, 0, 1, &p), 0);
  const std::vector<uint8_t> fin = Pattern(Size(F_FIN1), 4);
  ASSERT_EQ(PutFileRec(F_FIN1, 3, 1, fin.data()), 0);
  // File 33 writes only the file: callers change the memory themselves.
  const uint8_t before = pxOrdTempAlloc[10];
  // Differs from the old value even at 255, where it wraps to 0, so memory and file are sure to
  // disagree until the restart.
  const uint8_t v = uint8_t(before + 1);
  ASSERT_EQ(PutFileRec(F_ORDERMAN, 10, 1, &v), 0);
  EXPECT_EQ(pxOrdTempAlloc[10], before);
  const std::vector<uint8_t> grp = ReadBytes(ExtendPath());
  const uint8_t side = pxOrdSideGrp[0];

  ASSERT_FALSE(Restart());
  EXPECT_EQ(Raw(F_PLU, 0), std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&p),
                                                reinterpret_cast<const uint8_t*>(&p) + Size(F_PLU)));
  EXPECT_EQ(Used(F_PLU), 119);
  EXPECT_EQ(PluCount(), 119);
  EXPECT_EQ(Raw(F_FIN1, 3), fin);
  EXPECT_EQ(std::memcmp(RamFileTab(&xEcrGP)[F_FIN1].addr + 3 * fin.size(), fin.data(), fin.size()), 0);
  // The new value shows that the restart loads this memory from the file; until then memory still
  // had the old one.
  EXPECT_EQ(pxOrdTempAlloc[10], v);
  EXPECT_EQ(pxOrdSideGrp[0], side);
  EXPECT_EQ(ReadBytes(ExtendPath()), grp);
}

// After a start the context copies are filled on their first use; totals
// written before it, by a record write or inside a power-fail bracket, still
// leave the copies with what the SRAM held when the start finished.
TEST_F(RecordFilesTest, CopiesAfterRestartHoldTheTotalsOfTheStart) {
  const int size = Size(F_FIN1);
  const std::vector<uint8_t> fin = Pattern(size_t(size), 4);
  ASSERT_EQ(PutFileRec(F_FIN1, 3, 1, fin.data()), 0);

  ASSERT_FALSE(Restart());
  const std::vector<uint8_t> inv = Pattern(Size(F_INV1), 9);
  ASSERT_EQ(PutFileRec(F_INV1, 2, 1, inv.data()), 0);
  // The write came before the first use of the copies since the start. The own context must hold
  // it and the other one the zeros of the start, so filling the copies late may neither lose the
  // write nor spread it.
  EXPECT_EQ(std::memcmp(RamFileTab(&xEcrGP)[F_INV1].addr + 2 * inv.size(), inv.data(), inv.size()), 0);
  EXPECT_TRUE(AllBytes(RamFileTab(&xOrdGP)[F_INV1].addr + 2 * inv.size(), inv.size(), 0));

  ASSERT_FALSE(Restart());
  {
    PowerFailGuard guard;
    // The SRAM changes before the copies are first used. They must still show the earlier totals,
    // written before the first restart, so they cannot simply be filled from what the SRAM holds
    // at that use.
    guard.fill(FileAddr(F_FIN1) + 3 * size, 0x55, size_t(size));
  }
  EXPECT_TRUE(AllBytes(FileAddr(F_FIN1) + 3 * size, size_t(size), 0x55));
  for (remote_global* ctx : {&xEcrGP, &xOrdGP})
    EXPECT_EQ(std::memcmp(RamFileTab(ctx)[F_FIN1].addr + 3 * size, fin.data(), fin.size()), 0);
}

struct Damage {
  const char* name;
  std::function<void(const std::string&)> apply;
  bool kept;  // a damaged file is left to set aside
};

// The short and the long file are each off by a single byte, so the size has to match exactly for
// a file to be taken as data.
const Damage kDamages[] = {
    {"missing", [](const std::string& p) { ASSERT_EQ(::unlink(p.c_str()), 0); }, false},
    {"short", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), FileSize(p) - 1), 0); }, true},
    {"long", [](const std::string& p) { std::ofstream(p, std::ios::app) << 'x'; }, true},
};

TEST_F(RecordFilesTest, DamagedPluFileAtRestartStartsEmpty) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    std::filesystem::remove(PluPath() + ".bad");
    RestartWithDamaged(PluPath(), [&] { d.apply(PluPath()); }, d.kept);
    // The PLU file and the files that go with it must all drop to 0, or their counts would speak
    // of records the new file lacks.
    for (int f : {F_PLU, F_PLU_INX, F_PLU_MLVL, F_PLU_STK}) EXPECT_EQ(Used(f), 0) << "file " << f;
    EXPECT_EQ(PluCount(), 0);
    EXPECT_EQ(FileSize(PluPath()), (long long)Max(F_PLU) * Size(F_PLU));
    const price_plu_main p = MakePlu(1, "");
    int position, record;
    // An unknown code gives -37; once the PLU is added, the same search gives 1.
    EXPECT_EQ(BinSrh(p.aubPluCode, &position, &record), -37);
    // The file works again.
    ASSERT_GE(SramMngPLU(kPluOpAdd, &p), 0);
    EXPECT_EQ(PluCount(), 1);
    EXPECT_EQ(BinSrh(p.aubPluCode, &position, &record), 1);
  }
}

TEST_F(RecordFilesTest, DamagedHandheldFileAtRestartStartsZeroed) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    // Puts a value other than zero in memory and then writes the whole block to the file, so the
    // zeros found after the restart come from the damage and not from data that was empty anyway.
    pxOrdSideGrp[0] = 'S';
    ASSERT_EQ(PutFileRec(F_ORDERMAN, 0, uint16_t(kExtendSize), pxOrdTempAlloc), 0);
    std::filesystem::remove(ExtendPath() + ".bad");
    RestartWithDamaged(ExtendPath(), [&] { d.apply(ExtendPath()); }, d.kept);
    EXPECT_TRUE(AllBytes(pxOrdTempAlloc, kExtendSize, 0));
    EXPECT_EQ(FileSize(ExtendPath()), (long long)kExtendSize);
    // The PLU file was not damaged, so its default records must still be there.
    EXPECT_EQ(PluCount(), 119);
  }
}

// Whatever record size the table gives, a copy never passes the caller's
// buffer: an entry changed since its layout is refused with a console line
// naming the file, and a buffer smaller than the records asked is refused.
TEST_F(RecordFilesTest, RecordCopiesNeverPassTheCallersBuffer) {
  struct Guarded {
    uint8_t rec[16];
    // Lies right behind the 16 bytes given to the calls, so a copy that runs over shows up here as
    // a byte other than 0xA5.
    uint8_t guard[48];
  };
  Guarded g{};
  std::memset(g.guard, 0xA5, sizeof g.guard);
  const std::vector<uint8_t> guard(g.guard, g.guard + sizeof g.guard);
  const std::vector<uint8_t> next_file(FileAddr(F_PRT_DRIVER), FileAddr(F_PRT_DRIVER) + 64);

  const uint16_t size = paxFileTab[F_SHIFT_TIME].size;
  // With 255 bytes a record, a read would overrun the 16-byte buffer, and record 4 would begin
  // 1020 bytes in, far past the file's five real records of at most 16 bytes.
  paxFileTab[F_SHIFT_TIME].size = 0x00FF;
  ConsoleCapture console;
  EXPECT_EQ(GetFileRec(F_SHIFT_TIME, 0, 1, g.rec), -69);
  // A void pointer carries no size, so here the table check alone has to refuse; the array above
  // also gives its own length.
  EXPECT_EQ(GetFileRec(F_SHIFT_TIME, 0, 1, static_cast<void*>(g.rec)), -69);
  EXPECT_EQ(PutFileRec(F_SHIFT_TIME, 4, 1, g.rec), -69);
  EXPECT_EQ(FileAddr(F_SHIFT_TIME), nullptr);
  EXPECT_TRUE(std::vector<uint8_t>(g.guard, g.guard + sizeof g.guard) == guard);
  EXPECT_TRUE(std::vector<uint8_t>(FileAddr(F_PRT_DRIVER), FileAddr(F_PRT_DRIVER) + 64) == next_file);
  EXPECT_NE(console.text().find("record file 45: its table entry (5 records of 255 bytes"), std::string::npos)
      << console.text();
  // Once the entry agrees with its layout again, the file works without a restart.
  paxFileTab[F_SHIFT_TIME].size = size;
  EXPECT_EQ(GetFileRec(F_SHIFT_TIME, 0, 1, g.rec), 1);

  // More records in use than the file holds: refused too.
  const uint16_t used = paxFileTab[F_NFOUND_PLU].used;
  paxFileTab[F_NFOUND_PLU].used = 100;
  uint8_t code[9];
  EXPECT_EQ(GetFileRec(F_NFOUND_PLU, 99, 1, code), -69);
  paxFileTab[F_NFOUND_PLU].used = used;

  // The buffer's own size bounds the copy: arrays and record structures.
  uint8_t half[8];
  EXPECT_EQ(GetFileRec(F_SHIFT_TIME, 0, 1, half), -51);
  // One record fits the 16 bytes, as the read above showed, but two do not: the bound counts all
  // the records asked for.
  EXPECT_EQ(GetFileRec(F_SHIFT_TIME, 0, 2, g.rec), -51);
  EXPECT_EQ(PutFileRec(F_SHIFT_TIME, 0, 1, half), -51);
  struct Small {
    uint8_t b[12];
  } small{};
  // The size is taken from the type pointed to, so a 12-byte structure is refused just like a
  // short array.
  EXPECT_EQ(GetFileRec(F_SHIFT_TIME, 0, 1, &small), -51);
  EXPECT_TRUE(std::vector<uint8_t>(g.guard, g.guard + sizeof g.guard) == guard);
}

// Every writer of the allocation record goes through the allocation's
// checks and its layout: a record write, a clear of the file, a proposal.
TEST_F(RecordFilesTest, TheAllocationRecordIsWrittenOnlyAsACheckedAllocation) {
  const alloc_para before = *MemAllocRec();
  const std::vector<uint8_t> sram = SramCopy();
  alloc_para bad = before;
  bad.uwAmtDigits = 0xFF00;  // "rec 55 0 0 00 ff"
  EXPECT_EQ(PutFileRec(F_MEM_ALLOC, 0, 1, &bad), -51);
  bad = before;
  // Fails another of the allocation's checks, and its own code, -109, comes back through the
  // record write.
  bad.uwTransLines = 1200;
  EXPECT_EQ(PutFileRec(F_MEM_ALLOC, 0, 1, &bad), -109);
  EXPECT_EQ(ZeroRec(F_MEM_ALLOC, 0, 1), -69);
  EXPECT_EQ(ZeroFile(F_MEM_ALLOC, 1), -69);
  EXPECT_TRUE(SramCopy() == sram) << "a refused record changes nothing";
  // The same record again lays nothing out anew.
  EXPECT_EQ(PutFileRec(F_MEM_ALLOC, 0, 1, &before), 0);
  EXPECT_TRUE(SramCopy() == sram);

  // A record that passes is laid out, as the allocation dialog would.
  alloc_para more = before;
  more.uwPriceLevels = 2;
  EXPECT_EQ(PutFileRec(F_MEM_ALLOC, 0, 1, &more), 0);
  EXPECT_EQ(int(MemAllocRec()->uwPriceLevels), 2);
  // Each price level takes 7 bytes on top of 57, so two levels make a PLU record of 71 bytes, and
  // the file checked next must have been made anew in that size.
  EXPECT_EQ(Size(F_PLU), 57 + 7 * 2);
  EXPECT_EQ(FileSize(PluPath()), int64_t(Max(F_PLU)) * Size(F_PLU));
}

}  // namespace
