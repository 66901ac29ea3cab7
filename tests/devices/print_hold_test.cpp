// Printing held until a sale is committed: nothing reaches paper while
// held; what was marked due inside a bracket that then committed prints at
// the next start, from the first job not wholly printed, with its copy lines;
// a bracket cut short leaves nothing due; a due file that does not read back
// is dropped with a console line.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "devices/print_hold.h"
#include "platform/fd_io.h"
#include "platform/console.h"
#include "platform/pwfail.h"
#include "print_fixture.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr std::string_view kEnd = "\n\n\n\n=== CUT ===\n";  // the receipt printer feeds 4, then cuts

class PrintHoldTest : public PrintTest {
 protected:
  // A receipt on printer 1 and a journal part on printer 2, each with a
  // line that only a copy shows.
  void Sale() {
    for (const uint8_t dest : {uint8_t(0x01), uint8_t(0x02)}) {
      uint16_t counter = 0;
      ASSERT_EQ(MakePrtline(ctx_, dest, "NO.000007", &counter, kLineOpen), 0);
      ASSERT_EQ(MakePrtCopyLine(ctx_, dest, "** COPY **", &counter), 0);
      ASSERT_EQ(MakePrtline(ctx_, dest, "TOTAL 2.00", &counter, kLineNormal), 0);
      ASSERT_EQ(MakePrtStartEnd(ctx_, dest, "", &counter, kLineClose, 0), 0);
    }
  }
  // Runs `body` in a child that the power failure ends where `body` stops.
  template <typename Body>
  void InChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
      body();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
  }
  // A sale marked due in a committed bracket, by a process that then ends
  // before printing it.
  void SaleLeftDue() {
    InChild([&] {
      PrintHold held(ctx_);
      Sale();
      {
        PowerFailGuard sale;
        held.Due();
      }
      _exit(0);
    });
  }
  std::string Due() const { return root_.file("print.due"); }
};

TEST_F(PrintHoldTest, HeldPaperPrintsWhenReleasedWithoutTheCopyLines) {
  {
    PrintHold held(ctx_);
    EXPECT_TRUE(PrintHeld(ctx_));
    Sale();
    EXPECT_EQ(Paper(13), "");
    {
      PowerFailGuard sale;
      held.Due();
    }
    EXPECT_EQ(Paper(13), "");
    EXPECT_EQ(held.Release(), 0);
  }
  EXPECT_FALSE(PrintHeld(ctx_));
  EXPECT_EQ(Paper(13), "NO.000007\nTOTAL 2.00\n" + std::string(kEnd));
  EXPECT_EQ(Paper(14), "NO.000007\nTOTAL 2.00\n");
  // Outside a hold a copy line is nothing.
  uint16_t counter = 0;
  EXPECT_EQ(MakePrtCopyLine(ctx_, 0x01, "** COPY **", &counter), 0);
  EXPECT_EQ(counter, 0);
  EXPECT_TRUE(PortFree(13));
  EXPECT_EQ(PrintDueJobs(ctx_), 0) << "nothing is due once released";
}

