/*
 * Drives the check file through two entry points: CheckHandle, which works directly on the file of
 * this terminal, and MngCheck, which first picks the master and backup terminals from the options.
 * A test fills a buffer with a request, runs an operation and reads the answer from that same
 * buffer, so a reused buffer carries the last answer into the next request. Checks and their holds
 * stay in the file between operations, and most expectations depend on what earlier steps left
 * there. The network, the master notice and the cashier's answers are replaced by hooks that are
 * global and must be reset after use.
 */
#include "engine/checkfile/check_store.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include "engine/core/reg_checks.h"
#include "store/recording_bridge.h"
#include "engine/engine_fixture.h"
#include "engine/kill_child.h"
#include "platform/sram.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/options.h"
#include "store/sysvars.h"

namespace {

constexpr int kLines = 50;  // lines per check of the default allocation
// The header comes first and the lines follow it directly, so line i starts at kCheckHeadSize + i
// * kItemRecSize.
constexpr int kBufSize = kCheckHeadSize + kLines * kItemRecSize;

// Packs a number as ten BCD digits in five bytes, highest pair first: 12345 becomes 00 00 01 23
// 45. Digits above the tenth are dropped.
void PutNo(uint8_t* p, uint64_t v) {
  for (int i = 4; i >= 0; --i) {
    p[i] = uint8_t(((v % 100) / 10) << 4 | (v % 10));
    v /= 100;
  }
}
// The inverse of PutNo. Nibbles are not checked, so a field that holds a mark instead of a number
// gives a meaningless value.
uint64_t GetNo(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 5; ++i) v = v * 100 + (p[i] >> 4) * 10 + (p[i] & 15);
  return v;
}

class CheckStoreTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Makes terminal 1 the check master of the first track. This has to follow the base SetUp,
    // which prepares the store that the option is written to.
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    // The hook is global, so one left by another test would answer here. With none set, a request
    // to another terminal fails with -47.
    SetCheckRemote(nullptr);
  }
  void TearDown() override {
    SetCheckRemote(nullptr);
    EngineTest::TearDown();
  }

  // A request or answer buffer with room for a whole check and a canary
  // tail that no answer may touch.
  struct Buf {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kBufSize + 64, 0);
    // Overlays the header on the start of the bytes, so a change through h() is at once part of
    // the request.
    check_head& h() { return *reinterpret_cast<check_head*>(bytes.data()); }
    uint8_t* data() { return bytes.data(); }
  };
  // Everything but the number and the employee stays zero. Requests without a number pass 0 and
  // then put a mark in aubNumber[0].
  static Buf Req(uint64_t number, int employee = 0) {
    Buf b;
    PutNo(b.h().aubNumber, number);
    b.h().uwEmployee = uint16_t(employee);
    return b;
  }
  int Op(int op, Buf& b, int reg = 1, int first = 0, int count = kLines, int file = F_CHK_TBL1) {
    return CheckHandle(ctx_, file, 197 + file - F_CHK_TBL1, reg, op, b.data(), first, count, kChkAdvanceRing);
  }
  // Creates and stores check `number` (not held) with `lines` lines.
  void Make(uint64_t number, int employee = 0, int lines = 0, int table = 0) {
    // One buffer serves both steps: create leaves the check held by terminal 1, and the store that
    // follows releases it. Line i is filled with the byte i + 1, so lines can be told apart.
    Buf b = Req(number, employee);
    ASSERT_EQ(Op(kChkOpCreate, b), 0) << number;
    b.h().uwLines = uint16_t(lines);
    b.h().aubTable[1] = uint8_t(table);
    for (int i = 0; i < lines; ++i) std::memset(b.data() + kCheckHeadSize + i * kItemRecSize, i + 1, kItemRecSize);
    ASSERT_EQ(Op(kChkOpStore, b), 0) << number;
  }
  void Hold(uint64_t number, int reg) {
    Buf b = Req(number);
    // Open returns the number of lines read, so success is any value from 0 up. The hold stays
    // with `reg` after the buffer is gone.
    ASSERT_GE(Op(kChkOpOpen, b, reg), 0);
  }
  static int Used(int file = F_CHK_TBL1) { return paxFileTab[file].used; }
  // A snapshot of all slots, free ones included, with the used count appended as two bytes.
  // Comparing two snapshots therefore also catches a change of the count alone.
  static std::vector<uint8_t> FileBytes(int file = F_CHK_TBL1) {
    const file_entry& e = paxFileTab[file];
    const uint8_t* p = FileAddr(file);
    std::vector<uint8_t> v(p, p + size_t(e.max) * e.size);
    v.push_back(uint8_t(e.used));
    v.push_back(uint8_t(e.used >> 8));
    return v;
  }
  // Track 1 with room for `checks` checks.
  void Checks(int checks) {
    // Works on a copy of the current allocation, so the other tracks keep their sizes. The option
    // is set again afterwards, so a test does not depend on Apply keeping it.
    alloc_para a = *MemAllocRec();
    a.aulTrackChecks[0] = uint32_t(checks);
    ASSERT_GE(Apply(a), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  }

  remote_global* ctx_ = GetECRpxgp();
};

