// Stored printer images on a printer that is a pseudo-terminal: printing
// one image by printer type, and downloading the selected images.
#include "devices/bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "devices/print.h"
#include "devices/serial_port.h"
#include "platform/pty_fixture.h"
#include "platform/settings.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/record_files.h"
#include "store/recording_bridge.h"
#include "store/store_fixture.h"
#include "store/sysvars.h"
#include "support/platform/files.h"

namespace {

constexpr int kPort = 2;
using namespace std::string_literals;

// The screen's progress form, started at once: sends the images and notes
// the progress it would show.
class ProgressBridge : public RecordingBridge {
 public:
  // Runs the whole transfer before returning, so the output and the progress pairs are complete
  // when BitMapDown comes back. The base class goes first to record the "progress" line the tests
  // look for.
  int CreateProgress(unsigned long port, uint8_t* selection) override {
    RecordingBridge::CreateProgress(port, selection);
    SendBitmaps(int(port), selection, [this](int done, int total) { progress.emplace_back(done, total); });
    return 0;
  }
  std::vector<std::pair<int, int>> progress;
};

class BitmapTest : public StoreTest {
 protected:
  BitmapTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_TRUE(pty_.ok());
    SetBridge(&bridge_);
    // Zero waits keep the tests from pausing between the steps of a download.
    SetSetting("printer.bitmap_wait_ms", "0");
    SetSetting("printer.bitmap_gap_ms", "0");
    // The port record and the pseudo-terminal are both in place before the serial ports are
    // initialised.
    SetPort(kDevPrinter, 1);
    pty_.UseFor(kPort);
    InitSerialPorts();
  }
  void TearDown() override {
    CloseSerialPorts();
    // The bridge is a member of the fixture, so the global pointer has to be dropped before the
    // object is destroyed.
    SetBridge(nullptr);
    StoreTest::TearDown();
  }
  // Printer port with "LOGO SIZE (0-3)" 2.
  static void SetPort(int kind, int type) {
    uint8_t rec[kPortRecSize] = {};
    ASSERT_GE(GetFileRec(F_PORT_TBL, kPort - 1, 1, rec), 0);
    // The logo size sits one bit up in this byte: 2 << 1 stores 4. The same 2 comes back as the
    // size byte in the expected printer commands.
    rec[16] = 2 << 1;
    rec[kPortKind] = uint8_t(kind);
    rec[kPortType] = uint8_t(type);
    ASSERT_EQ(PutFileRec(F_PORT_TBL, kPort - 1, 1, rec), 0);
  }
  // Stores the images one after another; `end` (when given) replaces the
  // offset after the last image.
  void StoreImages(const std::vector<std::string>& images, uint32_t end = 0) {
    alloc_para a;
    std::memcpy(&a, MemAllocRec(), sizeof a);
    a.ubFlags1 |= kAllocBitmap;
    // The image area is 64 bytes, which is the limit the test with an end offset of 65 goes past.
    a.ulBitmapBytes = 64;
    ASSERT_GE(Apply(a), 0);
    uint8_t* store = pubSram + paxFileTab[F_BIT_MAP].addr;
    uint32_t at = 0;
    for (size_t i = 0; i < images.size(); ++i) {
      // Entry i is the start of image i, and the entry after the last image closes it. "AAA", "BB"
      // and "C" give 0, 3, 5 and 6, so the second image is the 2 bytes from 3 to 5.
      SetPgmU32(sysvar::kBitmapOffsets + 4 * uint32_t(i), at);
      std::memcpy(store + at, images[i].data(), images[i].size());
      at += uint32_t(images[i].size());
    }
    // An `end` of 0 means none was given, and the true end is stored.
    SetPgmU32(sysvar::kBitmapOffsets + 4 * uint32_t(images.size()), end ? end : at);
    paxFileTab[F_BIT_MAP].used = uint16_t(images.size());
  }
  // Each port has 100 bytes here: first the number of images downloaded, then their numbers
  // counted from 1.
  static const uint8_t* ImageTable() { return pxData + sysvar::kBitmapPortTbl + 100 * kPort; }

  Pty pty_;
  ProgressBridge bridge_;
};

