// The key code picker and PLUs that are not in the file: a typed code is
// made into a PLU only when the operator confirms it, and a PLU key whose
// PLU was deleted keeps its code and shows that the PLU is missing.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>

#include "entry/dialog_fixture.h"
#include "entry/s_keycodedlg.h"
#include "store/bcd.h"
#include "store/func_key.h"
#include "store/plu.h"

namespace {

// Works the picker through its own pad and buttons, then checks both what the dialog reports as
// its pick and what the PLU file holds. Typed digits and expected codes meet in one packed
// nine-byte form, which serves for the file search and for comparing picked bytes. An operator's
// answer is queued before the press that raises the question, and old output lines are taken off
// before a press whose own lines matter.
class KeyCodePluPickTest : public DialogTest {
 protected:
  // A failed assertion returns from this helper only, so the calling test runs on with whatever
  // bytes are in the code.
  static void PluCodeOf(const char* digits, uint8_t code[9]) {
    std::memset(code, 0, 9);
    ASSERT_EQ(BcdChg("AU", digits, uint16_t(std::strlen(digits)), code, 9), 0);
  }
  static void Press(S_KeyCodeDlg& d, const std::string& name) {
    QTest::mouseClick(Child<QPushButton>(&d, name.c_str()), Qt::LeftButton);
  }
  // Types the digits on the pad and touches the PLU find button.
  static void FindPlu(S_KeyCodeDlg& d, const char* digits) {
    // Digit buttons carry the digit itself in their name, except zero, which is spelled out: 4242
    // presses Num_4, Num_2, Num_4, Num_2.
    for (const char* c = digits; *c; ++c)
      Press(d, std::string("S_KeyCode_Input_Num_") + (*c == '0' ? std::string("Zero") : std::string(1, *c)));
    Press(d, "S_KeyCode_FindPlu_button");
  }
  static std::string View(S_KeyCodeDlg& d, const char* name) {
    QWidget* w = Child<QWidget>(&d, name);
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text().toStdString();
    return w->property("text").toString().toStdString();
  }
  static bool Exists(const char* digits) {
    uint8_t code[9];
    PluCodeOf(digits, code);
    price_plu_main p{};
    int at = 0;
    return SrhPLU(&p, code, &at) >= 0;
  }
};

TEST_F(KeyCodePluPickTest, AnUnknownCodeBecomesAPluOnlyWhenConfirmed) {
  ASSERT_FALSE(Exists("4242"));
  auto d = std::make_unique<S_KeyCodeDlg>(nullptr);
  d->show();
  // For a function key the value set is one above the value read back, so 37 here is the 36
  // expected after the refusal.
  d->setFuncIdx(37);
  const int before = PluCount();
  Lines();

  bridge_.QueueAnswer("no");
  FindPlu(*d, "4242");
  bool asked = false;
  // Searching backwards from position 0 can match only at the start, so this tests for a line that
  // begins with "ask ".
  for (const std::string& l : Lines()) asked |= l.rfind("ask ", 0) == 0 && l.find("4242") != std::string::npos;
  EXPECT_TRUE(asked) << "the operator is asked before a PLU is made";
  EXPECT_EQ(PluCount(), before);
  EXPECT_FALSE(Exists("4242"));
  EXPECT_EQ(d->getFuncIdx(), 36) << "a refused creation leaves the pick";
  EXPECT_EQ(d->pageType(), S_KeyCodeDlg::kFunction);
  EXPECT_EQ(ubMacroStop, 1);

  bridge_.QueueAnswer("yes");
  FindPlu(*d, "4242");
  EXPECT_EQ(PluCount(), before + 1);
  EXPECT_TRUE(Exists("4242"));
  EXPECT_EQ(d->getFuncIdx(), S_KeyCodeDlg::kPickPlu);
  EXPECT_EQ(View(*d, "S_KeyCode_DescView_label"), "PLU4242");
  // A code already in the file is picked without a question.
  Lines();
  FindPlu(*d, "4242");
  for (const std::string& l : Lines()) EXPECT_NE(l.rfind("ask ", 0), 0u) << l;
  EXPECT_EQ(PluCount(), before + 1);
}

TEST_F(KeyCodePluPickTest, AKeyWhosePluWasDeletedShowsItMissingAndKeepsItsCode) {
  ASSERT_GT(PluCount(), 0) << "the default programming has PLUs";
  uint8_t gone[9];
  PluCodeOf("777777", gone);
  ASSERT_FALSE(Exists("777777"));
  S_KeyCodeDlg d(nullptr);
  d.show();
  d.setPluCode(gone);
  d.setFuncIdx(S_KeyCodeDlg::kPickPlu);
  EXPECT_EQ(d.pageType(), S_KeyCodeDlg::kPlu);
  EXPECT_EQ(d.findChild<QListWidget*>("S_KeyCode_listBox")->currentRow(), -1) << "no PLU of the file is picked";
  // At most 16 bytes are read, so a name with no terminator among them does not run on.
  EXPECT_EQ(View(d, "S_KeyCode_DescView_label"), std::string(ReadFuncKey(255).acName, strnlen(ReadFuncKey(255).acName, 16)));
  EXPECT_NE(View(d, "S_KeyCode_DefaultDescView_label").find("777777"), std::string::npos) << "the key's code";
  const int result = Run(d, [&] { QTest::mouseClick(d.findChild<QPushButton*>("S_KeyCode_Yes_button"), Qt::LeftButton); });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(d.getFuncIdx(), S_KeyCodeDlg::kPickPlu);
  uint8_t picked[9] = {};
  d.getPcodeNum(picked);
  // All nine bytes count, padding included.
  EXPECT_EQ(std::memcmp(picked, gone, 9), 0) << "OK keeps the key's own code";
}

}  // namespace
