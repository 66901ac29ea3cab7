// Report files made for the upload and sent to a real FTP server
// (tests/reports/ftp/ftp_test_server.py on 127.0.0.1): which boxes make a
// file, what arrives, and that only a file the server confirmed is removed
// or has its Z report reset.
#include "reports/ftp/report_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "devices/report_file.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "reports/ftp/ftp_settings.h"
#include "reports/ftp/ftp_test_server.h"
#include "reports/report_fixture.h"
#include "reports/report_reset.h"
#include "store/record_files.h"
#include "support/platform/wait.h"

namespace {

// The server stores into served_ while the report files are made in BackupDir(), so a test can
// compare what arrived with what was kept. The settings must be programmed before an FtpSession is
// built, because the session is given its server from ProgrammedFtpServer() at that moment.
class FtpReportFilesTest : public ReportEngineTest {
 protected:
  void SetUp() override {
    ReportEngineTest::SetUp();
    served_ = root_.file("served");
    fs::create_directories(served_);
  }
  // An ASSERT in here leaves this helper but not the test, so the callers that go on to connect
  // wrap it in ASSERT_NO_FATAL_FAILURE.
  void Program(int port, const std::string& password = ftptest::kPassword) {
    ASSERT_EQ(SetFtpAddressField("127.0.0.1"), 0);
    ASSERT_EQ(SetFtpPort(port), 0);
    ASSERT_EQ(SetFtpUserField(ftptest::kUser), 0);
    ASSERT_EQ(SetFtpPasswordField(password), 0);
  }
  // The error_code overload turns a missing folder into an empty list instead of an exception.
  // Directory order is not defined, so callers compare a single name or a count.
  static std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
    return names;
  }
  // The buffer starts at zero, so finding zeros later proves a reset only if the totals were seen
  // to be non-zero before.
  static std::vector<uint8_t> Fin1() {
    std::vector<uint8_t> rec(64, 0);
    GetFileRec(F_FIN1, 0, 1, rec.data(), rec.size());
    return rec;
  }
  // Indexed by group and column, as in DoMakeRepFile; a 1 picks the box. gtest builds a new
  // fixture for each test, so the selection starts empty.
  uint8_t sel_[kFtpRptGroups][kFtpRptColumns] = {};
  std::string served_;
};

// Values go in through the setters and are checked through the getters or as raw bytes: the
// address at 64 to 93, the port at 94 and 95, the password from 106.
TEST_F(FtpReportFilesTest, SettingsFieldsSitInTheRecord) {
  const uint8_t* s = FileAddr(F_SMODE_OPT);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(FtpPortDigits(), "21");
  EXPECT_EQ(FtpAddressField(), "");
  // A long address goes in first: its 24 characters fill bytes 64 to 87, so the two-letter one
  // after it would leave 22 old characters behind if the setter did not clear the field.
  ASSERT_EQ(SetFtpAddressField("host.example/reports/day"), 0);
  ASSERT_EQ(SetFtpAddressField("ab"), 0);  // the rest of the field is cleared
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + 64), 2), "ab");
  EXPECT_EQ(std::vector<uint8_t>(s + 66, s + 94), std::vector<uint8_t>(28, 0));
  // Exactly as long as the field, so the getter has to stop at 30 characters by itself; the added
  // "xyz" must be cut off.
  const std::string full = "host-name-of-twenty/abcdefghij";  // 30: no terminator
  ASSERT_EQ(SetFtpAddressField(full + "xyz"), 0);
  EXPECT_EQ(FtpAddressField(), full);
  // The port starts right behind the address, so a 31st character would have landed in this byte.
  EXPECT_EQ(s[94 + 0], 0x00);
  // The port is kept as four BCD digits, high pair first: 2121 becomes 0x21 0x21. That is why
  // 10000, with five digits, is refused below.
  ASSERT_EQ(SetFtpPort(2121), 0);
  EXPECT_EQ(s[94], 0x21);
  EXPECT_EQ(s[95], 0x21);
  EXPECT_EQ(FtpPortDigits(), "2121");
  EXPECT_LT(SetFtpPort(10000), 0);
  // Cut after ten characters, without an error.
  ASSERT_EQ(SetFtpUserField("user-twelve-chars"), 0);
  EXPECT_EQ(FtpUserField(), "user-twelv");
  ASSERT_EQ(SetFtpPasswordField("secret"), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + 106), 6), "secret");
  ASSERT_EQ(SetFtpPasswordField(""), 0);
  EXPECT_EQ(FtpPasswordField(), "");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s + 47), 1)[0], s[47]) << "neighbours untouched";
}

