// The entry functions of the screen's bridge, reached as the engine reaches
// them (store/bridge.h with the GuiBridge installed) and answered on the
// dialogs with touches and terminal keys.
#include "gui/gui_bridge.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "engine/register/key_input.h"
#include "entry/dialog_fixture.h"
#include "entry/num_entry_dialog.h"
#include "entry/obr_manager.h"
#include "program/plu/p_pludeletedlg.h"
#include "store/employee_rec.h"
#include "store/input_rings.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "support/entry/answers.h"

namespace {

constexpr uint8_t kLockVoid = 193, kLockOff = 194, kLockReg = 195, kLockX = 196;

class BridgeEntryTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    SetBridge(&gui_);
  }
  void TearDown() override {
    SetBridge(nullptr);
    DialogTest::TearDown();
  }
  static void Keys(QDialog& d, std::initializer_list<int> codes) {
    for (int c : codes) Key(&d, c);
  }
  GuiBridge gui_;
};

TEST_F(BridgeEntryTest, NumberOutsideItsBoundsIsRefusedUntilOneFits) {
  // A refused number is shown in a box over the entry, which stays open for the next.
  size_t tries = 0;
  Answers drive;
  drive.CloseEveryBox().Then("Input_Num_Dlg", [&](QDialog& d) {
    tries += d.isVisible();
    ClickButtons(d, {"Input_Num_Zero", "Input_Num_OK"});
    tries += d.isVisible();
    Keys(d, {1003, 1003, 1090});  // 33 ENTER on the terminal's keys
    tries += d.isVisible();
    ClickButtons(d, {"Input_Num_1", "Input_Num_2", "Input_Num_OK"});
  });
  char result[8] = "x", text[] = "";
  EXPECT_EQ(GetNumInput("REGISTER", result, sizeof result, text, 1, 32, 2, 0, 0, 0, 0), 0);
  EXPECT_STREQ(result, "12");
  EXPECT_EQ(tries, 3u);
  EXPECT_EQ(drive.boxTexts().size(), 2u) << "one range error for 0 and one for 33";
  EXPECT_FALSE(drive.hung());
  EXPECT_EQ(ubMacroStop, 0);
  EXPECT_FALSE(DialogOpenFlag());
}

TEST_F(BridgeEntryTest, TitlePresetAndPasswordEchoReachTheDialogAndCancelLeavesTheBuffer) {
  QString title, shown;
  bool hidden = false;
  Answers drive;
  drive.CloseEveryBox().Then("Input_Num_Dlg", [&](QDialog& d) {
    title = d.findChild<QLabel*>("Input_Num_Label")->text();
    auto* field = d.findChild<QLineEdit*>("Input_Num_Disp");
    shown = field->text();
    hidden = field->echoMode() == QLineEdit::Password;
    ClickButtons(d, {"Input_Num_Close"});
  });
  char result[8] = "keep", text[] = "77";
  EXPECT_EQ(GetNumInput("PASSWORD", result, sizeof result, text, 0, 0, 4, 1, 0, 0, 0), -302);
  EXPECT_EQ(title, "PASSWORD");
  EXPECT_EQ(shown, "77");
  EXPECT_TRUE(hidden);
  EXPECT_STREQ(result, "keep");
}

// The manager password is asked with the mode-lock position in `dot`; a
// close counts as "manager required" only when the key was turned to a
// position other than VOID, X or Z.
TEST_F(BridgeEntryTest, ManagerPasswordClosedAnswersByTheModeLock) {
  struct Case {
    uint8_t lockAtClose;
    int expected;
  };
  for (const Case& c : {Case{kLockReg, -302}, Case{kLockOff, -32}, Case{kLockVoid, -302}, Case{kLockX, -302}}) {
    SCOPED_TRACE(int(c.lockAtClose));
    xComRgv[1] = kLockReg;
    Answers drive;
    drive.CloseEveryBox().Then("Input_Num_Dlg", [&](QDialog& d) {
      xComRgv[1] = c.lockAtClose;
      ClickButtons(d, {"Input_Num_Close"});
    });
    char result[8] = "", text[4] = "9";
    EXPECT_EQ(GetNumInput("MANAGER", result, sizeof result, text, 0, 0, 4, 1, kLockReg, 0, 249), c.expected);
    EXPECT_FALSE(drive.hung());
  }
}

