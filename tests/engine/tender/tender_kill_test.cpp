// Power failure while sales are tendered: a child rings sales and pays them
// in cash and is killed, at a chosen point of the tender or at a random
// instant. After each restart the totals must hold exactly the sales the
// electronic journal holds, each sale whole; on the receipt paper every
// receipt number must belong to a posted sale of the same amount, no number
// may be printed on two receipts that are not marked as copies, and every
// posted sale must have a whole receipt, printed at the start when the power
// went before it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "devices/paper.h"
#include "devices/print.h"
#include "devices/print_hold.h"
#include "engine/kill_child.h"
#include "engine/register_fixture.h"
#include "platform/console.h"
#include "store/bcd.h"
#include "store/func_key.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "support/platform/files.h"
#include "support/store/totals.h"

namespace {

constexpr int kFin1 = 110, kEmp1 = 112;
constexpr int kFinNetSales = 73, kFinCashSales = 87, kFinCashInDrawer = 102, kEmpCashSales = 46;
constexpr int kReceiptPort = 13;

// A sale as the electronic journal or the paper has it: its printed number
// (-1: no trailer, a receipt torn by a kill) and its TOTAL line.
struct Sale {
  long number = -1;
  long total = -1;
  bool copy = false;  // marked "REPRINT"
};

long Digits(std::string_view text) {
  std::string d;
  for (char c : text)
    if (c >= '0' && c <= '9') d += c;
  return d.empty() ? -1 : std::stol(d);
}
// "TOTAL  $2.00" gives 200; "NO.000007 REG 01 ..." gives 7.
void Take(std::string_view line, Sale& s) {
  const size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos) return;
  const std::string_view text = line.substr(at);
  if (text.rfind("TOTAL", 0) == 0) s.total = Digits(text.substr(text.find_last_of(' ') + 1));
  if (line.rfind("NO.", 0) == 0) s.number = Digits(line.substr(3, 6));
  if (line.find(" REPRINT ") != std::string_view::npos) s.copy = true;
}

// Whatever happens to paper and memory, these hold: `posted` is the
// journal, `paper` the receipts in print order.
void ExpectWholeSales(const std::vector<Sale>& posted, const std::vector<Sale>& paper, long torn_allowed) {
  std::map<long, long> total_of;
  for (const Sale& s : posted) {
    EXPECT_TRUE(total_of.emplace(s.number, s.total).second) << "NO." << s.number << " posted twice";
  }
  std::map<long, int> originals, whole;
  long torn = 0;
  for (const Sale& r : paper) {
    if (r.number < 0) {
      ++torn;
      continue;
    }
    ++whole[r.number];
    if (!r.copy) ++originals[r.number];
    const auto it = total_of.find(r.number);
    if (it == total_of.end()) {
      ADD_FAILURE() << "NO." << r.number << " (" << r.total << ") is on paper but no such sale is posted";
      continue;
    }
    EXPECT_EQ(r.total, it->second) << "NO." << r.number << " printed for another sale than the posted one";
  }
  for (const auto& [number, n] : originals) EXPECT_EQ(n, 1) << "NO." << number << " on " << n << " receipts";
  for (const Sale& s : posted) EXPECT_GT(whole[s.number], 0) << "posted NO." << s.number << " has no receipt";
  EXPECT_LE(torn, torn_allowed) << "more receipts torn than kills";
}

