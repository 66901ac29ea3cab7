// The touch-key designer driven as an installer drives it: screens chosen,
// keys selected, coloured, reshaped and given codes, the list trailer set,
// and keys and screens copied onto ranges of screens; what it leaves in
// KEYLNK and NLU, and what the main window then draws from the active copy.
#include <QTabWidget>

#include "engine/core/func_list_stack.h"
#include "entry/select_func_dlg.h"
#include "key_designer_fixture.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/sysvars.h"

namespace {

using keylayout::kShapeBig;
using keylayout::kShapeBlank;
using keylayout::kShapeNormal;
using keylayout::kShapeTall;
using keylayout::kShapeWide;

TEST_F(KeyDesignerTest, OpensOnTheMainScreenAndPagesTheScreenList) {
  S_KeyRelocationDlg& dlg = Open();
  EXPECT_EQ(dlg.currentScreen(), 0);
  EXPECT_EQ(dlg.selectedKey(), 0);
  EXPECT_EQ(Child<QTabWidget>(&dlg, "S_KeyRelocation_tabWidget")->currentIndex(), 3);
  EXPECT_FALSE(Child<QPushButton>(&dlg, "S_KeyRelocation_item1_button")->isFlat());
  EXPECT_TRUE(Child<QPushButton>(&dlg, "S_KeyRelocation_item2_button")->isFlat());
  EXPECT_EQ(Text("S_KeyRelocation_Screen2_button"), "0.MAIN SCREEN");
  EXPECT_FALSE(Child<QPushButton>(&dlg, "S_KeyRelocation_Link_button")->isEnabled());
  // Column 4 and rows 6 and 7 are neither drawn nor selectable.
  EXPECT_FALSE(Child<QPushButton>(&dlg, "S_KeyRelocation_item5_button")->isVisible());
  EXPECT_FALSE(Child<QPushButton>(&dlg, "S_KeyRelocation_item31_button")->isVisible());

  std::vector<std::string> lines = ListLines("S_KeyRelocation_listBox2");
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], "000 - MAIN SCREEN");
  EXPECT_EQ(lines[15], "015 - SCREEN 15");
  Press("S_KeyRelocation_PageUp2_button");
  EXPECT_EQ(ListLines("S_KeyRelocation_listBox2")[0], "000 - MAIN SCREEN");
  for (int i = 0; i < 13; ++i) Press("S_KeyRelocation_PageDn2_button");
  lines = ListLines("S_KeyRelocation_listBox2");
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines.front(), "192 - SCREEN 192");
  EXPECT_EQ(lines.back(), "200 - SCREEN 200");

  // A touch on a line shows that screen with its trailer.
  func_list s200 = Screen(200);
  keylayout::SetKeyLink(&s200, 17);
  Store(200, s200);
  TouchLine("S_KeyRelocation_listBox2", 8);
  EXPECT_EQ(dlg.currentScreen(), 200);
  EXPECT_EQ(Text("S_KeyRelocation_Screen2_button"), "200.SCREEN 200");
  EXPECT_TRUE(Child<QPushButton>(&dlg, "S_KeyRelocation_Link_button")->isEnabled());
  EXPECT_EQ(Text("S_KeyRelocation_Link_button"), "017");
  Press("S_KeyRelocation_ScreenDn_button");  // nothing past the last screen
  EXPECT_EQ(dlg.currentScreen(), 200);
  Press("S_KeyRelocation_ScreenUp_button");
  EXPECT_EQ(dlg.currentScreen(), 199);
  bridge_.QueueAnswer("0");
  Press("S_KeyRelocation_Screen2_button");
  EXPECT_EQ(dlg.currentScreen(), 0);
}

