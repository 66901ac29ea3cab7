// Power failure around Z reports: a child plays sales, mode changes and the
// Z of several report kinds (a consolidated one among them) on the keys, and
// is killed at a chosen point: at each n-th write to the receipt paper, while
// a report's lines are taken for a reprint, or while a Z's report prints.
// After each start the paper tells one story: every receipt number on one
// original receipt, every Z number of a report on paper once and in order
// (a copy only where the start completed a paper cut off), every posted sale
// in exactly one financial Z, and the totals in memory equal to the sales on
// paper since the last one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "devices/paper.h"
#include "engine/register/engine_init.h"
#include "engine/register/script_runner.h"
#include "engine/register_fixture.h"
#include "reports/report_key.h"
#include "reports/report_reset.h"
#include "reports/report_string.h"
#include "store/context.h"
#include "reports/report_table.h"
#include "reports/test_body.h"
#include "store/bcd.h"
#include "store/func_key.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "support/platform/files.h"
#include "support/platform/wait.h"

namespace {

constexpr int kFin1 = 110, kFinCashSales = 87;
constexpr int kReceiptPort = 13;

// One receipt or report on the paper, from its DATE line on.
struct Doc {
  std::string title;  // the report's title line; "" for a sale
  int z = -1;         // the Z number of a Z1 report
  long number = -1;   // NO. of the trailer; -1 when cut off before it
  bool copy = false;  // marked REPRINT
  long total = -1;    // a sale's TOTAL
  bool cash_line = false;
  long cash_count = -1, cash_amount = -1;  // CASH SALES of a financial report
};

long Cents(const std::string& text) {
  std::string d;
  for (char c : text)
    if (c >= '0' && c <= '9') d += c;
  return d.empty() ? -1 : std::stol(d);
}

std::vector<Doc> ParsePaper(const std::string& path) {
  std::ifstream in(path);
  std::vector<Doc> docs;
  static const std::regex zline(R"(^Z1 REPORT\s+(\d+)\s*$)"), number(R"(^NO\.(\d{6}))"),
      total(R"(^\s+TOTAL\s+(\$[\d.,]+))"), cash(R"(^\s+CASH\s+\$)"),
      cash_sales(R"(^CASH SALES\s+(\d+)\s+(\$[\d.,]+))");
  int line_no = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("DATE", 0) == 0) {
      docs.emplace_back();
      line_no = 0;
      continue;
    }
    if (docs.empty()) continue;
    Doc& d = docs.back();
    ++line_no;
    std::smatch m;
    if (line_no == 1 && line.find("REPORT") != std::string::npos) d.title = line.substr(0, line.find_last_not_of(' ') + 1);
    if (line_no == 2 && !d.title.empty() && std::regex_search(line, m, zline)) d.z = std::stoi(m[1]);
    if (std::regex_search(line, m, number)) d.number = std::stol(m[1]);
    if (line.find(" REPRINT ") != std::string::npos) d.copy = true;
    if (d.title.empty() && std::regex_search(line, m, total)) d.total = Cents(m[1]);
    if (d.title.empty() && std::regex_search(line, cash)) d.cash_line = true;
    if (std::regex_search(line, m, cash_sales)) {
      d.cash_count = std::stol(m[1]);
      d.cash_amount = Cents(m[2]);
    }
  }
  return docs;
}

