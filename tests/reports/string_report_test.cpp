// String reports as the manager meets them: a programmed chain printed as
// one report on the receipt paper, its questions on the screen, and the
// timed string reports found due by the clock and run by hand-off code 11.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "devices/print.h"
#include "engine/register/handoff.h"
#include "engine/core/time_act.h"
#include "platform/data_root.h"
#include "reports/ftp/ftp_settings.h"
#include "reports/ftp/ftp_test_server.h"
#include "reports/ftp/ftp_upload.h"
#include "reports/report_fixture.h"
#include "reports/report_reset.h"
#include "reports/report_string.h"
#include "store/errors.h"
#include "store/shell_state.h"
#include "test_wiring.h"
#include "store/input_rings.h"
#include "support/platform/wait.h"

namespace {

struct Step {
  uint8_t flags;
  int level, report;
};
constexpr uint8_t kX = 0x00, kZ = 0x02, kChoice = 0x04, kAsk = 0x08;

class StringReportTest : public ReportEngineTest {
 protected:
  void SetUp() override {
    ReportEngineTest::SetUp();
    ASSERT_EQ(SetOpt(journal::kDetailReports, 0), 0);
    std::fill(std::begin(auwTimeActStrRpt), std::end(auwTimeActStrRpt), 0);
    ubStrRptZFlag = 0;
    ubTimeStrRepError = 0;
  }
  void TearDown() override {
    WireTestReports();
    ReportEngineTest::TearDown();
  }
  static void Program(int report, std::initializer_list<Step> steps) {
    uint8_t rec[kStrRptSize] = {};
    int i = 0;
    for (const Step& s : steps) {
      rec[3 * i] = s.flags;
      rec[3 * i + 1] = ToBcdByte(s.level);
      rec[3 * i + 2] = ToBcdByte(s.report);
      ++i;
    }
    std::memcpy(rec + kStrRptNameAt, "CLOSING", 7);
    ASSERT_EQ(PutFileRec(F_STR_REP, uint16_t(report - 61), 1, rec, sizeof rec), 0);
  }
  static uint8_t StepFlags(int report, int step) {
    uint8_t rec[kStrRptSize] = {};
    EXPECT_GE(GetFileRec(F_STR_REP, uint16_t(report - 61), 1, rec, sizeof rec), 0);
    return rec[3 * step];
  }
  // Timed entry e: flags, activation hh:mm, every day, issuing register.
  static void ProgramTimed(int e, uint8_t flags, int hh, int mm, int reg, bool ask = false) {
    const uint8_t rec[kTimeActStrSize] = {flags, ToBcdByte(hh), ToBcdByte(mm), 0, 0, 0xEE, uint8_t(0x02 | (ask ? 1 : 0)),
                                          ToBcdByte(reg)};
    ASSERT_EQ(PutFileRec(F_TIMEACT_STRING, uint16_t(e), 1, rec, sizeof rec), 0);
  }
  static int16_t LastMinute(int e) { return int16_t(GetPgmU16(sysvar::kTimeActLastMin + 2 * uint32_t(e))); }
  static void MainWindowReady(bool ready) {
    pxData[sysvar::kSysFlags] = uint8_t(ready ? pxData[sysvar::kSysFlags] | 0x08 : pxData[sysvar::kSysFlags] & ~0x08);
  }
};

TEST_F(StringReportTest, ChainPrintsAsOneReportOnTheReceiptPaper) {
  for (xz_func& f : XzFunc)
    if (f.uwRptNo == 3) f.body = [](int) { return kRptCancelled; };
  ASSERT_NO_FATAL_FAILURE(Program(61, {{kZ, 1, 1},     // the financial Z1
                                       {kX, 1, 3},     // a body with nothing to show: nothing, no error
                                       {kZ, 1, 7},     // TOP 20 has no Z: passed over
                                       {kX, 0, 1},     // no level: passed over
                                       {kX, 1, 62},    // another string report: passed over
                                       {kX, 1, 71},    // no such report
                                       {kX, 2, 1}}));  // the financial X2
  const uint8_t own_mode = axRepOpt[0].x.ubMode;
  xOptXz.uwRptNo = 61;
  ASSERT_EQ(PrintXzReport(ctx_, 0), 0);
  ExpectGolden("strrep_receipt.txt", ReadText(PaperPath(13)));
  EXPECT_EQ(ubStrRptZFlag, 1) << "the financial Z step is reset when the display closes";
  EXPECT_EQ(xOptXz.ubXZ, 0) << "the last step was an X";
  EXPECT_FALSE(xOptXz.ubJobFlagA & kJobAStringReport);
  EXPECT_EQ(axRepOpt[0].x.ubMode, own_mode) << "the step report's own options are put back";
  EXPECT_TRUE(Tagged(Lines(), "err").empty());
}

TEST_F(StringReportTest, TheResetPassResetsOnlyItsZSteps) {
  ASSERT_NO_FATAL_FAILURE(Program(61, {{kZ, 1, 1}, {kX, 1, 3}, {kZ, 1, 7}, {kX, 2, 1}}));
  const uint8_t* fin1 = FileAddr(F_FIN1);
  ASSERT_NE(fin1, nullptr);
  const size_t bytes = size_t(paxFileTab[F_FIN1].max) * paxFileTab[F_FIN1].size;
  ASSERT_FALSE(std::all_of(fin1, fin1 + bytes, [](uint8_t b) { return b == 0; }));
  ASSERT_EQ(ZcntValue(0, 1), 0);
  // As the display dialog does when it closes on the string report.
  ASSERT_EQ(ResetRep(kStrRepFile, 61, &xOptXz, 0, 0), 0);
  EXPECT_TRUE(std::all_of(fin1, fin1 + bytes, [](uint8_t b) { return b == 0; })) << "the financial Z1 cleared FIN1";
  EXPECT_EQ(ZcntValue(0, 1), 1);
  EXPECT_EQ(ZcntValue(0, 4), 0) << "the all-PLU X is no reset";
  EXPECT_TRUE(Tagged(Lines(), "err").empty());
}

TEST_F(StringReportTest, OpenOrdersForbidAZStepOnThePaperAndTheChainGoesOn) {
  ASSERT_NO_FATAL_FAILURE(Program(61, {{kZ, 1, 1}, {kX, 1, 1}}));
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[1], 1), 0);  // track 2 is held here
  ASSERT_EQ(SetOpt(report::kAllowZWithOpenChecks[1], 0), 0);
  paxFileTab[F_CHK_TBL1 + 1].used = 1;
  xOptXz.uwRptNo = 61;
  ASSERT_EQ(PrintXzReport(ctx_, 0), 0);
  const std::string paper = ReadText(PaperPath(13));
  EXPECT_NE(paper.find("NOT ALLOWED WITH OPEN ORDERS #1"), std::string::npos) << paper;
  EXPECT_EQ(paper.find("Z1 REPORT"), std::string::npos);
  EXPECT_NE(paper.find("X1 REPORT"), std::string::npos) << "the rest of the chain runs";

  // The reset pass passes the step over silently and clears nothing.
  fs::remove(PaperPath(13));
  ASSERT_EQ(XzRptStrRepMain(61, 1), 0);
  EXPECT_EQ(ZcntValue(0, 1), 0);
  EXPECT_FALSE(fs::exists(PaperPath(13)) && !ReadText(PaperPath(13)).empty());
  paxFileTab[F_CHK_TBL1 + 1].used = 0;
}

