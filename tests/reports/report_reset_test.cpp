// The Z reset as the manager meets it: what a Z clears and counts, the
// grand totals and numbers of the financial Z, the question before a reset,
// resets asked by another register, the report key's checks and run, and a
// reset cut short at any instant.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "devices/media.h"
#include "devices/paper.h"
#include "engine/register/engine_init.h"
#include "engine/core/report_key.h"
#include "engine/itemz_fixture.h"
#include "engine/kill_child.h"
#include "engine/remote/request_server.h"
#include "engine/tender/grand_totals.h"
#include "net/ni_packet.h"
#include "net/ni_send.h"
#include "platform/clock.h"
#include "platform/pwfail.h"
#include "platform/sram.h"
#include "reports/report_key.h"
#include "reports/report_level.h"
#include "reports/report_print.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "reports/test_body.h"
#include "store/bcd.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/startup.h"
#include "store/sys_cfg.h"
#include "store/sysvars.h"
#include "support/platform/files.h"
#include "test_wiring.h"
#include "zoq_test_paths.h"

namespace {

constexpr int kFin1 = 110, kFin2 = 153, kGrp1 = 109, kCash1 = 112, kGrEmp1 = 139, kPluMlvl = 84, kCashier = 79,
              kPlu1 = 114, kPluStk = 97;

void ExpectGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(ZOQ_REPORTS_GOLDEN) + "/" + name;
  if (const char* u = std::getenv("ZOQ_UPDATE_GOLDEN"); u && std::string(u) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, ReadText(path)) << "golden " << name;
}

class ZResetTest : public ItemzTest {
 protected:
  ReportTableGuard table_guard_;
  void SetUp() override {
    ItemzTest::SetUp();
    xOptXz = xz_opt{};
    ClearRepOpt();
    std::memset(auwActiveReg, 0, sizeof auwActiveReg);
    Lines();
  }
  void TearDown() override {
    WireTestReports();
    ItemzTest::TearDown();
  }

  static int Records(int file) { return std::min<int>(10, paxFileTab[file].max); }
  static uint8_t* At(int file, int rec) { return FileAddr(file) + size_t(rec) * paxFileTab[file].size; }
  // Every record of the first ten given the same non-zero bytes.
  static void Fill(int file) {
    ASSERT_NE(FileAddr(file), nullptr) << "file " << file;
    std::vector<uint8_t> rec(paxFileTab[file].size, 0x11);
    for (int i = 0; i < Records(file); ++i) ASSERT_GE(PutFileRec(file, uint16_t(i), 1, rec.data(), rec.size()), 0);
  }
  static void Fill(int file, std::initializer_list<int> recs) {
    std::vector<uint8_t> rec(paxFileTab[file].size, 0x11);
    for (int r : recs) ASSERT_GE(PutFileRec(file, uint16_t(r), 1, rec.data(), rec.size()), 0);
  }
  static bool Zero(int file, int rec) {
    const uint8_t* p = At(file, rec);
    return std::all_of(p, p + paxFileTab[file].size, [](uint8_t b) { return b == 0; });
  }
  static std::vector<uint16_t> Counters() {
    std::vector<uint16_t> c(495);
    for (int i = 0; i < 495; ++i) c[size_t(i)] = GetPgmU16(sysvar::kZCounters + 2 * uint32_t(i));
    return c;
  }
  // A financial counter: count and amount (in cents).
  static void PutFin(int file, int rec, int32_t count, int32_t amount) {
    const alloc_para* a = MemAllocRec();
    const int c = a->uwCntDigits / 2 + 1, amt = a->uwAmtDigits / 2 + 1;
    std::vector<uint8_t> r(size_t(c + amt), 0);
    ASSERT_GE(BcdChg(LF, &count, 4, r.data(), uint16_t(c)), 0);
    ASSERT_GE(BcdChg(LF, &amount, 4, r.data() + c, uint16_t(amt)), 0);
    ASSERT_EQ(PutFileRec(file, uint16_t(rec), 1, r.data(), r.size()), 0);
  }
  static int32_t Grand(int which) {
    const uint8_t* p = pxData + sysvar::kGrandTotals + 10 * which;
    if (std::all_of(p, p + 10, [](uint8_t b) { return b == 0; })) return 0;
    int32_t v = 0;
    EXPECT_GE(BcdChg(FL, pxData + sysvar::kGrandTotals + 10 * which, 10, &v, 4), 0);
    return v;
  }
  static long CheckNo(int track) {
    char digits[11] = {};
    Bcd2Str(digits, pxData + sysvar::kAutoCheckNo + 5 * track, 10);
    return std::atol(digits);
  }
  static void SetCheckNo(int track, int n) {
    uint8_t* p = pxData + sysvar::kAutoCheckNo + 5 * track;
    std::memset(p, 0, 5);
    PutBcd(uint64_t(n), p, 5);
  }
  int Reset(int file, int report, int remote = 0, int asked = 1) {
    return ResetRep(file, report, &xOptXz, remote, asked);
  }
};

