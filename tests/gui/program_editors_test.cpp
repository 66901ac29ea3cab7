// The editors that the program-mode editors open, as installed in the main
// window's program.
#include "gui/program_editors.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

#include "gui/entry/dialog_fixture.h"
#include "gui/entry/modal_driver.h"
#include "gui/gui_bridge.h"
#include "program/options/func_opt_dlg.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/func_key.h"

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
  ModalDriver drive({
      [](QDialog&) {},  // the function key dialog; its key editor opens over it
      [&](QDialog& editor) {
        auto* b = editor.findChild<QPushButton*>("FuncOptSub_Btn_1h");
        ASSERT_NE(b, nullptr);
        shown = b->text();
        QTest::mouseClick(b, Qt::LeftButton);
      },
      [&](QDialog& tare) {
        if (auto* t = tare.findChild<QLabel*>("JobPayEdit_Label")) tareTitle = t->text();
        QTest::keyClick(&tare, Qt::Key_Escape);
      },
      [&](QDialog&) {
        heldUnder = ubMacroStop;  // the tare table left, the option editor still open
        if (subFuncOpt) subFuncOpt->FuncOpt_Close_clicked();
      },
  });
  int ended = -1;
  EXPECT_TRUE(RunFuncOptDlg(nullptr, kScale - 1, 0, 0, false, &ended));
  EXPECT_FALSE(drive.hung);
  EXPECT_EQ(shown.toStdString(), "SET TARE WEIGHTS");
  EXPECT_TRUE(drive.boxes.empty());
  EXPECT_EQ(tareTitle.toStdString(), "TARE WEIGHT PROGRAMMING");
  EXPECT_EQ(heldUnder, 1);
  const func_key after = ReadFuncKey(kScale);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

}  // namespace
