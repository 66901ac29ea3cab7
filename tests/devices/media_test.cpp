// Removable media off the board (folders stand for inserted media), the
// device probe, BMP screen grabs and the copy of captured screens.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/media.h"
#include "platform/data_root.h"
#include "platform/kernel.h"
#include "platform/settings.h"
#include "platform/test_support.h"
#include "store/semaphores.h"
#include "support/platform/files.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on. It does not make folders and does not report a failed open: the parent folder
// has to exist already.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each byte goes through uint8_t first because char may be signed: 0xF8 would otherwise widen to
// 0xFFFFFFF8 and spoil the or-ed result. The caller must know that at + 3 is inside the string.
uint32_t Le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

// Keeps each test's media, captures and framebuffer under one temporary root. The media folders
// are named in the settings but not made, so a test inserts a medium by creating its folder.
class MediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSetting("platform.board", "0");
    SetDataRoot(root_.path());
    ASSERT_TRUE(MakeDataRootDirs());
    SetSetting("media.sd_path", root_.file("sdcard"));
    SetSetting("media.usb_path", root_.file("usbdisk"));
    SetScreenGrabber({});
    // umask() can be read only by setting it, so the old mask is fetched with a dummy value and
    // put back at once. TearDown restores it for the tests that clear the mask.
    umask_ = umask(022);
    umask(umask_);
  }
  // Media state, grabber and umask belong to the whole process, not to the fixture object, so they
  // are reset here or they would carry over into the next test.
  void TearDown() override {
    SD_Close();
    USB_Close();
    SetScreenGrabber({});
    umask(umask_);
  }
  TempRoot root_;
  mode_t umask_ = 022;
  ConsoleCapture console_;
};

TEST_F(MediaTest, DeviceProbeTakesFirstPartitionElseWholeDisk) {
  // The nodes that exist, the disk asked for, and the node expected, where an empty name means no
  // device. With mmcblk0, mmcblk0p2 and mmcblk0p3 present the answer is mmcblk0p2: the first
  // partition that exists, not necessarily number 1. A partition also counts when the node of the
  // whole disk is missing.
  struct Case {
    std::vector<std::string> nodes;
    std::string disk, expect;
  } cases[] = {
      {{}, "mmcblk0", ""},
      {{"mmcblk0"}, "mmcblk0", "mmcblk0"},
      {{"mmcblk0", "mmcblk0p2", "mmcblk0p3"}, "mmcblk0", "mmcblk0p2"},
      {{"mmcblk0p4"}, "mmcblk0", "mmcblk0p4"},
      {{"sda", "sda1", "sda2"}, "sda", "sda1"},
      {{"sdb"}, "sdb", "sdb"},
      {{"sda1"}, "sdb", ""},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so nodes of an earlier case cannot be found by a later one.
    TempRoot dev;
    for (const std::string& n : c.nodes) WriteFile(dev.file(n), "");
    // An empty expectation has to stay empty; joined to the folder it would become a path and
    // never match "no device".
    EXPECT_EQ(MediaDevice(dev.file(c.disk)), c.expect.empty() ? "" : dev.file(c.expect)) << c.disk;
  }
}

TEST_F(MediaTest, MediumMountsOnlyWhenItsFolderIsThere) {
  EXPECT_EQ(SD_Open(), -1);
  EXPECT_EQ(USB_Open(0), -1);
  EXPECT_EQ(USB_Open(1), -1);

  fs::create_directory(root_.file("sdcard"));
  fs::create_directory(root_.file("usbdisk"));
  EXPECT_EQ(SD_Open(), 0);
  // Opening a medium also makes the register's own folder on it.
  EXPECT_TRUE(fs::is_directory(root_.file("sdcard/zoq900")));
  EXPECT_EQ(MediaDir(), root_.file("sdcard"));
  EXPECT_EQ(SD_Close(), 0);

  EXPECT_EQ(USB_Open(0), 0);
  EXPECT_EQ(MediaDir(), root_.file("usbdisk"));
  EXPECT_EQ(USB_Close(), 0);
  // MediaDir() follows the stick only while it is open. After the close it names the card folder
  // again, although the card itself was closed before.
  EXPECT_EQ(MediaDir(), root_.file("sdcard"));
  // The made folder is not writable by others.
  EXPECT_EQ(fs::status(root_.file("usbdisk/zoq900")).permissions() & fs::perms::others_write, fs::perms::none);
}

