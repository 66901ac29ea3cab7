// The PC link's transfers met by a PC played here over the TCP pseudo port:
// what the terminal sends arrives on a socket pair, what the PC answers is
// queued as the network monitor would queue it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "devices/media.h"
#include "engine/remote/pc_download.h"
#include "engine/remote/pc_upload.h"
#include "net/pc_ether.h"
#include "net/pc_link.h"
#include "store/options.h"
#include "store/pre_poll.h"
#include "store/store_fixture.h"
#include "store/sysvars.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kDle = 0x10, kStx = 0x02, kEtx = 0x03, kEot = 0x04, kAck = 0x06, kNak = 0x15;

class PcTransferTest : public StoreTest {
 protected:
  // Set in the constructor so that it already stands when StoreTest::SetUp runs.
  PcTransferTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(SetOpt(smode::kPcEthernet, 1), 0);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pc_), 0);
    // The terminal writes to pc_[0] and the test reads the other end, pc_[1]. The opposite
    // direction does not use the socket: Answer and SendFrame queue their units with PutEtherUnit.
    EtherPCSocket = pc_[0];
    ClearEther();
    uwFirst = uwLast = 0;
  }
  void TearDown() override {
    // The link lets go of the descriptor before it is closed below.
    EtherPCSocket = -1;
    ClearEther();
    ::close(pc_[0]);
    ::close(pc_[1]);
    SetScreenGrabber(nullptr);
    StoreTest::TearDown();
  }

  // The next unit the terminal sent: a frame's body (doubled DLEs made
  // single, the CRC checked) with *frame set, or the answer's second byte.
  // Empty when nothing came within 5 s.
  Bytes Next(bool* frame) {
    // One read may bring part of a unit or several at once, so parsing starts at the front of
    // pending_ on each turn and reads more only when no whole unit is there.
    for (;;) {
      if (pending_.size() >= 2 && pending_[0] == kDle && pending_[1] != kStx) {
        const Bytes answer{pending_[1]};
        pending_.erase(pending_.begin(), pending_.begin() + 2);
        *frame = false;
        return answer;
      }
      if (pending_.size() >= 2 && pending_[0] == kDle) {
        Bytes body;
        // A DLE is judged by the byte after it, hence i + 1. When the bytes run out, the partial
        // body is dropped and rebuilt from the start after the next read.
        for (size_t i = 2; i + 1 < pending_.size(); ++i) {
          if (pending_[i] != kDle) {
            body.push_back(pending_[i]);
            continue;
          }
          if (pending_[i + 1] == kDle) {
            body.push_back(kDle);
            ++i;
            continue;
          }
          // The frame is whole only with both CRC bytes behind DLE ETX.
          if (i + 3 >= pending_.size()) break;
          EXPECT_EQ(pending_[i + 1], kEtx);
          // The CRC covers the body with its DLEs single, low byte first.
          EXPECT_EQ(pending_[i + 2] | pending_[i + 3] << 8, GetCrc(body.data(), int(body.size())));
          // Drops the frame up to and including DLE, ETX and the CRC: a body of 3 plain bytes ends
          // at i = 5, so 9 bytes go. What follows stays for the next call.
          pending_.erase(pending_.begin(), pending_.begin() + long(i) + 4);
          *frame = true;
          return body;
        }
      }
      pollfd p{pc_[1], POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return {};
      uint8_t chunk[4096];
      const ssize_t n = ::recv(pc_[1], chunk, sizeof chunk, 0);
      if (n <= 0) return {};
      pending_.insert(pending_.end(), chunk, chunk + n);
    }
  }
  void Answer(uint8_t code) {
    const uint8_t a[2] = {kDle, code};
    ASSERT_TRUE(PutEtherUnit(a, 2));
  }
  // A data frame from the PC: counter 0..99 (packed BCD), file, first and
  // last record, the data.
  void SendFrame(int counter, uint16_t file, uint16_t first, uint16_t last, const Bytes& data) {
    // Counter 42 goes out as 0x42 behind a zero byte; the 16-bit fields follow low byte first.
    Bytes body{0, uint8_t(counter / 10 << 4 | counter % 10), uint8_t(file), uint8_t(file >> 8), uint8_t(first),
               uint8_t(first >> 8), uint8_t(last), uint8_t(last >> 8)};
    body.insert(body.end(), data.begin(), data.end());
    const uint16_t crc = GetCrc(body.data(), int(body.size()));
    Bytes unit{kDle, kStx};
    for (uint8_t b : body) {
      unit.push_back(b);
      // Doubling comes after the CRC is taken and leaves the CRC bytes alone, as Next expects in
      // the other direction.
      if (b == kDle) unit.push_back(kDle);
    }
    unit.insert(unit.end(), {kDle, kEtx, uint8_t(crc), uint8_t(crc >> 8)});
    ASSERT_TRUE(PutEtherUnit(unit.data(), int(unit.size())));
  }
  uint8_t NextAnswer() {
    // Next leaves the flag untouched on a timeout, so starting with true makes silence fail the
    // check and return 0.
    bool frame = true;
    const Bytes got = Next(&frame);
    EXPECT_FALSE(frame);
    return got.empty() || frame ? 0 : got[0];
  }

  int pc_[2] = {-1, -1};
  Bytes pending_;
};

// A stand-in window of 790 x 480 pixels: pixel i holds i * 7.
bool FakeWindow(std::vector<uint16_t>& pixels, int& width, int& height) {
  width = 790;
  height = 480;
  pixels.resize(size_t(width) * size_t(height));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint16_t(i * 7);
  return true;
}

