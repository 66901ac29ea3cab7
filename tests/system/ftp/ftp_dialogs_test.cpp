// FTP TRANSMISSION settings, the FILE UPLOAD dialog against a real FTP
// server on 127.0.0.1, and the SEND TO FTP... window of the automatic
// sending, driven as the operator would.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "entry/dialog_fixture.h"
#include "platform/data_root.h"
#include "reports/ftp/ftp_settings.h"
#include "reports/ftp/ftp_test_server.h"
#include "reports/ftp/ftp_upload.h"
#include "store/input_rings.h"
#include "store/record_files.h"
#include "support/entry/answers.h"
#include "support/platform/files.h"
#include "system/ftp/filesel_dlg.h"
#include "system/ftp/ftp_rep_msg_dlg.h"
#include "system/ftp/s_ftpclientdlg.h"

namespace {

namespace fs = std::filesystem;

// Works the FTP settings, the report upload and the automatic sending through clicks and queued
// answers, then checks what they leave behind: option bytes, files on the server, files in the
// backup folder, and the logged boxes. Tests that connect call Program first, so that address,
// port, user and password are stored before a dialog or sendReptoFtp uses them. Work on an upload
// dialog goes into When, which holds it back until login or a message box has come. Most tests end
// by checking that ubMacroStop is back at 0, since a window left holding it would block macro
// playback.
class FtpDialogsTest : public DialogTest {
 protected:
  static void Click(QWidget* d, const char* name) { QTest::mouseClick(Child<QPushButton>(d, name), Qt::LeftButton); }
  static std::string Text(QWidget* d, const char* name) { return Child<QPushButton>(d, name)->text().toStdString(); }
  // Reads the stored option bytes directly, so a test sees padding and BCD that a caption would
  // hide. The explicit length keeps NUL bytes in the result.
  static std::string Field(int at, int len) {
    const uint8_t* s = FileAddr(F_SMODE_OPT);
    return std::string(reinterpret_cast<const char*>(s + at), size_t(len));
  }
  // An ASSERT here leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // the test as well. The default password is the one that goes with the test server's user; pass
  // another to have the login refused.
  void Program(int port, const std::string& password = ftptest::kPassword) {
    ASSERT_EQ(SetFtpAddressField("127.0.0.1"), 0);
    ASSERT_EQ(SetFtpPort(port), 0);
    ASSERT_EQ(SetFtpUserField(ftptest::kUser), 0);
    ASSERT_EQ(SetFtpPasswordField(password), 0);
  }
};

TEST_F(FtpDialogsTest, SettingsAreShownAndEachEntryWritesItsField) {
  S_FtpClientDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  // Unset text fields are shown as blanks over their full width, 30 for the address and 10 for the
  // user. The password caption is six stars even with nothing stored, so it tells neither the
  // length nor whether one is set.
  EXPECT_EQ(Text(&dlg, "S_FtpClient_Addr_Button"), std::string(30, ' '));
  EXPECT_EQ(Text(&dlg, "S_FtpClient_Port_Button"), "21");
  EXPECT_EQ(Text(&dlg, "S_FtpClient_Id_Button"), std::string(10, ' '));
  EXPECT_EQ(Text(&dlg, "S_FtpClient_Password_Button"), "******");

  // The long address goes in first so that the short one has something to overwrite. Bytes 2 to 29
  // must then be NUL, or the rest of the old address would still follow "ab".
  bridge_.QueueAnswer("host.example/rep/day");
  Click(&dlg, "S_FtpClient_Addr_Button");
  bridge_.QueueAnswer("ab");
  Click(&dlg, "S_FtpClient_Addr_Button");
  EXPECT_EQ(Field(64, 30), std::string("ab") + std::string(28, '\0'));
  EXPECT_EQ(Text(&dlg, "S_FtpClient_Addr_Button"), "ab" + std::string(28, ' '));
  bridge_.QueueAnswer("");
  Click(&dlg, "S_FtpClient_Addr_Button");
  bridge_.QueueAnswer("cancel");
  Click(&dlg, "S_FtpClient_Addr_Button");
  EXPECT_EQ(Field(64, 2), "ab") << "an empty or cancelled entry keeps the address";

  // The port is kept as four BCD digits in two bytes, high digits first: 2121 becomes 21 21 and 21
  // becomes 00 21 in hex. The second expected string needs its length given, because it starts
  // with a NUL.
  bridge_.QueueAnswer("2121");
  Click(&dlg, "S_FtpClient_Port_Button");
  EXPECT_EQ(Field(94, 2), "\x21\x21");
  EXPECT_EQ(Text(&dlg, "S_FtpClient_Port_Button"), "2121");
  bridge_.QueueAnswer("21");
  Click(&dlg, "S_FtpClient_Port_Button");
  EXPECT_EQ(Field(94, 2), std::string("\x00\x21", 2));

  bridge_.QueueAnswer("clerk");
  Click(&dlg, "S_FtpClient_Id_Button");
  EXPECT_EQ(Text(&dlg, "S_FtpClient_Id_Button"), "clerk     ");

  bridge_.QueueAnswer("Pw7secret");
  Click(&dlg, "S_FtpClient_Password_Button");
  EXPECT_EQ(Field(106, 10), std::string("Pw7secret") + '\0');
  EXPECT_EQ(Text(&dlg, "S_FtpClient_Password_Button"), "******");
  // An empty entry clears the password only when the operator agrees.
  bridge_.QueueAnswer("");
  // Both answers serve the one click that follows: the empty entry, then the question whether to
  // clear the password. "no" must leave the stored password as it was.
  bridge_.QueueAnswer("no");
  Click(&dlg, "S_FtpClient_Password_Button");
  EXPECT_EQ(FtpPasswordField(), "Pw7secret");
  bridge_.QueueAnswer("");
  bridge_.QueueAnswer("yes");
  Click(&dlg, "S_FtpClient_Password_Button");
  EXPECT_EQ(Field(106, 10), std::string(10, '\0'));
  // The password typed above must not turn up in any line logged since the test began.
  for (const std::string& line : Lines()) EXPECT_EQ(line.find("Pw7secret"), std::string::npos) << line;

  Click(&dlg, "S_FtpClient_button_Close");
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(FtpDialogsTest, UploadOpensAtLoginAndSendsTheTickedReports) {
  if (!ftptest::HavePyftpdlib()) GTEST_SKIP() << "no pyftpdlib (Debian package python3-pyftpdlib)";
  const std::string served = root_.file("served");
  fs::create_directories(served);
  ftptest::Server server;
  ASSERT_NO_FATAL_FAILURE(server.Start(served));
  ASSERT_NO_FATAL_FAILURE(Program(server.port));

  FileSelDlg dlg(nullptr);
  dlg.setFtp();
  EXPECT_FALSE(Child<QPushButton>(&dlg, "FileSel_Upload_button")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(&dlg, "FileSel_Z1Finan_ChkBtn")->isEnabled());
  const int result = Run(dlg, [&] {
    // The boxes and the upload button are disabled until login, and a click on a disabled widget
    // does nothing, so the ticks have to wait for loggedIn().
    When(dlg, [&] { return dlg.loggedIn(); }, [&] {
      EXPECT_TRUE(Child<QPushButton>(&dlg, "FileSel_Upload_button")->isEnabled());
      QTest::mouseClick(Child<QCheckBox>(&dlg, "FileSel_Z1Finan_ChkBtn"), Qt::LeftButton);
      QTest::mouseClick(Child<QCheckBox>(&dlg, "FileSel_Z1EatIn_ChkBtn"), Qt::LeftButton);
      Click(&dlg, "FileSel_Upload_button");
      Click(&dlg, "FileSel_Close_button");
    });
  });
  // CLOSE is the way out of this dialog, so the result is Rejected even after a successful upload.
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(ubMacroStop.load(), 0);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(served)) names.push_back(e.path().filename());
  // Two reports are ticked but just one file may arrive, the financial one. The eat-in tick adds
  // no file.
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].rfind("fin_x1_", 0), 0u) << names[0];
  EXPECT_NE(ReadText(served + "/" + names[0]).find("FINANCIAL"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(BackupDir())) << "a sent x file leaves the folder";
}

