// A process killed while it prints: every line of every job it was told was
// printed is on the paper, in order, and the paper holds whole lines only.
#include <unistd.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "devices/print_fixture.h"
#include "engine/kill_child.h"

namespace {

constexpr int kLines = 60;  // more than one packet a job

std::string JobLine(long job, int line) { return "JOB " + std::to_string(job) + " LINE " + std::to_string(line); }

class PaperKillTest : public PrintTest {};

TEST_F(PaperKillTest, AKilledPrinterLosesNoLineItReportedPrinted) {
  std::mt19937 rng(20260612);
  for (int round = 0; round < 6; ++round) {
    std::remove(PaperPath(13).c_str());
    const kill_result r = KillChildAtRandom(
        [this](int done_fd) {
          for (long job = 0;; ++job) {
            std::vector<std::string> lines;
            for (int i = 0; i < kLines; ++i) lines.push_back(JobLine(job, i));
            if (RunJob(1, lines) != 0) _exit(3);
            const char step = 1;
            if (write(done_fd, &step, 1) != 1) _exit(4);
          }
        },
        rng, 5000);
    ASSERT_TRUE(r.stepped);
    ASSERT_TRUE(r.killed) << "the child ended by itself: " << r.exit_code;

    const std::string paper = Paper(13);
    ASSERT_FALSE(paper.empty());
    EXPECT_EQ(paper.back(), '\n') << "a torn line";
    // The job lines in the order of the jobs, no gap, as far as they go.
    std::istringstream in(paper);
    long job = 0;
    int line = 0;
    for (std::string l; std::getline(in, l);) {
      if (l.rfind("JOB ", 0) != 0) continue;
      ASSERT_EQ(l, JobLine(job, line)) << "round " << round;
      if (++line == kLines) line = 0, ++job;
    }
    EXPECT_GE(job, r.steps) << "round " << round << ": jobs reported printed are missing";
  }
}

}  // namespace