// ---- What a Z clears and counts ----

TEST_F(ZResetTest, EachReportClearsWhatItCoveredAndAdvancesItsOwnCounter) {
  struct Case {
    const char* what;
    int report;
    std::function<void()> job;
    int file;
    std::vector<int> cleared, kept;
    int slot;  // -1: no counter moves
  } cases[] = {
      {"an individual employee", 14, [] { xOptXz.uwEmpNo = 5; }, kCash1, {4}, {0, 3}, 43},
      {"groups 3 to 6", 18, [] { xOptXz.uwFromGroup = 3, xOptXz.uwToGroup = 6; }, kGrp1, {2, 3, 4, 5}, {1, 6}, 54},
      {"one selected group", 19, [] { xOptXz.uwGroup = 2; }, kGrp1, {1}, {0, 2}, 44},
      {"all groups", 17, [] {}, kGrp1, {0, 5, 9}, {}, 0},
      {"all employees", 13, [] {}, kCash1, {0, 4}, {}, 3},
      {"the minimum stock levels: counted only", 59, [] {}, kPluMlvl, {}, {0, 1}, 30},
      {"the clocked-in employees: no Z", 70, [] {}, kCashier, {}, {0, 1}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xOptXz = xz_opt{};
    c.job();
    Fill(c.file);
    std::vector<uint16_t> want = Counters();
    if (c.slot >= 0) ++want[size_t(c.slot)];
    ASSERT_EQ(Reset(c.file, c.report), 0);
    for (int r : c.cleared) EXPECT_TRUE(Zero(c.file, r)) << "record " << r;
    for (int r : c.kept) EXPECT_FALSE(Zero(c.file, r)) << "record " << r;
    EXPECT_EQ(Counters(), want);
  }
}

TEST_F(ZResetTest, AnEmployeeZAlsoClearsHisGroupsWithTheOption) {
  if (FileAddr(kGrEmp1) == nullptr) {
    // The allocation keeps no groups by employee: the reset says so and
    // clears nothing.
    Option(rptprt::kGroupsByEmployeeAfterEmployee, 1);
    Fill(kCash1);
    xOptXz.uwEmpNo = 5;
    EXPECT_EQ(Reset(kCash1, 14), kErrWrongFile);
    EXPECT_FALSE(Zero(kCash1, 4));
    return;
  }
  Option(rptprt::kGroupsByEmployeeAfterEmployee, 1);
  Fill(kCash1);
  Fill(kGrEmp1);
  xOptXz.uwEmpNo = 5;
  std::vector<uint16_t> want = Counters();
  ++want[43];
  ++want[55];
  ASSERT_EQ(Reset(kCash1, 14), 0);
  EXPECT_TRUE(Zero(kCash1, 4));
  EXPECT_TRUE(Zero(kGrEmp1, 4));
  EXPECT_FALSE(Zero(kGrEmp1, 3));
  EXPECT_EQ(Counters(), want);
}

TEST_F(ZResetTest, AZOfTheChangedPlusTakesTheirChangedMarksAway) {
  const uint16_t changed = AddPlu(9000000100, 100, "A", kPluPreset | kPluChanged);
  const uint16_t kept = AddPlu(9000000300, 100, "B", kPluPreset | kPluChanged | kPluInactive);
  auto marked = [](uint16_t rec) {
    price_plu_main p{};
    EXPECT_GE(GetFileRec(F_PLU, rec, 1, &p, sizeof p), 0);
    return (p.ubFlags & kPluChanged) != 0;
  };
  Fill(kPlu1, {changed, kept});
  ASSERT_EQ(Reset(kPlu1, 3), 0);
  EXPECT_TRUE(Zero(kPlu1, changed));
  EXPECT_TRUE(marked(changed)) << "a Z of all PLUs leaves the marks";

  xOptXz.ubJobFlagA = kJobAChangedPlus;
  Fill(kPlu1, {changed, kept});
  ASSERT_EQ(Reset(kPlu1, 3), 0);
  EXPECT_TRUE(Zero(kPlu1, changed));
  EXPECT_FALSE(marked(changed));
  EXPECT_TRUE(marked(kept)) << "an inactive PLU keeps its mark";
  EXPECT_EQ(ZcntValue(0, 4), 2);
}

TEST_F(ZResetTest, ResetsThatAreRefusedOrEmpty) {
  struct Case {
    const char* what;
    int report, file;
    std::function<void()> job;
    int result;
    int slot;
  } cases[] = {
      {"an employee outside the allocation", 14, kCash1, [] { xOptXz.uwEmpNo = 6; }, kErrRangeOver, -1},
      {"a group range backwards", 18, kGrp1, [] { xOptXz.uwFromGroup = 6, xOptXz.uwToGroup = 3; }, kErrRangeOver,
       -1},
      {"a PLU range backwards", 4, kPlu1, [] { xOptXz.uwPluLocFrom = 1, xOptXz.uwPluLocTo = 0; }, kErrRangeOver,
       -1},
      {"a stock range that holds no PLU", 55, kPluStk,
       [] { xOptXz.uwPluLocFrom = 1, xOptXz.uwPluLocTo = 0; }, 0, 51},
      {"the delivery Z without delivery accounts", 69, 87, [] {}, kErrMemoryNotAllocated, -1},
      {"an open-check Z of a track never reset", 41, 89, [] { SetOpt(track::kResetCheck[1], 2); }, 0, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xOptXz = xz_opt{};
    c.job();
    std::vector<uint16_t> want = Counters();
    if (c.slot >= 0) ++want[size_t(c.slot)];
    std::vector<uint8_t> before;
    if (uint8_t* p = FileAddr(c.file)) before.assign(p, p + size_t(paxFileTab[c.file].max) * paxFileTab[c.file].size);
    EXPECT_EQ(Reset(c.file, c.report), c.result);
    if (uint8_t* p = FileAddr(c.file)) {
      EXPECT_TRUE(std::equal(before.begin(), before.end(), p)) << "a record changed";
    }
    EXPECT_EQ(Counters(), want);
  }
}

TEST_F(ZResetTest, ACounterAt9998StartsAgainAndTheHeaderShowsItPlusOne) {
  InitSmsMain(1, 1);
  xSysCfg.ubJournal = 1;
  ASSERT_EQ(FirstStartSetup(1), 0);
  for (const OptBit& o : {print::kRcptTime, print::kRcptDate}) Option(o, 0);
  Option(journal::kDetailReports, 0);
  date_time now{0, 30, 15, 0, 8, 5, 2014};
  ASSERT_EQ(ClockSet(now), 0);
  for (xz_func& f : XzFunc)
    if (f.uwRptNo == 1) f.body = &FixtureReportBody;
  FixtureRecords = 3;
  PutFin(kFin1, 0, 2, 250);
  PutFin(kFin1, 1, 1, 125);
  SetPgmU16(sysvar::kZCounters + 2 * 1, 9997);
  xOptXz.uwRptNo = 1;
  xOptXz.ubXZ = 1;
  // Printed, reset, printed again: the second header counts one more, the
  // totals are gone.
  ASSERT_EQ(PrintXzReport(ctx_, 0), 0);
  ASSERT_EQ(Reset(kFin1, 1), 0);
  ASSERT_EQ(PrintXzReport(ctx_, 0), 0);
  ExpectGolden("fin_z_reset.txt", ReadText(PaperPath(13)));
  EXPECT_EQ(ZcntValue(0, 1), 9998);
  ASSERT_EQ(Reset(kFin1, 1), 0);
  EXPECT_EQ(ZcntValue(0, 1), 0) << "9998 is the last counter value";
}

// ---- The financial Z ----

TEST_F(ZResetTest, AFinancialZ1UpdatesTheGrandTotalsAndResetsTheNumbersTheOptionsName) {
  PutFin(kFin1, 86, 3, 1250);  // gross
  PutFin(kFin1, 73, 3, 1000);  // net
  PutFin(kFin1, 1, 1, 200);    // a negative total
  PutFin(kFin1, 3, 1, 50);
  SetCheckNo(0, 777);
  SetCheckNo(1, 555);
  SetOpt(track::kResetCheck[1], 1);  // track 2 at the open-check Z
  SetPgmU32(sysvar::kConsNo, 4321);
  Option(report::kResetConsecutiveNo, 1);
  uint8_t gross[10], net[10], negative[10];
  ASSERT_EQ(CalStandGrand(kFin1, gross, net, negative), 0);
  ASSERT_EQ(Reset(kFin1, 1), 0);
  EXPECT_EQ(std::memcmp(pxData + sysvar::kGrandTotals, gross, 10), 0) << "stored as the report printed them";
  EXPECT_EQ(Grand(0), 1250);
  EXPECT_EQ(Grand(1), 1000);
  EXPECT_EQ(Grand(2), 250);
  EXPECT_TRUE(Zero(kFin1, 86));
  EXPECT_EQ(CheckNo(0), 1);
  EXPECT_EQ(CheckNo(1), 555) << "track 2 is not reset at the financial Z";
  EXPECT_EQ(GetPgmU32(sysvar::kConsNo), 0u);
  EXPECT_EQ(ZcntValue(0, 1), 1);

  // The next Z adds again; with "GROSS SALE GT" the gross total goes to 0.
  PutFin(kFin1, 86, 1, 100);
  PutFin(kFin1, 73, 1, 100);
  Option(report::kResetGrossSaleGt, 1);
  ASSERT_EQ(Reset(kFin1, 1), 0);
  EXPECT_EQ(Grand(0), 0);
  EXPECT_EQ(Grand(1), 1100);

  // A financial Z at level 2 leaves the grand totals alone; with "Z COUNTER"
  // the whole table clears.
  if (FileAddr(kFin2) == nullptr) {
    // The allocation keeps one financial level: the level-2 files of a
    // wider one behave the same.
    alloc_para a = *MemAllocRec();
    a.ubFinLvl |= 0x04;
    ASSERT_GE(SetMemAllocOnProc(&a), 0);
    ASSERT_NE(FileAddr(kFin2), nullptr);
  }
  const int32_t net_before = Grand(1);
  PutFin(kFin2, 86, 1, 999);
  SetPgmU16(sysvar::kZCounters + 2 * 300, 17);
  Option(report::kResetZCounter, 1);
  ASSERT_EQ(Reset(kFin2, 1), 0);
  EXPECT_EQ(Grand(1), net_before);
  EXPECT_TRUE(Zero(kFin2, 86));
  EXPECT_EQ(Counters(), std::vector<uint16_t>(495, 0));
}

TEST_F(ZResetTest, AnsweringNoToTheQuestionLeavesEverythingAndARemoteResetNeverAsks) {
  Option(report::kConfirmBeforeReset, 1);
  Fill(kGrp1);
  bridge_.QueueAnswer("no");
  EXPECT_EQ(Reset(kGrp1, 17, 0, 0), 0);
  EXPECT_FALSE(Zero(kGrp1, 0));
  EXPECT_EQ(ZcntValue(0, 0), 0);
  EXPECT_FALSE(Tagged(Lines(), "ask").empty());

  EXPECT_EQ(Reset(kGrp1, 17, 1, 0), 0);
  EXPECT_TRUE(Zero(kGrp1, 0));
  EXPECT_EQ(ZcntValue(0, 0), 1);
  EXPECT_TRUE(Tagged(Lines(), "ask").empty());
}

TEST_F(ZResetTest, OpenChecksOnTheTrackingRegisterForbidTheZUnlessAllowed) {
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
  paxFileTab[F_CHK_TBL1].used = 1;
  EXPECT_EQ(Reset(F_CHK_TBL1, 40), kErrOpenOrders);
  EXPECT_EQ(paxFileTab[F_CHK_TBL1].used, 1);
  EXPECT_EQ(ZcntValue(0, 31), 0);
  Option(report::kAllowZWithOpenChecks[0], 1);
  SetOpt(track::kResetCheck[0], 1);
  SetCheckNo(0, 40);
  EXPECT_EQ(Reset(F_CHK_TBL1, 40), 0);
  EXPECT_EQ(paxFileTab[F_CHK_TBL1].used, 0);
  EXPECT_EQ(CheckNo(0), 1);
  EXPECT_EQ(ZcntValue(0, 31), 1);
}

TEST_F(ZResetTest, AnOpenCheckZOnARegisterThatDoesNotHoldTheTrackIsRefused) {
  // Register 30 (127.0.0.40) holds track 1 and answers nobody: its open
  // checks cannot be told, so the Z is refused unless open orders are allowed.
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 30), 0);
  SetOpt(track::kResetCheck[0], 1);
  SetCheckNo(0, 40);
  EXPECT_EQ(Reset(F_CHK_TBL1, 40), kErrOpenOrders);
  Option(report::kAllowZWithOpenChecks[0], 1);
  EXPECT_EQ(Reset(F_CHK_TBL1, 40), kErrNoTrackingData);
  EXPECT_EQ(CheckNo(0), 40);
  EXPECT_EQ(ZcntValue(0, 31), 0);
}