// What the paper says must hold after every start; `cash_sales` is the
// CASH SALES counter of the level-1 financial totals in memory.
void ExpectOneStory(const std::vector<Doc>& docs, std::pair<long, long> cash_sales) {
  std::map<long, int> originals;
  std::map<long, bool> seen_number;
  std::map<std::string, std::map<int, int>> z_originals;
  std::map<std::string, std::vector<int>> z_order;  // distinct Z numbers by first appearance
  std::map<int, const Doc*> fin_whole;               // a financial Z's paper that holds CASH SALES
  long count = 0, amount = 0;                        // sales since the last financial Z
  std::vector<std::pair<long, long>> fin_expected;   // per financial Z in order: the sales before it
  std::vector<int> fin_numbers;
  for (const Doc& d : docs) {
    if (d.number >= 0 && !d.copy) ++originals[d.number];
    if (!d.title.empty() && d.z >= 0) {
      if (!d.copy) ++z_originals[d.title][d.z];
      std::vector<int>& order = z_order[d.title];
      const bool first = std::find(order.begin(), order.end(), d.z) == order.end();
      if (first) order.push_back(d.z);
      if (d.title == "FINANCIAL REPORT") {
        if (d.cash_count >= 0) fin_whole[d.z] = &d;
        if (first) {
          fin_expected.emplace_back(count, amount);
          fin_numbers.push_back(d.z);
          count = amount = 0;
        }
      }
      continue;
    }
    // A sale, counted once by its number (the whole paper of it, original or copy).
    if (d.title.empty() && d.cash_line && d.number >= 0 && d.total >= 0 && !seen_number[d.number]) {
      seen_number[d.number] = true;
      ++count;
      amount += d.total;
    }
  }
  for (const auto& [n, k] : originals) EXPECT_EQ(k, 1) << "NO." << n << " on " << k << " original receipts";
  for (const auto& [title, by_z] : z_originals)
    for (const auto& [z, k] : by_z) EXPECT_LE(k, 1) << title << " Z " << z << " printed " << k << " times";
  for (const auto& [title, order] : z_order)
    for (size_t i = 0; i < order.size(); ++i)
      EXPECT_EQ(order[i], int(i) + 1) << title << ": the Z numbers on paper do not run on";
  for (size_t i = 0; i < fin_numbers.size(); ++i) {
    const auto it = fin_whole.find(fin_numbers[i]);
    if (it == fin_whole.end()) {
      ADD_FAILURE() << "financial Z " << fin_numbers[i] << " is nowhere whole on paper";
      continue;
    }
    EXPECT_EQ(std::make_pair(it->second->cash_count, it->second->cash_amount), fin_expected[i])
        << "financial Z " << fin_numbers[i] << " holds other sales than the receipts before it";
  }
  EXPECT_EQ(cash_sales, std::make_pair(count, amount)) << "the totals in memory are not the receipts since the last Z";
}

// The kill points.
enum class Cut { kPaperWrite, kReportLines, kReportPrints };
Cut g_cut;
int g_kill_at = 0;  // the n-th write to the receipt paper
int g_writes = 0;
XzBody g_body = nullptr;  // the real body of the report whose run is cut

void CountWrites(int port, const uint8_t*, int) {
  if (port == kReceiptPort && ++g_writes == g_kill_at) raise(SIGKILL);
}
// Report 2's body, cut off in the run that takes its lines for a reprint or
// in the run that prints it.
int CutBody(int report) {
  const bool printing = xOptXz.ubDest == kDestPrinter;
  if (xOptXz.ubXZ == 1 && printing == (g_cut == Cut::kReportPrints)) raise(SIGKILL);
  return g_body(report);
}

class ZPaperKill : public RegisterTest {
 protected:
  ReportTableGuard table_guard_;

