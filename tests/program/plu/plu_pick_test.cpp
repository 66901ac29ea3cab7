// The PLU picker driven by clicks, keys and scans: the entry pad, a code
// typed, a PLU key touched, an in-store code, a scan on a pseudo-terminal
// serial port, a new code created from the defaults, the screens paged, and
// what closing gives back; with 65000 PLUs any is found by its code.
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "devices/serial_port.h"
#include "devices/serial_rx.h"
#include "engine/register/key_input.h"
#include "entry/func_key_text.h"
#include "platform/pty_fixture.h"
#include "plu_pick_fixture.h"
#include "program/plu/pick_common.h"
#include "store/default_pgm.h"
#include "store/func_list.h"
#include "store/mem_alloc.h"
#include "store/non_plu.h"
#include "support/entry/timers.h"

namespace {

class PluPickTest : public PluPickFixture {};

TEST_F(PluPickTest, EntryPadKeepsAFreshZeroAndAtMostEighteenDigits) {
  std::vector<std::string> shown;
  const auto note = [&](QDialog& d) { shown.push_back(Shown(d, "SelectPlu_Num_Disp")); };
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuAddChange, 1, {[&](QDialog& d) {
                     note(d);
                     Click(d, "SelectPlu_Num_DZero");  // on a fresh entry: still "0"
                     note(d);
                     Type(d, "5");
                     Click(d, "SelectPlu_Num_DZero");
                     note(d);
                     for (int i = 0; i < 3; ++i) Click(d, "SelectPlu_Num_Back");
                     note(d);
                     Type(d, "7");  // the fresh "0" is replaced
                     note(d);
                     Type(d, "123456789012345678");  // a 19th digit is not taken
                     note(d);
                     Key(d, Qt::Key_Backspace);
                     Key(d, Qt::Key_9);
                     note(d);
                     Key(d, 1000 + 24);  // CLEAR
                     note(d);
                     Key(d, Qt::Key_Escape);
                   }}));
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "0", "500", "0", "7", "712345678901234567", "712345678901234569",
                                             "0"}));
}

TEST_F(PluPickTest, NewCodeUnderAddAndChangeIsCreatedFromTheDefaults) {
  const int before = PluCount();
  ASSERT_FALSE(Exists(4711));
  std::string editor, title;
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuAddChange, 1, {[&](QDialog& d) {
                                                       Click(d, "SelectPlu_OK");  // the fresh "0": BAD VALUE
                                                       Type(d, "4711");
                                                       Click(d, "SelectPlu_OK");  // the editor, below
                                                       EXPECT_EQ(Shown(d, "SelectPlu_Num_Disp"), "0");
                                                       Key(d, Qt::Key_Escape);
                                                     },
                                                     [&](QDialog& d) {
                                                       editor = d.objectName().toStdString();
                                                       title = Shown(d, "PluPgm_Title");
                                                       Key(d, 1000 + 37);
                                                     }}));
  EXPECT_EQ(editor, "P_PluPgmDlg");
  EXPECT_NE(title.find("4711"), std::string::npos) << title;
  const std::vector<std::string> lines = rec_.TakeLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "errbox -4 BAD VALUE"), lines.end());
  EXPECT_EQ(PluCount(), before + 1) << "PLU 4711 and no PLU 0";
  price_plu_main plu{};
  ASSERT_GE(Record(4711, &plu), 0);
  EXPECT_STREQ(std::string(plu.acDesc, strnlen(plu.acDesc, 20)).c_str(), "PLU4711");
  EXPECT_EQ(plu.ubGroup, 0x01);
  EXPECT_EQ(plu.aubStatus[0], 0x00);
  EXPECT_EQ(plu.aubStatus[1], 0x01);
  EXPECT_EQ(plu.ubFlags, kPluPreset | kPluOverride);
  EXPECT_EQ(plu.axLevel[0].ubLevel, 1);
  EXPECT_FALSE(Exists(0));
}

