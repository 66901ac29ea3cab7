/*
 * Tests the PLU records, the index that keeps their record numbers in code order, and the chain of
 * freed records. Most tests empty the files with UseEmpty, then go through Add, which asks BinSrh
 * for the insert position and hands it to AddPLU, and Del. Later parts cover sending changes to
 * other registers, adding sales to the totals in xEcrGP, the PLUD semaphore, and look-ups compared
 * with a plain binary search of the stored index. Negative results are errors; record numbers and
 * index positions count from zero.
 */
#include "store/errors.h"
#include "store/plu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/data_root.h"
#include "platform/kernel.h"
#include "platform/kernel_probe.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/default_pgm.h"
#include "store/plu_net.h"
#include "store/record_files.h"
#include "store/store_fixture.h"
#include "store/sysvars.h"
#include "support/platform/files.h"
#include "support/platform/wait.h"

namespace {

using Code = std::array<uint8_t, 9>;

// An 18-digit code, right-aligned packed BCD.
Code MakeCode(uint64_t n) {
  Code c{};
  // Fills from the last byte backwards, low digit first: 1234 gives 0x34 in c[8] and 0x12 in c[7].
  // Digits above the eighteenth are dropped.
  for (int i = 8; i >= 0; --i) {
    c[i] = uint8_t(n % 10);
    n /= 10;
    c[i] |= uint8_t((n % 10) << 4);
    n /= 10;
  }
  return c;
}

// Gives a record that can be added as it stands. The description is padded with blanks and cut at
// the field's size, with no final zero, so it must be read by length.
price_plu_main MakePlu(uint64_t n, const char* desc = "ITEM") {
  price_plu_main p{};
  Code c = MakeCode(n);
  std::memcpy(p.aubPluCode, c.data(), 9);
  std::memset(p.acDesc, ' ', sizeof p.acDesc);
  std::memcpy(p.acDesc, desc, std::min(std::strlen(desc), sizeof p.acDesc));
  p.ubGroup = 0x01;
  p.ubFlags = kPluPreset | kPluOverride;
  for (int l = 0; l < 5; ++l) p.axLevel[l].ubLevel = uint8_t(l + 1);
  return p;
}

// Fields are compared as hex text so that a failing check prints the bytes.
std::string Hex(const uint8_t* p, size_t n) {
  std::string s;
  char b[3];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", p[i]);
    s += b;
  }
  return s;
}

// Returns the whole field with its trailing blanks, so callers compare only a prefix.
std::string Desc(const price_plu_main& p) { return std::string(p.acDesc, sizeof p.acDesc); }

// Records of PluRecSize() bytes one after the other, as stMngPLU takes them.
std::vector<uint8_t> Records(const std::vector<price_plu_main>& plus) {
  // The stride is the run-time PluRecSize(), not the size of the struct. Build the records after
  // the allocation they are meant for has been applied.
  const size_t size = size_t(PluRecSize());
  std::vector<uint8_t> out(plus.size() * size);
  for (size_t i = 0; i < plus.size(); ++i) std::memcpy(out.data() + i * size, &plus[i], size);
  return out;
}

std::vector<uint8_t> Codes(const std::vector<uint64_t>& codes) {
  std::vector<uint8_t> out;
  for (uint64_t n : codes) {
    Code c = MakeCode(n);
    out.insert(out.end(), c.begin(), c.end());
  }
  return out;
}

// Reads the first two bytes of a record. In a freed record they hold the number of the next free
// one; in a record in use they are the start of the code, so the result means something only after
// a delete.
uint16_t Link(int record) {
  uint8_t rec[kPluMaxRecSize];
  EXPECT_EQ(GetFileRec(F_PLU, uint16_t(record), 1, rec), 1);
  uint16_t v;
  std::memcpy(&v, rec, 2);
  return v;
}

// Writes the record back with only its link replaced, which lets a test damage the free chain at a
// chosen place.
void SetLink(int record, uint16_t link) {
  uint8_t rec[kPluMaxRecSize];
  ASSERT_EQ(GetFileRec(F_PLU, uint16_t(record), 1, rec), 1);
  std::memcpy(rec, &link, 2);
  ASSERT_EQ(PutFileRec(F_PLU, uint16_t(record), 1, rec), 0);
}

// The record that the next add will take, or kFreeChainEnd when no freed record is waiting.
uint16_t FreeHead() { return GetPgmU16(sysvar::kPluFreeHead); }

// Fixture for the PLU tests. Its helpers fold the two results of a search into one number, so a
// test can compare record numbers and error codes directly.
class PluTest : public StoreTest {
 protected:
  PluTest() { readyImage_ = true; }
  // Takes the sender and the bridge out again, as the bridge may be a member of the test object
  // that is about to be destroyed.
  void TearDown() override {
    SetPluSender(nullptr);
    SetBridge(nullptr);
    StoreTest::TearDown();
  }

  // Lays out `a` with no default PLUs: the PLU file and index start empty.
  void UseEmpty(const alloc_para& a) {
    // The switch is global and has to be set while Apply lays out the files. It is cleared before
    // the first assertion, which could leave the function early and let the setting reach later
    // tests.
    ubDoNotMakePlu = 1;
    int rc = Apply(a);
    ubDoNotMakePlu = 0;
    ASSERT_GE(rc, 0);
    ASSERT_EQ(PluCount(), 0);
    ASSERT_EQ(FreeHead(), kFreeChainEnd);
  }
  void UseEmpty() { UseEmpty(*MemAllocRec()); }

  // Adds a PLU where the search says it belongs: its record number or an error.
  static int Add(uint64_t n, const char* desc = "ITEM") {
    price_plu_main p = MakePlu(n, desc);
    int position = -1, record = -1;
    int rc = BinSrh(p.aubPluCode, &position, &record);
    // Only "not found" (-37) leads on to the add, because then the position is the place where the
    // code belongs. A code already there gives -1000, which cannot be taken for a record number.
    if (rc != -37) return rc == 1 ? -1000 : rc;
    return AddPLU(&p, position);
  }

  // Passes on the result of DelPLU: 1 for a deleted PLU, a negative error otherwise.
  static int Del(uint64_t n) {
    Code c = MakeCode(n);
    return DelPLU(c.data());
  }

  // Record number of a code, or the search error.
  static int RecordOf(uint64_t n) {
    Code c = MakeCode(n);
    int position = -1, record = -1;
    int rc = BinSrh(c.data(), &position, &record);
    // BinSrh returns 1 for a hit and gives the record number separately, so the two are joined
    // here. Record 0 is a valid result; test for a hit with >= 0.
    return rc == 1 ? record : rc;
  }

  // Record numbers in index order. After adding 5, 3 and 9 to an empty file this is 1, 0, 2.
  static std::vector<int> IndexRecords() {
    std::vector<int> out;
    for (int i = 0; i < PluCount(); ++i) out.push_back(Inx2Rec(i));
    return out;
  }

  // The index lists every PLU once, in strictly ascending code order.
  static void ExpectIndexSorted() {
    Code prev{};
    for (int i = 0; i < PluCount(); ++i) {
      Code c;
      ASSERT_EQ(GetPLUCode(Inx2Rec(i), c.data()), 0);
      // Comparing bytes gives numeric order because the codes are right-aligned BCD of equal
      // length. The first entry has no predecessor and is skipped, so a code of zero may stand
      // there.
      if (i > 0) {
        ASSERT_LT(std::memcmp(prev.data(), c.data(), 9), 0) << "index position " << i;
      }
      prev = c;
    }
  }
};

// ---------------------------------------------------------------- search --

