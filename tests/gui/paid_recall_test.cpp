// The paid-receipt recall view on the real main window: sales rung by the
// cashier fill the electronic journal, PAID RECALL (set to use the journal)
// opens the view, the operator pages, touches a receipt, prints it or
// closes; and journals written line by line for the shapes of the ring
// (a receipt over the ring's end, full-width lines, report receipts).
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "devices/device_layer.h"
#include "devices/micom_ctl.h"
#include "devices/paper.h"
#include "devices/print.h"
#include "engine/register/engine_init.h"
#include "engine/tender/journal.h"
#include "engine/tender/paid_recall.h"
#include "main_window_fixture.h"
#include "store/func_key_opts.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/startup.h"
#include "support/devices/paper.h"
#include "support/entry/answers.h"

namespace {

constexpr int kPluKey = 167, kPaidRecall = 156, kCash = 18, kEmployee1 = 40;

class PaidRecallViewTest : public MainWindowTest {
 protected:
  void BeforeWindow() override {
    InitSmsMain(1, 1);  // as after a first start: the receipt printer on port 13
    ASSERT_EQ(FirstStartSetup(1), 0);
    SetEjLines(2000);
    ASSERT_EQ(SetOpt(journal::kActivateEj, 1), 0);
    ASSERT_EQ(SetOpt(journal::kEjCash, 1), 0);
    func_key k{};
    ASSERT_EQ(GetFileRec(F_FUNCKEY, kPaidRecall - 1, 1, &k), 1);
    k.ubStatus1 |= fk::paidrecall::kUseEj.mask;
    ASSERT_EQ(PutFileRec(F_FUNCKEY, kPaidRecall - 1, 1, &k), 0);
  }
  void TearDown() override {
    answers_.reset();
    MainWindowTest::TearDown();
  }

  void SetEjLines(uint32_t lines) {
    alloc_para a = *MemAllocRec();
    a.ulEjLines = lines;
    ASSERT_GE(Apply(a), 0);
    ASSERT_EQ(EjCapacity(), lines);
    ClearEj();
  }

  // Sales of PLU 1 paid in cash, each with its own receipt.
  void Sales(int n) {
    ASSERT_EQ(Key(kEmployee1, "1"), 0);
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(Key(kPluKey, "1"), 0);
      ASSERT_EQ(Key(kCash), 0);
    }
  }

  // A journal line written as the print path writes it; kind 0x8000 marks
  // a trailer.
  void Ej(const std::string& text, uint32_t kind = 0x0001) {
    remote_global* ctx = GetECRpxgp();
    ctx->ulTransKind = kind;
    ctx->uwTransKindMask = 0xFFFF;
    uint16_t counter = 0;
    ASSERT_EQ(PrnFilter(ctx, 0, text.c_str(), &counter, kLineNormal, 0, 5), 0);
    ctx->ulTransKind = 0;
    ctx->uwTransKindMask = 0;
  }

