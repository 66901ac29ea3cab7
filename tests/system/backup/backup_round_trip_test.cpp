// A programming and a totals backup taken on one terminal and brought back
// on a terminal with cleared memory of the same allocation: the next sale
// prints the same receipt, the X report the same paper.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <regex>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/media.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "platform/test_support.h"
#include "reports/backup/backup_io.h"
#include "reports/backup/backup_medium.h"
#include "reports/backup/pgm_backup.h"
#include "reports/backup/rep_backup.h"
#include "reports/report_names.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/keyscript_on_root.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/recording_bridge.h"

namespace fs = std::filesystem;

namespace {

constexpr char kClock[] = "clock 2026-12-13 10:30\n";
constexpr char kSale[] = "digits 1\nkey 40\nplu 777\nplu 777\ndigits 1000\nkey 18\n";
constexpr char kXReport[] = "digits 1\nkey 40\nmode X\ndigits 01010\nkey 36\n";

// The paper without the consecutive number, which counts this terminal's
// receipts and is no total.
std::string WithoutConsecutive(const std::string& paper) {
  return std::regex_replace(paper, std::regex("NO\\.[0-9]{6} "), "NO.###### ");
}

class BackupRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override { SetBridge(&rec_); }
  void TearDown() override {
    SetBridge(nullptr);
    ubProtectStoreChange = 0;
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
  }
  // A terminal with cleared memory on `root`, mapped in this process.
  static void Fresh(TempRoot& root) {
    SetDataRoot(root.path());
    ASSERT_TRUE(MakeDataRootDirs());
    UseLoopbackNetwork();
    KeyscriptOnRoot(root.path(), kClock);
    ASSERT_NE(pxData, nullptr);
  }
  // The card of `from` put into `to`.
  static void MoveCard(TempRoot& from, TempRoot& to) {
    fs::remove_all(to.file("sd"));
    fs::copy(from.file("sd"), to.file("sd"), fs::copy_options::recursive);
  }
  // The programming files as they stand (not the journal, the check and
  // clerk-interrupt files or the handheld data, which hold no programming).
  static std::vector<uint8_t> Programming() {
    std::vector<uint8_t> all;
    for (int n = 1; n < kPgmFiles; ++n) {
      if (n == F_EJ || n == F_ORDERMAN || n == F_CLK_INT || (n >= F_CHK_TBL1 && n <= F_PD_RECAL)) continue;
      const uint8_t* mem = FileAddr(n);
      if (mem) all.insert(all.end(), mem, mem + size_t(paxFileTab[n].max) * paxFileTab[n].size);
    }
    return all;
  }
  static void Program() {
    price_plu_main p{};
    ASSERT_EQ(BcdChg(AU, "000000000000000777", 18, p.aubPluCode, 9), 0);
    NewPluDftSet(&p);
    std::memset(p.acDesc, 0, sizeof p.acDesc);
    std::memcpy(p.acDesc, "BACKUP CAKE", 11);
    const uint8_t price[4] = {0x00, 0x00, 0x03, 0x45};
    std::memcpy(p.axLevel[0].aubPrice, price, 4);
    ASSERT_EQ(SramMngPLU(kPluOpAdd, &p), 0);
    cashier_rec e{};
    ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &e), 1);
    std::memset(e.acName, 0, sizeof e.acName);
    std::memcpy(e.acName, "ANNABEL", 7);
    ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &e), 0);
    ASSERT_EQ(SetOpt(print::kRcptTime, Opt(print::kRcptTime) ? 0 : 1), 0);
  }

  static void Rename(const char* name) {
    cashier_rec e{};
    ASSERT_EQ(GetFileRec(F_CASHIER, 0, 1, &e), 1);
    std::memset(e.acName, 0, sizeof e.acName);
    std::memcpy(e.acName, name, std::strlen(name));
    ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &e), 0);
  }
  // Every file under the card's backup folder with its bytes.
  static std::map<std::string, std::vector<uint8_t>> Card(TempRoot& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    const std::string top = root.file("sd") + "/zoq900/backup";
    for (const auto& e : fs::recursive_directory_iterator(top)) {
      std::vector<uint8_t> bytes;
      if (e.is_regular_file()) backup_io::ReadWhole(e.path().string(), &bytes);
      files[fs::relative(e.path(), top).string()] = bytes;
    }
    return files;
  }

  RecordingBridge rec_;
  TempRoot a_, b_, c_;
};