TEST_F(PluTest, SearchOfAnEmptyIndexGivesNotFoundAtZero) {
  UseEmpty();
  Code c = MakeCode(5);
  // Starting at 7 shows that the search itself sets both results to zero.
  int position = 7, record = 7;
  EXPECT_EQ(BinSrh(c.data(), &position, &record), -37);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(record, 0);
  price_plu_main buf{};
  EXPECT_EQ(SrhPLU(&buf, c.data(), &position), -37);
}

TEST_F(PluTest, AddingToAnEmptyFileFillsRecordsInOrderAndIndexByCode) {
  UseEmpty();
  // Records are handed out in the order of adding, whatever the code; only the index is sorted.
  // Code 3 therefore keeps record 1 although it comes first in the index.
  EXPECT_EQ(Add(5, "FIVE"), 0);
  EXPECT_EQ(Add(3, "THREE"), 1);
  EXPECT_EQ(Add(9, "NINE"), 2);
  EXPECT_EQ(IndexRecords(), (std::vector<int>{1, 0, 2}));

  // Files that grow with the PLU file follow it.
  for (int f : {int(F_PLU), int(F_PLU_STK), int(F_PLU_MLVL), int(F_PLU1)}) {
    const uint16_t used = paxFileTab[f].used;
    EXPECT_EQ(used, 3) << "file " << f;
  }

  struct Case {
    uint64_t code;
    int rc, position, record;
  } cases[] = {{3, 1, 0, 1}, {5, 1, 1, 0}, {9, 1, 2, 2}, {1, -37, 0, -1}, {4, -37, 1, -1}, {10, -37, 3, -1}};
  // A miss gives the position of the first larger code: 4 falls between 3 and 5, hence 1, and 10
  // is above all three, hence 3, the number of PLUs. The record of a miss is not compared.
  for (const Case& k : cases) {
    Code c = MakeCode(k.code);
    int position = -1, record = -1;
    EXPECT_EQ(BinSrh(c.data(), &position, &record), k.rc) << k.code;
    EXPECT_EQ(position, k.position) << k.code;
    if (k.rc == 1) {
      EXPECT_EQ(record, k.record) << k.code;
    }
  }

  price_plu_main buf{};
  Code nine = MakeCode(9);
  int position = -1;
  // SrhPLU returns the record number itself, here 2, where BinSrh returns 1 for a hit.
  EXPECT_EQ(SrhPLU(&buf, nine.data(), &position), 2);
  EXPECT_EQ(position, 2);
  EXPECT_EQ(Desc(buf).substr(0, 4), "NINE");
}

TEST_F(PluTest, IndexFollowsTheWholeEighteenDigitsInRandomAddOrder) {
  alloc_para a = *MemAllocRec();
  // Room for exactly the 400 codes drawn below, so the file is filled to its limit unless draws
  // repeat.
  a.ulPlus = 400;
  UseEmpty(a);
  // The fixed seed gives the same codes and the same order in each run, so a failure can be
  // repeated.
  std::mt19937_64 rng(7);
  std::vector<uint64_t> codes = {1, 99, 100, 999999999999999999ull, 100000000000000000ull, 123456789012345678ull};
  while (codes.size() < 400) codes.push_back(rng() % 1000000000000000000ull);
  // Sorting brings equal draws together for unique to remove; a repeated code would make Add give
  // -1000. The shuffle then takes the order away again.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::shuffle(codes.begin(), codes.end(), rng);

  std::vector<int> records;
  for (uint64_t n : codes) records.push_back(Add(n));
  // Nothing has been deleted, so the i-th add must get record i.
  for (size_t i = 0; i < codes.size(); ++i) ASSERT_EQ(records[i], int(i)) << codes[i];
  ASSERT_EQ(PluCount(), int(codes.size()));
  ExpectIndexSorted();
  for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(RecordOf(codes[i]), int(i)) << codes[i];
}

TEST_F(PluTest, CodeWithANibbleAboveNineIsRejectedByEverySearch) {
  ASSERT_GT(PluCount(), 0);  // the default PLUs
  Code bad = MakeCode(12);
  // The last byte 0x12 becomes 0x1A, a bad low digit. The second code has a bad high digit in its
  // first byte, so both nibbles and both ends of the code are covered.
  bad[8] = 0x1A;
  Code bad_high = MakeCode(12);
  bad_high[0] = 0xF0;
  for (const Code& c : {bad, bad_high}) {
    int position = -1, record = -1;
    EXPECT_EQ(BinSrh(c.data(), &position, &record), -4) << Hex(c.data(), 9);
    price_plu_main buf{};
    EXPECT_EQ(SrhPLU(&buf, c.data(), &position), -4);
    EXPECT_EQ(DelPLU(c.data()), -4);
  }
  // A good code is still found after the refusals: among the default PLUs, code 12 is in record
  // 11.
  EXPECT_EQ(RecordOf(12), 11);
}

TEST_F(PluTest, IndexPositionMapsToRecordOnlyBelowTheNumberOfPlus) {
  UseEmpty();
  Add(5);
  Add(3);
  // With two PLUs only positions 0 and 1 can be mapped. Position 2, the number of PLUs, is a valid
  // place for an insert but has no entry to read.
  struct Case {
    int position, result;
  } cases[] = {{-1, -51}, {0, 1}, {1, 0}, {2, -51}, {65535, -51}};
  for (const Case& k : cases) EXPECT_EQ(Inx2Rec(k.position), k.result) << k.position;
}