// These offsets are a fixed layout: list answers are read at raw positions in the same buffer,
// such as the count at 40, so a moved field would break more than its own users.
TEST_F(CheckStoreTest, HeaderFieldsSitAtTheirOffsets) {
  const struct {
    size_t at, want;
  } fields[] = {
      {offsetof(check_head, aubNumber), 1},       {offsetof(check_head, aubTable), 6},
      {offsetof(check_head, uwGuests), 8},        {offsetof(check_head, uwEmployee), 10},
      {offsetof(check_head, uwLines), 14},        {offsetof(check_head, uwHeldItems), 16},
      {offsetof(check_head, ubMealOrder), 18},    {offsetof(check_head, slExempt), 20},
      {offsetof(check_head, xOpened), 24},        {offsetof(check_head, slTotal), 32},
      {offsetof(check_head, ulKpOrder), 36},      {offsetof(check_head, uwPrintedLines), 40},
      {offsetof(check_head, uwSlipLine), 42},     {offsetof(check_head, uwPrintCount), 44},
      {offsetof(check_head, uwPrevLines), 46},    {offsetof(check_head, slPrepaid), 48},
      {offsetof(check_head, ubFlags), 52},        {offsetof(check_head, ubHold), 53},
      {offsetof(check_head, ubDestination), 56},  {offsetof(check_head, aslDeposit), 60},
      {offsetof(check_head, aubTaxBlk), 72},      {offsetof(check_head, ubPriceLevel), 464},
      {offsetof(check_head, ubKpPeriod), 465},
  };
  for (const auto& f : fields) EXPECT_EQ(f.at, f.want);
}

TEST_F(CheckStoreTest, FunctionCodesGiveTheirTrack) {
  // Tracks count from 0. Codes outside the check ranges, such as 196 and 201, also give 0, so a
  // result of 0 does not prove that the code belongs to the first track.
  const struct {
    int code, track;
  } cases[] = {{197, 0}, {200, 3}, {252, 1}, {254, 3}, {215, 1}, {217, 3}, {221, 2},
               {64, 0},  {67, 3},  {236, 1}, {238, 3}, {196, 0}, {201, 0}, {1, 0}};
  for (const auto& c : cases) EXPECT_EQ(GetChkIdx(c.code), c.track) << "code " << c.code;
}

TEST_F(CheckStoreTest, CreateOpenStoreExistsDelete) {
  Buf b = Req(42, 7);
  ASSERT_EQ(Op(kChkOpCreate, b, 3), 0);
  EXPECT_EQ(Used(), 1);

  // Create again: the stored header comes back, the hold stays terminal 3's.
  Buf again = Req(42);
  // -15 means the check exists and is free or held by the asker; -74 means another terminal holds
  // it.
  EXPECT_EQ(Op(kChkOpCreate, again, 3), -15);
  EXPECT_EQ(again.h().uwEmployee, 7);
  // The holding terminal sits above the two low bits of ubHold, so terminal 3 is stored as 3 << 2
  // = 12. Zero means not held.
  EXPECT_EQ(again.h().ubHold >> 2, 3);
  Buf other = Req(42);
  EXPECT_EQ(Op(kChkOpCreate, other, 5), -74);
  EXPECT_EQ(Used(), 1);

  // Store with lines releases the hold; open returns the lines asked for.
  b.h().uwLines = 3;
  b.h().slTotal = 1250;
  for (int i = 0; i < 3; ++i) std::memset(b.data() + kCheckHeadSize + i * kItemRecSize, 0x10 + i, kItemRecSize);
  ASSERT_EQ(Op(kChkOpStore, b, 3), 0);
  Buf open = Req(42);
  ASSERT_EQ(Op(kChkOpOpen, open, 5, 1, kLines), 2);
  EXPECT_EQ(open.h().slTotal, 1250);
  EXPECT_EQ(open.h().ubHold >> 2, 5);
  EXPECT_EQ(open.data()[kCheckHeadSize], 0x11);
  EXPECT_EQ(open.data()[kCheckHeadSize + kItemRecSize], 0x12);

  Buf exists = Req(42);
  // Terminal 5 has held the check since the open. The header is still filled in when the answer is
  // -74, as the total shows.
  EXPECT_EQ(Op(kChkOpExists, exists, 3), -74);
  EXPECT_EQ(exists.h().slTotal, 1250);
  EXPECT_EQ(Op(kChkOpExists, exists, 5), -15);
  Buf absent = Req(43);
  // Unlike open, this does not fail for an absent number: the result is 0 and the mark in
  // aubTable[0] tells.
  EXPECT_EQ(Op(kChkOpExists, absent), 0);
  EXPECT_EQ(absent.h().aubTable[0], kChkNotInFile);

  Buf del = Req(42);
  ASSERT_EQ(Op(kChkOpDelete, del, 9), 0);  // a delete ignores the hold
  EXPECT_EQ(Used(), 0);
  Buf gone = Req(42);
  EXPECT_EQ(Op(kChkOpOpen, gone), -36);

  Buf zero = Req(0);
  EXPECT_EQ(Op(kChkOpCreate, zero), -73);
  EXPECT_EQ(Op(99, zero), -73);
  // The temporary buffer lives until the end of the full expression, so its pointer is valid
  // throughout the call.
  EXPECT_EQ(CheckHandle(ctx_, F_CHK_TBL1 + 1, 198, 1, kChkOpCreate, Req(5).data(), 0, 0, 0), -73);  // no such file
}

