// Openers of other subsystems' screens as the engine and the menus reach
// them, the terminal-number setting, and the PLU barcode label.
#include "devices/net_setup.h"
#include "gui/bridge_openers.h"

#include <QListWidget>
#include <QPushButton>
#include <cstring>
#include <functional>
#include <string>

#include "devices/label.h"
#include "devices/serial_port.h"
#include "engine/sale/xtime.h"
#include "engine/sale/plu_barcode.h"
#include "entry/dialog_fixture.h"
#include "gui/gui_bridge.h"
#include "platform/pty_fixture.h"
#include "store/context.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/shell_state.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"

namespace {

// Drives screens through the engine-side opener functions and checks what came up, what state held
// meanwhile and what was left behind. Tests of real dialogs use the GuiBridge installed by the
// fixture; the barcode label tests swap in the scripted bridge_ and read back the lines it noted.
// An opener returns only once its dialog has ended, so the Answers steps are queued before the
// call, and their lambdas copy out whatever has to be checked as it stood while the dialog was
// open. Tests share the record files, options and context, and several put changed values back at
// their end.
class BridgeOpenersTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&gui_);
  }
  void TearDown() override {
    // gui_ is destroyed with the fixture, after TearDown, so the bridge pointer is taken back
    // before it can dangle.
    SetBridge(nullptr);
    DialogTest::TearDown();
  }
  GuiBridge gui_;
};

TEST_F(BridgeOpenersTest, TouchTestOpensTheTouchScreenUntilItsCloseButton) {
  std::string opened;
  Answers drive;
  // The step names only the base class; which screen actually opened is told by the object name.
  drive.CloseEveryBox().Then("QDialog", [&](QDialog& d) {
    opened = d.objectName().toStdString();
    ClickButtons(d, {"S_TouchTest_button_Close"});
  });
  DspTouchTest();
  EXPECT_EQ(opened, "TouchTestDlg");
  EXPECT_TRUE(drive.boxTexts().empty());
  EXPECT_FALSE(drive.hung());
}

// The network line test stands without a parent and asks its range first;
// cancelling the first prompt closes it.
TEST_F(BridgeOpenersTest, IrcSysTestAsksItsRangeWithoutAParent) {
  Answers drive;
  // The step for IrcTestDlg does nothing, leaving that screen open so that its own range prompt
  // can come up over it and be rejected by the next step.
  drive.CloseEveryBox().Then("IrcTestDlg").Then("Input_Num_Dlg", [](QDialog& d) { d.reject(); });
  DspIrcSysTest();
  std::vector<std::string> seen;
  bool hasParent = true;
  for (const ShownDialog& d : drive.shown()) {
    // Message boxes are left out, so seen holds just the test screen and its prompts. Two entries
    // then mean that no second prompt followed the cancelled one.
    if (d.dialog == "ConfirmDlg") continue;
    if (seen.empty()) hasParent = d.parented;
    seen.push_back(d.name);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "IrcTestDlg");
  EXPECT_FALSE(hasParent);
  EXPECT_FALSE(drive.hung());
}

TEST_F(BridgeOpenersTest, XTimeScreenHoldsTheKeyScanAndTheDialogFlagOnlyWhileOpen) {
  uint8_t compWhileOpen = 0;
  bool flagWhileOpen = false;
  size_t stepsRun = 0;
  Answers drive;
  drive.CloseEveryBox().Then("XTimeDsp", [&](QDialog& d) {
    ++stepsRun;
    // Both values are read inside the step because they are back at 0 and false once
    // XTimeDisplayMain returns.
    compWhileOpen = Shell().ModeWait();
    flagWhileOpen = DialogOpenFlag();
    ClickButtons(d, {"XTimeDspClose"});
  });
  XTimeDisplayMain();
  EXPECT_EQ(stepsRun, 1u) << "the X/TIME screen stood and was closed";
  EXPECT_EQ(compWhileOpen, 2);
  EXPECT_TRUE(flagWhileOpen);
  EXPECT_EQ(Shell().ModeWait(), 0);
  EXPECT_FALSE(DialogOpenFlag());
}

TEST_F(BridgeOpenersTest, SplitScreenWithoutSplitChecksAllocatedOpensNothing) {
  alloc_para a = *MemAllocRec();
  // Only the split-check bit is cleared in a copy of the record; the rest of the allocation stays
  // as programmed.
  a.ubFlags1 &= uint8_t(~kAllocSoftCheck);
  ASSERT_GE(PutFileRec(F_MEM_ALLOC, 0, 1, &a), 0);
  ctx_->ubChkOpen1 = 1;
  Answers drive;
  drive.CloseEveryBox();
  EXPECT_EQ(GraphicSplit(ctx_, 2), -164);
  // Timers are run on before the checks, so a box or screen opened late by a timer would still be
  // noticed.
  AdvanceTimers(nullptr, 10);
  EXPECT_TRUE(drive.boxTexts().empty());
  EXPECT_EQ(ctx_->ubSplitScreen, 0);
  ctx_->ubChkOpen1 = 0;
}

