// A child process loops whole-image updates and is killed at a random
// instant; after the next map every place it updates must agree.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "platform/pwfail.h"
#include "platform/sram.h"
#include "test_support.h"

namespace {

constexpr int kSlots = 64;
constexpr uint32_t kBlockAt = 6u << 20;
constexpr size_t kBlockLen = 64 * 1024;

// 64 distinct 8-byte slots scattered over the first 6 MB (97003 is prime to
// the number of slots there).
uint32_t SlotAt(int i) { return 8u * static_cast<uint32_t>((i * 97003u + 11u) % ((6u << 20) / 8u)); }

uint64_t Read(uint32_t at) {
  uint64_t v;
  std::memcpy(&v, pubSram + at, 8);
  return v;
}

// Each pass writes one increasing value into every slot and every word of
// the block; with the guard, one pass is one bracket. After the first pass
// one byte goes to done_fd.
[[noreturn]] void UpdateForever(bool guarded, int done_fd) {
  std::vector<uint64_t> block(kBlockLen / 8);
  for (uint64_t v = Read(SlotAt(0)) + 1;; ++v) {
    std::fill(block.begin(), block.end(), v);
    if (!guarded) {
      for (int i = 0; i < kSlots; ++i) std::memcpy(pubSram + SlotAt(i), &v, 8);
      std::memcpy(pubSram + kBlockAt, block.data(), kBlockLen);
    } else {
      PowerFailGuard g;
      for (int i = 0; i < kSlots / 2; ++i) g.write(pubSram + SlotAt(i), &v, 8);
      {
        PowerFailGuard inner;
        for (int i = kSlots / 2; i < kSlots; ++i) {
          inner.keep(pubSram + SlotAt(i), 8);
          std::memcpy(pubSram + SlotAt(i), &v, 8);
        }
      }
      g.write(pubSram + kBlockAt, block.data(), kBlockLen);
    }
    if (done_fd >= 0) {
      char done = 1;
      if (::write(done_fd, &done, 1) != 1) _exit(3);
      close(done_fd);
      done_fd = -1;
    }
  }
}

// Empty when every slot and block word holds the value of slot 0.
std::string Disagreement(uint64_t* value) {
  *value = Read(SlotAt(0));
  for (int i = 1; i < kSlots; ++i) {
    if (Read(SlotAt(i)) != *value) return "slot " + std::to_string(i);
  }
  for (size_t w = 0; w < kBlockLen / 8; ++w) {
    if (Read(kBlockAt + static_cast<uint32_t>(w * 8)) != *value) return "block word " + std::to_string(w);
  }
  return {};
}

// A child that maps the image (running the recovery) and updates it until
// it is killed.
class Updater {
 public:
  Updater(const std::string& root, bool guarded) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      if (SramMap(root) != 0) _exit(2);
      UpdateForever(guarded, fds[1]);
    }
    close(fds[1]);
    done_fd_ = fds[0];
  }
  ~Updater() {
    Kill();
    if (done_fd_ >= 0) close(done_fd_);
  }
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  bool started() const { return pid_ > 0; }

  // Waits until the first pass is complete.
  bool WaitFirstPass() {
    pollfd p{done_fd_, POLLIN, 0};
    char done = 0;
    return poll(&p, 1, 10000) == 1 && read(done_fd_, &done, 1) == 1;
  }

  // True when the child was still running and died of the kill.
  bool Kill() {
    if (pid_ <= 0) return false;
    kill(pid_, SIGKILL);
    int status = 0;
    pid_t r = waitpid(pid_, &status, 0);
    pid_ = -1;
    return r > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t pid_ = -1;
  int done_fd_ = -1;
};

class PowerFailKill : public ::testing::Test {
 protected:
  void TearDown() override { SramUnmap(); }

  // Real time on purpose: the kill lands anywhere in the work.
  void Pause(int max_us) {
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, max_us)(rng_)));
  }

  TempRoot root_;
  std::mt19937 rng_{std::random_device{}()};
};

TEST_F(PowerFailKill, GuardedUpdatesSurviveAKillAtAnyInstant) {
  constexpr int kRounds = 200;
  uint64_t last = 0;
  int open_brackets = 0;
  ConsoleCapture console;  // keeps the roll-back lines out of the test output
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SramUnmap();
    {
      Updater child(root_.path(), true);
      ASSERT_TRUE(child.started());
      if (round % 2 == 0) {
        // Any instant from the start: the recovery, the first bracket, later ones.
        Pause(15000);
      } else {
        ASSERT_TRUE(child.WaitFirstPass());
        Pause(1500);
      }
      ASSERT_TRUE(child.Kill());
    }
    if (FileSize(root_.file("sram.undo")) > 0) ++open_brackets;
    ASSERT_EQ(SramMap(root_.path()), 0);
    uint64_t value = 0;
    std::string bad = Disagreement(&value);
    ASSERT_TRUE(bad.empty()) << bad << " differs from slot 0 = " << value;
    ASSERT_GE(value, last) << "a committed update was rolled back";
    if (round % 2 == 1) {
      ASSERT_GT(value, last) << "the completed pass was lost";
    }
    last = value;
  }
  EXPECT_GT(open_brackets, kRounds / 10) << "kills rarely landed inside a bracket";
  RecordProperty("killed_inside_a_bracket", open_brackets);
  RecordProperty("updates", std::to_string(last));
}

// The same kill without the guard does leave torn images, so the test
// above can tell.
TEST_F(PowerFailKill, UnguardedUpdatesAreTornByAKill) {
  bool torn = false;
  for (int round = 0; round < 50 && !torn; ++round) {
    SramUnmap();
    {
      Updater child(root_.path(), false);
      ASSERT_TRUE(child.WaitFirstPass());
      Pause(1000);
      ASSERT_TRUE(child.Kill());
    }
    ASSERT_EQ(SramMap(root_.path()), 0);
    uint64_t value = 0;
    torn = !Disagreement(&value).empty();
  }
  EXPECT_TRUE(torn);
}

}  // namespace
