// MEMORY CLEAR as a dealer meets it: the levels on their buttons, a level
// cleared only after YES and the S-mode password, a wrong password or NO
// clearing nothing, a refusal shown with the menu left open.
#include "system/backup/memclear_dlg.h"

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "entry/dialog_fixture.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"
#include "support/entry/answers.h"

namespace {

class MemClearDlgTest : public DialogTest {
 protected:
  static QPushButton* Button(QWidget* d, const std::string& name) {
    return Child<QPushButton>(d, name.c_str());
  }
  static std::vector<std::string> Tagged(const std::vector<std::string>& lines, const char* tag) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.rfind(tag, 0) == 0) out.push_back(l);
    return out;
  }
  static bool CountersZero() {
    return std::all_of(pxData + sysvar::kZCounters, pxData + sysvar::kZCounters + 990, [](uint8_t b) { return b == 0; });
  }
  static void SetCounters() { std::fill(pxData + sysvar::kZCounters, pxData + sysvar::kZCounters + 990, uint8_t(1)); }
  // Touches level `level` and answers its question with `yes`.
  static void Touch(QWidget* d, int level, bool yes, std::string* question = nullptr) {
    Answers answers;
    answers.Then("Confirm_yn_Dlg", [&](QDialog& box) {
      if (question) *question = box.findChild<QLabel*>("Confirm_yn_content_label")->text().toStdString();
      ClickButtons(box, {yes ? "Confirm_yn_button_Yes" : "Confirm_yn_button_No"});
    });
    QTest::mouseClick(Button(d, "S_MemClear_button_" + std::to_string(level)), Qt::LeftButton);
    EXPECT_EQ(answers.shown().size(), 1u);
    EXPECT_FALSE(answers.hung());
  }
};

TEST_F(MemClearDlgTest, ALevelIsClearedAfterYesAndThePassword) {
  ASSERT_EQ(SetOptBcd(smode::kSystemClerkPassword, 1234), 0);
  MemClearDlg dlg(nullptr);
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Button(&dlg, "S_MemClear_button_2")->text().toStdString(), "2.CLEAR TOTALS AND \nCOUNTERS");
  EXPECT_EQ(Button(&dlg, "S_MemClear_button_17")->text().toStdString(), "RESET GLOBAL ORDER#");
  for (int k = 18; k <= 21; ++k) EXPECT_FALSE(Button(&dlg, "S_MemClear_button_" + std::to_string(k))->isVisible()) << k;
  EXPECT_EQ(Button(&dlg, "S_MemClear_button_Close")->text().toStdString(), "CLOSE");
  Lines();

  // NO: nothing asked further, nothing cleared.
  SetCounters();
  std::string question;
  Touch(&dlg, 2, false, &question);
  EXPECT_EQ(question, "2.CLEAR TOTALS AND \nCOUNTERS\nARE YOU SURE?");
  EXPECT_FALSE(CountersZero());
  EXPECT_TRUE(Lines().empty()) << "no password asked after NO";

  // A wrong password, then CANCEL: nothing cleared.
  bridge_.QueueAnswer("4321");
  Touch(&dlg, 2, true);
  EXPECT_EQ(Tagged(Lines(), "err"), (std::vector<std::string>{"errbox -194 PASSWORD ERROR"}));
  EXPECT_FALSE(CountersZero());
  bridge_.QueueAnswer("cancel");
  Touch(&dlg, 2, true);
  EXPECT_FALSE(CountersZero());

  // The right password clears; the secret never reaches the log.
  Lines();
  bridge_.QueueAnswer("1234");
  Touch(&dlg, 2, true);
  EXPECT_TRUE(CountersZero());
  const std::vector<std::string> shown = Lines();
  for (const std::string& l : shown) EXPECT_EQ(l.find("1234"), std::string::npos) << l;
  EXPECT_EQ(Tagged(shown, "box"),
            (std::vector<std::string>{"box S-MODE MEMORY CLEAR: 2.CLEAR TOTALS AND  / COUNTERS / DONE"}));
  EXPECT_TRUE(dlg.isVisible()) << "the menu stays for further levels";

  QTest::mouseClick(Button(&dlg, "S_MemClear_button_Close"), Qt::LeftButton);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(MemClearDlgTest, ARefusedLevelIsShownAndTheMenuStays) {
  ASSERT_EQ(SetOptBcd(smode::kSystemClerkPassword, 0), 0);  // no password set: none asked
  ASSERT_EQ(SetOptBcd(smode::kCheckRegister[0], GetRegNum() == 2 ? 3 : 2), 0);
  MemClearDlg dlg(nullptr);
  dlg.show();
  Lines();
  Touch(&dlg, 4, true);
  const std::vector<std::string> shown = Lines();
  EXPECT_TRUE(Tagged(shown, "num").empty()) << "no password set: none asked";
  EXPECT_EQ(Tagged(shown, "err"), (std::vector<std::string>{"errbox -125 NO TRACKING DATA IN THIS REG"}));
  EXPECT_TRUE(Tagged(shown, "box").empty()) << "a refusal is not reported done";
  EXPECT_TRUE(dlg.isVisible());

  // CLEAR ALL clears what this register holds and names the level it left
  // to the register that holds its files.
  SetCounters();
  Touch(&dlg, 16, true);
  EXPECT_TRUE(CountersZero());
  EXPECT_EQ(Tagged(Lines(), "box"),
            (std::vector<std::string>{"box S-MODE MEMORY CLEAR: CLEAR ALL (1-11) / DONE / NOT HELD HERE: 4"}));
  QTest::keyClick(&dlg, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
}

}  // namespace
