// A first start on a fresh data root: the register number is asked on the
// screen in the numeric entry dialog, keyed as an operator would; a refused
// answer says why and the number is asked again; the number given is stored
// and the memory is marked laid out, so the next start asks nothing.
#include <QLabel>
#include <QString>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine_init.h"
#include "gui/entry/modal_driver.h"
#include "gui/gui_bridge.h"
#include "platform/data_root.h"
#include "platform/sram.h"
#include "platform/test_support.h"
#include "store/bridge.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/startup.h"

namespace {

class FirstStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDataRoot(root_.path());
    ASSERT_TRUE(MakeDataRootDirs());
    ASSERT_TRUE(Start()) << "a fresh data root starts as a first start";
    InitSmsMain(1, 1);
    SetBridge(&gui_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    SramUnmap();
    pxData = nullptr;
    paxFileTab = nullptr;
  }
  // Maps the memory of the data root; true on a first start.
  bool Start() {
    bool first = false;
    EXPECT_EQ(StartMemory(root_.path(), &first), 0);
    return first;
  }

  TempRoot root_;
  GuiBridge gui_;
};

TEST_F(FirstStartTest, TheRegisterNumberIsAskedOnTheScreenUntilOneIsTaken) {
  QString title;
  ModalDriver drive({
      [&](QDialog& d) {
        title = d.findChild<QLabel*>("Input_Num_Label")->text();
        ClickAll(d, {"Input_Num_4", "Input_Num_Zero", "Input_Num_OK"});  // 40: out of range
      },
      [](QDialog& d) { ClickAll(d, {"Input_Num_Close"}); },  // closed without a number
      [](QDialog& d) { ClickAll(d, {"Input_Num_Zero", "Input_Num_OK"}); },
      [](QDialog& d) { ClickAll(d, {"Input_Num_1", "Input_Num_2", "Input_Num_OK"}); },
  });
  EXPECT_EQ(AskRegisterNumber(), 12);
  EXPECT_FALSE(drive.hung);
  EXPECT_EQ(drive.stepsRun(), 4u);
  EXPECT_EQ(title, "ENTER REGISTER#(1-32)");
  EXPECT_EQ(drive.boxes, (std::vector<std::string>{"RANGE OVER", "ENTRY REQUIRED", "RANGE OVER"}));
  EXPECT_EQ(GetRegNum(), 12);

  // Stored: the next start is a normal one on register 12.
  SramUnmap();
  EXPECT_FALSE(Start());
  LoadProgrammedData(0);
  EXPECT_EQ(GetRegNum(), 12);
}

}  // namespace
