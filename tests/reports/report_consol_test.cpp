// Consolidated reports and the pre-poll list as the manager meets them:
// terminal 1 (this one) and terminal 2 (played by the test on loopback)
// answer, terminal 3 does not; the paper of the receipt printer and the
// consolidation files are checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "devices/paper.h"
#include "devices/print_hold.h"
#include "engine/register/engine_init.h"
#include "engine/remote/pc_poll.h"
#include "engine/register_fixture.h"
#include "net/fake_terminal.h"
#include "platform/clock.h"
#include "reports/report_collect.h"
#include "reports/report_consol.h"
#include "reports/report_print.h"
#include "reports/report_reset.h"
#include "reports/report_table.h"
#include "reports/test_body.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/pre_poll.h"
#include "store/semaphores.h"
#include "store/shell_state.h"
#include "store/sys_cfg.h"
#include "support/platform/files.h"

namespace {

// A consolidated report adds up the totals of several registers: this one reads its own files, the
// others are asked over the network, and the sums go to file 288, from which FinC reads them back.
// SetUp installs the collector, fills this register's totals and sets the range of registers; a
// test then selects registers, plays the others with FakeTerminal and runs a report. The pre-poll
// state and the SEM_REPC semaphore keep two collections apart, so tests check that both are given
// back. The last tests run a back-office collection with reset through PollPrs, one of them with
// the process killed midway.
constexpr int kFinancial = 1;
constexpr int kFinC = 288;

// A totals pair of the allocation's widths.
std::vector<uint8_t> Pair(int32_t count, int32_t amount) {
  // Count and amount take digits / 2 + 1 bytes each, so 7 digits need 4 bytes and 8 need 5. Using
  // the current allocation's widths lets tests compare whole records byte for byte.
  const alloc_para* a = MemAllocRec();
  const int c = a->uwCntDigits / 2 + 1, amt = a->uwAmtDigits / 2 + 1;
  std::vector<uint8_t> rec(size_t(c + amt), 0);
  BcdChg(LF, &count, 4, rec.data(), uint16_t(c));
  BcdChg(LF, &amount, 4, rec.data() + c, uint16_t(amt));
  return rec;
}

bool SemFree() {
  const ULONG sem = EngineSemId(SEM_REPC);
  // Trying without waiting tells whether somebody holds it; if the try succeeds it is given back
  // at once, so the probe changes nothing.
  if (sm_p(sem, SM_NOWAIT, 0) != ERR_OK) return false;
  Mysm_v(sem);
  return true;
}

class ReportConsolTest : public RegisterTest {
 protected:
  ReportTableGuard table_guard_;
  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    xSysCfg.ubJournal = 1;
    ASSERT_EQ(FirstStartSetup(1), 0);  // receipt printer on port 13
    for (const OptBit& o : {print::kRcptTime, print::kRcptDate}) ASSERT_EQ(SetOpt(o, 0), 0);
    ASSERT_EQ(ClockSet(date_time{0, 30, 15, 0, 8, 5, 2014}), 0);
    ASSERT_EQ(SetOpt(journal::kDetailReports, 0), 0);
    xOptXz = xz_opt{};
    ClearRepOpt();
    ClearPrePoll();
    // The financial report gets the fixture's body, so these tests check the collecting and the
    // heads, not the real report's layout.
    for (xz_func& f : XzFunc)
      if (f.uwRptNo == kFinancial) f.body = &FixtureReportBody;
    // One second and no retry keep the wait for an absent terminal short, and an unanswered
    // request is sent once, which the counts of requests rely on.
    SetSetting("net.answer_wait_s", "1");
    SetSetting("net.retries", "0");
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 3), 0);
    InstallReportConsolidation();
    // FIN1 of this register: record i holds count i + 1 and amount (i + 1) * 1.25.
    for (int i = 0; i < 6; ++i)
      ASSERT_EQ(PutFileRec(F_FIN1, uint16_t(i), 1, Pair(i + 1, (i + 1) * 125).data(), Pair(0, 0).size()), 0);
    FixtureRecords = 6;
    Lines();
  }
  void TearDown() override {
    SetReportCollector(nullptr);
    ClearPrePoll();
    RegisterTest::TearDown();
  }

  // Terminal 2: every record of a totals file holds count 1 and amount 1.00;
  // the state of the pre-poll record is noted as each request comes.
  std::unique_ptr<FakeTerminal> Terminal2() {
    return std::make_unique<FakeTerminal>(2, [this](const ni_packet& r) {
      seen_state_ = GetPrePoll().ubState;
      std::vector<uint8_t> p(r.data, r.data + 9);
      // Bytes 1 and 2 name the file, 7 and 8 the number of records, low byte first. The reply
      // repeats the first nine bytes and then carries the records.
      const int file = r.data[1] | r.data[2] << 8, count = r.data[7] | r.data[8] << 8;
      for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> rec(paxFileTab[file].size, 0);
        const std::vector<uint8_t> pair = Pair(1, 100);
        std::copy(pair.begin(), pair.end(), rec.begin());
        p.insert(p.end(), rec.begin(), rec.end());
      }
      return NiReply(r, p);
    });
  }

  // The financial report consolidated over the registers of `regs`.
  void SelectFinancial(std::initializer_list<int> regs, int xz = 0) {
    xOptXz.ubXZ = uint8_t(xz);
    // X and Z have separate halves, so selecting registers for one leaves the other's selection as
    // it was.
    rep_half* h = RepHalf(kFinancial, xz);
    h->ubMode = WithNetwork(0, 1);
    for (int r : regs) SelectReg(h->aubRegs, r);
    xOptXz.uwRptNo = kFinancial;
    xOptXz.ubJobMode = WithNetwork(0, 1);
  }

  std::vector<uint8_t> FinC(int i) {
    std::vector<uint8_t> rec(Pair(0, 0).size());
    EXPECT_GE(GetFileRec(kFinC, uint16_t(i), 1, rec.data(), rec.size()), 0);
    return rec;
  }

  std::atomic<int> seen_state_{-1};
};