TEST_F(ZResetTest, TheDeliveryZClearsTheSalesOfAccountsOnly) {
  alloc_para a = *MemAllocRec();
  a.uwDelivery = 3;
  ASSERT_GE(SetMemAllocOnProc(&a), 0);
  const file_entry& e = paxFileTab[F_DELIVERY];
  ASSERT_NE(FileAddr(F_DELIVERY), nullptr);
  ASSERT_GE(e.size, 669);
  std::vector<uint8_t> account(e.size, 0), none(e.size, 0);
  account[4] = 0x42;  // account 42
  std::fill(account.begin() + 600, account.end(), 0x11);
  std::fill(none.begin() + 600, none.end(), 0x11);
  ASSERT_EQ(PutFileRec(F_DELIVERY, 0, 1, account.data(), account.size()), 0);
  ASSERT_EQ(PutFileRec(F_DELIVERY, 1, 1, none.data(), none.size()), 0);
  paxFileTab[F_DELIVERY].used = 2;
  ASSERT_EQ(Reset(F_DELIVERY, 69), 0);
  const uint8_t* kept = At(F_DELIVERY, 0);
  EXPECT_TRUE(std::all_of(kept + 658, kept + 669, [](uint8_t b) { return b == 0; })) << "the sales are cleared";
  EXPECT_EQ(kept[657], 0x11) << "the rest of the account stays";
  EXPECT_EQ(kept[4], 0x42);
  EXPECT_TRUE(std::equal(none.begin(), none.end(), At(F_DELIVERY, 1))) << "a record without an account stays";
  EXPECT_EQ(ZcntValue(0, 60), 1);
}

