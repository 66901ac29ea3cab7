// Print jobs: packets of 49 lines, routing to the main or backup printer,
// failures and the operator's retry.
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/settings.h"
#include "print_fixture.h"
#include "printer_listener.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"

namespace {

constexpr std::string_view kEnd = "\n\n\n\n=== CUT ===\n";  // feed 4 after, then the cut

std::vector<std::string> Numbered(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back("LINE " + std::to_string(i));
  return v;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(NormStrTest, KeepsDoubleWidthPairsWhole) {
  struct Case {
    std::string src;
    int n;
    std::string want;
  } cases[] = {
      {std::string(58, 'x'), 55, std::string(55, 'x')},
      {std::string(54, 'x') + "\x14" "AB", 55, std::string(54, 'x')},  // the pair at 54 would end at 56
      {std::string(53, 'x') + "\x14" "AB", 55, std::string(53, 'x') + "\x14" "A"},
      {"", 55, ""},
      {"\x14", 55, "\x14"},  // a lone 0x14 at the end is one byte
  };
  for (const auto& c : cases) {
    char out[64];
    NormStr(out, c.src.c_str(), c.n);
    EXPECT_EQ(std::string(out), c.want) << c.src;
  }
}

TEST_F(PrintTest, AJobPrintsItsLinesThenFeedsAndCuts) {
  ASSERT_EQ(Job(0x01, {"HEADER", "ITEM  1.00"}), 0);
  EXPECT_EQ(Paper(13), "HEADER\nITEM  1.00\n" + std::string(kEnd));
  EXPECT_TRUE(PortFree(13));
  EXPECT_EQ(ubNowPrtReg, 255);
}

TEST_F(PrintTest, LongLinesAreCutAndEmptyLinesAddNothing) {
  uint16_t counter = 0;
  ASSERT_EQ(MakePrtline(ctx_, 0x01, "A", &counter, kLineOpen), 0);
  ASSERT_EQ(MakePrtline(ctx_, 0x01, "", &counter, kLineNormal), 0);
  EXPECT_EQ(counter, 1);
  ASSERT_EQ(MakePrtline(ctx_, 0x01, std::string(70, 'y').c_str(), &counter, kLineNormal), 0);
  ASSERT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0), 0);
  EXPECT_EQ(counter, 0);  // the closed job leaves the counter for the next one
  EXPECT_EQ(Paper(13), "A\n" + std::string(55, 'y') + "\n" + std::string(kEnd));
}

TEST_F(PrintTest, JobsOfAnyLengthPrintEveryLineOnceInOrder) {
  // 65,600: more lines than the line count holds.
  for (int n : {48, 49, 50, 98, 120, 65600}) {
    std::remove(PaperPath(13).c_str());
    const auto lines = Numbered(n);
    ASSERT_EQ(Job(0x01, lines), 0) << n;
    EXPECT_EQ(PaperDifference(Paper(13), Joined(lines) + std::string(kEnd)), "") << n;
    EXPECT_TRUE(PortFree(13)) << n;
  }
}

// Receipt paper taken away in the middle of a long job: the lines printed
// after it start a fresh paper file, none lost and none printed twice.
TEST_F(PrintTest, PaperRemovedInsideAJobStartsAfreshAtTheNextPacket) {
  const auto lines = Numbered(150);
  uint16_t counter = 0;
  size_t after = 0;  // the lines on the paper when it was removed
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(MakePrtline(ctx_, 0x01, lines[i].c_str(), &counter, i == 0 ? kLineOpen : kLineNormal), 0);
    if (!after && !Paper(13).empty()) {
      after = i + 1;
      ASSERT_EQ(Paper(13), Joined(std::vector<std::string>(lines.begin(), lines.begin() + long(after))));
      ASSERT_EQ(std::remove(PaperPath(13).c_str()), 0);
    }
  }
  ASSERT_EQ(MakePrtStartEnd(ctx_, 0x01, "", &counter, kLineClose, 0), 0);
  ASSERT_GT(after, 0u);
  EXPECT_EQ(Paper(13), Joined(std::vector<std::string>(lines.begin() + long(after), lines.end())) + std::string(kEnd));
}

// Runs f on a thread that cannot pass over file modes (as a terminal that
// does not run as root): a read-only paper file is not writable for it.
template <class F>
void WithoutModeOverride(F f) {
  std::thread t([&] {
    __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2] = {};
    if (syscall(SYS_capget, &head, caps) == 0) {
      for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        caps[cap / 32].effective &= ~(1u << (cap % 32));
        caps[cap / 32].permitted &= ~(1u << (cap % 32));
      }
      syscall(SYS_capset, &head, caps);
    }
    f();
  });
  t.join();
}