TEST_F(StringReportTest, AnsweringNoSkipsTheStepInTheRunAndItsReset) {
  ASSERT_NO_FATAL_FAILURE(Program(62, {{kZ | kAsk, 1, 1}, {kX | kAsk, 1, 1}}));
  xOptXz.ubJobMode = kJobModeDisplay;
  bridge_.QueueAnswer("no");
  bridge_.QueueAnswer("yes");
  ASSERT_EQ(XZReportRun(62, 0, 0, 0), 0);
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Has(lines, "ask [#01] [Z] [FINANCIAL] / THIS REPORT IS POLLING? -> no"));
  EXPECT_TRUE(Has(lines, "ask [#02] [X] [FINANCIAL] / THIS REPORT IS POLLING? -> yes"));
  EXPECT_TRUE(Has(lines, "showrpt"));
  EXPECT_EQ(Tagged(lines, "rpt FINANCIAL REPORT").size(), 1u) << "only the answered step ran";
  EXPECT_TRUE(StepFlags(62, 0) & kStepDeclined);

  // The reset pass with the display passes the declined step over and
  // clears its mark; it asks nothing.
  ASSERT_EQ(XzRptStrRepMain(62, 1), 0);
  EXPECT_FALSE(StepFlags(62, 0) & kStepDeclined);
  EXPECT_TRUE(Tagged(Lines(), "ask").empty());
}

