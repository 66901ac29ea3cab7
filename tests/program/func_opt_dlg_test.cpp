// The function key programming dialog driven by clicks and keys, and a sale
// on the same data root that meets the option set in it.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "program/options/func_opt_dlg.h"
#include "store/bridge.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/keyscript_on_root.h"
#include "store/record_files.h"
#include "store/recording_bridge.h"
#include "store/store_fixture.h"
#include "support/entry/answers.h"

namespace {

class FuncOptDlgTest : public StoreTest {
 protected:
  FuncOptDlgTest() { readyImage_ = true; }
  void SetUp() override {
    StoreTest::SetUp();
    SetBridge(&rec_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    StoreTest::TearDown();
  }

  // Opens the dialog at a code as the function key list does; each step
  // runs on the key editor of the key then shown.
  using Step = std::function<void(QDialog&)>;
  int Run(int code, std::vector<Step> steps, bool keyLink = false) {
    Answers answers;
    answers.Always("P_FuncOptDlg");  // the dialog the steps work through
    for (const Step& step : steps) answers.Then("P_FuncOptSubDlg", step);
    int ended = -1;
    EXPECT_TRUE(RunFuncOptDlg(nullptr, code - 1, 0, 0, keyLink, &ended));
    EXPECT_TRUE(answers.Pending().empty());
    return ended;
  }
  static std::string Title() {
    auto* l = subFuncOpt ? subFuncOpt->findChild<QLabel*>("FuncOpt_Label") : nullptr;
    return l ? l->text().toStdString() : std::string();
  }
  static void Click(const char* name) {
    auto* b = subFuncOpt->findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  static void Press(QDialog& editor, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &e);
  }

  RecordingBridge rec_;
};

TEST_F(FuncOptDlgTest, PagesInKeyListOrderAndEndsOnTheLastKey) {
  std::vector<std::string> titles;
  const auto note = [&](QDialog&) { titles.push_back(Title()); };
  const int ended = Run(11, {[&](QDialog& d) { note(d); Click("FuncOpt_PageDn"); },
                             [&](QDialog& d) { note(d); Press(d, 1000 + 96); },   // hardware PAGE UP
                             [&](QDialog& d) { note(d); Press(d, Qt::Key_PageUp); },
                             [&](QDialog& d) { note(d); Press(d, Qt::Key_Escape); }});
  EXPECT_EQ(titles, (std::vector<std::string>{"FUNCTION KEY # 11 PROGRAMMING", "FUNCTION KEY # 13 PROGRAMMING",
                                              "FUNCTION KEY # 11 PROGRAMMING", "FUNCTION KEY # 10 PROGRAMMING"}));
  EXPECT_EQ(ended, 9);
}

TEST_F(FuncOptDlgTest, PagingWrapsBetweenTheFirstAndLastKey) {
  std::vector<std::string> titles;
  Run(280, {[&](QDialog&) { titles.push_back(Title()); Click("FuncOpt_PageDn"); },
            [&](QDialog&) { titles.push_back(Title()); Click("FuncOpt_PageUp"); },
            [&](QDialog& d) { titles.push_back(Title()); Press(d, 1000 + 37); }});  // DONE
  EXPECT_EQ(titles, (std::vector<std::string>{"FUNCTION KEY #280 PROGRAMMING", "FUNCTION KEY #  1 PROGRAMMING",
                                              "FUNCTION KEY #280 PROGRAMMING"}));
}

TEST_F(FuncOptDlgTest, KeyLinksWrapAndKeepTheirHeader) {
  std::vector<std::string> titles;
  const int ended = Run(800, {[&](QDialog&) { titles.push_back(Title()); Click("FuncOpt_PageDn"); },
                              [&](QDialog&) {
                                titles.push_back(Title());
                                auto* l = subFuncOpt->findChild<QLabel*>("FuncOpt_LvlNo_Lbl");
                                EXPECT_EQ(l->text().toStdString(), "KEY LINK #");
                                Click("FuncOpt_Close");
                              }},
                        true);
  EXPECT_EQ(titles, (std::vector<std::string>{"KEY LINK #200 PROGRAMMING", "KEY LINK #  1 PROGRAMMING"}));
  EXPECT_EQ(ended, 600);
}

TEST_F(FuncOptDlgTest, KeyedNumberNotProgrammableIsRefused) {
  std::vector<std::string> titles;
  rec_.QueueAnswer("12");
  rec_.QueueAnswer("13");
  Run(1, {[&](QDialog&) {
            Click("FuncOpt_LvlNo_Btn");  // 12: refused, the editor stays
            titles.push_back(Title());
            Click("FuncOpt_LvlNo_Btn");  // 13: ADD CHECK
          },
          [&](QDialog&) {
            titles.push_back(Title());
            Click("FuncOpt_Close");
          }});
  EXPECT_EQ(titles, (std::vector<std::string>{"FUNCTION KEY #  1 PROGRAMMING", "FUNCTION KEY # 13 PROGRAMMING"}));
  bool refused = false;
  for (const std::string& l : rec_.TakeLines()) refused |= l.rfind("errbox -81", 0) == 0;
  EXPECT_TRUE(refused);
}

// Each check box reaches its own slot: on a tip key box 1 is bit 0x04 of
// byte 20 and box 6 bit 0x02 of byte 21; the percentage toggle beside them
// keeps its bit. Switching "% 1" to an amount redraws its HALO at once.
TEST_F(FuncOptDlgTest, CheckBoxesAndTheRedrawOfTheDiscountAmount) {
  func_key tip = ReadFuncKey(232);
  tip.ubStatus1 = 0x02;  // PERCENTAGE
  tip.ubStatus2 = 0x00;
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 231, 1, &tip, sizeof tip), 0);
  func_key pcnt = ReadFuncKey(157);
  const uint8_t amount[4] = {0x00, 0x01, 0x23, 0x45};
  std::memcpy(pcnt.aubAmount, amount, 4);
  pcnt.ubStatus2 = 0x00;  // PERCENT
  ASSERT_EQ(PutFileRec(F_FUNCKEY, 156, 1, &pcnt, sizeof pcnt), 0);
  std::vector<std::string> halo;
  Run(232, {[&](QDialog& editor) {
              for (const char* box : {"FuncOptSub_CBtn1", "FuncOptSub_CBtn6"}) {
                auto* c = editor.findChild<QCheckBox*>(box);
                ASSERT_NE(c, nullptr) << box;
                EXPECT_FALSE(c->isChecked());
                QTest::mouseClick(c, Qt::LeftButton);
              }
              EXPECT_EQ(ReadFuncKey(232).ubStatus1, 0x06);
              EXPECT_EQ(ReadFuncKey(232).ubStatus2, 0x02);
              QTest::mouseClick(editor.findChild<QCheckBox*>("FuncOptSub_CBtn1"), Qt::LeftButton);
              EXPECT_EQ(ReadFuncKey(232).ubStatus1, 0x02);
              rec_.QueueAnswer("157");
              Click("FuncOpt_LvlNo_Btn");
            },
            [&](QDialog& editor) {
              auto* value = editor.findChild<QPushButton*>("FuncOptSub_Btn_1b");  // item 3, HALO
              ASSERT_NE(value, nullptr);
              halo.push_back(value->text().toStdString());
              auto* kind = editor.findChild<QPushButton*>("FuncOptSub_Btn_1g");  // item 8, AMOUNT / PERCENT
              ASSERT_NE(kind, nullptr);
              QTest::mouseClick(kind, Qt::LeftButton);
              halo.push_back(value->text().toStdString());
              Click("FuncOpt_Close");
            }});
  EXPECT_EQ(halo, (std::vector<std::string>{"12.345", "00123.45"}));
  EXPECT_TRUE(FkOn(ReadFuncKey(157), fk::pcnt::kAmount));
}