TEST_F(ReportConsolTest, ARegisterOffLineIsLeftOutOfTheTotalsAndTheHeader) {
  auto t2 = Terminal2();
  SelectFinancial({1, 2, 3});
  ASSERT_EQ(PrintXzReport(ctx_, 0), 0);
  EXPECT_EQ(seen_state_, PP_CONSOLIDATING) << "the pre-poll record reads 2 while the report collects";
  EXPECT_EQ(GetPrePoll().ubState, PP_NONE);
  EXPECT_TRUE(SemFree());
  // For record 0 that is 1 + 1 = 2 and 125 + 100 = 225; terminal 3 adds nothing.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(FinC(i), Pair(i + 2, (i + 1) * 125 + 100)) << "record " << i;
  EXPECT_EQ(auwActiveReg[1], 1);
  EXPECT_EQ(auwActiveReg[2], 1);
  // The array is indexed by register number. Register 3 was selected but did not answer, so it is
  // not active.
  EXPECT_EQ(auwActiveReg[3], 0);
  const std::string paper = ReadText(PaperPath(13));
  EXPECT_NE(paper.find("CONSOLIDATED   (01) (02)"), std::string::npos) << paper;
  ASSERT_EQ(t2->requests().size(), 1u);
  EXPECT_EQ(t2->requests()[0].command, 0x2207) << "an X adds";

  // A Z collects with the Z command, into a cleared file.
  SelectFinancial({2}, 1);
  // The collection runs without a print. The sum of 1 and 100 below shows that neither the earlier
  // X's sums nor this register's own 1 and 125 are in the file.
  ASSERT_EQ(ConsolOpenDrwColnCon(1, kFinancial), 0);
  EXPECT_EQ(t2->requests().back().command, 0x2208);
  EXPECT_EQ(FinC(0), Pair(1, 100)) << "this register was not selected";
}