// Receipt paper made read-only or removed between two receipts: the second
// meets it as it begins, whatever the first left.
TEST_F(PrintTest, PaperChangedBetweenTwoJobsIsMetByTheNextJob) {
  WithoutModeOverride([&] {
    ASSERT_EQ(Job(0x01, Numbered(60)), 0);
    ASSERT_EQ(::chmod(PaperPath(13).c_str(), 0444), 0);
    bridge_.QueueAnswer("no");
    EXPECT_EQ(Job(0x01, {"REFUSED"}), kErrCancelled);
    EXPECT_EQ(Paper(13), Joined(Numbered(60)) + std::string(kEnd));
    EXPECT_EQ(bridge_.TakeLines(), std::vector<std::string>{"ask RETRY? -> no"});

    ASSERT_EQ(::chmod(PaperPath(13).c_str(), 0600), 0);
    ASSERT_EQ(Job(0x01, {"WRITABLE"}), 0);
    ASSERT_EQ(std::remove(PaperPath(13).c_str()), 0);
    ASSERT_EQ(Job(0x01, {"FRESH"}), 0);
    EXPECT_EQ(Paper(13), "FRESH\n" + std::string(kEnd));
  });
}

TEST_F(PrintTest, DestinationsThatAreNoPrinterPrintNothing) {
  for (uint8_t dest : {uint8_t(0), uint8_t(0x43), uint8_t('a'), uint8_t('_'), uint8_t(0x1A)})
    EXPECT_EQ(Job(dest, {"X"}), 0) << int(dest);
  EXPECT_EQ(Paper(13), "");
}

TEST_F(PrintTest, APrinterWithOnlyABackupPrintsOnTheBackup) {
  SetPrinter(3, 0, 0, 1, 14);
  ASSERT_EQ(Job(0x03, {"ONE", "TWO"}), 0);
  EXPECT_EQ(Paper(14), "ONE\nTWO\n");  // the journal printer neither feeds nor cuts
  EXPECT_EQ(Paper(13), "");
}

TEST_F(PrintTest, AnOfflineMainPrinterMovesTheWholeJobToTheBackup) {
  SetPort(12, 1, 1, 0x08, 0);  // a network printer on 127.0.0.1 that does not listen
  uint8_t* opt = FileAddr(F_PRINT_OPT);
  ASSERT_NE(opt, nullptr);
  const uint8_t loopback[4] = {127, 0, 0, 1};
  std::memcpy(opt + 60 + 4 * 6, loopback, 4);  // Ethernet port 7 is port 12
  SetSetting("netprinter.port_type1", std::to_string(FreeLoopbackPort()));
  SetPrinter(3, 1, 12, 1, 14);
  const auto lines = Numbered(60);
  ASSERT_EQ(Job(0x03, lines), 0);
  EXPECT_EQ(Paper(14), Joined(lines));
  EXPECT_EQ(Shell().OffReg(), 1);
  EXPECT_EQ(Shell().OffPort(), 12);
  EXPECT_TRUE(PortFree(12));
  EXPECT_TRUE(PortFree(14));
  SetSetting("netprinter.port_type1", "6001");
}

TEST_F(PrintTest, ARefusedRetryStopsTheRestOfTheJob) {
  SetPrinter(3, 2, 13);  // owned by register 2, which does not answer
  bridge_.QueueAnswer("yes");
  bridge_.QueueAnswer("no");
  uint16_t counter = 0;
  EXPECT_EQ(MakePrtline(ctx_, 0x03, "A", &counter, kLineOpen), 0);
  EXPECT_EQ(MakePrtStartEnd(ctx_, 0x03, "", &counter, kLineClose, 0), kErrOffLine);
  const auto shown = bridge_.TakeLines();
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](const std::string& l) { return l.rfind("errbox -47", 0) == 0; }),
            2);
  EXPECT_EQ(ubStopPrinter, 1);
  EXPECT_EQ(ctx_->ubPrtErrMark, 0);
  // Dropped until the next job opens.
  EXPECT_EQ(MakePrtline(ctx_, 0x01, "LOST", &counter, kLineNormal), 0);
  EXPECT_EQ(counter, 0);
  ASSERT_EQ(Job(0x01, {"NEXT"}), 0);
  EXPECT_EQ(Paper(13), "NEXT\n" + std::string(kEnd));
}

TEST_F(PrintTest, AFailureWhileTheBackOfficePollsIsIgnoredUnlessShown) {
  SetPrinter(3, 2, 13);
  ubGlNowPol = 1;
  ASSERT_EQ(SetOpt(smode::kDisplayPrinterError, 0), 0);
  EXPECT_EQ(Job(0x03, {"A"}), 0);
  EXPECT_TRUE(bridge_.TakeLines().empty());
  ASSERT_EQ(SetOpt(smode::kDisplayPrinterError, 1), 0);
  bridge_.QueueAnswer("no");
  EXPECT_EQ(Job(0x03, {"A"}), kErrOffLine);
  EXPECT_FALSE(bridge_.TakeLines().empty());
  ubGlNowPol = 0;
}

std::promise<int>* g_timerResult = nullptr;
PrintTest* g_timerTest = nullptr;

void TimerBody(ULONG, ULONG, ULONG, ULONG) { g_timerResult->set_value(g_timerTest->RunJob(0x03, {"TIMED"})); }