TEST_F(MediaTest, UsbMountRefusedWhileAnotherHoldsTheLock) {
  fs::create_directory(root_.file("usbdisk"));
  const ULONG sem = EngineSemId(SEM_USBK);
  // The test takes the semaphore itself to play the other holder. USB_Open must then return -7
  // instead of waiting, as a wait would hang this single thread.
  ASSERT_EQ(sm_p(sem, SM_NOWAIT, 0), ERR_OK);
  EXPECT_EQ(USB_Open(0), -7);
  sm_v(sem);
  EXPECT_EQ(USB_Open(0), 0);
  // The lock is not held while the medium is in use.
  ASSERT_EQ(sm_p(sem, SM_NOWAIT, 0), ERR_OK);
  sm_v(sem);
}

TEST_F(MediaTest, TrueColourAndLittleEndian) {
  // A pixel holds 5 bits of red, 6 of green and 5 of blue from the top down, and each field moves
  // to the top of its own byte with zeros below. So 0xFFFF gives F8 FC F8 and not FF, and 0x0821,
  // the lowest bit of each colour, gives 08 04 08.
  struct Case {
    uint16_t pixel;
    uint8_t b, g, r;
  } cases[] = {{0xF800, 0, 0, 0xF8}, {0x07E0, 0, 0xFC, 0}, {0x001F, 0xF8, 0, 0}, {0xFFFF, 0xF8, 0xFC, 0xF8},
               {0x0821, 0x08, 0x04, 0x08}};
  for (const Case& c : cases) {
    const unsigned char in[2] = {uint8_t(c.pixel & 0xFF), uint8_t(c.pixel >> 8)};
    // The filler 0xAA is not an expected value in the table, so a byte that GetTrueColor leaves
    // unwritten shows up as a mismatch.
    unsigned char out[3] = {0xAA, 0xAA, 0xAA};
    GetTrueColor(in, out);
    EXPECT_EQ(out[0], c.b) << std::hex << c.pixel;
    EXPECT_EQ(out[1], c.g) << std::hex << c.pixel;
    EXPECT_EQ(out[2], c.r) << std::hex << c.pixel;
  }
  unsigned char buf[4];
  SaveLittleEndian(buf, 0x12345678);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "\x78\x56\x34\x12");
  SaveLittleEndian(buf, -1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "\xFF\xFF\xFF\xFF");
}

// A 3 x 2 framebuffer: rows of 9 bytes are filled up to 12, the bottom row first.
TEST_F(MediaTest, FramebufferBecomesBottomUpBmp) {
  // The length 12 is passed with the literal because it contains zero bytes; without it the string
  // would end at the first one.
  const std::string fb = root_.file("fb");
  // top row: red, green, blue; bottom row: white, black, 0x0821
  WriteFile(fb, std::string("\x00\xF8\xE0\x07\x1F\x00\xFF\xFF\x00\x00\x21\x08", 12));
  SetSetting("display.fb_path", fb);
  SetSetting("display.width", "3");
  SetSetting("display.height", "2");
  const std::string out = root_.file("screen.bmp");
  GetFb(out.c_str());

  const std::string b = ReadText(out);
  // 14 bytes of file header and 40 of info header make 54, and two rows of 12 bring the file to
  // 78. The assertion stops the test here on a short file, before Le32 and substr read past its
  // end.
  ASSERT_EQ(b.size(), 54u + 2 * 12);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(Le32(b, 2), 78u);
  EXPECT_EQ(Le32(b, 6), 0u);
  EXPECT_EQ(Le32(b, 10), 54u);
  EXPECT_EQ(Le32(b, 14), 40u);
  EXPECT_EQ(Le32(b, 18), 3u);
  EXPECT_EQ(Le32(b, 22), 2u);
  // Two 16-bit fields are read as one number: 1 plane in the low half, 24 bits a pixel in the high
  // half.
  EXPECT_EQ(Le32(b, 26), 1u | 24u << 16);  // planes, bits a pixel
  EXPECT_EQ(Le32(b, 30), 0u);
  EXPECT_EQ(Le32(b, 34), 24u);
  EXPECT_EQ(b.substr(38, 16), std::string(16, '\0'));
  // White, black and 0x0821 in blue, green, red order, then three zero bytes that fill the 9 up to
  // 12.
  const std::string bottom("\xF8\xFC\xF8\x00\x00\x00\x08\x04\x08\x00\x00\x00", 12);
  const std::string top("\x00\x00\xF8\x00\xFC\x00\xF8\x00\x00\x00\x00\x00", 12);
  EXPECT_EQ(b.substr(54, 12), bottom);
  EXPECT_EQ(b.substr(66, 12), top);
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::others_write, fs::perms::none);
}