// The proposal is the screen's working copy while its screen stands; the
// programmed record is never written, refused or not.
TEST_F(BridgeOpenersTest, RefusedMemoryAllocationProposalRestoresTheRecord) {
  // A copy by value, since the record behind the pointer is what gets compared later.
  const alloc_para before = *MemAllocRec();
  alloc_para proposal = before;
  // Flipping all eight bits makes the proposal differ from the record whatever it holds: 0x05
  // would become 0xFA.
  proposal.ubFlags1 ^= 0xFF;
  bool proposalShown = false;
  size_t stepsRun = 0;
  Answers drive;
  drive.CloseEveryBox().Then("MemAllocDlg", [&](QDialog& d) {
    ++stepsRun;
    proposalShown = MemAllocProposal() != nullptr && MemAllocProposal()->ubFlags1 == proposal.ubFlags1 &&
                    std::memcmp(MemAllocRec(), &before, sizeof before) == 0;
    ClickButtons(d, {"S_MemAlloc_No_button"});
  });
  EXPECT_EQ(ResetMemAlloc(reinterpret_cast<uint8_t*>(&proposal)), -34);
  EXPECT_TRUE(proposalShown);
  EXPECT_EQ(stepsRun, 1u) << "the allocation screen stood and was cancelled";
  EXPECT_EQ(std::memcmp(MemAllocRec(), &before, sizeof before), 0);
  EXPECT_TRUE(drive.boxTexts().empty());
}

TEST_F(BridgeOpenersTest, TerminalNumberTakesOneToThirtyTwoAndAppliesIt) {
  const int present = GetRegNum();
  Answers drive;
  // One step makes all three entries, because the same dialog stays open after each refusal.
  drive.CloseEveryBox().Then("Input_Num_Dlg", [](QDialog& d) {
    // 33 and 0 are refused in a box over the entry, which stays open.
    ClickButtons(d, {"Input_Num_3", "Input_Num_3", "Input_Num_OK"});
    ClickButtons(d, {"Input_Num_Zero", "Input_Num_OK"});
    ClickButtons(d, {"Input_Num_5", "Input_Num_OK"});
  });
  EXPECT_EQ(DspIrcRegSetting(), 0);
  EXPECT_EQ(QString::fromStdString(drive.shown().front().text), QString::number(present)) << "the preset";
  EXPECT_EQ(drive.boxTexts().size(), 2u) << "33 and 0 refused";
  EXPECT_EQ(GetRegNum(), 5);

  Answers cancel;
  // A 9 is typed before closing, so the number still being 5 afterwards shows that a cancelled
  // entry is dropped.
  cancel.CloseEveryBox().Click("Input_Num_Dlg", {"Input_Num_9", "Input_Num_Close"});
  EXPECT_EQ(DspIrcRegSetting(), -302);
  EXPECT_EQ(GetRegNum(), 5);
  // The terminal number outlives the dialogs, so the one found at the start is set again.
  SetRegister(present);
}

TEST(PluBarcodeLine, CodeIsEighteenDigitsZeroFilledOnTheLeft) {
  const uint8_t code[9] = {0, 0, 0, 0, 0, 0, 0, 0x01, 0x23};
  // Left uninitialised on purpose of the last check: the zeros from byte 20 on must be written by
  // MakeBarcodeLine itself.
  uint8_t line[kBarcodeLineLen];
  MakeBarcodeLine(7, code, line);
  EXPECT_EQ(line[0], 25);
  EXPECT_EQ(line[1], 7);
  // Nine bytes give two digits each: seven zero bytes make 14 zeros, then 0x01 and 0x23 add
  // "0123".
  EXPECT_EQ(std::string(reinterpret_cast<char*>(line + 2), 18), "000000000000000123");
  for (int i = 20; i < kBarcodeLineLen; ++i) EXPECT_EQ(line[i], 0) << i;
}

// Scripted screen: what the label path asks and shows.
TEST_F(BridgeOpenersTest, BarcodeLabelAsksNothingWithoutTheOptionAndNothingPrintsWithoutAFormat) {
  SetBridge(&bridge_);
  const uint8_t code[9] = {0, 0, 0, 0, 0, 0, 0, 0x01, 0x23};
  label_prn first{};
  ASSERT_GE(PutFileRec(F_BAR_PRN, 0, 1, &first), 0);  // no default format
  uint16_t counter = 0;

  ASSERT_EQ(SetOpt(print::kEnableBarcodePrinting, 0), 0);
  // Reading the lines drops those noted so far, so the next read shows only what PrnPluBarcode
  // caused.
  Lines();
  EXPECT_EQ(PrnPluBarcode(ctx_, code, 1, 1, &counter), 0);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(counter, 0);

  ASSERT_EQ(SetOpt(print::kEnableBarcodePrinting, 1), 0);
  bridge_.QueueAnswer("cancel");
  EXPECT_EQ(PrnPluBarcode(ctx_, code, 1, 1, &counter), 0);
  EXPECT_EQ(Tagged(Lines(), "list 101").size(), 1u);
  EXPECT_EQ(counter, 0);

  // The handheld-order context asks nobody.
  EXPECT_EQ(PrnPluBarcode(GetORDpxgp(), code, 1, 1, &counter), 0);
  EXPECT_TRUE(Tagged(Lines(), "list 101").empty());
  EXPECT_EQ(counter, 0);
}

