// A laid-out terminal with a signed-on employee for the table service
// screens: the scripted screen records what the engine shows and answers its
// entry prompts, while the screens under test open as real dialogs (the
// window's own openers), answered from a queue as a waiter would.
#pragma once
#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "engine/register/engine_init.h"
#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "store/employee_rec.h"
#include "store/options.h"
#include "store/record_files.h"
#include "support/entry/answers.h"

// The scripted screen with the window's table service screens behind the
// openers under test.
class TablesBridge : public ScriptBridge {
 public:
  int GetChkTransRange() override { return gui_.GetChkTransRange(); }
  int ShowListCheck(const char* heading, const char* const lines[7]) override {
    return gui_.ShowListCheck(heading, lines);
  }
  int ShowDeliveryList() override { return gui_.ShowDeliveryList(); }
  int ShowLastOrder() override { return gui_.ShowLastOrder(); }
  int OpenTableInfo(key_event* ev, int flag) override { return gui_.OpenTableInfo(ev, flag); }

 private:
  GuiBridge gui_;
};

class TablesTest : public DialogTest {
 protected:
  using DialogTest::Key;
  using RegisterTest::Key;

  void SetUp() override {
    DialogTest::SetUp();
    if (HasFatalFailure()) return;
    Allocate();
    InitSmsMain(1, 1);
    ASSERT_EQ(FirstStartSetup(1), 0);
    ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], 1), 0);
    SetCheckRemote(nullptr);
    SetBridge(&tables_);
    ASSERT_EQ(Key(40, "1"), 0);  // employee 1 signs on
    tables_.TakeLines();
  }
  void TearDown() override {
    SetBridge(&bridge_);
    DialogTest::TearDown();
  }

  // Changes to the memory allocation, made before the terminal is laid out.
  virtual void Allocate() {}

  std::vector<std::string> Shown() { return tables_.TakeLines(); }

  // Names employee `number` (from 1), in training mode or not.
  static void Employee(int number, const char* name, bool training = false) {
    cashier_rec rec{};
    ASSERT_EQ(GetFileRec(F_CASHIER, uint16_t(number - 1), 1, &rec), 1);
    std::memset(rec.acName, 0, sizeof rec.acName);
    std::memcpy(rec.acName, name, std::min(std::strlen(name), sizeof rec.acName));
    rec.ubFlags = training ? uint8_t(rec.ubFlags | kEmpTraining) : uint8_t(rec.ubFlags & ~kEmpTraining);
    ASSERT_EQ(PutFileRec(F_CASHIER, uint16_t(number - 1), 1, &rec), 0);
  }

  // Touches a combo box and then its entry `row` in the list it opens.
  static void Pick(QComboBox* box, int row) {
    box->showPopup();
    QAbstractItemView* view = box->view();
    const QRect at = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at.center());
    if (view->isVisible()) box->hidePopup();
  }

  // Employee `employee` opens check `number` of track 1, rings PLU 1 and stores it.
  void StoreCheckAs(int employee, const char* number) {
    SignOn(employee);
    ASSERT_EQ(Key(251, number), 0);  // NEW CHECK1
    ASSERT_EQ(Key(167, "1"), 0);     // PLU 1
    ASSERT_EQ(Key(214), 0);          // STORE CHK1
  }
  void SignOn(int employee) {
    ASSERT_EQ(Key(40, "0"), 0);
    ASSERT_EQ(Key(40, std::to_string(employee).c_str()), 0);
  }
  // Ten packed-BCD digits of a check or account number.
  static std::array<uint8_t, 5> Number(uint64_t v) {
    std::array<uint8_t, 5> n{};
    for (int i = 4; i >= 0; --i, v /= 100) n[size_t(i)] = uint8_t((v / 10 % 10) << 4 | v % 10);
    return n;
  }
  // The rows of a list widget, trailing blanks dropped.
  static QStringList Rows(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
      QString t = list->item(i)->text();
      while (t.endsWith(' ')) t.chop(1);
      out << t;
    }
    return out;
  }

  TablesBridge tables_;
};
