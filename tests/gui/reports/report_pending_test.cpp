// A Z printed from the report display and cut off before its CLOSE: its
// reset is done once at the next start, never lost and never done twice.
#include <signal.h>
#include <sys/wait.h>

#include <random>

#include "devices/print_hold.h"
#include "engine/kill_child.h"
#include "gui/reports/display_fixture.h"
#include "gui/reports/report_display.h"
#include "platform/pwfail.h"
#include "reports/report_close.h"
#include "store/record_files.h"
#include "support/entry/answers.h"

namespace {

class PendingZTest : public DisplayDialogTest {
 protected:
  static int FinZCounter() { return ZcntValue(0, GetZcntInx(F_FIN1, kFinancial)); }
  // A Z financial shown and printed, its display then gone without CLOSE.
  void PrintedAndCutOff() {
    ScreenJob(kFinancial, 1);
    auto* dsp = new XzRptDsp;
    ASSERT_EQ(XZReportRun(kFinancial, 0, 0, 1), 0);
    // PRINT, then the display is gone without the slot of CLOSE.
    Answers driver;
    driver.CloseEveryBox().Then("XzRptDsp", [](QDialog& d) {
      ClickButtons(d, {"XzRptDspPrint"});
      d.done(0);
    });
    dsp->exec();
    delete dsp;
  }
};

TEST_F(PendingZTest, AZPrintedButNotClosedIsResetOnceAtTheNextStart) {
  const int before = FinZCounter();
  PrintedAndCutOff();
  EXPECT_TRUE(PendingZReset());
  EXPECT_FALSE(FinZero(0)) << "nothing is reset before CLOSE";

  ASSERT_FALSE(Restart());
  InstallZReset();
  EXPECT_EQ(RunPendingZReset(), 0);
  for (int r = 0; r < 6; ++r) EXPECT_TRUE(FinZero(r)) << "record " << r;
  EXPECT_EQ(FinZCounter(), before + 1);
  EXPECT_FALSE(PendingZReset());
  EXPECT_EQ(RunPendingZReset(), 1) << "done once";
  EXPECT_EQ(FinZCounter(), before + 1);
}

TEST_F(PendingZTest, TheStartAsksWhenTheOptionAsksAndNoDropsIt) {
  ASSERT_EQ(SetOpt(report::kConfirmBeforeReset, 1), 0);
  const int before = FinZCounter();
  PrintedAndCutOff();
  ASSERT_TRUE(PendingZReset());
  Answers driver;
  driver.CloseEveryBox().No();
  EXPECT_EQ(RunPendingZReset(), 0);
  EXPECT_TRUE(driver.Pending().empty()) << "the question was asked";
  EXPECT_FALSE(FinZero(0));
  EXPECT_EQ(FinZCounter(), before);
  EXPECT_FALSE(PendingZReset());
}

TEST_F(PendingZTest, ClosingLeavesNothingPending) {
  const int before = FinZCounter();
  ScreenJob(kFinancial, 1);
  XzRptDsp dsp;
  ASSERT_EQ(XZReportRun(kFinancial, 0, 0, 1), 0);
  Answers driver;
  driver.CloseEveryBox().Then("XzRptDsp", [](QDialog& d) { ClickButtons(d, {"XzRptDspPrint", "XzRptDspClose"}); });
  EXPECT_EQ(dsp.exec(), 0);
  EXPECT_FALSE(PendingZReset());
  EXPECT_EQ(FinZCounter(), before + 1);
  EXPECT_EQ(RunPendingZReset(), 1);
  EXPECT_EQ(FinZCounter(), before + 1);
}

// A child posts sales, prints the Z from the display and closes it, again
// and again, and is killed at any instant. After the restart and its
// pending reset every posting has been reset exactly once: the Z counter
// counts the postings, which the child counts in the same power-fail
// bracket as each posting.
TEST_F(PendingZTest, AKillAtAnyInstantNeitherLosesNorRepeatsAZ) {
  constexpr uint32_t kPostings = sysvar::kDeclaredFloat;  // the child's own count, nothing else uses it here
  SetPgmU32(kPostings, 0);
  const int start = FinZCounter();
  std::mt19937 rng{std::random_device{}()};
  int cut_between = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SramUnmap();
    const kill_result run = KillChildAtRandom(
        [&](int fd) {
          SetBridge(nullptr);
          bool first = false;
          if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
          LoadProgrammedData(0);
          for (;;) {
            xz_opt job{};
            job.uwRptNo = kFinancial;
            job.ubXZ = 1;
            {
              PowerFailGuard guard;
              FillFin();
              guard.keep(pxData + kPostings, 4);
              SetPgmU32(kPostings, GetPgmU32(kPostings) + 1);
              XzRptShownZOut(job, kFinancial);
            }
            char done = 1;
            if (::write(fd, &done, 1) != 1) _exit(4);
            if (XzRptCloseJob(&job, kFinancial, true) != 0) _exit(3);
            if (::write(fd, &done, 1) != 1) _exit(4);
          }
        },
        rng, 1500);
    ASSERT_TRUE(run.stepped) << "the child never finished a step";
    ASSERT_TRUE(run.killed) << "the child stopped by itself: " << run.exit_code;
    ASSERT_FALSE(Restart());
    InstallZReset();
    if (PendingZReset()) ++cut_between;
    ASSERT_GE(RunPendingZReset(), 0);
    EXPECT_TRUE(FinZero(0) && FinZero(5)) << "a posting was left unreset";
    ASSERT_EQ(FinZCounter() - start, int(GetPgmU32(kPostings))) << "a Z was lost or done twice";
  }
  RecordProperty("cut_before_close", cut_between);
}

// PRINT of a shown Z, the power cut at each write of its paper in turn: a
// Z that reached the paper in any part is reset once by the next start
// (which prints the rest of the paper as a copy); one that did not is not.
int g_paper_writes = 0, g_kill_at = 0;
void KillAtWrite(int port, const uint8_t*, int) {
  if (port == 13 && ++g_paper_writes == g_kill_at) raise(SIGKILL);
}

TEST_F(PendingZTest, AZCutOffWhileItsPaperPrintsIsResetOnceAtTheNextStart) {
  int cuts = 0;
  for (g_kill_at = 1; g_kill_at < 400; ++g_kill_at) {
    SCOPED_TRACE("cut at paper write " + std::to_string(g_kill_at));
    FillFin();
    ClearPaper();
    const int before = FinZCounter();
    SramUnmap();
    const pid_t pid = fork();
    if (pid == 0) {
      SetBridge(nullptr);
      bool first = false;
      if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
      LoadProgrammedData(0);
      ScreenJob(kFinancial, 1);
      g_paper_writes = 0;
      SetPaperTap(KillAtWrite);
      _exit(XzRptPrintShown(GetECRpxgp(), kFinancial) == 0 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const bool killed = WIFSIGNALED(status);
    ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "the child failed";
    ASSERT_FALSE(Restart());
    InstallZReset();
    PrintDueJobs(GetECRpxgp());
    const bool on_paper = Paper().find("Z1 REPORT") != std::string::npos;
    ASSERT_GE(RunPendingZReset(), 0);
    EXPECT_EQ(FinZCounter() - before, on_paper ? 1 : 0) << Paper();
    EXPECT_EQ(FinZero(0), on_paper);
    if (HasFailure() || !killed) break;
    ++cuts;
  }
  EXPECT_GT(cuts, 3);
}

}  // namespace
