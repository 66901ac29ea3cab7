/*
 * Checks that image updates made inside a bracket either commit or are undone by the next map. The
 * fixture maps a temporary root. Some tests read the size of sram.undo while a bracket is open,
 * which tells how many records were logged and how long they are. Others use RunAndDie to leave a
 * bracket open in a child, in some cases alter the log or the image on disk, and then map again to
 * see what the recovery does. A log that was committed or dealt with by a map is expected to be
 * empty.
 */
#include "platform/pwfail.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "platform/sram.h"
#include "support/platform/files.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t kHeader = 16;  // log header and record head sizes
constexpr size_t kRecordHead = 16;

class PowerFail : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SramMap(root_.path()), 0); }
  void TearDown() override { SramUnmap(); }

  // Gives 0 for an empty log but -1 for a missing one, so a check for 0 also requires the file to
  // exist.
  long long LogSize() { return FileSize(root_.file("sram.undo")); }

  // Runs body in a child process that maps the same root, inside a bracket
  // it never ends, as a terminal killed mid-update would.
  void RunAndDie(const std::function<void()>& body) {
    // A root can be mapped by one process at a time, so the parent lets go of it first. The caller
    // has to map again before it touches pubSram.
    SramUnmap();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (SramMap(root_.path()) != 0) _exit(2);
      // This outer level keeps the bracket open when the guards inside body are destroyed, so
      // their records are still in the log when the child ends.
      PowerFailBegin();
      body();
      // Leaving here keeps the child out of the rest of the test, of TearDown and of the removal
      // of the root it shares with the parent.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  TempRoot root_;
};

uint64_t Word(uint32_t offset) {
  uint64_t v;
  std::memcpy(&v, pubSram + offset, 8);
  return v;
}

void SetWord(uint32_t offset, uint64_t v) { std::memcpy(pubSram + offset, &v, 8); }

TEST_F(PowerFail, OnlyTheOutermostBracketCommits) {
  {
    PowerFailGuard outer;
    outer.keep(pubSram + 64, 8);
    SetWord(64, 1);
    {
      PowerFailGuard inner;
      uint64_t two = 2;
      inner.write(pubSram + 128, &two, 8);
    }
    // Both guards write to one log, and the end of the inner one leaves it alone: 16 + 2 * (16 +
    // 8) = 64 bytes.
    EXPECT_EQ(LogSize(), static_cast<long long>(kHeader + 2 * (kRecordHead + 8)));
  }
  EXPECT_EQ(LogSize(), 0);
  // The depth goes to 1 and 2 here, to 3 and back to 2 with the guard. The first end leaves 1 and
  // a filled log, the second reaches 0 and empties it.
  PowerFailBegin();
  PowerFailBegin();
  {
    PowerFailGuard g;
    g.fill(pubSram + 256, 0xEE, 4);
  }
  PowerFailEnd();
  EXPECT_GT(LogSize(), 0);
  PowerFailEnd();
  EXPECT_EQ(LogSize(), 0);
  EXPECT_EQ(Word(64), 1u);
  EXPECT_EQ(Word(128), 2u);
  EXPECT_EQ(pubSram[259], 0xEE);
}

