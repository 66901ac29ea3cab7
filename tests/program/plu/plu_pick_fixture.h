// A terminal on a fresh data root with the PLU picker opened as the program
// menu opens it: the menu code pushed, the picker run modally, each step
// answering the next dialog shown (the picker, then the dialogs it opens).
// Questions and entries are answered by a recording bridge; a scanned line
// it is handed signals the scanner object as the screen does.
#pragma once
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "entry/obr_manager.h"
#include "program/plu/selectpludlg.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/recording_bridge.h"
#include "store/store_fixture.h"
#include "support/entry/answers.h"

class PluPickScanBridge : public RecordingBridge {
 public:
  void SetObrData(remote_global* ctx, char* data) override {
    RecordingBridge::SetObrData(ctx, data);
    EmitObrActive();
  }
};

class PluPickFixture : public StoreTest {
 protected:
  PluPickFixture() { readyImage_ = true; }
  using Step = Answers::Act;

  void SetUp() override {
    StoreTest::SetUp();
    SetBridge(&rec_);
    ctx_ = GetECRpxgp();
    ctx_->uwPgmDepth = 0;
    ctx_->auwPgmPath[0] = SelectPluDlg::kMenuAddChange;
  }
  void TearDown() override {
    SetBridge(nullptr);
    StoreTest::TearDown();
  }

  // The picker under menu code `code` with the caller value `caller`; each
  // step answers the next dialog shown, the picker first. False when a
  // dialog hung or a step was left over.
  bool Pick(uint16_t code, uint16_t caller, std::vector<Step> steps) {
    if (code != SelectPluDlg::kMenuAddChange) {
      ctx_->uwPgmDepth = 1;
      ctx_->auwPgmPath[1] = code;
    }
    Answers answers;
    for (Step& step : steps) answers.Then("QDialog", std::move(step));
    {
      SelectPluDlg dlg(nullptr, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
      dlg.callerValue = caller;
      dlg.exec();
    }
    EXPECT_FALSE(answers.hung());
    EXPECT_TRUE(answers.Pending().empty());
    return !answers.hung() && answers.Pending().empty();
  }

  static void Click(QDialog& d, const char* name) {
    auto* b = d.findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Digits on the picker's number pad.
  static void Type(QDialog& d, const std::string& digits) {
    static const char* const kNames[] = {"SelectPlu_Num_Zero", "SelectPlu_Num_1", "SelectPlu_Num_2",
                                         "SelectPlu_Num_3",    "SelectPlu_Num_4", "SelectPlu_Num_5",
                                         "SelectPlu_Num_6",    "SelectPlu_Num_7", "SelectPlu_Num_8",
                                         "SelectPlu_Num_9"};
    for (char c : digits) Click(d, kNames[c - '0']);
  }
  static void Key(QDialog& d, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&d, &e);
  }
  static std::string Shown(QDialog& d, const char* name) {
    if (auto* l = d.findChild<QLabel*>(name)) return l->text().toStdString();
    if (auto* b = d.findChild<QPushButton*>(name)) return b->text().toStdString();
    if (auto* e = d.findChild<QLineEdit*>(name)) return e->text().toStdString();
    ADD_FAILURE() << "no widget " << name;
    return {};
  }

  static void Code(uint64_t n, uint8_t code[9]) {
    for (int i = 8; i >= 0; --i) {
      code[i] = uint8_t(n % 10);
      n /= 10;
      code[i] |= uint8_t((n % 10) << 4);
      n /= 10;
    }
  }
  static bool Exists(uint64_t n) {
    uint8_t code[9];
    Code(n, code);
    price_plu_main plu{};
    int position = 0;
    return SrhPLU(&plu, code, &position) >= 0;
  }
  static int Record(uint64_t n, price_plu_main* plu = nullptr) {
    uint8_t code[9];
    Code(n, code);
    price_plu_main found{};
    int position = 0;
    const int rc = SrhPLU(&found, code, &position);
    if (plu) *plu = found;
    return rc;
  }
  // Lines of the recording bridge that start with `tag`.
  std::vector<std::string> Tagged(const std::string& tag) {
    std::vector<std::string> out;
    for (const std::string& l : rec_.TakeLines())
      if (l.rfind(tag, 0) == 0) out.push_back(l);
    return out;
  }
  // Status group 1, that of the default PLUs, keeps stock; group 2 none.
  static void StockGroup1() {
    uint8_t group[64] = {};
    ASSERT_EQ(GetFileRec(F_PLU_ST, 0, 1, group, sizeof group), 1);
    group[14] |= 0x80;
    ASSERT_EQ(PutFileRec(F_PLU_ST, 0, 1, group, paxFileTab[F_PLU_ST].size), 0);
  }

  PluPickScanBridge rec_;
  remote_global* ctx_ = nullptr;
};
