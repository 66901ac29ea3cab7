// The shift and KP period editor: its rows after the default programming,
// a time keyed hour then minute stored whole, refused and cancelled entries
// storing nothing, and the total's name.
#include "program/time/p_timesubdlg.h"

#include <memory>

#include "time_ed_fixture.h"

namespace {

// Drives P_TimeSubDlg through its child widgets and compares the button texts, the stored record
// bytes and the log of prompts and boxes. Open() builds and shows the editor; a click then runs
// the entry, which takes its answers from the queue, so answers have to be queued before the
// click. A shift record holds a 12-byte name, then start and end as hour and minute bytes; a KP
// record begins with the start at byte 0. The bytes are BCD, so their hex text reads as the time
// itself.
class TimeSubDlgTest : public TimeEdTest {
 protected:
  std::unique_ptr<P_TimeSubDlg> Open(uint16_t kind) {
    auto d = std::make_unique<P_TimeSubDlg>(nullptr);
    d->setKind(kind);
    d->TimeSub_win_create(kind);
    d->show();
    return d;
  }
  // "HH:MM-HH:MM" of time row `row` as shown.
  std::string Times(P_TimeSubDlg& d, int row) {
    // The widget names end in a letter for the row, so row 0 is 'a'; _1 before it is the hour, _2
    // the minute.
    const char letter = char('a' + row);
    return Text(&d, std::string("TimeSub_Start_1") + letter) + ":" + Text(&d, std::string("TimeSub_Start_2") + letter) +
           "-" + Text(&d, std::string("TimeSub_End_1") + letter) + ":" + Text(&d, std::string("TimeSub_End_2") + letter);
  }
};

TEST_F(TimeSubDlgTest, TablesAsTheDefaultProgrammingLeavesThem) {
  auto shifts = Open(P_TimeSubDlg::kKindShift);
  EXPECT_EQ(Text(shifts.get(), "TimeSub_Label"), "SHIFT TIME PROGRAMMING");
  EXPECT_EQ(Text(shifts.get(), "TimeSub_Lbl"), "SHIFT");
  std::vector<std::string> rows;
  // Row e is the total: it has a name button like the four shifts, but no time buttons.
  for (char r = 'a'; r <= 'e'; ++r) {
    rows.push_back(Text(shifts.get(), std::string("TimeSub_Lbl_") + r));
    EXPECT_EQ(Text(shifts.get(), std::string("TimeSub_Dsc_") + r), "");
    EXPECT_TRUE(Shown(shifts.get(), std::string("TimeSub_Dsc_") + r));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"1", "2", "3", "4", "TTL"}));
  EXPECT_EQ(Times(*shifts, 0), "00:00-23:59");
  for (int r = 1; r < 4; ++r) EXPECT_EQ(Times(*shifts, r), "99:99-99:99");
  EXPECT_EQ(shifts->findChild<QWidget*>("TimeSub_Start_1e"), nullptr) << "the TTL row has no times";
  // The flag is 1 while the editor is open and must be 0 again after the key that closes it.
  EXPECT_EQ(ubMacroStop, 1);
  Key(shifts.get(), 1037);
  EXPECT_FALSE(shifts->isVisible());
  EXPECT_EQ(ubMacroStop, 0);

  auto kp = Open(P_TimeSubDlg::kKindKp);
  EXPECT_EQ(Text(kp.get(), "TimeSub_Label"), "KP TIME PERIOD PROGRAMMING");
  EXPECT_EQ(Text(kp.get(), "TimeSub_Lbl"), "PERIOD");
  EXPECT_EQ(Text(kp.get(), "TimeSub_Dsc"), "");
  for (int r = 0; r < 4; ++r) {
    EXPECT_EQ(Text(kp.get(), std::string("TimeSub_Lbl_") + char('a' + r)), std::to_string(r + 1));
    EXPECT_FALSE(Shown(kp.get(), std::string("TimeSub_Dsc_") + char('a' + r)));
    // Only the start is compared here, the first five characters of "HH:MM-HH:MM".
    EXPECT_EQ(Times(*kp, r).substr(0, 5), "99:99");
  }
  EXPECT_EQ(Text(kp.get(), "TimeSub_Lbl_e"), "");
  EXPECT_FALSE(Shown(kp.get(), "TimeSub_Dsc_e"));
  Key(kp.get(), Qt::Key_Escape);
  EXPECT_FALSE(kp->isVisible());
}