TEST_F(ReportConsolTest, AConsolidatedZResetsWhoTookPartAndNamesWhoWasNotReset) {
  // Terminal 2 is collected and reset; terminal 3 is collected and then does
  // not answer its reset; terminal 4 is not there at all.
  std::vector<uint16_t> resets[5];
  // Builds the callback for terminal n, which notes the file of each reset. It keeps n by value
  // because it runs after this call has returned.
  auto answer = [&](int n) {
    return [&, n](const ni_packet& r) {
      if (r.command == 0x4A05) {
        resets[n].push_back(uint16_t(r.data[1] | r.data[2] << 8));
        // An empty reply stands for silence: terminal 3 receives the reset, but the sender gets no
        // answer.
        return n == 2 ? NiResult(r, 0) : std::vector<uint8_t>{};
      }
      std::vector<uint8_t> p(r.data, r.data + 9);
      const int count = r.data[7] | r.data[8] << 8;
      for (int i = 0; i < count; ++i) {
        const std::vector<uint8_t> pair = Pair(1, 100);
        p.insert(p.end(), pair.begin(), pair.end());
      }
      return NiReply(r, p);
    };
  };
  FakeTerminal t2(2, answer(2));
  FakeTerminal t3(3, answer(3), t2.port());
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 4), 0);
  SelectFinancial({1, 2, 3, 4}, 1);
  ASSERT_EQ(PrintXzReport(ctx_, 0), 0);
  // Registers 1, 2 and 3 give 1 + 1 + 1 = 3 and 125 + 100 + 100 = 325.
  EXPECT_EQ(FinC(0), Pair(3, 325));
  Lines();
  // The reset is a separate step after the print and goes by who took part in the collection, not
  // by who was selected.
  ASSERT_EQ(ResetRep(F_FIN1, kFinancial, &xOptXz, 0, 1), 0);
  std::vector<uint8_t> rec(Pair(0, 0).size());
  ASSERT_GE(GetFileRec(F_FIN1, 0, 1, rec.data(), rec.size()), 0);
  EXPECT_EQ(rec, std::vector<uint8_t>(rec.size(), 0)) << "the local reset stands";
  EXPECT_EQ(resets[2], std::vector<uint16_t>{F_FIN1});
  EXPECT_EQ(resets[3], std::vector<uint16_t>{F_FIN1});
  const std::vector<std::string> lines = Lines();
  bool named = false;
  for (const std::string& l : lines) named = named || l.find("REG:3") != std::string::npos;
  EXPECT_TRUE(named) << "terminal 3 was not reset: it is named";
  for (const std::string& l : lines) EXPECT_EQ(l.find("REG:4"), std::string::npos) << "4 took no part: " << l;
}

TEST_F(ReportConsolTest, RefusalsLeaveTheStateAndTheSemaphoreAsTheyWere) {
  SelectFinancial({1, 2});
  struct Case {
    const char* what;
    uint8_t state;
    int first, last;
    int report;
    int want;
  };
  // Each case breaks one condition for starting. In the third, the range 2 to 3 leaves out this
  // register, which is number 1.
  const Case cases[] = {
      {"a back-office collection requested", PP_REQUESTED, 1, 3, kFinancial, kErrNowPolling},
      {"a back-office collection done, unread", PP_DONE, 1, 3, kFinancial, kErrNowPolling},
      {"this register outside the range", PP_NONE, 2, 3, kFinancial, kErrSystemRegRequired},
      {"no range", PP_NONE, 0, 0, kFinancial, kErrSystemRegRequired},
      {"time keeping without its register", PP_NONE, 1, 3, 51, kErrTimeInOutRegRequired},
  };
  for (const Case& c : cases) {
    UpdatePrePoll([&](pre_poll& p) { p.ubState = c.state; });
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, c.first), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, c.last), 0);
    rep_half* h = RepHalf(c.report, 0);
    h->ubMode = WithNetwork(h->ubMode, 1);
    EXPECT_EQ(ConsolOpenDrwColnCon(0, c.report), c.want) << c.what;
    // A refusal must leave a waiting back-office request as it was, or that collection would be
    // lost.
    EXPECT_EQ(GetPrePoll().ubState, c.state) << c.what;
    EXPECT_TRUE(SemFree()) << c.what;
  }
  // The semaphore held elsewhere (the pre-poll list printing): refused, nothing changed.
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 3), 0);
  UpdatePrePoll([](pre_poll& p) { p.ubState = PP_NONE; });
  RepHalf(kFinancial, 0)->ubMode = WithNetwork(0, 1);
  // The test itself plays the other holder; the refused call must not release a semaphore it did
  // not take.
  ASSERT_EQ(sm_p(EngineSemId(SEM_REPC), SM_NOWAIT, 0), ERR_OK);
  EXPECT_EQ(ConsolOpenDrwColnCon(0, kFinancial), kErrNowPolling);
  EXPECT_EQ(GetPrePoll().ubState, PP_NONE);
  EXPECT_FALSE(SemFree()) << "still held by its holder";
  Mysm_v(EngineSemId(SEM_REPC));
  // A report without the network collects nothing and is not refused.
  UpdatePrePoll([](pre_poll& p) { p.ubState = PP_REQUESTED; });
  RepHalf(kFinancial, 0)->ubMode = 0;
  EXPECT_EQ(ConsolOpenDrwColnCon(0, kFinancial), 0);
}