TEST_F(PluPickTest, NewCodeUnderDeleteIsNotFoundAndNotCreated) {
  const int before = PluCount();
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3, {[&](QDialog& d) {
                     Type(d, "4711");
                     Key(d, Qt::Key_Return);
                     Key(d, Qt::Key_Escape);
                   }}));
  EXPECT_EQ(Tagged("errbox"), std::vector<std::string>{"errbox -37 NO DATA"});
  EXPECT_EQ(PluCount(), before);
}

// MAIN key 1a as a PLU key of PLU 7, 1b as a PLU key without a code, 1c
// as the key of SCREEN 2, 1d empty.
void TouchKeys() {
  func_list main{};
  ASSERT_EQ(GetFileRec(F_KEYLNK, 0, 1, &main, sizeof main), 1);
  main.uwKeyCode[0] = keycode::kPlu;
  main.uwKeyCode[1] = keycode::kPlu;
  main.uwKeyCode[2] = keycode::Screen(2);
  main.uwKeyCode[3] = 0;
  for (int k = 0; k < 4; ++k) main.ubFlag[k] = kKeyPlain;
  ASSERT_EQ(PutFileRec(F_KEYLNK, 0, 1, &main, sizeof main), 0);
  nlu_rec nlu{};
  nlu.aubPluCode[8] = 0x07;
  ASSERT_EQ(PutFileRec(F_NLU, 0, 1, &nlu, paxFileTab[F_NLU].size), 0);
  nlu = nlu_rec{};
  ASSERT_EQ(PutFileRec(F_NLU, 1, 1, &nlu, paxFileTab[F_NLU].size), 0);
}

TEST_F(PluPickTest, TouchedPluKeyOpensTheDeleteDialogForItsPlu) {
  TouchKeys();
  std::string list;
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3,
                   {[&](QDialog& d) {
                      Click(d, "SelectPlu_Item_1b");  // no PLU programmed: NOT PLU
                      Click(d, "SelectPlu_Item_1d");  // empty key: NOT PLU
                      Click(d, "SelectPlu_Item_1a");  // the delete dialog, below
                      Click(d, "SelectPlu_Item_1c");  // SCREEN 2
                      list = Shown(d, "SelectPlu_Btn_List");
                      Key(d, 1000 + 37);
                    },
                    [&](QDialog& d) {
                      EXPECT_EQ(d.objectName().toStdString(), "P_PluDeleteDlg");
                      EXPECT_EQ(Shown(d, "PluDelete_PluNo1_Btn"), "000000000000000007");
                      EXPECT_EQ(Shown(d, "PluDelete_Desc_Btn"), "PLU7");
                      EXPECT_EQ(Shown(d, "PluDelete_GrpLink_Btn"), "GROUP1");
                      EXPECT_EQ(Shown(d, "PluDelete_StsLink_Btn"), "PLU STS 1");
                      rec_.QueueAnswer("yes");
                      Click(d, "PluDelete_Delete");
                    }}));
  EXPECT_FALSE(Exists(7));
  EXPECT_EQ(Tagged("errbox"), (std::vector<std::string>{"errbox -138 NOT PLU", "errbox -138 NOT PLU"}));
  EXPECT_EQ(list, "SCREEN 2");
}

TEST_F(PluPickTest, TouchedPluKeyWithoutRecordIsCreatedOnlyUnderAddAndChange) {
  TouchKeys();
  uint8_t seven[9];
  Code(7, seven);
  price_plu_main plu{};
  std::memcpy(plu.aubPluCode, seven, 9);
  ASSERT_EQ(SramMngPLU(kPluOpDelete, &plu), 0);
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuStock, 1, {[&](QDialog& d) {
                     Click(d, "SelectPlu_Item_1a");
                     Key(d, Qt::Key_Escape);
                   }}));
  EXPECT_EQ(Tagged("errbox"), std::vector<std::string>{"errbox -37 NO DATA"});
  EXPECT_FALSE(Exists(7));
  std::string editor;
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuAddChange, 1,
                   {[&](QDialog& d) {
                      Click(d, "SelectPlu_Item_1a");  // the editor, below
                      Key(d, Qt::Key_Escape);
                    },
                    [&](QDialog& d) {
                      editor = d.objectName().toStdString();
                      Key(d, 1000 + 37);
                    }}));
  EXPECT_EQ(editor, "P_PluPgmDlg");
  EXPECT_TRUE(Exists(7));
}

