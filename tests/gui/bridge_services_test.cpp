// The bridge's system services on the laid-out terminal: keys of the
// terminal's keyboard reaching an open dialog (with the key click of the
// entry keys), the memory-allocation signal from another task, the
// journal report mask, child programs, the own address, screen captures,
// the store folder choice and the aging test.
#include "gui/bridge_services.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "devices/device_layer.h"
#include "devices/media.h"
#include "devices/micom_ctl.h"
#include "engine/register/screen_keys.h"
#include "gui/screen_saver.h"
#include "main_window_fixture.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "store/options.h"
#include "store/shell_state.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"
#include "support/platform/files.h"

namespace fs = std::filesystem;

namespace {

class BridgeServicesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);  // the key click goes to the controller
  }

  // Closes each box that opens, after noting its title and text.
  struct BoxWatch {
    BoxWatch() {
      answers.Always("QDialog", [this](QDialog& d) {
        std::string text;
        for (const char* name : {"Confirm_Main_Label", "Confirm_content_label", "ScreenCaptureDlg_Main_Label",
                                 "ScreenCaptureDlg_content_label"})
          if (auto* l = d.findChild<QLabel*>(name)) text += l->text().toStdString() + "|";
        seen.push_back(text);
        if (auto* close = d.findChild<QPushButton*>("Confirm_button_close")) QTest::mouseClick(close, Qt::LeftButton);
      });
    }
    Answers answers;
    std::vector<std::string> seen;
  };
};

TEST_F(BridgeServicesTest, EntryKeysClickAndEveryKeyReachesTheOpenDialog) {
  QDialog box(win_);
  std::vector<int> keys;
  struct Keys : QObject {
    std::vector<int>* keys;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) keys->push_back(static_cast<QKeyEvent*>(e)->key());
      return false;
    }
  } filter;
  filter.keys = &keys;
  box.installEventFilter(&filter);
  std::vector<uint32_t> clicks;
  Run(box, [&] {
    // CLEAR, the point, ENTER and the digits click; other keys and a key
    // without its click flag do not.
    for (auto [key, beep] : {std::pair{24, 1}, {40, 1}, {35, 1}, {90, 1}, {5, 0}}) {
      const uint32_t before = MicomState().clicks;
      SendKeyEvent(key, uint8_t(beep));
      clicks.push_back(MicomState().clicks - before);
    }
    When(box, [&] { return keys.size() == 5; }, [&] { box.accept(); });
  });
  EXPECT_EQ(keys, (std::vector<int>{1024, 1040, 1035, 1090, 1005}));
  EXPECT_EQ(clicks, (std::vector<uint32_t>{1, 0, 1, 1, 0}));
}

TEST_F(BridgeServicesTest, MemoryAllocationResultReachesTheGuiThreadFromAnotherTask) {
  std::vector<int32_t> got;
  bool inGuiThread = false;
  QObject receiver;
  QObject::connect(&xEventMessenger, &QEventPost::EventSignal, &receiver, [&] {
    got.push_back(slAllocErrCode);
    inGuiThread = QThread::currentThread() == qApp->thread();
  });
  std::thread([] { SendMemAllocClose(-57); }).join();
  ASSERT_TRUE(WaitFor([&] { return !got.empty(); }));
  EXPECT_EQ(got, std::vector<int32_t>{-57});
  EXPECT_TRUE(inGuiThread);
}

TEST_F(BridgeServicesTest, JournalReportMask) {
  struct Case {
    std::vector<int> set;  // kinds answered yes
    uint8_t byte0, byte1;
  };
  const Case cases[] = {
      {{8}, 0x80, 0x00}, {{0}, 0x00, 0x80}, {{7}, 0x00, 0x01},
      {{13}, 0x04, 0x00}, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 0xFC, 0xFF}, {{}, 0x00, 0x00},
  };
  for (const Case& c : cases) {
    Shell().SetEjPrint({0xAA, 0xAA, 0xAA, 0xAA});  // a previous selection is cleared
    uint8_t flags[14] = {};
    for (int k : c.set) flags[k] = 1;
    GetEJRptMask(flags);
    EXPECT_EQ(Shell().EjPrint()[0], c.byte0) << c.set.size();
    EXPECT_EQ(Shell().EjPrint()[1], c.byte1) << c.set.size();
    EXPECT_EQ(Shell().EjPrint()[2] | Shell().EjPrint()[3], 0);
  }
  SelectEJOption();
  EXPECT_EQ(Shell().EjPrint()[0], 0xFC);
  EXPECT_EQ(Shell().EjPrint()[1], 0xFF);
}

TEST_F(BridgeServicesTest, ScreenSaverDelayFromTheProgrammedMinutes) {
  for (const auto& [minutes, ms] : {std::pair{15L, 900000u}, {99L, 5940000u}, {0L, 0u}}) {
    ASSERT_EQ(SetOptBcd(gen::kScreenSaverMinutes, minutes), 0);
    DoScreenSaverInterval();
    EXPECT_EQ(ScreenSaverDelay(), ms) << minutes;
  }
}