TEST_F(ReportConsolTest, TheDrawerOpensForTheReportsTheOptionsName) {
  ASSERT_EQ(SetOpt(drawer::kOpenDuringXReports, 0), 0);
  ASSERT_EQ(SetOpt(drawer::kOpenDuringZReports, 1), 0);
  struct Case {
    const char* what;
    int xz, report;
    uint8_t flag_c;
    bool opens;
  } cases[] = {{"an X", 0, kFinancial, 0, false},
               {"a Z", 1, kFinancial, 0, true},
               {"a Z to an upload file", 1, kFinancial, kJobCUpload, false},
               {"a string report", 1, 61, 0, false}};
  for (const Case& c : cases) {
    // Each case needs fresh options, or the drawer bit set by the plain Z would still stand in the
    // cases after it.
    xOptXz = xz_opt{};
    xOptXz.ubXZ = uint8_t(c.xz);
    xOptXz.ubJobFlagC = c.flag_c;
    EXPECT_EQ(ConsolOpenDrwColnCon(c.xz, c.report), 0) << c.what;
    // The drawer bit in the job state tells whether it opened. Even with the Z option on, an
    // upload job and report 61 leave it shut.
    EXPECT_EQ((xOptXz.ubJobState & kJobStateDrawer) != 0, c.opens) << c.what;
  }
}

TEST_F(ReportConsolTest, TimeKeepingCollectsTheEmployeeFilesOfEveryRegister) {
  auto t2 = Terminal2();
  ASSERT_EQ(SetOptBcd(smode::kTimeInOutRegister, 1), 0);
  rep_half* h = RepHalf(51, 0);
  h->ubMode = WithNetwork(0, 1);
  SelectReg(h->aubRegs, 1);  // terminal 2 not selected
  // Report 51 does not go by the selection: only register 1 is selected, yet terminal 2 is asked
  // and marked active.
  EXPECT_EQ(ConsolOpenDrwColnCon(0, 51), 0);
  ASSERT_FALSE(t2->requests().empty());
  for (const ni_packet& r : t2->requests()) EXPECT_EQ(r.data[1] | r.data[2] << 8, 112) << "CASH1";
  EXPECT_EQ(auwActiveReg[2], 1);
  EXPECT_EQ(GetPrePoll().ubState, PP_NONE);
}

TEST_F(ReportConsolTest, OneRegisterOffLineAsksWhetherToGoOn) {
  auto t2 = Terminal2();  // the port of the test's terminals: 3 is not there
  for (auto [answer, want] : {std::pair{"yes", kRptPageFull}, std::pair{"no", 0}}) {
    bridge_.QueueAnswer(answer);
    // Yes gives kRptPageFull, the same result as passing over a register without a question; no
    // gives 0, which is also the result for a register that was collected.
    EXPECT_EQ(CollFunc(kFinancial, 3), want) << answer;
  }
  EXPECT_EQ(CollFunc(kFinancial, 1), 0) << "this register answers itself";
  EXPECT_EQ(FinC(0), Pair(1, 125));
  // A timed string report asks nothing (a question would be answered no):
  // the register is passed over.
  Shell().SetScreenWatched(false);
  EXPECT_EQ(CollFunc(kFinancial, 3), kRptPageFull);
  Shell().SetScreenWatched(true);
}

