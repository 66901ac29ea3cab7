// A first start on a fresh data root: the register number is asked on the
// screen in the numeric entry dialog, keyed as an operator would; a refused
// answer says why and the number is asked again; the number given is stored
// and the memory is marked laid out, so the next start asks nothing.
#include <QLabel>
#include <QString>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/register/engine_init.h"
#include "gui/gui_bridge.h"
#include "platform/data_root.h"
#include "platform/settings.h"
#include "platform/sram.h"
#include "platform/test_support.h"
#include "store/bridge.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/startup.h"
#include "support/entry/answers.h"

namespace {

class FirstStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDataRoot(root_.path());
    ASSERT_TRUE(MakeDataRootDirs());
    UseLoopbackNetwork();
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
  // A refused number is shown in a box over the entry, which stays open for
  // the next; an entry closed without a number is asked again.
  Answers drive;
  drive.CloseEveryBox()
      .Then("Input_Num_Dlg",
            [&](QDialog& d) {
              title = d.findChild<QLabel*>("Input_Num_Label")->text();
              ClickButtons(d, {"Input_Num_4", "Input_Num_Zero", "Input_Num_OK"});  // 40: out of range
              ClickButtons(d, {"Input_Num_Close"});                                // closed without a number
            })
      .Then("Input_Num_Dlg", [](QDialog& d) {
        ClickButtons(d, {"Input_Num_Zero", "Input_Num_OK"});
        ClickButtons(d, {"Input_Num_1", "Input_Num_2", "Input_Num_OK"});
      });
  EXPECT_EQ(AskRegisterNumber(), 12);
  EXPECT_FALSE(drive.hung());
  EXPECT_TRUE(drive.Pending().empty());
  EXPECT_EQ(title, "ENTER REGISTER#(1-32)");
  EXPECT_EQ(drive.boxTexts(), (std::vector<std::string>{"RANGE OVER", "ENTRY REQUIRED", "RANGE OVER"}));
  EXPECT_EQ(GetRegNum(), 12);

  // Stored: the next start is a normal one on register 12.
  SramUnmap();
  EXPECT_FALSE(Start());
  LoadProgrammedData(0);
  EXPECT_EQ(GetRegNum(), 12);
}

// A normal start on a memory whose allocation record fails its checks: the
// screen says what is wrong, offers the allocation screen and then the
// default allocation; a yes lays it out with the old memory kept aside, a no
// leaves the memory as it is and the terminal does not start.
class BadAllocationAtStartTest : public FirstStartTest {
 protected:
  void SetUp() override {
    FirstStartTest::SetUp();
    ASSERT_EQ(FirstStartSetup(1), 0);
    alloc_para a = *MemAllocRec();
    a.uwPriceLevels = 9;
    std::memcpy(pxData + kMemAllocOffset, &a, sizeof a);
    SramUnmap();
    bool first = true;
    ASSERT_EQ(StartMemory(root_.path(), &first), kStartAllocationNotValid);
    image_.assign(reinterpret_cast<char*>(pubSram), reinterpret_cast<char*>(pubSram) + kSramSize);
  }
  bool ImageUnchanged() const {
    return std::memcmp(pubSram, image_.data(), kSramSize) == 0;
  }
  std::vector<char> image_;
};

TEST_F(BadAllocationAtStartTest, AYesLaysOutTheDefaultAllocationWithTheOldMemoryKept) {
  QString question, screen;
  Answers drive;
  drive.CloseEveryBox()
      .Then("MemAllocDlg",
            [&](QDialog& d) {
              screen = d.objectName();
              ClickButtons(d, {"S_MemAlloc_No_button"});
            })
      .Then("Confirm_yn_Dlg", [&](QDialog& d) {
        if (auto* label = d.findChild<QLabel*>("Confirm_yn_content_label")) question = label->text();
        ClickButtons(d, {"Confirm_yn_button_Yes"});
      });
  EXPECT_EQ(OfferNewAllocation(root_.path()), 0);
  EXPECT_FALSE(drive.hung());
  EXPECT_EQ(screen, "MemAllocDlg") << "the allocation screen over the proposal, cancelled";
  const std::vector<std::string> boxes = drive.boxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "THE MEMORY ALLOCATION IS NOT VALID:\n# OF PRICE LEVELS PER PLU IS 9, NOT 1-5 (BYTE 10)");
  EXPECT_EQ(question, "LAY OUT THE DEFAULT MEMORY ALLOCATION?\nTHE OLD MEMORY IS KEPT ASIDE.");
  EXPECT_EQ(boxes[1], "A NEW MEMORY ALLOCATION IS LAID OUT.\nTHE OLD MEMORY IS KEPT AS\nsram.img." + KeptMemoryStamp());
  EXPECT_EQ(int(MemAllocRec()->uwPriceLevels), 1);
  InitSmsMain(2, 1);
  EXPECT_EQ(GetRegNum(), 1) << "the fixed programming stays";

  // The next start is a normal one with nothing to say.
  SramUnmap();
  EXPECT_FALSE(Start());
  EXPECT_EQ(AllocationFault(), "");
}

TEST_F(BadAllocationAtStartTest, ANoLeavesTheMemoryAsItIsAndSaysTheTerminalCannotStart) {
  Answers drive;
  drive.CloseEveryBox().Click("MemAllocDlg", {"S_MemAlloc_No_button"}).No();
  EXPECT_LT(OfferNewAllocation(root_.path()), 0);
  ASSERT_EQ(drive.boxTexts().size(), 2u);
  EXPECT_EQ(drive.boxTexts()[1],
            "THE TERMINAL CANNOT START WITHOUT A VALID MEMORY ALLOCATION.\nTHE MEMORY IS LEFT AS IT IS.");
  EXPECT_TRUE(ImageUnchanged());
  EXPECT_EQ(KeptMemoryStamp(), "");
}

}  // namespace