// In-store codes of prefix 20: five item digits, five price digits, no
// check digit of the price: "20 12345 00250 c" stands for the item
// "20 12345 00000" with its own check digit.
TEST_F(PluPickTest, InStoreCodeSelectsThePluOfItsItemCode) {
  const uint8_t format[4] = {5, 5, 0, 2};
  ASSERT_EQ(PutFileRec(F_NON_PLU, 1, 1, format, paxFileTab[F_NON_PLU].size), 0);
  std::string item = "201234500000";
  item += char('0' + MakeCD(item.c_str()));
  price_plu_main plu{};
  ASSERT_EQ(pluprog::CodeFromDigits(item, plu.aubPluCode), 0);
  NewPluDftSet(&plu);
  ASSERT_EQ(SramMngPLU(kPluOpAdd, &plu), 0);
  std::string shown;
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3, {[&](QDialog& d) {
                                                    Type(d, "2012345002508");
                                                    Click(d, "SelectPlu_OK");  // the delete dialog, below
                                                    Key(d, Qt::Key_Escape);
                                                  },
                                                  [&](QDialog& d) {
                                                    shown = Shown(d, "PluDelete_PluNo1_Btn");
                                                    Click(d, "PluDelete_Cancel");
                                                  }}));
  EXPECT_EQ(shown, "00000" + item);
}

// A scanned line that is no number never becomes a PLU code.
TEST_F(PluPickTest, ScannedCodeThatDoesNotConvertIsRefusedAndCreatesNothing) {
  const int before = PluCount();
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuAddChange, 1, {[&](QDialog& d) {
                     std::strcpy(ctx_->acEntry, "12A4");
                     EmitObrActive();
                     AdvanceTimers(&d, 100);
                     Key(d, Qt::Key_Escape);
                   }}));
  EXPECT_EQ(Tagged("errbox"), std::vector<std::string>{"errbox -4 BAD VALUE"});
  EXPECT_EQ(PluCount(), before);
}

// A scanner on serial port 2 (a pseudo-terminal): the barcode's bytes pass
// the receive task and the hand-off to the open picker, which looks the
// code up.
class PluPickScanTest : public PluPickFixture {
 protected:
  static constexpr int kPort = 2;
  void SetUp() override {
    PluPickFixture::SetUp();
    ASSERT_TRUE(pty_.ok());
    pty_.UseFor(kPort);
    uint8_t rec[kPortRecSize];
    ASSERT_EQ(GetFileRec(F_PORT_TBL, uint16_t(kPort - 1), 1, rec), 1);
    rec[kPortKind] = uint8_t(kDevScanner);
    rec[kPortType] = 0;
    ASSERT_EQ(PutFileRec(F_PORT_TBL, uint16_t(kPort - 1), 1, rec), 0);
    for (int port = 1; port <= kSerRxPorts; ++port) InitSerialPort(port);
    StartSasr();
    InitSerialPorts();
    // The timer task's part: a line in the scanner ring goes to the screen.
    QObject::connect(&handOff_, &QTimer::timeout, [this] {
      if (xTempSeialBuff.uwRead != xTempSeialBuff.uwWrite) GetTempSerialBuff(ctx_);
    });
    handOff_.start(5);
  }
  void TearDown() override {
    handOff_.stop();
    CloseSerialPorts();
    PluPickFixture::TearDown();
  }
  Pty pty_;
  QTimer handOff_;
};