// Type 17 gets ESC g with the image number, while types 1 and 18 get a reset, the upside-down
// setting and FS p with image number and logo size. A feed of 1 puts a newline in front of either
// form.
TEST_F(BitmapTest, AnImageByPrinterType) {
  const struct {
    int type, feed;
    std::string bytes;
    uint8_t upside_down = 0;
  } cases[] = {
      {17, 0, "\x1bg\x05\x00\n"s},
      {17, 1, "\n\x1bg\x05\x00\n"s},
      {1, 0, "\x1b@\x1b{\x00\x1cp\x05\x02\n"s},
      {18, 1, "\n\x1b@\x1b{\x00\x1cp\x05\x02\n"s},
      {1, 0, "\x1b@\x1b{\x01\x1cp\x05\x02\n"s, 1},  // the job prints upside down
  };
  for (const auto& c : cases) {
    SetPort(kDevPrinter, c.type);
    ubUDFlag = c.upside_down;
    EXPECT_EQ(OutBitMap(kPort, 5, c.feed), 0) << c.type;
    EXPECT_EQ(pty_.Drain(), c.bytes) << c.type;
  }
  // The flag is a global, so it is cleared for the tests that follow.
  ubUDFlag = 0;
  SetPort(kDevScale, 1);
  EXPECT_EQ(OutBitMap(kPort, 5, 0), kErrNotReady);
  EXPECT_EQ(BitMapDown(kPort, std::vector<uint8_t>(kBitmapSelection, 1).data()), kErrNotReady);
  EXPECT_EQ(pty_.Drain(), "");
}

TEST_F(BitmapTest, DownloadSendsTheSelectedImagesAndRecordsThem) {
  StoreImages({"AAA", "BB", "C"});
  std::vector<uint8_t> selection(kBitmapSelection, 0);
  // The selection counts from 0 and the image numbers from 1, so these two entries pick images 1
  // and 3.
  selection[0] = selection[2] = 1;
  selection[3] = 1;  // no image stored there

  ASSERT_EQ(BitMapDown(kPort, selection.data()), 0);
  // The literal is split because a hex escape takes in every hex digit after it, and the A's of
  // the image would become part of \x02.
  EXPECT_EQ(pty_.Drain(), "\x1b@\x1cq\x02" "AAAC\n"s);
  // The total is 2 although three entries are selected, because the one without a stored image is
  // not counted.
  EXPECT_EQ(bridge_.progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
  EXPECT_EQ(std::vector<uint8_t>(ImageTable(), ImageTable() + 4), (std::vector<uint8_t>{2, 1, 3, 0}));
  // The wait box, then the progress form for the port.
  const auto shown = bridge_.TakeLines();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "box : " + std::string(10, ' ') + "***  PLEASE WAIT  ***");
  EXPECT_EQ(shown[1], "progress " + std::to_string(kPort));

  SetPort(kDevPrinter, 17);
  // Only image 3 is left, so the second download must replace the table's count of 2 with 1.
  selection[0] = 0;
  ASSERT_EQ(BitMapDown(kPort, selection.data()), 0);
  EXPECT_EQ(pty_.Drain(), "\x1bg\x00\x01" "C\n"s);
  EXPECT_EQ(ImageTable()[0], 1);
}

TEST_F(BitmapTest, AnImageOutsideTheStoreEndsTheDownload) {
  // The offsets are 0, 3 and 65, so the second image would run one byte past the 64-byte area.
  StoreImages({"AAA", "BB"}, 65);
  std::vector<uint8_t> selection(kBitmapSelection, 1);
  ASSERT_EQ(BitMapDown(kPort, selection.data()), 0);
  // The header has already announced two images when the second is refused. The first one is
  // complete and the closing newline still follows.
  EXPECT_EQ(pty_.Drain(), "\x1b@\x1cq\x02" "AAA\n"s);
  // Only the image really sent is recorded, and the refusal reaches the user as an error box while
  // BitMapDown still returns 0.
  EXPECT_EQ(std::vector<uint8_t>(ImageTable(), ImageTable() + 3), (std::vector<uint8_t>{1, 1, 0}));
  bool shown = false;
  for (const auto& l : bridge_.TakeLines()) shown |= l.rfind("errbox -51", 0) == 0;
  EXPECT_TRUE(shown);
}

TEST_F(BitmapTest, APortWithoutAnImageTableLeavesTheReceiptsImageListAlone) {
  // The parallel port 5 prints into a file.
  const std::string path = root_.path() + "/lp0";
  { std::ofstream touch(path); }
  SetSetting("parallel.path", path);
  uint8_t rec[kPortRecSize] = {};
  rec[kPortKind] = kDevPrinter;
  rec[kPortType] = 1;
  ASSERT_EQ(PutFileRec(F_PORT_TBL, 4, 1, rec), 0);
  StoreImages({"AAA"});
  // A fill value other than 0 lets a stray write of a count or image number show up as a changed
  // byte.
  std::memset(pxData + sysvar::kBitmapPrintList, 0x07, 99);

  ASSERT_EQ(BitMapDown(5, std::vector<uint8_t>(kBitmapSelection, 1).data()), 0);
  // All entries are selected but one image is stored, so the header announces 1.
  EXPECT_EQ(ReadText(path), "\x1b@\x1cq\x01" "AAA\n"s);
  EXPECT_EQ(std::vector<uint8_t>(pxData + sysvar::kBitmapPrintList, pxData + sysvar::kBitmapPrintList + 99),
            std::vector<uint8_t>(99, 0x07));
}

}  // namespace