TEST_F(CheckStoreTest, FileFullGivesBufferFull) {
  // The default allocation has room for ten checks. Create and store both need a free slot for an
  // unknown number, so both fail at the eleventh.
  for (int n = 1; n <= 10; ++n) Make(n);
  Buf b = Req(11);
  EXPECT_EQ(Op(kChkOpCreate, b), -5);
  EXPECT_EQ(Op(kChkOpStore, b), -5);
  EXPECT_EQ(Used(), 10);
}

TEST_F(CheckStoreTest, AutomaticNumbers) {
  // Asks for the next free number and returns it, or the negative result code. The checks it
  // creates stay in the file, so later calls must pass over their numbers.
  auto next = [&](int reg = 1) {
    Buf b = Req(0);
    b.h().aubNumber[0] = kChkMarkNext;
    const int rc = Op(kChkOpCreate, b, reg);
    return rc < 0 ? int64_t(rc) : int64_t(GetNo(b.h().aubNumber));
  };
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next(), 2);
  ASSERT_EQ(SetOptBcd(track::kCheckLimit[0], 5), 0);
  EXPECT_EQ(next(), 3);
  EXPECT_EQ(next(), 4);
  EXPECT_EQ(next(), 5);
  EXPECT_EQ(next(), -5);  // 1..5 all in use
  EXPECT_EQ(Used(), 5);
  Buf del = Req(2);
  ASSERT_EQ(Op(kChkOpDelete, del), 0);
  EXPECT_EQ(next(), 2);  // wrapped to the start

  // A key of three digits: after 999 the cut number is below the start.
  ASSERT_EQ(SetOptBcd(track::kCheckLimit[0], 0), 0);
  func_key k{};
  // Key records count from 0, so function code 197 is record 196.
  ASSERT_EQ(GetFileRec(F_FUNCKEY, 196, 1, &k), 1);
  k.ubStatus4 = 0x03;
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 196, 1, &k), 0);
  PutNo(pxData + sysvar::kAutoCheckNo, 999);
  // Frees all numbers used so far except 2, so that the search after the wrap has one to step
  // over.
  for (int n : {1, 3, 4, 5}) {
    Buf d = Req(n);
    ASSERT_EQ(Op(kChkOpDelete, d), 0);
  }
  EXPECT_EQ(next(), 999);
  // 999 + 1 cut to three digits is 000, below the start, so the numbering goes on at 1.
  EXPECT_EQ(next(), 1);
  EXPECT_EQ(next(), 3);  // 2 is in use
}

TEST_F(CheckStoreTest, FullNumberRangeWithADigitCutEnds) {
  // With 20 slots and only five checks the file is not full, so the -5 below can only mean that
  // the numbers ran out.
  Checks(20);
  ASSERT_EQ(SetOptBcd(track::kStartingCheck[0], 5), 0);
  func_key k{};
  ASSERT_EQ(GetFileRec(F_FUNCKEY, 196, 1, &k), 1);
  k.ubStatus4 = 0x01;  // one digit: numbers 5..9
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 196, 1, &k), 0);
  PutNo(pxData + sysvar::kAutoCheckNo, 12345);  // a stored start outside the cycle
  for (int n = 5; n <= 9; ++n) Make(n);
  Buf b = Req(0);
  b.h().aubNumber[0] = kChkMarkNext;
  // Neither the stored 12345 nor a free number can stop the search, since 5 to 9 are all taken. It
  // has to notice that it has gone once round, or this call would never return.
  EXPECT_EQ(Op(kChkOpCreate, b), -5);
  EXPECT_EQ(Used(), 5);
}