TEST_F(FtpDialogsTest, SelectAllAsZSendsEveryAdmittedReportAndKeepsItsFiles) {
  if (!ftptest::HavePyftpdlib()) GTEST_SKIP() << "no pyftpdlib (Debian package python3-pyftpdlib)";
  const std::string served = root_.file("served");
  fs::create_directories(served);
  ftptest::Server server;
  ASSERT_NO_FATAL_FAILURE(server.Start(served));
  ASSERT_NO_FATAL_FAILURE(Program(server.port));
  FileSelDlg dlg(nullptr);
  dlg.setFtp();
  Run(dlg, [&] {
    When(dlg, [&] { return dlg.loggedIn(); }, [&] {
      Click(&dlg, "FileSel_SelAll_button");
      // One box far from the first ones stands in for the rest, to show that the selection reaches
      // beyond the boxes ticked in the test above.
      EXPECT_TRUE(dlg.findChild<QCheckBox*>("FileSel_Z1DayShift4_ChkBtn")->isChecked());
      auto* type = Child<QComboBox>(&dlg, "FileSel_FileType_Combobox");
      // Index 1 turns the upload from x files into z files. The names checked below carry "_z",
      // where the untouched setting gave "fin_x1_".
      type->setCurrentIndex(1);
      Click(&dlg, "FileSel_Upload_button");
      EXPECT_TRUE(dlg.findChild<QCheckBox*>("FileSel_Z1Finan_ChkBtn")->isChecked()) << "the ticks stay";
      Click(&dlg, "FileSel_Close_button");
    });
  });
  std::vector<std::string> sent, kept;
  for (const auto& e : fs::directory_iterator(served)) sent.push_back(e.path().filename());
  for (const auto& e : fs::directory_iterator(BackupDir())) kept.push_back(e.path().filename());
  // Directory iteration has no fixed order, so both lists are sorted before they are compared.
  // Equal lists mean that each file sent is still in the backup folder and that none there was
  // left unsent.
  std::sort(sent.begin(), sent.end());
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(sent, kept) << "every z file sent stays";
  EXPECT_FALSE(sent.empty());
  for (const std::string& n : sent) {
    EXPECT_NE(n.find("_z"), std::string::npos) << n;
    // These name beginnings must not occur even though everything was ticked. A search with rfind
    // from position 0 can match only at the start, so npos means the name does not begin that way.
    for (const char* never : {"eatin", "takeout", "drvthru", "timekeep", "station", "daily", "labor_z2"})
      EXPECT_EQ(n.rfind(never, 0), std::string::npos) << n;
  }
  for (const std::string& l : Lines()) EXPECT_EQ(l.rfind("box ", 0), std::string::npos) << l;
}

