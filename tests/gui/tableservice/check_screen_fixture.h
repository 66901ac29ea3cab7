// A first-start terminal keeping the guest checks of track 1 itself, with
// employee 1 signed on and the screen's bridge installed: the sale keys go
// into the register context as a waiter presses them, and the screens they
// open are driven by touches on their named buttons (queued answers).
#pragma once
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "engine/register/engine_init.h"
#include "engine/sale/itemizer.h"
#include "engine/register_fixture.h"
#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "store/context.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/startup.h"
#include "support/devices/paper.h"
#include "support/entry/answers.h"

class CheckScreenTest : public DialogTest {
 protected:
  using DialogTest::Key;
  using RegisterTest::Key;
  static constexpr int kPluKey = 167, kNewCheck1 = 251, kRecallChk1 = 197, kStoreChk1 = 214, kSubtotal = 218,
                       kCash = 18, kSignOn = 40;

  void SetUp() override {
    DialogTest::SetUp();
    InitSmsMain(1, 1);  // the receipt printer on port 13
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);  // this terminal keeps track 1
    SetCheckRemote(nullptr);
    SetBridge(&gui_);
    ASSERT_EQ(Key(kSignOn, "1"), 0);  // employee 1 signs on
  }
  void TearDown() override {
    SetBridge(nullptr);
    SetCheckRemote(nullptr);
    DialogTest::TearDown();
  }

  void Ring(std::initializer_list<int> plus) {
    for (int p : plus) ASSERT_EQ(Key(kPluKey, std::to_string(p).c_str()), 0) << p;
  }
  int Lines() const { return ctx_->pxItemzTbl->count; }
  // PLU numbers of the sale's PLU lines, in order.
  std::vector<int> Plus() const {
    std::vector<int> out;
    for (int i = 0; i < ctx_->pxItemzTbl->count; ++i) {
      const itemz_rec* r = ItemRec(ctx_->pxItemzTbl, i);
      if (r->ubType == ITM_PLU && !(r->ubFlag2 & kItm2Voided)) out.push_back((r->aubCode[8] >> 4) * 10 + (r->aubCode[8] & 0x0F));
    }
    return out;
  }

  // Touches.
  static void Touch(QDialog& d, const char* name) {
    auto* b = Child<QPushButton>(&d, name);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void TouchRow(QDialog& d, const char* list, int row) {
    auto* l = Child<QListWidget>(&d, list);
    ASSERT_NE(l, nullptr);
    ASSERT_LT(row, l->count()) << list;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
  }
  // A touch below the rows of a list (an empty list has nothing else).
  static void TouchList(QDialog& d, const char* list) {
    auto* l = Child<QListWidget>(&d, list);
    ASSERT_NE(l, nullptr);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(10, l->viewport()->height() - 5));
  }
  static QStringList Rows(QDialog& d, const char* list) {
    QStringList rows;
    auto* l = Child<QListWidget>(&d, list);
    for (int i = 0; l && i < l->count(); ++i) rows << l->item(i)->text().trimmed();
    return rows;
  }
  static QString Text(QDialog& d, const char* label) { return Child<QLabel>(&d, label)->text(); }
  // Typed into the common entry keypads on the PC keyboard, then Enter.
  static void Type(QDialog& d, const char* text) {
    QTest::keyClicks(&d, text);
    QTest::keyClick(&d, Qt::Key_Return);
  }

  GuiBridge gui_;
};