TEST_F(CheckStoreTest, OpeningACheckHeldElsewhereNeverTakesTheHold) {
  Make(7, 0, 4);
  Hold(7, 3);
  const std::vector<uint8_t> before = FileBytes();
  // Tries a read from the first line and one that starts further on. Both must be refused before
  // the hold is written, which the snapshot shows.
  for (int first : {0, 2}) {
    Buf b = Req(7);
    EXPECT_EQ(Op(kChkOpOpen, b, 5, first, kLines), -74) << first;
    EXPECT_EQ(FileBytes(), before) << first;
  }
  Buf mine = Req(7);
  EXPECT_EQ(Op(kChkOpOpen, mine, 3), 4);
}

TEST_F(CheckStoreTest, OpenLowestAndByTable) {
  // The numbers are created in falling order, so the first occupied slot is not the lowest check.
  Make(30);
  Make(20, 0, 0, 0x12);
  Make(10);
  Hold(10, 4);
  Buf low = Req(0);
  low.h().aubNumber[0] = kChkMarkNext;
  ASSERT_EQ(Op(kChkOpOpen, low, 2), 0);
  EXPECT_EQ(GetNo(low.h().aubNumber), 20u);  // 10 is held by terminal 4

  Buf table = Req(0);
  table.h().aubNumber[0] = kChkMarkTable;
  table.h().aubTable[1] = 0x12;
  // Terminal 2 already holds check 20 from the step above. Its own hold is no obstacle, while
  // terminal 6 gets -74.
  EXPECT_EQ(Op(kChkOpOpen, table, 2), 0);
  EXPECT_EQ(GetNo(table.h().aubNumber), 20u);
  EXPECT_EQ(Op(kChkOpOpen, table, 6), -74);

  // The lowest check of the other training state is released, not opened.
  Buf train = Req(0);
  train.h().aubNumber[0] = kChkMarkNext;
  train.h().ubFlags = kChkFlagTraining;
  // Terminal 4 holds check 10, so the lowest check open to it is that one, which is not a training
  // check.
  EXPECT_EQ(Op(kChkOpOpen, train, 4), -73);
  Buf probe = Req(10);
  EXPECT_EQ(Op(kChkOpExists, probe, 9), -15);  // free again
}

TEST_F(CheckStoreTest, StoreRequests) {
  Buf release = Req(5);
  release.h().aubTable[0] = kChkRelease;
  // A release never adds a check: an unknown number gives -36 and the file stays empty. A plain
  // store of the same number, further down, does add it.
  EXPECT_EQ(Op(kChkOpStore, release), -36);
  release.h().aubTable[0] = kChkReleaseEmployee;
  EXPECT_EQ(Op(kChkOpStore, release), -36);
  EXPECT_EQ(Used(), 0);

  Buf add = Req(5, 2);
  add.h().slTotal = 300;
  ASSERT_EQ(Op(kChkOpStore, add), 0);
  EXPECT_EQ(Used(), 1);

  Hold(5, 6);
  Buf rel = Req(5, 9);
  rel.h().aubTable[0] = kChkReleaseEmployee;
  // Terminal 1 releases a hold of terminal 6, so the holder is not compared. The request's total
  // is 0, and the 300 that remains shows that the header was not copied over.
  ASSERT_EQ(Op(kChkOpStore, rel), 0);
  Buf check = Req(5);
  ASSERT_EQ(Op(kChkOpExists, check, 1), -15);
  EXPECT_EQ(check.h().ubHold >> 2, 0);
  EXPECT_EQ(check.h().uwEmployee, 9);
  EXPECT_EQ(check.h().slTotal, 300);  // only the hold and the employee changed
  EXPECT_EQ(Used(), 1);
}

TEST_F(CheckStoreTest, AStoreWithMoreLinesThanACheckHoldsChangesNothing) {
  Make(8, 0, 3);
  const std::vector<uint8_t> before = FileBytes();
  // Check 8 is in the file and 9 is not, so both replacing and adding are tried with 51 lines. The
  // paid operation is aimed at the same file, so that one snapshot covers it too.
  for (uint64_t number : {8u, 9u}) {
    Buf b = Req(number);
    b.h().uwLines = kLines + 1;
    b.h().slTotal = 999;
    EXPECT_EQ(Op(kChkOpStore, b), -5) << number;
    EXPECT_EQ(Op(kChkOpPaidRing, b, 1, 0, kLines, F_CHK_TBL1), -5) << number;
    EXPECT_EQ(FileBytes(), before) << number;
  }
  Buf full = Req(8);
  // Exactly 50 lines is still allowed.
  full.h().uwLines = kLines;
  EXPECT_EQ(Op(kChkOpStore, full), 0);
}

