/*
 * Checks the life of the two mapped image files and the helpers that turn offsets into pointers
 * and back. The tests map a temporary root, write through pubSram and pubNor, and unmap and map
 * again to see what the files kept. Bad files, a missing folder and a root held by another process
 * cover the failures of SramMap. TearDown unmaps before the fixture's root folder is removed.
 */
#include "platform/sram.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "test_support.h"

namespace {

class Sram : public ::testing::Test {
 protected:
  void TearDown() override { SramUnmap(); }
  TempRoot root_;
};

// Compares with a zero buffer of kSramSize bytes that is built once, so n must not be larger than
// that.
bool AllZero(const uint8_t* p, size_t n) {
  static const std::vector<uint8_t> zero(kSramSize);
  return std::memcmp(p, zero.data(), n) == 0;
}

TEST_F(Sram, CreatesZeroedImagesThatPersist) {
  ASSERT_EQ(SramMap(root_.path()), 0);
  EXPECT_EQ(FileSize(root_.file("sram.img")), static_cast<long long>(kSramSize));
  EXPECT_EQ(FileSize(root_.file("nor.img")), static_cast<long long>(kNorSize));
  ASSERT_NE(pubSram, nullptr);
  ASSERT_NE(pubNor, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pubSram) % 4096, 0u);
  EXPECT_TRUE(AllZero(pubSram, kSramSize));
  EXPECT_TRUE(AllZero(pubNor, kNorSize));
  EXPECT_FALSE(SramInitialised());

  // The last byte of the image shows that the mapping reaches its full length and that this end is
  // saved too.
  pubSram[kSramSize - 1] = 0x5A;
  pubNor[0xF001C] = 'Y';
  SramUnmap();
  EXPECT_EQ(pubSram, nullptr);
  ASSERT_EQ(SramMap(root_.path()), 0);
  EXPECT_EQ(pubSram[kSramSize - 1], 0x5A);
  EXPECT_EQ(pubNor[0xF001C], 'Y');
  // Mapping again while mapped remaps the same files.
  ASSERT_EQ(SramMap(root_.path()), 0);
  EXPECT_EQ(pubSram[kSramSize - 1], 0x5A);
}

TEST_F(Sram, WrongSizeImageIsMovedAsideAndReplaced) {
  {
    // One file is too short, at 11 bytes, and the other is one byte too long, so both directions
    // of a wrong size are covered.
    std::ofstream(root_.file("sram.img")) << "short image";
    std::ofstream(root_.file("nor.img"), std::ios::binary) << std::string(kNorSize + 1, 'x');
  }
  ConsoleCapture console;
  ASSERT_EQ(SramMap(root_.path()), 0);
  EXPECT_EQ(FileSize(root_.file("sram.img.bad")), 11);
  EXPECT_EQ(FileSize(root_.file("nor.img.bad")), static_cast<long long>(kNorSize + 1));
  EXPECT_EQ(FileSize(root_.file("sram.img")), static_cast<long long>(kSramSize));
  EXPECT_TRUE(AllZero(pubSram, kSramSize));
  EXPECT_TRUE(AllZero(pubNor, kNorSize));
  EXPECT_NE(console.text().find("sram.img.bad"), std::string::npos) << console.text();
  EXPECT_NE(console.text().find("nor.img.bad"), std::string::npos) << console.text();
}

TEST_F(Sram, MissingRootFailsWithAReason) {
  ConsoleCapture console;
  EXPECT_EQ(SramMap(root_.file("no/such/folder")), -1);
  EXPECT_EQ(pubSram, nullptr);
  EXPECT_EQ(pubNor, nullptr);
  EXPECT_NE(console.text().find("no/such/folder"), std::string::npos);
}

TEST_F(Sram, InitialisationMarker) {
  ASSERT_EQ(SramMap(root_.path()), 0);
  const struct {
    const char* head;
    bool initialised;
  } cases[] = {{"1234", true}, {"2468", true}, {"1235", false}, {"\0\0\0\0", false}, {"4321", false}};
  for (const auto& c : cases) {
    // Four bytes are copied without the terminator, so the entry of four zero characters sets a
    // zeroed head.
    std::memcpy(pubSram, c.head, 4);
    EXPECT_EQ(SramInitialised(), c.initialised) << c.head;
  }
  SramUnmap();
  // With nothing mapped the answer is false, although the last head written was not the point:
  // pubSram is null by now.
  EXPECT_FALSE(SramInitialised());
}

TEST_F(Sram, OffsetsAndBounds) {
  EXPECT_EQ(SramPtr(10), nullptr);  // not mapped
  ASSERT_EQ(SramMap(root_.path()), 0);
  EXPECT_EQ(SramOffset(pubSram + 10), 10u);
  EXPECT_EQ(SramPtr(10), pubSram + 10);
  EXPECT_EQ(SramOffset(SramPtr(kSramSize - 1)), kSramSize - 1);
  // Offset 0 stands for a null pointer in both directions, so the first byte of the image cannot
  // be reached through SramPtr. The highest valid offset is kSramSize - 1.
  EXPECT_EQ(SramPtr(0), nullptr);
  EXPECT_EQ(SramPtr(kSramSize), nullptr);
  int local = 0;
  EXPECT_EQ(SramOffset(&local), 0u);
  EXPECT_EQ(SramOffset(nullptr), 0u);
  // The range must fit as a whole: 8 bytes starting 8 before the end do, 9 run one past it.
  EXPECT_TRUE(InSram(pubSram + kSramSize - 8, 8));
  EXPECT_FALSE(InSram(pubSram + kSramSize - 8, 9));
  EXPECT_FALSE(InSram(pubSram, kSramSize + 1));
  EXPECT_FALSE(InSram(pubSram - 1));
  EXPECT_FALSE(InSram(pubNor));
  EXPECT_FALSE(InSram(&local));
}

}  // namespace

TEST_F(Sram, ADataRootIsOwnedByOneProcessAtATime) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    char c = SramMap(root_.path()) == 0 ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    // The child stays alive with the root mapped until the parent kills it.
    pause();
    _exit(0);
  }
  char c = 0;
  // Waiting for the child's byte makes sure it has mapped the root before the parent tries to.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  {
    ConsoleCapture console;
    EXPECT_EQ(SramMap(root_.path()), -1);
    EXPECT_NE(console.text().find("in use by another process"), std::string::npos);
  }
  kill(pid, SIGKILL);
  // Once the child is reaped it is certain to be gone, and the root can be mapped again without
  // any clean-up by its owner.
  waitpid(pid, nullptr, 0);
  EXPECT_EQ(SramMap(root_.path()), 0);
  close(ready[0]);
  close(ready[1]);
}