TEST_F(PowerFail, WriteLogsOnlyTheChunksThatDiffer) {
  constexpr uint32_t kAt = 4096;
  constexpr size_t kLen = 64 * 1024;
  std::vector<uint8_t> src(kLen);
  for (size_t i = 0; i < kLen; ++i) src[i] = static_cast<uint8_t>(i * 7);
  std::memcpy(pubSram + kAt, src.data(), kLen);
  {
    PowerFailGuard g;
    g.write(pubSram + kAt, src.data(), kLen);
    EXPECT_EQ(LogSize(), 0) << "nothing differs, nothing logged";
  }

  src[300] ^= 1;                                  // chunk 1
  src[10 * 256] ^= 1;                             // chunks 10..12 form one run
  src[11 * 256 + 5] ^= 1;
  src[12 * 256 + 255] ^= 1;
  src[kLen - 1] ^= 1;                             // last chunk
  {
    PowerFailGuard g;
    g.write(pubSram + kAt, src.data(), kLen);
    // With chunks of 256 bytes, byte 300 falls in chunk 1, bytes 2560 to 3327 are chunks 10 to 12,
    // and byte 65535 is in chunk 255. Three records carry 256 + 768 + 256 bytes, so the log is 16
    // + 48 + 1280 = 1344 bytes long.
    EXPECT_EQ(LogSize(), static_cast<long long>(kHeader + 3 * kRecordHead + 256 + 3 * 256 + 256));
  }
  EXPECT_EQ(std::memcmp(pubSram + kAt, src.data(), kLen), 0);

  // A length that is not a whole number of chunks.
  std::vector<uint8_t> odd(300, 0x42);
  {
    PowerFailGuard g;
    g.write(pubSram + 1, odd.data(), odd.size());
    // The image is still zero here, so all 300 bytes differ. They go into one record that is not
    // padded to 512: 16 + 16 + 300 = 332.
    EXPECT_EQ(LogSize(), static_cast<long long>(kHeader + kRecordHead + 300));
  }
  EXPECT_EQ(std::memcmp(pubSram + 1, odd.data(), odd.size()), 0);
}

TEST_F(PowerFail, OpenBracketIsRolledBackOnTheNextMap) {
  constexpr uint32_t kBlock = 1 << 20;
  SetWord(0, 0x1111);
  SetWord(kSramSize - 8, 0x2222);
  std::memset(pubSram + kBlock, 0x33, 70000);
  RunAndDie([] {
    PowerFailGuard g;
    uint64_t v = 0x9999;
    g.write(pubSram, &v, 8);
    g.write(pubSram + kSramSize - 8, &v, 8);
    g.fill(pubSram + kBlock, 0x77, 70000);
    PowerFailBegin();
    {
      PowerFailGuard inner;
      inner.keep(pubSram, 8);  // kept twice: the older copy must win
      // The log now has two records for offset 0: 0x1111 from g.write and 0x9999 from this keep.
      // Replaying them in the order written would end on 0x9999.
      SetWord(0, 0xAAAA);
    }
    PowerFailEnd();
  });
  EXPECT_GT(LogSize(), 0);
  ConsoleCapture console;
  ASSERT_EQ(SramMap(root_.path()), 0);
  EXPECT_EQ(Word(0), 0x1111u);
  EXPECT_EQ(Word(kSramSize - 8), 0x2222u);
  std::vector<uint8_t> expect(70000, 0x33);
  EXPECT_EQ(std::memcmp(pubSram + kBlock, expect.data(), expect.size()), 0);
  EXPECT_EQ(LogSize(), 0);
  EXPECT_NE(console.text().find("rolled back"), std::string::npos);
}

TEST_F(PowerFail, RecoveryIgnoresAnUnfinishedTrailingRecord) {
  // Each trailer is the complete record re-aimed at offset 1024 and spoiled;
  // were it replayed, 1024 would change.
  auto aimed = [](const std::string& log) {
    std::string head = log.substr(kHeader, kRecordHead);
    const uint32_t at = 1024;
    // Bytes 4 to 7 of a record head are the image offset. The check in the head stays as logged.
    std::memcpy(head.data() + 4, &at, 4);
    return head;
  };
  // The good log is 40 bytes; the trailers add 8, 16 + 3 and 16 + 8. The last one has its full
  // length, so its check is all that gives it away.
  const struct {
    const char* what;
    std::function<std::string(const std::string& head)> spoil;
  } trailers[] = {
      {"half a record head", [](const std::string& head) { return head.substr(0, 8); }},
      {"record cut short", [](const std::string& head) { return head + std::string(3, '\xFF'); }},
      {"check does not match", [](const std::string& head) { return head + std::string(8, '\xFF'); }},
  };
  ConsoleCapture console;
  for (const auto& t : trailers) {
    SCOPED_TRACE(t.what);
    SetWord(512, 5);
    SetWord(1024, 0x1234);
    RunAndDie([] {
      PowerFailGuard g;
      g.keep(pubSram + 512, 8);
      SetWord(512, 6);
    });
    const std::string log = ReadText(root_.file("sram.undo"));
    ASSERT_EQ(log.size(), kHeader + kRecordHead + 8);
    // The temporary stream closes at the end of the statement, so the trailer is in the file
    // before the map reads it.
    std::ofstream(root_.file("sram.undo"), std::ios::binary | std::ios::app) << t.spoil(aimed(log));
    ASSERT_EQ(SramMap(root_.path()), 0);
    EXPECT_EQ(Word(512), 5u);
    EXPECT_EQ(Word(1024), 0x1234u);
    EXPECT_EQ(LogSize(), 0);
  }
}

