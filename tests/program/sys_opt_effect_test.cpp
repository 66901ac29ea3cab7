// An option changed in the system option editor, the editor closed, and a
// separate keyscript terminal on the same data root meeting the new value:
// the price a sale rings at, the kitchen ticket, the receipt and the
// report paper, a report refused. And the screen saver re-armed at once.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/data_root.h"
#include "platform/settings.h"
#include "platform/test_support.h"
#include "program/options/sys_opt_dlg.h"
#include "optmodel/sys_opt_tables.h"
#include "store/bridge.h"
#include "store/keyscript_on_root.h"
#include "store/options.h"
#include "store/recording_bridge.h"
#include "support/entry/answers.h"
#include "support/platform/files.h"
#include "zoq_test_paths.h"

namespace {

// Records every re-arming of the screen saver and the width of every popup.
class SaverRecordingBridge : public RecordingBridge {
 public:
  void DoScreenSaverInterval(uint32_t ms) override { armed.push_back(ms); }
  int DspPopupMenu(uint16_t count, const char* title, const char* const* entries, uint8_t page_style,
                   uint8_t no_close, uint8_t close_caption, uint16_t width, uint16_t x, uint16_t y) override {
    widths.push_back(width);
    return RecordingBridge::DspPopupMenu(count, title, entries, page_style, no_close, close_caption, width, x, y);
  }
  std::vector<uint32_t> armed;
  std::vector<uint16_t> widths;
};

// A terminal that keyscript started first on a fresh data root (with the
// receipt printer of a first start), its memory then taken up by the test.
class SysOptEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDataRoot(root_.path());
    ASSERT_TRUE(MakeDataRootDirs());
    UseLoopbackNetwork();
    KeyscriptOnRoot(root_.path(), "clock 2026-12-13 10:30\n");
    ASSERT_NE(pxData, nullptr);
    SetBridge(&rec_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
  }

  // Opens the editor of `menu` as the program menu does, presses the
  // buttons named (answering their entries from the queue) and leaves it by
  // DONE.
  void Edit(uint16_t menu, const std::vector<const char*>& buttons) {
    bool ran = false;
    Answers answers;
    answers.Then("P_SysOptDlg", [&](QDialog& d) {
      auto* dlg = &d;
      ran = true;
      for (const char* name : buttons) {
        auto* b = dlg->findChild<QPushButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
      }
      QKeyEvent done(QEvent::KeyPress, 1037, Qt::NoModifier);
      QCoreApplication::sendEvent(dlg, &done);
    });
    RunSysOptEditor(nullptr, menu);
    EXPECT_TRUE(ran);
  }
  KeyscriptRun Sale(const std::string& steps, const std::string& program = {}) {
    return KeyscriptOnRoot(root_.path(), "clock 2026-12-13 10:30\ndigits 1\nkey 40\n" + steps, program);
  }
  // Serial ports 1 and 2 write into capture files of the data root.
  void CapturePorts() {
    std::filesystem::create_directories(std::string(root_.path()) + "/etc");
    std::ofstream(std::string(root_.path()) + "/etc/settings.conf")
        << "serial.port1.path = " << root_.path() << "/port1.out\n"
        << "serial.port2.path = " << root_.path() << "/port2.out\n";
    std::ofstream(std::string(root_.path()) + "/port1.out");
  }

  TempRoot root_;
  SaverRecordingBridge rec_;
};

constexpr uint16_t kMenuLevel = 5, kMenuKitchen = 7, kMenuValid = 8, kMenuPrint = 9, kMenuRptPrt = 10,
                   kMenuReport = 11;

TEST_F(SysOptEffectTest, DefaultPriceLevelChangedHereRingsInTheNextSaleOfAnotherTerminal) {
  // Two price levels; PLU 1 sells at 2.50 on level 2. The other terminal
  // starts at level 1: the employee signs off (QUIT) and on again, which
  // takes the default level.
  const std::string sale = "key 195\ndigits 1\nkey 40\nplu 1\nkey 18\n";
  const KeyscriptRun before = Sale(sale, "alloc 10 02 00\nrec 83 0 64 00 00 02 50\n");
  EXPECT_NE(before.receipt.find("PLU1                         $1.00"), std::string::npos) << before.receipt;
  rec_.QueueAnswer("2");
  Edit(kMenuLevel, {"SysOpt_Btn_1a"});  // "1.  DEFAULT PRICE LEVEL"
  const KeyscriptRun after = Sale(sale);
  EXPECT_NE(after.receipt.find("PLU1                         $2.50"), std::string::npos) << after.receipt;
  EXPECT_NE(after.shown.find("line2 K1P02"), std::string::npos);
}

TEST_F(SysOptEffectTest, KitchenTicketLosesTheOrderNumberTurnedOffHere) {
  CapturePorts();
  const std::string program = ReadText(std::string(ZOQ_KEYSCRIPT_CASES) + "/kitchen_tickets/program");
  ASSERT_FALSE(program.empty());
  Sale("plu 1\nkey 18\n", program);
  EXPECT_NE(PortBytes(root_.path(), 1).find("ORDER#"), std::string::npos);
  Edit(kMenuKitchen, {"SysOpt_Btn_1d"});  // "      ORDER #" to NO
  std::ofstream(std::string(root_.path()) + "/port1.out");
  Sale("plu 1\nkey 18\n");
  const std::string ticket = PortBytes(root_.path(), 1);
  EXPECT_NE(ticket.find("PLU1"), std::string::npos) << ticket;
  EXPECT_EQ(ticket.find("ORDER#"), std::string::npos) << ticket;
}