TEST_F(CheckStoreTest, DeleteOfANumberNotInTheFileWritesNothing) {
  Make(1);
  Make(2);
  Buf d = Req(1);
  ASSERT_EQ(Op(kChkOpDelete, d), 0);  // slot 0 is free now
  const std::vector<uint8_t> before = FileBytes();
  Buf absent = Req(77);
  // The result is 0 as for a real delete. A lookup that ends on the free slot must not be taken
  // for a match, or the used count would drop from 1 to 0.
  EXPECT_EQ(Op(kChkOpDelete, absent), 0);
  EXPECT_EQ(FileBytes(), before);

  // Check 2 is still there, so nine more make ten.
  for (int n = 3; n <= 11; ++n) Make(n);  // full: the lookup has no slot at all
  const std::vector<uint8_t> full = FileBytes();
  EXPECT_EQ(Op(kChkOpDelete, absent), 0);
  EXPECT_EQ(FileBytes(), full);
}

TEST_F(CheckStoreTest, TableOperation) {
  Make(1, 0, 0, 0x05);
  Make(2);
  Buf b = Req(2);
  b.h().aubTable[1] = 0x05;
  // The number in the answer is replaced by that of the check at the table.
  EXPECT_EQ(Op(kChkOpTable, b, 1), -15);  // table 5 is check 1's
  EXPECT_EQ(GetNo(b.h().aubNumber), 1u);
  Hold(1, 4);
  Buf c = Req(2);
  c.h().aubTable[1] = 0x05;
  EXPECT_EQ(Op(kChkOpTable, c, 1), -74);

  Buf d = Req(2);
  d.h().aubTable[1] = 0x08;
  // Here -36 means that no check has the table yet. The table is nevertheless written to check 2,
  // as the next request shows.
  EXPECT_EQ(Op(kChkOpTable, d, 1), -36);
  Buf e = Req(2);
  ASSERT_EQ(Op(kChkOpExists, e), -15);
  EXPECT_EQ(e.h().aubTable[1], 0x08);

  // A table for a number not in the file writes nothing.
  const std::vector<uint8_t> before = FileBytes();
  Buf f = Req(50);
  f.h().aubTable[1] = 0x09;
  // The same code as for a free table, so only the snapshot tells that nothing was assigned.
  EXPECT_EQ(Op(kChkOpTable, f, 1), -36);
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(CheckStoreTest, ListsPageAndStayInsideTheirBuffer) {
  for (int n = 1; n <= 10; ++n) Make(n, 3, 0, 0x01);
  auto list = [&](uint8_t kind, int wanted, int skip, int employee = 3) {
    Buf b = Req(0, employee);
    b.h().aubNumber[0] = kind;
    b.h().aubTable[1] = 0x01;
    // In a list request these two fields are the number of entries wanted and the number to skip.
    // The answer overwrites the header they stand in.
    b.h().uwPrintedLines = uint16_t(wanted);
    b.h().uwSlipLine = uint16_t(skip);
    // Marks all bytes after the header. The answer has to fit in the header, so one changed mark
    // is an overrun.
    std::memset(b.data() + kCheckHeadSize, 0xC5, b.bytes.size() - kCheckHeadSize);
    const int rc = Op(kChkOpList, b);
    for (size_t i = kCheckHeadSize; i < b.bytes.size(); ++i)
      if (b.bytes[i] != 0xC5) ADD_FAILURE() << "byte " << i << " written by list " << int(kind);
    return std::pair{rc, b};
  };
  const struct {
    uint8_t kind;
    int wanted, skip, entries;
    uint64_t first;
  } cases[] = {
      {0x00, 0, 0, 7, 1},  {0x00, 0, 7, 3, 8},  // other: 7, then the other 3
      {kChkListAll, 0, 0, 7, 1},
      {kChkListTable, 20, 0, 7, 1},  // more wanted than one buffer holds
      {kChkListTable, 2, 1, 2, 2},   // the counts are read before the answer is written
  };
  for (const auto& c : cases) {
    auto [rc, b] = list(c.kind, c.wanted, c.skip);
    EXPECT_EQ(rc, c.entries) << int(c.kind) << " skip " << c.skip;
    EXPECT_EQ(b.data()[0], c.entries);
    EXPECT_EQ(GetNo(b.data() + 1), c.first);
    // Checks the last entry as well as the first. They were created in order, so for a skip of 7
    // the three entries are 8, 9 and 10, the last at 1 + 2 * kChkListEntrySize.
    EXPECT_EQ(GetNo(b.data() + 1 + kChkListEntrySize * (c.entries - 1)), c.first + c.entries - 1);
  }
  EXPECT_EQ(list(0x00, 0, 0, 4).first, -36);
  EXPECT_EQ(list(kChkListHeld, 0, 0).first, -36);  // none has held items
}

TEST_F(CheckStoreTest, NumberListHoldsAtMost92) {
  Checks(100);
  for (int n = 1; n <= 100; ++n) Make(n);
  Buf b = Req(0);
  b.h().aubNumber[0] = kChkListNumbers;
  std::memset(b.data() + kCheckHeadSize, 0xC5, b.bytes.size() - kCheckHeadSize);
  // This list returns 0 and puts its count at offset 40, whereas the others return the number of
  // entries.
  EXPECT_EQ(Op(kChkOpList, b), 0);
  for (size_t i = kCheckHeadSize; i < b.bytes.size(); ++i) ASSERT_EQ(b.bytes[i], 0xC5) << i;
  uint16_t count;
  std::memcpy(&count, b.data() + 40, 2);
  EXPECT_EQ(count, 92);
  // Numbers take five bytes. The eighth ends at 40, where the count stands, and the ninth starts
  // at 45. The last is 83 places further, 9 + 83 = 92, at 45 + 415 = 460.
  EXPECT_EQ(GetNo(b.data() + 35), 8u);
  EXPECT_EQ(GetNo(b.data() + 45), 9u);
  EXPECT_EQ(GetNo(b.data() + 45 + 5 * 83), 92u);
}

TEST_F(CheckStoreTest, TotalOfAnEmployeesChecks) {
  // A store of an unknown number adds the check, so no create is needed.
  for (auto [n, emp, total] : {std::tuple{1, 2, 100}, {2, 3, 250}, {3, 2, 40}}) {
    Buf b = Req(n, emp);
    b.h().slTotal = total;
    ASSERT_EQ(Op(kChkOpStore, b), 0);
  }
  Buf t = Req(0, 2);
  ASSERT_EQ(Op(kChkOpTotal, t), 0);
  EXPECT_EQ(t.h().slTotal, 140);
  // Employee 0 stands for all employees: 100 + 250 + 40 = 390.
  Buf all = Req(0, 0);
  ASSERT_EQ(Op(kChkOpTotal, all), 0);
  EXPECT_EQ(all.h().slTotal, 390);
}

TEST_F(CheckStoreTest, PaidRingWraps) {
  alloc_para a = *MemAllocRec();
  // A ring of two slots for the second track. Check 1 goes to slot 0, 2 to slot 1, and 3
  // overwrites slot 0, which leaves the next position at 1 and the ring marked full.
  a.aulTrackChecks[1] = 2;
  ASSERT_GE(Apply(a), 0);
  const int ring_file = F_CHK_TBL1 + 1;
  for (int n = 1; n <= 3; ++n) {
    Buf b = Req(n);
    // The request carries a hold of terminal 4. The posted record must not keep it, as the read at
    // the end checks.
    b.h().ubHold = 4 << 2;
    ASSERT_EQ(Op(kChkOpPaidRing, b, 1, 0, kLines, ring_file), 0);
  }
  EXPECT_EQ(BackChkIdx(0), 1);
  EXPECT_EQ(BackChkFull(0), 1);
  // The ring goes on where it stood after a restart.
  Restart();
  EXPECT_EQ(BackChkIdx(0), 1);
  EXPECT_EQ(BackChkFull(0), 1);
  Buf next = Req(4);
  // Goes to slot 1 and the position wraps to 0. A position lost at the restart would have
  // overwritten check 3 in slot 0.
  ASSERT_EQ(Op(kChkOpPaidRing, next, 1, 0, kLines, ring_file), 0);
  EXPECT_EQ(BackChkIdx(0), 0);
  check_head h;
  ASSERT_EQ(GetChkRec(ring_file, 0, 0, 0, &h), 0);
  EXPECT_EQ(GetNo(h.aubNumber), 3u);
  EXPECT_EQ(h.ubHold, 0);
  // Posting to the ring does not raise the used count; the position and the full mark describe it
  // instead.
  EXPECT_EQ(Used(ring_file), 0);
}

int g_remoteCalls = 0;
int g_remoteReg = 0;
// Plays the network: terminal 4 is unreachable (-47) and the others accept. The counters outlive a
// test, so users zero them or compare with an earlier value.
int RemoteAnswer(remote_global*, int reg, int, int, int, uint8_t*) {
  ++g_remoteCalls;
  g_remoteReg = reg;
  return reg == 4 ? -47 : 0;
}

TEST_F(CheckStoreTest, MngCheckRunsOnTheMasterAndMirrorsToTheBackup) {
  Buf b = Req(12);
  ctx_->ubTrainMode = 1;
  ASSERT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpCreate, b.data()), 0);
  // The caller leaves the flags at zero; MngCheck takes the training state from the context.
  EXPECT_EQ(b.h().ubFlags & kChkFlagTraining, kChkFlagTraining);
  ctx_->ubTrainMode = 0;
  Buf plain = Req(12);
  EXPECT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpExists, plain.data()), 0);  // training checks are apart

  // Backup on a terminal that does not answer: the store stands, the flag is set.
  ASSERT_EQ(SetOptBcd(smode::kBackupCheckRegister[0], 4), 0);
  Buf s = Req(13);
  // The master is this terminal, so its result counts. A failed copy to the backup only raises the
  // down flag, which the next successful copy clears.
  EXPECT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpStore, s.data()), 0);
  EXPECT_EQ(CheckBackupDown(ctx_), 1);
  SetCheckRemote(RemoteAnswer);
  ASSERT_EQ(SetOptBcd(smode::kBackupCheckRegister[0], 2), 0);
  EXPECT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpStore, s.data()), 0);
  EXPECT_EQ(CheckBackupDown(ctx_), 0);
  EXPECT_EQ(g_remoteReg, 2);
  const int calls = g_remoteCalls;
  EXPECT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpStoreMaster, s.data()), 0);  // the master alone
  EXPECT_EQ(g_remoteCalls, calls);

  // A master elsewhere: only through the network.
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 4), 0);
  ASSERT_EQ(SetOptBcd(smode::kBackupCheckRegister[0], 0), 0);
  SetCheckRemote(nullptr);
  Buf r = Req(12);
  EXPECT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpOpen, r.data()), -47);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 0), 0);
  // Master numbers 0 and 33 are refused with -73, distinct from the -47 of a valid master that
  // cannot be reached.
  EXPECT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpOpen, r.data()), -73);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 33), 0);
  EXPECT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpOpen, r.data()), -73);
}