  void SetUp() override {
    RegisterTest::SetUp();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    // CASH opens no drawer: no wait after a drawer pulse.
    func_key cash{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, 18 - 1, 1, &cash), 1);
    cash.ubStatus2 &= uint8_t(~0x02);
    ASSERT_EQ(PutFileRec(F_FUNCKEY, 18 - 1, 1, &cash), 0);
    // The consolidation's range is this register alone: no network.
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, 1), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, 1), 0);
  }

  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(root_.path() + ".before-child", ignored);
    RegisterTest::TearDown();
  }

  // Sales and the Z of the financial report (also consolidated over the
  // registers of the range), the time periods, all PLUs and the employees,
  // with mode changes between.
  static std::vector<std::string> Scenario() {
    return {"mode REG", "digits 1", "key 40", "plu 1",       "plu 2",  "key 18",       "plu 3",  "key 18",
            "mode Z",   "digits 01110",      "key 36",      "digits 02110", "key 36", "mode REG",
            "plu 4",    "key 18",            "mode Z",      "digits 03110", "key 36", "digits 13110",
            "key 36",   "digits 01111",      "key 36",      "mode REG",     "plu 5",  "plu 6",
            "key 18"};
  }

  // Report 2's body cut off while a Z of it prints (g_cut), or given back.
  static void CutReport2(bool cut) {
    for (xz_func& f : XzFunc)
      if (f.uwRptNo == 2) {
        if (f.body != &CutBody) g_body = f.body;
        f.body = cut ? &CutBody : g_body;
      }
  }

  std::vector<std::string> scenario_ = Scenario();
  std::function<void()> then_;  // run in the child after the scenario

  // String report 61: the financial Z and the Z of report 2, level 1.
  static void ProgramClosingChain() {
    uint8_t rec[kStrRptSize] = {};
    const uint8_t steps[] = {0x02, 0x01, 0x01, 0x02, 0x01, 0x02};
    std::memcpy(rec, steps, sizeof steps);
    std::memcpy(rec + kStrRptNameAt, "CLOSING", 7);
    ASSERT_EQ(PutFileRec(F_STR_REP, 0, 1, rec, sizeof rec), 0);
  }

  // The child: starts on the data root the last start left and plays the
  // scenario; 0 when it was not cut off.
  //
  // The child is forked from a process whose other threads may hold a lock
  // of the sanitizers' allocator at that instant; such a child never gets
  // past it. A child that has not ended within a minute is therefore taken
  // away, the data root put back as it was before it, and the run played
  // again, so that every run the test counts is the one it asked for.
  int PlayInChild() {
    SramUnmap();
    const std::filesystem::path root(root_.path()), snap(root_.path() + ".before-child");
    CopyRoot(root, snap);
    for (int attempt = 0;; ++attempt) {
      const int r = PlayInChildOnce();
      if (r != kChildHung) return r;
      if (attempt == 2) return -1;
      CopyRoot(snap, root);
    }
  }

  static constexpr int kChildHung = -2;

  // Makes `to` hold what `from` holds (the lock file stays as it is).
  static void CopyRoot(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(to))
      if (e.path().filename() != "sram.lock") fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(from))
      if (e.path().filename() != "sram.lock")
        fs::copy(e.path(), to / e.path().filename(), fs::copy_options::recursive);
  }

  int PlayInChildOnce() {
    const pid_t pid = fork();
    if (pid == 0) {
      bool first = false;
      if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
      InitSmsMain(0, 1);
      g_writes = 0;
      if (g_cut == Cut::kPaperWrite) SetPaperTap(CountWrites);
      ScriptRunner runner(bridge_, true);
      for (const std::string& step : scenario_) {
        std::string error;
        if (!runner.Step(step, &error)) _exit(3);
      }
      if (then_) then_();
      _exit(0);
    }
    int status = 0;
    const pid_t got = WaitChild(pid, &status, std::chrono::seconds(60));
    if (got == 0) return kChildHung;
    if (got != pid) return -1;
    if (WIFSIGNALED(status)) return 1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : -1;
  }

  // The start after the power came back, then the paper's story.
  void StartAndCheck(const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(Restart());
    InitSmsMain(0, 1);
    const alloc_para a = *MemAllocRec();
    const int n = CountSize(a), c = CounterSize(a);
    const uint8_t* at = FileAddr(kFin1) + size_t(kFinCashSales) * paxFileTab[kFin1].size;
    int32_t count = 0, amount = 0;
    ASSERT_EQ(BcdChg(FL, at, uint16_t(n), &count, 4), 0);
    ASSERT_EQ(BcdChg(FL, at + n, uint16_t(c - n), &amount, 4), 0);
    ExpectOneStory(ParsePaper(root_.file("paper/receipt.txt")), {count, amount});
    if (HasFailure()) {
      std::cout << "the receipt paper:\n" << PaperFile(root_.path(), "receipt");
    }
  }

  // Plays the scenario cut at receipt paper write 1, 1 + step, 1 + 2 step
  // ... until a run ends uncut, checking the start after each; the cuts.
  int CutAtEveryFewPaperWrites(int step) {
    int cuts = 0;
    for (int at = 1; !HasFailure(); at += step) {
      g_kill_at = at;
      const int r = PlayInChild();
      EXPECT_GE(r, 0) << "the child failed at write " << at;
      if (r < 0) break;
      StartAndCheck("cut at receipt paper write " + std::to_string(at));
      if (r == 0) break;
      ++cuts;
    }
    return cuts;
  }
};