// ---- Resets on other registers ----

TEST_F(ZResetTest, AConsolidatedZNamesTheRegisterThatDidNotResetAndKeepsTheLocalReset) {
  // Register 30 (127.0.0.40) answers nobody.
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 30), 0);
  rep_half* z = RepHalf(17, 1);
  z->ubMode = WithNetwork(z->ubMode, 1);
  SelectReg(z->aubRegs, 1);
  SelectReg(z->aubRegs, 30);
  auwActiveReg[1] = auwActiveReg[30] = 1;
  xOptXz.ubXZ = 1;
  Fill(kGrp1);
  ASSERT_EQ(Reset(kGrp1, 17), 0);
  EXPECT_TRUE(Zero(kGrp1, 0));
  EXPECT_EQ(ZcntValue(0, 0), 1);
  EXPECT_TRUE(Has(Lines(), "errbox -47 OFF LINE! - REG:30"));

  // The stock of one PLU on the others: the same.
  uint8_t code[9] = {};
  PutBcd(11, code, 9);
  EXPECT_EQ(ClearPluStock(code), kNiOffline);
  EXPECT_TRUE(Has(Lines(), "errbox -47 OFF LINE! - REG:30"));
}

class RemoteResetServe : public ZResetTest {
 protected:
  void SetUp() override {
    ZResetTest::SetUp();
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0);
  }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
    ZResetTest::TearDown();
  }
  // A reset request of register 2 for `report` over `file`: its result.
  int32_t Ask(int file, int report, const xz_opt& job) {
    ni_packet p{};
    p.command = 0x4A05;
    p.flags = kNiOriginReg | kNiFirst | kNiLast;
    p.length = 89;
    p.data[0] = 88;
    p.data[1] = uint8_t(file), p.data[2] = uint8_t(file >> 8);
    p.data[3] = uint8_t(report), p.data[4] = uint8_t(report >> 8);
    JobToOptions(job, p.data + 5);
    OnlFileProc(fds_[0], 2, &p);
    ni_packet a{};
    if (NiReadPacket(fds_[1], &a, 0) <= 0) return 1;
    int32_t r = 0;
    std::memcpy(&r, a.data + 1, 4);
    return r;
  }
  static void Codes(xz_opt& job, const char* from, const char* to) {
    std::snprintf(job.acFromCode, sizeof job.acFromCode, "%018lld", std::atoll(from));
    std::snprintf(job.acToCode, sizeof job.acToCode, "%018lld", std::atoll(to));
  }
  int fds_[2] = {-1, -1};
};

