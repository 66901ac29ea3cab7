// The screen saver as the operator meets it (it comes up after the idle
// time, floats its logo or shows its slides, goes away at a touch or a key
// but not while the mode lock stands at OFF) and the capture box's commands
// on the capture folder and a plain folder standing for the SD card.
#include "gui/screen_saver.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "devices/device_layer.h"
#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "platform/clock.h"
#include "platform/data_root.h"
#include "platform/sram.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/shell_state.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"
#include "support/platform/files.h"

namespace {

namespace fs = std::filesystem;

void Picture(const std::string& path, int w, int h) {
  fs::create_directories(fs::path(path).parent_path());
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG")) << path;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ScreenSaverTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    g_ubSaverFlag = 0;
    xEventCon.ubFlags = 0;
    LCD_off(GetECRpxgp(), 1);
  }
  void TearDown() override {
    ArmScreenSaver(0);
    SetMonotonicSource(nullptr);
    AdvanceTimers(nullptr, 1);
    SetBridge(&bridge_);
    GetECRpxgp()->ubOffMode = 0;
    DialogTest::TearDown();
  }

  // A saver as its opener builds it.
  static std::unique_ptr<ScreenSaver> Saver() {
    xComRgv[0] |= kSaverShown;
    return std::make_unique<ScreenSaver>(nullptr, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
  }
  static void Ticks(ScreenSaver& s, int n) {
    for (int i = 0; i < n; ++i) s.doTimer();
  }
};

TEST_F(ScreenSaverTest, FloatingLogoBouncesOffTheScreenEdges) {
  Picture(ImageDir() + "/logo.jpg", 200, 100);
  auto s = Saver();
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_TRUE(s->Running());
  EXPECT_EQ(s->LogoRect(), QRect(0, 0, 200, 100));
  Ticks(*s, 38);
  EXPECT_EQ(s->LogoRect().topLeft(), QPoint(380, 380));
  Ticks(*s, 1);
  EXPECT_EQ(s->LogoRect().topLeft(), QPoint(390, 370));  // turned up
  Ticks(*s, 21);
  EXPECT_EQ(s->LogoRect().x(), 600);
  Ticks(*s, 1);
  EXPECT_EQ(s->LogoRect().x(), 590);  // turned left
  for (int i = 0; i < 300; ++i) {
    s->doTimer();
    const QRect r = s->LogoRect();
    ASSERT_TRUE(r.left() >= 0 && r.top() >= 0 && r.right() < 800 && r.bottom() < 480) << i;
  }
}

// Where the floating logo comes from, and what the saver does without one
// or with one too large for the screen.
TEST_F(ScreenSaverTest, FloatingLogoPicture) {
  const struct {
    const char* name;
    bool own, program;
    int w, h;
    QRect logo;
    bool running;
  } cases[] = {
      {"own image folder first", true, true, 120, 60, QRect(0, 0, 120, 60), true},
      {"else the program's", false, true, 80, 40, QRect(0, 0, 80, 40), true},
      {"none: an empty logo", false, false, 0, 0, QRect(0, 0, 0, 0), true},
      {"760 wide: not shown", true, false, 760, 100, QRect(0, 0, 70, 30), false},
      {"400 high: not shown", true, false, 100, 400, QRect(0, 0, 70, 30), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(ImageDir() + "/logo.jpg");
    fs::remove(ProgramDir() + "/image/logo.jpg");
    if (c.own) Picture(ImageDir() + "/logo.jpg", c.w, c.h);
    if (c.program) Picture(ProgramDir() + "/image/logo.jpg", c.own ? 10 : c.w, c.own ? 10 : c.h);
    auto s = Saver();
    EXPECT_EQ(s->LogoRect(), c.logo);
    EXPECT_EQ(s->Running(), c.running);
    EXPECT_EQ(s->zoq9000_logo->pixmap().isNull(), !c.running || !(c.own || c.program));
  }
}

TEST_F(ScreenSaverTest, SlideShowFindsTheOnlySlideCentredAndComesBackToIt) {
  ASSERT_EQ(SetOpt(gen::kScreenSaverRotating, 1), 0);
  Picture(ImageDir() + "/logo03.jpg", 300, 200);
  auto s = Saver();
  ASSERT_TRUE(s->Rotating());
  EXPECT_TRUE(s->zoq9000_logo->pixmap().isNull());
  s->doTimer();
  EXPECT_EQ(g_ubImgCnt, 3);
  EXPECT_EQ(s->LogoRect(), QRect(250, 140, 300, 200));
  Ticks(*s, 3);
  EXPECT_EQ(g_ubImgCnt, 3);  // the picture changes every 4 seconds
  s->doTimer();
  EXPECT_EQ(g_ubImgCnt, 0);  // past the last name: the picture stays one change
  EXPECT_EQ(s->LogoRect(), QRect(250, 140, 300, 200));
  Ticks(*s, 4);
  EXPECT_EQ(g_ubImgCnt, 3);
}

TEST_F(ScreenSaverTest, TouchOrKeyClosesButNotAtOffMode) {
  const struct {
    const char* name;
    bool key, off;
  } cases[] = {{"touch", false, false}, {"key", true, false}, {"touch at OFF", false, true}, {"key at OFF", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GetECRpxgp()->ubOffMode = c.off;
    Shell().SetDisplayBusy(0);
    auto s = Saver();
    s->show();
    if (c.key) QTest::keyClick(s.get(), Qt::Key_5);
    else QTest::mouseClick(s->ScreenSaver_frame, Qt::LeftButton, {}, QPoint(400, 240));
    EXPECT_EQ(Shell().DisplayBusy(), 1);
    EXPECT_EQ(s->isVisible(), c.off);
    EXPECT_EQ(s->Running(), c.off);
    EXPECT_EQ(bool(xComRgv[0] & kSaverShown), c.off);
    EXPECT_EQ(ubMacroStop, c.off ? 1 : 0);
    s->CloseScreenSaver();  // from outside the OFF mode does not hold it
    EXPECT_FALSE(s->isVisible());
  }
}

// The display goes dark after ten minutes unless the NOR byte says "Y", and
// comes back when the saver closes either way; a cleared shown-bit closes
// the saver at its next tick.
TEST_F(ScreenSaverTest, DisplayDarkAfterTenMinutesAndLitAgainOnClose) {
  ASSERT_NE(pubNor, nullptr);
  for (const char keep : {'N', 'Y'}) {
    SCOPED_TRACE(keep);
    pubNor[0xF001E] = uint8_t(keep);
    auto s = Saver();
    s->show();
    Ticks(*s, 600);
    EXPECT_EQ(LcdIsOff(), 0);
    s->doTimer();
    EXPECT_EQ(LcdIsOff(), keep == 'Y' ? 0 : 1);
    LCD_off(GetECRpxgp(), 0);
    xComRgv[0] &= uint8_t(~kSaverShown);
    s->doTimer();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(LcdIsOff(), 0);
  }
  pubNor[0xF001E] = 0;
}

// The idle time set short: the saver comes up by itself with every flag of
// a shown saver, a touch ends it with the flags cleared, and it comes up
// again after the next idle time, when the timer task closes it.
TEST_F(ScreenSaverTest, ComesUpWhenIdleAndGoesAtATouch) {
  GuiBridge gui;
  SetBridge(&gui);
  xEventCon.ubFlags |= 0x02;  // a key handler runs: the saver holds back
  gui.DoScreenSaverInterval(60);
  EXPECT_EQ(ScreenSaverDelay(), 60u);
  QTest::qWait(200);  // real time: this saver's idle timer runs on the real clock
  EXPECT_EQ(g_ubSaverFlag, 0);
  xEventCon.ubFlags &= uint8_t(~0x02);

  struct Seen {
    bool shown = false, bits = false, flag = false;
  } seen;
  // Each saver as it comes up: the first ends at a touch, the second when
  // another task closes it.
  int round = 0;
  auto look = [&] {
    seen.shown = true;
    seen.bits = (xComRgv[0] & kSaverShown) && (xEventCon.ubFlags & 0x02) && ubMacroStop == 1;
    seen.flag = g_ubSaverFlag == 1 && ScreenSaverShown() == 1;
    ++round;
  };
  Answers answers;
  answers
      .Then("ScreenSaver",
            [&](QDialog&) {
              look();
              QTest::mouseClick(pScreenDlg->ScreenSaver_frame, Qt::LeftButton, {}, QPoint(10, 10));
            })
      .Then("ScreenSaver", [&](QDialog&) {
        look();
        std::thread([] { CloseScreenSaver(); }).join();  // another task
      });
  ASSERT_TRUE(WaitFor([&] { return round == 1 && !g_ubSaverFlag; }));
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.bits);
  EXPECT_TRUE(seen.flag);
  EXPECT_EQ(xComRgv[0] & kSaverShown, 0);
  EXPECT_EQ(xEventCon.ubFlags & 0x02, 0);
  EXPECT_EQ(Shell().DisplayBusy(), 0);
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_EQ(ScreenSaverShown(), 0);

  seen = {};
  ASSERT_TRUE(WaitFor([&] { return round == 2 && !g_ubSaverFlag; }));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(pScreenDlg, nullptr);

  // Input keeps it away; 0 minutes switches it off.
  gui.DoScreenSaverInterval(0);
  QTest::qWait(100);  // real time: past the idle time the saver had
  EXPECT_EQ(g_ubSaverFlag, 0);
}

// On a clock that moves only when the test moves it, the idle timer run by
// hand: the idle time counts from the last key or touch.
TEST_F(ScreenSaverTest, KeysAndTouchesHoldTheSaverOff) {
  static std::atomic<long long> now{0};
  now = 0;
  SetMonotonicSource([] { return now.load(); });
  bool opened = false;
  QTimer guard;  // a saver that came up is closed, so the test goes on
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (pScreenDlg == nullptr) return;
    opened = true;
    CloseShownScreenSaver();
  });
  guard.start(5);
  ArmScreenSaver(150);
  QWidget w;
  w.show();
  for (int i = 0; i < 6; ++i) {
    now += 100;
    if (i % 2) QTest::keyClick(&w, Qt::Key_1);
    else QTest::mouseClick(&w, Qt::LeftButton);
    CheckScreenSaverIdle();
    ASSERT_FALSE(opened) << "600 ms with a key or a touch every 100 ms: " << i;
  }
  now += 149;
  CheckScreenSaverIdle();
  EXPECT_FALSE(opened);
  now += 1;  // 150 ms since the last touch
  CheckScreenSaverIdle();
  EXPECT_TRUE(opened);
  ArmScreenSaver(0);
}