// A programming backup that stops part way (the medium full at the PLU
// file, after the employee file was written; or the terminal killed
// there) leaves the card as the previous backup left it, and that backup
// brings the old programming back.
TEST_F(BackupRoundTripTest, ABackupCutShortLeavesThePreviousOneWholeAndRestorable) {
  Fresh(a_);
  Program();
  ASSERT_EQ(DoSramBackup(1), 0);
  const std::vector<uint8_t> programmed = Programming();
  const auto before = Card(a_);
  Rename("BERTRAND");
  ASSERT_NE(Programming(), programmed);
  auto at_plu = [](const std::string& path) { return path.size() > 8 && path.substr(path.size() - 8) == "/PLU.pgm"; };

  backup_io::SetWriteFault([&](const std::string& path) { return at_plu(path) ? ENOSPC : 0; });
  EXPECT_EQ(DoSramBackup(1), kErrCheckSd);
  backup_io::SetWriteFault(nullptr);
  EXPECT_TRUE(Card(a_) == before) << "nothing of the failed backup stays on the card";

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    backup_io::SetWriteFault([&](const std::string& path) {
      if (at_plu(path)) ::kill(::getpid(), SIGKILL);
      return 0;
    });
    DoSramBackup(1);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the backup was killed part way";
  ASSERT_EQ(MountMedium(kMediumSd), 0);
  EXPECT_EQ(ListStoreFolders(), std::vector<std::string>{"000000"});
  UnmountMedium(kMediumSd);
  EXPECT_TRUE(Card(a_) == before) << "the half-written backup is gone once the card is mounted";

  // The card in a cleared terminal gives the programming of the whole backup.
  Fresh(b_);
  MoveCard(a_, b_);
  EXPECT_EQ(DoRestorePgm(0, kMediumSd), 0);
  EXPECT_TRUE(Programming() == programmed);
}

TEST_F(BackupRoundTripTest, ProgrammingAndTotalsComeBackOnAClearedTerminal) {
  Fresh(a_);
  Program();
  ASSERT_EQ(DoSramBackup(1), 0);
  const std::vector<uint8_t> programmed = Programming();
  const KeyscriptRun sale_a = KeyscriptOnRoot(a_.path(), std::string(kClock) + kSale);
  EXPECT_NE(sale_a.receipt.find("BACKUP CAKE"), std::string::npos) << sale_a.receipt;
  ASSERT_EQ(DoSramBackup(3), 0);
  const KeyscriptRun x_a = KeyscriptOnRoot(a_.path(), std::string(kClock) + kXReport);
  EXPECT_NE(x_a.receipt.find("6.90"), std::string::npos) << x_a.receipt;

  // Cleared terminal: the programming from the card, then the same sale.
  Fresh(b_);
  MoveCard(a_, b_);
  EXPECT_EQ(DoRestorePgm(0, kMediumSd), 0);
  EXPECT_TRUE(Programming() == programmed) << "the programming files are those of the first terminal";
  const KeyscriptRun sale_b = KeyscriptOnRoot(b_.path(), std::string(kClock) + kSale);
  EXPECT_EQ(sale_b.receipt, sale_a.receipt);

  // Another cleared terminal: programming and totals, then the X report.
  Fresh(c_);
  MoveCard(a_, c_);
  EXPECT_EQ(DoRestorePgm(0, kMediumSd), 0);
  ASSERT_EQ(MountMedium(kMediumSd), 0);
  ASSERT_EQ(FindReportDir(), 1);
  char date[16] = {};
  GetRptDirName(date, 0);
  EXPECT_EQ(RestoreRep(date), 0);
  UnmountMedium(kMediumSd);
  const KeyscriptRun x_c = KeyscriptOnRoot(c_.path(), std::string(kClock) + kXReport);
  EXPECT_EQ(WithoutConsecutive(x_c.receipt), WithoutConsecutive(x_a.receipt));
  EXPECT_NE(x_c.receipt.find("NET SALES                 1        $6.90"), std::string::npos) << x_c.receipt;
}

}  // namespace