TEST_F(RemoteResetServe, ARangeIsResetOverThisTerminalsOwnPositions) {
  const uint16_t a = AddPlu(9000000100, 100), b = AddPlu(9000000300, 100), c = AddPlu(9000000500, 100);
  Fill(kPlu1, {a, b, c});
  Fill(kPluStk, {a, b, c});
  // The codes hold the middle PLU only here, wherever the asker has it.
  xz_opt job{};
  job.uwPluLocFrom = 7, job.uwPluLocTo = 9;
  Codes(job, "9000000150", "9000000450");
  ASSERT_EQ(Ask(kPlu1, 4, job), 0);
  EXPECT_FALSE(Zero(kPlu1, a));
  EXPECT_TRUE(Zero(kPlu1, b));
  EXPECT_FALSE(Zero(kPlu1, c));
  EXPECT_EQ(ZcntValue(0, 39), 1);

  // Two codes between the same two PLUs: an empty range, counted.
  Codes(job, "9000000310", "9000000320");
  ASSERT_EQ(Ask(kPluStk, 55, job), 0);
  for (uint16_t r : {a, b, c}) EXPECT_FALSE(Zero(kPluStk, r));
  EXPECT_EQ(ZcntValue(0, 51), 1);

  // No question on a remote reset, even with the option.
  Option(report::kConfirmBeforeReset, 1);
  ASSERT_EQ(Ask(kPluStk, 54, xz_opt{}), 0);
  EXPECT_TRUE(Zero(kPluStk, a));
  EXPECT_TRUE(Tagged(Lines(), "ask").empty());
}