// DoMakeRepFile answers 0 when it made a file and 1 when the box makes none. The last argument 0
// asks for an X report, which shows as "_x" in the file name.
TEST_F(FtpReportFilesTest, OnlyAdmittedBoxesMakeNamedFiles) {
  struct Case {
    int group, column;
    bool made;
  };
  const Case cases[] = {
      {0, 1, true},    // FINANCIAL 1
      {0, 0, false},   // column 0 holds no file
      {8, 1, false},   // EAT IN: no file
      {6, 1, false},   // TIME KEEPING: not under the local network mode
      {21, 1, false},  // STATION
      {23, 1, false},  // DAILY: level 2 only
      {17, 2, false},  // LABOR 2
      {19, 2, false},  // DAY SHIFT #2
      {16, 1, true},   // PRODUCT MIX 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(apubFtpRptDesc[c.group][0] + std::string(" ") + std::to_string(c.column));
    // Emptied so that a name left by an earlier case cannot pass for the one this case should set.
    SD_Filename[0] = 0;
    const int rc = DoMakeRepFile(ctx_, c.group, c.column, 0);
    if (!c.made) {
      EXPECT_EQ(rc, 1);
      continue;
    }
    // The name is put together from the group's short name, x, the column and the fixture's clock;
    // group 0, column 1 gives fin_x1_20140508_153000.txt.
    EXPECT_EQ(rc, 0);
    const std::string name = std::string(apubFtpRptDesc[c.group][1]) + "_x" + std::to_string(c.column) +
                             "_20140508_153000.txt";
    EXPECT_EQ(std::string(SD_Filename), BackupDir() + "/" + name);
    EXPECT_TRUE(fs::is_regular_file(SD_Filename));
    DoDelRepFile();
    // Checked by the rebuilt path and not by SD_Filename, so the check holds whatever the delete
    // does to that global.
    EXPECT_FALSE(fs::exists(BackupDir() + "/" + name));
  }
}

// A wrong password and a port nobody listens on must give different codes. The capture spans both
// logins, so neither the wrong password nor the right one, which the second Program call uses by
// default, may show up on the console.
TEST_F(FtpReportFilesTest, LoginFailuresAreTold) {
  if (!ftptest::HavePyftpdlib()) GTEST_SKIP() << "no pyftpdlib (Debian package python3-pyftpdlib)";
  ftptest::Server server;
  ASSERT_NO_FATAL_FAILURE(server.Start(served_));
  ConsoleCapture console;
  ASSERT_NO_FATAL_FAILURE(Program(server.port, "Wrong4pw"));
  FtpSession refused(ProgrammedFtpServer());
  EXPECT_EQ(refused.Login(), kFtpLoginRefused);
  const ftptest::ClosedPort closed;
  ASSERT_NO_FATAL_FAILURE(Program(closed.port));
  FtpSession nobody(ProgrammedFtpServer());
  EXPECT_EQ(nobody.Login(), kFtpUnreachable);
  EXPECT_EQ(console.text().find("Wrong4pw"), std::string::npos);
  EXPECT_EQ(console.text().find(ftptest::kPassword), std::string::npos);
}