// A key moved, recoloured and reshaped in the designer is drawn that way on
// the main window once its screen is opened there.
TEST_F(KeyDesignerTest, MovedRecolouredReshapedKeyReachesTheActiveCopyAfterClose) {
  func_list before = Screen(1);
  before.uwKeyCode[0] = 18;  // CASH on key 0
  Store(1, before);
  int result = -1;
  {
    S_KeyRelocationDlg dlg;
    result = DialogTest::Run(dlg, [&] {
      auto* list = dlg.findChild<QListWidget*>("S_KeyRelocation_listBox2");
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
      // Key 0 is reset, key 6 gets CASH from the FUNCTION list, red, double width.
      bridge_.QueueAnswer("yes");
      QTest::mouseClick(dlg.findChild<QPushButton*>("S_KeyRelocation_Reset_button"), Qt::LeftButton);
      QTest::mouseClick(dlg.findChild<QPushButton*>("S_KeyRelocation_item7_button"), Qt::LeftButton);
      dlg.findChild<QTabWidget*>("S_KeyRelocation_tabWidget")->setCurrentIndex(2);
      int row = 0;
      while (FuncNumInfo[size_t(row)] != 18) ++row;
      for (int p = 0; p < row / 16; ++p)
        QTest::mouseClick(dlg.findChild<QPushButton*>("S_KeyRelocation_PageDn1_button"), Qt::LeftButton);
      auto* codes = dlg.findChild<QListWidget*>("S_KeyRelocation_listBox1");
      QTest::mouseClick(codes->viewport(), Qt::LeftButton, {},
                        codes->visualItemRect(codes->item(row % 16)).center());
      QTest::mouseClick(dlg.findChild<QPushButton*>("S_KeyRelocation_BtnColor_button_18"), Qt::LeftButton);
      QTest::mouseClick(dlg.findChild<QPushButton*>("S_KeyRelocation_type3_Button"), Qt::LeftButton);
      EXPECT_EQ(dlg.findChild<QPushButton*>("S_KeyRelocation_item7_button")->width(), 204);
      EXPECT_FALSE(dlg.findChild<QPushButton*>("S_KeyRelocation_item8_button")->isVisible());
      QTest::mouseClick(dlg.findChild<QPushButton*>("S_KeyRelocation_close_button"), Qt::LeftButton);
    });
  }
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(ubMacroStop.load(), 0);
  const func_list after = Screen(1);
  EXPECT_EQ(after.uwKeyCode[0], 0);
  EXPECT_EQ(after.ubFlag[0], kKeyPlain);
  EXPECT_EQ(after.uwKeyCode[6], 18);
  EXPECT_EQ(after.ubColor[6], 17);
  EXPECT_EQ(after.ubFlag[6], kKeyPlain | kKeyDoubleWidth);
  EXPECT_EQ(after.ubFlag[7], kKeyCoveredPlain);

  // FUNC.LIST# 1 on the register fills the active copy the main window draws.
  ctx_->swEmpNo = 1;
  RegisterTest::Key(243, "1");
  func_list active;
  std::memcpy(&active, pxData + sysvar::kActiveFuncList, sizeof active);
  EXPECT_EQ(std::memcmp(&active, &after, sizeof active), 0);
  char captions[kFuncListKeys * kCaptionLen] = {};
  ASSERT_EQ(FillFuncList(ctx_, 300, captions, kCaptionLen, nullptr, nullptr, 0), 0);
  EXPECT_EQ(std::string(captions + 6 * kCaptionLen), "CASH");
  EXPECT_EQ(std::string(captions), "");
  ctx_->swEmpNo = 0;
}