class TenderKill : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // The internal receipt printer on port 13, as after a first start.
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    // Room for every journal line of the run: the ring must not wrap.
    alloc_para a = *MemAllocRec();
    a.ulEjLines = 60000;
    ASSERT_GE(Apply(a), 0);
    ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
    ASSERT_EQ(SetOpt(journal::kEjCash, 1), 0);
    // CASH opens no drawer, so no wait after a drawer pulse: the sale's time
    // goes to its posting.
    func_key cash{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, 18 - 1, 1, &cash), 1);
    cash.ubStatus2 &= uint8_t(~0x02);  // "OPEN DRAWER?"
    ASSERT_EQ(PutFileRec(F_FUNCKEY, 18 - 1, 1, &cash), 0);
  }

  // Sale k: PLUs 1 to 1 + k % 3 of 1.00 each, paid exact by CASH.
  int Sell(int k) {
    for (int i = 0; i <= k % 3; ++i)
      if (int rc = Key(167, std::to_string(1 + i).c_str()); rc != 0) return rc;
    if (int rc = Key(18); rc != 0) return rc;
    return ctx_->ubState == ST_READY ? 0 : -1;
  }

  // The child's start after the power came back.
  void StartChild() {
    bool first = false;
    if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
    InitSmsMain(0, 1);
    if (Key(40, "1") != 0) _exit(7);
  }

  // Sells for ever, writing a byte after each sale.
  [[noreturn]] void SellForever(int done_fd) {
    StartChild();
    for (int k = 0;; ++k) {
      if (Sell(k) != 0) _exit(4);
      char done = 1;
      if (::write(done_fd, &done, 1) != 1) _exit(6);
    }
  }

  // The start of the terminal in this process, after the child's.
  void StartHere() {
    ASSERT_FALSE(Restart());
    InitSmsMain(0, 1);
    ASSERT_EQ(Key(40, "1"), 0);
  }

  int Counter() const { return CounterSize(*MemAllocRec()); }

  // The sales of the electronic journal.
  static std::vector<Sale> Posted() {
    std::vector<Sale> out;
    Sale s;
    for (uint32_t i = 0; i < EjWriteIndex(); ++i) {
      ej_record r{};
      if (!ReadEjRecord(i, &r)) break;
      Take(std::string_view(r.acText, strnlen(r.acText, sizeof r.acText)), s);
      if (r.ulKind & 0x8000) {
        out.push_back(s);
        s = Sale{};
      }
    }
    return out;
  }
  // The receipts on the receipt paper: each starts with its date line.
  std::vector<Sale> Paper() const {
    std::ifstream paper(root_.file("paper/receipt.txt"));
    std::vector<Sale> out;
    for (std::string line; std::getline(paper, line);) {
      if (line.rfind("DATE", 0) == 0) out.emplace_back();
      if (!out.empty()) Take(line, out.back());
    }
    return out;
  }

  // The totals hold exactly the journalled sales.
  void ExpectTotalsOfJournal(const std::vector<Sale>& posted) {
    long amount = 0;
    for (const Sale& s : posted) amount += s.total;
    const auto sales = std::make_pair(long(posted.size()), amount);
    EXPECT_EQ(TotalAt(kFin1, kFinCashSales), sales) << "a sale is in the totals or the journal only";
    EXPECT_EQ(TotalAt(kFin1, kFinNetSales), sales) << "a sale was half-posted";
    EXPECT_EQ(TotalAt(kFin1, kFinCashInDrawer), sales);
    EXPECT_EQ(TotalAt(kEmp1, 0, kEmpCashSales * Counter()), sales);
  }
};

// The validation buffer is not kept over a power failure: a validation
// armed before it does not refuse the keys after the start.
TEST_F(TenderKill, AStartForgetsAValidationArmedBefore) {
  xValBuf.ubFlags = kValPending;
  ASSERT_FALSE(Restart());
  InitSmsMain(0, 1);
  EXPECT_EQ(Key(40, "1"), 0);
}

// The power goes at a known point of the second sale's tender. Whatever was
// printed of it, the sale is posted and its receipt whole on paper after the
// start, marked as a copy; the next sale takes the next number.
enum class CutAt { kDrawerOpens, kReceiptBegins, kTrailerPrinted };
CutAt g_cut_at;
bool g_trailer_printed;

void CutWhenTheDrawerOpens(std::string_view line) {
  if (line.rfind("drawer ", 0) == 0 && line.find(" open") != std::string_view::npos) raise(SIGKILL);
}
void CutOnThePaper(int port, const uint8_t* data, int length) {
  if (port != kReceiptPort) return;
  if (g_cut_at == CutAt::kReceiptBegins || g_trailer_printed) raise(SIGKILL);
  if (std::string_view(reinterpret_cast<const char*>(data), size_t(length)).find("NO.") != std::string_view::npos)
    g_trailer_printed = true;  // the next write comes after the trailer's line is on paper
}

class TenderCut : public TenderKill, public testing::WithParamInterface<CutAt> {};