  void Open() {
    ASSERT_EQ(Key(kPaidRecall), 0);
    ASSERT_TRUE(Find<QFrame>("RegPaidRecallFrame")->isVisible());
  }
  QListWidget* Receipts() { return Find<QListWidget>("RegPaidList"); }
  QListWidget* Lines() { return Find<QListWidget>("RegPaidRcptList"); }
  static QStringList Texts(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  void Touch(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  void TouchRow(int row) {
    QListWidget* list = Receipts();
    ASSERT_LT(row, list->count());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  }

  // Closes every box that comes up with its CLOSE button, keeping its text.
  void CloseBoxes() {
    answers_ = std::make_unique<Answers>();
    answers_->Always("QDialog", [this](QDialog& d) {
      if (auto* label = d.findChild<QLabel*>("Confirm_content_label")) boxes_ << label->text();
      if (auto* close = d.findChild<QPushButton*>("Confirm_button_close")) QTest::mouseClick(close, Qt::LeftButton);
    });
  }

  std::unique_ptr<Answers> answers_;
  QStringList boxes_;
};

TEST_F(PaidRecallViewTest, OpensOnTheNewestTwentyAndPagesBothWays) {
  Sales(22);
  const std::string paper = Paper(13);
  Open();
  ASSERT_EQ(Receipts()->count(), 20);
  EXPECT_EQ(win_->slPaidCount, 20);
  EXPECT_TRUE(Lines()->count() == 0);
  const QString newest = Receipts()->item(0)->text();
  EXPECT_FALSE(newest.isEmpty());
  // Each row is the trailer line the receipt printed, less its 29th and 30th characters.
  bool printed = false;
  std::istringstream lines(paper);
  for (std::string l; std::getline(lines, l);)
    if (l.size() > 30 && QString::fromStdString(l.substr(0, 28) + l.substr(30, 11)) == newest) printed = true;
  EXPECT_TRUE(printed) << newest.toStdString() << "\n" << paper;

  Touch("RegPaidPageDn");
  EXPECT_EQ(Receipts()->count(), 2);
  EXPECT_EQ(win_->slPaidCount, 2);
  Touch("RegPaidPageDn");  // nothing older: the page stays
  EXPECT_EQ(Receipts()->count(), 2);
  EXPECT_EQ(win_->slPaidCount, 2);
  Touch("RegPaidPageUp");
  ASSERT_EQ(Receipts()->count(), 20);
  EXPECT_EQ(Receipts()->item(0)->text(), newest);
}

// The receipt on the right is the one printed, whatever page the list has
// moved to since it was touched.
TEST_F(PaidRecallViewTest, PagingThenPrintingPrintsTheReceiptShown) {
  Sales(21);
  Open();
  ASSERT_EQ(Receipts()->count(), 20);
  TouchRow(1);
  EXPECT_EQ(win_->slPaidSel, 1);
  const QString row = Receipts()->item(1)->text();
  const QStringList shown = Texts(Lines());
  ASSERT_FALSE(shown.isEmpty());
  Touch("RegPaidPageDn");
  ASSERT_EQ(Receipts()->count(), 1);  // row 1 of this page is empty
  EXPECT_EQ(Texts(Lines()), shown);

  const size_t before = Paper(13).size();
  Touch("RegPaidPrint");
  EXPECT_FALSE(Find<QFrame>("RegPaidRecallFrame")->isVisible());
  const std::string job = Paper(13).substr(before);
  std::string expected;
  for (const QString& l : shown) expected += l.toStdString();
  std::string printed;
  std::istringstream in(job);
  for (std::string l; std::getline(in, l);) printed += l;
  EXPECT_NE(printed.find(expected), std::string::npos) << job;
  EXPECT_NE(job.find(row.left(28).toStdString()), std::string::npos) << job;
}

// The same on a journal that has lapped: more receipts than a page, the
// one touched running over the ring's end, the row of the next page an
// older receipt. The reprint adds nothing to the journal.
TEST_F(PaidRecallViewTest, PagingThenPrintingOnALappedJournal) {
  ASSERT_EQ(Key(kEmployee1, "1"), 0);
  SetEjLines(70);
  ASSERT_EQ(SetOpt(journal::kEjOverrideWhenFull, 1), 0);
  for (int i = 1; i <= 25; ++i) {  // 3 records each: the ring laps at receipt 24
    char no[16];
    std::snprintf(no, sizeof no, "%02d", i);
    Ej(std::string("R") + no + " A");
    Ej(std::string("R") + no + " B");
    Ej(std::string("NO.0000") + no, 0x8001);
  }
  ASSERT_TRUE(EjLapped());
  const uint32_t written = EjWriteIndex();
  Open();
  ASSERT_EQ(Receipts()->count(), 20);
  EXPECT_EQ(Receipts()->item(1)->text(), "NO.000024");
  TouchRow(1);
  const QStringList shown{"R24 A", "R24 B"};  // records 69 and 0, trailer 1
  ASSERT_EQ(Texts(Lines()), shown);
  Touch("RegPaidPageDn");
  ASSERT_EQ(Texts(Receipts()), (QStringList{"NO.000005", "NO.000004", "NO.000003", "NO.000002"}));
  EXPECT_EQ(Texts(Lines()), shown);

  const size_t before = Paper(13).size();
  Touch("RegPaidPrint");
  const std::string job = Paper(13).substr(before);
  const size_t a = job.find("R24 A"), b = job.find("R24 B"), t = job.find("NO.000024");
  ASSERT_NE(a, std::string::npos) << job;
  EXPECT_TRUE(a < b && b != std::string::npos && b < t && t != std::string::npos) << job;
  EXPECT_EQ(job.find("R04"), std::string::npos) << job;
  EXPECT_EQ(EjWriteIndex(), written);
}

TEST_F(PaidRecallViewTest, EmptyJournalOpensEmptyAndPrintSaysNothingSelected) {
  CloseBoxes();
  ASSERT_EQ(Key(kEmployee1, "1"), 0);
  Open();
  EXPECT_EQ(Receipts()->count(), 0);
  EXPECT_EQ(win_->slPaidCount, -1);
  Touch("RegPaidPageDn");
  EXPECT_EQ(win_->slPaidCount, -1);
  const size_t before = Paper(13).size();
  Touch("RegPaidPrint");
  EXPECT_EQ(boxes_, QStringList{"NOTHING SELECTED"});
  EXPECT_TRUE(Find<QFrame>("RegPaidRecallFrame")->isVisible());
  EXPECT_EQ(Paper(13).size(), before);
}

// Journals of a few lines: a receipt over the ring's end, a full-width line,
// a trailer alone, a report.
TEST_F(PaidRecallViewTest, ReceiptLinesAcrossTheRingEnd) {
  ASSERT_EQ(Key(kEmployee1, "1"), 0);
  SetEjLines(8);
  ASSERT_EQ(SetOpt(journal::kEjOverrideWhenFull, 1), 0);
  const std::string wide(41, 'W');
  const std::string trailer = "NO.000001 REG 01 EMP 01 ....XX12:34:56789";  // 41 characters
  Ej("OLD 1");
  Ej("OLD 2");
  Ej("NO.000000", 0x8001);
  Ej("A1");
  Ej("A2");
  Ej("A3");
  Ej(wide);
  Ej("A5");
  Ej(trailer, 0x8001);  // records 3..7, then 0: the receipt runs over the ring's end
  Ej("NO.000002", 0x8001);  // record 1: a trailer alone
  Open();
  ASSERT_EQ(Receipts()->count(), 3);  // the oldest: "NO.000000" alone
  EXPECT_EQ(Receipts()->item(0)->text(), "NO.000002");
  EXPECT_EQ(Receipts()->item(1)->text().toStdString(), trailer.substr(0, 28) + trailer.substr(30));
  EXPECT_EQ(Receipts()->item(1)->text().size(), 39);
  TouchRow(1);
  EXPECT_EQ(Texts(Lines()), (QStringList{"A1", "A2", "A3", QString(40, 'W'), "A5"}));
  TouchRow(0);
  EXPECT_EQ(Lines()->count(), 0);
}

TEST_F(PaidRecallViewTest, ReportReceiptIsNeitherShownNorPrinted) {
  ASSERT_EQ(Key(kEmployee1, "1"), 0);
  Ej("STORE");
  Ej("01/02/2026");
  Ej("X1 REPORT  FINANCIAL");  // an X report's header
  Ej("NO.000007", 0x8001);
  Open();
  ASSERT_EQ(Receipts()->count(), 1);
  TouchRow(0);
  EXPECT_EQ(Texts(Lines()), QStringList{"THIS REPORT RECEIPT IS NOT ALLOWED"});
  const size_t before = Paper(13).size();
  Touch("RegPaidPrint");
  EXPECT_FALSE(Find<QFrame>("RegPaidRecallFrame")->isVisible());
  EXPECT_TRUE(Find<QLabel>("RegNotifyLabel")->text().contains("NOT ALLOWED"));
  EXPECT_EQ(Paper(13).size(), before);
}

TEST_F(PaidRecallViewTest, CloseLeavesTheSaleReady) {
  ASSERT_EQ(Key(kEmployee1, "1"), 0);
  Open();
  remote_global* ctx = GetECRpxgp();
  ctx->ubState = ST_START;
  ctx->ubPreState = ST_START;
  Touch("RegPaidClose");
  EXPECT_EQ(ctx->ubState, ST_READY);
  EXPECT_EQ(ctx->ubPreState, ST_READY);
  EXPECT_FALSE(Find<QFrame>("RegPaidRecallFrame")->isVisible());
  EXPECT_TRUE(Find<QLabel>("RegNotifyLabel")->isVisible());
  // The next key sells.
  ASSERT_EQ(Key(kPluKey, "1"), 0);
  EXPECT_EQ(ctx->pxItemzTbl->count, 1);
}

// The lock turned to X while the view stands over a sale waits for REG;
// when it is back at REG the register's notification line, which the view
// hid, shows again.
TEST_F(PaidRecallViewTest, TheLockBackAtRegShowsTheNotificationLine) {
  SetDeviceSleep([](int) {});
  ASSERT_EQ(MicomDevOpen(MicomDev::Spi), 0);
  win_->SetModeTimer(uint16_t(kModeReg));  // the lock stands at REG
  ASSERT_TRUE(WaitFor([&] { return win_->AppliedMode() == kModeReg; }));
  ASSERT_EQ(Key(kEmployee1, "1"), 0);
  Open();
  remote_global* ctx = GetECRpxgp();
  ctx->ubState = ST_START;
  ASSERT_FALSE(Find<QLabel>("RegNotifyLabel")->isVisible());
  bool waited = false;
  Answers answers;
  answers.Then("QDialog", [&](QDialog&) {
    waited = true;
    MicomPushScan(0xC3);  // REG
  });
  MicomPushScan(0xC4);  // X
  EXPECT_TRUE(WaitFor([&] { return waited && QApplication::activeModalWidget() == nullptr; }))
      << "the box waiting for REG came and went";
  EXPECT_TRUE(Find<QLabel>("RegNotifyLabel")->isVisible());
  ctx->ubState = ST_READY;
  MicomReset();
  SetDeviceSleep(nullptr);
}

}  // namespace