TEST_F(FtpDialogsTest, RefusedLoginIsShownAndTheChoicesStayShut) {
  if (!ftptest::HavePyftpdlib()) GTEST_SKIP() << "no pyftpdlib (Debian package python3-pyftpdlib)";
  const std::string served = root_.file("served");
  fs::create_directories(served);
  ftptest::Server server;
  ASSERT_NO_FATAL_FAILURE(server.Start(served));
  ASSERT_NO_FATAL_FAILURE(Program(server.port, "Wrong4pw"));
  FileSelDlg dlg(nullptr);
  dlg.setFtp();
  std::vector<std::string> seen;
  Run(dlg, [&] {
    // Lines() hands out just what came since its last call, and this condition is polled. Each
    // batch is therefore added to seen, or the box line would be lost to the check after Run.
    When(dlg, [&] {
      for (const std::string& l : Lines()) seen.push_back(l);
      return std::any_of(seen.begin(), seen.end(), [](const std::string& l) { return l.rfind("box ", 0) == 0; });
    }, [&] {
      EXPECT_FALSE(dlg.loggedIn());
      EXPECT_FALSE(Child<QPushButton>(&dlg, "FileSel_SelAll_button")->isEnabled());
      EXPECT_FALSE(Child<QTabWidget>(&dlg, "FileSel_TabWidget")->isTabEnabled(1));
      Click(&dlg, "FileSel_Close_button");
    });
  });
  EXPECT_NE(std::find(seen.begin(), seen.end(), "box # SELECT REPORT FILES: FTP LOGIN REFUSED"), seen.end())
      << ::testing::PrintToString(seen);
}