TEST_F(BridgeEntryTest, ManagerPasswordTypedReturnsItAndMarksItTyped) {
  xComRgv[1] = kLockReg;
  Answers drive;
  drive.CloseEveryBox().Then("Input_Num_Dlg", [](QDialog& d) { Keys(d, {1004, 1002, 1090}); });
  char result[8] = "", text[4] = "9";
  EXPECT_EQ(GetNumInput("MANAGER", result, sizeof result, text, 0, 0, 4, 1, kLockReg, 0, 249), 0);
  EXPECT_STREQ(result, "42");
  EXPECT_EQ(text[0], char(Input_Num_Dlg::kTyped));
}

// The consolidation range is the programmed first and last terminal; six
// terminals a byte on the bits 0x02 0x04 0x08 0x20 0x40 0x80. A range that
// names no terminal (an end at 0, or inverted) is an error, never a
// consolidation over nobody.
TEST_F(BridgeEntryTest, ConsolidationRangeSetsTheBitsOfItsTerminals) {
  struct Case {
    int first, last;
    int result;
    uint8_t mask[6];
  };
  const Case cases[] = {
      {3, 8, 0, {0x08 | 0x20 | 0x40 | 0x80, 0x02 | 0x04, 0, 0, 0, 0}},
      {0, 8, -143, {}},
      {3, 0, -143, {}},
      {6, 2, -143, {}},
      {0, 0, -143, {}},
      {7, 7, 0, {0, 0x02, 0, 0, 0, 0}},
      {1, 32, 0, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0x06}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    ASSERT_EQ(SetOptBcd(smode::kIrcFromRegister, c.first), 0);
    ASSERT_EQ(SetOptBcd(smode::kIrcToRegister, c.last), 0);
    uint8_t mask[6];
    std::memset(mask, 0xFF, sizeof mask);
    EXPECT_EQ(GetRegSelect(ctx_, mask, 2), c.result);
    EXPECT_EQ(std::memcmp(mask, c.mask, 6), 0)
        << int(mask[0]) << " " << int(mask[1]) << " " << int(mask[5]);
  }
}

// The selection dialog's answer as the engine receives it (scripted screen).
TEST_F(BridgeEntryTest, SelectedTerminalsOrErrorWhenNoneChosen) {
  SetBridge(&bridge_);
  uint8_t mask[6];
  bridge_.QueueAnswer("1 9 32");
  EXPECT_EQ(GetRegSelect(ctx_, mask, 0), 0);
  const uint8_t chosen[6] = {0x02, 0x08, 0, 0, 0, 0x04};
  EXPECT_EQ(std::memcmp(mask, chosen, 6), 0);

  Lines();
  bridge_.QueueAnswer("0");  // accepted with nothing ticked: shown
  EXPECT_EQ(GetRegSelect(ctx_, mask, 0), -67);
  EXPECT_EQ(Tagged(Lines(), "errbox").size(), 1u);
  bridge_.QueueAnswer("cancel");  // closed: not shown
  EXPECT_EQ(GetRegSelect(ctx_, mask, 0), -67);
  EXPECT_TRUE(Tagged(Lines(), "errbox").empty());
}

TEST_F(BridgeEntryTest, TextEntryEditsThePresetAndHoldsTheScannerWhileOpen) {
  uint8_t obrWhileOpen = 0;
  Answers drive;
  drive.CloseEveryBox().Then("InputCharDlg", [&](QDialog& d) {
    obrWhileOpen = ubObrSm;
    QTest::keyClick(&d, Qt::Key_Backspace);
    QTest::keyClick(&d, Qt::Key_7);
    QTest::keyClick(&d, Qt::Key_Return);
  });
  char result[16] = "";
  EXPECT_EQ(GetStrInput("NAME", "AB", result, sizeof result, 10, 0, 0, 0), 0);
  EXPECT_STREQ(result, "A7");
  EXPECT_EQ(obrWhileOpen, 2);
  EXPECT_EQ(ubObrSm, 0);

  Answers cancel;
  cancel.CloseEveryBox().Click("InputCharDlg", {"InputChar_No_button"});
  std::strcpy(result, "keep");
  EXPECT_EQ(GetStrInput("NAME", "AB", result, sizeof result, 10, 0, 0, 0), -302);
  EXPECT_STREQ(result, "keep");
  EXPECT_EQ(ubObrSm, 0);

  // Asked by a running key: the key still holds the engine afterwards, so a
  // waiting key does not run inside it.
  ubObrSm = 2;
  Answers inKey;
  inKey.CloseEveryBox().Click("InputCharDlg", {"InputChar_Yes_button"});
  EXPECT_EQ(GetStrInput("NAME", "AB", result, sizeof result, 10, 0, 0, 0), 0);
  EXPECT_EQ(ubObrSm, 2);
  ubObrSm = 0;
}