TEST_F(PluPickScanTest, BarcodeOnTheSerialPortOpensTheDialogForItsPlu) {
  std::string shown;
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3, {[&](QDialog& d) {
                                                    ASSERT_TRUE(pty_.Write("A0000007\r"));
                                                    // The delete dialog comes from the picker's loop.
                                                    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 30000));
                                                    Key(d, Qt::Key_Escape);
                                                  },
                                                  [&](QDialog& d) {
                                                    shown = Shown(d, "PluDelete_PluNo1_Btn");
                                                    Click(d, "PluDelete_Cancel");
                                                  }}));
  EXPECT_EQ(shown, "000000000000000007");
  EXPECT_EQ(ubObrSm, 0) << "the scan's hold is given back";
  EXPECT_EQ(ubMacroStop, 0);
}

// However the picker is left, the menu code pushed for it, the macro
// hold-off and the keyboard level are given back.
TEST_F(PluPickTest, ClosingGivesBackTheMenuCodeMacroHoldAndKeyboardLevel) {
  const struct {
    const char* how;
    std::function<void(QDialog&)> close;
  } cases[] = {
      {"DONE", [](QDialog& d) { Key(d, 1000 + 37); }},
      {"CANCEL", [](QDialog& d) { Key(d, 1000 + 16); }},
      {"Escape", [](QDialog& d) { Key(d, Qt::Key_Escape); }},
      {"CLOSE", [](QDialog& d) { Click(d, "SelectPlu_Close"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ctx_->ubKbdLevel = 1;
    uint8_t levelInside = 0, holdInside = 0;
    ASSERT_TRUE(Pick(SelectPluDlg::kMenuStock, 2, {[&](QDialog& d) {
                       holdInside = ubMacroStop;
                       Key(d, 1000 + 61);  // KEYBD LVL3
                       levelInside = ctx_->ubKbdLevel;
                       c.close(d);
                     }}));
    EXPECT_EQ(holdInside, 1);
    EXPECT_EQ(levelInside, 3);
    EXPECT_EQ(ubMacroStop, 0);
    EXPECT_EQ(ctx_->ubKbdLevel, 1);
    EXPECT_EQ(ctx_->uwPgmDepth, 0);
    EXPECT_EQ(ctx_->auwPgmPath[0], SelectPluDlg::kMenuAddChange) << "30 is never popped";
  }
}

TEST_F(PluPickTest, ScreensPageRoundAndTheListPicksOne) {
  std::vector<std::string> lists;
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuAddChange, 1, {[&](QDialog& d) {
                     const auto note = [&] { lists.push_back(Shown(d, "SelectPlu_Btn_List")); };
                     note();
                     Click(d, "SelectPlu_PageUp");  // MAIN -> SCREEN 200
                     note();
                     Key(d, Qt::Key_PageDown);  // -> MAIN
                     note();
                     Key(d, 1000 + 95);  // -> SCREEN 1
                     note();
                     rec_.QueueAnswer("0");
                     Click(d, "SelectPlu_Btn_List");
                     note();
                     rec_.QueueAnswer("17");
                     Click(d, "SelectPlu_Btn_List");
                     note();
                     Key(d, Qt::Key_Escape);
                   }}));
  EXPECT_EQ(lists, (std::vector<std::string>{"MAIN SCREEN", "SCREEN 200", "MAIN SCREEN", "SCREEN 1", "MAIN SCREEN",
                                             "SCREEN 17"}));
}

// A PLU key of the physical keyboard (its position kept by the keyboard
// layer) at keyboard levels 1 and 2, and a PLU chosen by the descriptor search.
TEST_F(PluPickTest, KeyboardPluKeysAndTheSearchChooseAPlu) {
  uint8_t code[9];
  Code(9, code);
  ASSERT_EQ(PutFileRec(F_RKBDNLU, 4, 1, code, sizeof code), 0);  // level 1, position 5
  Code(12, code);
  ASSERT_EQ(PutFileRec(F_RKBDNLU, kKbdSlots + 4, 1, code, sizeof code), 0);  // level 2, position 5
  ctx_->ubKbdLevel = 1;
  xAlphaOverlay = 5;
  std::vector<std::string> shown;
  const auto show = [&](QDialog& d) {
    shown.push_back(Shown(d, "PluDelete_Desc_Btn"));
    Click(d, "PluDelete_Cancel");
  };
  // Each choice opens the delete dialog over the picker, answered by `show`.
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3, {[&](QDialog& d) {
                                                    Key(d, 1000 + keycode::kKbdPlu);
                                                    Key(d, 1000 + 60);  // KEYBD LVL2
                                                    Key(d, 1000 + keycode::kKbdPlu);
                                                    rec_.QueueAnswer("8");
                                                    Click(d, "SelectPlu_Srch_Btn");
                                                    Key(d, Qt::Key_Escape);
                                                  },
                                                  show, show, show}));
  EXPECT_EQ(shown, (std::vector<std::string>{"PLU9", "PLU12", "PLU8"}));
  EXPECT_EQ(ctx_->ubKbdLevel, 1);
}