TEST_F(FtpDialogsTest, ConnectOpensTheUploadWhichTellsAnUnreachableServer) {
  // Nothing listens on this port, so the connection attempt fails at once and no FTP server is
  // needed for the test.
  const ftptest::ClosedPort closed;
  ASSERT_NO_FATAL_FAILURE(Program(closed.port));
  S_FtpClientDlg settings(nullptr);
  std::vector<std::string> seen;
  std::string opened;
  Run(settings, [&] {
    Answers answers;
    // The upload dialog opens inside the click on CONNECT, which returns only after that dialog is
    // closed. Its handler must therefore be registered before the click, and it closes the dialog
    // itself once a line has been logged.
    answers.Then("FileSelDlg", [&](QDialog& d) {
      opened = d.objectName().toStdString();
      When(d, [&] {
        for (const std::string& l : Lines()) seen.push_back(l);
        return !seen.empty();
      }, [&d] { QTest::mouseClick(d.findChild<QPushButton*>("FileSel_Close_button"), Qt::LeftButton); });
    });
    Click(&settings, "S_FtpClient_Connect_Button");
    EXPECT_TRUE(settings.isVisible()) << "the settings stay open";
    Click(&settings, "S_FtpClient_button_Close");
  });
  EXPECT_EQ(opened, "FileSelDlg");
  EXPECT_EQ(seen, std::vector<std::string>{"box # SELECT REPORT FILES: FTP SERVER NOT REACHED"});
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(FtpDialogsTest, CancelWhileConnectingKeepsTheReportFiles) {
  // A server that takes the connection and never greets.
  ftptest::ClosedPort silent;
  ASSERT_TRUE(silent.Listen());
  ASSERT_NO_FATAL_FAILURE(Program(silent.port));
  const std::string dir = ProgramDir() + "/strrpt";
  fs::create_directories(dir);
  std::ofstream(dir + "/str.txt") << "REPORT\r\n";

  FtpRepMsgView view;
  SetFtpSendView(&view);
  std::string caption, cancel;
  QTimer poke;
  // sendReptoFtp keeps this thread until it ends, so the operator's touch has to come from a timer
  // that fires while it processes events. The timer looks through the top-level windows because
  // the test holds no pointer to the window.
  QObject::connect(&poke, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dlg = qobject_cast<FtpRepMsgDlg*>(w);
      if (!dlg || !dlg->isVisible()) continue;
      EXPECT_EQ(ubMacroStop.load(), 1);
      caption = dlg->findChild<QLabel*>("FtpRepMsg_content_label")->text().toStdString();
      auto* button = dlg->findChild<QPushButton*>("FtpRepMsg_Cancel_button");
      // The caption is taken only from a visible button, so a hidden CANCEL leaves an empty string
      // and fails the check below.
      cancel = button->isVisible() ? button->text().toStdString() : "";
      QTest::mouseClick(button, Qt::LeftButton);
    }
  });
  poke.start(20);
  EXPECT_EQ(sendReptoFtp(0), -1);
  poke.stop();
  // The view is a local object, so it is unregistered before the test returns; otherwise the
  // sender would keep a pointer to a destroyed view.
  SetFtpSendView(nullptr);
  EXPECT_EQ(caption, "CONNECT TO FTP SERVER..");
  EXPECT_EQ(cancel, "CANCEL");
  // A cancelled sending must leave the report in place, so that it can still be sent later.
  EXPECT_TRUE(fs::exists(dir + "/str.txt"));
  EXPECT_EQ(ubMacroStop.load(), 0);
}

}  // namespace