TEST_F(PluTest, PositionOrRecordThatWouldBreakTheIndexIsRefused) {
  UseEmpty();
  Add(5);  // record 0
  Add(3);  // record 1
  Add(9);  // record 2
  // The index holds 3, 5, 9. Code 7 belongs at 2, so 0, 1 and 3 would break the order; 5 is there
  // already and is refused both at its own position and after it; 1 belongs at 0.
  struct Case {
    uint64_t code;
    int position;
  } cases[] = {{7, 0}, {7, 1}, {7, 3}, {5, 1}, {5, 2}, {1, 1}};
  for (const Case& k : cases) {
    price_plu_main p = MakePlu(k.code);
    EXPECT_EQ(AddPLU(&p, k.position), -51) << k.code << " at " << k.position;
  }
  // The position and the record passed to StUpDel must belong together.
  EXPECT_EQ(StUpDel(0, 0), -51);  // position 0 holds record 1
  // The refused calls must leave no trace in the index, the free chain or the number of records in
  // use.
  EXPECT_EQ(IndexRecords(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(FreeHead(), kFreeChainEnd);
  const uint16_t used = paxFileTab[F_PLU].used;
  EXPECT_EQ(used, 3);
}

// ------------------------------------------------------------ free chain --

TEST_F(PluTest, DeletedRecordIsReusedByTheNextAdd) {
  UseEmpty();
  Add(5);
  Add(3);
  Add(9);
  EXPECT_EQ(Del(3), 1);
  EXPECT_EQ(RecordOf(3), -37);
  EXPECT_EQ(PluCount(), 2);
  // The freed record 1 is both head and end of the chain, so its link holds the end mark.
  EXPECT_EQ(FreeHead(), 1);
  EXPECT_EQ(Link(1), kFreeChainEnd);

  // Takes freed record 1 instead of growing the file to record 3. Code 7 sorts between 5 and 9, so
  // the index becomes 0, 1, 2.
  EXPECT_EQ(Add(7), 1);
  EXPECT_EQ(FreeHead(), kFreeChainEnd);
  EXPECT_EQ(IndexRecords(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(RecordOf(5), 0);
  EXPECT_EQ(RecordOf(9), 2);
}

TEST_F(PluTest, FreedRecordsAreReusedInTheOrderTheyWereFreed) {
  UseEmpty();
  Add(5);
  Add(3);
  Add(9);
  ASSERT_EQ(Del(3), 1);  // record 1
  ASSERT_EQ(Del(9), 1);  // record 2
  // A freed record is joined to the end of the chain: the head stays at 1, and record 1 now points
  // to 2.
  EXPECT_EQ(FreeHead(), 1);
  EXPECT_EQ(Link(1), 2);
  EXPECT_EQ(Link(2), kFreeChainEnd);

  EXPECT_EQ(Add(20), 1);
  EXPECT_EQ(Add(21), 2);
  EXPECT_EQ(Add(22), 3);  // chain used up: the file grows
  EXPECT_EQ(IndexRecords(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(PluTest, BrokenFreeChainGivesFileFullAndChangesNothing) {
  struct Case {
    const char* name;
    void (*damage)();
    bool add_fails;  // the head itself is bad, so an add fails too
  } cases[] = {
      {"head beyond the records in use", [] { SetPgmU16(sysvar::kPluFreeHead, 50); }, true},
      {"link beyond the records in use", [] { SetLink(1, 77); }, false},
      {"link to itself", [] { SetLink(1, 1); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UseEmpty();
    Add(5);
    Add(3);
    Add(9);
    // Leaves a chain of just record 1, which each damage then spoils, while codes 5 and 9 stay in
    // use.
    ASSERT_EQ(Del(3), 1);
    k.damage();

    // A delete has to follow the chain to its end to join the freed record there, so a bad link
    // stops it as well as a bad head. A link to itself must give an error and not an endless loop.
    EXPECT_EQ(Del(5), -34);
    EXPECT_EQ(RecordOf(5), 0);
    EXPECT_EQ(PluCount(), 2);
    // Only the case with a bad head goes on to try an add, since the head is the record an add
    // would take.
    if (k.add_fails) {
      EXPECT_EQ(Add(7), -34);
      EXPECT_EQ(RecordOf(7), -37);
      EXPECT_EQ(PluCount(), 2);
    }
    ExpectIndexSorted();
  }
}

// -------------------------------------------------------------- deletion --

TEST_F(PluTest, DeleteOfAMissingCodeGivesNotFound) {
  UseEmpty();
  EXPECT_EQ(Del(5), -37);
  Add(5);
  EXPECT_EQ(Del(6), -37);
  EXPECT_EQ(PluCount(), 1);
}

TEST_F(PluTest, PluWithTotalsAtAKeptLevelIsNotDeleted) {
  alloc_para a = *MemAllocRec();
  // Totals are kept at two levels, in file 114 for the first and file 157 for the second. The loop
  // shows that totals in either one are enough to block a delete.
  a.ubPluLvl = kLevelBit[0] | kLevelBit[1];
  for (int file : {114, 157}) {
    SCOPED_TRACE(file);
    UseEmpty(a);
    Add(5);
    const int rec = Add(3);
    ASSERT_NE(FileAddr(file), nullptr);
    const file_entry e = paxFileTab[file];
    // Totals records are numbered like the PLU records, so a PLU's record number finds its totals.
    uint8_t* totals = FileAddr(file) + size_t(rec) * e.size;
    // Setting only the last byte shows that the whole record is examined and not just its first
    // field.
    totals[e.size - 1] = 0x1C;  // a count or amount somewhere in the record

    EXPECT_EQ(Del(3), -46);
    EXPECT_EQ(RecordOf(3), rec);
    EXPECT_EQ(PluCount(), 2);
    EXPECT_EQ(Del(5), 1);  // another PLU's totals do not matter

    // With the totals back at zero the same delete goes through, so nothing else was holding it.
    totals[e.size - 1] = 0;
    EXPECT_EQ(Del(3), 1);
  }
}

TEST_F(PluTest, NewPluStartsWithClearedTotalsStockAndCount) {
  alloc_para a = *MemAllocRec();
  a.ubPluLvl = kLevelBit[0] | kLevelBit[1];
  UseEmpty(a);
  const int rec = Add(5);
  ASSERT_EQ(Del(5), 1);
  // Left-overs of the record's earlier owner (totals were reset, stock not).
  for (int f : {114, 157, int(F_PLU_STK), int(F_PLU_MLVL)}) FileAddr(f)[size_t(rec) * paxFileTab[f].size] = 0x12;
  // The register context keeps its own copy of the totals apart from the file's memory, so it is
  // dirtied and checked separately.
  RamFileTab(&xEcrGP)[114].addr[size_t(rec) * paxFileTab[114].size] = 0x12;

  // Getting the same record back is what makes the check useful: the add has to clear what was put
  // there above.
  ASSERT_EQ(Add(6), rec);
  for (int f : {114, 157, int(F_PLU_STK), int(F_PLU_MLVL)}) {
    const file_entry e = paxFileTab[f];
    EXPECT_EQ(Hex(FileAddr(f) + size_t(rec) * e.size, e.size), std::string(2u * e.size, '0')) << "file " << f;
  }
  EXPECT_EQ(RamFileTab(&xEcrGP)[114].addr[size_t(rec) * paxFileTab[114].size], 0);
}

TEST_F(PluTest, FailedWriteThroughChangesNothing) {
  UseEmpty();
  Add(5, "FIVE");
  Add(3);
  ASSERT_EQ(Del(3), 1);  // record 1 free
  Add(4);                // and taken again
  // Without its program file the PLU record cannot be written through, so each change below must
  // fail and leave the memory as it was.
  ASSERT_EQ(std::remove((ProgramDir() + "/plu.pgm").c_str()), 0);

  EXPECT_EQ(Del(4), kErrFileNotFound);
  EXPECT_EQ(Add(7), kErrFileNotFound);
  price_plu_main p = MakePlu(5, "CHANGED");
  EXPECT_EQ(InMngPlu(kPluOpChange, 1, &p), kErrFileNotFound);

  // Still code 4 in record 1 and code 5 in record 0: the failed delete took no index entry out,
  // and the failed add put none in.
  EXPECT_EQ(IndexRecords(), (std::vector<int>{1, 0}));
  EXPECT_EQ(RecordOf(4), 1);
  EXPECT_EQ(FreeHead(), kFreeChainEnd);
  price_plu_main buf{};
  Code five = MakeCode(5);
  int position;
  ASSERT_EQ(SrhPLU(&buf, five.data(), &position), 0);
  EXPECT_EQ(Desc(buf).substr(0, 4), "FIVE");
}

// ------------------------------------------------------------------ full --

TEST_F(PluTest, FullPluFileRefusesAnotherPlu) {
  alloc_para a = *MemAllocRec();
  a.ulPlus = 3;
  UseEmpty(a);
  Add(5);
  Add(3);
  Add(9);
  // All three records are used and none is free, so both the direct add and the maintenance call
  // give -34.
  EXPECT_EQ(Add(7), -34);
  price_plu_main p = MakePlu(8);
  EXPECT_EQ(InMngPlu(kPluOpAdd, 1, &p), -34);
  EXPECT_EQ(IndexRecords(), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(RecordOf(7), -37);

  // A delete makes room again even at the limit, because the next add takes the freed record.
  ASSERT_EQ(Del(3), 1);
  EXPECT_EQ(Add(7), 1);
}

// ----------------------------------------------------------- maintenance --

TEST_F(PluTest, MaintenanceRefusesUnknownOperations) {
  const int count = PluCount();
  price_plu_main p = MakePlu(500);
  for (int op : {0, 4, -1}) {
    // Both ways into maintenance must refuse the operation before they touch a PLU, hence the
    // unchanged count below.
    EXPECT_EQ(stMngPLU(op, 1, &p, 0, 0, kPluModeLocal), -68) << op;
    EXPECT_EQ(InMngPlu(op, 1, &p), -68) << op;
  }
  EXPECT_EQ(PluCount(), count);
  EXPECT_EQ(RecordOf(500), -37);
}

TEST_F(PluTest, AddOrChangeChangesAnExistingCodeAndAddsANewOne) {
  // Add and change act alike: a code that exists is rewritten in its own record, and a new code
  // gets the next one.
  for (int op : {kPluOpAdd, kPluOpChange}) {
    SCOPED_TRACE(op);
    UseEmpty();
    ASSERT_EQ(Add(5, "OLD"), 0);
    std::vector<uint8_t> data = Records({MakePlu(5, "NEW"), MakePlu(6, "SIX")});
    EXPECT_EQ(InMngPlu(op, 2, data.data()), 0);
    EXPECT_EQ(PluCount(), 2);
    EXPECT_EQ(RecordOf(5), 0);
    EXPECT_EQ(RecordOf(6), 1);
    price_plu_main buf{};
    Code five = MakeCode(5);
    int position;
    ASSERT_EQ(SrhPLU(&buf, five.data(), &position), 0);
    EXPECT_EQ(Desc(buf).substr(0, 4), "NEW ");
  }
}

TEST_F(PluTest, MaintenanceKeepsAnErrorAndGoesOnWithTheNextItem) {
  UseEmpty();
  price_plu_main bad = MakePlu(6);
  // The low digit becomes 0x0B, so the middle item of three is the one that fails.
  bad.aubPluCode[8] = 0x6B;
  std::vector<uint8_t> adds = Records({MakePlu(5), bad, MakePlu(7)});
  // The error of the second item is returned although the third succeeds. Code 7 gets record 1, so
  // the failed item used up no record.
  EXPECT_EQ(InMngPlu(kPluOpAdd, 3, adds.data()), -4);
  EXPECT_EQ(RecordOf(5), 0);
  EXPECT_EQ(RecordOf(7), 1);
  EXPECT_EQ(PluCount(), 2);

  std::vector<uint8_t> dels = Codes({8, 5});
  // Code 8 is missing and gives the result, but code 5 after it is still deleted.
  EXPECT_EQ(InMngPlu(kPluOpDelete, 2, dels.data()), -37);
  EXPECT_EQ(RecordOf(5), -37);
  EXPECT_EQ(PluCount(), 1);
}

// -------------------------------------------------- other terminals --

struct Sent {
  int operation, reg, count, record_size, mode;
  std::vector<uint8_t> data;
};
std::vector<Sent> g_sent;
int g_failing_reg = 0;

// Stands in for the network: notes each call and fails only for g_failing_reg. The two unnamed
// arguments are not recorded.
int RecordingSender(int operation, int reg, int count, const void* records, int record_size, int, int mode) {
  const uint8_t* p = static_cast<const uint8_t*>(records);
  g_sent.push_back({operation, reg, count, record_size, mode, {p, p + size_t(count) * record_size}});
  return reg == g_failing_reg ? -1 : 0;
}

std::vector<int> SentRegs() {
  std::vector<int> regs;
  for (const Sent& s : g_sent) regs.push_back(s.reg);
  return regs;
}

// Answers questions from a prepared list, first in first out, and with 0 once the list is empty.
// It keeps what was asked so that a test can check the number and content of the questions.
class ScriptedBridge : public Bridge {
 public:
  std::deque<uint8_t> answers;
  std::vector<std::pair<int, int>> asked;  // descriptor, value
  int AreUSure(remote_global*, int desc, int value, uint8_t* answer, int) override {
    asked.emplace_back(desc, value);
    *answer = answers.empty() ? 0 : answers.front();
    if (!answers.empty()) answers.pop_front();
    return 0;
  }
};

// Adds a recording sender and a scripted bridge. This terminal is register 1 and register 2 fails,
// so the first send of an ordinary run already meets an error.
class PluNetTest : public PluTest {
 protected:
  void SetUp() override {
    PluTest::SetUp();
    // The records are global and would otherwise carry over from the test before.
    g_sent.clear();
    g_failing_reg = 2;
    SetPluSender(RecordingSender);
    SetBridge(&bridge_);
    SetRange(0x01, 0x03);  // this terminal is register 1
  }
  // Sets the register range in the system options in memory. The two bytes are BCD, so 0x10 means
  // register 10.
  static void SetRange(uint8_t first, uint8_t last) {
    uint8_t* smode = FileAddr(F_SMODE_OPT);
    ASSERT_NE(smode, nullptr);
    smode[4] = first;
    smode[5] = last;
  }
  ScriptedBridge bridge_;
};

TEST_F(PluNetTest, RegisterRangeIsLimitedByTheSystemOptionsAndTheCaller) {
  struct Case {
    uint8_t lo, hi;
    int first, last, from, to;
  } cases[] = {
      {0x01, 0x03, 1, 32, 1, 3},  {0x02, 0x10, 1, 32, 2, 10}, {0x02, 0x10, 5, 6, 5, 6},
      {0x02, 0x10, 1, 4, 2, 4},   {0x00, 0x00, 1, 32, 1, 0},  {0x05, 0x45, 1, 40, 5, 32},
      {0x40, 0x50, 1, 40, 32, 32},
  };
  // The result is the overlap of the option range and the range asked for, cut at register 32.
  // Options 5 to 45 asked for 1 to 40 give 5 to 32. Options of zero give 1 to 0, an empty range in
  // which a loop from first to last does nothing.
  for (const Case& k : cases) {
    SetRange(k.lo, k.hi);
    int from = -1, to = -1;
    GetRegRange(k.first, k.last, &from, &to);
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(k.from, k.to))
        << Hex(&k.lo, 1) << "-" << Hex(&k.hi, 1) << " asked " << k.first << "-" << k.last;
  }
}

TEST_F(PluNetTest, FailedSendAsksAndNoStopsTheSending) {
  bridge_.answers = {0};
  price_plu_main p = MakePlu(500);
  // The result is 0 even though the send failed, since it reports the change on this terminal.
  EXPECT_EQ(MngPLU(kPluOpAdd, &p), 0);
  EXPECT_GE(RecordOf(500), 0);  // this terminal's change stays made
  // Register 1 is skipped as this terminal's own, and the answer 0 ends the run before register 3.
  EXPECT_EQ(SentRegs(), std::vector<int>{2});
  EXPECT_EQ(bridge_.asked, (std::vector<std::pair<int, int>>{{232, 2}}));
}

TEST_F(PluNetTest, FailedSendAnsweredYesGoesOnWithTheNextRegister) {
  bridge_.answers = {1};
  price_plu_main p = MakePlu(500);
  EXPECT_EQ(MngPLU(kPluOpAdd, &p), 0);
  EXPECT_EQ(SentRegs(), (std::vector<int>{2, 3}));
  // Register 3 succeeds, so only the failure at register 2 leads to a question.
  EXPECT_EQ(bridge_.asked.size(), 1u);
  const Sent& s = g_sent.back();
  EXPECT_EQ(s.operation, kPluOpAdd);
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(s.record_size, PluRecSize());
  EXPECT_EQ(Hex(s.data.data(), s.data.size()), Hex(reinterpret_cast<uint8_t*>(&p), size_t(PluRecSize())));

  g_sent.clear();
  bridge_.answers = {1};
  Code c = MakeCode(500);
  EXPECT_EQ(MngPLU(kPluOpDelete, c.data()), 0);
  EXPECT_EQ(RecordOf(500), -37);
  ASSERT_EQ(g_sent.size(), 2u);
  // A delete sends just the nine-byte code, while an add sends a full record.
  EXPECT_EQ(g_sent[1].record_size, kPluCodeLen);
  EXPECT_EQ(Hex(g_sent[1].data.data(), g_sent[1].data.size()), Hex(c.data(), 9));
}

TEST_F(PluNetTest, BackOfficeMaintenanceNeverAsks) {
  SetRange(0x01, 0x05);
  g_failing_reg = 3;
  std::vector<uint8_t> data = Records({MakePlu(500), MakePlu(501)});
  // The caller's limit of 4 wins over the option range of 5. Register 3 fails, yet register 4
  // still gets the data and nobody is asked.
  EXPECT_EQ(OnMngPlu(kPluOpAdd, 2, data.data(), 1, 4), 0);
  EXPECT_EQ(SentRegs(), (std::vector<int>{2, 3, 4}));
  EXPECT_TRUE(bridge_.asked.empty());
  // Both PLUs travel in one call per register, not one call for each PLU.
  EXPECT_EQ(g_sent[0].count, 2);
  EXPECT_EQ(g_sent[0].data, data);
  EXPECT_GE(RecordOf(501), 0);
}

TEST_F(PluNetTest, LocalMaintenanceNeverSends) {
  price_plu_main p = MakePlu(500);
  // Sender and bridge are both in place here, so the empty lists below show that these calls leave
  // them alone.
  EXPECT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
  EXPECT_EQ(InMngPlu(kPluOpChange, 1, &p), 0);
  Code c = MakeCode(500);
  EXPECT_EQ(InMngPlu(kPluOpDelete, 1, c.data()), 0);
  EXPECT_TRUE(g_sent.empty());
  EXPECT_TRUE(bridge_.asked.empty());
}

// ----------------------------------------------------------------- UpPLU --

class UpPluTest : public PluTest {
 protected:
  // Price levels and layout of the PLU totals; one PLU (code 5) in record 0.
  void Layout(int levels, bool by_level, uint8_t plu_levels) {
    alloc_para a = *MemAllocRec();
    a.uwPriceLevels = uint16_t(levels);
    // Switches the one flag and keeps the others as the allocation had them.
    a.ubFlags1 = uint8_t(by_level ? a.ubFlags1 | kAllocPluByLevel : a.ubFlags1 & ~kAllocPluByLevel);
    a.ubPluLvl = plu_levels;
    UseEmpty(a);
    ASSERT_EQ(Add(5), 0);
    ASSERT_EQ(Add(6), 1);
    // n_ is the size of a count field and c_ that of a counter, a count followed by an amount. A
    // totals record has two count fields and then the counters, one for each price level or a
    // single one.
    n_ = CountSize(a);
    c_ = CounterSize(a);
  }
  // The context's copy of a level's totals record of a PLU.
  static const ram_file_entry& Ram(int file) { return RamFileTab(&xEcrGP)[file]; }
  static uint8_t* TempRec(int file, int record) { return Ram(file).addr + size_t(record) * Ram(file).size; }
  // The extra counters follow the whole block of totals records: skip max records, then c bytes
  // for each PLU before this one.
  static uint8_t* TempExtra(int file, int record, int c) {
    return Ram(file).addr + size_t(Ram(file).max) * Ram(file).size + size_t(record) * c;
  }
  int n_ = 0, c_ = 0;
};

TEST_F(UpPluTest, AddsIntoTheCountersOfTheSelectedPriceLevel) {
  struct Case {
    bool by_level;
    int price_level, counter;
  } cases[] = {{true, 0, 0}, {true, 2, 2}, {false, 2, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "by level " << k.by_level << " price level " << k.price_level);
    Layout(3, k.by_level, kLevelBit[0]);
    ASSERT_EQ(n_, 4);  // 7 count digits
    ASSERT_EQ(c_, 9);  // and 9 amount digits
    // The two calls add up to a quantity of 150 + 100 = 250 and an amount of 1250 - 1500 = -250.
    // Each also adds to one of the two count fields, giving 2 and 3.
    ASSERT_EQ(UpPLU(&xEcrGP, 150, 1250, 2, 0, k.price_level, 1, 0), 1);
    ASSERT_EQ(UpPLU(&xEcrGP, 100, -1500, 0, 3, k.price_level, 1, 0), 1);

    const uint8_t* rec = TempRec(114, 1);
    const int size = Ram(114).size;
    // Packed decimal with the sign in the last nibble, C for plus and D for minus: -250 in five
    // bytes is 000000250D.
    std::string expect = "0000002C" "0000003C";
    // Without totals by level there is one counter, and a sale at price level 2 goes into it.
    for (int i = 0; i < (k.by_level ? 3 : 1); ++i)
      expect += i == k.counter ? "0000250C" "000000250D" : "00000000" "0000000000";
    EXPECT_EQ(Hex(rec, size_t(size)), expect);
    EXPECT_EQ(Hex(TempRec(114, 0), size_t(size)), std::string(2u * size, '0'));  // other PLU
    EXPECT_EQ(Hex(FileAddr(114) + size, size_t(size)), std::string(2u * size, '0'));  // not the SRAM totals
  }
}

TEST_F(UpPluTest, ZeroAdditionsLeaveTheirFieldsAlone) {
  Layout(1, true, kLevelBit[0]);
  // Adding zero would have written a sign, 0000000C. The expected fields without any sign show
  // that they were not written; only the amount of 700 was.
  ASSERT_EQ(UpPLU(&xEcrGP, 0, 700, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(Hex(TempRec(114, 0), size_t(Ram(114).size)), "00000000" "00000000" "00000000" "000000700C");
}

TEST_F(UpPluTest, ExtraCounterIsAddedAtLevelOneOnlyWhenAsked) {
  Layout(1, true, kLevelBit[0] | kLevelBit[1]);
  ASSERT_EQ(UpPLU(&xEcrGP, 100, 250, 0, 0, 0, 1, 0), 1);
  // The last argument was 0, so the extra counter is still empty after the first sale.
  EXPECT_EQ(Hex(TempExtra(114, 1, c_), size_t(c_)), std::string(2u * c_, '0'));
  ASSERT_EQ(UpPLU(&xEcrGP, 100, 250, 0, 0, 0, 1, 1), 1);
  // Holds only the second sale, while the normal counters below hold both: 200 and 500.
  EXPECT_EQ(Hex(TempExtra(114, 1, c_), size_t(c_)), "0000100C" "000000250C");
  EXPECT_EQ(Hex(TempExtra(114, 0, c_), size_t(c_)), std::string(2u * c_, '0'));
  EXPECT_EQ(Hex(TempExtra(157, 1, c_), size_t(c_)), std::string(2u * c_, '0'));
  // Both kept levels have the sale.
  EXPECT_EQ(Hex(TempRec(114, 1) + 2 * n_, size_t(c_)), "0000200C" "000000500C");
  EXPECT_EQ(Hex(TempRec(157, 1) + 2 * n_, size_t(c_)), "0000200C" "000000500C");
}

TEST_F(UpPluTest, BadPriceLevelOrRecordIsRefused) {
  Layout(3, true, kLevelBit[0]);
  struct Case {
    // The layout has price levels 0 to 2 and PLU records 0 and 1, so each case is just outside a
    // limit or far beyond it.
    int price_level, record;
  } cases[] = {{3, 0}, {-1, 0}, {0, 2}, {0, -1}, {0, 65535}};
  for (const Case& k : cases)
    EXPECT_EQ(UpPLU(&xEcrGP, 1, 1, 1, 1, k.price_level, k.record, 1), -51) << k.price_level << "/" << k.record;
  // Covers both records, as a refused call must not have added to either.
  EXPECT_EQ(Hex(TempRec(114, 0), size_t(Ram(114).size) * 2), std::string(4u * Ram(114).size, '0'));
}

TEST_F(UpPluTest, FirstArithmeticErrorEndsTheOperation) {
  Layout(1, true, kLevelBit[0]);
  uint8_t* rec = TempRec(114, 0);
  rec[n_ + n_ - 1] = 0x0F;  // the second count field has no valid sign
  EXPECT_EQ(UpPLU(&xEcrGP, 100, 250, 1, 1, 0, 0, 1), -4);
  // The first count was added before the error and stays at 1. The bad field is unchanged and the
  // counter after it was not reached, which also fixes the order of the additions.
  EXPECT_EQ(Hex(rec, 2u * n_), "0000001C" "0000000F");
  EXPECT_EQ(Hex(rec + 2 * n_, size_t(c_)), std::string(2u * c_, '0'));
}

// ------------------------------------------------------------- semaphore --

TEST_F(PluTest, IndexChangesWaitForThePludSemaphore) {
  UseEmpty();
  Add(5);
  ULONG sem = 0;
  ASSERT_EQ(sm_ident("PLUD", 0, &sem), ERR_OK);
  // The test holds the semaphore itself, so both threads must stop at it.
  ASSERT_EQ(sm_p(sem, SM_NOWAIT, 0), ERR_OK);
  std::atomic<int> added{-100}, deleted{-100};
  std::thread adder([&] { added = Add(3); });
  std::thread deleter([&] { deleted = Del(5); });
  // Waits until both threads are queued. Checking the results earlier would prove nothing, as the
  // threads might not have started.
  ASSERT_TRUE(WaitUntil([sem] { return SemWaiters(sem) == 2; }, "both wait for PLUD"));
  EXPECT_EQ(added.load(), -100);
  EXPECT_EQ(deleted.load(), -100);
  // A look-up has to work while the semaphore is held, and still find the PLU that is waiting to
  // be deleted.
  EXPECT_EQ(RecordOf(5), 0);
  sm_v(sem);
  adder.join();
  deleter.join();
  // Either thread may go first. If the delete does, the add takes the freed record 0; if not, it
  // gets record 1. Both are right, so only the sign is checked.
  EXPECT_GE(added.load(), 0);
  EXPECT_EQ(deleted.load(), 1);
  EXPECT_GE(RecordOf(3), 0);
  EXPECT_EQ(RecordOf(5), -37);
}

TEST_F(PluTest, PludIsReleasedOnEveryFailure) {
  alloc_para a = *MemAllocRec();
  a.ulPlus = 3;
  UseEmpty(a);
  Add(5);
  Add(3);
  ULONG sem = 0;
  ASSERT_EQ(sm_ident("PLUD", 0, &sem), ERR_OK);
  // Tries to take the semaphore without waiting and gives it straight back. A failure path that
  // kept it would make this false instead of hanging the test.
  auto free_now = [&] {
    if (sm_p(sem, SM_NOWAIT, 0) != ERR_OK) return false;
    sm_v(sem);
    return true;
  };
  price_plu_main p = MakePlu(1);
  EXPECT_EQ(AddPLU(&p, 3), -51);  // position beyond the index
  EXPECT_TRUE(free_now());
  // Position 2 is past the end of the index, which holds two PLUs here.
  EXPECT_EQ(StUpDel(2, 0), -51);
  EXPECT_TRUE(free_now());
  ASSERT_EQ(Add(7), 2);
  EXPECT_EQ(Add(8), -34);  // full
  EXPECT_TRUE(free_now());
  ASSERT_EQ(Del(3), 1);
  // Record 40 lies beyond the three of the file, so the next delete fails while following the
  // chain.
  SetLink(1, 40);
  EXPECT_EQ(Del(5), -34);  // broken chain
  EXPECT_TRUE(free_now());
}

// ---------------------------------------------------- look-up agreement --

// What a binary search of the stored index and records gives, read straight
// from their memory.
struct Found {
  int rc = 0, position = 0, record = 0;
  // Compares all three fields, so a look-up must match in position and record as well as in
  // result.
  bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << "rc " << f.rc << " position " << f.position << " record " << f.record;
}

// The yardstick for the look-up tests. It uses the result codes of BinSrh but none of its code, so
// any faster way of searching can be compared with it.
Found StoredSearch(const Code& c) {
  Found f;
  for (uint8_t b : c)
    if ((b >> 4) > 9 || (b & 0x0F) > 9) return {-4, 0, 0};
  const uint8_t* inx = FileAddr(F_PLU_INX);
  const uint8_t* plu = FileAddr(F_PLU);
  if (inx == nullptr || plu == nullptr) return {-69, 0, 0};
  const file_entry& pe = paxFileTab[F_PLU];
  const int used = paxFileTab[F_PLU_INX].used;
  // An index entry takes four bytes, with the record number in the first two.
  auto rec_at = [&](int pos) {
    uint16_t r;
    std::memcpy(&r, inx + size_t(pos) * 4, 2);
    return r;
  };
  int low = 0, high = used - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const uint16_t rec = rec_at(middle);
    // An entry may point outside the PLU file. It is reported as -51 before its code is read,
    // which would be beyond the file's memory.
    if (rec >= pe.max) return {-51, 0, 0};
    const int cmp = std::memcmp(c.data(), plu + size_t(rec) * pe.size, 9);
    if (cmp == 0) return {1, middle, rec};
    if (cmp < 0) high = middle - 1;
    else low = middle + 1;
  }
  f.rc = -37;
  // low ends at the first larger code, the insert position. The record is that of the entry found
  // there, or 0 when the position is the end of the index.
  f.position = low;
  if (low < used) f.record = rec_at(low);
  return f;
}

// Compares BinSrh and SrhPLU with StoredSearch. codes_ also keeps the codes deleted since, so they
// are probed as misses.
class PluLookupTest : public PluTest {
 protected:
  // Codes 10, 20, ... so that there is room between them.
  void Fill(int count) {
    for (int i = 1; i <= count; ++i) codes_.push_back(uint64_t(10 * i));
    std::mt19937 rng(3);
    std::shuffle(codes_.begin(), codes_.end(), rng);
    // Adding in shuffled order makes record numbers differ from index positions, so mixing up the
    // two would show.
    for (uint64_t n : codes_) ASSERT_GE(Add(n), 0) << n;
  }

  // Every code there was, its neighbours, the ends of the code range and a
  // code that is not BCD give from BinSrh and SrhPLU what the stored index
  // gives.
  void ExpectAgreement(const std::string& when) {
    std::vector<Code> probes = {MakeCode(0), MakeCode(999999999999999999ull)};
    Code bad = MakeCode(10);
    bad[8] = 0x0C;
    probes.push_back(bad);
    for (uint64_t n : codes_)
      for (uint64_t m : {n - 1, n, n + 1}) probes.push_back(MakeCode(m));
    for (int pos = 0; pos < PluCount(); ++pos) {  // codes the index holds now, whatever they are
      const uint8_t* inx = FileAddr(F_PLU_INX);
      uint16_t rec;
      std::memcpy(&rec, inx + size_t(pos) * 4, 2);
      Code c;
      // An entry that points outside the PLU file has no code to probe with.
      if (rec < paxFileTab[F_PLU].max) {
        std::memcpy(c.data(), FileAddr(F_PLU) + size_t(rec) * PluRecSize(), 9);
        probes.push_back(c);
      }
    }
    int wrong = 0;
    for (const Code& c : probes) {
      const Found want = StoredSearch(c);
      Found got;
      got.rc = BinSrh(c.data(), &got.position, &got.record);
      price_plu_main buf{};
      int position = -1;
      const int srh = SrhPLU(&buf, c.data(), &position);
      // SrhPLU must also refuse a record that is inside the file but not in use, so the limit is
      // used here and max in StoredSearch. Otherwise it returns the record number in place of 1.
      const int want_srh =
          want.rc < 0 ? want.rc : want.record >= paxFileTab[F_PLU].used ? -51 : want.record;
      const bool same = got == want && srh == want_srh && position == want.position &&
                        (srh < 0 || std::memcmp(buf.aubPluCode, c.data(), 9) == 0);
      // Counts each mismatch but prints only the first five, so one broken index does not flood
      // the output.
      if (!same && wrong++ < 5)
        ADD_FAILURE() << when << ": code " << Hex(c.data(), 9) << ": BinSrh " << got << ", SrhPLU " << srh
                      << " at " << position << "; the stored index: " << want;
    }
    EXPECT_EQ(wrong, 0) << when << ": of " << probes.size() << " probes";
  }

  std::vector<uint64_t> codes_;
};

TEST_F(PluLookupTest, AgreesWithTheStoredIndexThroughAddsDeletesARestartAndAnAllocationChange) {
  alloc_para a = *MemAllocRec();
  a.ulPlus = 300;
  UseEmpty(a);
  Fill(200);
  ExpectAgreement("after adds");

  std::mt19937 rng(9);
  std::vector<uint64_t> gone = codes_;
  std::shuffle(gone.begin(), gone.end(), rng);
  gone.resize(80);
  // Takes out 80 of the 200 at random, which leaves a long chain of free records for the adds that
  // follow.
  for (uint64_t n : gone) ASSERT_EQ(Del(n), 1) << n;
  ExpectAgreement("after deletes");

  // Deleted records taken again, codes at both ends and between.
  for (uint64_t n : {5ull, 15ull, 2005ull, 999999999999999999ull}) {
    ASSERT_GE(Add(n), 0) << n;
    codes_.push_back(n);
  }
  ExpectAgreement("after adds into freed records");

  ASSERT_FALSE(Restart());
  ExpectAgreement("after a restart");
  ASSERT_EQ(Del(15), 1);
  ASSERT_GE(Add(25), 0);
  codes_.push_back(25);
  ExpectAgreement("after changes since the restart");

  // A new allocation lays the PLU file out again with the default PLUs.
  a.ulPlus = 500;
  ASSERT_GE(Apply(a), 0);
  ASSERT_GT(PluCount(), 0);
  // Most codes in codes_ are from the old layout. They are still good probes, because the expected
  // result is read from the new files.
  ExpectAgreement("after an allocation change");
}

// Writers that change the index or the records without the maintenance
// functions: the look-up follows the stored index, in order or not.
TEST_F(PluLookupTest, FollowsChangesMadeBehindItsBack) {
  struct Case {
    const char* what;
    void (*change)();
  } cases[] = {
      {"a code changed in place, still in order",
       [] {
         price_plu_main p{};
         ASSERT_EQ(GetFileRec(F_PLU, uint16_t(RecordOf(50)), 1, &p), 1);
         // 55 still lies between the neighbours 40 and 60, so the index stays sorted.
         Code c = MakeCode(55);
         std::memcpy(p.aubPluCode, c.data(), 9);
         ASSERT_EQ(PutFileRec(F_PLU, uint16_t(RecordOf(50)), 1, &p), 0);
       }},
      {"a code changed out of order",
       [] {
         price_plu_main p{};
         const int rec = RecordOf(300);
         ASSERT_EQ(GetFileRec(F_PLU, uint16_t(rec), 1, &p), 1);
         // The highest code is 400, so 5000 in the place of 300 breaks the order. A binary search
         // may then miss codes that exist, and the look-up must miss the same ones.
         Code c = MakeCode(5000);
         std::memcpy(p.aubPluCode, c.data(), 9);
         ASSERT_EQ(PutFileRec(F_PLU, uint16_t(rec), 1, &p), 0);
       }},
      {"index entries swapped through the record file",
       [] {
         uint8_t two[8];
         ASSERT_EQ(GetFileRec(F_PLU_INX, 10, 2, two), 1);
         uint8_t swapped[8];
         std::memcpy(swapped, two + 4, 4);
         std::memcpy(swapped + 4, two, 4);
         // Exchanges entries 10 and 11, which puts two neighbouring codes in the wrong order.
         ASSERT_EQ(PutFileRec(F_PLU_INX, 10, 2, swapped), 0);
       }},
      {"an index entry beyond the PLU file",
       [] {
         // A search whose path meets this entry must give -51; one that does not pass it is
         // answered as usual.
         const uint32_t beyond = uint32_t(paxFileTab[F_PLU].max) + 5;
         ASSERT_EQ(PutFileRec(F_PLU_INX, 20, 1, &beyond, sizeof beyond), 0);
       }},
      {"the count of PLUs lowered in the table", [] { paxFileTab[F_PLU_INX].used -= 3; }},
      {"the index cleared", [] { ASSERT_EQ(ZeroFile(F_PLU_INX, 1), 1); }},
      {"the PLU records cleared", [] { ASSERT_EQ(ZeroFile(F_PLU, 0), 1); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    alloc_para a = *MemAllocRec();
    a.ulPlus = 100;
    // Each case starts from a fresh layout, so damage does not carry over. Fill appends to codes_,
    // which must be emptied first.
    codes_.clear();
    UseEmpty(a);
    Fill(40);
    ExpectAgreement("before");
    k.change();
    ExpectAgreement(k.what);
  }
}

// ----------------------------------------------------------- concurrency --

// The network server or back office changes PLUs while the register task
// looks them up without taking "PLUD".
TEST_F(PluTest, LookupsFindPresentCodesWhileAnotherTaskAddsAndDeletes) {
  alloc_para a = *MemAllocRec();
  a.ulPlus = 2000;
  UseEmpty(a);
  constexpr int kKept = 600;  // even codes stay; odd codes between them come and go
  std::vector<uint8_t> kept;
  {
    std::vector<price_plu_main> plus;
    for (int i = 1; i <= kKept; ++i) plus.push_back(MakePlu(uint64_t(2 * i), "KEPT"));
    kept = Records(plus);
  }
  ASSERT_EQ(InMngPlu(kPluOpAdd, kKept, kept.data()), 0);
  std::vector<int> records(kKept + 1);
  // Kept codes are not deleted, so their record numbers must stay the same while their index
  // positions shift with each change beside them.
  for (int i = 1; i <= kKept; ++i) records[i] = RecordOf(uint64_t(2 * i));

  std::atomic<bool> stop{false};
  std::atomic<int> writer_errors{0}, writer_ops{0};
  std::thread writer([&] {
    std::mt19937 rng(11);
    std::vector<bool> present(2 * kKept + 2, false);
    while (!stop.load()) {
      // Gives only odd numbers, from 1 to 1199, so the writer does not touch a kept code.
      const int n = 2 * int(rng() % kKept) + 1;
      int rc;
      // The writer tracks what it has added, so each operation should succeed and any error
      // counts.
      if (present[n]) {
        Code c = MakeCode(uint64_t(n));
        rc = InMngPlu(kPluOpDelete, 1, c.data());
      } else {
        price_plu_main p = MakePlu(uint64_t(n), "MOVING");
        rc = InMngPlu(kPluOpAdd, 1, &p);
      }
      if (rc != 0) ++writer_errors;
      present[n] = !present[n];
      ++writer_ops;
    }
  });

  std::mt19937 rng(5);
  long lookups = 0, misses = 0;
  std::string first_miss;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < end) {
    // The clock is read only once per hundred look-ups, which leaves more of the second for
    // searching.
    for (int j = 0; j < 100; ++j, ++lookups) {
      const int i = 1 + int(rng() % kKept);
      Code c = MakeCode(uint64_t(2 * i));
      int position = -1, record = -1;
      int rc = BinSrh(c.data(), &position, &record);
      price_plu_main buf{};
      int rec2 = SrhPLU(&buf, c.data(), &position);
      // Both searches must give the record noted at the start. Code and description are checked as
      // well, since the right number could come with a record copied from elsewhere.
      if (rc != 1 || record != records[i] || rec2 != records[i] || std::memcmp(buf.aubPluCode, c.data(), 9) != 0 ||
          Desc(buf).substr(0, 4) != "KEPT") {
        if (misses++ == 0)
          first_miss = "code " + std::to_string(2 * i) + ": BinSrh " + std::to_string(rc) + " record " +
                       std::to_string(record) + ", SrhPLU " + std::to_string(rec2) + ", expected record " +
                       std::to_string(records[i]);
      }
    }
  }
  stop = true;
  writer.join();
  EXPECT_EQ(misses, 0) << "of " << lookups << " lookups; first: " << first_miss;
  EXPECT_EQ(writer_errors.load(), 0);
  // Without any change by the writer the look-ups would have had nothing to compete with.
  EXPECT_GT(writer_ops.load(), 0);
  ExpectIndexSorted();
}

// Two tasks (the GUI and the network server) change PLUs at the same time.
TEST_F(PluTest, ConcurrentMaintenanceKeepsTheIndexWhole) {
  alloc_para a = *MemAllocRec();
  a.ulPlus = 2000;
  UseEmpty(a);
  constexpr int kPerTask = 400;
  std::atomic<int> errors{0};
  // The codes of a task are 3 * i + residue. With residues 1 and 2 the tasks share no code, so any
  // error comes from working at the same time.
  auto task = [&](int residue, unsigned seed) {
    std::vector<uint64_t> codes;
    for (int i = 0; i < kPerTask; ++i) codes.push_back(uint64_t(3 * i + residue));
    std::mt19937 rng(seed);
    std::shuffle(codes.begin(), codes.end(), rng);
    for (uint64_t n : codes) {
      price_plu_main p = MakePlu(n);
      if (InMngPlu(kPluOpAdd, 1, &p) != 0) ++errors;
    }
    // Deletes every other one again (its codes of residue, below 3 * kPerTask / 2).
    for (uint64_t n : codes) {
      // The limit is 3 * 400 / 2 = 600, so each task deletes 200 of its 400 codes, and its deletes
      // can overlap with the other's adds.
      if (n >= 3 * kPerTask / 2) continue;
      Code c = MakeCode(n);
      if (InMngPlu(kPluOpDelete, 1, c.data()) != 0) ++errors;
    }
  };
  std::thread t1(task, 1, 1u), t2(task, 2, 2u);
  t1.join();
  t2.join();
  EXPECT_EQ(errors.load(), 0);
  ExpectIndexSorted();
  int expected = 0;
  for (int r : {1, 2})
    for (int i = 0; i < kPerTask; ++i) {
      const uint64_t n = uint64_t(3 * i + r);
      const bool present = n >= 3 * kPerTask / 2;
      expected += present;
      EXPECT_EQ(RecordOf(n) >= 0, present) << n;
    }
  // 200 codes from each task are left, 400 in all. The count would differ if a change to the index
  // were lost.
  EXPECT_EQ(PluCount(), expected);
}

// ------------------------------------------------------------ persistence --

TEST_F(PluTest, PlusSurviveARestartAndLieInThePluFile) {
  UseEmpty();
  Add(5, "FIVE");
  Add(3, "THREE");
  Add(9, "NINE");
  ASSERT_EQ(Del(3), 1);
  ASSERT_FALSE(Restart());

  // Code 5 is in record 0 and code 9 in record 2; the gap left by code 3 is still there after the
  // restart.
  EXPECT_EQ(IndexRecords(), (std::vector<int>{0, 2}));
  price_plu_main buf{};
  Code nine = MakeCode(9);
  int position;
  ASSERT_EQ(SrhPLU(&buf, nine.data(), &position), 2);
  EXPECT_EQ(Desc(buf).substr(0, 4), "NINE");
  EXPECT_EQ(Add(4), 1);  // the free chain survived too

  const int size = PluRecSize();
  const std::vector<uint8_t> file = ReadBytes(ProgramDir() + "/plu.pgm");
  // The file has its full size for all the records of the allocation, not only for those in use.
  ASSERT_EQ(file.size(), size_t(paxFileTab[F_PLU].max) * size);
  // Includes record 1, which was reused after the restart, so new changes must reach the file too.
  for (int rec = 0; rec < 3; ++rec) {
    uint8_t mem[kPluMaxRecSize];
    ASSERT_EQ(GetFileRec(F_PLU, uint16_t(rec), 1, mem), 1);
    EXPECT_EQ(Hex(file.data() + size_t(rec) * size, size_t(size)), Hex(mem, size_t(size))) << "record " << rec;
  }
  EXPECT_EQ(Hex(file.data() + 2u * size, 9), Hex(nine.data(), 9));
}

}  // namespace

namespace {

class NewPluDefaultTest : public StoreTest {
 protected:
  NewPluDefaultTest() { readyImage_ = true; }
};

TEST_F(NewPluDefaultTest, ANewPluGetsItsCodeAsNameAndALevelNumberPerPriceLevel) {
  alloc_para a;
  std::memcpy(&a, MemAllocRec(), sizeof a);
  a.uwPriceLevels = 3;
  ASSERT_GE(Apply(a), 0);
  struct Case {
    uint8_t code[9];
    const char* name;
  } cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0x12, 0x34}, "PLU1234"},
      {{0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78}, "PLU23456789012345678"},  // the last 17 digits
      {{0x01, 0x23, 0x45, 0x67, 0x89, 0x01, 0x23, 0x45, 0x67}, "PLU12345678901234567"},  // 17 digits: all
  };
  for (const Case& c : cases) {
    price_plu_main p{};
    // Filling with 0xEE shows which bytes the call sets and which it leaves alone.
    std::memset(&p, 0xEE, sizeof p);
    // The flag set here must still be there afterwards: the defaults are added to the flags and do
    // not replace them.
    p.ubFlags = 0x01;
    std::memcpy(p.aubPluCode, c.code, 9);
    NewPluDftSet(&p);
    // Leading zeros of the code do not appear in the name, so 0x12 0x34 at the end gives PLU1234.
    EXPECT_EQ(std::string(p.acDesc, strnlen(p.acDesc, 20)), c.name);
    EXPECT_EQ(p.ubFlags, 0x01 | kPluPreset | kPluOverride);
    EXPECT_EQ(p.ubGroup, 1);
    EXPECT_EQ(p.aubStatus[1], 1);
    EXPECT_EQ(std::memcmp(p.aubPluCode, c.code, 9), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p.axLevel[k].ubLevel, k + 1);
    EXPECT_EQ(p.axLevel[3].ubLevel, 0xEE);  // beyond the allocation's levels: untouched
  }
}

}  // namespace