int g_masterSent = 0;
int MasterSend(int reg, int holder, int track) {
  // Packs the last notice into one number: terminal 2, holder 1, track 0 gives 2000 + 10 + 0 =
  // 2010. It stays 0 if nothing was sent.
  g_masterSent = reg * 1000 + holder * 10 + track;
  return 0;
}

// Master 4 is off line, the backup is this terminal: the cashier is asked
// whether the backup becomes the master. Yes: it does, on every terminal,
// and the store is made once there. No: the store still reaches the backup.
TEST_F(CheckStoreTest, AMasterOffLineCanBeReplacedByTheBackup) {
  RecordingBridge bridge([](const std::string&) {});
  SetBridge(&bridge);
  // Terminals 1 and 2 form the network. This one is 1, so only 2 has to be told of a new master.
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
  SetCheckMasterSend(MasterSend);
  for (const char* answer : {"no", "yes"}) {
    SCOPED_TRACE(answer);
    // Set anew for both answers, because a yes changes the master option.
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 4), 0);
    ASSERT_EQ(SetOptBcd(smode::kBackupCheckRegister[0], 1), 0);
    g_masterSent = 0;
    bridge.QueueAnswer(answer);
    Buf s = Req(21);
    s.h().uwGuests = 3;
    EXPECT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpStore, s.data()), 0);
    EXPECT_EQ(bridge.PendingAnswers(), 0u);
    Buf r = Req(21);
    // Op reads the file of this terminal directly, so it shows what reached the backup without
    // asking the master again.
    ASSERT_EQ(Op(kChkOpOpen, r), 0);
    EXPECT_EQ(r.h().uwGuests, 3);
    const bool yes = answer[0] == 'y';
    EXPECT_EQ(OptBcdValue(smode::kCheckRegister[0]), yes ? 1 : 4);
    EXPECT_EQ(g_masterSent, yes ? 2010 : 0);  // terminal 2 told: holder 1, track 0
  }
  // Once switched, nothing is asked: the master is here.
  Buf s = Req(22);
  EXPECT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, kChkOpStore, s.data()), 0);
  // Both hooks are global, and the bridge is a local object that must not stay registered after it
  // is destroyed.
  SetCheckMasterSend(nullptr);
  SetBridge(nullptr);
}

