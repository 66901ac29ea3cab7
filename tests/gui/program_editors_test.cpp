// The editors that the program-mode editors open, as installed in the main
// window's program.
#include "gui/program_editors.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

#include "gui/entry/dialog_fixture.h"
#include "gui/entry/modal_driver.h"
#include "gui/gui_bridge.h"
#include "program/options/func_opt_dlg.h"
#include "store/bridge.h"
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

// "SET TARE WEIGHTS" of the scale key says that its screen is still to
// come, and changes nothing in the key's record.
TEST_F(ProgramEditorsTest, TareWeightsOfTheScaleKeySayNotAvailableAndChangeNothing) {
  constexpr int kScale = 208;
  GuiBridge gui;
  SetBridge(&gui);
  InstallProgramEditors();
  const func_key before = ReadFuncKey(kScale);
  QString shown;
  ModalDriver drive({
      [](QDialog&) {},  // the function key dialog; its key editor opens over it
      [&](QDialog& editor) {
        auto* b = editor.findChild<QPushButton*>("FuncOptSub_Btn_1h");
        ASSERT_NE(b, nullptr);
        shown = b->text();
        QTest::mouseClick(b, Qt::LeftButton);
      },
      [](QDialog&) {
        if (subFuncOpt) subFuncOpt->FuncOpt_Close_clicked();
      },
  });
  int ended = -1;
  EXPECT_TRUE(RunFuncOptDlg(nullptr, kScale - 1, 0, 0, false, &ended));
  EXPECT_FALSE(drive.hung);
  EXPECT_EQ(shown.toStdString(), "SET TARE WEIGHTS");
  ASSERT_EQ(drive.boxes.size(), 1u);
  EXPECT_EQ(drive.boxes[0], "TARE WEIGHT PROGRAMMING\nNOT AVAILABLE YET");
  const func_key after = ReadFuncKey(kScale);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

}  // namespace
