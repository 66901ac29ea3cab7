// The time-activated functions editor: each table's record and rows, paging
// round, times keyed hour then minute and stored whole (only 99:99
// disables), the specific date checked against the calendar, and the
// numbers, switches and choices written into their bits.
#include "program/time/p_timeactdlg.h"

#include <QCheckBox>
#include <memory>

#include "time_ed_fixture.h"

namespace {

// The tests open the editor on one record of a time table, queue answers, click, and compare the
// record's raw bytes, written as hex, with the text on the buttons. Times and numbers are packed
// decimal, so 17:30 reads "1730", while weekdays, date and switches share bits within two bytes.
// The tables lay their fields out differently, so a byte offset belongs to its own table. Steps
// within a test build on the record left by the steps before.
class TimeActDlgTest : public TimeEdTest {
 protected:
  // The type and index are set before the dialog is shown. The index counts from zero, so index 2
  // of the price table is level 3.
  std::unique_ptr<P_TimeActDlg> Open(uint16_t type, uint16_t index) {
    auto d = std::make_unique<P_TimeActDlg>(nullptr);
    d->TimeAct_win_create(type, index);
    d->show();
    return d;
  }
  // Asked() hands over the lines logged since it was last called, so this counts only the errors
  // since then, and a second call straight after gives 0.
  int ErrorsShown() {
    int n = 0;
    for (const std::string& l : Asked()) n += l == "errbox -51 RANGE OVER";
    return n;
  }
};

TEST_F(TimeActDlgTest, EachTableShowsItsRecordAndRowsAndPagesRound) {
  auto screen = Open(P_TimeActDlg::kScreen, 1);
  EXPECT_EQ(Text(screen.get(), "TimeAct_Label"), "TIME ACTIVATE SCREEN LEVEL#2");
  // The screen table shows the bare index, 1 for LEVEL#2, whereas the other tables show the index
  // plus one.
  EXPECT_EQ(Text(screen.get(), "TimeAct_StrRepNo_Btn"), "1");
  EXPECT_EQ(Text(screen.get(), "TimeAct_ActAt_Btn_a") + ":" + Text(screen.get(), "TimeAct_ActAt_Btn_b"), "99:99");
  EXPECT_EQ(Text(screen.get(), "TimeAct_Week_CBtn1"), "SUN");
  EXPECT_EQ(Text(screen.get(), "TimeAct_Prompt_Btn"), "NO");
  Key(screen.get(), Qt::Key_PageUp);
  EXPECT_EQ(Text(screen.get(), "TimeAct_StrRepNo_Btn"), "0");
  // Paging up from index 0 wraps to 200, the last of 201 screen levels.
  Key(screen.get(), 1096);
  EXPECT_EQ(Text(screen.get(), "TimeAct_StrRepNo_Btn"), "200");
  EXPECT_EQ(Text(screen.get(), "TimeAct_Label"), "TIME ACTIVATE SCREEN LEVEL#201");
  Key(screen.get(), 1037);
  EXPECT_FALSE(screen->isVisible());
  EXPECT_EQ(ubMacroStop, 0);

  struct Case {
    uint16_t type;
    const char* title;
    bool end_rows, repeat_row, report_rows;
  };
  const Case cases[] = {
      {P_TimeActDlg::kPrice, "TIME ACTIVATE PRICE LEVEL#1", true, false, false},
      {P_TimeActDlg::kKeyboard, "TIME ACTIVATE KEYBOARD LEVEL#1", true, false, false},
      {P_TimeActDlg::kMacro, "TIME ACTIVATE MACRO# 1", false, true, false},
      {P_TimeActDlg::kString, "TIME ACTIVATE STRING REPORT#1", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    auto d = Open(c.type, 0);
    EXPECT_EQ(Text(d.get(), "TimeAct_Label"), c.title);
    EXPECT_EQ(Text(d.get(), "TimeAct_StrRepNo_Btn"), "1");
    EXPECT_EQ(Shown(d.get(), "TimeAct_EndAt_GBox"), c.end_rows);
    EXPECT_EQ(Shown(d.get(), "TimeAct_EndLvl_GBox"), c.end_rows);
    EXPECT_EQ(Shown(d.get(), "TimeAct_ReptMin_GBox"), c.repeat_row);
    EXPECT_EQ(Shown(d.get(), "TimeAct_Irc_GBox"), c.report_rows);
    EXPECT_EQ(Shown(d.get(), "TimeAct_RegNo_GBox"), c.report_rows);
    EXPECT_EQ(Shown(d.get(), "TimeAct_HandleType_GBox"), c.report_rows);
    // Up from the first record goes to the last and down returns to the first, so both wraps are
    // covered without knowing the table's size.
    Key(d.get(), Qt::Key_PageUp);
    Key(d.get(), Qt::Key_PageDown);
    EXPECT_EQ(d->index(), 0) << "the last record pages down to the first";
  }
  auto price = Open(P_TimeActDlg::kPrice, 0);
  Answer({"20"});
  Click(price.get(), "TimeAct_StrRepNo_Btn");
  EXPECT_EQ(price->index(), 19);
  EXPECT_EQ(Text(price.get(), "TimeAct_EndLvl_Btn"), "1");
}

TEST_F(TimeActDlgTest, ATimeIsWrittenWholeAndOnlyNinetyNineNinetyNineDisables) {
  struct Case {
    const char* name;
    const char* button;
    std::vector<const char*> answers;
    const char* bytes;  // activation hour and minute of price level 3 afterwards
    int errors;
  };
  // Each case starts from the time the one before it left. The minute-only entry of 5 keeps hour
  // 10 and gives 1005, and the 99:30 case needs the hour 99 stored just before it.
  const Case cases[] = {
      {"hour then minute", "TimeAct_ActAt_Btn_a", {"17", "30"}, "1730", 0},
      {"hour 24 asked again", "TimeAct_ActAt_Btn_a", {"24", "11", "0"}, "1100", 1},
      {"10:99 asked again", "TimeAct_ActAt_Btn_a", {"10", "99", "45"}, "1045", 1},
      {"minutes 60 to 98 refused", "TimeAct_ActAt_Btn_b", {"60", "98", "5"}, "1005", 2},
      {"99:99 disables", "TimeAct_ActAt_Btn_a", {"99", "99"}, "9999", 0},
      {"99:30 asked again", "TimeAct_ActAt_Btn_b", {"30", "cancel"}, "9999", 1},
      {"minute cancelled after the hour", "TimeAct_ActAt_Btn_a", {"8", "cancel"}, "9999", 0},
  };
  auto d = Open(P_TimeActDlg::kPrice, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Called for its side effect: it empties the log so that the count below belongs to this case
    // alone.
    Asked();
    for (const char* a : c.answers) rec_.QueueAnswer(a);
    Click(d.get(), c.button);
    EXPECT_EQ(Bytes(F_TIMEACT_PRICE, 2, 0, 2), c.bytes);
    EXPECT_EQ(ErrorsShown(), c.errors);
    // An empty queue proves that a refused value was asked for again: 24, 11 and 0 are all used up
    // to store 11:00.
    EXPECT_EQ(rec_.PendingAnswers(), 0u);
    EXPECT_EQ(Text(d.get(), "TimeAct_ActAt_Btn_a") + Text(d.get(), "TimeAct_ActAt_Btn_b"), c.bytes);
  }
  Answer({"14", "0"});
  Click(d.get(), "TimeAct_EndAt_Btn_a");
  EXPECT_EQ(Bytes(F_TIMEACT_PRICE, 2, 4, 2), "1400");
  // 21 is not taken and the entry goes on to 7, stored as two decimal bytes after the end time.
  Answer({"21", "7"});
  Click(d.get(), "TimeAct_EndLvl_Btn");
  EXPECT_EQ(Bytes(F_TIMEACT_PRICE, 2, 6, 2), "0007");
  EXPECT_EQ(Text(d.get(), "TimeAct_EndLvl_Btn"), "7");
}

TEST_F(TimeActDlgTest, SpecificDateIsCheckedAndWeekdaysComeBackWhole) {
  auto d = Open(P_TimeActDlg::kKeyboard, 1);
  auto* box = Find<QCheckBox>(d.get(), "TimeActSpecificCBox");
  ASSERT_NE(box, nullptr);
  Click(d.get(), "TimeAct_Week_CBtn2");  // Monday off
  // Monday is bit 0x04 of byte 2: with all days on the byte is EE, and without Monday EA.
  EXPECT_EQ(Bytes(F_TIMEACT_REALKBD, 1, 2, 2), "EA02");
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(box->isChecked());
  // Choosing a specific date sets bit 0 and clears the high four bits, which now hold the month
  // instead of weekdays: EA becomes 0B.
  EXPECT_EQ(Bytes(F_TIMEACT_REALKBD, 1, 2, 1), "0B");
  EXPECT_FALSE(Find(d.get(), "TimeAct_Week_CBtn1")->isEnabled());
  EXPECT_TRUE(Find(d.get(), "TimeAct_MonthBtn")->isEnabled());
  EXPECT_EQ(Text(d.get(), "TimeAct_MonthBtn"), "0");
  // February alone is accepted; the error comes once day 30 makes the pair impossible, and then
  // both parts are cleared.
  Answer({"2", "30"});
  Click(d.get(), "TimeAct_MonthBtn");
  Click(d.get(), "TimeAct_DateBtn");
  EXPECT_EQ(ErrorsShown(), 1);
  const std::vector<uint8_t> r = Record(F_TIMEACT_REALKBD, 1);
  EXPECT_EQ(r[2] >> 4, 0) << "month cleared";
  EXPECT_EQ(r[3] >> 3, 0) << "day cleared";
  Answer({"12", "24"});
  Click(d.get(), "TimeAct_MonthBtn");
  Click(d.get(), "TimeAct_DateBtn");
  EXPECT_EQ(ErrorsShown(), 0);
  // The month is the high four bits of byte 2 and the day the high five of byte 3: C is 12, and C2
  // shifted right by 3 is 24. The low bits, B and 2, are kept.
  EXPECT_EQ(Bytes(F_TIMEACT_REALKBD, 1, 2, 2), "CBC2");
  QTest::mouseClick(box, Qt::LeftButton);
  // Leaving the specific date sets all seven weekdays, including the Monday switched off at the
  // start, and removes the month and day.
  EXPECT_EQ(Bytes(F_TIMEACT_REALKBD, 1, 2, 2), "EE02");
  for (int day = 1; day <= 7; ++day) {
    auto* b = Find(d.get(), "TimeAct_Week_CBtn" + std::to_string(day));
    EXPECT_TRUE(b->isChecked() && b->isEnabled()) << day;
  }
  Click(d.get(), "TimeAct_Prompt_Btn");
  // The prompt switch is bit 0 of byte 3, so 02 becomes 03 and the weekday bit beside it stays.
  EXPECT_EQ(Bytes(F_TIMEACT_REALKBD, 1, 3, 1), "03");
  EXPECT_EQ(Text(d.get(), "TimeAct_Prompt_Btn"), "YES");
  Answer({"6", "3"});
  Click(d.get(), "TimeAct_EndLvl_Btn");
  EXPECT_EQ(Bytes(F_TIMEACT_REALKBD, 1, 6, 2), "0003") << "keyboard levels 1 to 5 only";
}

TEST_F(TimeActDlgTest, RepeatRegisterAndReportChoicesGoIntoTheirBits) {
  auto macro = Open(P_TimeActDlg::kMacro, 4);
  Answer({"15"});
  Click(macro.get(), "TimeAct_ReptMin_Btn");
  EXPECT_EQ(Bytes(F_TIMEACT_MACRO, 4, 2, 2), "0015");
  EXPECT_EQ(Text(macro.get(), "TimeAct_ReptMin_Btn"), "015");
  Click(macro.get(), "TimeAct_Week_CBtn7");  // Saturday off
  // The repeat minutes take bytes 2 and 3 here, so a macro's weekdays lie at 4 and 5. Saturday is
  // bit 0x02 of the second byte, unlike the other six days, which are in the first.
  EXPECT_EQ(Bytes(F_TIMEACT_MACRO, 4, 4, 2), "EE00");

  auto report = Open(P_TimeActDlg::kString, 1);
  // The answers are used in the order of the three clicks below, so the two lists must be kept in
  // step.
  Answer({"IRC ALL", "BOTH", "3"});
  Click(report.get(), "TimeAct_Irc_Btn");
  Click(report.get(), "TimeAct_HandleType_Btn");
  Click(report.get(), "TimeAct_RegNo_Btn");
  EXPECT_EQ(Bytes(F_TIMEACT_STRING, 1, 0, 1), "0A");
  EXPECT_EQ(Bytes(F_TIMEACT_STRING, 1, 7, 1), "03");
  EXPECT_EQ(Text(report.get(), "TimeAct_Irc_Btn"), "IRC ALL");
  EXPECT_EQ(Text(report.get(), "TimeAct_HandleType_Btn"), "BOTH");
  Answer({"PRINT"});
  Click(report.get(), "TimeAct_HandleType_Btn");
  // Going from BOTH to PRINT clears 0x08 only: 0A becomes 02, and the IRC choice in the same byte
  // survives.
  EXPECT_EQ(Bytes(F_TIMEACT_STRING, 1, 0, 1), "02");
  Answer({"6", "0"});
  Click(report.get(), "TimeAct_ActAt_Btn_a");
  // The time starts at byte 1 in this table, because byte 0 holds the choices checked above.
  EXPECT_EQ(Bytes(F_TIMEACT_STRING, 1, 1, 2), "0600");
}

}  // namespace
