// The designer's editing of one key or of the marked keys: the key code
// picker, pictures, the key's own caption, font sizes in MULTI CHECK mode.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTabWidget>
#include <QDir>
#include <QPixmap>

#include "key_designer_fixture.h"
#include "platform/data_root.h"
#include "store/plu.h"

namespace {

// Drives the key layout designer through its own widgets and checks what reaches the stored
// func_list of a screen and the NLU entries holding the keys' PLU codes. Where a test needs
// particular keys, it stores them before Open, then presses keys and buttons and reads the result
// back with Screen, Nlu and Desc. Answers to modal dialogs and bridge questions are set up before
// the press that asks for them. Expectations read the store rather than the widgets wherever a
// key's code, flag or colour is concerned.
class KeyEditingTest : public KeyDesignerTest {
 protected:
  // Reads the whole screen, changes one key and writes the screen back, so the other keys keep
  // their data. The flag byte is replaced whole, font bits included. The description must fit in
  // kFuncListDescLen; clearing the field first keeps no tail of a longer old one.
  static void SetKey(int screen, int key, uint16_t code, const char* desc, uint8_t flag = kKeyPlain) {
    func_list l = Screen(screen);
    l.uwKeyCode[key] = code;
    std::memset(l.acDesc[key], 0, kFuncListDescLen);
    std::memcpy(l.acDesc[key], desc, std::strlen(desc));
    l.ubFlag[key] = flag;
    Store(screen, l);
  }
  // Presses KEY with the picker answered by touching `buttons` in turn.
  void PickWith(std::vector<const char*> buttons) {
    Answers answers;
    answers.Then("QDialog", [buttons](QDialog& d) {
      for (const char* name : buttons) ClickButtons(d, {name});
    });
    Press("S_KeyRelocation_KeyCodeList_button");
    EXPECT_FALSE(answers.hung());
    // Exactly one dialog may appear: the picker itself, with no second one behind it.
    EXPECT_EQ(answers.shown().size(), 1u);
  }
  // The length is capped at 20, so a description that fills those bytes without a closing zero
  // still ends there.
  static std::string Desc(const func_list& l, int key) { return std::string(l.acDesc[key], strnlen(l.acDesc[key], 20)); }
};

TEST_F(KeyEditingTest, PickerCodeReplacesAPictureAfterTheQuestionAndSetsThePluCode) {
  uint8_t plu[9];
  ASSERT_GE(GetPLUCode(Inx2Rec(0), plu), 0);
  uint8_t other[9];
  Plu(99, other);
  SetKey(4, 0, keycode::kPlu, "pic.png");
  // The entry is filled beforehand so that the nine zeros expected after the exchange come from
  // the exchange itself.
  keylayout::WriteNlu(4, 0, other);
  SetKey(4, 1, 18, "");
  S_KeyRelocationDlg& dlg = Open(4);

  // No answer to the question: nothing changes.
  bridge_.QueueAnswer("no");
  // The digits 1 and 8 make function code 18, the code that shows as CASH further down.
  PickWith({"S_KeyCode_Input_Num_1", "S_KeyCode_Input_Num_8", "S_KeyCode_FindFunc_button", "S_KeyCode_Yes_button"});
  EXPECT_EQ(Screen(4).uwKeyCode[0], keycode::kPlu);
  EXPECT_EQ(Desc(Screen(4), 0), "pic.png");

  Lines();
  bridge_.QueueAnswer("yes");
  PickWith({"S_KeyCode_Input_Num_1", "S_KeyCode_Input_Num_8", "S_KeyCode_FindFunc_button", "S_KeyCode_Yes_button"});
  const std::vector<std::string> lines = Lines();
  EXPECT_TRUE(Has(lines, "ask DO YOU REALLY EXCHANGE KEY? -> yes")) << ::testing::PrintToString(lines);
  func_list l = Screen(4);
  EXPECT_EQ(l.uwKeyCode[0], 18);
  EXPECT_EQ(Desc(l, 0), "");
  EXPECT_EQ(Nlu(4, 0), std::vector<uint8_t>(9, 0));
  EXPECT_EQ(Child<QPushButton>(&dlg, "S_KeyRelocation_item1_button")->text(), "CASH");

  // A function key given a PLU gets the PLU's code in its NLU entry.
  PressKey(1);
  std::vector<const char*> digits;
  static const char* const kPad[10] = {"S_KeyCode_Input_Num_Zero", "S_KeyCode_Input_Num_1", "S_KeyCode_Input_Num_2",
                                       "S_KeyCode_Input_Num_3",    "S_KeyCode_Input_Num_4", "S_KeyCode_Input_Num_5",
                                       "S_KeyCode_Input_Num_6",    "S_KeyCode_Input_Num_7", "S_KeyCode_Input_Num_8",
                                       "S_KeyCode_Input_Num_9"};
  bool leading = true;
  // The code holds two decimal digits per byte, high half first. Leading zeros are not typed:
  // bytes ending in 00 12 05 give the presses 1, 2, 0, 5, since a zero after the first other digit
  // counts.
  for (uint8_t b : plu) {
    for (int d : {b >> 4, b & 0x0F}) {
      if (leading && d == 0) continue;
      leading = false;
      digits.push_back(kPad[d]);
    }
  }
  digits.push_back("S_KeyCode_FindPlu_button");
  digits.push_back("S_KeyCode_Yes_button");
  PickWith(digits);
  EXPECT_EQ(Screen(4).uwKeyCode[1], keycode::kPlu);
  // All nine bytes are compared, so the leading zeros left untyped must be back in the entry.
  EXPECT_EQ(Nlu(4, 1), std::vector<uint8_t>(plu, plu + 9));

  // CANCEL in the picker changes nothing.
  const func_list before = Screen(4);
  PickWith({"S_KeyCode_No_button"});
  const func_list after = Screen(4);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(ubMacroStop.load(), 1);
}

TEST_F(KeyEditingTest, PictureAndOwnCaptionAndAListCodeUnderTheCaption) {
  QDir().mkpath(QString::fromStdString(ImageDir()));
  QPixmap picture(10, 10);
  picture.fill(Qt::blue);
  const QString path = QString::fromStdString(ImageDir() + "/kd_star.png");
  ASSERT_TRUE(picture.save(path, "PNG"));
  // Key 0 starts with the own-caption flag and key 1 without it, so the picture has to clear the
  // flag on one and leave it clear on the other.
  SetKey(6, 0, 18, "", kKeyPlain | kKeyOwnCaption);
  SetKey(6, 1, 18, "");
  S_KeyRelocationDlg& dlg = Open(6);
  Press("S_KeyRelocation_MultiCheck_checkBox");
  PressKey(0);
  PressKey(1);
  {
    Answers chooser;
    chooser.Then("QDialog", [](QDialog& d) {
      auto* list = d.findChild<QListWidget*>("S_ButtonImageSel_iconView");
      // A failed ASSERT here leaves only this handler, not the whole test.
      ASSERT_NE(list, nullptr);
      const QList<QListWidgetItem*> found = list->findItems("kd_star.png", Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1);
      // Item views take mouse events on their viewport, and visualItemRect is in viewport
      // coordinates.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
      ClickButtons(d, {"S_ButtonImageSel_Yes_button"});
    });
    Press("S_KeyRelocation_BtnImage_button");
    EXPECT_FALSE(chooser.hung());
  }
  func_list l = Screen(6);
  for (int k : {0, 1}) {
    EXPECT_EQ(Desc(l, k), "kd_star.png") << k;
    EXPECT_EQ(l.ubFlag[k] & kKeyOwnCaption, 0) << k;
  }
  EXPECT_FALSE(Child<QPushButton>(&dlg, "S_KeyRelocation_item1_button")->icon().isNull());

  // The key's own caption, then a code from the list under it.
  Press("S_KeyRelocation_MultiCheck_checkBox");
  PressKey(1);
  // With marking off, the key pressed last is the one edited, so the caption goes to key 0.
  PressKey(0);
  bridge_.QueueAnswer("HELLO");
  Press("S_KeyRelocation_ScreenDesc_button");
  l = Screen(6);
  EXPECT_EQ(Desc(l, 0), "HELLO");
  EXPECT_EQ(l.ubFlag[0] & kKeyOwnCaption, kKeyOwnCaption);
  EXPECT_EQ(Child<QPushButton>(&dlg, "S_KeyRelocation_item1_button")->text(), "HELLO");
  Child<QTabWidget>(&dlg, "S_KeyRelocation_tabWidget")->setCurrentIndex(2);
  Press("S_KeyRelocation_LayoutType4_button");  // MACRO
  TouchLine("S_KeyRelocation_listBox1", 2);
  l = Screen(6);
  EXPECT_EQ(l.uwKeyCode[0], keycode::Macro(3));
  // The own caption stays on the button although the code beneath it has changed.
  EXPECT_EQ(Child<QPushButton>(&dlg, "S_KeyRelocation_item1_button")->text(), "HELLO");
  QFile::remove(path);
}

TEST_F(KeyEditingTest, FontSizeInMultiCheckChangesEveryMarkedKeyAndNothingElse) {
  S_KeyRelocationDlg& dlg = Open(8);
  const func_list before = Screen(8);
  Press("S_KeyRelocation_MultiCheck_checkBox");
  EXPECT_FALSE(Child<QCheckBox>(&dlg, "S_KeyRelocation_Auto1_CheckBox")->isEnabled());
  for (int k : {0, 6, 12}) PressKey(k);
  PressKey(6);  // unmarked again
  auto* sizes = Child<QComboBox>(&dlg, "S_KeyRelocation_font_comboBox");
  // Qt sends activated only for a user's choice, not for setCurrentIndex, so the signal is emitted
  // by hand.
  emit sizes->activated(3);
  const func_list after = Screen(8);
  for (int k = 0; k < kFuncListKeys; ++k) {
    // Marked keys take the chosen index 3 in their font bits; the rest, key 6 included, keep their
    // earlier size.
    const int want = (k == 0 || k == 12) ? 3 : (before.ubFlag[k] & kKeyFontMask) >> kKeyFontShift;
    EXPECT_EQ((after.ubFlag[k] & kKeyFontMask) >> kKeyFontShift, want) << k;
  }
  // A colour of the marked keys writes the whole screen at once.
  Colour(4);
  EXPECT_EQ(Screen(8).ubColor[0], 4);
  EXPECT_EQ(Screen(8).ubColor[12], 4);
  EXPECT_EQ(Screen(8).ubColor[6], before.ubColor[6]);
}

TEST_F(KeyEditingTest, PluFromTheListGoesToEveryMarkedKeyAndDoneCloses) {
  uint8_t plu[9];
  ASSERT_GE(GetPLUCode(Inx2Rec(0), plu), 0);
  func_list before = Screen(9);
  // Key 2 is left unmarked as the control: its 18 must survive the choice from the list.
  before.uwKeyCode[2] = 18;
  Store(9, before);
  S_KeyRelocationDlg& dlg = Open(9);
  Press("S_KeyRelocation_MultiCheck_checkBox");
  PressKey(0);
  PressKey(1);
  Child<QTabWidget>(&dlg, "S_KeyRelocation_tabWidget")->setCurrentIndex(2);
  Press("S_KeyRelocation_LayoutType2_button");
  const std::vector<std::string> lines = ListLines("S_KeyRelocation_listBox1");
  ASSERT_FALSE(lines.empty());
  std::string digits;
  for (uint8_t b : plu) digits += std::to_string(b >> 4) + std::to_string(b & 0x0F);
  // Nine bytes give 18 digits, and the dash makes 19 characters, leaving 20 of the line's 39.
  EXPECT_EQ(lines[0].substr(0, 19), digits + "-");
  EXPECT_EQ(lines[0].size(), 39u);
  TouchLine("S_KeyRelocation_listBox1", 0);
  for (int k : {0, 1}) {
    EXPECT_EQ(Screen(9).uwKeyCode[k], keycode::kPlu) << k;
    EXPECT_EQ(Nlu(9, k), std::vector<uint8_t>(plu, plu + 9)) << k;
  }
  EXPECT_EQ(Screen(9).uwKeyCode[2], 18);  // not marked
  DialogTest::Key(&dlg, 1037);
  EXPECT_FALSE(dlg.isVisible());
  // The flag is 1 while the designer is open, as the picker test checks, and must drop to 0 once
  // it closes.
  EXPECT_EQ(ubMacroStop.load(), 0);
}

}  // namespace