TEST_P(TenderCut, ThePostedSaleKeepsItsNumberAndItsReceiptPrintsAtTheStart) {
  SramUnmap();
  const pid_t pid = fork();
  if (pid == 0) {
    StartChild();
    if (Sell(0) != 0) _exit(3);
    g_cut_at = GetParam();
    if (g_cut_at == CutAt::kDrawerOpens) {
      func_key cash{};
      if (GetFileRec(F_FUNCKEY, 18 - 1, 1, &cash) != 1) _exit(4);
      cash.ubStatus2 |= 0x02;  // "OPEN DRAWER?" for this sale
      if (PutFileRec(F_FUNCKEY, 18 - 1, 1, &cash) != 0) _exit(4);
      SetConsoleTraces(true);
      SetConsoleSink(CutWhenTheDrawerOpens);
    } else {
      SetPaperTap(CutOnThePaper);
    }
    Sell(1);
    _exit(9);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not cut off: " << WEXITSTATUS(status);

  StartHere();
  ASSERT_EQ(Sell(2), 0);
  const std::vector<Sale> posted = Posted();
  const std::vector<Sale> paper = Paper();
  ExpectTotalsOfJournal(posted);
  ExpectWholeSales(posted, paper, 1);
  EXPECT_EQ(posted.size(), 3u) << "the sale cut short was not kept";
  for (size_t k = 0; k < posted.size(); ++k) {
    EXPECT_EQ(posted[k].number, long(k) + 1);
    EXPECT_EQ(posted[k].total, 100 * (long(k) + 1));
  }
  int copies = 0;
  for (const Sale& r : paper) copies += r.copy && r.number == 2;
  EXPECT_EQ(copies, 1) << "the receipt due when the power went is printed at the start, marked";
  if (HasFailure()) {
    std::cout << "the receipt paper:\n" << PaperFile(root_.path(), "receipt");
  }
}

std::string PointName(const testing::TestParamInfo<CutAt>& info) {
  switch (info.param) {
    case CutAt::kDrawerOpens: return "WhenTheDrawerOpens";
    case CutAt::kReceiptBegins: return "WhenTheReceiptBegins";
    case CutAt::kTrailerPrinted: return "WhenTheNumberIsOnPaper";
  }
  return "";
}
INSTANTIATE_TEST_SUITE_P(Points, TenderCut,
                         testing::Values(CutAt::kDrawerOpens, CutAt::kReceiptBegins, CutAt::kTrailerPrinted),
                         PointName);

// CANCEL with its receipt is numbered like a sale: cut off after its number
// is on paper, it keeps that number, its receipt prints again at the start,
// marked, and the next sale takes the next number.
TEST_F(TenderKill, ACancelCutOffAfterItsNumberIsOnPaperKeepsItsNumber) {
  func_key cancel{};
  ASSERT_EQ(GetFileRec(F_FUNCKEY, 16 - 1, 1, &cancel), 1);
  cancel.ubStatus1 |= 0x08;  // "PRINT RECEIPT?"
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 16 - 1, 1, &cancel), 0);
  SramUnmap();
  const pid_t pid = fork();
  if (pid == 0) {
    StartChild();
    if (Sell(0) != 0) _exit(3);
    if (Key(167, "2") != 0) _exit(3);
    g_cut_at = CutAt::kTrailerPrinted;
    g_trailer_printed = false;
    SetPaperTap(CutOnThePaper);
    Key(16);
    _exit(9);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not cut off: " << WEXITSTATUS(status);

  StartHere();
  ASSERT_EQ(Sell(0), 0);
  std::map<long, int> originals, copies;
  for (const Sale& r : Paper())
    if (r.number >= 0) ++(r.copy ? copies : originals)[r.number];
  EXPECT_EQ(originals, (std::map<long, int>{{1, 1}, {2, 1}, {3, 1}})) << "each number on one receipt";
  EXPECT_EQ(copies, (std::map<long, int>{{2, 1}})) << "the cancel's receipt is printed again at the start";
  EXPECT_EQ(TotalAt(kFin1, kFinCashSales), std::make_pair(2L, 200L)) << "the sales around the cancel";
  if (HasFailure()) {
    std::cout << "the receipt paper:\n" << PaperFile(root_.path(), "receipt");
  }
}

TEST_F(TenderKill, AtRandomInstantsEveryReceiptOnPaperIsAPostedSale) {
  std::mt19937 rng{std::random_device{}()};
  constexpr int kKills = 250;
  long sold = 0;
  int rollbacks = 0;
  int copies = 0;
  int kills = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    SramUnmap();
    const kill_result k = KillChildAtRandom([&](int fd) { SellForever(fd); }, rng, 20000);
    ASSERT_TRUE(k.stepped) << "the child never finished a step";
    ASSERT_TRUE(k.killed) << "the child stopped by itself: " << k.exit_code;
    ++kills;
    std::error_code ec;
    if (std::filesystem::file_size(root_.file("sram.undo"), ec) > 0 && !ec) ++rollbacks;
    ASSERT_FALSE(Restart());
    // What the start prints of a sale the power cut short.
    copies += PrintDueJobs(ctx_);

    const uint32_t ej_lines = MemAllocRec()->ulEjLines;  // a packed field: read by value
    ASSERT_LT(EjWriteIndex(), ej_lines) << "the journal ring wrapped: the test needs more lines";
    const std::vector<Sale> posted = Posted();
    ExpectTotalsOfJournal(posted);
    // Every completed sale stays; a kill can take only the one in progress.
    const long n = long(posted.size());
    ASSERT_GE(n, sold + k.steps);
    ASSERT_LE(n, sold + k.steps + 1);
    ExpectWholeSales(posted, Paper(), round + 1);
    sold = n;
    if (HasFailure()) break;
    // A fast machine sells more between kills: the run ends before the
    // journal ring could wrap and hide the first sales from the check.
    if (EjWriteIndex() + 5000 > ej_lines) break;
  }
  EXPECT_GT(sold, 0);
  // Kills do land inside a bracket (rolled back at the start), and after the
  // sale's commit before its receipt was wholly printed.
  EXPECT_GT(rollbacks, 0);
  EXPECT_GT(copies, 0);
  std::cout << "kills " << kills << ", rolled back " << rollbacks << ", receipts printed at the start " << copies
            << ", sales " << sold << "\n";
  RecordProperty("kills", kills);
  RecordProperty("rollbacks", rollbacks);
  RecordProperty("copies_at_start", copies);
  RecordProperty("sales", std::to_string(sold));
}

}  // namespace