TEST_F(SysOptEffectTest, SubtotalKeyPrintsItsLineOnceTurnedOnHere) {
  const std::string sale = "plu 1\nkey 218\nkey 18\n";
  EXPECT_EQ(Sale(sale).receipt.find("SUBTOTAL"), std::string::npos);
  Edit(kMenuValid, {"SysOpt_Btn_1f"});  // "6.  PRINT SBTL WHEN SBTL KEY PRESSED"
  const KeyscriptRun after = Sale(sale);
  EXPECT_NE(after.receipt.find("SUBTOTAL                     $1.00"), std::string::npos) << after.receipt;
}

TEST_F(SysOptEffectTest, HomeCurrencySymbolTypedHerePrintsOnTheReceipt) {
  rec_.QueueAnswer("EU");
  Edit(kMenuPrint, {"SysOpt_Btn_2j"});  // "12. HOME CURRENCY SYMBOL ($=DEFAULT)"
  EXPECT_EQ(OptString(print::kHomeCurrencySymbol), "EU");
  const KeyscriptRun after = Sale("plu 1\nkey 18\n");
  EXPECT_NE(after.receipt.find("PLU1                        EU1.00"), std::string::npos) << after.receipt;
  EXPECT_EQ(after.receipt.find("$"), std::string::npos) << after.receipt;
}

TEST_F(SysOptEffectTest, FinancialReportLeavesOutTheGrandTotalsTurnedOffHere) {
  const std::string report = "plu 1\nkey 18\ndigits 01010\nkey 36\n";
  EXPECT_NE(Sale(report).receipt.find("GRAND TOTAL(NET)"), std::string::npos);
  Edit(kMenuRptPrt, {"SysOpt_Btn_2e"});  // "9.  PRINT GRAND TOTAL ON FINANCIAL RPT" to NO
  const KeyscriptRun after = Sale(report);
  EXPECT_NE(after.receipt.find("FINANCIAL REPORT"), std::string::npos) << after.receipt;
  EXPECT_EQ(after.receipt.find("GRAND TOTAL"), std::string::npos) << after.receipt;
}

TEST_F(SysOptEffectTest, ZReportRefusedWithoutCashDeclarationMadeCompulsoryHere) {
  Edit(kMenuReport, {"SysOpt_Btn_1c"});  // "3.  CASH DECLARATION COMPULSORY"
  const KeyscriptRun z = Sale("plu 1\nkey 18\ndigits 01110\nkey 36\n");
  EXPECT_NE(z.shown.find("err -9 CASH DECLARATION REQUIRED"), std::string::npos) << z.shown;
  EXPECT_EQ(z.receipt.find("Z1 REPORT"), std::string::npos) << z.receipt;
}

TEST_F(SysOptEffectTest, ScreenSaverIsReArmedWithTheMinutesTheMomentTheyChange) {
  ASSERT_EQ(SetOptBcd(gen::kScreenSaverMinutes, 10), 0);
  rec_.QueueAnswer("15");
  // "38. SCREEN SAVER (MINUTES)". Every key click re-arms the saver with
  // the minutes it finds: the press with the old ones, the stored entry at
  // once with the new, before the next press (DONE).
  Edit(1, {"SysOpt_Btn_5e"});
  EXPECT_EQ(OptBcdValue(gen::kScreenSaverMinutes), 15);
  EXPECT_EQ(rec_.armed, (std::vector<uint32_t>{10u * 60000u, 15u * 60000u, 15u * 60000u}));
  // Another number re-arms nothing beyond the key clicks.
  rec_.armed.clear();
  rec_.QueueAnswer("2.5");
  Edit(1, {"SysOpt_Btn_3h"});  // "21. QTY LIMIT FOR X/TIME KEY"
  EXPECT_EQ(OptBcdValue(gen::kQtyLimitForXTime), 2500);
  EXPECT_EQ(rec_.armed.size(), 2u);
}

TEST_F(SysOptEffectTest, TheLongestChoiceTextsGetTheirWiderPopups) {
  rec_.QueueAnswer("GUEST");
  rec_.QueueAnswer("PROGRAMMED FUNC. KEY DESCRIPTOR");
  // "6.  COUNT ON TIME REPORT IS", "7.  USE FUNCTION KEY DESCRIPTOR IN RPT".
  Edit(kMenuRptPrt, {"SysOpt_Btn_2b", "SysOpt_Btn_2c"});
  rec_.QueueAnswer("ALWAYS UP");
  Edit(1, {"SysOpt_Btn_1j"});  // "5.  ROUNDING ON SPLIT PRICE/DECIMAL MULT"
  EXPECT_EQ(rec_.widths, (std::vector<uint16_t>{280, 320, 340}));
  EXPECT_EQ(Opt(rptprt::kTimeReportCountsGuests), 1);
  EXPECT_EQ(Opt(rptprt::kUseFuncKeyDescriptor), 1);
  EXPECT_EQ(Opt(gen::kRoundingOnSplitPrice), 1);
}

}  // namespace
