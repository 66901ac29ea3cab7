// Report file uploads against a real FTP server (pyftpdlib) on 127.0.0.1:
// the bytes that arrive, which files leave the report folder, and that a
// failed login or transfer keeps every file and never shows the password.
#include "reports/ftp/ftp_upload.h"
#include "reports/ftp/ftp_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_fixture.h"
#include "reports/report_fixture.h"
#include "reports/report_string.h"
#include "platform/child.h"
#include "platform/data_root.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

using ftptest::ClosedPort;
using ftptest::kPassword;
using ftptest::kUser;
using FtpServer = ftptest::Server;

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh terminal with the FTP fields of its system-mode options at hand.
// The FTP fields as the settings dialog leaves them.
void ProgramFtp(const std::string& address, int port, const std::string& user, const std::string& password) {
  uint8_t* s = FileAddr(F_SMODE_OPT);
  ASSERT_NE(s, nullptr);
  std::memset(s + 64, 0, 30);
  std::memcpy(s + 64, address.data(), std::min<size_t>(address.size(), 30));
  std::memset(s + 96, 0, 20);
  std::memcpy(s + 96, user.data(), std::min<size_t>(user.size(), 10));
  std::memcpy(s + 106, password.data(), std::min<size_t>(password.size(), 10));
  ASSERT_EQ(SetOptBcd(smode::kFtpPort, port), 0);
}

class FtpSettingsTest : public EngineTest {
 protected:
  static void Program(const std::string& address, int port, const std::string& user, const std::string& password) {
    ProgramFtp(address, port, user, password);
  }
};

class FtpUploadTest : public FtpSettingsTest {
 protected:
  void SetUp() override {
    if (!ftptest::HavePyftpdlib())
      GTEST_SKIP() << ftptest::kPython << " has no pyftpdlib (Debian package python3-pyftpdlib)";
    FtpSettingsTest::SetUp();
    served_ = root_.file("served");
    fs::create_directories(served_ + "/rep/day");
    fs::create_directories(ProgramDir() + "/ftprpt");
    fs::create_directories(ProgramDir() + "/strrpt");
  }
  // Serves `served_`.
  void StartServer() {
    ASSERT_NO_FATAL_FAILURE(server_.Start(served_));
    port_ = server_.port;
  }

  // Report files with line ends, a NUL and high bytes: they must arrive as
  // they are (binary transfer).
  static std::map<std::string, std::string> MakeReports(const std::string& dir, std::vector<std::string> names) {
    std::map<std::string, std::string> made;
    for (const std::string& n : names) {
      std::string bytes = "REPORT " + n + "\r\nTOTAL   12.50\r\n";
      bytes += std::string("\0\x80\xff\n", 4);
      Put(dir + "/" + n, bytes);
      made[n] = bytes;
    }
    return made;
  }

  std::string served_;
  int port_ = 0;
  FtpServer server_;
};

TEST_F(FtpUploadTest, SendsFourFilesInFolderOrderAndRemovesOnlyThose) {
  StartServer();
  Program("127.0.0.1/rep/day", port_, kUser, kPassword);
  const std::string dir = ProgramDir() + "/ftprpt";
  auto made = MakeReports(dir, {"fin_x1.txt", "plu_x1.txt", "emp x1.txt", "grp_x1.txt", "tm_x1.txt", "mnm_x1.txt"});
  Put(dir + "/.keep", "not a report");
  std::vector<std::string> listed;  // the folder's own order
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] != '.') listed.push_back(e.path().filename().string());

  ConsoleCapture console;
  EXPECT_EQ(sendReptoFtp(1), 1);
  for (size_t i = 0; i < listed.size(); ++i) {
    const std::string& n = listed[i];
    const bool sent = i < 4;
    EXPECT_EQ(fs::exists(served_ + "/rep/day/" + n), sent) << n;
    EXPECT_EQ(fs::exists(dir + "/" + n), !sent) << n;
    if (sent) {
      EXPECT_EQ(ReadText(served_ + "/rep/day/" + n), made[n]) << n;
    }
  }
  EXPECT_TRUE(fs::exists(dir + "/.keep"));
  EXPECT_FALSE(fs::exists(served_ + "/rep/day/.keep"));

  // Kind 0 sends the timed string reports' folder and leaves the other.
  auto timed = MakeReports(ProgramDir() + "/strrpt", {"str1.txt"});
  EXPECT_EQ(sendReptoFtp(0), 1);
  EXPECT_EQ(ReadText(served_ + "/rep/day/str1.txt"), timed["str1.txt"]);
  EXPECT_FALSE(fs::exists(ProgramDir() + "/strrpt/str1.txt"));
  EXPECT_TRUE(fs::exists(dir + "/" + listed[4]));
  EXPECT_EQ(console.text().find(kPassword), std::string::npos);
}