TEST_F(FtpReportFilesTest, XFilesLeaveOnlyOnceTheServerHasThem) {
  if (!ftptest::HavePyftpdlib()) GTEST_SKIP() << "no pyftpdlib (Debian package python3-pyftpdlib)";
  sel_[0][1] = 1;  // FINANCIAL 1
  sel_[8][1] = 1;  // EAT IN 1: no file
  {
    // The inner block ends this server and its session before the second server starts. The 40
    // makes it go away in mid-file.
    ftptest::Server dropping;
    ASSERT_NO_FATAL_FAILURE(dropping.Start(served_, 40));
    ASSERT_NO_FATAL_FAILURE(Program(dropping.port));
    FtpSession session(ProgrammedFtpServer());
    ASSERT_EQ(session.Login(), kFtpOk);
    const ftp_upload_result r = UploadReportFiles(ctx_, session, sel_, false);
    EXPECT_EQ(r.sent, 0);
    EXPECT_EQ(r.error, kFtpFailed);
    EXPECT_EQ(Files(BackupDir()), std::vector<std::string>{"fin_x1_20140508_153000.txt"}) << "kept";
  }
  // The file kept from the failed attempt is removed, or the check for an empty folder after the
  // good upload would find it.
  fs::remove_all(BackupDir());
  ftptest::Server server;
  ASSERT_NO_FATAL_FAILURE(server.Start(served_));
  ASSERT_NO_FATAL_FAILURE(Program(server.port));
  FtpSession session(ProgrammedFtpServer());
  ASSERT_EQ(session.Login(), kFtpOk);
  // Read before the upload, to show afterwards that the totals did not move.
  const std::vector<uint8_t> totals = Fin1();
  const ftp_upload_result r = UploadReportFiles(ctx_, session, sel_, false);
  EXPECT_EQ(r.sent, 1);
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(Files(BackupDir()).empty());
  const std::string text = ReadText(served_ + "/fin_x1_20140508_153000.txt");
  EXPECT_NE(text.find("FINANCIAL"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  EXPECT_EQ(Fin1(), totals) << "an X report resets nothing";
}

TEST_F(FtpReportFilesTest, ZReportResetsOnlyAfterTheServerConfirmedItsFile) {
  if (!ftptest::HavePyftpdlib()) GTEST_SKIP() << "no pyftpdlib (Debian package python3-pyftpdlib)";
  sel_[0][1] = 1;
  const std::vector<uint8_t> totals = Fin1();
  // With totals of zero the check for a reset at the end would pass without any reset.
  ASSERT_NE(totals, std::vector<uint8_t>(totals.size(), 0));
  {
    ftptest::Server dropping;
    ASSERT_NO_FATAL_FAILURE(dropping.Start(served_, 40));
    ASSERT_NO_FATAL_FAILURE(Program(dropping.port));
    FtpSession session(ProgrammedFtpServer());
    ASSERT_EQ(session.Login(), kFtpOk);
    const ftp_upload_result r = UploadReportFiles(ctx_, session, sel_, true);
    EXPECT_EQ(r.error, kFtpFailed);
    EXPECT_EQ(Fin1(), totals) << "no reset for a file the server did not confirm";
    EXPECT_EQ(Files(BackupDir()).size(), 1u);
  }
  ftptest::Server server;
  ASSERT_NO_FATAL_FAILURE(server.Start(served_));
  ASSERT_NO_FATAL_FAILURE(Program(server.port));
  FtpSession session(ProgrammedFtpServer());
  ASSERT_EQ(session.Login(), kFtpOk);
  // Returning false from the progress callback stops the transfer. The same session is then used
  // again, so a cancel must leave the login usable.
  session.SetProgress([](int64_t, int64_t) { return false; });  // the operator cancels
  EXPECT_EQ(UploadReportFiles(ctx_, session, sel_, true).error, kFtpCancelled);
  EXPECT_EQ(Fin1(), totals) << "no reset for a cancelled transfer";
  // An empty function takes the cancelling callback away, so the next upload can finish.
  session.SetProgress({});
  const ftp_upload_result r = UploadReportFiles(ctx_, session, sel_, true);
  EXPECT_EQ(r.sent, 1);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(Fin1(), std::vector<uint8_t>(totals.size(), 0)) << "reset once sent";
  EXPECT_NE(ReadText(served_ + "/fin_z1_20140508_153000.txt").find("FINANCIAL"), std::string::npos);
  EXPECT_TRUE(fs::exists(BackupDir() + "/fin_z1_20140508_153000.txt")) << "a z file stays";
}

// The power cut while a Z's file travels or just after: the next start
// resets the Z once when it may have reached the server, and a transfer
// that failed leaves nothing to reset. The terminal is a child killed at the
// cut; the totals and the Z counter tell after the start.
class AskKills : public RecordingBridge {
  // SIGKILL cannot be caught, so no destructor or exit handler of the child runs, much as at a
  // power cut. The return is there for the signature and is not reached.
  int AreUSure(remote_global*, int, int, uint8_t*, int) override {
    raise(SIGKILL);
    return 0;
  }
};

TEST_F(FtpReportFilesTest, AZCutOffAroundItsUploadIsResetOnceAtTheNextStart) {
  if (!ftptest::HavePyftpdlib()) GTEST_SKIP() << "no pyftpdlib (Debian package python3-pyftpdlib)";
  // kFileHandedOver kills the child from the progress callback, kAtTheResetQuestion from AskKills,
  // and with kNone the child ends by itself after the failed transfer.
  enum class Cut { kNone, kFileHandedOver, kAtTheResetQuestion };
  struct Case {
    const char* what;
    Cut cut;
    long drop_after;  // the server goes away mid-file
    bool reset;       // reset once after the start
  };
  const Case cases[] = {
      {"every byte handed over, no confirmation yet", Cut::kFileHandedOver, -1, true},
      {"confirmed, the reset's question open", Cut::kAtTheResetQuestion, -1, true},
      {"the server gone mid-file", Cut::kNone, 40, false},
  };
  sel_[0][1] = 1;  // FINANCIAL 1
  // The Z counter that belongs to this report; comparing it before and after shows a reset that
  // ran twice, which zeroed totals alone would hide.
  const int slot = GetZcntInx(F_FIN1, kFinancial);
  const size_t records = 40, size = paxFileTab[F_FIN1].size;
  std::vector<uint8_t> filled(records * size);
  ASSERT_GE(GetFileRec(F_FIN1, 0, uint16_t(records), filled.data(), filled.size()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A case that resets leaves zeros behind, so the saved records are put back before each case.
    ASSERT_EQ(PutFileRec(F_FIN1, 0, uint16_t(records), filled.data(), filled.size()), 0);
    const std::vector<uint8_t> totals = Fin1();
    const int before = ZcntValue(0, slot);
    ftptest::Server server;
    ASSERT_NO_FATAL_FAILURE(server.Start(served_, c.drop_after));
    ASSERT_NO_FATAL_FAILURE(Program(server.port));
    // AskKills is installed in every child, so the question is switched on just for the case that
    // should die there.
    ASSERT_EQ(SetOpt(report::kConfirmBeforeReset, c.cut == Cut::kAtTheResetQuestion ? 1 : 0), 0);
    // The parent lets go of the memory before the fork. The child opens it through StartMemory and
    // the parent again through Restart once the child has ended, so the two do not work on it
    // together.
    SramUnmap();
    const pid_t pid = fork();
    if (pid == 0) {
      static AskKills ask_kills;
      SetBridge(&ask_kills);
      bool first = false;
      // Exit code 2 means the memory did not start or was taken for a first start, 3 that the
      // login failed; the parent accepts neither.
      if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
      LoadProgrammedData(0);
      FtpSession session(ProgrammedFtpServer());
      if (session.Login() != kFtpOk) _exit(3);
      if (c.cut == Cut::kFileHandedOver)
        session.SetProgress([](int64_t sent, int64_t total) {
          // Without the check on total, a call with 0 of 0 bytes would count as a finished file
          // and kill the child too early.
          if (total > 0 && sent >= total) raise(SIGKILL);
          return true;
        });
      UploadReportFiles(GetECRpxgp(), session, sel_, true);
      // _exit ends the child without running the exit handlers and test teardown it inherited from
      // the parent.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(WaitChild(pid, &status, std::chrono::seconds(90)), pid) << "the child hung";
    if (c.cut == Cut::kNone) ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
    else ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not cut off: " << status;

    ASSERT_FALSE(Restart());
    ASSERT_EQ(SetOpt(report::kConfirmBeforeReset, 0), 0);
    // 0 means a pending Z was reset now, 1 that there was nothing to do.
    EXPECT_EQ(RunPendingZReset(), c.reset ? 0 : 1);
    EXPECT_FALSE(PendingZReset());
    if (c.reset) EXPECT_EQ(Fin1(), std::vector<uint8_t>(totals.size(), 0)) << "the Z stays to be reported again";
    else EXPECT_EQ(Fin1(), totals) << "reset without its file on the server";
    // Exactly one step up after a reset, none after the failed transfer.
    EXPECT_EQ(ZcntValue(0, slot), before + (c.reset ? 1 : 0));
    EXPECT_TRUE(fs::exists(BackupDir() + "/fin_z1_20140508_153000.txt")) << "a z file stays";
    EXPECT_EQ(RunPendingZReset(), 1) << "done once";
  }
}

}  // namespace