// The label printed at once, from the code of a print line (9 packed-BCD
// bytes) and from the PLU record of the program dialog: the printer gets the
// PLU's 13-digit barcode (GS k 67) either way.
TEST_F(BridgeOpenersTest, BarcodeLabelPrintsThePluCodeOnTheFormatsPrinter) {
  constexpr int kPort = 2;
  Pty pty;
  ASSERT_TRUE(pty.ok());
  uint8_t port[kPortRecSize] = {};
  ASSERT_GE(GetFileRec(F_PORT_TBL, kPort - 1, 1, port), 0);
  port[kPortKind] = kDevPrinter;
  port[kPortType] = 7;
  ASSERT_EQ(PutFileRec(F_PORT_TBL, kPort - 1, 1, port), 0);
  // The pseudo terminal takes the place of the port's device before the ports are initialised, so
  // the printed bytes can be read back here.
  pty.UseFor(kPort);
  InitSerialPorts();
  label_prn format{};
  format.ubPort = kPort;
  format.ubDefault = 1;
  ASSERT_EQ(PutFileRec(F_BAR_PRN, 0, 1, &format), 0);
  ASSERT_EQ(SetOpt(print::kEnableBarcodePrinting, 1), 0);

  // PLU 4006381333931; the line's code is exactly its 9 bytes.
  const uint8_t lineCode[9] = {0x00, 0x00, 0x04, 0x00, 0x63, 0x81, 0x33, 0x39, 0x31};
  price_plu_main plu{};
  std::memcpy(plu.aubPluCode, lineCode, sizeof lineCode);
  std::memset(plu.acDesc, ' ', sizeof plu.acDesc);
  plu.ubGroup = 0x01;
  plu.axLevel[0].ubLevel = 0x01;
  ASSERT_EQ(SramMngPLU(kPluOpAdd, &plu), 0);

  SetBridge(&bridge_);
  // The bytes are GS, k, 67 and the length 13. The digits are joined on as a separate string
  // because a hex escape takes in every hex digit after it, and "\x0d4006" would be read as one
  // escape.
  const std::string barcode = std::string("\x1dk\x43\x0d") + "4006381333931";
  struct Case {
    const char* what;
    const uint8_t* plu;
    int from_line;
  };
  // The same pointer argument is read in two ways: with from_line 1 it is the bare 9-byte code,
  // with 0 a whole PLU record. Both must give the same barcode.
  for (const Case& c : {Case{"code of a line", lineCode, 1},
                        Case{"PLU record", reinterpret_cast<const uint8_t*>(&plu), 0}}) {
    SCOPED_TRACE(c.what);
    uint16_t counter = 0;
    EXPECT_EQ(PrnPluBarcode(ctx_, c.plu, c.from_line, 0, &counter), 0);
    EXPECT_NE(pty.Drain().find(barcode), std::string::npos);
    EXPECT_TRUE(Tagged(Lines(), "errbox").empty());
  }
  // The ports are closed while pty still exists; it goes away at the end of the test.
  CloseSerialPorts();
}

}  // namespace

namespace {

// The designer's side-group picker: the PLU touched comes back, CANCEL
// gives -1.
TEST_F(BridgeOpenersTest, SideGroupPickerGivesThePluTouched) {
  for (const bool pick : {true, false}) {
    SCOPED_TRACE(pick ? "pick" : "cancel");
    Answers answers;
    answers.Then("PluList", [&](QDialog& d) {
      auto* list = d.findChild<QListWidget*>("PluListView");
      // The second row is chosen, so a picker that gave back the first PLU regardless would fail.
      // With fewer than two rows the step cancels, which ends the dialog and lets the check of rc
      // report it.
      if (pick && list->count() > 1) {
        // The click goes to the viewport, which is where a list view takes its mouse events and
        // whose coordinates visualItemRect uses.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(d.findChild<QPushButton*>("PluListOK"), Qt::LeftButton);
      } else {
        QTest::mouseClick(d.findChild<QPushButton*>("PluListCancel"), Qt::LeftButton);
      }
    });
    uint8_t code[9] = {};
    const int rc = GetSideGrpPluCode(code);
    if (!pick) {
      EXPECT_EQ(rc, -1);
      continue;
    }
    ASSERT_EQ(rc, 0);
    uint8_t second[9];
    // Index 1 is the row clicked, counted from 0, so its record must carry the code returned.
    ASSERT_GE(GetPLUCode(Inx2Rec(1), second), 0);
    EXPECT_EQ(std::memcmp(code, second, 9), 0);
  }
}

}  // namespace
