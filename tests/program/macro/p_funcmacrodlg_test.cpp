// The macro key editor: steps picked with the key code picker and written
// into the macro record at once (PLUs as their digit keys and the PLU key,
// a PLU entry edited as one unit), the descriptor that also names the key,
// MANAGER REQUIRED, paging, and a macro recorded here played from its key in
// a following sale on the same data root.
#include "program/macro/p_funcmacrodlg.h"

#include <QListWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../items/item_table_fixture.h"
#include "engine/register/macro.h"
#include "entry/s_keycodedlg.h"
#include "store/bcd.h"
#include "store/func_key.h"
#include "store/keyscript_on_root.h"
#include "store/plu.h"
#include "support/entry/answers.h"

namespace {

using macrosteps::Steps;

Steps StepsOf(std::vector<int> codes) {
  Steps s{};
  for (size_t i = 0; i < codes.size(); ++i) s[i] = codes[i];
  return s;
}

TEST(MacroStepEdits, PicksAndResetsOfTheStepList) {
  enum Op { kKey, kPlu, kReset };
  struct Case {
    const char* what;
    std::vector<int> before;
    int m;
    Op op;
    int code;
    const char* digits;
    std::vector<int> after;
    int rc, next;
  };
  const Case cases[] = {
      {"a key into a new macro", {}, 1, kKey, 37, "", {37}, 0, 2},
      {"a PLU into a new macro", {}, 3, kPlu, 0, "1024", {0, 0, 1, 10, 2, 4, 167}, 0, 8},
      {"a PLU replaces its step and moves the rest down", {50, 60, 70}, 2, kPlu, 0, "25", {50, 2, 5, 167, 70}, 0, 5},
      {"a key over a PLU entry takes its place", {1, 2, 167, 80}, 2, kKey, 96, "", {96, 80}, 0, 2},
      {"nothing picked over a PLU entry", {1, 2, 167, 80}, 3, kKey, 0, "", {0, 80}, 0, 3},
      {"a shorter PLU over a PLU entry", {1, 2, 3, 167, 80}, 1, kPlu, 0, "9", {9, 167, 80}, 0, 3},
      {"a longer PLU over a PLU entry", {9, 167, 80}, 2, kPlu, 0, "123", {1, 2, 3, 167, 80}, 0, 5},
      {"RESET inside a PLU entry", {1, 2, 167, 80}, 2, kReset, 0, "", {0, 80}, 0, 0},
      {"RESET after a PLU entry", {1, 2, 167, 80}, 4, kReset, 0, "", {1, 2, 167}, 0, 0},
      {"RESET of a lone PLU key", {80, 167, 5}, 2, kReset, 0, "", {80, 0, 5}, 0, 0},
      {"an 18-digit PLU that does not fit", {}, 40, kPlu, 0, "123456789012345678", {}, -51, 40},
      {"an 18-digit PLU that just fits", {}, 32, kPlu, 0, "123456789012345678",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 167}, 0, 51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Steps s = StepsOf(c.before);
    macrosteps::PickResult r;
    if (c.op == kKey) r = macrosteps::PickKey(s, c.m, c.code);
    if (c.op == kPlu) r = macrosteps::PickPlu(s, c.m, c.digits);
    if (c.op == kReset) macrosteps::Reset(s, c.m);
    EXPECT_EQ(r.rc, c.rc);
    if (c.op != kReset) {
      EXPECT_EQ(r.next, c.next);
    }
    EXPECT_EQ(s, c.rc < 0 ? StepsOf(c.before) : StepsOf(c.after));
  }
}

// Steps kept behind a new PLU entry are never pushed past step 50: the pick
// is refused and nothing moves. Empty steps at the end make room.
TEST(MacroStepEdits, APickThatWouldPushStepsPastTheEndIsRefused) {
  Steps full{};
  full.fill(37);
  Steps s = full;
  EXPECT_EQ(macrosteps::PickPlu(s, 1, "5").rc, -51);
  EXPECT_EQ(s, full);
  Steps entry = StepsOf({1, 167});
  for (int i = 2; i < macrosteps::kSteps; ++i) entry[size_t(i)] = 37;
  s = entry;  // a PLU entry of one digit over which a longer one comes
  EXPECT_EQ(macrosteps::PickPlu(s, 1, "12").rc, -51);
  EXPECT_EQ(s, entry);
  s = full;
  s[49] = s[48] = 0;
  const macrosteps::PickResult r = macrosteps::PickPlu(s, 3, "45");
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.next, 6);
  EXPECT_EQ(s[2], 4);
  EXPECT_EQ(s[3], 5);
  EXPECT_EQ(s[4], 167);
  EXPECT_EQ(s[49], 37);
}