// ---- The PLU range and the report key ----

TEST_F(ZResetTest, PluRangesFromTwoCodes) {
  AddPlu(9000000100, 100);
  AddPlu(9000000300, 100);
  AddPlu(9000000500, 100);
  uint8_t code[9] = {};
  PutBcd(9000000100, code, 9);
  int base = 0, record = 0;
  ASSERT_EQ(BinSrh(code, &base, &record), 1);
  constexpr int kEmpty = -1;
  struct Case {
    const char* from;
    const char* to;
    int result, first, last;  // first and last after the first PLU; kEmpty: from 1, to 0
  } cases[] = {
      {"9000000100", "9000000500", 0, 0, 2},
      {"9000000150", "9000000450", 0, 1, 1},
      {"9000000310", "9000000320", 0, kEmpty, kEmpty},
      {"9000000600", "9000000700", 0, kEmpty, kEmpty},
      {"9000000500", "9000000100", kErrRangeOver, kEmpty, kEmpty},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    xOptXz = xz_opt{};
    EXPECT_EQ(SetRangePLU(c.from, c.to), c.result);
    EXPECT_EQ(xOptXz.uwPluLocFrom, c.first == kEmpty ? 1 : base + c.first);
    EXPECT_EQ(xOptXz.uwPluLocTo, c.last == kEmpty ? 0 : base + c.last);
  }
  xOptXz = xz_opt{};
  EXPECT_EQ(SetRangePLU("0", "100"), kErrWrongValue);
  EXPECT_EQ(SetRangePLU("100", ""), kErrWrongValue);
  EXPECT_STREQ(xOptXz.acFromCode, "") << "a refused code sets nothing";
  ASSERT_EQ(SetRangePLU("150", "9000000450"), 0);
  EXPECT_STREQ(xOptXz.acFromCode, "000000000000000150");
  EXPECT_STREQ(xOptXz.acToCode, "000000009000000450");
}