TEST_F(StringReportTest, CurrentChoiceStepsFollowTheSelectionDialog) {
  ASSERT_NO_FATAL_FAILURE(Program(63, {{kChoice, 1, 1}}));
  xOptXz.ubJobMode = kJobModeDisplay;
  bridge_.rpt_xz = 1;
  ASSERT_EQ(XZReportRun(63, 0, 0, 0), 0);
  EXPECT_TRUE(Has(Lines(), "rpt Z1 REPORT" + std::string(27, ' ') + "0001"));
  EXPECT_EQ(ubStrRptZFlag, 1);
  // TOP 20 has no Z: with Z chosen it runs as an X, and nothing is to reset.
  XzBody top20_body = nullptr;
  for (xz_func& f : XzFunc)
    if (f.uwRptNo == 7) top20_body = std::exchange(f.body, &FixtureReportBody);
  ASSERT_NO_FATAL_FAILURE(Program(63, {{kChoice, 1, 7}}));
  ubStrRptZFlag = 0;
  ASSERT_EQ(XZReportRun(63, 0, 0, 0), 0);
  const std::vector<std::string> top20 = Lines();
  EXPECT_TRUE(Has(top20, "rpt TOP 20 PLUS REPORT"));
  EXPECT_TRUE(Has(top20, "rpt X1 REPORT"));
  EXPECT_EQ(ubStrRptZFlag, 0);
  for (xz_func& f : XzFunc)
    if (f.uwRptNo == 7) f.body = top20_body;
  ASSERT_NO_FATAL_FAILURE(Program(63, {{kChoice, 1, 1}}));
  // In upload mode a current-choice step is passed over.
  xOptXz.ubJobFlagC |= kJobCUpload;
  ASSERT_EQ(XZReportRun(63, 0, 0, 0), 0);
  EXPECT_TRUE(Tagged(Lines(), "rpt FINANCIAL").empty());
}

TEST_F(StringReportTest, AStepOfReport70UsesItsOwnRunOptionsAndBadNumbersArePassedOver) {
  xOptXz.ubJobMode = kJobModeDisplay;
  ASSERT_NO_FATAL_FAILURE(Program(64, {{kX | kAsk, 3, 70}}));
  bridge_.QueueAnswer("no");
  ASSERT_EQ(XZReportRun(64, 0, 0, 0), 0);
  EXPECT_TRUE(Has(Lines(), "ask [#01] [X] [CLOCKED IN EMPLOYEES] / THIS REPORT IS POLLING? -> no"));

  ASSERT_NO_FATAL_FAILURE(Program(64, {{kX, 3, 70}}));
  uint8_t rec[kStrRptSize] = {};
  ASSERT_GE(GetFileRec(F_STR_REP, 3, 1, rec, sizeof rec), 0);
  const uint8_t bad[2][3] = {{kX, 0x01, 0xAF},   // no packed-BCD report number
                             {kX, 0xF1, 0x01}};  // nor a level
  std::memcpy(rec + 3, bad, sizeof bad);
  ASSERT_EQ(PutFileRec(F_STR_REP, 3, 1, rec, sizeof rec), 0);
  axRepOpt[68].x = rep_half{0x0A, 0x55, {1, 2, 3, 4, 5, 6}};
  const rep_half report69 = axRepOpt[68].x, report70 = *RepHalf(70, 0);
  ASSERT_EQ(XZReportRun(64, 0, 0, 0), 0);
  EXPECT_EQ(std::memcmp(&axRepOpt[68].x, &report69, sizeof report69), 0) << "report 69's options untouched";
  EXPECT_EQ(std::memcmp(RepHalf(70, 0), &report70, sizeof report70), 0) << "report 70's own options put back";
  EXPECT_TRUE(Tagged(Lines(), "err").empty());
}

