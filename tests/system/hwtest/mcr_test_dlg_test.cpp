// MSR: each swiped track is shown under its heading within a poll, the
// card number masked but for its last four digits, long tracks broken at
// every 80th place, and a swipe from before the test is not shown.
#include "system/hwtest/mcr_test_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <string>

#include "devices/card_reader.h"
#include "entry/dialog_fixture.h"
#include "store/input_rings.h"
#include "support/entry/answers.h"
#include "support/entry/timers.h"
#include "system/hwtest/hw_tests.h"

namespace {

class McrTestDlgTest : public DialogTest {
 protected:
  static std::string Text(QWidget* d, const char* name) { return Child<QLabel>(d, name)->text().toStdString(); }
  static void Swipe(int track, const std::string& text) {
    ASSERT_EQ(PutMcrTrack(track, reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0);
  }
};

TEST_F(McrTestDlgTest, CardNumberIsMaskedButForItsLastFourDigits) {
  const struct {
    const char* track;
    const char* shown;
  } cases[] = {
      {";4111111111111111=25121010000012345?", ";************1111=*****************?"},
      {"%B5500000000000004^DOE/JANE^2512101?", "%B************0004^DOE/JANE^*******?"},
      {"123", "123"},  // shorter than four: nothing to hide
      {"NO DIGITS", "NO DIGITS"},
  };
  for (const auto& c : cases) EXPECT_EQ(McrTestDlg::MaskTrack(c.track), c.shown) << c.track;
}

TEST_F(McrTestDlgTest, TracksAreShownUnderTheirHeadingsAndReplacedByTheNextSwipe) {
  Swipe(2, ";9999999999999999=0000?");  // before the test: not the test's
  McrTestDlg dlg;
  dlg.show();
  EXPECT_EQ(ubMacroStop.load(), 1);
  EXPECT_EQ(Text(&dlg, "S_McrMainLabel"), "MSR");
  EXPECT_EQ(Text(&dlg, "S_McrInfo_Label"), "MSR DATA");
  AdvanceTimers(&dlg, 250);
  EXPECT_EQ(Text(&dlg, "S_Mcr2Value_Label"), "");
  Swipe(2, ";4111111111111111=2512?");
  ASSERT_TRUE(WaitFor([&] { return !Text(&dlg, "S_Mcr2Value_Label").empty(); }));
  EXPECT_EQ(Text(&dlg, "S_Mcr2Value_Label"), "MSR #2 : \n;************1111=****?");
  // 67 characters of track 3: the line feed goes after the 66th.
  const std::string three = "A" + std::string(66, 'B');
  Swipe(3, three);
  ASSERT_TRUE(WaitFor([&] { return !Text(&dlg, "S_Mcr3Value_Label").empty(); }));
  EXPECT_EQ(Text(&dlg, "S_Mcr3Value_Label"), "MSR #3(#1) : \n" + three.substr(0, 66) + "\nB");
  // A full track 3 has no terminating zero: all 108 characters.
  const std::string full(108, 'C');
  Swipe(3, full);
  ASSERT_TRUE(WaitFor([&] { return Text(&dlg, "S_Mcr3Value_Label").find('C') != std::string::npos; }));
  std::string text = Text(&dlg, "S_Mcr3Value_Label");
  EXPECT_EQ(std::count(text.begin(), text.end(), 'C'), 108);
  EXPECT_EQ(text[80], '\n');
  EXPECT_EQ(text.back(), 'C');
  EXPECT_EQ(Text(&dlg, "S_Mcr2Value_Label"), "MSR #2 : \n;************1111=****?") << "the other track keeps its text";
  QTest::mouseClick(Child<QPushButton>(&dlg, "S_Mcr_button_Close"), Qt::LeftButton);
  EXPECT_EQ(ubMacroStop.load(), 0);
}

TEST_F(McrTestDlgTest, OpenerRunsTheDialogUntilClose) {
  Answers answers;
  answers.Click("McrTestDlg", {"S_Mcr_button_Close"});
  hwtest::RunCardReaderTest(nullptr);
  EXPECT_EQ(answers.shown().size(), 1u);
}

}  // namespace