// An edit waiting in the working copy is written to the screen and key it
// was made on before anything reloads the working copy.
TEST_F(KeyDesignerTest, PendingChangeIsWrittenBeforeAnyReload) {
  S_KeyRelocationDlg& dlg = Open(1);
  bridge_.QueueAnswer("7");
  Press("S_KeyRelocation_Link_button");
  EXPECT_EQ(Text("S_KeyRelocation_Link_button"), "7");
  EXPECT_TRUE(dlg.pending());
  // A shape change redraws the grid: the KEY LINK must survive it.
  PressKey(0);
  Shape(kShapeBlank);
  EXPECT_EQ(keylayout::KeyLink(Screen(1)), 7);
  EXPECT_EQ(Text("S_KeyRelocation_Link_button"), "007");

  // A colour of key 3 followed by a touch on key 7 goes to key 3.
  PressKey(3);
  Child<QPushButton>(&dlg, "S_KeyRelocation_item4_button");
  bridge_.QueueAnswer("3");
  Press("S_KeyRelocation_SelectNum_button");
  Press("S_KeyRelocation_Multi_button");
  EXPECT_EQ(Text("S_KeyRelocation_Multi_button"), "YES");
  PressKey(7);
  EXPECT_EQ(keylayout::NumChoice(Screen(1)), 3);
  EXPECT_EQ(Screen(1).ubListOpt & kListItemMult, kListItemMult);
  // Followed by a screen change, the change is written to the old screen.
  Press("S_KeyRelocation_AllowDone_button");
  const uint8_t old_options = Screen(1).ubListOpt;
  Press("S_KeyRelocation_ScreenDn_button");
  EXPECT_EQ(dlg.currentScreen(), 2);
  EXPECT_EQ(Screen(1).ubListOpt, old_options ^ kListDoneExit);
  EXPECT_EQ(dlg.selectedKey(), 0);

  // In MULTI CHECK mode the pending change is the whole screen: written
  // first, it neither undoes a shape given next nor is lost to it.
  Press("S_KeyRelocation_MultiCheck_checkBox");
  PressKey(5);
  bridge_.QueueAnswer("9");
  Press("S_KeyRelocation_Link_button");
  Shape(kShapeBlank);
  EXPECT_EQ(keylayout::KeyLink(Screen(2)), 9);
  EXPECT_EQ(Screen(2).ubFlag[5] & kKeyCovered, kKeyCovered);
  Press("S_KeyRelocation_close_button");
  EXPECT_EQ(keylayout::KeyLink(Screen(2)), 9);
  EXPECT_EQ(Screen(2).ubFlag[5] & kKeyCovered, kKeyCovered);
}

TEST_F(KeyDesignerTest, ColourMovesTheSelectionToTheNextDrawnKey) {
  S_KeyRelocationDlg& dlg = Open(2);
  Press("S_KeyRelocation_Auto1_CheckBox");
  PressKey(3);
  Colour(5);
  EXPECT_EQ(Screen(2).ubColor[3], 5);
  EXPECT_EQ(dlg.selectedKey(), 5);  // key 4 lies in column 4
  PressKey(28);
  Colour(6);
  EXPECT_EQ(Screen(2).ubColor[28], 6);
  EXPECT_EQ(dlg.selectedKey(), 28);
  // White text goes through the working copy the same way.
  Press("S_KeyRelocation_FontColor_button_1");
  EXPECT_EQ(Screen(2).ubFlag[28] & kKeyWhiteText, kKeyWhiteText);
}

