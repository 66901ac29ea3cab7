// The editors that the program-mode editors open, as installed in the main
// window's program.
#include "gui/program_editors.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

#include "entry/dialog_fixture.h"
#include "entry/select_func_dlg.h"
#include "gui/gui_bridge.h"
#include "program/macro/p_funcmacrodlg.h"
#include "program/options/func_opt_dlg.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/func_key.h"
#include "support/entry/answers.h"

namespace {

class ProgramEditorsTest : public DialogTest {
 protected:
  void TearDown() override {
    SetFuncOptHooks({});
    SetBridge(nullptr);
    DialogTest::TearDown();
  }
};

// "SET TARE WEIGHTS" of the scale key opens the tare weight table, and
// changes nothing in the key's record.
TEST_F(ProgramEditorsTest, TareWeightsOfTheScaleKeyOpenTheTareTableAndChangeNothing) {
  constexpr int kScale = 208;
  GuiBridge gui;
  SetBridge(&gui);
  InstallProgramEditors();
  const func_key before = ReadFuncKey(kScale);
  QString shown, tareTitle;
  int heldUnder = -1;
  Answers drive;
  drive.CloseEveryBox()
      .Then("P_FuncOptDlg")  // the function key dialog; its key editor opens over it
      .Then("P_FuncOptSubDlg",
            [&](QDialog& editor) {
              auto* b = editor.findChild<QPushButton*>("FuncOptSub_Btn_1h");
              ASSERT_NE(b, nullptr);
              shown = b->text();
              QTest::mouseClick(b, Qt::LeftButton);
              heldUnder = ubMacroStop;  // the tare table left, the option editor still open
              if (subFuncOpt) subFuncOpt->FuncOpt_Close_clicked();
            })
      .Then("QDialog", [&](QDialog& tare) {
        if (auto* t = tare.findChild<QLabel*>("JobPayEdit_Label")) tareTitle = t->text();
        QTest::keyClick(&tare, Qt::Key_Escape);
      });
  int ended = -1;
  EXPECT_TRUE(RunFuncOptDlg(nullptr, kScale - 1, 0, 0, false, &ended));
  EXPECT_FALSE(drive.hung());
  EXPECT_EQ(shown.toStdString(), "SET TARE WEIGHTS");
  EXPECT_TRUE(drive.boxTexts().empty());
  EXPECT_EQ(tareTitle.toStdString(), "TARE WEIGHT PROGRAMMING");
  EXPECT_EQ(heldUnder, 1);
  const func_key after = ReadFuncKey(kScale);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// The program menu's macro key list opens the macro editor for a touched row
// and for a typed macro key, and stays open under it until CLOSE.
TEST_F(ProgramEditorsTest, TheMacroKeyListOpensTheMacroEditor) {
  GuiBridge gui;
  SetBridge(&gui);
  InstallProgramEditors();
  std::vector<std::string> titles;
  std::vector<int> held;
  auto editor = [&](QDialog& d) {
    ASSERT_NE(qobject_cast<P_FuncMacroDlg*>(&d), nullptr);
    titles.push_back(d.findChild<QLabel*>("FuncMacro_Label")->text().toStdString());
    held.push_back(ubMacroStop);
    QKeyEvent done(QEvent::KeyPress, 1037, Qt::NoModifier);
    QCoreApplication::sendEvent(&d, &done);
  };
  Answers drive;
  drive.CloseEveryBox()
      .Then("SelectFuncDlg",
            [&](QDialog& list) {
              ClickButtons(list, {"SelectFunc_Item_c"});
              QKeyEvent macro7(QEvent::KeyPress, 1407, Qt::NoModifier);
              QCoreApplication::sendEvent(&list, &macro7);
              held.push_back(ubMacroStop);
              ClickButtons(list, {"SelectFunc_Close"});
            })
      .Then("P_FuncMacroDlg", editor)
      .Then("P_FuncMacroDlg", editor);
  EXPECT_EQ(GetItemList(SelectFuncDlg::kMacroKeys, 0, 0, 0), -302);
  EXPECT_FALSE(drive.hung());
  EXPECT_EQ(titles, (std::vector<std::string>{"MACRO KEY# 3 PROGRAMMING", "MACRO KEY# 7 PROGRAMMING"}));
  EXPECT_EQ(held, (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(drive.boxTexts().empty());
  EXPECT_EQ(ubMacroStop, 0);
}

}  // namespace