TEST_F(StringReportTest, DueTimedReportSignsOnWithTheProgrammedPasswordAndRunsAtTheHandOff) {
  ASSERT_NO_FATAL_FAILURE(Program(61, {{kX, 1, 1}}));
  ASSERT_NO_FATAL_FAILURE(ProgramTimed(0, 0x00, 10, 0, 0));
  ASSERT_EQ(SetOptBcd(smode::kSystemClerkPassword, 1234), 0);
  MainWindowReady(true);
  ClearEventBuff();
  ctx_->swEmpNo = 0;
  ctx_->ubSysPass = 0;

  EXPECT_EQ(TimeStringRep(ctx_, 599, 4), 0);
  EXPECT_EQ(auwTimeActStrRpt[0], 0) << "not yet";
  EXPECT_EQ(TimeStringRep(ctx_, 600, 4), 0);
  EXPECT_EQ(auwTimeActStrRpt[0], 61);
  EXPECT_EQ(LastMinute(0), 600);
  EXPECT_EQ(ctx_->ubSysPass, 1) << "signed on by the system-mode password as programmed";
  EXPECT_TRUE(fs::is_directory(ProgramDir() + "/strrpt"));

  // The GUI task takes hand-off code 11 and prints the report.
  uint8_t read = 0, write = 0;
  ASSERT_TRUE(TakeEventBuff(&read, &write));
  ASSERT_EQ(ubDelayStart.load(), HO_TIME_STRING);
  RegLoopHandler(ctx_);
  EXPECT_EQ(auwTimeActStrRpt[0], 0);
  const std::string paper = ReadText(PaperPath(13));
  EXPECT_NE(paper.find("FINANCIAL REPORT"), std::string::npos);
  EXPECT_NE(paper.find("X1 REPORT"), std::string::npos);
  EXPECT_FALSE(xOptXz.ubJobFlagC & kJobCUpload) << "upload mode ends with the run";
  EXPECT_EQ(TimeStringRep(ctx_, 600, 4), 0);
  EXPECT_EQ(auwTimeActStrRpt[0], 0) << "fires once in its minute";
}

TEST_F(StringReportTest, TimedReportWaitsForAnOpenSaleAndForItsRegister) {
  ASSERT_NO_FATAL_FAILURE(ProgramTimed(0, 0x00, 10, 0, 0));
  ASSERT_NO_FATAL_FAILURE(ProgramTimed(1, 0x00, 10, 0, 0));
  MainWindowReady(true);
  ClearEventBuff();
  SetPgmU16(sysvar::kTimeActLastMin, uint16_t(-1));
  SetPgmU16(sysvar::kTimeActLastMin + 2, uint16_t(-1));

  ctx_->ubState = ST_START;
  EXPECT_EQ(TimeStringRep(ctx_, 600, 4), kErrGeneral);
  EXPECT_EQ(auwTimeActStrRpt[0], 0);
  EXPECT_EQ(auwTimeActStrRpt[1], 0);
  EXPECT_EQ(LastMinute(0), -1) << "the window stays open for a later pass";
  EXPECT_FALSE(EventWaiting());
  ctx_->ubState = ST_NULL;

  // Entry 2 runs on register 5 only over every register.
  ASSERT_NO_FATAL_FAILURE(ProgramTimed(0, kTimedAllRegs, 10, 0, 5));
  EXPECT_EQ(TimeStringRep(ctx_, 605, 4), 0);
  EXPECT_EQ(auwTimeActStrRpt[0], 0);
  EXPECT_EQ(auwTimeActStrRpt[1], 62);
  EXPECT_EQ(LastMinute(0), 605);

  // Nothing before the main window is ready; a clock set back within the
  // day leaves the minutes examined as they were (only a new date, which
  // the time-activation pass finds, starts the day again).
  MainWindowReady(false);
  SetPgmU16(sysvar::kTimeActLastMin + 2, uint16_t(700));
  EXPECT_EQ(TimeStringRep(ctx_, 30, 4), 0);
  EXPECT_EQ(LastMinute(1), 700);
  MainWindowReady(true);
  auwTimeActStrRpt[1] = 0;
  EXPECT_EQ(TimeStringRep(ctx_, 30, 4), 0);
  EXPECT_EQ(LastMinute(1), 700);
  EXPECT_EQ(auwTimeActStrRpt[1], 0);
}

