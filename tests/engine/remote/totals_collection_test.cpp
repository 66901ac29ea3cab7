// Totals of terminal 2 (a test terminal on 127.0.0.12 answering as the
// command table lays out) collected into this terminal's level C files, the
// merge rules on small totals files, grand totals and remote resets.
#include "engine/remote/totals_collection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine_fixture.h"
#include "net/fake_terminal.h"
#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/mem_alloc.h"
#include "store/plu.h"
#include "store/shell_state.h"
#include "store/sysvars.h"

namespace {

// Collects totals from a fake terminal 2 into the level C files and checks both the requests sent
// and the records that result. Remote plays the other terminal's files, FakeTerminal notes each
// packet it gets, and FileCol, FileColEach, GrandCol, ComZClr and ComZFile are called as the
// asking side. The merge tests skip the network and pass one fragment straight to XzColn. Field
// widths depend on the current memory allocation, so a test that changes it does so before it lays
// out entries or expected totals.
constexpr int kFinC = 288, kPluC = 292, kStockC = 316;

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
// Stores the low 16 bits, low byte first, as U16 reads them: 700 (0x02BC) becomes 0xBC, 0x02.
void PutU16(uint8_t* p, int v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// The width of a count is asked for on each call, because Apply can change it in the middle of a
// test.
int W1() { return CountSize(*MemAllocRec()); }
// The amount takes what the count leaves of a counter, so W1() + W2() is the size of one totals
// pair.
int W2() { return CounterSize(*MemAllocRec()) - W1(); }

// A signed packed-BCD field of `width` bytes.
std::vector<uint8_t> Bcd(long v, int width) {
  std::vector<uint8_t> out(size_t(width), 0);
  // The conversion reads 4 bytes, so the value is narrowed first and has to fit 32 bits.
  const int32_t x = int32_t(v);
  EXPECT_EQ(BcdChg(LF, &x, 4, out.data(), uint16_t(width)), 0);
  return out;
}
// The reverse of Bcd: the signed packed field is turned back into a number. A field that cannot be
// converted fails the test, but the test goes on.
long Value(const uint8_t* p, int width) {
  int32_t x = 0;
  EXPECT_EQ(BcdChg(FL, p, uint16_t(width), &x, 4), 0);
  return x;
}
// A totals pair: count, then amount.
std::vector<uint8_t> PairBytes(long count, long amount) {
  std::vector<uint8_t> p = Bcd(count, W1());
  const std::vector<uint8_t> a = Bcd(amount, W2());
  p.insert(p.end(), a.begin(), a.end());
  return p;
}
// Writes W1() + W2() bytes, so the buffer must have that much room at the given place. What was
// there before is fully overwritten.
void PutPair(uint8_t* at, long count, long amount) {
  const std::vector<uint8_t> p = PairBytes(count, amount);
  std::memcpy(at, p.data(), p.size());
}
std::pair<long, long> PairAt(const uint8_t* at) { return {Value(at, W1()), Value(at + W1(), W2())}; }

// Reads a stored record through the file layer, using the record size from the file table. If the
// read fails, the test is marked failed and goes on with whatever the buffer holds.
std::vector<uint8_t> Record(int file, int record) {
  std::vector<uint8_t> rec(paxFileTab[file].size);
  EXPECT_GE(GetFileRec(file, uint16_t(record), 1, rec.data(), rec.size()), 0) << "file " << file;
  return rec;
}
// The ASSERT leaves only this helper, so after a failed write the calling test runs on, already
// marked as failed.
void SetRecord(int file, int record, const std::vector<uint8_t>& rec) {
  ASSERT_EQ(PutFileRec(file, uint16_t(record), 1, rec.data(), rec.size()), 0) << "file " << file;
}

// Builds a PLU code of 18 digits in 9 bytes, two digits a byte from the right: 123456 ends in
// 0x12, 0x34, 0x56 behind six zero bytes.
std::vector<uint8_t> Code(uint64_t v) {
  std::vector<uint8_t> c(9, 0);
  for (int i = 8; i >= 0; --i, v /= 100) c[size_t(i)] = ToBcdByte(int(v % 100));
  return c;
}

// Terminal 2's answers: file info with `used` records, and records from
// `records` (entry bytes by first entry) behind the echoed request.
struct Remote {
  int used = 0;
  int entry = 0;                     // bytes of one entry
  std::vector<uint8_t> entries;      // used x entry bytes
  std::function<std::vector<uint8_t>(const ni_packet&)> fragment_answer;  // overrides when set

  // A file info request gets the used count in bytes 5 and 6. Any other command is treated as a
  // request for records.
  std::vector<uint8_t> operator()(const ni_packet& r) const {
    if (r.command == 0x3607) {
      std::vector<uint8_t> p(7, 0);
      PutU16(&p[5], used);
      return NiReply(r, p);
    }
    if (fragment_answer) {
      std::vector<uint8_t> a = fragment_answer(r);
      // An empty vector for the fragment that starts at record 0 means the normal answer below.
      // For a later fragment it is passed on as it is, which closes the link.
      if (!a.empty() || U16(r.data + 3) != 0) return a;
    }
    std::vector<uint8_t> p(r.data, r.data + 9);
    // First record and count are turned into byte positions: first 298, count 298 and entries of
    // 10 bytes give bytes 2980 to 5959.
    const size_t from = size_t(U16(r.data + 3)) * size_t(entry), bytes = size_t(U16(r.data + 7)) * size_t(entry);
    // A range beyond the prepared entries is answered with zeros of the right length, so a test
    // that looks only at requests need not fill in any entries.
    if (from + bytes <= entries.size()) p.insert(p.end(), entries.begin() + long(from), entries.begin() + long(from + bytes));
    else p.resize(9 + bytes, 0);
    return NiReply(r, p);
  }
};

class TotalsCollectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so this check stops the
    // rest from running on an engine that is not set up.
    if (HasFatalFailure()) return;
    SetSetting("net.installation_id", "");
    // The number of the last terminal found off line is cleared, so that a later value comes from
    // the test itself.
    Shell().SetOffReg(0);
  }
  // A memory allocation whose counts are one digit wide: the stock of a PLU
  // is one byte, its entry 10 bytes with the code, 298 to a fragment.
  void OneDigitCounts() {
    // The change is made on a copy, and Apply puts it in force as a whole.
    alloc_para a = *MemAllocRec();
    a.uwCntDigits = 1;
    ASSERT_GE(Apply(a), 0);
    // The tests rely on entries of 9 code bytes and 1 stock byte. 2983 bytes hold 298 of them,
    // from which the fragment limits in the tables follow.
    ASSERT_EQ(paxFileTab[F_PLU_STK].size, 1);
  }
};