TEST_F(PrintTest, AFailureInTheTimerTaskBecomesADelayedError) {
  SetPrinter(3, 2, 13);
  ClearEventBuff();
  std::promise<int> result;
  g_timerResult = &result;
  g_timerTest = this;
  ULONG tid = 0;
  ASSERT_EQ(t_create("TMRT", 100, 0, 0, 0, &tid), ERR_OK);
  const ULONG args[4] = {};
  ASSERT_EQ(t_start(tid, 2, TimerBody, args), ERR_OK);
  auto done = result.get_future();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(done.get(), 0);
  EXPECT_EQ(slDelayedErr.load(), kErrDelayedPrint);
  EXPECT_EQ(ubTimeStrRepError, 1);
  EXPECT_TRUE(EventWaiting());
  EXPECT_TRUE(bridge_.TakeLines().empty());
  ubTimeStrRepError = 0;
}

TEST_F(PrintTest, NoCutClosingLineAndCancel) {
  uint16_t counter = 0;
  ASSERT_EQ(MakePrtline(ctx_, 0x01, "SLIP", &counter, kLineOpen), 0);
  ASSERT_EQ(MakePrtline(ctx_, 0x01, "", &counter, kLineCloseNoCut), 0);
  EXPECT_EQ(Paper(13), "SLIP\n\n\n\n\n");
  // A cancelled job prints nothing and leaves the port free.
  ASSERT_EQ(MakePrtline(ctx_, 0x01, "GONE", &counter, kLineOpen), 0);
  ASSERT_EQ(MakePrtline(ctx_, 0x01, "", &counter, kLineCancel), 0);
  EXPECT_EQ(counter, 0);
  EXPECT_TRUE(PortFree(13));
  ASSERT_EQ(Job(0x01, {"AFTER"}), 0);
  EXPECT_EQ(Paper(13), "SLIP\n\n\n\n\nAFTER\n" + std::string(kEnd));
}

TEST_F(PrintTest, APortThatIsNoPrinterRefusesTheJob) {
  SetPort(13, 0, 1, 0x08, 0x04);
  bridge_.QueueAnswer("no");
  EXPECT_EQ(Job(0x01, {"A"}), kErrNotReady);
  EXPECT_EQ(Paper(13), "");
}

TEST_F(PrintTest, OnlyTheTaskHoldingAPortReleasesIt) {
  // Another task holds port 13 for its job.
  std::promise<void> taken, done;
  std::thread other([&] {
    ASSERT_EQ(PrintTryTake(12), 0);
    taken.set_value();
    done.get_future().wait();
    PrintRelease(12);
  });
  taken.get_future().wait();
  EXPECT_EQ(PrintTryTake(12), kErrBusy);
  // A cancel line and a release from this task leave the other job's lock alone.
  uint16_t counter = 0;
  ASSERT_EQ(MakePrtline(ctx_, 0x01, "", &counter, kLineCancel), 0);
  PrintRelease(12);
  EXPECT_FALSE(PortFree(13));
  done.set_value();
  other.join();
  EXPECT_TRUE(PortFree(13));
}

TEST_F(PrintTest, PacketsFromAnotherTerminalAreCheckedBeforeUse) {
  print_packet good{};
  good.ubSub = 6;
  good.ubPort = 13;
  good.uwEnd = 1;
  std::strcpy(good.axLine[0].acText, "OK\n");
  good.axLine[0].ubKind = kLineNormal;
  const struct {
    const char* name;
    int port;
    void (*spoil)(print_packet&);
  } bad[] = {
      {"end past the packet", 13, [](print_packet& p) { p.uwEnd = kPacketLines + 1; }},
      {"first after the end", 13, [](print_packet& p) { p.uwFirst = 2; }},
      {"unknown line kind", 13, [](print_packet& p) { p.axLine[0].ubKind = 7; }},
      {"unknown job byte", 13, [](print_packet& p) { p.ubJob = 42; }},
      {"text without its end", 13, [](print_packet& p) { std::memset(p.axLine[0].acText, 'A', 59); }},
      {"port 0", 0, [](print_packet&) {}},
      {"port 15", 15, [](print_packet&) {}},
  };
  for (const auto& b : bad) {
    print_packet pk = good;
    b.spoil(pk);
    uint16_t failed = 0;
    EXPECT_EQ(PrtPacket(2, b.port, &pk, kJobWhole, &failed), kErrSystem) << b.name;
    EXPECT_TRUE(PortFree(13)) << b.name;
    EXPECT_EQ(ubNowPrtReg, 255) << b.name;
  }
  EXPECT_EQ(Paper(13), "");
  uint16_t failed = 0;
  ASSERT_EQ(PrtPacket(2, 13, &good, kJobWhole, &failed), 0);
  EXPECT_EQ(Paper(13), "OK\n" + std::string(kEnd));

  // A cancel prints nothing: whatever its line indexes, it ends the job's hold.
  ASSERT_EQ(PrintTryTake(12), 0);
  print_packet cancel = good;
  cancel.ubJob = kLineCancel;
  cancel.uwFirst = 3;  // a retry's first line, left in place
  cancel.uwEnd = 0;
  EXPECT_EQ(PrtPacket(2, 13, &cancel, kJobEnd, &failed), 0);
  EXPECT_TRUE(PortFree(13));
}

}  // namespace
