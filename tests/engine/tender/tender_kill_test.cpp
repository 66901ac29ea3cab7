// Power failure while sales are tendered: a child rings sales and pays them
// in cash again and again and is killed at a random instant. After each
// restart the totals must hold exactly the sales the electronic journal
// holds, each sale whole, and every journalled receipt must be on paper.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "devices/print.h"
#include "engine/core/engine_init.h"
#include "engine/kill_child.h"
#include "engine/register_fixture.h"
#include "store/bcd.h"
#include "store/func_key.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kFin1 = 110, kEmp1 = 112;
constexpr int kFinNetSales = 73, kFinCashSales = 87, kFinCashInDrawer = 102, kEmpCashSales = 46;

struct Journalled {
  long receipts = 0;
  long amount = 0;
};

class TenderKill : public RegisterTest {
 protected:
  void SetUp() override {
    RegisterTest::SetUp();
    // The internal receipt printer on port 13, as after a first start.
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    // Room for every journal line of the run: the ring must not wrap.
    alloc_para a = *MemAllocRec();
    a.ulEjLines = 20000;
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

  // Rings 1 to 3 PLUs of 1.00 and pays them exact by CASH, for ever.
  [[noreturn]] void SellForever(int done_fd) {
    bool first = false;
    if (StartMemory(root_.path(), &first) != 0 || first) _exit(2);
    InitSmsMain(0, 1);
    if (Key(40, "1") != 0) _exit(7);
    for (int k = 0;; ++k) {
      for (int i = 0; i <= k % 3; ++i)
        if (Key(167, std::to_string(1 + i).c_str()) != 0) _exit(3);
      if (Key(18) != 0) _exit(4);
      if (ctx_->ubState != ST_READY) _exit(5);
      char done = 1;
      if (::write(done_fd, &done, 1) != 1) _exit(6);
    }
  }

  std::pair<long, long> Total(int file, int record, int offset = 0) const {
    const alloc_para a = *MemAllocRec();
    const int n = CountSize(a), c = CounterSize(a);
    const uint8_t* at = FileAddr(file) + size_t(record) * paxFileTab[file].size + offset;
    int32_t count = 0, amount = 0;
    EXPECT_EQ(BcdChg(FL, at, uint16_t(n), &count, 4), 0);
    EXPECT_EQ(BcdChg(FL, at + n, uint16_t(c - n), &amount, 4), 0);
    return {count, amount};
  }
  int Counter() const { return CounterSize(*MemAllocRec()); }

  // The receipts of the electronic journal and the sum of their CASH lines.
  static Journalled Journal() {
    Journalled j;
    long cash = 0;
    for (uint32_t i = 0; i < EjWriteIndex(); ++i) {
      ej_record r{};
      if (!ReadEjRecord(i, &r)) break;
      std::string text(r.acText, strnlen(r.acText, sizeof r.acText));
      const size_t at = text.find_first_not_of(' ');
      if (at != std::string::npos && text.compare(at, 4, "CASH") == 0) {
        std::string digits;
        for (char c : text.substr(text.find_last_of(' ') + 1))
          if (c >= '0' && c <= '9') digits += c;
        cash = std::stol(digits);
      }
      if (r.ulKind & 0x8000) {
        ++j.receipts;
        j.amount += cash;
        cash = 0;
      }
    }
    return j;
  }
  // Receipts on the receipt paper: their trailer lines.
  long OnPaper() const {
    std::ifstream paper(root_.file("paper/receipt.txt"));
    long n = 0;
    for (std::string line; std::getline(paper, line);)
      if (line.rfind("NO.", 0) == 0) ++n;
    return n;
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

TEST_F(TenderKill, TheTotalsHoldExactlyTheJournalledSales) {
  std::mt19937 rng{std::random_device{}()};
  long sold = 0;
  int open_brackets = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SramUnmap();
    const kill_result k = KillChildAtRandom([&](int fd) { SellForever(fd); }, rng, 40000);
    ASSERT_TRUE(k.stepped) << "the child never finished a step";
    ASSERT_TRUE(k.killed) << "the child stopped by itself: " << k.exit_code;
    const long seen = k.steps;
    std::error_code ec;
    if (std::filesystem::file_size(root_.file("sram.undo"), ec) > 0 && !ec) ++open_brackets;
    ASSERT_FALSE(Restart());

    const Journalled j = Journal();
    const auto cash = Total(kFin1, kFinCashSales);
    EXPECT_EQ(cash.first, j.receipts) << "a sale is in the totals or the journal only";
    EXPECT_EQ(cash.second, j.amount);
    EXPECT_EQ(Total(kFin1, kFinNetSales), std::make_pair(j.receipts, j.amount)) << "a sale was half-posted";
    EXPECT_EQ(Total(kFin1, kFinCashInDrawer), std::make_pair(j.receipts, j.amount));
    EXPECT_EQ(Total(kEmp1, 0, kEmpCashSales * Counter()), std::make_pair(j.receipts, j.amount));
    // Every completed sale stays; a kill can take only the one in progress.
    ASSERT_GE(j.receipts, sold + seen);
    ASSERT_LE(j.receipts, sold + seen + 1);
    // Paper may hold one receipt more per kill: printed before the power went.
    EXPECT_GE(OnPaper(), j.receipts);
    EXPECT_LE(OnPaper(), j.receipts + round + 1);
    sold = j.receipts;
    if (HasFailure()) break;
  }
  EXPECT_GT(sold, 0);
  // Kills do land inside the posting's bracket.
  EXPECT_GT(open_brackets, 0);
  RecordProperty("killed_inside_a_bracket", open_brackets);
  RecordProperty("sales", std::to_string(sold));
}

}  // namespace