TEST_F(BridgeServicesTest, ChildProgramsRunFromTheirArgumentsOnly) {
  const std::string out = root_.file("args.txt");
  // $0 takes the first argument after the script; places left empty are
  // not passed, so "b" is the next argument and nothing follows it.
  const std::string script = "printf '%s|%s|%s' \"$0\" \"$1\" \"$#\" > '" + out + "'";
  EXPECT_EQ(qt_system("/bin/sh", "-c", script.c_str(), "a; rm -rf x", "", "b"), 0);
  EXPECT_EQ(ReadText(out), "a; rm -rf x|b|1");
  EXPECT_EQ(qt_system("/bin/sh", "-c", script.c_str(), "", "", "c"), 0);
  EXPECT_EQ(ReadText(out), "c||0");
  EXPECT_EQ(qt_system("/bin/false", nullptr, nullptr, nullptr, nullptr, nullptr), 0);  // ran and ended
  EXPECT_EQ(qt_system("/no/such/program", "x", nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(BridgeServicesTest, OwnAddressOfTheSetInterface) {
  char address[40];
  SetSetting("net.interface", "lo");
  EXPECT_EQ(GetOwnIPAddress(address), 0);
  EXPECT_STREQ(address, "127.0.0.1");
  SetSetting("net.interface", "nosuch9");
  std::memset(address, 'x', sizeof address);
  EXPECT_EQ(GetOwnIPAddress(address), 1);
  EXPECT_EQ(std::string(address, sizeof address), std::string(40, '\0'));
}

TEST_F(BridgeServicesTest, PrintScreenCaptureWritesAPngNamedFromTheClock) {
  SetSetting("capture.fbshot", root_.file("no-fbshot"));
  BoxWatch boxes;
  // The key's action comes from the controller's task.
  std::thread([] { PrtScreenAction(1); }).join();
  std::vector<fs::path> files;
  ASSERT_TRUE(WaitFor(
      [&] {
        files.clear();
        for (const auto& e : fs::directory_iterator(CaptureDir())) files.push_back(e.path());
        return !files.empty() && !boxes.seen.empty() && QApplication::activeModalWidget() == nullptr;
      },
      5000));
  ASSERT_EQ(files.size(), 1u);  // no grab left beside it
  const std::string name = files[0].filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(20\d{12}\.png)"))) << name;
  QImage picture;
  ASSERT_TRUE(picture.load(QString::fromStdString(files[0].string()), "PNG"));
  EXPECT_EQ(picture.size(), QSize(800, 480));
  EXPECT_EQ(boxes.seen, std::vector<std::string>{"SCREEN CAPTURE|" + name + "|"});

  // An installed grabber program takes the picture, given the path only.
  const std::string fbshot = root_.file("fbshot");
  std::ofstream(fbshot) << "#!/bin/sh\nprintf 'shot %s' \"$#\" > \"$1\"\n";
  fs::permissions(fbshot, fs::perms::owner_all);
  SetSetting("capture.fbshot", fbshot);
  fs::remove(files[0]);
  EXPECT_EQ(DoScreenCapture(), 0);
  files.clear();
  for (const auto& e : fs::directory_iterator(CaptureDir())) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(ReadText(files[0].string()), "shot 1");
}

TEST_F(BridgeServicesTest, CopyToAnUnknownMediumOpensNoBox) {
  BoxWatch boxes;
  EXPECT_EQ(DoCaptureFileCopy(0), 0);
  EXPECT_EQ(DoCaptureFileCopy(7), 0);
  AdvanceTimers(nullptr, 20);
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(BridgeServicesTest, StoreChoiceWithoutTheMediumSaysSoAndEnds) {
  BoxWatch boxes;
  std::filesystem::remove_all(UsbMediaDir());  // no USB stick
  EXPECT_EQ(SelectStoreName(ctx_, 1), -208);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_NE(boxes.seen[0].find("INVALID USB"), std::string::npos) << boxes.seen[0];
}

// The main window's aging slot runs the aging test without print, with the
// print-screen key's screen saver held off while it stands.
TEST_F(BridgeServicesTest, AgingTestRunsWithoutAParent) {
  QString name;
  bool hasParent = true;
  uint8_t saver = 0;
  Answers answers;
  answers.Then("QDialog", [&](QDialog& d) {
    name = d.objectName();
    hasParent = d.parent() != nullptr;
    saver = g_ubScreenSaverFlag;
    d.reject();
  });
  agingtest();
  EXPECT_EQ(name, "S_AgingTestDlg");
  EXPECT_FALSE(hasParent);
  EXPECT_EQ(saver, 1);
  EXPECT_EQ(g_ubScreenSaverFlag.load(), 0);
}

}  // namespace