TEST_F(FtpUploadTest, EmptyFolderStillLogsIn) {
  StartServer();
  Program("127.0.0.1", port_, kUser, kPassword);
  EXPECT_EQ(sendReptoFtp(1), 1);
  Program("127.0.0.1", port_, kUser, "wrong");
  EXPECT_EQ(sendReptoFtp(1), -1);
}

TEST_F(FtpUploadTest, FailedLoginOrTransferKeepsEveryFile) {
  StartServer();
  const std::string dir = ProgramDir() + "/ftprpt";
  const auto made = MakeReports(dir, {"a.txt", "b.txt", "c.txt"});
  struct Case {
    const char* what;
    std::string address;
    int port;
    const char* password;
  };
  const ClosedPort nobody;
  const Case cases[] = {
      {"refused login", "127.0.0.1/rep/day", port_, "Wrong4pw"},
      {"missing server folder", "127.0.0.1/no/such", port_, kPassword},
      {"nothing listening", "127.0.0.1/rep/day", nobody.port, kPassword},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program(c.address, c.port, kUser, c.password);
    ConsoleCapture console;
    EXPECT_EQ(sendReptoFtp(1), -1);
    for (const auto& [name, bytes] : made) EXPECT_EQ(ReadText(dir + "/" + name), bytes) << name;
    EXPECT_TRUE(fs::is_empty(served_ + "/rep/day"));
    EXPECT_NE(console.text().find("FTP"), std::string::npos);
    EXPECT_EQ(console.text().find(c.password), std::string::npos);
  }
}

TEST_F(FtpUploadTest, ServerLostInTheSecondFileKeepsAllThree) {
  ftptest::Server dropping;
  ASSERT_NO_FATAL_FAILURE(dropping.Start(served_, 1000));
  Program("127.0.0.1", dropping.port, kUser, kPassword);
  const std::string dir = ProgramDir() + "/ftprpt";
  std::vector<std::string> names;
  for (const char* n : {"a.txt", "b.txt", "c.txt"}) names.push_back(n);
  for (const std::string& n : names) Put(dir + "/" + n, "small\r\n");
  // The second file in the folder's own order is the one the server drops.
  const std::vector<std::string> order = PendingReportFiles(dir);
  ASSERT_EQ(order.size(), 3u);
  Put(order[1], std::string(50000, 'x'));
  EXPECT_EQ(sendReptoFtp(1), -1);
  for (const std::string& p : order) EXPECT_TRUE(fs::exists(p)) << p;
}

// A screen that records the steps and cancels the one named.
class CancellingSendView : public FtpSendView {
 public:
  explicit CancellingSendView(int cancel_mode) : cancel_(cancel_mode) {}
  void Begin(int mode) override { steps.push_back(mode), mode_ = mode; }
  bool Poll() override { return mode_ != cancel_; }
  void End() override { steps.push_back(9); }
  std::vector<int> steps;

 private:
  int cancel_, mode_ = -1;
};

TEST_F(FtpUploadTest, TheScreenShowsEachStepAndCanCancel) {
  StartServer();
  Program("127.0.0.1", port_, kUser, kPassword);
  const std::string dir = ProgramDir() + "/ftprpt";
  MakeReports(dir, {"a.txt", "b.txt"});
  struct Case {
    int cancel;
    int result;
    std::vector<int> steps;
  };
  const Case cases[] = {
      {0, -1, {0, 9}},              // CANCEL while connecting
      {1, -1, {0, 9, 1, 9}},        // the first file cancelled
      {-1, 1, {0, 9, 1, 9, 1, 9}},  // all sent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancel);
    CancellingSendView view(c.cancel);
    SetFtpSendView(&view);
    EXPECT_EQ(sendReptoFtp(1), c.result);
    SetFtpSendView(nullptr);
    EXPECT_EQ(view.steps, c.steps);
    EXPECT_EQ(fs::exists(dir + "/a.txt"), c.result != 1);
  }
}