// A paid check whose master is off line posts once: the master is tried
// once, and after the cashier's yes the request is repeated on the backup
// (here) alone; after a no it is posted nowhere.
TEST_F(CheckStoreTest, APaidCheckRetriedOnTheBackupPostsOnce) {
  alloc_para a = *MemAllocRec();
  // Four slots, so the single post of this test cannot wrap the position, and the difference taken
  // below stays valid.
  a.aulTrackChecks[1] = 4;
  ASSERT_GE(Apply(a), 0);
  RecordingBridge bridge([](const std::string&) {});
  SetBridge(&bridge);
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
  SetCheckMasterSend(MasterSend);
  SetCheckRemote(RemoteAnswer);
  const int ring_file = F_CHK_TBL1 + 1;
  for (const char* answer : {"no", "yes"}) {
    SCOPED_TRACE(answer);
    // Index 1 is the second track, which matches ring_file and code 198.
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[1], 4), 0);
    ASSERT_EQ(SetOptBcd(smode::kBackupCheckRegister[1], 1), 0);
    g_remoteCalls = 0;
    const int before = BackChkIdx(0);
    bridge.QueueAnswer(answer);
    Buf b = Req(31);
    b.h().ubHold = 4 << 2;
    const bool yes = answer[0] == 'y';
    // After a no the caller gets the master's -47, unlike a store, which succeeds on the backup
    // alone.
    EXPECT_EQ(MngCheck(ctx_, ring_file, 198, kChkOpPaidRing, b.data()), yes ? 0 : -47);
    EXPECT_EQ(bridge.PendingAnswers(), 0u);
    EXPECT_EQ(g_remoteCalls, 1);
    EXPECT_EQ(g_remoteReg, 4);
    // A request posted twice would move the position by 2. Storing a check twice does no such
    // harm, since it replaces the same slot.
    EXPECT_EQ(BackChkIdx(0), before + (yes ? 1 : 0));
  }
  SetCheckMasterSend(nullptr);
  SetBridge(nullptr);
}