class CaptureBoxTest : public ScreenSaverTest {
 protected:
  static fs::path Captures() { return CaptureDir(); }
  // Runs the box of `mode` as its opener does; the close button's state
  // while the command waits.
  bool RunBox(int mode, const char* title, const char* text) {
    ScreenCaptureDlg box(nullptr, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
    box.setTitle(title);
    box.setContents(text);
    box.doDelay(mode);
    bool enabled = true;
    Run(box, [&] { enabled = box.ScreenCaptureDlg_button_close->isEnabled(); });
    EXPECT_TRUE(box.ScreenCaptureDlg_button_close->isEnabled());
    EXPECT_EQ(box.ScreenCaptureDlg_Main_Label->text(), QString(title));
    EXPECT_EQ(ubMacroStop, 0);
    return enabled;
  }
};

TEST_F(CaptureBoxTest, DeleteAllRemovesEveryCaptureByName) {
  const std::string odd = "x; rm -rf .. $(touch y).png";
  for (const std::string& name : {std::string("20260101120000.png"), odd, std::string(".keep")})
    WriteFile(Captures() / name, "png");
  fs::create_directories(Captures() / "sub");
  WriteFile(Captures() / "sub" / "a.png", "png");
  const fs::path outside = fs::path(DataRoot()) / "y.png";

  EXPECT_FALSE(RunBox(2, "DELETE", "DELETE ALL CAPTURE FILE"));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(Captures())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{".keep"});
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(DataRoot()));
}