TEST_F(PcTransferTest, TheScreenGoesIn640FramesOf1200BytesOnlyWithAWindow) {
  // No window: refused.
  EXPECT_EQ(UlPrs(365), -69);
  EXPECT_EQ(NextAnswer(), kNak);

  SetScreenGrabber(FakeWindow);
  int rc = 1;
  // The upload waits for the PC's answers, so it runs beside the test; rc is read only after the
  // join.
  std::thread terminal([&rc] { rc = UlPrs(365); });
  for (int f = 0; f < 640; ++f) {
    bool frame = false;
    const Bytes body = Next(&frame);
    ASSERT_TRUE(frame) << "frame " << f;
    ASSERT_EQ(body.size(), 8u + 1200u);
    // Four BCD digits, high byte first, count the frames still to come: 0x06 0x39 in the first
    // frame, 0 in the last.
    const int counter = (body[0] >> 4) * 1000 + (body[0] & 15) * 100 + (body[1] >> 4) * 10 + (body[1] & 15);
    EXPECT_EQ(counter, 639 - f);
    EXPECT_EQ(body[2] | body[3] << 8, 365);
    EXPECT_EQ(body[4] | body[5] << 8, f);
    EXPECT_EQ(body[6] | body[7] << 8, f);
    // 600 pixels a frame; each row of 800 the window's 790, then black
    for (int p : {0, 599}) {
      const int x = (f * 600 + p) % 800, y = (f * 600 + p) / 800;
      const uint16_t want = x < 790 ? uint16_t((y * 790 + x) * 7) : 0;
      EXPECT_EQ(body[8 + 2 * p] | body[9 + 2 * p] << 8, want) << "frame " << f << " pixel " << p;
    }
    Answer(kAck);
  }
  EXPECT_EQ(NextAnswer(), kEot);
  terminal.join();
  EXPECT_EQ(rc, 0);
}

TEST_F(PcTransferTest, TheBitmapStoreTakes98ImagesAtMost) {
  alloc_para a;
  std::memcpy(&a, MemAllocRec(), sizeof a);
  a.ubFlags1 |= kAllocBitmap;
  a.ulBitmapBytes = 1000;
  ASSERT_GE(Apply(a), 0);
  // n images of one byte each in one frame
  auto images = [](int n) {
    Bytes stream;
    // Three bytes an image: the length 1 in two bytes, then the image's number. Number 16 equals
    // DLE, so the doubling is exercised too.
    for (int k = 0; k < n; ++k) stream.insert(stream.end(), {1, 0, uint8_t(k + 1)});
    return stream;
  };
  // The refused run goes first, while the store is still empty, so that a used count of 0 shows
  // nothing was kept.
  for (int n : {99, 98}) {
    int rc = 1;
    std::thread terminal([&rc] { rc = DllPrs(99); });
    EXPECT_EQ(NextAnswer(), kAck) << "the command";
    const Bytes stream = images(n);
    // The first-record field carries the stream's length here, 294 bytes for 98 images.
    SendFrame(0, 99, uint16_t(stream.size()), 0, stream);
    if (n == 99) {
      EXPECT_EQ(NextAnswer(), kNak) << "the 99th image";
      terminal.join();
      EXPECT_EQ(rc, -51);
      EXPECT_EQ(paxFileTab[F_BIT_MAP].used, 0) << "nothing of the frame is stored";
      continue;
    }
    EXPECT_EQ(NextAnswer(), kAck);
    const uint8_t eot[2] = {kDle, kEot};
    ASSERT_TRUE(PutEtherUnit(eot, 2));
    terminal.join();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(paxFileTab[F_BIT_MAP].used, 98);
    uint32_t bytes = 0;
    const uint8_t* area = BitmapArea(&bytes);
    ASSERT_NE(area, nullptr);
    // One offset more than there are images: entry 98 is the end of the last one. With one-byte
    // images each offset equals its index.
    for (int k = 0; k <= 98; ++k) EXPECT_EQ(GetPgmU32(sysvar::kBitmapOffsets + 4u * uint32_t(k)), uint32_t(k));
    EXPECT_EQ(area[0], 1);
    EXPECT_EQ(area[97], 98);
  }
}

TEST_F(PcTransferTest, ACollectedFileAndTheGrandTotalsReadWholeAreMarkedReadForThePrePoll) {
  // groups (kind 0) and financial (kind 1) asked for; the groups' collected
  // file and the grand totals are read
  UpdatePrePoll([](pre_poll& p) {
    p.aubKindReq[0] = kKindReqOn;
    p.aubKindReq[1] = kKindReqOn;
    p.aubKindReq[kKindGrandTotals] = kKindReqOn;
  });
  EXPECT_EQ(oGetPinx(287), 0);
  EXPECT_EQ(oGetZinx(287), 5);
  EXPECT_EQ(oGetZinx(152), 1);
  EXPECT_EQ(oGetPinx(83), 99);
  std::thread terminal([] {
    EXPECT_EQ(UlPrs(287), 0);
    EXPECT_EQ(UlPrs1(362), 0);
  });
  bool frame = false;
  // Acknowledges the group file's frames, however many, until a two-byte answer ends the upload;
  // that answer gets no reply.
  for (Bytes got = Next(&frame); frame; got = Next(&frame)) Answer(kAck);
  bool grand = false;
  const Bytes body = Next(&grand);
  ASSERT_TRUE(grand);
  EXPECT_EQ(body.size(), 8u + 30u);
  Answer(kAck);
  EXPECT_EQ(NextAnswer(), kEot);
  terminal.join();
  const pre_poll p = GetPrePoll();
  EXPECT_EQ(p.aubKindReq[0], kKindReqOn | kKindReqRead);
  EXPECT_EQ(p.aubKindReq[1], kKindReqOn) << "not read";
  EXPECT_EQ(p.aubKindReq[kKindGrandTotals], kKindReqOn | kKindReqRead);
}

}  // namespace