// -36 is an answer from a master that was reached, whereas -47 means that none came.
int MasterAnswersNoCheck(remote_global*, int reg, int, int, int, uint8_t*) {
  ++g_remoteCalls;
  g_remoteReg = reg;
  return -36;
}

// A master that answers an error was reached: the error is the result and
// nobody is asked to move the master.
TEST_F(CheckStoreTest, AMasterThatAnswersAnErrorKeepsItsPlace) {
  RecordingBridge bridge([](const std::string&) {});
  SetBridge(&bridge);
  SetCheckMasterSend(MasterSend);
  SetCheckRemote(MasterAnswersNoCheck);
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 4), 0);
  ASSERT_EQ(SetOptBcd(smode::kBackupCheckRegister[0], 1), 0);
  // Queued once for both operations and never used up. If the question were asked, this yes would
  // move the master and the checks below would fail.
  bridge.QueueAnswer("yes");
  for (int op : {int(kChkOpOpen), int(kChkOpList)}) {
    SCOPED_TRACE(op);
    g_masterSent = 0;
    g_remoteCalls = 0;
    Buf b = Req(41);
    EXPECT_EQ(MngCheck(ctx_, F_CHK_TBL1, 197, op, b.data()), -36);
    EXPECT_EQ(bridge.PendingAnswers(), 1u);  // not asked
    EXPECT_EQ(g_remoteCalls, 1);
    EXPECT_EQ(g_masterSent, 0);
    EXPECT_EQ(OptBcdValue(smode::kCheckRegister[0]), 4);
  }
  SetCheckMasterSend(nullptr);
  SetBridge(nullptr);
}

// A store killed at any instant leaves the check as it was or as stored,
// and the used count agrees with the occupied slots.
TEST_F(CheckStoreTest, AStoreCutShortIsWholeAfterRestart) {
  Make(1, 0, kLines);
  // A fixed seed gives the same sequence of random values in each run.
  std::mt19937 rng(7);
  for (int round = 0; round < 12; ++round) {
    kill_result kr = KillChildAtRandom(
        [&](int done) {
          // Loops until it is killed. Odd values store check 2 and even ones check 1. The total
          // and all line bytes get the same value, so a mixture of two stores shows up as a
          // mismatch.
          for (uint8_t v = 1;; ++v) {
            Buf b = Req(uint64_t(1 + (v & 1)));
            b.h().uwLines = kLines;
            b.h().slTotal = v;
            std::memset(b.data() + kCheckHeadSize, v, kLines * kItemRecSize);
            // The three steps exit with different codes, so a failure in the child can be told
            // from the kill.
            if (Op(kChkOpStore, b) != 0) _exit(3);
            Buf d = Req(2);
            // Every fourth value deletes check 2, which the value before had stored, so that a
            // kill can also fall into a delete or into adding a check anew.
            if ((v & 3) == 0 && Op(kChkOpDelete, d) != 0) _exit(4);
            if (write(done, "x", 1) != 1) _exit(5);
          }
        },
        rng, 3000);
    ASSERT_TRUE(kr.stepped);
    // The slots are examined only after the restart. Later rounds go on from whatever this one
    // left in the file.
    Restart();
    int occupied = 0;
    for (int slot = 0; slot < paxFileTab[F_CHK_TBL1].max; ++slot) {
      std::vector<uint8_t> rec(kBufSize);
      ASSERT_EQ(GetChkRec(F_CHK_TBL1, slot, 0, kLines, rec.data()), 0);
      const check_head& h = *reinterpret_cast<check_head*>(rec.data());
      if (GetNo(h.aubNumber) == 0) continue;
      ++occupied;
      // Check 1 as made above has total 0 and lines filled with 1 to 50, so the pattern does not
      // apply to it. It was counted before this line, since its slot is occupied.
      if (h.slTotal == 0) continue;  // never stored over
      for (int i = 0; i < kLines * kItemRecSize; ++i)
        ASSERT_EQ(rec[kCheckHeadSize + i], uint8_t(h.slTotal)) << "round " << round << " slot " << slot;
    }
    EXPECT_EQ(occupied, Used()) << "round " << round;
  }
}

}  // namespace