// Shape requests that do not fit change nothing; the others lay the key
// and its neighbours out as the main window will cover them.
TEST_F(KeyDesignerTest, ShapesThatDoNotFitAreRefused) {
  struct Case {
    const char* what;
    int key, shape;
    int preset_key;  // -1: a plain screen
    uint8_t preset_flag;
  } const cases[] = {
      {"wide in column 3", 3, kShapeWide, -1, 0},
      {"big in column 3", 3, kShapeBig, -1, 0},
      {"tall in row 5", 25, kShapeTall, -1, 0},
      {"big in row 5", 26, kShapeBig, -1, 0},
      {"wide over a covered key", 0, kShapeWide, 1, kKeyCoveredPlain},
      {"wide over a tall key", 0, kShapeWide, 1, kKeyPlain | kKeyDoubleHeight},
      {"tall over a wide key", 0, kShapeTall, 5, kKeyPlain | kKeyDoubleWidth},
      {"big over a tall key below-right", 0, kShapeBig, 6, kKeyPlain | kKeyDoubleHeight},
      {"blank on a big key", 0, kShapeBlank, 0, kKeyPlain | kKeyDoubleWidth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    func_list l{};
    for (uint8_t& f : l.ubFlag) f = kKeyPlain;
    if (c.preset_key >= 0) l.ubFlag[c.preset_key] = c.preset_flag;
    func_list t = l;
    EXPECT_FALSE(keylayout::ChangeShape(&t, c.key, c.shape));
    EXPECT_EQ(std::memcmp(&t, &l, sizeof t), 0);
  }
}

TEST_F(KeyDesignerTest, BigKeyMadeNormalAgainShowsItsNeighboursAndBlankKeysStayVisible) {
  func_list s = Screen(3);
  for (int k = 0; k < kFuncListKeys; ++k) {
    s.uwKeyCode[k] = uint16_t(k + 1);
    s.ubFlag[k] = kKeyPlain;
  }
  Store(3, s);
  S_KeyRelocationDlg& dlg = Open(3);
  PressKey(0);
  Shape(kShapeBig);
  func_list l = Screen(3);
  EXPECT_EQ(l.ubFlag[0], kKeyPlain | kKeyDoubleWidth | kKeyDoubleHeight);
  for (int k : {1, 5, 6}) EXPECT_EQ(l.ubFlag[k], kKeyCoveredPlain) << k;
  EXPECT_FALSE(Child<QPushButton>(&dlg, "S_KeyRelocation_item2_button")->isVisible());
  EXPECT_EQ(Child<QPushButton>(&dlg, "S_KeyRelocation_item1_button")->size(), QSize(204, 156));

  // RESET refuses a big key without a question.
  Press("S_KeyRelocation_Reset_button");
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Screen(3).uwKeyCode[0], 1);

  Shape(kShapeNormal);
  l = Screen(3);
  for (int k : {0, 1, 5, 6}) EXPECT_EQ(l.ubFlag[k], kKeyPlain) << k;
  EXPECT_TRUE(Child<QPushButton>(&dlg, "S_KeyRelocation_item2_button")->isVisible());
  EXPECT_EQ(l.uwKeyCode[1], 2);

  // A blank key is hidden on the main window but stays touchable here.
  PressKey(10);
  Shape(kShapeBlank);
  EXPECT_EQ(Screen(3).ubFlag[10], kKeyCoveredPlain);
  EXPECT_EQ(Screen(3).uwKeyCode[10], 11);
  EXPECT_TRUE(Child<QPushButton>(&dlg, "S_KeyRelocation_item11_button")->isVisible());
  Shape(kShapeNormal);
  EXPECT_EQ(Screen(3).ubFlag[10], kKeyPlain);

  // A reset of a normal key leaves a plain key with nothing on it.
  PressKey(12);
  Colour(9);
  bridge_.QueueAnswer("yes");
  Press("S_KeyRelocation_Reset_button");
  l = Screen(3);
  EXPECT_EQ(l.uwKeyCode[12], 0);
  EXPECT_EQ(l.ubColor[12], 0);
  EXPECT_EQ(l.ubFlag[12], kKeyPlain);
}