TEST_F(TimeSubDlgTest, HourThenMinuteIsStoredWholeAndOnlyWhole) {
  struct Case {
    const char* name;
    uint16_t kind;
    const char* button;  // touched
    std::vector<const char*> answers;
    int file, record, at;
    const char* bytes;  // the time's two bytes afterwards
    bool error;         // "RANGE OVER" shown
    int prompts;        // entries offered
  };
  // The cases share one store without a reset. That works because a refused or cancelled entry
  // leaves its bytes alone: shift 1 still starts at 0000 for each of the three cases that try to
  // change it. In the 10:99 case, 10 * 60 + 99 = 699 minutes, which is 11:39, so the pair is
  // checked as a whole.
  const Case cases[] = {
      {"start of shift 2", 5, "TimeSub_Start_1b", {"17", "30"}, F_SHIFT_TIME, 1, 12, "1730", false, 2},
      {"end hour 99 of KP period 3 leads to its minute", 6, "TimeSub_End_1c", {"99", "99"}, F_KP_TIME, 2, 2, "9999",
       false, 2},
      {"a minute alone", 5, "TimeSub_End_2a", {"45"}, F_SHIFT_TIME, 0, 14, "2345", false, 1},
      {"a late shift runs over midnight as entered", 5, "TimeSub_Start_1c", {"22", "0"}, F_SHIFT_TIME, 2, 12, "2200",
       false, 2},
      {"hour 24: no minute follows", 5, "TimeSub_Start_1a", {"24"}, F_SHIFT_TIME, 0, 12, "0000", true, 1},
      {"minute 60", 6, "TimeSub_Start_2a", {"60"}, F_KP_TIME, 0, 0, "9999", true, 1},
      {"10:99 would fire at 11:39", 5, "TimeSub_Start_1a", {"10", "99"}, F_SHIFT_TIME, 0, 12, "0000", true, 2},
      {"99:30 is neither a time nor unset", 6, "TimeSub_Start_1d", {"99", "30"}, F_KP_TIME, 3, 0, "9999", true, 2},
      {"minute cancelled after the hour", 5, "TimeSub_Start_1a", {"17", "cancel"}, F_SHIFT_TIME, 0, 12, "0000",
       false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = Open(c.kind);
    // Empties the log, so that the prompts counted below come from this click alone.
    Asked();
    for (const char* a : c.answers) rec_.QueueAnswer(a);
    Click(d.get(), c.button);
    EXPECT_EQ(Bytes(c.file, c.record, c.at, 2), c.bytes);
    const std::vector<std::string> asked = Asked();
    int prompts = 0, errors = 0;
    for (const std::string& l : asked) {
      // rfind with position 0 matches only at the start of the line; the bool counts as 0 or 1.
      prompts += l.rfind("num ", 0) == 0;
      errors += l == "errbox -51 RANGE OVER";
    }
    EXPECT_EQ(prompts, c.prompts);
    EXPECT_EQ(errors, c.error ? 1 : 0);
    // An answer left over would be taken by the next case's first prompt.
    EXPECT_EQ(rec_.PendingAnswers(), 0u);
    const std::string shown = Text(d.get(), c.button);
    const int field = std::string(c.button).find("_2") != std::string::npos ? 1 : 0;
    // The button shows its own half of the four digits: for "1730" the hour button shows "17", the
    // minute button "30".
    EXPECT_EQ(shown, std::string(c.bytes).substr(size_t(field) * 2, 2));
  }
}

TEST_F(TimeSubDlgTest, TheTotalsNameFillsTwelveBytesAndLeavesItsTimes) {
  // The total's record has time bytes too, which the editor does not show; they are filled to
  // prove that naming the total does not overwrite them.
  Store(F_SHIFT_TIME, 4, 12, {0x12, 0x34, 0x56, 0x78});
  auto d = Open(P_TimeSubDlg::kKindShift);
  Answer({"SHIFTS TOTAL"});
  Click(d.get(), "TimeSub_Dsc_e");
  // The name is exactly 12 characters, so it fills bytes 0 to 11 without a closing zero and the
  // times follow at once.
  EXPECT_EQ(Bytes(F_SHIFT_TIME, 4, 0, 16), "53484946545320544F54414C12345678");
  EXPECT_EQ(Text(d.get(), "TimeSub_Dsc_e"), "SHIFTS TOTAL");
  Answer({"DAY"});
  Click(d.get(), "TimeSub_Dsc_a");
  // A shorter name is padded with zeros to 12 bytes; the last four bytes are shift 1's default
  // 00:00-23:59.
  EXPECT_EQ(Bytes(F_SHIFT_TIME, 0, 0, 16), "444159000000000000000000" "00002359");
  Answer({"cancel"});
  Click(d.get(), "TimeSub_Dsc_a");
  EXPECT_EQ(Text(d.get(), "TimeSub_Dsc_a"), "DAY");
}

// The shift report of a following key-script run heads with the name and
// the times keyed here.
TEST_F(TimeSubDlgTest, AShiftKeyedHereHeadsItsReport) {
  RootOfTheTool();
  {
    auto d = Open(P_TimeSubDlg::kKindShift);
    // Three clicks use up the five answers in order: the name, then hour and minute of the start,
    // then of the end. The "0" is stored as minute 00.
    Answer({"LATE", "17", "30", "22", "0"});
    Click(d.get(), "TimeSub_Dsc_b");
    Click(d.get(), "TimeSub_Start_1b");
    Click(d.get(), "TimeSub_End_1b");
    EXPECT_EQ(Bytes(F_SHIFT_TIME, 1, 12, 4), "17302200");
  }
  // The clock is set to 18:00, inside the 17:30-22:00 shift.
  const std::string shown = KeyScriptOnRoot("clock 2026-12-13 18:00\ndigits 1\nkey 40\ndigits 520102\nkey 36\n");
  const std::string paper = Paper("receipt.txt");
  const size_t name = paper.find("LATE");
  ASSERT_NE(name, std::string::npos) << paper << shown;
  // The search starts at the name, so the times must be printed after it.
  EXPECT_NE(paper.find("17:30-22:00", name), std::string::npos) << paper;
}

}  // namespace
