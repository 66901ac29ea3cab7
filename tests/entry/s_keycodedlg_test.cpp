// The key code picker: what a preselection shows and picks, the ends of its
// four lists, the macro-step pad, the finds and their refusals, a PLU made by
// the find, renaming, and how it ends.
#include "entry/s_keycodedlg.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "entry/dialog_fixture.h"
#include "entry/obr_manager.h"
#include "store/context.h"
#include "store/bcd.h"
#include "store/func_key.h"
#include "store/plu.h"

namespace {

class KeyCodePickerTest : public DialogTest {
 protected:
  static std::unique_ptr<S_KeyCodeDlg> Make() {
    // There is no parent, so the unique_ptr is the picker's only owner.
    auto d = std::make_unique<S_KeyCodeDlg>(nullptr);
    d->show();
    return d;
  }
  static QListWidget* List(S_KeyCodeDlg& d) { return d.findChild<QListWidget*>("S_KeyCode_listBox"); }
  static void Press(S_KeyCodeDlg& d, const char* name) {
    if (auto* b = Child<QPushButton>(&d, name)) QTest::mouseClick(b, Qt::LeftButton);
  }
  static std::string Desc(S_KeyCodeDlg& d) {
    // The description is a button: touching it starts the renaming.
    return Child<QPushButton>(&d, "S_KeyCode_DescView_label")->text().toStdString();
  }
  // Types digits on the pad and touches a find button.
  static void Find(S_KeyCodeDlg& d, const char* digits, const char* button) {
    // Each digit is a touch on the pad, with 0 named Zero: "100" touches 1, Zero, Zero. An empty
    // string goes straight to the find button.
    for (const char* c = digits; *c; ++c)
      Press(d, (std::string("S_KeyCode_Input_Num_") + (*c == '0' ? std::string("Zero") : std::string(1, *c))).c_str());
    Press(d, button);
  }
  bool Refused() {
    // Reading the lines uses them up, so each call judges what happened since the call before.
    for (const std::string& l : Lines())
      if (l.find("errbox -37") != std::string::npos) return true;
    return false;
  }
};

TEST_F(KeyCodePickerTest, PreselectionsShowTheirPageAndRow) {
  // Picks are one below the code, 280 giving 279, except that a PLU gives 1001. Key links start at
  // 601 and show 17 rows a page: 800 is the 200th, index 199 = 11 * 17 + 12, so page 11, row 12.
  // Macro 99, code 499, has index 98 = 5 * 17 + 13. A code without a row, such as 12, leaves page
  // 0 with nothing picked.
  struct Case {
    int code;
    int type, page, row, pick;
  } cases[] = {
      {280, S_KeyCodeDlg::kFunction, 15, 9, 279},  {0, S_KeyCodeDlg::kFunction, 0, -1, -1},
      {-1, S_KeyCodeDlg::kFunction, 0, -1, -1},    {12, S_KeyCodeDlg::kFunction, 0, -1, -1},
      {601, S_KeyCodeDlg::kKeyLink, 0, 0, 600},    {800, S_KeyCodeDlg::kKeyLink, 11, 12, 799},
      {499, S_KeyCodeDlg::kMacro, 5, 13, 498},     {281, S_KeyCodeDlg::kPlu, 0, -1, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto d = Make();
    EXPECT_EQ(ubMacroStop, 1);
    d->setFuncIdx(c.code);
    EXPECT_EQ(d->pageType(), c.type);
    EXPECT_EQ(d->shownPage(), c.page);
    EXPECT_EQ(d->getFuncIdx(), c.pick);
    // A PLU has no row of its own in the list, so the row in its case is not compared.
    if (c.type != S_KeyCodeDlg::kPlu) {
      EXPECT_EQ(List(*d)->currentRow(), c.row);
    }
  }
  auto d = Make();
  d->setFuncIdx(280);
  EXPECT_EQ(List(*d)->item(9)->text().toStdString().substr(0, 5), "280. ");
  EXPECT_EQ(Desc(*d), ReadFuncKey(280).acName);
  d->setFuncIdx(601);
  // Key links are numbered from 1 in the list, so code 601 appears as 001.
  EXPECT_EQ(List(*d)->item(0)->text().toStdString().substr(0, 6), "001 - ");
}

TEST_F(KeyCodePickerTest, ListsEndOnTheirLastPagesWithoutWrapping) {
  auto d = Make();
  d->setFuncIdx(800);
  EXPECT_EQ(List(*d)->count(), 13);
  Press(*d, "S_KeyCode_FuncPage_PageDn_button");
  EXPECT_EQ(d->shownPage(), 11);
  EXPECT_EQ(d->getFuncIdx(), 799) << "paging keeps the pick";
  d->setFuncIdx(499);
  EXPECT_EQ(List(*d)->count(), 14);
  Press(*d, "S_KeyCode_FuncPage_PageDn_button");
  EXPECT_EQ(d->shownPage(), 5);
  d->setFuncIdx(1);
  Press(*d, "S_KeyCode_FuncPage_PageUp_button");
  EXPECT_EQ(d->shownPage(), 0);
  // Twenty touches are more than the 16 pages need; the rest must leave the last page standing.
  for (int i = 0; i < 20; ++i) Press(*d, "S_KeyCode_FuncPage_PageDn_button");
  EXPECT_EQ(d->shownPage(), 15);
  EXPECT_EQ(List(*d)->count(), 10);
  EXPECT_EQ(List(*d)->item(9)->text().toStdString().substr(0, 3), "280");
  // The page type already shown: the pick goes, the row stays.
  List(*d)->setCurrentRow(4);
  Press(*d, "S_KeyCode_Functionview_button");
  EXPECT_EQ(d->getFuncIdx(), -1);
  EXPECT_EQ(List(*d)->currentRow(), 4);
}

TEST_F(KeyCodePickerTest, TheMacroStepPadPicksDigitKeys) {
  auto d = Make();
  // The type is set before setFuncIdx, which then brings up the pad in place of the finds and the
  // number entry.
  d->setKeyCodeType(S_KeyCodeDlg::kMacroStep);
  d->setFuncIdx(-1);
  EXPECT_FALSE(Child<QWidget>(d.get(), "S_KeyCode_FindButtonGroup")->isVisible());
  EXPECT_FALSE(Child<QWidget>(d.get(), "S_KeyCode_lineEdit")->isVisible());
  EXPECT_EQ(Child<QWidget>(d.get(), "S_KeyCode_Num_buttonGroup")->geometry(), QRect(5, 203, 260, 233));
  EXPECT_EQ(Child<QPushButton>(d.get(), "S_KeyCode_Back_button")->text().toStdString(), ".");
  // Here a touch picks a key at once instead of adding to a number. The digits 1 to 9 give 0 to 8,
  // 0 gives 9, 00 gives 10, and the Back key, now a point, gives 34.
  struct Case {
    const char* button;
    int pick;
  } cases[] = {{"S_KeyCode_Input_Num_Zero", 9},
               {"S_KeyCode_Input_Num_doubleZero", 10}, {"S_KeyCode_Back_button", 34},
               {"S_KeyCode_Input_Num_7", 6}};
  for (const Case& c : cases) {
    Press(*d, c.button);
    EXPECT_EQ(d->getFuncIdx(), c.pick) << c.button;
  }
  QTest::keyClick(d.get(), Qt::Key_3);
  EXPECT_EQ(d->getFuncIdx(), 2);
  EXPECT_EQ(Desc(*d), ReadFuncKey(3).acName);
}

TEST_F(KeyCodePickerTest, FindsPickOrAreRefused) {
  auto d = Make();
  d->setFuncIdx(-1);
  Lines();
  // Each row lies just outside what its find accepts: 12 is within the function codes but not in
  // use, 300 is above the last code 280, links end at 200, macros run from 1 to 99, and a PLU of
  // zeros or an empty entry is no number.
  struct Case {
    const char* digits;
    const char* button;
  } refused[] = {{"12", "S_KeyCode_FindFunc_button"},  {"300", "S_KeyCode_FindFunc_button"},
                 {"201", "S_KeyCode_FindLink_button"}, {"100", "S_KeyCode_FindMacro_button"},
                 {"0", "S_KeyCode_FindMacro_button"},  {"0000", "S_KeyCode_FindPlu_button"},
                 {"", "S_KeyCode_FindFunc_button"}};
  for (const Case& c : refused) {
    Find(*d, c.digits, c.button);
    EXPECT_TRUE(Refused()) << c.digits << " " << c.button;
    EXPECT_EQ(d->getFuncIdx(), -1);
    EXPECT_EQ(ubMacroStop, 1) << "the error box let playback go on under the picker";
  }
  Find(*d, "5", "S_KeyCode_FindMacro_button");
  EXPECT_EQ(d->pageType(), S_KeyCodeDlg::kMacro);
  // Macro 5 is code 405, which as a pick is 404.
  EXPECT_EQ(d->getFuncIdx(), 404);
  Find(*d, "37", "S_KeyCode_FindFunc_button");
  EXPECT_EQ(d->pageType(), S_KeyCodeDlg::kFunction);
  EXPECT_EQ(d->getFuncIdx(), 36);
  EXPECT_EQ(d->shownPage(), 1);
  EXPECT_TRUE(Child<QLineEdit>(d.get(), "S_KeyCode_lineEdit")->text().isEmpty());
  // A PLU that is not in the file is made with its default descriptor.
  const int before = PluCount();
  // The answer is queued before the touch, because the question comes up while Find is still
  // running.
  bridge_.QueueAnswer("yes");
  Find(*d, "987654", "S_KeyCode_FindPlu_button");
  EXPECT_FALSE(Refused());
  EXPECT_EQ(PluCount(), before + 1);
  // The pick is the same for whichever PLU is chosen; the number itself has to be fetched with
  // getPcodeNum.
  EXPECT_EQ(d->getFuncIdx(), 1001);
  EXPECT_EQ(Desc(*d), "PLU987654");
  uint8_t code[9] = {};
  d->getPcodeNum(code);
  // Nine BCD bytes hold 18 digits, and one more place is needed for the closing zero.
  char digits[19] = {};
  Bcd2Str(digits, code, 18);
  EXPECT_STREQ(digits, "000000000000987654");
}

// A scanned line lands in the number entry, at most 18 characters, and picks
// nothing; playback stays held while the picker is open.
TEST_F(KeyCodePickerTest, AScannedLineFillsTheNumberEntry) {
  auto d = Make();
  d->setFuncIdx(-1);
  remote_global* ctx = GetECRpxgp();
  // Twenty characters, two more than the entry takes, so the cut at 18 shows.
  std::snprintf(ctx->acEntry, sizeof ctx->acEntry, "%s", "12345678901234567890");
  // The signal is raised directly, in place of a scanner that has just filled acEntry.
  emit xObrManager.ObrActive();
  EXPECT_EQ(Child<QLineEdit>(d.get(), "S_KeyCode_lineEdit")->text().toStdString(), "123456789012345678");
  EXPECT_EQ(d->getFuncIdx(), -1);
  EXPECT_EQ(ubMacroStop, 1);
  // The context outlives the picker, so the line is wiped rather than left there for a later
  // reader.
  std::memset(ctx->acEntry, 0, sizeof ctx->acEntry);
}

TEST_F(KeyCodePickerTest, RenamingAFunctionCodeWritesItsName) {
  auto d = Make();
  d->setFuncIdx(37);
  bridge_.QueueAnswer("FINISHED");
  Press(*d, "S_KeyCode_DescView_label");
  const func_key k = ReadFuncKey(37);
  // A name may fill its whole field without a closing zero, so the length is bounded by the field.
  EXPECT_EQ(std::string(k.acName, strnlen(k.acName, sizeof k.acName)), "FINISHED");
  EXPECT_EQ(Desc(*d), "FINISHED");
  EXPECT_EQ(List(*d)->currentItem()->text().toStdString(), "037. FINISHED");
  // A PLU's descriptor, on every terminal of the range.
  uint8_t code[9] = {};
  ASSERT_EQ(BcdChg("AU", "3", 1, code, 9), 0);
  d->setPluCode(code);
  EXPECT_EQ(d->getFuncIdx(), 1001);
  EXPECT_EQ(Desc(*d), "PLU3");
  bridge_.QueueAnswer("HOT TEA");
  Press(*d, "S_KeyCode_DescView_label");
  price_plu_main p{};
  int at = 0;
  // The PLU is searched again in the file, which proves that the name was stored and not just
  // shown.
  ASSERT_GE(SrhPLU(&p, code, &at), 0);
  EXPECT_EQ(std::string(p.acDesc, strnlen(p.acDesc, sizeof p.acDesc)), "HOT TEA");
  EXPECT_EQ(Desc(*d), "HOT TEA");
  // Nothing picked: no entry is asked.
  d->setFuncIdx(0);
  Lines();
  Press(*d, "S_KeyCode_DescView_label");
  // An entry prompt would have left a line, so an empty log shows that none came up.
  EXPECT_TRUE(Lines().empty());
}

TEST_F(KeyCodePickerTest, OkCancelAndEscapeEndIt) {
  struct Case {
    const char* how;
    int result;
  } cases[] = {{"S_KeyCode_Yes_button", 1}, {"S_KeyCode_No_button", 0}, {"", 0}};
  for (const Case& c : cases) {
    S_KeyCodeDlg d(nullptr);
    d.setFuncIdx(-1);
    // Run is used here because the result of a finished dialog is what counts; an empty name
    // stands for Escape.
    const int result = Run(d, [&] {
      if (*c.how)
        QTest::mouseClick(d.findChild<QPushButton*>(c.how), Qt::LeftButton);
      else
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(result, c.result) << c.how;
    EXPECT_EQ(d.getFuncIdx(), -1) << "OK checks nothing";
    // Playback is let go however the picker ends, by OK, CANCEL or Escape.
    EXPECT_EQ(ubMacroStop, 0);
  }
}

}  // namespace