TEST_F(StringReportTest, AReportMarkedWhileAnotherHandOffRunsIsQueuedOnALaterPass) {
  ASSERT_NO_FATAL_FAILURE(ProgramTimed(0, 0x00, 10, 0, 0));
  MainWindowReady(true);
  ClearEventBuff();
  ubDelayStart = HO_SCANNER;
  EXPECT_EQ(TimeStringRep(ctx_, 600, 4), 0);
  EXPECT_EQ(auwTimeActStrRpt[0], 61);
  EXPECT_FALSE(EventWaiting()) << "nothing queued while another hand-off runs";
  ubDelayStart = 0;
  EXPECT_EQ(TimeStringRep(ctx_, 601, 4), 0);
  EXPECT_TRUE(EventWaiting()) << "the report still marked is handed over now";
}

TEST_F(StringReportTest, FailedTimedOutputStopsTheRunAndPutsTheOptionsBack) {
  // Over every register the collection is refused until the network
  // consolidation is there: the report fails.
  ASSERT_NO_FATAL_FAILURE(Program(61, {{kX, 1, 1}}));
  ASSERT_NO_FATAL_FAILURE(ProgramTimed(0, kTimedAllRegs, 10, 0, 1));
  ASSERT_NO_FATAL_FAILURE(ProgramTimed(1, 0x00, 10, 0, 0));
  ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
  ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 3), 0);
  const rep_half own = axRepOpt[60].x;
  auwTimeActStrRpt[0] = 61;
  auwTimeActStrRpt[1] = 62;
  TimeActRptProc(ctx_);
  EXPECT_EQ(ubTimeStrRepError, 1);
  EXPECT_EQ(auwTimeActStrRpt[0], 61) << "stays marked for the next hand-off";
  EXPECT_EQ(auwTimeActStrRpt[1], 62);
  EXPECT_EQ(std::memcmp(&axRepOpt[60].x, &own, sizeof own), 0);
  EXPECT_FALSE(xOptXz.ubJobFlagC & kJobCUpload);
  EXPECT_TRUE(Shell().ScreenWatched());
  EXPECT_FALSE(Has(Lines(), "errbox -47 OFF LINE! - REG:0")) << "a timed run opens no network error box";
  // While the failure stands the clock marks nothing more.
  MainWindowReady(true);
  auwTimeActStrRpt[0] = auwTimeActStrRpt[1] = 0;
  ClearEventBuff();
  EXPECT_EQ(TimeStringRep(ctx_, 600, 4), 0);
  EXPECT_EQ(auwTimeActStrRpt[1], 0);
  EXPECT_FALSE(EventWaiting());
}

TEST_F(StringReportTest, AskedTimedReportAnsweredNoIsDropped) {
  ASSERT_NO_FATAL_FAILURE(Program(61, {{kX, 1, 1}}));
  ASSERT_NO_FATAL_FAILURE(ProgramTimed(0, 0x00, 10, 0, 0, true));
  auwTimeActStrRpt[0] = 61;
  bridge_.QueueAnswer("no");
  TimeActRptProc(ctx_);
  EXPECT_TRUE(Has(Lines(), "ask TIME ACTIVATE STRING REPORT#1 -> no"));
  EXPECT_EQ(auwTimeActStrRpt[0], 0);
  EXPECT_EQ(ReadText(PaperPath(13)), "");
}