// A key script on this data root after the sign-on of employee 1. Returns
// what the terminal showed.
std::string ScriptOnRoot(const std::string& root, const std::string& steps) {
  return KeyscriptOnRoot(root, "clock 2026-12-13 10:30\ndigits 1\nkey 40\n" + steps).shown;
}

std::string SaleOnRoot(const std::string& root) {
  return ScriptOnRoot(root, "plu 1\ndigits 50\nkey 18\ndigits 100\nkey 18\n");
}

TEST_F(FuncOptDlgTest, DisableUnderTenderingSetHereRefusesTheUnderTender) {
  ASSERT_EQ(SaleOnRoot(root_.path()).find("err -71"), std::string::npos);
  Run(18, {[&](QDialog& editor) {
        auto* toggle = editor.findChild<QPushButton*>("FuncOptSub_Btn_1g");
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->text().toStdString(), "NO");
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(toggle->text().toStdString(), "YES");
        Click("FuncOpt_Close");
      }});
  EXPECT_TRUE(FkOn(ReadFuncKey(18), fk::tender::kDisableUnderTender));
  const std::string shown = SaleOnRoot(root_.path());
  EXPECT_NE(shown.find("err -71"), std::string::npos) << shown;
}

// "FUNCTION IS INACTIVE" set on "% 1" in the editor refuses the key in the
// next sale.
TEST_F(FuncOptDlgTest, InactiveSetHereRefusesTheDiscount) {
  const std::string steps = "plu 1\nkey 157\n";
  ASSERT_EQ(ScriptOnRoot(root_.path(), steps).find("err -29"), std::string::npos);
  Run(157, {[&](QDialog& editor) {
        auto* toggle = editor.findChild<QPushButton*>("FuncOptSub_Btn_1d");  // item 5
        ASSERT_NE(toggle, nullptr);
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(toggle->text().toStdString(), "YES");
        Click("FuncOpt_Close");
      }});
  EXPECT_TRUE(FkOn(ReadFuncKey(157), fk::pcnt::kInactive));
  const std::string shown = ScriptOnRoot(root_.path(), steps);
  EXPECT_NE(shown.find("err -29"), std::string::npos) << shown;
}

// "DISABLE OPEN A NEW CHECK?" set on RECALL CHK1, on the editor's second
// tab, refuses a check number that is not yet open.
TEST_F(FuncOptDlgTest, DisableNewCheckSetHereRefusesANewNumber) {
  uint8_t smode[512] = {};
  ASSERT_GE(GetFileRec(F_SMODE_OPT, 0, 1, smode, sizeof smode), 0);
  smode[8] = 0x01;  // this terminal keeps the guest checks of track 1
  ASSERT_EQ(PutFileRec(F_SMODE_OPT, 0, 1, smode, sizeof smode), 0);
  const std::string before = ScriptOnRoot(root_.path(), "digits 12\nkey 197\nplu 1\nkey 18\n");
  ASSERT_EQ(before.find("err"), std::string::npos) << before;
  Run(197, {[&](QDialog& editor) {
        auto* tabs = editor.findChild<QTabWidget*>("FuncOptSub_TabMain");
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(1);
        auto* toggle = editor.findChild<QPushButton*>("FuncOptSub_Btn_2f");  // item 16
        ASSERT_NE(toggle, nullptr);
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(toggle->text().toStdString(), "YES");
        Click("FuncOpt_Close");
      }});
  EXPECT_TRUE(FkOn(ReadFuncKey(197), fk::recall::kDisableNew));
  const std::string shown = ScriptOnRoot(root_.path(), "digits 13\nkey 197\n");
  EXPECT_NE(shown.find("err -79"), std::string::npos) << shown;
}

}  // namespace