TEST_F(ReportConsolTest, PrePollListPrintsTheCollectedReportsWithTheirHead) {
  // Report 66 from the menu runs the list.
  EXPECT_EQ(XZReportRun(66, 0, 0, 0), kErrNoData) << "no collection done yet";
  UpdatePrePoll([](pre_poll& p) {
    p.uwMode = kPrePollNoReset;
    p.ubState = PP_DONE;
    p.ubFirstReg = 1;
    p.ubLastReg = 7;
    for (int t = 1; t <= 7; ++t) p.aubRegFlag[t - 1] = kRegToCollect;
    for (int t : {3, 4, 5, 6, 7}) p.aubRegFlag[t - 1] = kRegFailed;  // five: a second line, the last too
    p.aubKindReq[1] = kKindReqOn | kKindReqPrint;
    p.aubKindReq[2] = 0;
  });
  ASSERT_EQ(XZReportRun(66, 0, 0, 0), kRptCancelled) << "nothing of its own to show";
  EXPECT_TRUE(SemFree());
  EXPECT_EQ(ubFromPpol, 0);
  const std::string paper = ReadText(PaperPath(13));
  // Pads to 40 columns. A text longer than 40 would make the subtraction wrap around, since size()
  // is unsigned.
  auto pad = [](std::string l) { return l + std::string(40 - l.size(), ' ') + "\n"; };
  // Four failed registers fit on a line, so the fifth starts a second one, indented to the same
  // column.
  const std::string head = pad("CONSOLIDATED             REG#01 - REG#07") +
                           pad("REG# COMM.FAIL!!(03) (04) (05) (06)") + pad("                (07)") +
                           pad(std::string(40, '*'));
  EXPECT_NE(paper.find(head), std::string::npos) << paper;
  EXPECT_NE(paper.find("FINANCIAL"), std::string::npos);

  // From the back office only the kinds marked for the list print.
  const size_t before = ReadText(PaperPath(13)).size();
  // Without kKindReqPrint the kind is still requested but must print nothing, so the paper keeps
  // its size.
  UpdatePrePoll([](pre_poll& p) { p.aubKindReq[1] = kKindReqOn; });
  ASSERT_EQ(XzRptPrePoll(1), 0);
  EXPECT_EQ(ReadText(PaperPath(13)).size(), before);
}

TEST_F(ReportConsolTest, ABackOfficeCollectionWithResetResetsEachTerminalOnce) {
  // Terminal 2: its financial totals, its grand totals (zero) and its reset.
  const std::vector<uint8_t> zero10 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0C};
  FakeTerminal t2(2, [&](const ni_packet& r) {
    if (r.command == 0x4A05) return NiResult(r, 0);
    std::vector<uint8_t> p(r.data, r.data + 9);
    if (r.command == 0x2109) {
      for (int i = 0; i < 3; ++i) p.insert(p.end(), zero10.begin(), zero10.end());
      return NiReply(r, p);
    }
    const int count = r.data[7] | r.data[8] << 8;
    for (int i = 0; i < count; ++i) {
      const std::vector<uint8_t> pair = Pair(1, 100);
      p.insert(p.end(), pair.begin(), pair.end());
    }
    return NiReply(r, p);
  });
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 2), 0);
  // The financial report's Z was last run consolidated: the reset of this
  // terminal must still not ask terminal 2 a second time.
  RepHalf(kFinancial, 1)->ubMode = WithNetwork(0, 1);
  SelectReg(RepHalf(kFinancial, 1)->aubRegs, 2);
  const int zcount = ZcntValue(0, 1);
  UpdatePrePoll([](pre_poll& p) {
    p = pre_poll{};
    p.uwMode = kPrePollReset;
    p.ubState = PP_REQUESTED;
    p.ubFirstReg = 1;
    p.ubLastReg = 2;
    p.aubRegFlag[0] = p.aubRegFlag[1] = kRegToCollect;
    p.aubKindReq[1] = kKindReqOn;  // financial totals, level 1
  });
  // One call collects both registers and then resets them. The order matters: totals reset first
  // would be collected as zero.
  PollPrs();
  EXPECT_EQ(GetPrePoll().ubState, PP_DONE);
  EXPECT_EQ(FinC(0), Pair(2, 225)) << "collected before the reset";
  std::vector<uint8_t> rec(Pair(0, 0).size());
  ASSERT_GE(GetFileRec(F_FIN1, 0, 1, rec.data(), rec.size()), 0);
  EXPECT_EQ(rec, std::vector<uint8_t>(rec.size(), 0)) << "this terminal's totals reset";
  EXPECT_EQ(ZcntValue(0, 1), zcount + 1);
  int resets = 0;
  for (const ni_packet& r : t2.requests()) {
    if (r.command != 0x4A05) continue;
    ++resets;
    // The reset sent to terminal 2 must carry the PC as its origin and name both the totals file
    // and the report.
    EXPECT_EQ(r.flags & kNiOrigins, kNiOriginPc);
    EXPECT_EQ(r.data[1] | r.data[2] << 8, F_FIN1);
    EXPECT_EQ(r.data[3] | r.data[4] << 8, kFinancial);
  }
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(ModeNetwork(RepHalf(kFinancial, 1)->ubMode), 1) << "the run options are put back";
  EXPECT_TRUE(SemFree());
}

