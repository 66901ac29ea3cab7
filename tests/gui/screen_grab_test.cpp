// The main window is the screen GetFb writes into a BMP file, from the GUI
// thread and from another task alike.
#include <QImage>
#include <atomic>
#include <string>
#include <thread>

#include "devices/media.h"
#include "main_window_fixture.h"
#include "platform/settings.h"
#include "support/platform/files.h"

namespace {

uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

class ScreenGrabTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // No framebuffer: a picture can only come from the window.
    SetSetting("display.fb_path", root_.file("no-fb"));
  }
  void TearDown() override {
    SetSetting("display.fb_path", "/dev/fb0");
    MainWindowTest::TearDown();
  }

  // The BMP has the window's size, and its first pixel (the bottom-left
  // one) is the window's, in 5-6-5 colours.
  void ExpectWindowPicture(const std::string& path) {
    const std::string b = ReadText(path);
    const int w = win_->width(), h = win_->height();
    const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
    ASSERT_EQ(b.size(), 54 + row * size_t(h)) << path;
    EXPECT_EQ(Le32(b, 18), uint32_t(w));
    EXPECT_EQ(Le32(b, 22), uint32_t(h));
    const QColor c = win_->grab().toImage().convertToFormat(QImage::Format_RGB16).pixelColor(0, h - 1);
    EXPECT_EQ(uint8_t(b[54]), c.blue() & 0xF8);
    EXPECT_EQ(uint8_t(b[55]), c.green() & 0xFC);
    EXPECT_EQ(uint8_t(b[56]), c.red() & 0xF8);
  }
};

TEST_F(ScreenGrabTest, WindowIsTheScreenOfABmpGrab) {
  Tick(20);
  const std::string here = root_.file("gui.bmp");
  GetFb(here.c_str());
  ExpectWindowPicture(here);

  // Another task gets the picture from the GUI thread while its loop runs.
  const std::string there = root_.file("task.bmp");
  std::atomic<bool> done{false};
  std::thread task([&] {
    GetFb(there.c_str());
    done = true;
  });
  EXPECT_TRUE(WaitFor([&] { return done.load(); }));
  task.join();
  ExpectWindowPicture(there);
}

}  // namespace