TEST(MacroStepEdits, StepBytesArePackedCodesAndForeignBytesStayAsTheyWere) {
  uint8_t bytes[2 * macrosteps::kSteps] = {0x01, 0x67, 0x04, 0x07, 0xAB, 0xCD, 0x00, 0x10};
  const Steps s = macrosteps::Decode(bytes);
  EXPECT_EQ(s[0], 167);
  EXPECT_EQ(s[1], 407);
  EXPECT_GE(s[2], macrosteps::kRawStep);
  EXPECT_EQ(s[3], 10);
  uint8_t back[2 * macrosteps::kSteps] = {};
  macrosteps::Encode(s, back);
  EXPECT_EQ(std::memcmp(back, bytes, sizeof bytes), 0);
}

class FuncMacroDlgTest : public ItemTableTest {
 protected:
  func_macro Macro(int n) {
    func_macro m{};
    EXPECT_EQ(GetFileRec(F_MACRO, uint16_t(n), 1, &m, sizeof m), 1);
    return m;
  }
  void PutMacro(int n, const func_macro& m) { ASSERT_EQ(PutFileRec(F_MACRO, uint16_t(n), 1, &m, sizeof m), 0); }
  static std::unique_ptr<P_FuncMacroDlg> Open(int n, int page = 0) {
    auto d = std::make_unique<P_FuncMacroDlg>(nullptr);
    d->FuncMacro_win_create(uint16_t(n), uint16_t(page));
    d->show();
    return d;
  }
  // In the picker: the PLU at index position `position` touched, then OK.
  static void PickPluRow(QDialog& picker, int position, std::string* title = nullptr) {
    if (title) *title = Text(&picker, "S_KeyCode_MainTitle_label");
    Click(&picker, "S_KeyCode_Pluview_button");
    for (int p = 0; p < position / S_KeyCodeDlg::kRows; ++p) Click(&picker, "S_KeyCode_FuncPage_PageDn_button");
    picker.findChild<QListWidget*>("S_KeyCode_listBox")->setCurrentRow(position % S_KeyCodeDlg::kRows);
    Click(&picker, "S_KeyCode_Yes_button");
  }
};

// A new macro shows empty steps on every page; PAGE UP on the first page
// shows the fifth and PAGE DOWN on the fifth the first.
TEST_F(FuncMacroDlgTest, ANewMacroAndItsPages) {
  auto d = Open(6);
  EXPECT_EQ(ubMacroStop, 1);
  EXPECT_EQ(Text(d.get(), "FuncMacro_Label"), "MACRO KEY# 7 PROGRAMMING");
  EXPECT_EQ(Text(d.get(), "FuncMacro_Desc_Btn"), "MACRO7");
  EXPECT_EQ(Text(d.get(), "FuncMacro_Active_TBtn"), "NO");
  EXPECT_EQ(Text(d.get(), "FuncMacro_PageUp"), "PAGE UP");
  EXPECT_EQ(Text(d.get(), "FuncMacro_Close"), "CLOSE");
  EXPECT_EQ(Text(d.get(), "FuncMacro_Lbl_a"), " 1");
  EXPECT_EQ(Text(d.get(), "FuncMacro_Key_a"), "");
  EXPECT_EQ(Text(d.get(), "FuncMacro_Del_j"), "RESET");
  Key(d.get(), 1096);
  EXPECT_EQ(Text(d.get(), "FuncMacro_Lbl_a"), "41");
  EXPECT_EQ(Text(d.get(), "FuncMacro_Key_j"), "");
  Key(d.get(), Qt::Key_PageDown);
  EXPECT_EQ(Text(d.get(), "FuncMacro_Lbl_a"), " 1");
  Key(d.get(), 1037);
  EXPECT_EQ(d->result(), 1);
  EXPECT_EQ(ubMacroStop, 0);
}

// Two PLUs picked one after the other from step 1, the sequence ended with
// CANCEL; the descriptor also names key 407, and in the next sale the key
// plays the macro.
TEST_F(FuncMacroDlgTest, AMacroRecordedHerePlaysFromItsKey) {
  std::vector<std::string> titles(3);
  int heldInPicker = -1;
  auto d = Open(6);
  Answers answers;
  answers
      .Then("S_KeyCodeDlg",
            [&](QDialog& p) {
              heldInPicker = ubMacroStop;
              PickPluRow(p, 2, &titles[0]);  // PLU3
            })
      .Then("S_KeyCodeDlg", [&](QDialog& p) { PickPluRow(p, 1, &titles[1]); })  // PLU2
      .Then("S_KeyCodeDlg", [&](QDialog& p) {
        titles[2] = Text(&p, "S_KeyCode_MainTitle_label");
        Click(&p, "S_KeyCode_No_button");
      });
  Click(d.get(), "FuncMacro_Key_a");
  EXPECT_FALSE(answers.hung());
  EXPECT_EQ(titles, (std::vector<std::string>{"[#1] SELECT MACRO KEY", "[#3] SELECT MACRO KEY",
                                              "[#5] SELECT MACRO KEY"}));
  EXPECT_EQ(heldInPicker, 1);
  EXPECT_EQ(ubMacroStop, 1) << "the picker let playback go on under the editor";
  const func_macro m = Macro(6);
  const uint8_t steps[] = {0x00, 0x03, 0x01, 0x67, 0x00, 0x02, 0x01, 0x67, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(m.aubStep, steps, sizeof steps), 0);
  EXPECT_EQ(Text(d.get(), "FuncMacro_Key_b").substr(0, 3), "PLU");
  Answer({"TWO COFFEES"});
  Click(d.get(), "FuncMacro_Desc_Btn");
  EXPECT_EQ(Text(d.get(), "FuncMacro_Desc_Btn"), "TWO COFFEES");
  EXPECT_EQ(std::string(Macro(6).acName), "TWO COFFEES");
  const func_key k = ReadFuncKey(407);
  EXPECT_EQ(std::string(k.acName, strnlen(k.acName, sizeof k.acName)), "TWO COFFEES");
  Key(d.get(), Qt::Key_Escape);
  d.reset();
  const KeyscriptRun run =
      KeyscriptOnRoot(root_.path(), "clock 2026-12-13 10:30\ndigits 1\nkey 40\nkey 407\n");
  EXPECT_NE(run.shown.find("note TWO COFFEES"), std::string::npos) << run.shown;
  EXPECT_NE(run.shown.find("row 0    1  PLU3"), std::string::npos) << run.shown;
  EXPECT_NE(run.shown.find("row 1    1  PLU2"), std::string::npos) << run.shown;
}