TEST_F(CaptureBoxTest, CopyAllGoesToTheMediumOrSaysItIsMissing) {
  WriteFile(Captures() / "20260102030405.png", std::string("\x89PNG\r\n\x1a\n body", 14));
  const fs::path usb = fs::path(DataRoot()) / "usb";
  const struct {
    const char* name;
    int mode;
    bool present;
    fs::path medium;
    const char* error;
  } cases[] = {
      {"SD card", 3, true, SdDir(), nullptr},
      {"USB stick", 4, true, usb, nullptr},
      {"no SD card", 3, false, SdDir(), "errbox -196"},
      {"no USB stick", 4, false, usb, "errbox -208"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(c.medium);
    if (c.present) fs::create_directories(c.medium);
    Lines();
    RunBox(c.mode, "COPY", c.mode == 3 ? "COPY ALL CAPTURE FILE TO SD CARD" : "COPY ALL CAPTURE FILE TO USB MEMORY");
    const std::vector<std::string> errors = Tagged(Lines(), "errbox");
    if (c.error) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
      EXPECT_FALSE(fs::exists(c.medium));
    } else {
      EXPECT_TRUE(errors.empty());
      EXPECT_EQ(ReadText(c.medium / "zoq900capture" / "20260102030405.png"),
                ReadText(Captures() / "20260102030405.png"));
    }
  }
}

TEST_F(CaptureBoxTest, CaptureNoticeClosesByItself) {
  EXPECT_FALSE(RunBox(1, "SCREEN CAPTURE", "20260102030405.png"));
}

}  // namespace
