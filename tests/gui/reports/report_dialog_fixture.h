// A laid-out terminal with receipt and detail printers and the screen's
// bridge installed, for the report dialogs: the editors are opened as the
// program menu opens them, driven by touches and terminal keys, and the
// reports they shape are printed with the REPORT key.
#pragma once
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <string>
#include <vector>

#include "devices/paper.h"
#include "engine/register/engine_init.h"
#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "reports/report_key.h"
#include "reports/report_string.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"
#include "support/devices/paper.h"
#include "support/entry/answers.h"

inline constexpr int kReportKey = 36;
inline constexpr int kKeyEnter = 1090;

class ReportDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    InitSmsMain(1, 1);
    xSysCfg.ubJournal = 1;
    ASSERT_EQ(FirstStartSetup(1), 0);  // receipt printer on port 13, detail printer on port 14
    ASSERT_EQ(SetOpt(journal::kDetailReports, 0), 0);
    xOptXz = xz_opt{};
    ClearRepOpt();
    SetBridge(&gui_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    DialogTest::TearDown();
  }

  // The receipt paper of what the REPORT key prints after `keyed`.
  std::string Print(const char* keyed) {
    std::remove(PaperPath(13).c_str());
    key_event ev = Event(kReportKey, keyed);
    EXPECT_EQ(ReportKeyRun(ctx_, &ev), 0) << keyed;
    return Paper(13);
  }
  static std::vector<uint8_t> Record(int file, int index) {
    std::vector<uint8_t> rec(size_t(paxFileTab[file].size), 0);
    EXPECT_GE(GetFileRec(file, uint16_t(index), 1, rec.data(), rec.size()), 0);
    return rec;
  }
  static void PutRecord(int file, int index, const std::vector<uint8_t>& rec) {
    ASSERT_GE(PutFileRec(file, uint16_t(index), 1, rec.data(), rec.size()), 0);
  }
  // Totals record `record` of `file` (financial totals of level 1 unless
  // named): count and amount (in cents).
  static void Total(int record, int32_t count, int32_t amount, int file = F_FIN1) {
    const alloc_para* a = MemAllocRec();
    const int cb = a->uwCntDigits / 2 + 1, ab = a->uwAmtDigits / 2 + 1;
    std::vector<uint8_t> rec(size_t(cb + ab), 0);
    ASSERT_GE(BcdChg(LF, &count, 4, rec.data(), uint16_t(cb)), 0);
    ASSERT_GE(BcdChg(LF, &amount, 4, rec.data() + cb, uint16_t(ab)), 0);
    ASSERT_GE(PutFileRec(file, uint16_t(record), 1, rec.data(), rec.size()), 0);
  }

  template <typename W>
  static W* Child(QWidget& d, const QString& name) {
    auto* w = d.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  static void Click(QWidget& d, const QString& name) {
    if (auto* b = Child<QPushButton>(d, name)) QTest::mouseClick(b, Qt::LeftButton);
  }
  static QString Text(QWidget& d, const QString& name) {
    if (auto* b = d.findChild<QPushButton*>(name)) return b->text();
    if (auto* l = d.findChild<QLabel*>(name)) return l->text();
    ADD_FAILURE() << "no widget " << name.toStdString();
    return {};
  }
  // Answers to a dialog: digits keyed on the terminal's keys, then ENTER;
  // buttons touched.
  static ModalAnswers::Act Keyed(std::initializer_list<int> keyed) {
    return [digits = std::vector<int>(keyed)](QDialog& d) {
      for (int k : digits) Key(&d, 1000 + (k == 0 ? 10 : k));
      Key(&d, kKeyEnter);
    };
  }
  static ModalAnswers::Act Touch(std::initializer_list<const char*> touched) {
    return [names = std::vector<const char*>(touched)](QDialog& d) {
      for (const char* n : names) Click(d, n);
    };
  }
  // Terminal keys to the dialog, as the key scan hands them on.
  static void Keys(QWidget& d, std::initializer_list<int> codes) {
    for (int c : codes) Key(&d, c);
  }

  GuiBridge gui_;
};