TEST_F(PowerFail, CleanOrForeignLogUndoesNothing) {
  const struct {
    const char* what;
    long offset;
    char byte;
  } spoils[] = {{"state word marked clean", 4, 0}, {"unknown magic", 0, 'X'}};
  for (const auto& s : spoils) {
    SCOPED_TRACE(s.what);
    SetWord(800, 1);
    RunAndDie([] {
      PowerFailGuard g;
      uint64_t v = 2;
      g.write(pubSram + 800, &v, 8);
    });
    {
      // Opening for both in and out keeps the content, so a single byte is changed in place; out
      // alone would empty the log.
      std::fstream f(root_.file("sram.undo"), std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(s.offset);
      f.put(s.byte);
    }
    ConsoleCapture console;
    ASSERT_EQ(SramMap(root_.path()), 0);
    // The child's 2 stays although the log holds a record with the old 1.
    EXPECT_EQ(Word(800), 2u);
    EXPECT_EQ(LogSize(), 0);
  }
}

TEST_F(PowerFail, ReplacedImageDropsTheOldLog) {
  RunAndDie([] {
    PowerFailGuard g;
    uint64_t v = 3;
    g.write(pubSram + 8, &v, 8);
  });
  // An image of the wrong size is replaced by a zeroed one at the next map, and the log was made
  // for the old image.
  ASSERT_EQ(truncate(root_.file("sram.img").c_str(), 4096), 0);
  ConsoleCapture console;
  ASSERT_EQ(SramMap(root_.path()), 0);
  EXPECT_EQ(Word(8), 0u) << "nothing replayed into the new image";
  EXPECT_EQ(LogSize(), 0);
  EXPECT_NE(console.text().find("dropped"), std::string::npos) << console.text();
}

TEST_F(PowerFail, BracketsOfTwoThreadsDoNotInterleave) {
  std::atomic<bool> entered{false};
  // Declared outside the block so that it is joined after mine has ended; a join inside would wait
  // forever.
  std::thread other;
  {
    PowerFailGuard mine;
    other = std::thread([&] {
      PowerFailGuard theirs;
      entered = true;
    });
    std::this_thread::sleep_for(50ms);  // real time: only time shows the other stays blocked
    EXPECT_FALSE(entered);
  }
  other.join();
  EXPECT_TRUE(entered);
}

TEST_F(PowerFail, MemoryOutsideTheImageIsWrittenButReported) {
  ConsoleCapture console;
  uint8_t buf[16] = {};
  const uint8_t src[16] = {1, 2, 3};
  {
    PowerFailGuard g;
    g.write(buf, src, sizeof buf);
  }
  EXPECT_EQ(buf[2], 3);
  EXPECT_EQ(LogSize(), 0);
  EXPECT_NE(console.text().find("outside the SRAM image"), std::string::npos);
  // The guard above has ended, so the depth is already 0.
  PowerFailEnd();  // unbalanced: reported, not fatal
  EXPECT_NE(console.text().find("end without begin"), std::string::npos);
}

}  // namespace