// The title names the modifiers pressed as the level options say, and a
// digit keyed after them drops them unless they apply to the code entry.
TEST_F(PluPickTest, ModifierKeysNameThemselvesInTheTitle) {
  const std::string m1 = FuncKeyText(136, KeyTextForm::kPlain).toStdString();
  const std::string m2 = FuncKeyText(137, KeyTextForm::kPlain).toStdString();
  const struct {
    bool overwrite, history;
    std::string title;
  } cases[] = {
      {false, true, "SELECT PLU (" + m1 + " " + m2 + " )"},
      {true, true, "SELECT PLU (" + m2 + " )"},
      {false, false, "SELECT PLU (" + m2 + ")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    uint8_t level[64] = {};
    ASSERT_EQ(GetFileRec(F_LEVEL_OPT, 0, 1, level, sizeof level), 1);
    level[1] = uint8_t((level[1] & ~0x60) | (c.overwrite ? 0x40 : 0));
    level[4] = uint8_t((level[4] & ~0x04) | (c.history ? 0x04 : 0));
    ASSERT_EQ(PutFileRec(F_LEVEL_OPT, 0, 1, level, paxFileTab[F_LEVEL_OPT].size), 0);
    std::string title, afterDigit;
    ASSERT_TRUE(Pick(SelectPluDlg::kMenuAddChange, 1, {[&](QDialog& d) {
                       Key(d, 1000 + 136);
                       Key(d, 1000 + 137);
                       title = Shown(d, "SelectPlu_Label");
                       Type(d, "1");
                       afterDigit = Shown(d, "SelectPlu_Label");
                       Key(d, Qt::Key_Escape);
                     }}));
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(afterDigit, "SELECT PLU");
    ctx_->ulModiFlags = 0;
  }
}

// Option 57: only screens with a programmed PLU key are shown, a key that
// the picker does not draw (row 8, column e) counting too.
TEST_F(PluPickTest, OnlyScreensWithPluKeysArePagedUnderOption57) {
  uint8_t general[256] = {};
  ASSERT_EQ(GetFileRec(F_GENERAL_OPT, 0, 1, general, sizeof general), 1);
  general[102] |= 0x08;
  ASSERT_EQ(PutFileRec(F_GENERAL_OPT, 0, 1, general, paxFileTab[F_GENERAL_OPT].size), 0);
  ASSERT_GE(ZeroRec(F_NLU, 0, paxFileTab[F_NLU].max), 0);
  const auto plu = [](int screen, int key) {
    func_list list{};
    ASSERT_EQ(GetFileRec(F_KEYLNK, uint16_t(screen), 1, &list, sizeof list), 1);
    list.uwKeyCode[key] = keycode::kPlu;
    list.ubFlag[key] = kKeyPlain;
    ASSERT_EQ(PutFileRec(F_KEYLNK, uint16_t(screen), 1, &list, sizeof list), 0);
    nlu_rec nlu{};
    nlu.aubPluCode[8] = 0x01;
    ASSERT_EQ(PutFileRec(F_NLU, uint16_t(kFuncListKeys * screen + key), 1, &nlu, paxFileTab[F_NLU].size), 0);
  };
  plu(0, 0);
  std::vector<std::string> lists;
  const auto walk = [&](QDialog& d) {
    lists.push_back(Shown(d, "SelectPlu_Btn_List"));
    Click(d, "SelectPlu_PageDn");
    lists.push_back(Shown(d, "SelectPlu_Btn_List"));
    Click(d, "SelectPlu_PageUp");
    lists.push_back(Shown(d, "SelectPlu_Btn_List"));
    Key(d, Qt::Key_Escape);
  };
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuAddChange, 1, {walk}));  // PLU keys on MAIN only: MAIN stays
  plu(5, 39);
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuAddChange, 1, {walk}));
  EXPECT_EQ(lists, (std::vector<std::string>{"MAIN SCREEN", "MAIN SCREEN", "MAIN SCREEN", "MAIN SCREEN", "SCREEN 5",
                                             "MAIN SCREEN"}));
}