// A barcode read on a scanner port while a PLU code prompt of program mode
// is open answers the prompt, as the receive task hands it to the screen.
TEST_F(BridgeEntryTest, ScannedBarcodeAnswersThePluCodePrompt) {
  constexpr int kPort = 2;
  uint8_t rec[kPortRecSize];
  ASSERT_EQ(GetFileRec(F_PORT_TBL, kPort - 1, 1, rec), 1);
  rec[kPortKind] = kDevScanner;
  rec[kPortType] = 0;
  ASSERT_EQ(PutFileRec(F_PORT_TBL, kPort - 1, 1, rec), 0);
  const uint8_t page = Shell().PageShown();
  Shell().SetPageShown(2);  // the program page, not the registration page
  std::string prompt, shown;
  Answers drive;
  drive.CloseEveryBox()
      .Then("P_PluDeleteDlg",
            [&](QDialog& d) {
              // The prompt opens over the dialog in the click and ends with the scan.
              ClickButtons(d, {"PluDelete_PluNo1_Btn"});
              shown = d.findChild<QPushButton*>("PluDelete_PluNo1_Btn")->text().toStdString();
              Key(&d, 1000 + 37);
            })
      .Then("QDialog", [&](QDialog& d) {
        prompt = d.objectName().toStdString();
        std::thread sasr([] {
          const std::string frame = "A012345678905\r";
          PutBytes232(kPort, reinterpret_cast<const uint8_t*>(frame.data()), int(frame.size()));
          Process232InData(kPort);
        });
        sasr.join();
      });
  P_PluDeleteDlg dlg(nullptr, nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
  dlg.mode = P_PluDeleteDlg::kModeRange;
  dlg.PluDelete_win_create();
  dlg.exec();
  Shell().SetPageShown(page);
  EXPECT_FALSE(drive.hung()) << "the scan did not answer the prompt";
  EXPECT_EQ(prompt, "Input_Num_Dlg");
  EXPECT_EQ(shown, "000000012345678905");
  EXPECT_EQ(ubObrSm, 0) << "the scanner hand-off stays held";
  EXPECT_TRUE(drive.boxTexts().empty());
}

TEST_F(BridgeEntryTest, AlphaTextShowsTheBufferAsTitleAndCancelKeepsIt) {
  QString title;
  Answers drive;
  drive.CloseEveryBox().Then("InputCharDlg", [&](QDialog& d) {
    title = d.findChild<QLabel*>("InputChar_Title_label")->text();
    ClickButtons(d, {"InputChar_No_button"});
  });
  char text[32] = "TABLE 7";
  EXPECT_EQ(GetAlphaText(ctx_, text, sizeof text, 20), 0);
  EXPECT_TRUE(title.contains("TABLE 7")) << title.toStdString();
  EXPECT_STREQ(text, "TABLE 7");
}

TEST_F(BridgeEntryTest, ReportListReturnsTheReportTouchedOrTyped) {
  Answers answers;
  answers.CloseEveryBox()
      .Click("SelectFuncDlg", {"SelectFunc_Item_b"})
      .Click("SelectFuncDlg", {"SelectFunc_Num_1", "SelectFunc_Num_2", "SelectFunc_OK"})
      .Click("SelectFuncDlg", {"SelectFunc_Close"});
  EXPECT_EQ(GetItemList(62, 0, 0, 0), 2);
  EXPECT_EQ(GetItemList(62, 0, 0, 0), 12);
  EXPECT_EQ(GetItemList(62, 0, 0, 0), -302);
  EXPECT_EQ(ubMacroStop, 0);
}

// A key of the function key browser opens its option editor; the browser
// stays open until CLOSE and gives no choice back. The key editor opens over
// the function key dialog from a timer of its own.
TEST_F(BridgeEntryTest, FunctionKeyBrowserOpensTheEditorAndGivesNoChoiceBack) {
  std::vector<std::string> seen;
  bool editorClosed = false;
  auto name = [](const QDialog& d) { return d.objectName().toStdString(); };
  Answers drive;
  drive.CloseEveryBox()
      .Then("SelectFuncDlg",
            [&](QDialog& d) {
              seen.push_back(name(d));
              ClickButtons(d, {"SelectFunc_Item_a"});  // the editor runs over the browser until it ends
              seen.push_back(name(d));
              ClickButtons(d, {"SelectFunc_Close"});
            })
      .Then("P_FuncOptDlg", [&](QDialog& d) { seen.push_back(name(d)); })
      .Then("P_FuncOptSubDlg", [&](QDialog& d) {
        seen.push_back(name(d));
        QKeyEvent done(QEvent::KeyPress, 1037, Qt::NoModifier);  // DONE closes the whole editor
        QCoreApplication::sendEvent(&d, &done);
        editorClosed = true;
      });
  EXPECT_EQ(GetItemList(40, 0, 0, 0), -302);
  EXPECT_TRUE(drive.boxTexts().empty());
  EXPECT_FALSE(drive.hung());
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[1].rfind("P_FuncOpt", 0), 0u) << seen[1];
  EXPECT_TRUE(editorClosed);
  EXPECT_EQ(seen.back(), seen.front());  // back in the browser, closed there
}