// The back office's collection with reset of this terminal's financial
// totals, the power cut at each write of the list's receipt paper in turn:
// after the start (which prints what was due) a Z on paper in any part has
// its reset, once; one that reached no paper has none.
int g_paper_writes = 0, g_kill_at = 0;
// SIGKILL ends the process with no handler or flush, like a power cut. The counter and the target
// are globals because the tap is a plain function.
void KillAtWrite(int port, const uint8_t*, int) {
  if (port == 13 && ++g_paper_writes == g_kill_at) raise(SIGKILL);
}

TEST_F(ReportConsolTest, APrePollCutOffWhileItsZListPrintsIsResetOnceWithItsPaper) {
  const int slot = GetZcntInx(F_FIN1, kFinancial);
  // The address is asked for on each call because the memory is unmapped and started again in each
  // round.
  auto fin_zero = [] {
    const uint8_t* p = FileAddr(F_FIN1);
    return std::all_of(p, p + 6 * paxFileTab[F_FIN1].size, [](uint8_t b) { return b == 0; });
  };
  int cuts = 0;
  // Each round cuts one write later. The loop ends at the first round that is not cut or that
  // fails; 400 is only an upper bound.
  for (g_kill_at = 1; g_kill_at < 400; ++g_kill_at) {
    SCOPED_TRACE("cut at paper write " + std::to_string(g_kill_at));
    for (int i = 0; i < 6; ++i)
      ASSERT_EQ(PutFileRec(F_FIN1, uint16_t(i), 1, Pair(i + 1, (i + 1) * 125).data(), Pair(0, 0).size()), 0);
    std::ofstream(PaperPath(13), std::ios::trunc);
    const int before = ZcntValue(0, slot);
    // The parent lets go of the memory before the fork, so the child starts it from the files as a
    // new process would.
    SramUnmap();
    const pid_t pid = fork();
    if (pid == 0) {
      bool first = false;
      // _exit keeps the child out of the test program's own clean-up. Code 2 means the memory did
      // not start or came up as a first start, 3 that the collection did not finish.
      if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
      LoadProgrammedData(0);
      UpdatePrePoll([](pre_poll& p) {
        p = pre_poll{};
        p.uwMode = kPrePollReset;
        p.ubState = PP_REQUESTED;
        p.ubFirstReg = p.ubLastReg = 1;
        p.aubRegFlag[0] = kRegToCollect;
        p.aubKindReq[1] = kKindReqOn | kKindReqPrint;  // financial totals, level 1, in the list
      });
      // Counting begins after the start-up. The tap is set only in the child, so what the parent
      // prints later is not cut.
      g_paper_writes = 0;
      SetPaperTap(KillAtWrite);
      PollPrs();
      _exit(GetPrePoll().ubState == PP_DONE ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const bool killed = WIFSIGNALED(status);
    // The child may end by the kill or with code 0; another ending is a failure of the run, not a
    // cut.
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "the child failed: " << status;
    ASSERT_FALSE(Restart());
    PrintDueJobs(GetECRpxgp());
    const std::string paper = ReadText(PaperPath(13));
    const bool on_paper = !paper.empty();
    // With text on the paper the Z counter has moved by one and the totals are zero; with none,
    // both stand. A second reset would show here as 2.
    EXPECT_EQ(ZcntValue(0, slot) - before, on_paper ? 1 : 0) << paper;
    EXPECT_EQ(fin_zero(), on_paper) << paper;
    if (HasFailure() || !killed) break;
    ++cuts;
  }
  // Without this, a tap that did not fire would let the test pass after a single uncut round.
  EXPECT_GT(cuts, 3);
}

}  // namespace