// A scan while the screen saver is shown wakes the display first and is
// looked up about a second later.
TEST_F(PluPickTest, ScanUnderTheScreenSaverIsLookedUpAfterWaking) {
  bool waiting = false, lookedUp = false;
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3, {[&](QDialog& d) {
                                                    rec_.SetSaverShown(true);
                                                    std::strcpy(ctx_->acEntry, "7");
                                                    EmitObrActive();
                                                    AdvanceTimers(&d, 300);
                                                    waiting = !lookedUp;
                                                    rec_.SetSaverShown(false);
                                                    // The delete dialog comes from the picker's loop.
                                                    ASSERT_TRUE(QTest::qWaitFor([&] { return lookedUp; }, 30000));
                                                    Key(d, Qt::Key_Escape);
                                                  },
                                                  [&](QDialog& d) {
                                                    lookedUp = true;
                                                    Click(d, "PluDelete_Cancel");
                                                  }}));
  EXPECT_TRUE(waiting) << "looked up while the display was still waking";
}

// 65000 PLUs, the most a record number allows: the first, a middle and the
// last are found by their codes.
TEST_F(PluPickTest, AnyOf65000PlusIsFoundByItsCode) {
  constexpr int kPlus = 65000;
  alloc_para a = *MemAllocRec();
  a.ulPlus = kPlus;
  ubDoNotMakePlu = 1;
  ASSERT_GE(Apply(a), 0);
  ubDoNotMakePlu = 0;
  const auto codeOf = [](int i) { return uint64_t(100000000000) + uint64_t(i) * 13; };
  const size_t size = size_t(PluRecSize());
  std::vector<uint8_t> batch(size * 1000);
  for (int first = 0; first < kPlus; first += 1000) {
    std::fill(batch.begin(), batch.end(), 0);
    for (int i = 0; i < 1000; ++i) {
      price_plu_main p{};
      Code(codeOf(first + i), p.aubPluCode);
      NewPluDftSet(&p);
      std::memcpy(batch.data() + size_t(i) * size, &p, size);
    }
    ASSERT_EQ(InMngPlu(kPluOpAdd, 1000, batch.data()), 0);
  }
  ASSERT_EQ(PluCount(), kPlus);
  std::vector<std::string> shown;
  // Each code keyed opens the delete dialog over the picker.
  std::vector<Step> steps{[&](QDialog& d) {
    for (int i : {kPlus - 1, 0, kPlus / 2}) {
      Type(d, std::to_string(codeOf(i)));
      Click(d, "SelectPlu_OK");
    }
    Key(d, Qt::Key_Escape);
  }};
  for (int i = 0; i < 3; ++i) {
    steps.push_back([&](QDialog& d) {
      shown.push_back(Shown(d, "PluDelete_PluNo1_Btn"));
      Click(d, "PluDelete_Cancel");
    });
  }
  ASSERT_TRUE(Pick(SelectPluDlg::kMenuDelete, 3, steps));
  EXPECT_EQ(shown, (std::vector<std::string>{"000000100000844987", "000000100000000000", "000000100000422500"}));
}

}  // namespace