TEST_F(FtpSettingsTest, ProgrammedAddressSplitsAtTheFirstSlash) {
  // A fresh terminal's port is 21: bytes 0x00 0x21.
  const uint8_t* port = FileAddr(F_SMODE_OPT) + 94;
  EXPECT_EQ(port[0], 0x00);
  EXPECT_EQ(port[1], 0x21);
  struct Case {
    std::string address, host, folder;
  };
  const Case cases[] = {
      {"localhost/reports/day", "localhost", "reports/day"},
      {"127.0.0.5", "127.0.0.5", ""},
      {"/reports", "", "reports"},
      {"h/", "h", ""},
      // 30 characters fill the field: no terminator, all are used.
      {"host-name-of-twenty/abcdefghij", "host-name-of-twenty", "abcdefghij"},
  };
  for (const Case& c : cases) {
    Program(c.address, 21, "", "");
    const ftp_server s = ProgrammedFtpServer();
    EXPECT_EQ(s.host, c.host) << c.address;
    EXPECT_EQ(s.folder, c.folder) << c.address;
    EXPECT_EQ(s.port, 21);
  }
}

// A timed string report with both outputs: printed on the receipt paper,
// saved in the string report folder and sent to the server; with no server
// listening the send is tried four times in all and the file stays.
class TimedStringFtpTest : public ReportEngineTest {
 protected:
  void SetUp() override {
    if (!ftptest::HavePyftpdlib())
      GTEST_SKIP() << ftptest::kPython << " has no pyftpdlib (Debian package python3-pyftpdlib)";
    ReportEngineTest::SetUp();
    ASSERT_EQ(SetOpt(journal::kDetailReports, 0), 0);
    served_ = root_.file("served");
    fs::create_directories(served_);
    uint8_t str[kStrRptSize] = {0x00, 0x01, 0x01};  // one step: the financial X1
    ASSERT_EQ(PutFileRec(F_STR_REP, 0, 1, str, sizeof str), 0);
    const uint8_t timed[kTimeActStrSize] = {0x08, 0x10, 0x00, 0, 0, 0xEE, 0x02, 0};  // print and send
    ASSERT_EQ(PutFileRec(F_TIMEACT_STRING, 0, 1, timed, sizeof timed), 0);
    fs::create_directories(ProgramDir() + "/strrpt");
  }
  // The files in a folder (the clock runs on: the seconds of a name are
  // not fixed).
  static std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
  }
  static bool StringReportFile(const std::string& name) {
    return name.rfind("0_REG01_STRREP120140508", 0) == 0 && name.size() == 33 && name.ends_with(".txt");
  }
  std::string served_;
  FtpServer server_;
};

TEST_F(TimedStringFtpTest, PrintsSavesAndUploadsThenRetriesAClosedPort) {
  ASSERT_NO_FATAL_FAILURE(server_.Start(served_));
  ASSERT_NO_FATAL_FAILURE(ProgramFtp("127.0.0.1", server_.port, kUser, kPassword));
  auwTimeActStrRpt[0] = 61;
  TimeActRptProc(ctx_);
  EXPECT_EQ(auwTimeActStrRpt[0], 0);
  EXPECT_NE(ReadText(PaperPath(13)).find("FINANCIAL REPORT"), std::string::npos);
  const std::vector<std::string> sent = Files(served_);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(StringReportFile(sent[0])) << sent[0];
  const std::string text = ReadText(served_ + "/" + sent[0]);
  EXPECT_NE(text.find("FINANCIAL REPORT"), std::string::npos);
  EXPECT_NE(text.find("TOTAL 05            6              $7.50"), std::string::npos);
  EXPECT_TRUE(Files(ProgramDir() + "/strrpt").empty()) << "a sent file leaves the folder";

  fs::remove(PaperPath(13));
  const ClosedPort nobody;
  ASSERT_NO_FATAL_FAILURE(ProgramFtp("127.0.0.1", nobody.port, kUser, kPassword));
  auwTimeActStrRpt[0] = 61;
  ConsoleCapture console;
  TimeActRptProc(ctx_);
  size_t tries = 0;
  for (size_t at = 0; (at = console.text().find("FTP login to", at)) != std::string::npos; ++at) ++tries;
  EXPECT_EQ(tries, 4u);
  const std::vector<std::string> kept = Files(ProgramDir() + "/strrpt");
  ASSERT_FALSE(kept.empty()) << "kept for a later send";
  for (const std::string& name : kept) EXPECT_TRUE(StringReportFile(name)) << name;
  EXPECT_NE(ReadText(PaperPath(13)).find("FINANCIAL REPORT"), std::string::npos) << "printed all the same";
  EXPECT_EQ(console.text().find(kPassword), std::string::npos);
}

}  // namespace