TEST_F(MediaTest, FullScreenHasTheSizeOfItsPixels) {
  const std::string fb = root_.file("fb");
  // Two bytes for each pixel. A row of 800 pixels makes 2400 bytes in the BMP, already a multiple
  // of 4, so no filling is added and the size is 1152000 + 54.
  WriteFile(fb, std::string(800 * 480 * 2, '\x55'));
  SetSetting("display.fb_path", fb);
  SetSetting("display.width", "800");
  SetSetting("display.height", "480");
  GetFb(root_.file("full.bmp").c_str());
  EXPECT_EQ(FileSize(root_.file("full.bmp")), 800LL * 480 * 3 + 54);
}

TEST_F(MediaTest, FramebufferFaultsLeaveNoFile) {
  const std::string out = root_.file("bad.bmp");
  SetSetting("display.fb_path", root_.file("missing"));
  GetFb(out.c_str());
  EXPECT_FALSE(fs::exists(out));
  EXPECT_NE(console_.text().find("fbdev open"), std::string::npos);

  // Ten bytes hold five pixels. The file opens but is too short for the screen, so the fault is
  // reported at the mapping step and again no output file may appear.
  WriteFile(root_.file("short"), std::string(10, '\0'));
  SetSetting("display.fb_path", root_.file("short"));
  GetFb(out.c_str());
  EXPECT_FALSE(fs::exists(out));
  EXPECT_NE(console_.text().find("fbdev mmap"), std::string::npos);
}

TEST_F(MediaTest, InstalledGrabberGivesTheScreen) {
  // The framebuffer path leads nowhere, so the picture can have come only from the grabber. Its
  // pixels take the same conversion: 0xF800 comes out as 00 00 F8, and four pixels fill 12 bytes
  // with no padding.
  SetSetting("display.fb_path", root_.file("missing"));
  SetScreenGrabber([](std::vector<uint16_t>& px, int& w, int& h) {
    px = {0xF800, 0x001F, 0x07E0, 0xFFFF};
    w = 4;
    h = 1;
    return true;
  });
  GetFb(root_.file("win.bmp").c_str());
  const std::string b = ReadText(root_.file("win.bmp"));
  ASSERT_EQ(b.size(), 54u + 12);
  EXPECT_EQ(b.substr(54), std::string("\x00\x00\xF8\xF8\x00\x00\x00\xFC\x00\xF8\xFC\xF8", 12));
}

TEST_F(MediaTest, CapturesAreCopiedToTheMedium) {
  fs::create_directory(root_.file("sdcard"));
  ASSERT_EQ(SD_Open(), 0);
  // Nothing captured yet: nothing copied is a failure, as for the copy command.
  EXPECT_NE(screencapture(), 0);

  WriteFile(CaptureDir() + "/a.png", "first");
  WriteFile(CaptureDir() + "/b.png", "second");
  // A file that is not a .png, to show that the copy picks its files and does not take the whole
  // folder.
  WriteFile(CaptureDir() + "/note.txt", "not a capture");
  EXPECT_EQ(screencapture(), 0);
  const std::string dest = root_.file("sdcard/zoq900capture");
  EXPECT_EQ(ReadText(dest + "/a.png"), "first");
  EXPECT_EQ(ReadText(dest + "/b.png"), "second");
  EXPECT_FALSE(fs::exists(dest + "/note.txt"));

  // A copy that cannot be written is reported.
  fs::remove(dest + "/b.png");
  // A folder under the target's name makes the write fail even for root, whom permission bits
  // would not stop. The old copy has to go first, or the folder could not be made.
  fs::create_directory(dest + "/b.png");
  EXPECT_NE(screencapture(), 0);
}

TEST_F(MediaTest, CaptureFolderThatCannotBeMadeIsReported) {
  fs::create_directory(root_.file("sdcard"));
  ASSERT_EQ(SD_Open(), 0);
  WriteFile(CaptureDir() + "/a.png", "x");
  // A plain file already has the name of the capture folder, so the folder cannot be created and
  // the copy has nowhere to go.
  WriteFile(root_.file("sdcard/zoq900capture"), "a file in the way");
  EXPECT_NE(screencapture(), 0);
}