// The scenario whole, then cut at every few writes to the receipt paper
// (sales, Z reports and the copies a start prints) until a run ends uncut.
TEST_F(ZPaperKill, CutAtTheReceiptPaperEveryZNumberAndSaleOnPaperOnce) {
  g_cut = Cut::kPaperWrite;
  g_kill_at = 0;
  ASSERT_EQ(PlayInChild(), 0);
  StartAndCheck("the scenario uncut");
  const int cuts = CutAtEveryFewPaperWrites(11);
  EXPECT_GT(cuts, 10);
  // Cuts did land after a Z was committed, before its paper was whole: the
  // start completed it as a copy.
  int z_copies = 0;
  for (const Doc& d : ParsePaper(root_.file("paper/receipt.txt"))) z_copies += d.z >= 0 && d.copy;
  EXPECT_GT(z_copies, 0);
  RecordProperty("cuts", cuts);
  RecordProperty("z_copies", z_copies);
}

// Cut while the Z takes its lines for a reprint, and while its report
// prints: the start after it finds nothing of that Z, and the sales after it
// still print their receipts.
TEST_F(ZPaperKill, CutInsideTheZsRunLeavesNoTraceOfIt) {
  for (Cut cut : {Cut::kReportLines, Cut::kReportPrints}) {
    SCOPED_TRACE(cut == Cut::kReportLines ? "taking the lines" : "printing");
    g_cut = cut;
    for (xz_func& f : XzFunc)
      if (f.uwRptNo == 2) {
        if (f.body != &CutBody) g_body = f.body;
        f.body = &CutBody;
      }
    ASSERT_EQ(PlayInChild(), 1) << "the child was not cut off";
    StartAndCheck("after the cut");
    for (xz_func& f : XzFunc)
      if (f.uwRptNo == 2) f.body = g_body;
    g_cut = Cut::kPaperWrite;
    g_kill_at = 0;
    ASSERT_EQ(PlayInChild(), 0);
    StartAndCheck("the scenario again, uncut");
  }
}

}  // namespace

namespace {

// A string report whose chain holds the financial Z and the Z of report 2,
// between sales, cut at every few writes to the receipt paper: no Z of the
// chain on paper without its reset.
TEST_F(ZPaperKill, CutAtTheReceiptPaperOfAStringReportEveryZNumberOnPaperOnce) {
  ASSERT_NO_FATAL_FAILURE(ProgramClosingChain());
  scenario_ = {"mode REG", "digits 1", "key 40", "plu 1",    "key 18", "mode Z",
               "digits 61010", "key 36", "mode REG", "plu 2", "key 18"};
  g_cut = Cut::kPaperWrite;
  const int cuts = CutAtEveryFewPaperWrites(3);
  EXPECT_GT(cuts, 5);
}

// The same chain run by the clock, printed only: cut at every few writes to
// the receipt paper.
TEST_F(ZPaperKill, CutAtTheReceiptPaperOfATimedStringReportEveryZNumberOnPaperOnce) {
  ASSERT_NO_FATAL_FAILURE(ProgramClosingChain());
  const uint8_t timed[kTimeActStrSize] = {0x00, 0x10, 0x00, 0, 0, 0xEE, 0x02, 0};  // printed, no question
  ASSERT_EQ(PutFileRec(F_TIMEACT_STRING, 0, 1, timed, sizeof timed), 0);
  scenario_ = {"mode REG", "digits 1", "key 40", "plu 1", "plu 2", "key 18"};
  then_ = [] {
    auwTimeActStrRpt[0] = 61;
    TimeActRptProc(GetECRpxgp());
  };
  g_cut = Cut::kPaperWrite;
  const int cuts = CutAtEveryFewPaperWrites(3);
  EXPECT_GT(cuts, 5);
}

}  // namespace