TEST_F(TotalsCollectionTest, FragmentsCarryTheirShareOfTheRecordsWithTheirFlags) {
  OneDigitCounts();
  struct Frag {
    uint16_t flags;
    int first, count;
  };
  // 700 records split into 298 + 298 + 104. Bit 0x04 marks the first fragment and 0x08 the last,
  // so a single one has both. 596 is exactly two fragments and must not be followed by an empty
  // third. The slot picks the upper bits, 0x20 for slot 0 and 0x10 for slot 1. With no records,
  // just the file info is asked for.
  struct Case {
    int used, slot;
    std::vector<Frag> frags;
  } cases[] = {
      {700, 0, {{0x24, 0, 298}, {0x20, 298, 298}, {0x28, 596, 104}}},
      {298, 0, {{0x2C, 0, 298}}},
      {596, 0, {{0x24, 0, 298}, {0x28, 298, 298}}},
      {700, 1, {{0x14, 0, 298}, {0x10, 298, 298}, {0x18, 596, 104}}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("used " + std::to_string(c.used) + " slot " + std::to_string(c.slot));
    Remote remote;
    remote.used = c.used;
    remote.entry = 10;
    // A new terminal for each case keeps its list of requests apart from those of the case before.
    FakeTerminal t2(2, remote, 0, true);
    EXPECT_EQ(FileCol(kColAddX, 2, F_PLU_STK, kStockC, c.slot), 0);
    const std::vector<ni_packet> seen = t2.requests();
    // One request for the file info comes before the fragments. The size is asserted since the
    // loop below indexes seen by fragment number.
    ASSERT_EQ(seen.size(), 1 + c.frags.size());
    // The number of records is that of the other terminal's PLU file.
    EXPECT_EQ(seen[0].command, 0x3607);
    EXPECT_EQ(U16(seen[0].data + 1), F_PLU);
    // Each request is a bare 9-byte header, with the first record in bytes 3 and 4 and the count
    // in bytes 7 and 8.
    for (size_t k = 0; k < c.frags.size(); ++k) {
      const ni_packet& r = seen[k + 1];
      EXPECT_EQ(r.command, kColAddX);
      EXPECT_EQ(r.flags, c.frags[k].flags) << "fragment " << k;
      EXPECT_EQ(r.length, 9);
      EXPECT_EQ(r.data[0], 8);
      EXPECT_EQ(U16(r.data + 1), F_PLU_STK);
      EXPECT_EQ(U16(r.data + 3), c.frags[k].first);
      EXPECT_EQ(U16(r.data + 7), c.frags[k].count);
    }
  }
}

// A terminal serves every request of a link: the fragments of one
// collection go on one link (the file info before them on its own). One
// that takes a single request a link, and resets a link on which more were
// sent ahead, still gives every fragment, each on a link of its own.
TEST_F(TotalsCollectionTest, FragmentsShareOneLinkWithATerminalThatKeepsItAndComeFromOneThatDoesNot) {
  OneDigitCounts();
  Remote remote;
  remote.used = 700;
  remote.entry = 10;
  remote.entries.assign(7000, 0);
  // One PLU for each of the three fragments, at records 7, 305 and 603, so a fragment that was
  // lost or merged twice shows in the stock of its own PLU.
  const uint64_t codes[] = {811, 812, 813};
  for (int k = 0; k < 3; ++k) {
    const std::vector<uint8_t> cd = Code(codes[k]);
    std::memcpy(&remote.entries[size_t(298 * k + 7) * 10], cd.data(), 9);
    remote.entries[size_t(298 * k + 7) * 10 + 9] = 0x1C;  // stock 1
  }
  // Both rounds add into the same file, which is not cleared in between.
  for (const bool keeps : {true, false}) {
    SCOPED_TRACE(keeps ? "keeps its links" : "one request a link");
    FakeTerminal t2(2, remote, 0, keeps);
    EXPECT_EQ(FileCol(kColAddX, 2, F_PLU_STK, kStockC, 0), 0);
    const std::vector<ni_packet> seen = t2.requests();
    // The number of requests is checked only for the terminal that keeps its links: one file info
    // and three fragments over two links. The other may be asked again for fragments sent ahead,
    // so there just the totals count.
    if (keeps) {
      ASSERT_EQ(seen.size(), 4u);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(U16(seen[size_t(k) + 1].data + 3), 298 * k);
      EXPECT_EQ(t2.links(), 2);
    }
    for (const uint64_t code : codes) {
      int position = 0, record = 0;
      // The PLUs were not set up by the test. Finding them shows that the collection made them,
      // and the record number is then used to look into the stock file.
      ASSERT_GE(BinSrh(Code(code).data(), &position, &record), 0) << code;
      EXPECT_EQ(Record(kStockC, record)[0], keeps ? 0x1C : 0x2C) << code;  // one more each collection
    }
  }
}

TEST_F(TotalsCollectionTest, FinancialTotalsAreAddedOrCopiedByTheCommand) {
  const int size = paxFileTab[F_FIN1].size;
  const int used = paxFileTab[F_FIN1].used;
  ASSERT_EQ(size, W1() + W2());
  // Records 0, 5 and 7 are used below, so the file must have more than 7 in use.
  ASSERT_GT(used, 7);
  Remote remote;
  remote.entry = size;
  remote.entries.assign(size_t(used) * size_t(size), 0);
  PutPair(&remote.entries[0], 2, 150);
  PutPair(&remote.entries[5 * size_t(size)], 1, -30);
  // Record 0 has totals on both sides, record 5 only on the other terminal and record 7 only here.
  // Adding gives 1 + 2 = 3 and 100 + 150 = 250 for record 0 and leaves record 7 alone. Copying
  // replaces all three, so record 7 becomes zero.
  struct Case {
    uint16_t command;
    std::pair<long, long> rec0, rec5, rec7;
  } cases[] = {
      {kColAddX, {3, 250}, {1, -30}, {4, 40}},
      {kColAddZ, {3, 250}, {1, -30}, {4, 40}},
      {kColCopyX, {2, 150}, {1, -30}, {0, 0}},
      {kColCopyZ, {2, 150}, {1, -30}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Each case starts from the same contents, otherwise the sums of the previous command would
    // still be in the file.
    ZeroFile(kFinC, 0);
    std::vector<uint8_t> rec(size_t(size), 0);
    PutPair(rec.data(), 1, 100);
    SetRecord(kFinC, 0, rec);
    PutPair(rec.data(), 4, 40);
    SetRecord(kFinC, 7, rec);
    FakeTerminal t2(2, remote);
    EXPECT_EQ(FileCol(c.command, 2, F_FIN1, kFinC, 0), 0);
    EXPECT_EQ(t2.requests().size(), 1u);  // 250 records of a pair: one fragment, no file info
    EXPECT_EQ(PairAt(Record(kFinC, 0).data()), c.rec0);
    EXPECT_EQ(PairAt(Record(kFinC, 5).data()), c.rec5);
    EXPECT_EQ(PairAt(Record(kFinC, 7).data()), c.rec7);
    // The command is remembered after the collection, whichever of the four it was.
    EXPECT_EQ(LastColCommand(), c.command);
  }
}

TEST_F(TotalsCollectionTest, ThisTerminalsTotalsAreReadHereWithoutSending) {
  const int size = paxFileTab[F_FIN1].size;
  std::vector<uint8_t> rec(size_t(size), 0);
  PutPair(rec.data(), 1, 10);
  SetRecord(F_FIN1, 3, rec);
  PutPair(rec.data(), 2, 5);
  SetRecord(kFinC, 3, rec);
  // A terminal listens under this terminal's own number merely to show that nothing is sent to it.
  // The 3 and 15 come from the local files, 1 + 2 and 10 + 5.
  FakeTerminal t1(1, [](const ni_packet& r) { return NiResult(r, 0); });
  EXPECT_EQ(FileCol(kColAddX, 1, F_FIN1, kFinC, 0), 0);
  EXPECT_TRUE(t1.requests().empty());
  EXPECT_EQ(PairAt(Record(kFinC, 3).data()), (std::pair<long, long>{3, 15}));
}

// A PLU sold on terminal 2 that this terminal does not know is made here
// with default fields and gets its totals; a known PLU adds them to its own;
// deleted entries and entries without totals are passed over.
TEST_F(TotalsCollectionTest, PluTotalsFindOrMakeTheirPluHere) {
  const int size = paxFileTab[F_PLU1].size;
  const int w1 = W1();
  // A PLU totals record begins with two fields as wide as a count, and the pair of count and
  // amount follows at 2 * w1.
  ASSERT_GE(size, 2 * w1 + W1() + W2());
  uint8_t known_code[9];
  ASSERT_EQ(GetPLUCode(0, known_code), 0);
  const std::vector<uint8_t> known(known_code, known_code + 9);
  // Builds code and totals as one entry. The quantity goes into the first field, the second stays
  // 0, and with three zeros the whole totals part is left empty.
  auto entry = [&](const std::vector<uint8_t>& code, long qty, long count, long amount) {
    std::vector<uint8_t> e = code;
    e.resize(9 + size_t(size), 0);
    if (qty || count || amount) {
      const std::vector<uint8_t> q = Bcd(qty, w1);
      std::memcpy(&e[9], q.data(), q.size());
      PutPair(&e[9 + 2 * size_t(w1)], count, amount);
    }
    return e;
  };
  std::vector<uint8_t> deleted = Code(777);
  // A first code byte of 0xFF marks the entry as deleted. It still carries totals, so it is passed
  // over because of the mark and not for being empty.
  deleted[0] = 0xFF;
  Remote remote;
  remote.entry = 9 + size;
  for (const auto& e : {entry(Code(123456), 2, 2, 500), entry(known, 1, 1, 100), entry(deleted, 1, 1, 1),
                        entry(Code(999), 0, 0, 0)})
    remote.entries.insert(remote.entries.end(), e.begin(), e.end());
  remote.used = 4;
  std::vector<uint8_t> own(size_t(size), 0);
  // PLU record 0 is the known PLU, and its totals sit under the same record number in the level C
  // file. 1 and 100 there plus 1 and 100 from terminal 2 give 2 and 200.
  PutPair(&own[2 * size_t(w1)], 1, 100);
  SetRecord(kPluC, 0, own);
  const int plus = PluCount();

  FakeTerminal t2(2, remote);
  ASSERT_EQ(FileCol(kColAddX, 2, F_PLU1, kPluC, 0), 0);

  // Of the four entries just one makes a new PLU: the known one is found, and the deleted one and
  // the one without totals are skipped.
  EXPECT_EQ(PluCount(), plus + 1);
  int position = 0, record = 0;
  ASSERT_GE(BinSrh(Code(123456).data(), &position, &record), 0);
  // The record number found by the code serves both the PLU file and its totals file.
  price_plu_main plu{};
  ASSERT_GE(GetFileRec(F_PLU, uint16_t(record), 1, &plu, size_t(paxFileTab[F_PLU].size)), 0);
  // The description made for a new PLU is its code without leading zeros. The length is limited to
  // 20, as a full field need not end in a zero byte.
  EXPECT_EQ(std::string(plu.acDesc, strnlen(plu.acDesc, 20)), "PLU123456");
  EXPECT_EQ(plu.ubGroup, 1);
  EXPECT_EQ(plu.aubStatus[1], 1);
  EXPECT_EQ(plu.ubFlags & (kPluPreset | kPluOverride), kPluPreset | kPluOverride);
  EXPECT_EQ(plu.axLevel[0].ubLevel, 1);
  const std::vector<uint8_t> made = Record(kPluC, record);
  EXPECT_EQ(Value(made.data(), w1), 2);
  EXPECT_EQ(PairAt(&made[2 * size_t(w1)]), (std::pair<long, long>{2, 500}));
  EXPECT_EQ(PairAt(&Record(kPluC, 0)[2 * size_t(w1)]), (std::pair<long, long>{2, 200}));
  EXPECT_LT(BinSrh(Code(999).data(), &position, &record), 0);
  EXPECT_LT(BinSrh(deleted.data(), &position, &record), 0);
}

// A fragment that fails ends the collection there: what came before stays
// merged, nothing of the failed fragment is taken.
TEST_F(TotalsCollectionTest, AFailedFragmentEndsTheCollectionWithTheTerminalOffLine) {
  OneDigitCounts();
  struct Case {
    const char* what;
    bool close;  // else an answer shorter than the records asked for
  } cases[] = {{"link closed", true}, {"short answer", false}};
  // The codes run on through both cases, so a PLU made in the first cannot be mistaken for a
  // result of the second.
  int code = 500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t first_code = uint64_t(++code), second_code = uint64_t(++code);
    Remote remote;
    remote.used = 700;
    remote.entry = 10;
    remote.entries.assign(7000, 0);
    auto put = [&](int at, uint64_t v) {
      const std::vector<uint8_t> cd = Code(v);
      std::memcpy(&remote.entries[size_t(at) * 10], cd.data(), 9);
      remote.entries[size_t(at) * 10 + 9] = 0x3C;  // stock 3
    };
    // Records 5, 300 and 600 lie in the first, second and third fragment. Only the first of them
    // arrives complete.
    put(5, first_code);
    put(300, second_code);
    const uint64_t third_code = uint64_t(++code);
    put(600, third_code);
    const bool close = c.close;
    // The fragment from record 0 gets the normal answer. Later ones either close the link or bring
    // 100 records where more were asked for, and both must end as off line.
    remote.fragment_answer = [close](const ni_packet& r) -> std::vector<uint8_t> {
      if (U16(r.data + 3) == 0) return {};
      if (close) return {};
      std::vector<uint8_t> p(r.data, r.data + 9);
      p.resize(9 + 10 * 100, 0);  // 100 of the 298 records
      return NiReply(r, p);
    };
    FakeTerminal t2(2, remote);
    // Cleared for each case, because the first one leaves a 2 behind.
    Shell().SetOffReg(0);
    EXPECT_EQ(FileCol(kColAddZ, 2, F_PLU_STK, kStockC, 0), kNiOffline);
    EXPECT_EQ(Shell().OffReg(), 2);
    int position = 0, record = 0;
    ASSERT_GE(BinSrh(Code(first_code).data(), &position, &record), 0);
    // The stock of 3 from the first fragment is still there although the collection as a whole
    // failed.
    EXPECT_EQ(Record(kStockC, record)[0], 0x3C);
    // Neither the failed fragment nor one behind it (asked ahead) is taken.
    EXPECT_LT(BinSrh(Code(second_code).data(), &position, &record), 0);
    EXPECT_LT(BinSrh(Code(third_code).data(), &position, &record), 0);
  }
}

// Terminals asked at once: each gets its own result, and one off line (or
// out of range) leaves the others' totals added.
TEST_F(TotalsCollectionTest, SeveralTerminalsAtOnceEachWithItsResult) {
  OneDigitCounts();
  const std::vector<uint8_t> code = Code(902);
  Remote remote;
  remote.used = 700;
  remote.entry = 10;
  remote.entries.assign(7000, 0);
  // Record 400 lies in the second fragment, records 298 to 595, so the total arrives only if the
  // collection goes on past the first.
  std::memcpy(&remote.entries[400 * 10], code.data(), 9);
  remote.entries[400 * 10 + 9] = 0x1C;  // stock 1, in the second fragment
  FakeTerminal t2(2, remote, 0, true);
  const int terminals[] = {2, 3, 1, 0};  // 3: nobody listens; 1: this terminal
  // The results start at 1, which is none of the expected values, so an entry that was not filled
  // in would show.
  int results[4] = {1, 1, 1, 1};
  FileColEach(kColAddX, terminals, F_PLU_STK, kStockC, 0, results);
  EXPECT_EQ(std::vector<int>(results, results + 4), (std::vector<int>{0, kNiOffline, 0, -51}));
  int position = 0, record = 0;
  ASSERT_GE(BinSrh(code.data(), &position, &record), 0);
  // The stock is 1 from terminal 2 alone. The terminals that failed and this terminal's own stock
  // add nothing to it.
  EXPECT_EQ(Record(kStockC, record)[0], 0x1C);
}

TEST_F(TotalsCollectionTest, FilesThatCannotBeCollectedAndTerminalsOutOfRange) {
  // The terminal would answer -36 to any request, so a -69 or -51 has to come from the checks made
  // before sending.
  FakeTerminal t2(2, [](const ni_packet& r) { return NiResult(r, -36); });
  EXPECT_EQ(FileCol(kColAddX, 2, F_PLU, kPluC, 0), -69);
  EXPECT_EQ(LastColCommand(), kColAddX);  // kept even so
  EXPECT_EQ(FileCol(kColAddZ, 2, kFinC, kFinC, 0), -69);
  EXPECT_EQ(FileCol(kColAddZ, 2, 108, kFinC, 0), -69);
  // Terminal numbers run from 1 to 32, and the values on either side are refused without a packet
  // being sent.
  EXPECT_EQ(FileCol(kColAddX, 0, F_FIN1, kFinC, 0), -51);
  EXPECT_EQ(FileCol(kColAddX, 33, F_FIN1, kFinC, 0), -51);
  EXPECT_TRUE(t2.requests().empty());
  // A terminal that answers with an error: that error.
  EXPECT_EQ(FileCol(kColAddX, 2, F_FIN1, kFinC, 0), -36);
}

// ---- Merge rules, one fragment each into a small level C file ----

class MergeRulesTest : public TotalsCollectionTest {};

TEST_F(MergeRulesTest, PairsAreAddedPerKindAndZeroPairsLeaveTheRecordAsItWas) {
  struct Case {
    int kind, level, pairs;
  } cases[] = {{RK_GROUP, 0, 1}, {RK_FIN, 0, 1},    {RK_EMP, 0, 123}, {RK_GRPEMP, 0, 30},
               {RK_GRTM, 0, 100}, {RK_PMIX, 0, 24}, {RK_DAILY, 1, 1}, {RK_TIME, 0, 1}};
  // The record sizes in the table are given as numbers of pairs, so the test holds for any width
  // of counts and amounts.
  const int pair = W1() + W2();
  for (const Case& c : cases) {
    // The kind and level give the source file, and the same kind at level C gives the destination.
    // Both must have the same record size for the pairs to line up.
    const int source = RepFileNum(c.kind, c.level), dest = RepFileNum(c.kind, kLevelC);
    SCOPED_TRACE("kind " + std::to_string(c.kind) + ": " + std::to_string(source) + " into " + std::to_string(dest));
    ASSERT_GE(dest, 287);
    const int size = paxFileTab[source].size;
    ASSERT_EQ(size, c.pairs * pair);
    ASSERT_EQ(paxFileTab[dest].size, size);
    // Destination records 0..2: record 1 has totals that a zero source record leaves.
    std::vector<uint8_t> d(size_t(size), 0);
    PutPair(&d[0], 1, 1);
    // In a record of one pair the last pair is also the first, so this overwrites the 1, 1 above
    // and leaves 5, 50.
    PutPair(&d[size_t(size - pair)], 5, 50);
    SetRecord(dest, 0, d);
    SetRecord(dest, 1, d);
    std::vector<uint8_t> src(size_t(3 * size), 0);
    // Record 0 brings its first and last pair, record 1 stays all zero, and record 2 brings one
    // pair for an empty destination.
    PutPair(&src[0], 2, -3);
    PutPair(&src[size_t(size - pair)], 1, 7);  // the last pair of record 0 (the first when one)
    PutPair(&src[size_t(2 * size)], 4, 40);
    ASSERT_EQ(XzColn(source, dest, 0, 3, src, 1, 0), 0);
    const std::vector<uint8_t> r0 = Record(dest, 0), r1 = Record(dest, 1), r2 = Record(dest, 2);
    if (c.pairs == 1) {
      EXPECT_EQ(PairAt(r0.data()), (std::pair<long, long>{6, 57}));  // the one pair: 5,50 + 1,7
    } else {
      // The count and the amount are added separately, each with its sign: 1 + 2 = 3 and 1 - 3 =
      // -2.
      EXPECT_EQ(PairAt(r0.data()), (std::pair<long, long>{3, -2}));
      EXPECT_EQ(PairAt(&r0[size_t(size - pair)]), (std::pair<long, long>{6, 57}));
    }
    // The whole record is compared, so a zero source record may not rewrite even one byte of it.
    EXPECT_EQ(r1, d);
    EXPECT_EQ(PairAt(r2.data()), (std::pair<long, long>{4, 40}));
  }
}

TEST_F(MergeRulesTest, ProjectionCountsInventoryTimeClockAndCopies) {
  // The projection and time clock files need room in the memory allocation, so both are switched
  // on before their sizes are read.
  alloc_para a = *MemAllocRec();
  a.ubClkLvl = kLevelBit[0];
  a.ubFlags1 |= kAllocProjection;
  ASSERT_GE(Apply(a), 0);
  // Taken after Apply, as the widths belong to the allocation now in force.
  const int w1 = W1();
  {
    SCOPED_TRACE("projection: one count field each");
    const int size = paxFileTab[F_PMIXPRJ1].size;
    ASSERT_EQ(size, w1 * MemAllocRec()->uwPmixPeriods);
    std::vector<uint8_t> d(size_t(size), 0), src(size_t(size), 0);
    const std::vector<uint8_t> one = Bcd(1, w1), two = Bcd(2, w1);
    // First and last field are used, to show that the merge runs over all periods: 0 + 2 at the
    // front and 1 + 2 at the end.
    std::memcpy(&d[size_t(size - w1)], one.data(), one.size());
    std::memcpy(&src[size_t(size - w1)], two.data(), two.size());
    std::memcpy(&src[0], two.data(), two.size());
    SetRecord(320, 0, d);
    ASSERT_EQ(XzColn(F_PMIXPRJ1, 320, 0, 1, src, 1, 0), 0);
    const std::vector<uint8_t> r = Record(320, 0);
    EXPECT_EQ(Value(r.data(), w1), 2);
    EXPECT_EQ(Value(&r[size_t(size - w1)], w1), 3);
  }
  {
    SCOPED_TRACE("inventory: unsigned fields and one signed");
    ASSERT_EQ(paxFileTab[F_INV1].size, 28);
    std::vector<uint8_t> d(28, 0), src(28, 0);
    // The unsigned fields use all their digits and have no sign: 0x01, 0x23 is 123. Adding 77
    // gives 200, which tests the carry from one byte into the next.
    d[3] = 0x23, d[2] = 0x01;    // 123
    d[23] = 0x5C;                // +5
    src[3] = 0x77;               // 77
    src[23] = 0x7D;              // -7
    src[27] = 0x09;              // 9
    SetRecord(309, 1, d);
    ASSERT_EQ(XzColn(F_INV1, 309, 1, 1, src, 1, 0), 0);
    const std::vector<uint8_t> r = Record(309, 1);
    EXPECT_EQ(std::vector<uint8_t>(r.begin(), r.begin() + 4), (std::vector<uint8_t>{0, 0, 0x02, 0x00}));
    // The field at byte 20 is the signed one: +5 and -7 give -2.
    EXPECT_EQ(Value(&r[20], 4), -2);
    EXPECT_EQ(r[27], 0x09);
  }
  {
    SCOPED_TRACE("time clock: copied even when adding");
    const int size = paxFileTab[F_CLKIO1].size;
    ASSERT_GT(size, 0);
    ASSERT_EQ(paxFileTab[291].size, size);
    // The destination is filled with 0x11 and the source is nearly all zero. Equal records
    // afterwards mean the old bytes were replaced, neither added to nor kept.
    std::vector<uint8_t> d(size_t(size), 0x11), src(size_t(size), 0);
    src[0] = 0x42;
    SetRecord(291, 0, d);
    ASSERT_EQ(XzColn(F_CLKIO1, 291, 0, 1, src, 1, 0), 0);
    EXPECT_EQ(Record(291, 0), src);
  }
}

TEST_F(MergeRulesTest, NotFoundPlusAreKeptOnceAndAtMost99) {
  // The entry is held by reference, so the used count can be set here and read back after the
  // merge.
  file_entry& e = paxFileTab[F_NFPLUC];
  ASSERT_EQ(paxFileTab[F_NFOUND_PLU].size, e.size);
  // Codes 1000 to 1097 take the first 98 records, which leaves one free place below the limit of
  // 99.
  for (int i = 0; i < 98; ++i) SetRecord(F_NFPLUC, i, Code(uint64_t(1000 + i)));
  e.used = 98;
  // Packs the codes one behind another as a single fragment. The return value is 0 even if a code
  // finds no room.
  auto add = [](std::vector<uint64_t> vs) {
    std::vector<uint8_t> src;
    for (uint64_t v : vs) {
      std::vector<uint8_t> c = Code(v);
      src.insert(src.end(), c.begin(), c.end());
    }
    return XzColn(F_NFOUND_PLU, F_NFPLUC, 0, int(vs.size()), src, 1, 0);
  };
  EXPECT_EQ(add({1005, 2000, 2001}), 0);  // 1005 is there; 2000 is the 99th; 2001 finds no room
  EXPECT_EQ(e.used, 99);
  EXPECT_EQ(Record(F_NFPLUC, 98), Code(2000));
  // Looks through all 99 records, so the code that came too late may not have pushed out an
  // earlier one either.
  for (int i = 0; i < 99; ++i) EXPECT_NE(Record(F_NFPLUC, i), Code(2001));
}

TEST_F(MergeRulesTest, DestinationsOutsideLevelCAndRecordsTooLargeForAPair) {
  std::vector<uint8_t> src(4096, 0);
  src[0] = 0x1C;
  // Files 286 and 324 lie just outside the range of level C files, so nothing may be merged into
  // them.
  EXPECT_EQ(XzColn(F_GRP1, 286, 0, 1, src, 1, 0), -69);
  EXPECT_EQ(XzColn(F_GRP1, 324, 0, 1, src, 1, 0), -69);
  EXPECT_EQ(XzColn(F_PMIXPRJ1, F_PMIXPRJ1, 0, 1, src, 1, 0), -69);  // 24 counts: no record of one pair
  // Fewer bytes than the records named.
  EXPECT_EQ(XzColn(F_GRP1, 287, 0, 2, std::span<const uint8_t>(src.data(), 10), 1, 0), -57);
}

// ---- Grand totals and resets on other terminals ----

TEST_F(TotalsCollectionTest, GrandTotalsOfAnotherTerminalAreAddedIn) {
  uint8_t* grand = pxData + sysvar::kGrandTotalsC;
  std::memset(grand, 0, 30);
  // Only the first of the three 10-byte totals starts with a value, so the sums below show one
  // addition onto a total and two onto zero.
  const std::vector<uint8_t> ten = Bcd(1000, 10);
  std::memcpy(grand, ten.data(), 10);
  std::vector<uint8_t> answer_data;
  for (long v : {500L, 300L, -20L}) {
    const std::vector<uint8_t> b = Bcd(v, 10);
    answer_data.insert(answer_data.end(), b.begin(), b.end());
  }
  // The answer data is captured by reference, so shortening the vector later changes what the same
  // terminal sends next.
  FakeTerminal t2(2, [&](const ni_packet& r) {
    std::vector<uint8_t> p(r.data, r.data + 9);
    p.insert(p.end(), answer_data.begin(), answer_data.end());
    return NiReply(r, p);
  });
  ASSERT_EQ(GrandCol(2, kFinC, kNiOriginReg), 0);
  // 1000 + 500. The other two totals started at 0 and simply take 300 and -20, the sign included.
  EXPECT_EQ(Value(grand, 10), 1500);
  EXPECT_EQ(Value(grand + 10, 10), 300);
  EXPECT_EQ(Value(grand + 20, 10), -20);
  const ni_packet r = t2.requests().at(0);
  EXPECT_EQ(r.command, 0x2109);
  // The origin passed in makes up the upper bits, and first and last are both set as the request
  // is a single packet. With the other origin it is 0x1C.
  EXPECT_EQ(r.flags, 0x2C);
  EXPECT_EQ(r.length, 9);
  EXPECT_EQ(r.data[0], 8);
  EXPECT_EQ(U16(r.data + 1), kFinC);
  EXPECT_EQ(r.data[7], 1);

  // An answer without the three totals adds nothing.
  answer_data.resize(20);
  // Cleared so that the 2 read below comes from the short answer. Its 20 bytes hold only two of
  // the three totals, and not even those may be added.
  Shell().SetOffReg(0);
  EXPECT_EQ(GrandCol(2, kFinC, kNiOriginPc), kNiOffline);
  EXPECT_EQ(Shell().OffReg(), 2);
  EXPECT_EQ(Value(grand, 10), 1500);
  EXPECT_EQ(t2.requests().at(1).flags, 0x1C);

  EXPECT_EQ(GrandCol(0, kFinC, kNiOriginReg), -51);
  EXPECT_EQ(GrandCol(33, kFinC, kNiOriginReg), -51);
  // This terminal's own grand totals: the stored ones with FIN1's added.
  const std::vector<uint8_t> own = Bcd(7, 10);
  // Only the first total of this terminal is set to a new value, so 1500 becomes 1507.
  std::memcpy(pxData + sysvar::kGrandTotals, own.data(), 10);
  EXPECT_EQ(GrandCol(1, kFinC, kNiOriginReg), 0);
  EXPECT_EQ(Value(grand, 10), 1507);
}

ULONG g_slept = 0;
// Adds up the ticks asked for and returns at once, so the tests can check waiting times without
// waiting.
void CountSleep(ULONG ticks) { g_slept += ticks; }

class RemoteResetTest : public TotalsCollectionTest {
 protected:
  void SetUp() override {
    TotalsCollectionTest::SetUp();
    g_slept = 0;
    SetSleepSource(CountSleep);
  }
  void TearDown() override {
    // The counter is taken out before the base class shuts down, so no later test sleeps through
    // it.
    SetSleepSource(nullptr);
    TotalsCollectionTest::TearDown();
  }
};

TEST_F(RemoteResetTest, ABusyTerminalIsAskedThreeTimesTenSecondsApart) {
  // One wait is 1000 ticks. A wait follows each busy answer, the third included, hence 3000 ticks
  // for three requests. Any other result, good or bad, ends the attempts at once.
  struct Case {
    const char* what;
    std::vector<int32_t> answers;
    int result;
    size_t asked;
    ULONG slept;
  } cases[] = {
      {"busy three times", {-7, -7, -7}, -7, 3, 3000},
      {"busy, then done", {-7, 0}, 0, 2, 1000},
      {"done at once", {0}, 0, 1, 0},
      {"another error", {-57}, -57, 1, 0},
  };
  for (const Case& c : cases) {
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(std::string(c.what) + (which ? " (zero file)" : " (reset)"));
      g_slept = 0;
      std::atomic<size_t> n{0};
      // The last answer repeats if more requests come than planned, so one request too many shows
      // up as a wrong count and not as an exception.
      FakeTerminal t2(2, [&](const ni_packet& r) { return NiResult(r, c.answers.at(std::min(n++, c.answers.size() - 1))); });
      uint8_t options[kZOptionsSize];
      // The bytes all differ, so options that arrive shifted or cut short fail the comparison.
      for (int i = 0; i < kZOptionsSize; ++i) options[i] = uint8_t(i + 1);
      // Both calls must repeat in the same way, so every case runs through the reset and through
      // the zeroing of a file.
      const int rc = which ? ComZFile(2, kFinC, 1) : ComZClr(2, F_FIN1, 1, options, kNiOriginReg);
      EXPECT_EQ(rc, c.result);
      EXPECT_EQ(g_slept, c.slept);
      const std::vector<ni_packet> seen = t2.requests();
      ASSERT_EQ(seen.size(), c.asked);
      const ni_packet& r = seen[0];
      // Both requests are 89 bytes long, a length byte of 88 and what it counts, although the
      // zeroing is checked only for its file number.
      EXPECT_EQ(r.length, 89);
      EXPECT_EQ(r.data[0], 88);
      if (which) {
        EXPECT_EQ(r.command, 0x2408);
        EXPECT_EQ(r.flags, 0x1C);
        EXPECT_EQ(U16(r.data + 1), kFinC);
      } else {
        EXPECT_EQ(r.command, 0x4A05);
        EXPECT_EQ(r.flags, 0x2C);
        // The reset carries the file in bytes 1 and 2, the number passed after it in bytes 3 and
        // 4, and the job options from byte 5 on.
        EXPECT_EQ(U16(r.data + 1), F_FIN1);
        EXPECT_EQ(U16(r.data + 3), 1);
        EXPECT_EQ(std::memcmp(r.data + 5, options, kZOptionsSize), 0);
      }
    }
  }
}

TEST_F(RemoteResetTest, ATerminalThatClosesTheLinkIsOffLine) {
  // An empty answer makes the fake terminal close the link without replying.
  FakeTerminal t2(2, [](const ni_packet&) { return std::vector<uint8_t>{}; });
  uint8_t options[kZOptionsSize] = {};
  Shell().SetOffReg(0);
  EXPECT_EQ(ComZClr(2, F_FIN1, 1, options, kNiOriginReg), kNiOffline);
  EXPECT_EQ(Shell().OffReg(), 2);
  EXPECT_EQ(ComZFile(2, F_FIN1, 0), kNiOffline);
  // Only a busy answer leads to a wait and a new attempt. A closed link is reported at once, and
  // the terminal's number is noted as off line.
  EXPECT_EQ(g_slept, 0u);
  EXPECT_EQ(ComZFile(0, F_FIN1, 0), -51);
  EXPECT_EQ(ComZClr(33, F_FIN1, 1, options, kNiOriginReg), -51);
}

}  // namespace