TEST_F(BridgeEntryTest, FixedAlphaTextMenuGivesTheEntryOrMinusOneWhenClosed) {
  struct Case {
    const char* button;
    int expected;
  };
  for (const Case& c : {Case{"PopupMenu_Close", -1}, Case{"PopupMenu_Btn[0]", 0}, Case{"PopupMenu_Btn[2]", 2}}) {
    SCOPED_TRACE(c.button);
    Answers drive;
    drive.CloseEveryBox().Click("popupmenuDlg", {c.button});
    EXPECT_EQ(UseFixedAlphaText(ctx_), c.expected);
    EXPECT_FALSE(drive.hung());
  }
}

// The menu stands on the right for an employee whose record puts the sale
// area there, unless the sign-on was made with the system password.
TEST_F(BridgeEntryTest, FixedAlphaTextMenuStandsOnTheSideOfTheEmployee) {
  ASSERT_EQ(Opt(smode::kSalesArea), 0);
  struct Case {
    uint8_t flags, sysPass;
    int x;
  };
  for (const Case& c : {Case{0x80, 0, 515}, Case{0x80, 1, 130}, Case{0x00, 0, 130}}) {
    SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.sysPass));
    cashier_rec emp{};
    std::memcpy(emp.acName, "ANNA", 4);
    emp.ubFlags = c.flags;
    ASSERT_EQ(PutFileRec(F_CASHIER, 0, 1, &emp), 0);
    ctx_->swEmpNo = 1;
    ctx_->ubSysPass = c.sysPass;
    int x = -1;
    Answers drive;
    drive.CloseEveryBox().Then("popupmenuDlg", [&](QDialog& d) {
      x = d.pos().x();
      ClickButtons(d, {"PopupMenu_Close"});
    });
    EXPECT_EQ(UseFixedAlphaText(ctx_), -1);
    EXPECT_EQ(x, c.x);
  }
  ctx_->swEmpNo = 0;
  ctx_->ubSysPass = 0;
}

TEST_F(BridgeEntryTest, RestoreResultsAndImageDownloadRunUntilTheirButtons) {
  const int results[3] = {1, -1, 1};
  size_t infoSteps = 0, downloadSteps = 0;
  Answers info;
  info.CloseEveryBox().Then("DspInfo", [&](QDialog& d) {
    ++infoSteps;
    ClickButtons(d, {"DspInfoClose"});
  });
  ShowDspInfo(results, sizeof results);
  EXPECT_EQ(infoSteps, 1u);
  EXPECT_FALSE(info.hung());

  uint8_t none[300] = {};
  Answers download;
  download.CloseEveryBox().Then("ProgressForm", [&](QDialog& d) {
    ++downloadSteps;
    ClickButtons(d, {"BitmapDownBtn"});
  });
  EXPECT_EQ(CreateProgress(13, none), 0);
  EXPECT_EQ(downloadSteps, 1u);
  EXPECT_FALSE(download.hung());
}

}  // namespace