TEST_F(ZResetTest, LevelsAndNetworkScopesAReportMayRunAt) {
  // The allocation keeps level 1 of the financial, PLU and group totals.
  struct Case {
    int report, level, network, ok;
  } cases[] = {
      {24, 1, 0, 1}, {24, 0, 0, 0},  // daily sales: level 2 only
      {60, 0, 0, 1}, {60, 0, 1, 0},  // the journal: this register only
      {49, 0, 0, 0}, {49, 0, 2, 1},  // station totals: collected only
      {23, 1, 1, 1}, {23, 2, 1, 0}, {47, 1, 0, 1}, {47, 2, 0, 0},
      {12, 0, 0, 1}, {12, 1, 0, 0}, {66, 0, 0, 1},
      {1, 0, 0, 1},  {1, 1, 0, 0},   // by the allocation
      {17, 0, kRptAnyNetwork, 1}, {11, 0, 0, 0}, {3, 5, 0, 0}, {3, -1, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckRptLevel(c.report, c.level, c.network), c.ok)
        << "report " << c.report << " level " << c.level << " network " << c.network;
}

// X: any mode password opens every level; Z: that of the chosen level or
// of a higher one. The answer is the password's number + 1.
TEST_F(ZResetTest, ModePasswordsOpenTheirLevels) {
  ASSERT_EQ(SetOptBcd(smode::kXPassword, 1111), 0);
  for (int l = 0; l < 5; ++l) ASSERT_EQ(SetOptBcd(smode::kZPassword[l], 2000 + l), 0);
  struct Case {
    int xz, level;
    long value;
    int ok;
  } cases[] = {
      {0, 4, 1111, 1}, {0, 0, 2002, 4}, {0, 3, 2004, 6},   // X: any of the six
      {1, 2, 2002, 4}, {1, 0, 2002, 4}, {1, 1, 2002, 4},   // Z3's opens Z levels 1 to 3
      {1, 3, 2002, 0}, {1, 0, 1111, 0}, {0, 0, 4321, 0},   // but not 4; X's opens no Z
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsXzPassOk(c.xz, c.level, c.value), c.ok) << c.xz << " " << c.level << " " << c.value;
}

TEST_F(ZResetTest, TheReportKeyRefusesWhatItMayNotRun) {
  AddPlu(100, 100);
  struct Case {
    const char* keyed;
    int result;
  } cases[] = {
      {"17133", kErrBadValue},      // network scope 3
      {"07110", kErrNotAllowed},    // a Z of TOP 20 PLUS
      {"53010", kErrChooseIrc},     // inventory of this register alone
      {"55010", kErrNotAllowed},    // never by the key
      {"1710", kErrBadValue},       // four digits
      {"1710012345", kErrBadValue},  // ten digits
      {"17110.1", kErrBadValue},    // a point for another report
      {"0401010", kErrBadValue},    // FROM/TO PLUS without its point
      {"18110603", kErrRangeOver},  // groups 6 to 3
      {"14110", kErrRangeOver},     // no employee
      {"17160", kErrRangeOver},     // level 6
      {"17100", kErrNotAllowed},    // level 0
      {"71100", kErrBadValue},      // no report 71
      {"04010.100", kErrWrongValue},  // no FROM code
      {"04010500.100", kErrRangeOver},  // FROM above TO
      {"040101234567890.1", kErrRangeOver},  // a ten-digit code
      {"98100", -208},              // the backup onto a USB stick that is not there
      {"98700", kErrBadValue},      // the backup onto no medium
      {"99000", -302},              // the key trace print, not installed without the program layer
  };
  Option(print::kRcptAutomatically, 1);
  std::filesystem::remove_all(UsbMediaDir());  // no USB stick
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyed);
    key_event ev = Event(36, c.keyed);
    EXPECT_EQ(ReportKeyRun(ctx_, &ev), c.result);
    EXPECT_EQ(Opt(print::kRcptAutomatically), 1) << "the option is always put back";
  }
}

TEST_F(ZResetTest, TheReportKeyPrintsAZAndResetsIt) {
  InitSmsMain(1, 1);
  xSysCfg.ubJournal = 1;
  ASSERT_EQ(FirstStartSetup(1), 0);
  Option(journal::kDetailReports, 0);
  for (xz_func& f : XzFunc)
    if (f.uwRptNo == 18) f.body = &FixtureReportBody;
  FixtureRecords = 0;
  Fill(kGrp1);
  key_event ev = Event(36, "18110306");
  ASSERT_EQ(ReportKeyRun(ctx_, &ev), 0);
  for (int g = 2; g <= 5; ++g) EXPECT_TRUE(Zero(kGrp1, g)) << "group " << g + 1;
  EXPECT_FALSE(Zero(kGrp1, 1));
  EXPECT_FALSE(Zero(kGrp1, 6));
  EXPECT_EQ(ZcntValue(0, 54), 1);
  EXPECT_NE(ReadText(PaperPath(13)).find("FROM/TO GROUPS REPORT"), std::string::npos);

  // An X prints and resets nothing.
  Fill(kGrp1);
  ev = Event(36, "18010306");
  ASSERT_EQ(ReportKeyRun(ctx_, &ev), 0);
  EXPECT_FALSE(Zero(kGrp1, 2));
  // A report that fails resets nothing.
  XzBody kept = nullptr;
  for (xz_func& f : XzFunc)
    if (f.uwRptNo == 17) kept = std::exchange(f.body, [](int) { return kErrRangeOver; });
  ev = Event(36, "17110");
  EXPECT_EQ(ReportKeyRun(ctx_, &ev), kErrRangeOver);
  EXPECT_FALSE(Zero(kGrp1, 0));
  EXPECT_EQ(ZcntValue(0, 0), 0);
  for (xz_func& f : XzFunc)
    if (f.uwRptNo == 17) f.body = kept;
  // The filled totals hold no packed number: the report prints them as
  // DAMAGED and its Z resets them, which is how such a file is cleared.
  ev = Event(36, "17110");
  EXPECT_EQ(ReportKeyRun(ctx_, &ev), 0);
  EXPECT_TRUE(Zero(kGrp1, 0));
  EXPECT_EQ(ZcntValue(0, 0), 1);
  EXPECT_NE(ReadText(PaperPath(13)).find("DAMAGED"), std::string::npos);
}