// On the board the device nodes are probed and the host's mount tools run:
// stand-ins in PATH log their argument vectors and answer a set status.
class BoardMediaTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    fs::create_directories(root_.file("bin"));
    fs::create_directories(root_.file("dev"));
    old_path_ = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", root_.file("bin").c_str(), 1);
    Tool("mount", 32);
    Tool("umount", 0);
    SetSetting("media.sd_device", root_.file("dev/mmcblk0"));
    SetSetting("media.usb_device", root_.file("dev/sda"));
    SetSetting("platform.board", "1");
  }
  void TearDown() override {
    MediaTest::TearDown();
    SetSetting("platform.board", "0");
    setenv("PATH", old_path_.c_str(), 1);
  }
  // Writes a script that appends its name and arguments to the log and exits with the status. A
  // second call for the same name replaces the script, which is how a test turns a failing mount
  // into a working one. The script needs no PATH: sh is named in full, and echo and exit are built
  // in.
  void Tool(const std::string& name, int status) {
    const std::string path = root_.file("bin/" + name);
    WriteFile(path, "#!/bin/sh\necho \"" + name + " $*\" >> " + root_.file("log") + "\nexit " +
                        std::to_string(status) + "\n");
    fs::permissions(path, fs::perms::owner_all);
  }
  // Removes the log after reading it, so each check sees just the commands run since the last one.
  // With no log the result is empty.
  std::string TakeLog() {
    const std::string log = ReadText(root_.file("log"));
    fs::remove(root_.file("log"));
    return log;
  }
  std::string old_path_;
};

TEST_F(BoardMediaTest, MountThatFailsIsReportedAfterThreeTries) {
  EXPECT_EQ(SD_Open(), -1);  // no card node
  EXPECT_EQ(TakeLog(), "");

  WriteFile(root_.file("dev/mmcblk0p2"), "");
  const std::string mount = "mount -t vfat " + root_.file("dev/mmcblk0p2") + " " + root_.file("sdcard") + "\n";
  EXPECT_EQ(SD_Open(), 32);
  EXPECT_EQ(TakeLog(), mount + mount + mount);
  EXPECT_EQ(MediaDir(), root_.file("sdcard"));

  // Once mount succeeds a single line is logged: the further tries are made only after a failure.
  Tool("mount", 0);
  EXPECT_EQ(SD_Open(), 0);
  EXPECT_EQ(TakeLog(), mount);
  Tool("umount", 1);
  EXPECT_EQ(SD_Close(), 1);  // a medium left mounted is no success
  EXPECT_EQ(TakeLog(), "umount " + root_.file("sdcard") + "\n");
}

TEST_F(BoardMediaTest, UsbMountPointIsMadeNotWritableByOthers) {
  // With no mask in force, the missing write bit must come from USB_Open itself and not from the
  // environment.
  umask(0);
  // Neither media nor media/usb exists yet, so both levels have to be made. This happens before
  // the mount, which still fails with 32 here.
  SetSetting("media.usb_path", root_.file("media/usb"));
  WriteFile(root_.file("dev/sda"), "");
  EXPECT_EQ(USB_Open(0), 32);
  for (const char* dir : {"media", "media/usb", "media/usb/zoq900"}) {
    ASSERT_TRUE(fs::is_directory(root_.file(dir))) << dir;
    EXPECT_EQ(fs::status(root_.file(dir)).permissions() & fs::perms::others_write, fs::perms::none) << dir;
  }
  // A failed mount leaves the lock free.
  const ULONG sem = EngineSemId(SEM_USBK);
  ASSERT_EQ(sm_p(sem, SM_NOWAIT, 0), ERR_OK);
  sm_v(sem);
}

TEST_F(MediaTest, CopiedCaptureIsNotWritableByOthers) {
  umask(0);
  fs::create_directory(root_.file("sdcard"));
  ASSERT_EQ(SD_Open(), 0);
  WriteFile(CaptureDir() + "/a.png", "x");
  // The capture gets mode 0666 and the mask is 0, so a copy that simply took over the source's
  // mode would be writable by everyone.
  fs::permissions(CaptureDir() + "/a.png", fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                               ~fs::perms::others_exec);
  EXPECT_EQ(screencapture(), 0);
  const fs::perms got = fs::status(root_.file("sdcard/zoq900capture/a.png")).permissions();
  EXPECT_EQ(got & (fs::perms::others_write | fs::perms::group_write), fs::perms::none);
}

// A forked child (the default death-test style) shares the parent's folder.
TEST(MediaExitTest, ExitEndsTheProcessWithItsOutputWritten) {
  TempRoot root;
  const std::string out = root.file("out");
  // "bye" has no newline and goes to a file, so it stays in the child's stdio buffer until
  // exitprogram flushes it. The parent reads the file after the child has ended.
  EXPECT_EXIT(
      {
        if (!std::freopen(out.c_str(), "w", stdout)) std::abort();
        std::fputs("bye", stdout);
        exitprogram(3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(ReadText(out), "bye");
}

TEST_F(MediaTest, ExitGoesThroughTheHook) {
  int got = -1;
  SetExitHook([&](int status) { got = status; });
  exitprogram(3);
  EXPECT_EQ(got, 3);
  // The hook refers to the local variable got, so it has to be removed before the test returns.
  SetExitHook({});
}

}  // namespace