TEST_F(PrintHoldTest, AStartPrintsWhatACutLeftDueAndNothingOfARolledBackSale) {
  enum Cut { kInsideTheBracket, kAfterTheCommit, kOnTheSecondJob };
  static const struct {
    Cut cut;
    int jobs;  // printed at the start
    std::string receipt, journal;
  } cases[] = {
      {kInsideTheBracket, 0, "", ""},
      {kAfterTheCommit, 2, "NO.000007\n** COPY **\nTOTAL 2.00\n" + std::string(kEnd),
       "NO.000007\n** COPY **\nTOTAL 2.00\n"},
      // The receipt was printed whole before the power went: only the
      // journal part prints again, the line that was on paper with it.
      {kOnTheSecondJob, 1, "NO.000007\nTOTAL 2.00\n" + std::string(kEnd),
       "NO.000007\nNO.000007\n** COPY **\nTOTAL 2.00\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    std::remove(PaperPath(13).c_str());
    std::remove(PaperPath(14).c_str());
    InChild([&] {
      PrintHold held(ctx_);
      Sale();
      PowerFailBegin();
      held.Due();
      if (c.cut == kInsideTheBracket) _exit(0);
      PowerFailEnd();
      if (c.cut == kAfterTheCommit) _exit(0);
      SetPaperTap([](int port, const uint8_t* data, int length) {
        if (port == 14 && std::string_view(reinterpret_cast<const char*>(data), size_t(length)).find("TOTAL") !=
                              std::string_view::npos)
          raise(SIGKILL);
      });
      held.Release();
    });
    ASSERT_FALSE(Restart());
    EXPECT_EQ(PrintDueJobs(ctx_), c.jobs);
    EXPECT_EQ(Paper(13), c.receipt);
    EXPECT_EQ(Paper(14), c.journal);
    EXPECT_EQ(PrintDueJobs(ctx_), 0) << "printed once";
  }
}

// The paper of a Z of a full PLU file runs to tens of megabytes.
TEST_F(PrintHoldTest, ALongReportLeftDuePrintsWholeAtTheStart) {
  constexpr int kLines = 300000;  // about 18 MB held
  std::string expected = "NO.000007\n";
  char text[16];
  for (int i = 0; i < kLines; ++i) {
    std::snprintf(text, sizeof text, "LINE %06d", i);
    expected += text;
    expected += '\n';
  }
  expected += kEnd;
  InChild([&] {
    PrintHold held(ctx_);
    uint16_t counter = 0;
    MakePrtline(ctx_, 0x01, "NO.000007", &counter, kLineOpen);
    for (int i = 0; i < kLines; ++i) {
      std::snprintf(text, sizeof text, "LINE %06d", i);
      MakePrtline(ctx_, 0x01, text, &counter, kLineNormal);
    }
    MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0);
    PowerFailBegin();
    held.Due();
    PowerFailEnd();
    _exit(0);
  });
  ASSERT_FALSE(Restart());
  EXPECT_EQ(PrintDueJobs(ctx_), 1);
  EXPECT_EQ(PaperDifference(Paper(13), expected), "");
}

// A due file the build before left across an update (its own head and
// check) prints as well.
TEST_F(PrintHoldTest, ADueFileOfTheEarlierFormPrintsAtTheStart) {
  SaleLeftDue();
  std::string bytes;
  {
    std::ifstream in(Due(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 4u);
  bytes.replace(0, 4, "ZDUE");
  std::ofstream(Due(), std::ios::binary | std::ios::trunc) << bytes;
  // The mark's check field (after its due flag, sequence number and size).
  SetPgmU32(sysvar::kPrintDue + 12, Fnv1a(kFnv1aStart, bytes.data(), bytes.size()));
  ASSERT_FALSE(Restart());
  EXPECT_EQ(PrintDueJobs(ctx_), 2);
  EXPECT_EQ(Paper(13), "NO.000007\n** COPY **\nTOTAL 2.00\n" + std::string(kEnd));
}

TEST_F(PrintHoldTest, ADueFileThatDoesNotReadBackIsDroppedAndSaidSo) {
  static const struct {
    const char* name;
    void (*spoil)(const std::string& path);
  } cases[] = {
      {"missing", [](const std::string& p) { std::remove(p.c_str()); }},
      {"cut short", [](const std::string& p) { (void)!truncate(p.c_str(), 40); }},
      {"one byte changed",
       [](const std::string& p) {
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(60);
         f.put('?');
       }},
      {"longer", [](const std::string& p) { std::ofstream(p, std::ios::app | std::ios::binary) << "x"; }},
      // The mark's size field (after its due flag and sequence number).
      {"marked as far too long", [](const std::string&) { SetPgmU32(sysvar::kPrintDue + 8, 0xFFFFFFF0u); }},
  };
  std::string console;
  SetConsoleSink([&](std::string_view s) { console += s; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    console.clear();
    SaleLeftDue();
    c.spoil(Due());
    ASSERT_FALSE(Restart());
    EXPECT_EQ(PrintDueJobs(ctx_), 0);
    EXPECT_NE(console.find("print.due"), std::string::npos) << console;
    EXPECT_EQ(Paper(13), "");
    console.clear();
    EXPECT_EQ(PrintDueJobs(ctx_), 0);
    EXPECT_EQ(console, "") << "the mark was cleared";
  }
  SetConsoleSink(nullptr);
}

}  // namespace