// ---- A reset cut short ----

// A child posts known totals and resets them with the financial Z again and
// again, and is killed at a random instant. After the restart the totals
// the Z covers, the grand totals, the check and consecutive numbers and the
// Z counter tell one story: either the posting of counter value n stands
// whole (not reset) or everything is reset with the counter at n + 1; and
// the grand totals hold every completed Z exactly once.
class ZResetKill : public ZResetTest {
 protected:
  static constexpr int kRecs[] = {1, 3, 73, 86};
  static int32_t AmountFor(int n) { return 100 + n; }
  [[noreturn]] void ResetForever(int done_fd) {
    bool first = false;
    if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
    LoadProgrammedData(0);
    for (;;) {
      const int n = ZcntValue(0, 1);
      {
        PowerFailGuard guard;
        for (int r : kRecs) {
          guard.keep(At(kFin1, r), paxFileTab[kFin1].size);
          PutFin(kFin1, r, 1, AmountFor(n));
        }
        guard.keep(pxData + sysvar::kAutoCheckNo, 5);
        SetCheckNo(0, 777);
        guard.keep(pxData + sysvar::kConsNo, 4);
        SetPgmU32(sysvar::kConsNo, 4321);
      }
      char done = 1;
      if (::write(done_fd, &done, 1) != 1) _exit(4);
      xOptXz = xz_opt{};
      if (Reset(kFin1, 1) != 0) _exit(3);
      if (::write(done_fd, &done, 1) != 1) _exit(4);
    }
  }
  static int32_t Amount(int rec) {
    const alloc_para* a = MemAllocRec();
    const int c = a->uwCntDigits / 2 + 1, amt = a->uwAmtDigits / 2 + 1;
    int32_t v = 0;
    EXPECT_GE(BcdChg(FL, At(kFin1, rec) + c, uint16_t(amt), &v, 4), 0);
    return v;
  }
};

TEST_F(ZResetKill, AResetIsWholeOrNotThereAfterAKillAtAnyInstant) {
  Option(report::kResetConsecutiveNo, 1);
  std::mt19937 rng{std::random_device{}()};
  int last = 0, resets_cut = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SramUnmap();
    const kill_result run = KillChildAtRandom([&](int fd) { ResetForever(fd); }, rng, 2000);
    ASSERT_TRUE(run.stepped) << "the child never finished a step";
    ASSERT_TRUE(run.killed) << "the child stopped by itself: " << run.exit_code;
    if (FileSize(root_.file("sram.undo")) > 0) ++resets_cut;
    ASSERT_FALSE(Restart());
    const int n = ZcntValue(0, 1);
    const bool reset = std::all_of(std::begin(kRecs), std::end(kRecs), [](int r) { return Zero(kFin1, r); });
    if (reset) {
      EXPECT_EQ(CheckNo(0), 1) << "the check number did not go with the reset";
      EXPECT_EQ(GetPgmU32(sysvar::kConsNo), 0u) << "the consecutive number did not go with the reset";
    } else {
      for (int r : kRecs) EXPECT_EQ(Amount(r), AmountFor(n)) << "record " << r << " half reset, counter " << n;
      EXPECT_EQ(CheckNo(0), 777);
      EXPECT_EQ(GetPgmU32(sysvar::kConsNo), 4321u);
    }
    // Every completed Z added its gross once: 100 + j for j below n.
    int32_t gross = 0;
    for (int j = 0; j < n; ++j) gross += AmountFor(j);
    ASSERT_EQ(Grand(0), gross) << "grand totals and counter disagree at counter " << n;
    ASSERT_GE(n, last + int(run.steps / 2)) << "a completed Z was lost";
    ASSERT_LE(n, last + run.steps / 2 + 1) << "a Z number was skipped";
    last = n;
  }
  EXPECT_GT(last, 0);
  RecordProperty("killed_inside_a_bracket", resets_cut);
}

}  // namespace