// A cancelled descriptor entry writes the old descriptor back to the record
// and to the key's name; MANAGER REQUIRED changes bit 0x02 alone.
TEST_F(FuncMacroDlgTest, DescriptorCancelledAndManagerRequired) {
  func_macro m = Macro(0);
  m.ubFlags = 0x81;
  PutMacro(0, m);
  auto d = Open(0);
  Answer({"cancel"});
  Click(d.get(), "FuncMacro_Desc_Btn");
  const func_key k = ReadFuncKey(401);
  EXPECT_EQ(std::string(k.acName, strnlen(k.acName, sizeof k.acName)), "MACRO1");
  EXPECT_EQ(std::string(Macro(0).acName), "MACRO1");
  Click(d.get(), "FuncMacro_Active_TBtn");
  EXPECT_EQ(Macro(0).ubFlags, 0x83);
  EXPECT_EQ(Text(d.get(), "FuncMacro_Active_TBtn"), "YES");
  Click(d.get(), "FuncMacro_Active_TBtn");
  EXPECT_EQ(Macro(0).ubFlags, 0x81);
  EXPECT_EQ(Text(d.get(), "FuncMacro_Active_TBtn"), "NO");
}

// An 18-digit PLU for step 40 gives RANGE OVER and the picker asks again for
// step 40; RESET of a step of a PLU entry empties the entry as one step.
TEST_F(FuncMacroDlgTest, ALongPluThatDoesNotFitAndTheResetOfAnEntry) {
  price_plu_main p{};
  const char* digits = "123456789012345678";
  ASSERT_EQ(BcdChg("AU", digits, 18, p.aubPluCode, 9), 0);
  NewPluDftSet(&p);
  ASSERT_GE(SramMngPLU(kPluOpAdd, &p), 0);
  const int last = PluCount() - 1;
  std::vector<std::string> titles(2);
  func_macro m = Macro(1);
  const func_macro before = m;
  auto d = Open(1, 3);
  Shown();
  Answers answers;
  answers.Then("S_KeyCodeDlg", [&](QDialog& picker) { PickPluRow(picker, last, &titles[0]); })
      .Then("S_KeyCodeDlg", [&](QDialog& picker) {
        titles[1] = Text(&picker, "S_KeyCode_MainTitle_label");
        Click(&picker, "S_KeyCode_No_button");
      });
  Click(d.get(), "FuncMacro_Key_j");
  EXPECT_FALSE(answers.hung());
  EXPECT_EQ(titles[0], "[#40] SELECT MACRO KEY");
  EXPECT_EQ(titles[1], "[#40] SELECT MACRO KEY");
  bool rangeOver = false;
  for (const std::string& l : Shown()) rangeOver |= l.find("errbox -51 RANGE OVER") != std::string::npos;
  EXPECT_TRUE(rangeOver);
  const func_macro after = Macro(1);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(d->page(), 3);
  // Steps 1..4: 1, 2, PLU, 80; RESET of step 2 leaves 0, 80.
  const uint8_t entry[] = {0x00, 0x01, 0x00, 0x02, 0x01, 0x67, 0x00, 0x80};
  std::memcpy(m.aubStep, entry, sizeof entry);
  PutMacro(1, m);
  Key(d.get(), 1095);
  Key(d.get(), 1095);
  EXPECT_EQ(d->page(), 0);
  Click(d.get(), "FuncMacro_Del_b");
  const uint8_t reset[] = {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(Macro(1).aubStep, reset, sizeof reset), 0);
  EXPECT_EQ(Text(d.get(), "FuncMacro_Key_a"), "");
}

}  // namespace