bool FinZero(int rec) {
  const uint8_t* p = FileAddr(F_FIN1) + size_t(rec) * paxFileTab[F_FIN1].size;
  return std::all_of(p, p + paxFileTab[F_FIN1].size, [](uint8_t b) { return b == 0; });
}

// The screen of the automatic sending, where the power is cut: as a
// report file's transfer begins, or once the server has confirmed it.
class CutSendView : public FtpSendView {
 public:
  explicit CutSendView(bool after_file) : after_file_(after_file) {}
  void Begin(int mode) override {
    mode_ = mode;
    if (mode == 1 && !after_file_) raise(SIGKILL);
  }
  bool Poll() override { return true; }
  void End() override {
    if (mode_ == 1 && after_file_) raise(SIGKILL);
  }

 private:
  bool after_file_;
  int mode_ = -1;
};

// A timed string report saved and sent by FTP, the terminal (a child) cut
// off while its file travels or after the server has it: the next start
// resets its Z steps once, and the file waits in the folder for the next
// run.
TEST_F(StringReportTest, ATimedReportCutOffAroundItsUploadIsResetOnceAtTheNextStart) {
  if (!ftptest::HavePyftpdlib()) GTEST_SKIP() << "no pyftpdlib (Debian package python3-pyftpdlib)";
  ASSERT_NO_FATAL_FAILURE(Program(61, {{kZ, 1, 1}}));
  ASSERT_NO_FATAL_FAILURE(ProgramTimed(0, 0x04, 10, 0, 0));  // save and send by FTP
  const std::string served = root_.file("served"), waiting = ProgramDir() + "/strrpt";
  fs::create_directories(served);
  ftptest::Server server;
  ASSERT_NO_FATAL_FAILURE(server.Start(served));
  ASSERT_EQ(SetFtpAddressField("127.0.0.1"), 0);
  ASSERT_EQ(SetFtpPort(server.port), 0);
  ASSERT_EQ(SetFtpUserField(ftptest::kUser), 0);
  ASSERT_EQ(SetFtpPasswordField(ftptest::kPassword), 0);
  const int slot = GetZcntInx(F_FIN1, kFinancial);
  const size_t records = 40, size = paxFileTab[F_FIN1].size;
  std::vector<uint8_t> filled(records * size);
  ASSERT_GE(GetFileRec(F_FIN1, 0, uint16_t(records), filled.data(), filled.size()), 0);
  for (const bool after_file : {false, true}) {
    SCOPED_TRACE(after_file ? "the server has the file" : "the file's transfer begins");
    ASSERT_EQ(PutFileRec(F_FIN1, 0, uint16_t(records), filled.data(), filled.size()), 0);
    ASSERT_FALSE(FinZero(0));
    fs::remove_all(waiting);
    fs::create_directories(waiting);
    const int before = ZcntValue(0, slot);
    SramUnmap();
    const pid_t pid = fork();
    if (pid == 0) {
      bool first = false;
      if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
      LoadProgrammedData(0);
      static CutSendView* view = nullptr;
      view = new CutSendView(after_file);
      SetFtpSendView(view);
      auwTimeActStrRpt[0] = 61;
      TimeActRptProc(GetECRpxgp());
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(WaitChild(pid, &status, std::chrono::seconds(90)), pid) << "the child hung";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not cut off: " << status;

    ASSERT_FALSE(Restart());
    EXPECT_EQ(RunPendingZReset(), 0);
    for (int r = 0; r < 6; ++r) EXPECT_TRUE(FinZero(r)) << "record " << r << ": the Z stays to be reported again";
    EXPECT_EQ(ZcntValue(0, slot), before + 1);
    EXPECT_EQ(PendingReportFiles(waiting).size(), 1u) << "the file waits for the next run";
    EXPECT_EQ(RunPendingZReset(), 1) << "done once";
    EXPECT_EQ(ZcntValue(0, slot), before + 1);
  }
}

}  // namespace