TEST_F(KeyDesignerTest, ApplyKeyCopiesAPluKeyToARangeSkippingBigTargets) {
  func_list s = Screen(3);
  s.uwKeyCode[2] = keycode::kPlu;
  s.ubColor[2] = 12;
  s.ubFlag[2] = kKeyPlain | kKeyWhiteText | kKeyDoubleHeight;
  s.ubFlag[7] = kKeyCoveredPlain;
  Store(3, s);
  uint8_t plu[9];
  Plu(4711, plu);
  keylayout::WriteNlu(3, 2, plu);
  func_list five = Screen(5);
  five.ubFlag[2] = kKeyPlain | kKeyDoubleWidth;
  five.uwKeyCode[2] = 18;
  Store(5, five);
  func_list six = Screen(6);
  six.ubFlag[7] = kKeyPlain | kKeyDoubleWidth;  // the tall shape does not fit on 6
  Store(6, six);

  Open(3);
  PressKey(2);
  PressWithRange("S_KeyRelocation_Shape_button", "4", "6");
  const std::vector<uint8_t> want(plu, plu + 9);
  func_list four = Screen(4);
  EXPECT_EQ(four.uwKeyCode[2], keycode::kPlu);
  EXPECT_EQ(four.ubColor[2], 12);
  EXPECT_EQ(four.ubFlag[2], kKeyPlain | kKeyWhiteText | kKeyDoubleHeight);
  EXPECT_EQ(four.ubFlag[7] & kKeyCovered, kKeyCovered);
  EXPECT_EQ(Nlu(4, 2), want);
  EXPECT_EQ(Screen(5).uwKeyCode[2], 18);  // big target kept
  EXPECT_NE(Nlu(5, 2), want);
  six = Screen(6);
  EXPECT_EQ(six.uwKeyCode[2], keycode::kPlu);
  EXPECT_EQ(six.ubFlag[2], kKeyPlain | kKeyWhiteText);  // content, no shape
  EXPECT_EQ(Nlu(6, 2), want);
}

TEST_F(KeyDesignerTest, CopyScreenWritesTheWholeRecordAndItsPluCodes) {
  func_list main = Screen(0);
  keylayout::SetKeyLink(&main, 9);
  keylayout::SetNumChoice(&main, 2);
  main.ubListOpt = kListBgImage;
  Store(0, main);
  uint8_t plu[9];
  Plu(815, plu);
  keylayout::WriteNlu(0, 4, plu);
  Open(0);
  PressWithRange("S_KeyRelocation_Copy_button", "5", "6");
  for (int t : {5, 6}) {
    const func_list l = Screen(t);
    EXPECT_EQ(std::memcmp(&l, &main, sizeof l), 0) << t;
    EXPECT_EQ(Nlu(t, 4), std::vector<uint8_t>(plu, plu + 9)) << t;
  }
  EXPECT_NE(keylayout::KeyLink(Screen(7)), 9);
}

// No range reaches past screen 200: what lies behind KEYLNK stays as it is.
TEST_F(KeyDesignerTest, RangesStopAtTheLastScreen) {
  rkbd_lnk keyboard_before[2], keyboard_after[2];
  ASSERT_EQ(GetFileRec(F_RKBDLNK, 0, 2, keyboard_before), 1);
  func_list main = Screen(0);
  main.uwKeyCode[0] = 42;
  Store(0, main);
  EXPECT_EQ(keylayout::ApplyKeyToScreens(0, 0, 199, 250, true), 2);
  EXPECT_EQ(keylayout::CopyScreenToScreens(0, 198, 999), 3);
  EXPECT_EQ(keylayout::CopyScreenToScreens(0, 201, 205), 0);
  ASSERT_EQ(GetFileRec(F_RKBDLNK, 0, 2, keyboard_after), 1);
  EXPECT_EQ(std::memcmp(keyboard_before, keyboard_after, sizeof keyboard_after), 0);
  EXPECT_EQ(Screen(200).uwKeyCode[0], 42);

  // The range dialog takes no screen past 200 either.
  const func_list one = Screen(1);
  Open(0);
  Lines();
  PressWithRange("S_KeyRelocation_Copy_button", "", "250");
  bool refused = false;
  for (const std::string& line : Lines()) refused = refused || line.find("250 refused") != std::string::npos;
  EXPECT_TRUE(refused);
  const func_list one_after = Screen(1);
  EXPECT_EQ(std::memcmp(&one, &one_after, sizeof one), 0);
  ASSERT_EQ(GetFileRec(F_RKBDLNK, 0, 2, keyboard_after), 1);
  EXPECT_EQ(std::memcmp(keyboard_before, keyboard_after, sizeof keyboard_after), 0);
}

}  // namespace
